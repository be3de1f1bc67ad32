// Word documents written by the export, read back: the texts of the group's
// shapes, the page, and what LibreOffice shows of them.
#pragma once

#include "office/documents.h"
#include "office/package.h"
#include "office/xmldoc.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quill::fixtures {

struct word_shape {
    int id = 0;
    std::string preset; // a:prstGeom
    std::string text;   // the text box's paragraphs joined by "\n"
    bool connector = false;
    int glued_from = 0, glued_to = 0; // connectors: the shape ids of a:stCxn and a:endCxn
};

struct word_read {
    office::package pkg;
    std::string document; // word/document.xml
    std::vector<word_shape> shapes;
    int groups = 0;
    long long page_w = 0, page_h = 0; // twips, of the body's section
    long long anchor_x = 0, anchor_y = 0, extent_cx = 0, extent_cy = 0; // EMU
};

inline word_read read_word(const std::filesystem::path& file) {
    word_read d;
    d.pkg = office::package::read_file(file.string());
    EXPECT_EQ(office::kind_of(d.pkg), office::document_kind::word) << file;
    EXPECT_EQ(first_bad_xml_part(d.pkg), "") << file;
    d.document = d.pkg.part("word/document.xml");
    const office::xml_doc doc(d.document, "document");
    constexpr std::string_view w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    const auto groups = office::descendants(doc.root(), "wgp");
    d.groups = static_cast<int>(groups.size());
    for (xmlNodePtr g : groups)
        for (xmlNodePtr s : office::descendants(g, "wsp")) {
            word_shape shape;
            shape.id = std::stoi(office::attribute(office::first_child(s, "cNvPr"), "id"));
            shape.preset =
                office::attribute(office::descendants(s, "prstGeom").at(0), "prst");
            std::string text;
            for (xmlNodePtr p : office::descendants(s, "p")) {
                if (!text.empty()) text += "\n";
                for (xmlNodePtr t : office::descendants(p, "t"))
                    text += office::text_of(t);
            }
            shape.text = text;
            if (xmlNodePtr cn = office::first_child(s, "cNvCnPr")) {
                shape.connector = true;
                shape.glued_from =
                    std::stoi(office::attribute(office::first_child(cn, "stCxn"), "id"));
                shape.glued_to =
                    std::stoi(office::attribute(office::first_child(cn, "endCxn"), "id"));
            }
            d.shapes.push_back(shape);
        }
    xmlNodePtr body = office::first_child(doc.root(), "body");
    xmlNodePtr size = office::first_child(office::first_child(body, "sectPr"), "pgSz");
    d.page_w = std::stoll(office::attribute_ns(size, "w", w));
    d.page_h = std::stoll(office::attribute_ns(size, "h", w));
    const auto anchors = office::descendants(doc.root(), "anchor");
    if (!groups.empty() && !anchors.empty()) {
        xmlNodePtr a = anchors.front();
        d.anchor_x = std::stoll(office::text_of(
            office::first_child(office::first_child(a, "positionH"), "posOffset")));
        d.anchor_y = std::stoll(office::text_of(
            office::first_child(office::first_child(a, "positionV"), "posOffset")));
        xmlNodePtr extent = office::first_child(a, "extent");
        d.extent_cx = std::stoll(office::attribute(extent, "cx"));
        d.extent_cy = std::stoll(office::attribute(extent, "cy"));
    }
    return d;
}

// Opens Word documents with LibreOffice (one run for all): the PDF of each
// shows every shape text of its drawing and each of `also` (a placeholder's
// replacement, a header). With `png_folder`, first pages are kept as pictures.
inline void expect_documents_render(const std::vector<std::filesystem::path>& files,
                                    const std::vector<std::vector<std::string>>& also = {},
                                    const std::filesystem::path& png_folder = {}) {
    std::string error;
    const auto texts = rendered_texts(files, error, png_folder);
    ASSERT_TRUE(texts) << error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string seen = squeezed((*texts)[i]);
        int looked_for = 0;
        for (const word_shape& s : read_word(files[i]).shapes) {
            const std::string wanted = squeezed(s.text);
            if (wanted.empty()) continue;
            ++looked_for;
            EXPECT_NE(seen.find(wanted), std::string::npos)
                << files[i] << " does not show " << s.text;
        }
        if (i < also.size())
            for (const std::string& t : also[i]) {
                ++looked_for;
                EXPECT_NE(seen.find(squeezed(t)), std::string::npos)
                    << files[i] << " does not show " << t;
            }
        EXPECT_GT(looked_for, 0) << files[i];
    }
}

// Whether a line runs from shape `from` to shape `to`: a chain of connector
// pieces, each glued at both ends, that meet only at the bend dots `bends`,
// and go on from a mark in `bends` at its partner in `partners` (the mark of
// the same number on the next page).
inline bool joined_through_dots(const word_read& d, int from, int to, const std::set<int>& bends,
                                const std::map<int, int>& partners = {}) {
    std::vector<int> todo{from};
    std::set<int> seen{from};
    while (!todo.empty()) {
        const int at = todo.back();
        todo.pop_back();
        for (const word_shape& c : d.shapes) {
            if (!c.connector || c.glued_from != at) continue;
            if (c.glued_to == to) return true;
            if (!bends.count(c.glued_to)) continue;
            if (seen.insert(c.glued_to).second) todo.push_back(c.glued_to);
            const auto partner = partners.find(c.glued_to);
            if (partner != partners.end() && seen.insert(partner->second).second)
                todo.push_back(partner->second);
        }
    }
    return false;
}

} // namespace quill::fixtures
