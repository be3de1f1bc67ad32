#include "converters/bas2xmls.h"
#include "tests/converters/converter_cases.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;
using namespace quill::testing;

TEST(QbasicConverter, StatementForms) {
    const xml_case cases[] = {
        // EXIT IF: a conditional holding a break
        {"EXIT IF x > 3\n",
         "<statement>1-4<if>6-13<statement>1-4<break/>1-4</statement>1-4</if>14-15"
         "</statement>17-17"},
        // a number after THEN is a jump target
        {"IF x THEN 100\n",
         "<statement>1-2<if>1-9<statement>11-13<goto/>11-13</statement>14-15</if>14-15"
         "</statement>17-17"},
        // ON takes the kind of the token two places on
        {"ON ERROR GOTO h\n", "<statement>1-2<goto/>1-15</statement>19-19"},
        {"ON x GOSUB 10, 20\n", "<statement>1-2<code/>1-17</statement>21-21"},
        // ON twice would be handled again at the same place: a plain statement
        {"ON x ON y\n", "<statement>1-2<code/>1-9</statement>13-13"},
        {"DO\n  x = 1\nLOOP\n",
         "<statement>1-2<loop>1-3<statement>3-3<code/>6-10</statement>12-15</loop>12-15"
         "</statement>19-19"},
        {"DO\n  x = 1\nLOOP UNTIL x\n",
         "<statement>1-2<dountil>1-3<statement>3-3<code/>6-10</statement>12-21</dountil>12-23"
         "</statement>27-27"},
        {"DO\n  x = 1\nLOOP WHILE x\n",
         "<statement>1-2<dowhile>1-3<statement>3-3<code/>6-10</statement>12-21</dowhile>12-23"
         "</statement>27-27"},
        {"DO WHILE a\n  x\nLOOP\n",
         "<statement>1-8<whiledo>1-10<statement>11-11<code/>14-14</statement>16-19"
         "</whiledo>16-19</statement>23-23"},
        {"WHILE a\n  x\nWEND\n",
         "<statement>1-5<whiledo>1-7<statement>8-8<code/>11-11</statement>13-16</whiledo>13-16"
         "</statement>20-20"},
        {"IF a THEN b ELSE c\n",
         "<statement>1-2<if>1-9<statement>11-11<code/>11-11</statement>13-16<statement>18-18"
         "<code/>18-18</statement>19-20</if>19-20</statement>22-22"},
        // IF c GOTO: the GOTO is the first statement of the branch
        {"IF c GOTO 10 ELSE 20\n",
         "<statement>1-2<if>1-9<statement>6-9<goto/>6-12</statement>14-17<statement>19-20"
         "<goto/>19-20</statement>21-22</if>21-22</statement>24-24"},
        {"IF a THEN\n  x\nELSEIF b THEN\n  y\nELSE\n  z\nEND IF\n",
         "<statement>1-2<if>1-9<statement>10-10<code/>13-13</statement>15-20<statement>19-21"
         "<if>19-27<statement>28-28<code/>31-31</statement>33-36<statement>37-37<code/>40-40"
         "</statement>42-47</if>42-47</statement>42-47</if>42-47</statement>51-51"},
        // a label is a word, ":", a blank and nothing else up to the line end
        {"start: ' begin\nGOSUB 100\n", "<statement>1-6<label/>1-6<code/>16-24</statement>28-28"},
        {"start:\nx = 1\n", "<statement>1-5<code/>1-12</statement>16-16"},
        // line numbers are passed
        {"10 PRINT \"hi\"\n20 GOTO 10\n", "<statement>1-2<code/>4-13<goto/>18-24</statement>28-28"},
        {"SELECT CASE k\n10 CASE 1\n  a\nCASE ELSE\n  b\nEND SELECT\n",
         "<statement>1-6<switch>1-13<case/>18-23<statement>24-24<code/>27-27</statement>29-37"
         "<else/>29-37<statement>38-38<code/>41-41</statement>43-52</switch>43-52"
         "</statement>56-56"},
        // "!" comments, continued by "_"; "_" continues a code line whatever follows
        {"x = 1 ! note _\n  more\ny = 2\n", "<statement>1-1<code/>1-27</statement>31-31"},
        {"x = a + _ anything\n  b\n", "<statement>1-1<code/>1-22</statement>26-26"},
        {"END\nSTOP\nRETURN\nEXIT DO\n",
         "<statement>1-3<exit/>1-3<exit/>5-8<return/>10-15<break/>17-23</statement>27-27"},
        {"FOR i = 1 TO 3: s = s + i: NEXT i\n\n",
         "<statement>1-3<for>1-14<statement>15-15<code/>17-25</statement>28-31</for>28-33"
         "</statement>38-38"},
    };
    for (const auto& c : cases) {
        Tbasparser parser; // a fresh DO flag for each case
        expect_xml(parser, c);
    }
}

// LOOP opens an endless loop until the converter has met a DO; from then on,
// in every later run, LOOP only ends blocks.
TEST(QbasicConverter, DoFlagOutlivesTheRun) {
    Tbasparser parser;
    const char* loop = "LOOP\n  x\nEND LOOP\n";
    expect_xml(parser, {loop, "<statement>1-4<loop>1-4<statement>5-5<code/>8-8</statement>10-17"
                              "</loop>10-17</statement>21-21"});
    expect_xml(parser, {"DO UNTIL a\n  x\nLOOP\n",
                        "<statement>1-8<untildo>1-10<statement>11-11<code/>14-14</statement>16-19"
                        "</untildo>16-19</statement>23-23"});
    expect_xml(parser, {loop, "<statement>1-4</statement>1-4"});
}

TEST(QbasicConverter, Errors) {
    const error_case cases[] = {
        {"WHILE x\ny\n", errNoWend, 14},
        {"IF a b\n", errNoThen, 9},
        {"DO\nx\n", errNoLoop, 9},
        {"DO x\nLOOP\n", errNoEnter, 5},
        {"FOR i = 1 TO 2\nx\n", errNoNext, 21},
        {"IF a THEN NEXT ELSE b\n", errStatement, 15}, // then part not ended at its ELSE
        {"IF a THEN b\x01", errUnexpectedEof, 13},     // the end while looking for ELSE
        {"IF a THEN NEXT\n", errNoEnter, 15},
        {"SELECT CASE k: CASE 1\nEND SELECT\n", errNoCase, 15},
    };
    for (const auto& c : cases) {
        Tbasparser parser;
        expect_error(parser, c);
    }
}

TEST(QbasicConverter, TokenReader) {
    const token_case cases[] = {
        {"x = 12%", 5, tkNumber, 2},    // no type character
        {"PRINT #1, x", 7, tkIdent, 2}, // "#" starts a word
        {"a$ = b!", 6, tkIdent, 2},
        {"! a _ \nb\nc", 1, tkComment, 8}, // "_", blanks and the line end go on
        {"' a _x\nb", 1, tkComment, 6},
        {"REM a _\r\nb\r\n", 1, tkComment, 10},
        {"a: b", 2, tkSemicolon, 1},
        {"a:= b", 2, tkSemicolon, 1},
        {"done: \nx", 1, tkLabel, 5},
        {"done: x", 1, tkIdent, 4},
        {"END LOOP", 1, tkEndLoop, 8},
        {"EXIT IF x", 1, tkExitIf, 4},
        {"\"a\"\"\"", 1, tkString, 3},
        {"_ x\r\ny", 1, tkSpace, 5},
    };
    Tbasparser parser;
    for (const auto& c : cases)
        expect_token(parser, c);
}
