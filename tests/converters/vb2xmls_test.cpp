#include "tests/converters/converter_cases.h"
#include "converters/converters.h"
#include "statement/languages.h"
#include "converters/vb2xmls.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;
using namespace quill::testing;

TEST(VbConverter, StatementForms) {
    const xml_case cases[] = {
        // a terminator at top level ends the conversion
        {"x = 1\nNext\ny = 2\n", "<statement>1-1<code/>1-5</statement>7-10"},
        // consecutive simple statements and a comment line form one code item
        {"a = 1\nb = 2\n' note\nc = 3\n", "<statement>1-1<code/>1-25</statement>28-28"},
        // a single-line IF with an else part, and with an empty then part
        {"If a Then b Else c",
         "<statement>1-2<if>1-9<statement>11-11<code/>11-12</statement>13-13<statement>18-18"
         "<code/>18-19</statement>19-20</if>19-20</statement>23-23"},
        {"If a Then Else c",
         "<statement>1-2<if>1-9<statement>11-14</statement>11-14<statement>16-16<code/>16-17"
         "</statement>17-18</if>17-18</statement>21-21"},
        // the first ELSE belongs to the inner IF, the second to the outer
        {"If a Then If b Then x Else y Else z",
         "<statement>1-2<if>1-9<statement>11-12<if>11-19<statement>21-21<code/>21-22"
         "</statement>23-23<statement>28-28<code/>28-29</statement>30-30</if>30-30"
         "</statement>30-30<statement>35-35<code/>35-36</statement>36-37</if>36-37"
         "</statement>40-40"},
        // a separator after THEN is passed
        {"If a Then: b",
         "<statement>1-2<if>1-9<statement>12-12<code/>12-13</statement>13-14</if>13-14"
         "</statement>17-17"},
        // DO ... LOOP tests at the bottom; LOOP UNTIL gives dountil
        {"Do\n  x = 1\nLoop\n",
         "<statement>1-2<dowhile>1-3<statement>3-3<code/>6-10</statement>12-15</dowhile>12-17"
         "</statement>19-19"},
        {"Do\nx\nLoop Until x\n",
         "<statement>1-2<dountil>1-3<statement>3-3<code/>4-4</statement>6-15</dountil>6-19"
         "</statement>21-21"},
        {"Do While a\n  x\nLoop\n",
         "<statement>1-8<whiledo>1-11<statement>11-11<code/>14-14</statement>16-19"
         "</whiledo>16-19</statement>23-23"},
        {"Do Until a\n  x\nLoop\n",
         "<statement>1-8<untildo>1-11<statement>11-11<code/>14-14</statement>16-19"
         "</untildo>16-19</statement>23-23"},
        {"While a\n  x\nWend\n",
         "<statement>1-5<whiledo>1-8<statement>8-8<code/>11-11</statement>13-16</whiledo>13-16"
         "</statement>20-20"},
        {"For i = 1 To 3\n  s = s + i\nNext i\n",
         "<statement>1-3<for>1-15<statement>15-15<code/>18-26</statement>28-31</for>28-35"
         "</statement>37-37"},
        // EXIT DO is a break; EXIT SUB, END SUB and END alone are exits
        {"Exit Do\nExit Sub\nEnd Sub\nEnd\n",
         "<statement>1-7<break/>1-7<exit/>9-17<exit/>18-25<exit/>26-30</statement>32-32"},
        {"again: x = 1\nGoTo again\n",
         "<statement>1-5<label/>1-6<code/>8-12<goto/>14-25</statement>27-27"},
        {"10: x = 1\n20 y = 2\n", "<statement>1-2<label/>1-3<code/>5-19</statement>22-22"},
        {"On Error Resume Next\nResume Next\nWScript.Quit\nStop\n",
         "<statement>1-2<code/>1-20<goto/>22-33<exit/>34-46<exit/>47-52</statement>54-54"},
        // block IF with ELSEIF and ELSE
        {"If a Then\n  x\nElseIf b Then\n  y\nElse\n  z\nEnd If\n",
         "<statement>1-2<if>1-9<statement>10-10<code/>13-13</statement>15-20<statement>19-21"
         "<if>19-27<statement>28-28<code/>31-31</statement>33-36<statement>37-37<code/>40-40"
         "</statement>42-47</if>42-47</statement>42-47</if>42-47</statement>51-51"},
        {"If a Then\n  x\nElseIf b Then\n  y\nElseIf c Then\n  z\nEnd If\n",
         "<statement>1-2<if>1-9<statement>10-10<code/>13-13</statement>15-20<statement>19-21"
         "<if>19-27<statement>28-28<code/>31-31</statement>33-38<statement>37-39<if>37-45"
         "<statement>46-46<code/>49-49</statement>51-56</if>51-56</statement>51-56</if>51-56"
         "</statement>51-56</if>51-56</statement>60-60"},
        {"Select Case k\nCase 1\n  a\nCase 2, 3\n  b\nCase Else\n  c\nEnd Select\n",
         "<statement>1-6<switch>1-14<case/>15-21<statement>21-21<code/>24-24</statement>26-29"
         "<case/>26-35<statement>35-35<code/>38-38</statement>40-48<else/>40-48<statement>49-49"
         "<code/>52-52</statement>54-63</switch>54-63</statement>67-67"},
        // END WITH is a plain statement; a SUB head is a skipped statement start
        {"Sub f()\nWith r\n  .x = 1\nEnd With\nEnd Sub\n",
         "<statement>1-3<code/>5-32<exit/>34-42</statement>44-44"},
        // an unterminated string does not fail the run
        {"x = \"abc\ny = 1\n", "<statement>1-1<code/>1-15</statement>18-18"},
        // a directive line ends at its line end, in CR LF and in LF text
        {"#If DEBUG Then\r\nx = 1\r\n#End If\r\n", "<statement>1-14<code/>17-22</statement>37-37"},
        {"#If DEBUG Then\nx = 1\n#End If\n", "<statement>1-14<code/>16-20</statement>32-32"},
        // line continuations, in code and in comments
        {"x = a + _\n  b\ny = 2 ' note _\n  more\n", "<statement>1-1<code/>1-36</statement>39-39"},
        {"Rem note\nx = \"\"\"q\"\"\"\n\n", "<statement>1-8<code/>10-21</statement>25-25"},
    };
    Tvbsparser parser;
    for (const auto& c : cases)
        expect_xml(parser, c);
}

TEST(VbConverter, Errors) {
    const error_case cases[] = {
        {"While x\ny\n", errNoWend, 14},          // no Wend
        {"For i = 1 To 3\nx\n", errNoNext, 21},   // no Next
        {"Do x\nLoop\n", errNoEnter, 5},          // no line end after Do
        {"Do\nx\nNext\n", errNoLoop, 10},         // Do body ended by Next
        {"Do While a\nx\nWend\n", errNoLoop, 18}, // Do While body ended by Wend
        {"If a Then\nx\n", errNoEndIf, 16},       // block IF without End If
        {"If a Then\nx\nNext\n", errNoEndIf, 17},
        {"If a Then\nx\nElse\ny\nNext\n", errNoEndIf, 24},
        {"If a Then\nx\nElseIf b Then y\nEnd If\n", errNoEnter, 28},
        {"If a b\n", errNoThen, 9},                    // no Then before the line end
        {"If a Then Next\n", errNoEnter, 15},          // single-line IF not ended by a line end
        {"If a Then Next Else b\n", errStatement, 15}, // then part not ended at its Else
        {"If a Then b\x01", errUnexpectedEof, 13},     // the end while looking for Else
        {"Select Case k\nx = 1\nEnd Select\n", errNoCase, 16},
        {"Select Case k\nCase 1\nx\n", errNoEndSelect, 27},
        {"Select Case k\nCase 1\nCase Else x\nEnd Select\n", errNoEnter, 33},
        {"Select Case k\nCase 1\nCase Else\nx\nNext\n", errNoEndSelect, 38},
    };
    Tvbsparser parser;
    for (const auto& c : cases)
        expect_error(parser, c);
}

TEST(VbConverter, TokenReader) {
    const token_case cases[] = {
        {"x = 12% + 3", 5, tkNumber, 3}, // a number takes one type character
        {"a := 1", 3, tkOther, 2},       // ":=" and "::" are one other token
        {"a: b", 2, tkSemicolon, 1},
        {"x\r\ny", 2, tkNewLine, 2},
        {"x\n\ny", 2, tkNewLine, 2}, // two line ends make one token
        {"x\n\n\ny", 4, tkNewLine, 1},
        {"\"\"\"a\"\"\"", 1, tkString, 5}, // two quotes after the opening one are passed
        {"\"\"", 1, tkString, 2},
        {"\"abc\nx", 1, tkOpenString, 4},     // ends before the line end
        {"#1/1/2000# x", 1, tkDirective, 10}, // a date literal
        {"x = a - b", 5, tkIdent, 1},
        {"x = a-b", 5, tkIdent, 3}, // "-" continues a word
        {"WScript.Quit", 1, tkQuit, 12},
        {"a _\n b", 3, tkSpace, 2}, // a line continuation
        {"_a = 1", 1, tkIdent, 2},
        {"REM a _\nb\nc", 1, tkComment, 9}, // a REM comment continues too
        {"' a_\nb", 1, tkComment, 4},       // "_" without a blank before ends nothing
        {"Do While x", 1, tkDoWhile, 8},    // merged keywords
        {"Do  Until x", 1, tkDoUntil, 9},
        {"Loop While x", 1, tkLoopWhile, 10},
        {"Case Else", 1, tkCaseElse, 9},
        {"End If", 1, tkEndIf, 6},
        {"End Select", 1, tkEndSelect, 10},
        {"End Function", 1, tkExit, 12},
        {"End: x", 1, tkExit, 3},
        {"End With", 1, tkIdent, 8},
        {"Exit For", 1, tkBreak, 8},
        {"Exit Function", 1, tkExit, 13},
        {"Exit\nx", 1, tkExit, 4},
        {"x \xe9", 3, tkOther, 1}, // a byte above 127 is no word character
        {"ab\xe9", 1, tkIdent, 2},
    };
    Tvbsparser parser;
    for (const auto& c : cases)
        expect_token(parser, c);
}

TEST(VbConverter, ServesVbaAndVbscript) {
    const converter_registry registry = make_registry();
    EXPECT_NE(dynamic_cast<Tvbsparser*>(registry.converter_of_language(19)), nullptr);
    EXPECT_NE(dynamic_cast<Tvbsparser*>(registry.converter_of_language(21)), nullptr);
    EXPECT_EQ(language_list[19].name, "Visual Basic/VBA");
    EXPECT_EQ(language_list[21].name, "VBScript");
}

// The true branch is cut at its ELSE only while it is parsed: the working text
// is whole again afterwards.
TEST(VbConverter, SingleLineIfLeavesTheTextWhole) {
    Tvbsparser parser;
    parser_result result;
    ASSERT_TRUE(parser.run(result, "If a Then b ELSE c"));
    EXPECT_EQ(parser.source.substr(0, 18), "If a Then b ELSE c");
}

// Keywords that look at the next word, in a long run, neither recurse without
// bound nor rescan the text for every word.
TEST(VbConverter, LongRunsOfMergingKeywords) {
    std::string ends;
    for (int i = 0; i < 100000; ++i)
        ends += "End ";
    Tvbsparser parser;
    parser_result result;
    EXPECT_TRUE(parser.run(result, ends + "\n")) << result.message;
    std::string dos;
    for (int i = 0; i < 100000; ++i)
        dos += "Exit Do ";
    EXPECT_TRUE(parser.run(result, dos + "\n")) << result.message;
}

TEST(VbConverter, ExtremeNestingFailsCleanly) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "While x\n";
    Tvbsparser parser;
    parser_result result;
    EXPECT_FALSE(parser.run(result, deep));
    std::string fine;
    for (int i = 0; i < 300; ++i)
        fine += "If a Then\n";
    for (int i = 0; i < 300; ++i)
        fine += "End If\n";
    EXPECT_TRUE(parser.run(result, fine)) << result.message;
    EXPECT_TRUE(check_statement_xml(result.xml));
}
