/*
 * Tests the Mermaid export. mermaid_label turns raw code into a node label: lines are trimmed,
 * blank lines dropped, the rest joined with <br/>, and the text cut at a limit with special
 * characters written as #codes. mermaid_of converts source code with converter 7, lays it out with
 * build_tables at level 0 without routing, and passes the cells, connectors and source to
 * mermaid_chart. The chart test checks node shapes, branch labels and line format.
 */
#include "layout/mermaid.h"

#include "converters/converters.h"
#include "layout/xmls2script.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;

namespace {

// The Mermaid text of a C/C++ region.
std::string mermaid_of(const std::string& code) {
    const converter_registry registry = make_registry();
    parser_result result;
    // EXPECT rather than ASSERT is used, so a failed conversion still returns a chart, built from
    // whatever XML was produced.
    EXPECT_TRUE(registry.converter(7)->run(result, code)) << result.message;
    txml2script engine;
    engine.language = 7;
    engine.xml = result.xml;
    EXPECT_TRUE(engine.build_tables(0, false));
    return mermaid_chart(engine.cells, engine.connectors, code);
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(Mermaid, LabelsAreTrimmedJoinedCutAndEscaped) {
    struct label_case {
        const char* text;
        size_t limit;
        const char* label;
    };
    // Cases in order: trim and join, quote and angle escapes, brackets and bars, a cut at 4, a
    // 3-byte limit on three two-byte characters that keeps only the first (the cut never splits a
    // character), and a tab written as a space code.
    const label_case cases[] = {
        {"  x = 1;  \n\n  y = 2;\n", 60, "x = 1#59;<br/>y = 2#59;"},
        {"s = \"a<b>&c\";", 60, "s = #quot;a#60;b#62;#38;c#quot;#59;"},
        {"if (a[0] || b) { # }", 60, "if #40;a#91;0#93; #124;#124; b#41; #123; #35; #125;"},
        {"abcdefghij", 4, "abcd..."},
        {"\xc3\xa4\xc3\xa4\xc3\xa4", 3, "\xc3\xa4..."}, // cut between characters only
        {"tab\there", 60, "tab#32;here"},
    };
    for (const label_case& c : cases) EXPECT_EQ(mermaid_label(c.text, c.limit), c.label) << c.text;
}

TEST(Mermaid, ShapesEdgesAndBranchLabels) {
    const std::string text = mermaid_of("if (a < b) {\n"
                                        "    x = \"q\";\n"
                                        "} else {\n"
                                        "    y();\n"
                                        "}\n"
                                        "while (i--) {\n"
                                        "    z();\n"
                                        "}\n"
                                        "return 0;\n");
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the header.
    EXPECT_EQ(text.rfind("flowchart TD\n", 0), 0u);
    EXPECT_TRUE(has(text, "([\"Start\"])")) << text;        // start: a stadium
    EXPECT_TRUE(has(text, "{\"if #40;a #60; b#41;")) << text; // the test: a rhombus, escaped
    EXPECT_TRUE(has(text, "{{\"while #40;i--#41;")) << text; // the loop: a hexagon
    EXPECT_TRUE(has(text, "[\"x = #quot;q#quot;#59;\"]")) << text;
    EXPECT_TRUE(has(text, " -->|True| ")) << text;
    EXPECT_TRUE(has(text, " -->|False| ")) << text;
    // Every line after the header is a node or an edge, indented.
    size_t start = text.find('\n') + 1;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("    ", 0), 0u) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos);
        start = end + 1;
    }
}
