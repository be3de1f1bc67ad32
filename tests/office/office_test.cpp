// The Office layer: packages, XML parts, placeholders, Visio drawings and the
// workbook, presentation and document texts and sizes; every written file is
// read back, and the Office files are opened by LibreOffice.
#include "office/documents.h"
#include "office/package.h"
#include "office/placeholders.h"
#include "office/visio.h"
#include "office/xmldoc.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quill;
using namespace quill::office;
namespace fs = std::filesystem;

namespace {

package two_part_package() {
    package pkg;
    // The part name is set in mixed case and its content type in lower case, so the round trip
    // below can show that lookups ignore letter case.
    pkg.set_part("Docs/Main.xml", "<?xml version=\"1.0\"?><main/>");
    pkg.set_content_type("docs/main.xml", "application/x-main+xml");
    pkg.add_relationship("", reltype::office_document, "Docs/Main.xml");
    // The length 3 is given so the embedded zero byte stays in the binary part.
    pkg.set_part("docs/media/a.bin", std::string("\0\1\2", 3));
    return pkg;
}

// A stencil with two box masters and a connector.
package small_stencil() {
    package pkg = new_visio_package(visio_kind::stencil);
    // This one master_design is reused for the "if" master: only the name and the geometry change,
    // so its size, connection points and cells carry over.
    master_design box;
    box.name = "code";
    box.width = 1;
    box.height = 0.4;
    // The rows trace a closed rectangle in formulas of Width and Height, so the outline follows
    // whatever size a shape is dropped at.
    box.geometry = {{"MoveTo", "0", "0", ""},
                    {"LineTo", "Width", "0", ""},
                    {"LineTo", "Width", "Height", ""},
                    {"LineTo", "0", "Height", ""},
                    {"LineTo", "0", "0", ""}};
    // These are X,Y formula pairs: top middle, bottom middle, left middle, right middle. Their
    // order gives the row numbers the glue test expects, with bottom in row 2 and top in row 1.
    box.connections = {"Width*0.5", "Height",     "Width*0.5", "0",
                       "0",         "Height*0.5", "Width",     "Height*0.5"};
    box.cells = {{"FillForegnd", "#A6CAF0"}, {"FillPattern", "1"}};
    add_master(pkg, box);
    box.name = "if";
    // The same closed path through the middles of the four sides draws a diamond.
    box.geometry = {{"MoveTo", "Width*0.5", "0", ""},
                    {"LineTo", "Width", "Height*0.5", ""},
                    {"LineTo", "Width*0.5", "Height", ""},
                    {"LineTo", "0", "Height*0.5", ""},
                    {"LineTo", "Width*0.5", "0", ""}};
    add_master(pkg, box);
    master_design line;
    line.name = "connector";
    // Only the connector is marked one_d; the drawing test glues its two ends to shapes.
    line.one_d = true;
    line.geometry = {{"MoveTo", "0", "0", ""}, {"LineTo", "Width", "Height", ""}};
    line.cells = {{"EndArrow", "4"}};
    add_master(pkg, line);
    return pkg;
}

} // namespace

TEST(Package, PartsContentTypesAndRelationshipsRoundTrip) {
    // The package is written and parsed again, so every check below runs on the parsed copy.
    const package pkg = package::from_bytes(two_part_package().to_bytes(), "test");
    // Names are found without regard to letter case; leading "/" and "./" do not matter.
    EXPECT_TRUE(pkg.has_part("/docs/MAIN.xml"));
    EXPECT_EQ(pkg.part("docs/./media/a.bin"), std::string("\0\1\2", 3));
    EXPECT_EQ(pkg.content_type("/DOCS/main.xml"), "application/x-main+xml");
    // A ".rels" name gets the relationships content type even though none was set for it.
    EXPECT_EQ(pkg.content_type("docs/media/a.rels"),
              "application/vnd.openxmlformats-package.relationships+xml");
    EXPECT_EQ(pkg.related_part("", reltype::office_document), "Docs/Main.xml");
    // first_bad_xml_part gives "" when every XML part parses.
    EXPECT_EQ(fixtures::first_bad_xml_part(pkg), "");
    // The content types part comes first in the zip.
    const std::string bytes = pkg.to_bytes();
    // A zip local file header has 30 fixed bytes before the entry name, so bytes 30 to 48 are the
    // first entry's 19-character name.
    EXPECT_EQ(bytes.substr(30, 19), "[Content_Types].xml");

    struct target_case {
        const char* source;
        const char* target;
        const char* part;
        const char* relative;
    };
    // Each target is resolved from the source's folder, and relative_target must give it back. For
    // example, "/c/d.xml" from "a/b.xml" is absolute, so it becomes "c/d.xml" and goes back as
    // "../c/d.xml". "../../../x.xml" climbs past the root and stops there, giving "x.xml". An
    // empty source stands for the package root.
    for (const auto& c :
         {target_case{"visio/pages/pages.xml", "page1.xml", "visio/pages/page1.xml", "page1.xml"},
          target_case{"ppt/slides/slide1.xml", "../slideLayouts/l.xml", "ppt/slideLayouts/l.xml",
                      "../slideLayouts/l.xml"},
          target_case{"", "word/document.xml", "word/document.xml", "word/document.xml"},
          target_case{"a/b.xml", "/c/d.xml", "c/d.xml", "../c/d.xml"},
          target_case{"a/b.xml", "../../../x.xml", "x.xml", "../x.xml"}}) {
        EXPECT_EQ(package::target_part(c.source, c.target), c.part) << c.source << " " << c.target;
        EXPECT_EQ(package::relative_target(c.source, c.part), c.relative) << c.source;
    }
    // The rels part sits in a _rels folder beside its source and is named as the source plus
    // ".rels". The root's rels part is "_rels/.rels".
    EXPECT_EQ(package::rels_part_of("visio/pages/pages.xml"), "visio/pages/_rels/pages.xml.rels");
    EXPECT_EQ(package::rels_part_of(""), "_rels/.rels");
}

TEST(Package, WhatIsNotAPackageIsRefusedClearly) {
    // These valid bytes are cut in half below to make a truncated zip.
    const std::string good = two_part_package().to_bytes();
    package no_types;
    no_types.set_part("a.xml", "<a/>");
    // The replacement keeps the name at 19 bytes, so the zip's offsets stay valid and only the
    // content-types entry is missing.
    std::string without_types = no_types.to_bytes();
    // Rename the content-types entry in place (local header and central directory).
    for (std::size_t at; (at = without_types.find("[Content_Types].xml")) != std::string::npos;)
        without_types.replace(at, 19, "[Content_Typez].xml");
    struct bad_case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    // Each message must name the file ("t.vsdx") and give the reason. Text, empty bytes and a
    // truncated zip share one reason; a zip without the content-types entry has its own.
    for (const auto& c : {bad_case{"text", "just some text", "is not an Office file"},
                          bad_case{"empty", "", "is not an Office file"},
                          bad_case{"cut", good.substr(0, good.size() / 2), "is not an Office file"},
                          bad_case{"no types", without_types, "has no [Content_Types].xml"}}) {
        try {
            package::from_bytes(c.bytes, "t.vsdx");
            // This line is reached only if nothing was thrown, which fails the case.
            ADD_FAILURE() << c.name << " was read";
        } catch (const office_error& e) {
            EXPECT_NE(std::string(e.what()).find("t.vsdx"), std::string::npos) << c.name;
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
    try {
        package::read_file("/nonexistent/folder/x.vsdx");
        ADD_FAILURE() << "a missing file was read";
    } catch (const office_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/x.vsdx"), std::string::npos);
    }
}

TEST(Package, SavingIsCompleteOrNothingAndNeverOverwritesUnasked) {
    fixtures::temp_folder dir;
    const package pkg = two_part_package();
    const fs::path file = dir.path / "a.vsdx";
    // With false, an existing file is never replaced; true allows it.
    pkg.save(file.string(), false);
    const std::string first = fixtures::slurp(file);
    EXPECT_EQ(package::from_bytes(first, "a").part("docs/main.xml"), pkg.part("docs/main.xml"));
    package changed = pkg;
    changed.set_part("docs/main.xml", "<main changed=\"1\"/>");
    // The file now exists and overwriting is not allowed, so save throws and the file must keep
    // its first bytes.
    EXPECT_THROW(changed.save(file.string(), false), office_error);
    EXPECT_EQ(fixtures::slurp(file), first);
    changed.save(file.string(), true);
    EXPECT_NE(fixtures::slurp(file), first);

    // A folder that refuses writing: an error, and nothing left behind.
    fs::create_directory(dir.path / "locked");
    // The temp folder stays writable, but "locked" gets 0555: anyone may read and enter it, and
    // nobody may write, so creating b.vsdx inside fails.
    fs::permissions(dir.path, fs::perms(0755));
    fs::permissions(dir.path / "locked", fs::perms(0555));
    EXPECT_EQ(fixtures::in_child(
                  true,
                  [&] {
                      try {
                          pkg.save((dir.path / "locked" / "b.vsdx").string(), false);
                          return 1;
                      } catch (const office_error& e) {
                          return std::string(e.what()).find("b.vsdx") != std::string::npos ? 0 : 2;
                      }
                  }),
              0);
    // The failed save must leave no partial or temporary file behind.
    EXPECT_TRUE(fs::is_empty(dir.path / "locked"));
}

TEST(XmlParts, EveryTextIsEscapedAndMadeValid) {
    xml_doc doc = xml_doc::with_root("Root", "urn:x");
    struct text_case {
        std::string in, out;
    };
    // Each case pairs an input with the text it must read back as. Markup characters, tabs and CR
    // LF survive unchanged. The two control bytes of the 9-byte "ctl" input are dropped. Each
    // invalid or cut-off byte becomes the same three-byte sequence, so two bad bytes give two
    // copies. Valid multi-byte characters are kept.
    const text_case cases[] = {
        {"a < b && c > \"d\" 'e'", "a < b && c > \"d\" 'e'"},
        {"tab\there\r\nnext", "tab\there\r\nnext"},
        {std::string("ctl\x01\x1f end", 9), "ctl end"},
        {"bad \xff\xfe bytes", "bad \xEF\xBF\xBD\xEF\xBF\xBD bytes"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"},
        {"]]> &amp; <!-- x -->", "]]> &amp; <!-- x -->"},
    };
    // Each input goes into both an element's text and an attribute, so both ways of escaping are
    // checked.
    for (const auto& c : cases) {
        xmlNodePtr e = add_child(doc.root(), "Text");
        set_text(e, c.in);
        set_attribute(e, "V", c.in);
    }
    const xml_doc back(doc.to_string(), "back");
    const auto texts = children(back.root(), "Text");
    ASSERT_EQ(texts.size(), std::size(cases));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(text_of(texts[i]), cases[i].out) << i;
        EXPECT_EQ(attribute(texts[i], "V"), cases[i].out) << i;
        // xml_safe on its own must give the same cleaned text as writing and parsing again.
        EXPECT_EQ(xml_safe(cases[i].in), cases[i].out) << i;
    }
    // Mismatched tags fail to parse and throw office_error.
    EXPECT_THROW(xml_doc("<a><b></a>", "broken.xml"), office_error);
}

TEST(Placeholders, ReplacedInAnyLetterCaseAndOnlyOnce) {
    const placeholder_values v{"c++.cpp", "process_orders"};
    struct row {
        const char* in;
        const char* out;
        bool changed;
    };
    // Names match in any letter case, and placeholders that touch are both found. "#file name#"
    // has a space and "#filename" has no closing mark, so neither matches and changed stays false.
    // An empty input stays empty.
    for (const auto& r :
         {row{"Flowchart of #filename# : #functionname#", "Flowchart of c++.cpp : process_orders",
              true},
          row{"#FileName##FUNCTIONNAME#", "c++.cppprocess_orders", true},
          row{"#file name# #filename", "#file name# #filename", false}, row{"", "", false}}) {
        // changed is reset before each call, so it shows only that call's result.
        bool changed = false;
        EXPECT_EQ(replace_placeholders(r.in, v, &changed), r.out) << r.in;
        EXPECT_EQ(changed, r.changed) << r.in;
    }
    // Names that hold a placeholder themselves are not replaced again.
    EXPECT_EQ(replace_placeholders("#filename#:#functionname#", {"#functionname#", "f"}),
              "#functionname#:f");
}

TEST(VisioFormulas, ShapeSheetArithmetic) {
    struct row {
        const char* formula;
        double value; // NAN: not evaluated
    };
    for (const auto& r :
         {row{"Width*0.5", 0.6}, row{"Height", 0.55}, row{"Width-MIN(Width,Height)*0.5", 0.925},
          row{"-Height*0.1", -0.055}, row{"GUARD((Width+Height)/2)", 0.875},
          row{"MAX(0.1, 2 pt)", 0.1}, row{"72 pt", 1}, row{"=25.4 mm + 0", 1}, row{"Width/0", NAN},
          row{"Sheet.5!Width", NAN}, row{"PAR(PNT(1,2))", NAN}, row{"Width*", NAN}}) {
        // Every formula is evaluated with Width 1.2 and Height 0.55. For example,
        // Width-MIN(Width,Height)*0.5 = 1.2 - 0.275 = 0.925 and GUARD((1.2+0.55)/2) = 0.875. 2 pt
        // is 2/72, about 0.028, so MAX gives 0.1. 72 pt and 25.4 mm are both 1 inch, and a leading
        // "=" is accepted. Dividing by zero, referring to another sheet, PAR/PNT and a dangling
        // operator all give no value.
        const auto v = evaluate_formula(r.formula, 1.2, 0.55);
        if (std::isnan(r.value)) {
            EXPECT_FALSE(v.has_value()) << r.formula;
        } else {
            ASSERT_TRUE(v.has_value()) << r.formula;
            EXPECT_NEAR(*v, r.value, 1e-9) << r.formula;
        }
    }
    // cell_number keeps at most eight decimals, drops trailing zeros and writes negative zero as
    // "0".
    EXPECT_EQ(cell_number(0.1111111111), "0.11111111");
    EXPECT_EQ(cell_number(-0.0), "0");
    EXPECT_EQ(cell_number(8), "8");
    EXPECT_EQ(cell_number(10.225), "10.225");
}

TEST(VisioDrawing, MastersShapesConnectorsAndGlueSurviveSaving) {
    fixtures::temp_folder dir;
    // The stencil built above is parsed, and its three masters are found by name in any letter
    // case.
    const visio_stencil stencil = visio_stencil::open(small_stencil(), "stencil");
    ASSERT_EQ(stencil.masters().size(), 3u);
    ASSERT_NE(stencil.find("CODE"), nullptr);
    EXPECT_EQ(stencil.find("missing"), nullptr);

    visio_drawing d = visio_drawing::open(new_visio_package(visio_kind::drawing, 8, 11), "drawing");
    EXPECT_DOUBLE_EQ(d.page_width(), 8);
    EXPECT_DOUBLE_EQ(d.page_height(), 11);
    // The box is centred at (4, 10.75), is 7 wide and 0.3 high, and returns its shape id.
    const int header =
        d.add_text_box({4, 10.75}, 7, 0.3, "Flowchart of #FILENAME# : #functionname#", 10);
    // add_master copies the stencil's master into the drawing and returns its id. The same master
    // asked for in other letter case gives the same id.
    const int code = d.add_master(*stencil.find("code"), stencil);
    EXPECT_EQ(d.add_master(*stencil.find("Code"), stencil), code); // copied once
    const int decision = d.add_master(*stencil.find("if"), stencil);
    const int line = d.add_master(*stencil.find("connector"), stencil);
    // drop places a master's instance centred on the point at the given width and height, and
    // returns the new shape's id.
    const int a = d.drop(code, {4, 9}, 1.2, 0.55);
    const int b = d.drop(decision, {5.6, 7.9}, 2, 0.5);
    // The text holds CR LF and markup characters. It reads back with "\n" alone.
    d.set_text(a, "x = 1;\r\ny = <2> & 3;");
    // The diamond's right corner and the box's bottom middle, at their sizes.
    EXPECT_EQ(d.connection_point(a, glue_side::bottom), (vpoint{4, 9 - 0.275}));
    EXPECT_EQ(d.connection_point(b, glue_side::right), (vpoint{6.6, 7.9}));
    const vpoint from = d.connection_point(a, glue_side::bottom);
    const vpoint to = d.connection_point(b, glue_side::top);
    // The route runs down from a's bottom at 8.725 to 8.4, across to b's x, then down to b's top
    // at 7.9 + 0.25 = 8.15. "True" is the connector's text.
    const int c = d.connect(line, a, glue_side::bottom, b, glue_side::top,
                            {from, {from.x, 8.4}, {to.x, 8.4}, to}, "True");
    d.set_page_name("c++.cpp:process_orders");
    // Only the header holds placeholders; the page name was set to finished text, so the count is
    // 1.
    EXPECT_EQ(d.replace_placeholders({"c++.cpp", "process_orders"}), 1);
    // The header, the two dropped shapes and the connector.
    EXPECT_EQ(d.shape_count(), 4);

    // The bounds cover all shapes. The header spans 4 ± 3.5, giving 0.5 and 7.5, and its top is
    // 10.75 + 0.15 = 10.9. The diamond's bottom is 7.9 - 0.25 = 7.65.
    const vbounds all = d.measure();
    EXPECT_NEAR(all.left, 0.5, 1e-9); // the header box
    EXPECT_NEAR(all.right, 7.5, 1e-9);
    EXPECT_NEAR(all.bottom, 7.65, 1e-9); // the diamond's bottom
    EXPECT_NEAR(all.top, 10.9, 1e-9);
    // Every shape moves 1 right and 1 down.
    d.move_all(1, -1);
    EXPECT_NEAR(d.measure().left, 1.5, 1e-9);
    d.set_page_size(9.5, 12);

    const fs::path file = dir.path / "d.vsdx";
    d.save(file.string(), false);
    const package saved = package::read_file(file.string());
    EXPECT_EQ(fixtures::first_bad_xml_part(saved), "");
    const visio_drawing back = visio_drawing::open(saved, "back");
    EXPECT_EQ(back.page_name(), "c++.cpp:process_orders");
    EXPECT_DOUBLE_EQ(back.page_width(), 9.5);
    // The diamond has no text and is not listed, so four shapes give three texts.
    EXPECT_EQ(back.shape_count(), 4);
    EXPECT_EQ(back.shape_texts(), (std::vector<std::string>{"Flowchart of c++.cpp : process_orders",
                                                            "x = 1;\ny = <2> & 3;", "True"}));
    // Glue: the connector's ends are formulas on the two shapes' connection
    // rows, and the page records both connections.
    const xml_doc page(saved.part("visio/pages/page1.xml"), "page");
    // There is one Connect per glued end: the first for the begin end on a, the second for the end
    // on b.
    const auto connects = descendants(page.root(), "Connect");
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(attribute(connects[0], "FromSheet"), std::to_string(c));
    EXPECT_EQ(attribute(connects[0], "ToSheet"), std::to_string(a));
    // a's bottom is its second connection row, and b's top is its first.
    EXPECT_EQ(attribute(connects[0], "ToCell"), "Connections.X2");
    EXPECT_EQ(attribute(connects[1], "ToSheet"), std::to_string(b));
    EXPECT_EQ(attribute(connects[1], "ToCell"), "Connections.X1");
    EXPECT_EQ(attribute(connects[1], "ToPart"), "100");
    bool glued = false;
    // The EndX cell must hold a formula that ties the end to b's first connection row.
    for (xmlNodePtr cell : descendants(page.root(), "Cell"))
        if (attribute(cell, "N") == "EndX")
            glued = attribute(cell, "F") == "PAR(PNT(Sheet." + std::to_string(b) +
                                                "!Connections.X1,Sheet." + std::to_string(b) +
                                                "!Connections.Y1))";
    EXPECT_TRUE(glued);
    (void)header;
    // Visio routes the connectors again on opening.
    EXPECT_NE(saved.part("docProps/custom.xml").find("RecalcDocument"), std::string::npos);

    // The saved file goes on to the rendering check.
    fixtures::expect_drawings_render({file});
}

TEST(Documents, NewDocumentsAndTheirPlaceholdersEverywhere) {
    fixtures::temp_folder dir;
    // The values hold "&" and "<", so replacement must escape them in each format.
    const placeholder_values v{"a&b.cpp", "<main>"};
    struct doc_case {
        const char* file;
        package pkg;
        document_kind kind;
    };
    // Each new document holds the same title, with two placeholders, once.
    doc_case cases[] = {
        {"w.xlsx", new_workbook("Flowchart of #filename# : #functionname#"),
         document_kind::workbook},
        {"p.pptx", new_presentation(8, 11, "Flowchart of #filename# : #functionname#"),
         document_kind::presentation},
        {"d.docx", new_document(8, 11, "Flowchart of #filename# : #functionname#"),
         document_kind::word},
    };
    for (auto& c : cases) {
        // kind_of tells the format from the package contents.
        EXPECT_EQ(kind_of(c.pkg), c.kind) << c.file;
        EXPECT_EQ(replace_document_placeholders(c.pkg, v), 1) << c.file;
        EXPECT_EQ(fixtures::first_bad_xml_part(c.pkg), "") << c.file;
        c.pkg.save((dir.path / c.file).string(), false);
    }
    std::vector<fs::path> files;
    for (const auto& c : cases)
        files.push_back(dir.path / c.file);
    std::string error;
    // rendered_texts gives one text per file, or nothing, with error filled in.
    const auto texts = fixtures::rendered_texts(files, error);
    ASSERT_TRUE(texts) << error;
    // The rendered text is compared without spaces, so layout spacing does not matter. "&" and "<"
    // must come out as plain characters.
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_NE(fixtures::squeezed((*texts)[i]).find("Flowchartofa&b.cpp:<main>"),
                  std::string::npos)
            << files[i] << ": " << (*texts)[i];

    // A paragraph whose placeholder Word split into several runs.
    package word = new_document(8, 11, "x");
    std::string body = word.part("word/document.xml");
    // The placeholder "#fileNAME#" is split across two runs with different formatting. Replacement
    // must join the runs to find it.
    body.replace(body.find("<w:p/>"), 6,
                 "<w:p><w:r><w:t>See #file</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>NAME# "
                 "and #functionname#</w:t></w:r></w:p>");
    word.set_part("word/document.xml", body);
    EXPECT_EQ(replace_document_placeholders(word, v), 1);
    const xml_doc replaced(word.part("word/document.xml"), "document");
    std::string all;
    for (xmlNodePtr t : descendants(replaced.root(), "t"))
        all += text_of(t);
    // All w:t texts are joined, so only the paragraph's full text is checked, wherever the run
    // boundaries end up.
    EXPECT_EQ(all, "See a&b.cpp and <main>");

    // Inline strings and page headers of a workbook, rich shared strings.
    package book = new_workbook("#FUNCTIONNAME#");
    std::string sheet = book.part("xl/worksheets/sheet1.xml");
    sheet.replace(
        sheet.find("</sheetData>"), 12,
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>in #filename#</t></is></c></row>"
        "</sheetData><headerFooter><oddHeader>&amp;C#FileName#</oddHeader></headerFooter>");
    book.set_part("xl/worksheets/sheet1.xml", sheet);
    // Three replacements happen: the inline-string cell, the odd-page header and the title
    // "#FUNCTIONNAME#" in the shared strings.
    EXPECT_EQ(replace_document_placeholders(book, v), 3);
    // The header's "&amp;C" code is kept, and the file name's "&" is escaped.
    EXPECT_NE(
        book.part("xl/worksheets/sheet1.xml").find("<oddHeader>&amp;Ca&amp;b.cpp</oddHeader>"),
        std::string::npos);
    EXPECT_NE(book.part("xl/sharedStrings.xml").find("&lt;main&gt;"), std::string::npos);
}

TEST(Documents, SlideAndPageSizes) {
    package slides = new_presentation(8, 11, "h");
    EXPECT_EQ(slide_size(slides), (std::pair<double, double>{8, 11}));
    // Setting a size and reading it back must give the same pair.
    set_slide_size(slides, 13.5, 7.5);
    EXPECT_EQ(slide_size(slides), (std::pair<double, double>{13.5, 7.5}));
    package doc = new_document(8, 11, "h");
    EXPECT_EQ(page_size(doc), (std::pair<double, double>{8, 11}));
    set_page_size(doc, 22, 8.5);
    EXPECT_EQ(page_size(doc), (std::pair<double, double>{22, 8.5}));
    // Asking for the size that belongs to another kind of document throws.
    EXPECT_THROW(page_size(slides), office_error);
    EXPECT_THROW(slide_size(new_workbook("h")), office_error);
}
