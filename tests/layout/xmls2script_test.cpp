/*
 * Tests the step that turns statement XML into a flowchart layout: the cell and connector tables
 * that build_tables fills, the grid script that build_script returns, level counting, document
 * loading, reading a script back (header, entries, label texts) and the row-indexed cell map. Most
 * cases pass C++ snippets through the C++ parser to get their XML. Others write the XML by hand,
 * with a range after each tag and a \x01 at the end. Table tests compare one text dump of the
 * whole layout. Each test reuses one txml2script and sets xml before every build.
 */
#include "layout/cellmap.h"
#include "converters/cpp2xmls.h"
#include "layout/gridscript.h"
#include "layout/xmls2script.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using namespace quill;

namespace {

// Writes a header line, then one line per cell and one per connector, in the order the engine
// stored them. This lets a whole layout be checked with one EXPECT_EQ, so a change in order,
// column, row, kind or side shows up as a string difference.
std::string describe_tables(const txml2script& e) {
    std::ostringstream out;
    out << "cols " << e.col_count << " rows " << e.row_count << " offset " << e.col_offset << "\n";
    for (const auto& c : e.cells)
        out << "cell " << c.col << "," << c.row << "," << int(c.kind) << "," << c.range << "\n";
    for (const auto& x : e.connectors)
        out << "con " << x.from_col << "," << x.from_row << " " << side_names[x.from_side] << " -> "
            << x.to_col << "," << x.to_row << " " << side_names[x.to_side] << " " << int(x.kind)
            << "\n";
    return out.str();
}

std::string cpp_xml(std::string_view code) {
    Tcppsparser parser;
    parser_result result;
    EXPECT_TRUE(parser.run(result, code)) << result.message;
    return result.xml;
}

// Built once during static initialization and shared by the table and script tests below.
const std::string if_else_xml = cpp_xml("if (a) x = 1; else y = 2;");
const std::string switch_xml = cpp_xml("switch (x) { case 1: a(); break; default: b(); }");

} // namespace

TEST(LayoutTables, ConditionalWithElse) {
    txml2script e;
    e.language = 7;
    e.xml = if_else_xml;
    // Level 0 lays out every nested statement. The EdgeCases test shows level 1 folding the switch
    // into a single statement cell.
    ASSERT_TRUE(e.build_tables(0, false));
    // The if cell at 100,3 sends its left side to the true branch at 99,4 (x = 1, range 8-13) and
    // its right side to the else branch at 101,4. Both branches join the end cell at 100,6, so
    // each branch sits one column beside the centre column 100.
    EXPECT_EQ(describe_tables(e), "cols 6 rows 9 offset 98\n"
                                  "cell 100,1,0,1-2\n"
                                  "cell 100,3,25,1-7\n"
                                  "cell 99,4,2,8-13\n"
                                  "cell 101,4,2,20-25\n"
                                  "cell 100,6,12,30-30\n"
                                  "con 100,1 Alignbottom -> 100,3 Aligntop 27\n"
                                  "con 100,3 Alignleft -> 99,4 Aligntop 28\n"
                                  "con 99,4 Alignbottom -> 100,6 Aligntop 27\n"
                                  "con 100,3 Alignright -> 101,4 Aligntop 29\n"
                                  "con 101,4 Alignbottom -> 100,6 Aligntop 27\n");
}

TEST(LayoutTables, SwitchOfTheSecondGroup) {
    txml2script e;
    e.language = 7;
    e.xml = switch_xml;
    ASSERT_TRUE(e.build_tables(0, false));
    // Heads, cases and code stack down column 100 on every second row. One cell at 101,4 takes the
    // line from the switch head at 100,3 and feeds both the case at 100,5 and the default at
    // 100,11. The break at 100,9 gets no outgoing connector.
    EXPECT_EQ(describe_tables(e), "cols 5 rows 20 offset 99\n"
                                  "cell 100,1,0,1-2\n"
                                  "cell 100,3,20,1-10\n"
                                  "cell 100,5,21,14-20\n"
                                  "cell 100,7,2,22-25\n"
                                  "cell 100,9,5,27-32\n"
                                  "cell 100,11,22,34-41\n"
                                  "cell 100,13,2,43-46\n"
                                  "cell 100,15,23,48-48\n"
                                  "cell 101,4,26,48-48\n"
                                  "cell 100,17,12,53-53\n"
                                  "con 100,1 Alignbottom -> 100,3 Aligntop 27\n"
                                  "con 100,5 Alignbottom -> 100,7 Aligntop 27\n"
                                  "con 100,7 Alignbottom -> 100,9 Aligntop 27\n"
                                  "con 100,11 Alignbottom -> 100,13 Aligntop 27\n"
                                  "con 100,13 Alignbottom -> 100,15 Aligntop 27\n"
                                  "con 100,15 Alignbottom -> 100,17 Aligntop 27\n"
                                  "con 100,3 Alignbottom -> 101,4 Alignleft 27\n"
                                  "con 101,4 Alignbottom -> 100,5 Alignright 27\n"
                                  "con 101,4 Alignbottom -> 100,11 Alignright 27\n");
}

TEST(LayoutTables, EdgeCases) {
    txml2script e;
    // an empty body
    e.xml = "<statement>1-1</statement>6-6\x01";
    ASSERT_TRUE(e.build_tables(0, false));
    // An empty list still gives a start and an end cell two rows apart, joined by one connector.
    // The end cell takes the range after the closing tag (6-6), while the start cell keeps 1-2.
    EXPECT_EQ(describe_tables(e), "cols 4 rows 6 offset 99\ncell 100,1,0,1-2\ncell 100,3,12,6-6\n"
                                  "con 100,1 Alignbottom -> 100,3 Aligntop 27\n");
    // a conditional whose true branch is one code item, without a false branch
    e.xml = cpp_xml("if (a) x = 1;");
    ASSERT_TRUE(e.build_tables(0, false));
    // Cell 0 is the start, so index 1 is the if. Without an else, the code lies one row below the
    // if, and a junction at column 101 closes the false side at row 6.
    EXPECT_EQ(e.cells[1].col, 100);
    EXPECT_EQ(e.cells[1].row, 3);
    EXPECT_EQ(e.cells[2].row, 5);   // the code
    EXPECT_EQ(e.cells[3].col, 101); // the junction
    EXPECT_EQ(e.cells[3].row, 6);
    EXPECT_EQ(e.cells[4].row, 7); // the next statement (here the end)
    // level 1: start, one statement cell, end
    e.xml = switch_xml;
    // Level 1 keeps only the outermost list. The whole switch becomes one skStatement cell whose
    // range 1-53 reaches the end range the full layout gave its end cell.
    ASSERT_TRUE(e.build_tables(1, false));
    ASSERT_EQ(e.cells.size(), 3u);
    EXPECT_EQ(e.cells[1].kind, skStatement);
    EXPECT_EQ(e.cells[1].range, "1-53");
    // a while loop whose body ends with return gets no back line and no junction on its left
    e.xml = cpp_xml("while (a) { x(); return; }");
    ASSERT_TRUE(e.build_tables(0, false));
    // No cell lies left of the centre column, so neither a back line nor a junction went to column
    // 99.
    for (const auto& c : e.cells)
        EXPECT_GE(c.col, 100);
    // text after the outermost list keeps the tables but fails
    e.xml = "<statement>1-1</statement>6-6<code/>1-1\x01";
    EXPECT_FALSE(e.build_tables(0, false));
    EXPECT_EQ(e.cells.size(), 2u);
    EXPECT_EQ(e.status, lsTrailingText);
    // Input that does not open with a statement list is rejected with lsNoList.
    e.xml = "<code/>1-1\x01";
    EXPECT_FALSE(e.build_tables(0, false));
    EXPECT_EQ(e.status, lsNoList);
}

TEST(LayoutTables, SwitchOfTheFirstGroupHasOneEndMarkPerBranch) {
    txml2script e;
    e.language = 19;
    e.xml = switch_xml;
    ASSERT_TRUE(e.build_tables(0, false));
    // Each cell of kind skSwitchEnd adds one, since a bool converts to 0 or 1.
    int end_marks = 0;
    for (const auto& c : e.cells)
        end_marks += c.kind == skSwitchEnd;
    // Under language 19 this switch, with one case and a default, gets two end marks.
    EXPECT_EQ(end_marks, 2);
    e.language = 7;
    // Rebuilding the same object under language 7 must give exactly one mark, which holds only if
    // build_tables drops the earlier cells instead of appending.
    ASSERT_TRUE(e.build_tables(0, false));
    end_marks = 0;
    for (const auto& c : e.cells)
        end_marks += c.kind == skSwitchEnd;
    EXPECT_EQ(end_marks, 1);
}

TEST(GridScript, ConditionalWithElse) {
    txml2script e;
    e.language = 7;
    e.xml = if_else_xml;
    // The header is colcount, rowcount and script with the column offset. Then comes one
    // (col,row,picture,range) entry per drawn cell, and a \x01 ends the script. Rows are packed
    // tighter than in the tables (the if at row 2, not 3, 8 rows instead of 9). Turn, arrow and
    // junction pictures fill the grid between cells.
    EXPECT_EQ(e.build_script(0),
              "colcount6rowcount8script98(100,1,p_start,1-2)(100,2,p_if,1-7)"
              "(99,2,p_leftdownturntruearrow,1-7)(99,3,P_code,8-13)(99,4,P_leftturn,8-13)"
              "(101,2,p_rightdownturnfalsearrow,13-13)(101,3,P_code,20-25)"
              "(101,4,P_rightturn,20-25)(100,4,p_threearrow,25-25)(100,5,p_end,30-30)\x01");
    EXPECT_EQ(e.status, lsOk);
}

TEST(GridScript, SwitchOfTheSecondGroup) {
    txml2script e;
    e.language = 7;
    e.xml = switch_xml;
    std::string expected =
        "colcount5rowcount19script99(100,1,p_start,1-2)(100,2,P_switch,1-10)"
        "(100,3,P_leftturn,1-10)(100,4,P_case,14-20)(100,5,P_downarrow,14-20)"
        "(100,6,P_code,22-25)(100,7,P_downarrow,22-25)(100,8,P_break,27-32)"
        "(100,10,p_else,34-41)(100,11,P_downarrow,34-41)(100,12,P_code,43-46)"
        "(100,13,P_downarrow,43-46)(100,14,P_diamond,48-48)(100,15,P_downarrow,48-48)"
        "(101,3,P_rightdownturn,48-48)(101,4,p_leftcrossarrow,48-48)";
    // The right-hand line from the junction at 101,4 down to the default's turn at 101,10 takes
    // one P_vline for each row from 5 to 9.
    for (int r = 5; r <= 9; ++r)
        expected += "(101," + std::to_string(r) + ",P_vline,48-48)";
    expected += "(101,10,p_rightarrowturn,48-48)(100,16,p_end,53-53)\x01";
    EXPECT_EQ(e.build_script(0), expected);
}

TEST(GridScript, EdgeCases) {
    txml2script e;
    e.xml = "<statement>1-1</statement>6-6\x01";
    EXPECT_EQ(e.build_script(0),
              "colcount4rowcount5script99(100,1,p_start,1-2)(100,2,p_end,6-6)\x01");
    // A single code item is followed by a P_downarrow cell before the end, which adds two rows.
    e.xml = "<statement>5-5<code/>5-9</statement>12-12\x01";
    EXPECT_EQ(e.build_script(0), "colcount4rowcount7script99(100,1,p_start,1-2)(100,2,P_code,5-9)"
                                 "(100,3,P_downarrow,5-9)(100,4,p_end,12-12)\x01");
    // a conditional without a false branch around one code item
    e.xml = "<statement>1-2<if>1-7<statement>8-8<code/>8-13</statement>13-13</if>13-13"
            "</statement>18-18\x01";
    // The false path runs down column 101 from p_rightturnfalse at row 2 to P_rightturn at row 5.
    // Its two P_vline cells come after the turn in the string, so 101,5 is listed before 101,3 and
    // 101,4.
    EXPECT_EQ(e.build_script(0),
              "colcount5rowcount9script99(100,1,p_start,1-2)(100,2,p_if,1-7)"
              "(100,3,P_truearrow,1-7)(100,4,P_code,8-13)(100,5,p_leftanddownarrow,13-13)"
              "(101,2,p_rightturnfalse,13-13)(101,5,P_rightturn,13-13)(101,3,P_vline,13-13)"
              "(101,4,P_vline,13-13)(100,6,p_end,18-18)\x01");
    // a while loop whose body ends with return has no back line
    e.xml = cpp_xml("while (a) { x(); return; }");
    const std::string loop = e.build_script(0);
    EXPECT_EQ(loop.find("P_leftturn"), std::string::npos) << loop;
    EXPECT_EQ(loop.find("P_leftupturn"), std::string::npos) << loop;
    // a bottom-tested loop first in the function: the start picture stays and
    // the back line ends with an arrow beside it
    e.xml = cpp_xml("do { x(); } while (a);");
    const std::string bottom = e.build_script(0);
    EXPECT_NE(bottom.find("(100,1,p_start,1-2)"), std::string::npos);
    EXPECT_NE(bottom.find("(99,1,p_rightturnarrow,"), std::string::npos) << bottom;
    // no statement list at the start: nothing
    e.xml = "<code/>1-1\x01";
    // With no list the result is empty, without even a header, unlike the failed walk below.
    EXPECT_EQ(e.build_script(0), "");
    EXPECT_EQ(e.status, lsNoList);
    // a failed walk keeps what it made and still ends with p_end and the header
    e.xml = "<statement>1-1<code/>1-2<for>3-4<statement>5-5<code/>5-6</statement>6-6\x01";
    const std::string partial = e.build_script(0);
    // rfind at position 0 checks that the script starts with the header.
    EXPECT_EQ(partial.rfind("colcount", 0), 0u);
    EXPECT_NE(partial.find("p_end"), std::string::npos);
    EXPECT_NE(partial.find("P_for"), std::string::npos);
}

TEST(LayoutEngine, CountLevelsAndLoadDocument) {
    txml2script e;
    e.xml = "<statement>1-1</statement>2-2\x01";
    // A flat list counts as one level and each nested block adds one: if/else gives 2,
    // while-if-for gives 4, and an empty string still gives 1.
    EXPECT_EQ(e.count_levels(), 1);
    e.xml = if_else_xml;
    EXPECT_EQ(e.count_levels(), 2);
    e.xml = cpp_xml("while (a) { if (b) { for (;;) x(); } }");
    EXPECT_EQ(e.count_levels(), 4);
    e.xml = "";
    EXPECT_EQ(e.count_levels(), 1);

    document_chart_state doc;
    doc.converter_code = 7;
    doc.statement_xml = if_else_xml;
    // On success the statement XML is copied into e.xml and the level count is written back into
    // the document.
    EXPECT_TRUE(e.load_document(doc));
    EXPECT_EQ(doc.level_count, 2);
    EXPECT_EQ(e.xml, if_else_xml);
    doc.converter_code = 0;
    // A converter_code of 0 is rejected even with XML present, and empty XML is rejected with a
    // valid code.
    EXPECT_FALSE(e.load_document(doc));
    doc.converter_code = 7;
    doc.statement_xml.clear();
    EXPECT_FALSE(e.load_document(doc));
}

TEST(GridScriptReader, HeaderEntriesAndFailures) {
    grid_header h;
    // The header needs all three numbers followed by the opening "(" of the entries. A column
    // count of 0 is accepted.
    ASSERT_TRUE(read_grid_header("colcount7rowcount23script97(1,2,p_end,3-4)\x01", h));
    EXPECT_EQ(h.col_count, 7);
    EXPECT_EQ(h.row_count, 23);
    EXPECT_EQ(h.col_offset, 97);
    EXPECT_FALSE(read_grid_header("colcount7rowcount23script97\x01", h)); // no "("
    EXPECT_FALSE(read_grid_header("rowcount23script97(\x01", h));
    ASSERT_TRUE(read_grid_header("colcount0rowcount5script99(\x01", h));
    EXPECT_EQ(h.col_count, 0);

    bool complete = false;
    // Whether the whole script was read comes back through the pointer.
    auto entries = read_grid_entries(
        "colcount4rowcount5script99(100,1,p_start,1-2)(100,2,p_end,6-6)\x01", &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].col, 100);
    EXPECT_EQ(entries[1].row, 2);
    EXPECT_EQ(entries[1].picture, "p_end");
    EXPECT_EQ(entries[1].range, "6-6");
    // an entry cut off before its ")" ends the reading; earlier ones stay
    entries = read_grid_entries("colcount4rowcount5script99(100,1,p_start,1-2)(100,2,p_end\x01",
                                &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(entries.size(), 1u);
}

TEST(GridScriptReader, LabelScriptTakesTheCodeOfLabelAndJumpCells) {
    const std::string region = "  again: x();\n goto again ;\n";
    const std::string script = "colcount4rowcount9script99(100,1,p_start,1-2)(100,2,p_label,3-8)"
                               "(100,4,p_goto,16-27)(100,6,p_goto,9-3)(100,7,P_code,10-13)\x01";
    // Only p_label and p_goto cells get entries, holding the region text at their 1-based,
    // inclusive range: 3-8 is "again:", 16-27 is "goto again ;". The goto with the backward range
    // 9-3 and the P_code cell give none. Column 100 becomes 1 through the script's offset 99, and
    // rows stay as they are.
    EXPECT_EQ(label_script(script, region), "(1,2,again:)(1,4,goto again ;)");
}

TEST(GridScriptReader, LabelTextOfACell) {
    const std::string labels = "(1,2,again:)(1,4,throw Error(\"a,b\");)(3,5,x)";
    std::string text;
    // An entry's text runs to its own closing ")", even when it holds commas, quotes and
    // parentheses, as the throw entry shows.
    ASSERT_TRUE(label_text_at(labels, 1, 4, text));
    EXPECT_EQ(text, "throw Error(\"a,b\");");
    ASSERT_TRUE(label_text_at(labels, 1, 2, text));
    EXPECT_EQ(text, "again:");
    ASSERT_TRUE(label_text_at(labels, 3, 5, text));
    EXPECT_EQ(text, "x");
    // A cell without an entry, or an empty label list, gives false.
    EXPECT_FALSE(label_text_at(labels, 2, 2, text));
    EXPECT_FALSE(label_text_at("", 1, 1, text));
}

// Every nested list widens its enclosing list, also inside switches and guarded
// blocks, so that back lines of nested loops never share a column.
TEST(LayoutEngine, NestedListsInBranchesWidenTheirList) {
    txml2script e;
    e.language = 7;
    for (const char* code : {"while (a) { switch (x) { case 1: while (b) { y(); } } }",
                             "while (a) { try { while (b) { y(); } } catch (E e) { } }"}) {
        e.xml = cpp_xml(code);
        ASSERT_TRUE(e.build_tables(0, false)) << code;
        EXPECT_EQ(e.col_offset, 97) << code; // back lines in columns 99 and 98
        e.xml = cpp_xml(code);
        const std::string script = e.build_script(0);
        EXPECT_NE(script.find("script97("), std::string::npos) << script;
    }
}

// The cell index of the layout canvases: rows of any width, rows above the
// first one used, and cells that come back.
TEST(LayoutEngine, RowCellIndexFindsEveryCell) {
    // index.at creates a cell when it is absent. A new value has first below 0, so the loop gives
    // each new cell the next number, and the repeated row 10 keeps its earlier numbers.
    row_cell_map index;
    std::map<std::pair<int, int>, int> expected;
    int n = 0;
    // Rows come out of order and include a negative row and a far row 400. Row 10 is thirty cells
    // wide and every other row three.
    for (int row : {10, 11, 3, 12, -2, 10, 400})
        for (int col = 80; col < 80 + (row == 10 ? 30 : 3); ++col) {
            cell_map::value& v = index.at(col, row);
            if (v.first < 0) v.first = n++;
            expected.emplace(std::pair{col, row}, v.first);
        }
    for (const auto& [where, value] : expected) {
        const cell_map::value* v = index.find(where.first, where.second);
        ASSERT_NE(v, nullptr) << where.first << "," << where.second;
        EXPECT_EQ(v->first, value);
    }
    // Cells right beside used ones (column 79, row 13, row -3) are absent, and find returns
    // nullptr for them.
    EXPECT_EQ(index.find(79, 10), nullptr);
    EXPECT_EQ(index.find(80, 13), nullptr);
    EXPECT_EQ(index.find(80, -3), nullptr);
}
