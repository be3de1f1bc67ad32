// Page setup, spelling display, drawing ids and the anchored drawing of Word
// documents, on small documents made here.
#include "office/worddocument.h"

#include "office/documents.h"
#include "office/xmldoc.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

using namespace quill::office;

namespace {

// This XML declaration opens every part built by hand here.
constexpr std::string_view head = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
// It declares the w prefix on each root element built here.
constexpr std::string_view w_decl =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

// The local names of an element's children, joined by ",".
std::string child_names(const std::string& xml, std::string_view parent) {
    // Parses the XML and takes the first descendant with the given local name; at(0) throws when
    // there is none.
    const xml_doc doc(xml, "part");
    std::string out;
    for (xmlNodePtr c : children(descendants(doc.root(), parent).at(0))) {
        if (!out.empty()) out += ",";
        out += local_name(c);
    }
    return out;
}

package with_body(const std::string& body) {
    package pkg = new_document(8, 11, "h");
    // Replaces the body part of a new document, which keeps its relationships and other parts.
    pkg.set_part("word/document.xml", std::string(head) + "<w:document" + std::string(w_decl) +
                                          "><w:body>" + body + "</w:body></w:document>");
    return pkg;
}

} // namespace

TEST(WordDocument, SpellingDisplayOffInSchemaOrder) {
    struct settings_case {
        const char* name;
        const char* settings; // nullptr: the document has no settings part
        const char* order;
    };
    // Each case gives a starting settings part and the child order after hiding. nullptr means
    // there is no settings part or relationship, so hide_spelling_errors must create both, along
    // with the content type. An existing false value is switched in place, not added twice.
    const settings_case cases[] = {
        {"no settings part: one is made", nullptr, "hideSpellingErrors"},
        {"after the zoom, before the tab stops",
         R"(<w:zoom w:percent="100"/><w:defaultTabStop w:val="720"/>)",
         "zoom,hideSpellingErrors,defaultTabStop"},
        {"switched on where it was off",
         R"(<w:zoom w:percent="100"/><w:hideSpellingErrors w:val="false"/><w:compat/>)",
         "zoom,hideSpellingErrors,compat"},
        {"at the end of an empty settings part", "", "hideSpellingErrors"},
    };
    for (const settings_case& c : cases) {
        package pkg = new_document(8, 11, "h");
        if (c.settings != nullptr) {
            // The target "settings.xml" is resolved relative to the document's folder, word/.
            pkg.add_relationship(
                "word/document.xml",
                "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings",
                "settings.xml");
            pkg.set_part("word/settings.xml", std::string(head) + "<w:settings" +
                                                  std::string(w_decl) + ">" + c.settings +
                                                  "</w:settings>");
            pkg.set_content_type(
                "word/settings.xml",
                "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
        }
        // The check gives false in every case, even where the value is written as false.
        EXPECT_FALSE(spelling_errors_hidden(pkg)) << c.name;
        hide_spelling_errors(pkg);
        EXPECT_TRUE(spelling_errors_hidden(pkg)) << c.name;
        EXPECT_EQ(child_names(pkg.part("word/settings.xml"), "settings"), c.order) << c.name;
        EXPECT_EQ(pkg.content_type("word/settings.xml"),
                  "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml");
        // The package is written and read back, and every XML part must still parse.
        EXPECT_EQ(quill::fixtures::first_bad_xml_part(package::from_bytes(pkg.to_bytes(), "x")), "");
    }
    // Not a word-processing document.
    package book = new_workbook("x");
    // A workbook has no word-processing document, so this throws.
    EXPECT_THROW(hide_spelling_errors(book), office_error);
}

TEST(WordDocument, PageSizeAndMarginsOfEverySection) {
    // Two sections: one ending the first paragraph, the body's own; the
    // first without any page setup, the second with a grid.
    package pkg = with_body(
        R"(<w:p><w:pPr><w:sectPr><w:cols w:space="720"/></w:sectPr></w:pPr></w:p>)"
        R"(<w:p/><w:sectPr><w:headerReference w:type="default" r:id="rId9" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"/>)"
        R"(<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" )"
        R"(w:left="1440" w:header="720" w:footer="700" w:gutter="10"/>)"
        R"(<w:docGrid w:type="lines" w:linePitch="360"/></w:sectPr>)");
    // pgSz is in twips, twentieths of a point: 12240 / 20 = 612 and 15840 / 20 = 792.
    EXPECT_EQ(word_page_points(pkg), (std::pair<double, double>{612, 792}));
    // 1000 x 576.5 points gives 20000 x 11530 twips in every section. The width is greater than
    // the height, so the sections become landscape.
    set_word_page_points(pkg, 1000, 576.5);
    set_word_margins(pkg, word_margins{});
    EXPECT_EQ(word_page_points(pkg), (std::pair<double, double>{1000, 576.5}));
    const std::string doc = pkg.part("word/document.xml");
    const xml_doc tree(doc, "document");
    const auto sections = descendants(tree.root(), "sectPr");
    ASSERT_EQ(sections.size(), 2u);
    // child_names reads the first section, which had only cols. pgSz and pgMar are added before
    // it.
    EXPECT_EQ(child_names(doc, "sectPr"), "pgSz,pgMar,cols");
    constexpr std::string_view w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    for (xmlNodePtr s : sections) {
        xmlNodePtr size = first_child(s, "pgSz");
        EXPECT_EQ(attribute_ns(size, "w", w), "20000");
        EXPECT_EQ(attribute_ns(size, "h", w), "11530");
        EXPECT_EQ(attribute_ns(size, "orient", w), "landscape");
        xmlNodePtr m = first_child(s, "pgMar");
        // These are the margins that word_margins{} gives.
        for (const auto& [name, value] :
             {std::pair{"top", "0"}, {"right", "0"}, {"bottom", "0"}, {"left", "280"},
              {"gutter", "0"}})
            EXPECT_EQ(attribute_ns(m, name, w), value) << name;
    }
    // The header and footer distances kept; the grid's type gone.
    xmlNodePtr last = first_child(sections[1], "pgMar");
    EXPECT_EQ(attribute_ns(last, "header", w), "720");
    EXPECT_EQ(attribute_ns(last, "footer", w), "700");
    // The grid element stays but loses its type attribute; attribute_ns gives "" for an absent
    // attribute.
    EXPECT_EQ(attribute_ns(first_child(sections[1], "docGrid"), "type", w), "");
    // Upright again: no orientation.
    set_word_page_points(pkg, 576, 792);
    EXPECT_EQ(pkg.part("word/document.xml").find("orient"), std::string::npos);
}

TEST(WordDocument, DrawingIdsAndTheAnchoredDrawing) {
    package pkg = with_body(
        R"(<w:p><w:r><w:t>Title</w:t></w:r></w:p><w:sectPr/>)");
    // No docPr ids exist yet, so the next id is 1.
    EXPECT_EQ(next_drawing_id(pkg), 1);
    // Ids of the header count too.
    pkg.set_part("word/header1.xml",
                 std::string(head) + R"(<w:hdr)" + std::string(w_decl) +
                     R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">)"
                     R"(<w:p><w:r><wp:docPr id="41" name="logo"/></w:r></w:p></w:hdr>)");
    // The header is linked from the document, so its id 41 counts and the next id is 42.
    pkg.add_relationship("word/document.xml",
                         "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header",
                         "header1.xml");
    EXPECT_EQ(next_drawing_id(pkg), 42);

    // The drawing declares its own namespaces and is inserted as the first paragraph of the body.
    insert_body_drawing(
        pkg, R"(<w:drawing xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
             R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">)"
             R"(<wp:inline><wp:docPr id="42" name="Flowchart"/></wp:inline></w:drawing>)");
    const std::string doc = pkg.part("word/document.xml");
    // A paragraph of its own before the title; the prefixes declared once, on
    // the document element.
    EXPECT_EQ(child_names(doc, "body"), "p,p,sectPr");
    // The paragraph has exact, tiny line spacing and left alignment. The drawing is kept without
    // its own xmlns attributes.
    EXPECT_NE(doc.find(R"(<w:body><w:p><w:pPr><w:spacing w:before="0" w:after="0" w:line="20" )"
                       R"(w:lineRule="exact"/><w:jc w:val="left"/></w:pPr><w:r><w:drawing>)"
                       R"(<wp:inline><wp:docPr id="42" name="Flowchart"/></wp:inline></w:drawing>)"),
              std::string::npos)
        << doc;
    // The inserted drawing's id 42 now counts as well.
    EXPECT_EQ(next_drawing_id(pkg), 43);
    // Markup that does not parse throws office_error.
    EXPECT_THROW(insert_body_drawing(pkg, "<w:drawing"), office_error);
}
