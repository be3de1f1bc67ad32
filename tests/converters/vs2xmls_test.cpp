#include "tests/converters/converter_cases.h"
#include "converters/vs2xmls.h"

#include <gtest/gtest.h>

using namespace quill;
using namespace quill::testing;

TEST(VbNetConverter, StatementForms) {
    const xml_case cases[] = {
        // DO ... LOOP tests at the bottom; LOOP UNTIL gives dountil
        {"Do\n  x = 1\nLoop\n",
         "<statement>1-2<dowhile>1-3<statement>3-3<code/>6-10</statement>12-15</dowhile>12-17"
         "</statement>19-19"},
        {"Do\nx\nLoop Until x\n",
         "<statement>1-2<dountil>1-3<statement>3-3<code/>4-4</statement>6-15</dountil>6-19"
         "</statement>21-21"},
        // exits cover their keywords only; END alone covers END
        {"End\nExit Sub\nStop\n",
         "<statement>1-3<exit/>1-3<exit/>5-12<exit/>14-17</statement>21-21"},
        {"While a\n  x\nEnd While\n",
         "<statement>1-5<whiledo>1-8<statement>8-8<code/>11-11</statement>13-21</whiledo>13-21"
         "</statement>25-25"},
        // Try: the body and the finally statements inline, each handler an
        // except element closed just before the token that ends it
        {"Try\n  a\nCatch ex As Exception\n  b\nFinally\n  c\nEnd Try\n",
         "<statement>1-3<code/>7-7<except>9-30<statement>30-30<code/>33-33</statement>35-41"
         "</except>34-34<code/>45-45</statement>57-57"},
        {"Try\n  a\nCatch e1 As IOException\n  b\nCatch e2 As Exception\n  c\nEnd Try\n",
         "<statement>1-3<code/>7-7<except>9-32<statement>32-32<code/>35-35</statement>37-41"
         "</except>36-36<except>37-58<statement>58-58<code/>61-61</statement>63-69"
         "</except>62-62</statement>73-73"},
        // EXIT TRY jumps
        {"Exit Try\n", "<statement>1-8<goto/>1-10</statement>12-12"},
        {"Return x + 1\n", "<statement>1-6<return/>1-14</statement>16-16"},
        // CONTINUE takes its whole statement, so FOR starts no loop
        {"For i = 1 To 3\n  If i = 2 Then Continue For\n  x\nNext\n",
         "<statement>1-3<for>1-15<statement>15-15<if>18-30<statement>32-39<continue/>32-44"
         "</statement>44-44</if>44-44<code/>47-47</statement>49-52</for>49-54</statement>56-56"},
        // digits are read as words: "10:" is a label, "10 x = 1" a statement
        {"10: x = 1\n10 x = 1\n", "<statement>1-2<label/>1-3<code/>5-19</statement>22-22"},
        // ":" continues a word, so "name:" is a plain statement
        {"name:\nx = 1\n", "<statement>1-5<code/>1-12</statement>15-15"},
        {"If a Then b Else c\n",
         "<statement>1-2<if>1-9<statement>11-11<code/>11-12</statement>13-13<statement>18-18"
         "<code/>18-19</statement>19-20</if>19-20</statement>22-22"},
        // comments do not continue; two quotes make two strings
        {"x = 1 ' c _\ny = \"a\"\"b\"\n", "<statement>1-1<code/>1-23</statement>26-26"},
        {"Select Case k\nCase 1\n  a\nCase Else\n  b\nEnd Select\n\n",
         "<statement>1-6<switch>1-14<case/>15-21<statement>21-21<code/>24-24</statement>26-34"
         "<else/>26-34<statement>35-35<code/>38-38</statement>40-49</switch>40-49"
         "</statement>54-54"},
        // without an open Try, CATCH ends the list
        {"x\nCatch\ny\n", "<statement>1-1<code/>1-1</statement>3-7"},
    };
    Tvsparser parser;
    for (const auto& c : cases)
        expect_xml(parser, c);
}

TEST(VbNetConverter, Errors) {
    const error_case cases[] = {
        {"While x\ny\nWend\n", errNoWend, 19}, // WEND is no keyword here
        {"If a Then : b\n", errNoEnter, 18},   // no separator is passed after THEN
        {"For i = 1 To 2\nx\n", errNoNext, 21},
        {"Do\nx\nEnd While\n", errNoLoop, 15},
    };
    Tvsparser parser;
    for (const auto& c : cases)
        expect_error(parser, c);
}

TEST(VbNetConverter, TokenReader) {
    const token_case cases[] = {
        {"x = 12%", 5, tkIdent, 2},    // no type character
        {"\"\"\"a\"", 1, tkString, 2}, // no rule for two quotes
        {"' a _\nb", 1, tkComment, 5},
        {"REM a _\nb", 1, tkComment, 7},
        {"List(Of T)", 6, tkIdent, 2},
        {"a<b>:c", 1, tkIdent, 6}, // ":", "<" and ">" continue a word
        {"End While", 1, tkEndWhile, 9},
        {"End Try", 1, tkEndTry, 7},
        {"Exit Try", 1, tkGoto, 8},
        {"Exit While", 1, tkExit, 10},
        {"a _\n b", 3, tkSpace, 2},
    };
    Tvsparser parser;
    for (const auto& c : cases)
        expect_token(parser, c);
}
