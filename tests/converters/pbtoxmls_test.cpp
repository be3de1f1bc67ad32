#include "converters/pbtoxmls.h"

#include "tests/converters/converter_cases.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;
using namespace quill::testing;

namespace {

parser_result convert(std::string_view code) {
    return quill::testing::convert<Tpbsparser>(code);
}

} // namespace

// Code text, expected statement XML (without the end marker).
TEST(PowerScriptConverter, StatementForms) {
    const xml_case rows[] = {
        // single-line IF with ELSE: two single-line lists
        {"IF a THEN b = 1 ELSE b = 2",
         "<statement>1-2<if>1-9<statement>11-11<code/>11-17</statement>17-17<statement>22-22"
         "<code/>22-28</statement>27-28</if>27-28</statement>31-31"},
        {"IF a THEN x = 1; y = 2",
         "<statement>1-2<if>1-9<statement>11-11<code/>11-16</statement>16-16</if>16-16"
         "<code/>18-24</statement>27-27"},
        // the first ELSE of the line belongs to the outer IF
        {"IF a THEN IF b THEN c ELSE d",
         "<statement>1-2<if>1-9<statement>11-12<if>11-19<statement>21-21<code/>21-23"
         "</statement>23-23</if>23-23</statement>23-23<statement>28-28<code/>28-30"
         "</statement>29-30</if>29-30</statement>33-33"},
        // IFs nested in a then-part stop where the outer search stopped
        {"IF a THEN IF b THEN IF c THEN d ELSE e",
         "<statement>1-2<if>1-9<statement>11-12<if>11-19<statement>21-22<if>21-29<statement>31-31"
         "<code/>31-33</statement>33-33</if>33-33</statement>33-33</if>33-33</statement>33-33"
         "<statement>38-38<code/>38-40</statement>39-40</if>39-40</statement>43-43"},
        {"IF a THEN IF b THEN x; IF c THEN y ELSE z",
         "<statement>1-2<if>1-9<statement>11-12<if>11-19<statement>21-21<code/>21-22"
         "</statement>22-22</if>22-22</statement>22-22</if>22-22<if>24-32<statement>34-34"
         "<code/>34-36</statement>36-36<statement>41-41<code/>41-43</statement>42-43</if>42-43"
         "</statement>46-46"},
        {"DO WHILE i < 10\ni = i + 1\nLOOP",
         "<statement>1-8<whiledo>1-16<statement>16-16<code/>17-26</statement>27-30"
         "</whiledo>27-30</statement>33-33"},
        {"DO UNTIL a\nx\nLOOP",
         "<statement>1-8<untildo>1-11<statement>11-11<code/>12-13</statement>14-17"
         "</untildo>14-17</statement>20-20"},
        // DO ... LOOP UNTIL: the head range runs one past DO
        {"DO\ni = i + 1\nLOOP UNTIL i > 9",
         "<statement>1-2<dountil>1-3<statement>3-3<code/>4-13</statement>14-23"
         "</dountil>14-31</statement>32-32"},
        {"DO\nx\nLOOP WHILE a",
         "<statement>1-2<dowhile>1-3<statement>3-3<code/>4-5</statement>6-15</dowhile>6-19"
         "</statement>20-20"},
        {"CHOOSE CASE x\nCASE 1\ny = 1\nCASE ELSE\ny = 2\nEND CHOOSE",
         "<statement>1-11<switch>1-14<case/>15-21<statement>21-21<code/>22-27</statement>28-36"
         "<else/>28-36<statement>37-37<code/>38-43</statement>44-53</switch>44-53"
         "</statement>56-56"},
        // embedded SQL runs over the line end to its ";"
        {"SELECT count(*) INTO :n\nFROM t;", "<statement>1-6<code/>1-31</statement>34-34"},
        {"OPEN cur;\nCLOSE cur;\nFETCH cur INTO :a;", "<statement>1-4<code/>1-39</statement>42-42"},
        // Open and Close with parentheses are calls, not SQL
        {"Open(w_main)\nClose(w_main)\nx = 1", "<statement>1-4<code/>1-34</statement>35-35"},
        {"HALT CLOSE\nEND EVENT", "<statement>1-10<exit/>1-10<exit/>12-20</statement>23-23"},
        // TRY statements stay inline; a CATCH is a handler ending before the next one
        {"TRY\nx()\nCATCH (e)\ny()\nEND TRY",
         "<statement>1-3<code/>5-8<except>9-18<statement>18-18<code/>19-22</statement>23-29"
         "</except>22-22</statement>32-32"},
        {"TRY\na()\nCATCH (e1)\nb()\nCATCH (e2)\nc()\nEND TRY\nd()",
         "<statement>1-3<code/>5-8<except>9-19<statement>19-19<code/>20-23</statement>24-28"
         "</except>23-23<except>24-34<statement>34-34<code/>35-38</statement>39-45"
         "</except>38-38<code/>47-51</statement>52-52"},
        // each ELSEIF nests a conditional in the else branch of the one before
        {"IF a THEN\nx = 1\nELSEIF b THEN\nx = 2\nELSEIF c THEN\nx = 3\nELSE\nx = 4\nEND IF",
         "<statement>1-2<if>1-9<statement>10-10<code/>11-16</statement>17-22<statement>21-23"
         "<if>21-29<statement>30-30<code/>31-36</statement>37-42<statement>41-43<if>41-49"
         "<statement>50-50<code/>51-56</statement>57-60<statement>61-61<code/>62-67"
         "</statement>68-73</if>68-73</statement>68-73</if>68-73</statement>68-73</if>68-73"
         "</statement>76-76"},
        {"IF a THEN\nx\nELSE y\nEND IF",
         "<statement>1-2<if>1-9<statement>10-10<code/>11-12</statement>13-16<statement>18-18"
         "<code/>18-19</statement>20-25</if>20-25</statement>28-28"},
        {"FOR i = 1 TO 10 STEP 2\nIF i = 5 THEN CONTINUE\nIF i = 7 THEN EXIT\nNEXT",
         "<statement>1-3<for>1-23<statement>23-23<if>24-36<statement>38-45<continue/>38-45"
         "</statement>46-46</if>46-46<if>47-59<statement>61-64<break/>61-64</statement>65-65"
         "</if>65-65</statement>66-69</for>66-69</statement>72-72"},
        {"GOTO done\ndone:\nRETURN 0",
         "<statement>1-4<goto/>1-10<label/>11-15<return/>17-26</statement>27-27"},
        {"x = 1; y = 2\nz = 3", "<statement>1-1<code/>1-20</statement>21-21"},
        {"CALL super::ue_open\nDESTROY lo_x\nPOST Event ue_x()\nCONSTANT integer N = 1",
         "<statement>1-4<code/>1-75</statement>76-76"},
        // a CATCH or END TRY without TRY, or a lone END IF, ends the outermost list
        {"CATCH (e)\nx", "<statement>1-5</statement>1-5"},
        {"END TRY\nx", "<statement>1-7</statement>1-7"},
        {"END IF", "<statement>1-6</statement>1-6"},
        // "~" escapes the next character: "~"" is a quote, "~~" a tilde
        {"s = \"a~\"b\" + 'c' + \"~~\"\nt = 1", "<statement>1-1<code/>1-31</statement>32-32"},
        // subscripts and members make one name
        {"a[1].b[2].c = 1\nx[3] = 2", "<statement>1-11<code/>1-26</statement>27-27"},
        {"x = 1 // c\ny = 2 /* z\n w */ + 3", "<statement>1-1<code/>1-33</statement>34-34"},
        // unclosed groups are skipped
        {"x = (a\ny = 2", "<statement>1-1<code/>1-14</statement>15-15"},
        {"x = (a; b)", "<statement>1-1<code/>1-12</statement>15-15"},
        {"x = {1, 2\ny = [3", "<statement>1-1<code/>1-18</statement>19-19"},
    };
    expect_xml<Tpbsparser>(rows);
}

// The single-line IF turns its ELSE into a separator only while the then-part
// is parsed: the working text is the region as given afterwards, also when the
// then-part fails.
TEST(PowerScriptConverter, SingleLineIfLeavesTheTextAlone) {
    for (const std::string code :
         {"IF a THEN b = 1 ELSE b = 2", "If a Then b = 1 else b = 2", "IF a THEN LOOP ELSE b"}) {
        Tpbsparser parser;
        parser_result result;
        parser.run(result, code);
        EXPECT_EQ(parser.source, code + "\r\n\r\n" + end_marker) << code;
    }
}

// Code text, error code, error position.
TEST(PowerScriptConverter, Errors) {
    const error_case rows[] = {
        {"IF a THEN\nx = 1\n", 13, 20},        // no END IF
        {"DO x\nLOOP UNTIL y", 14, 5},         // DO not alone on its line
        {"IF a THEN x = 1 ELSE LOOP", 14, 26}, // else-part not ended by a line end
        {"CHOOSE CASE x\nCASE 1\ny\nCASE ELSE z\nEND CHOOSE", 14, 35},
        {"IF a THEN\nx\nELSEIF b THEN y\nEND IF", 14, 28},
        {"FOR i = 1 TO 3\nx\nLOOP", 15, 22},          // no NEXT
        {"CHOOSE CASE x\ny = 1\nEND CHOOSE", 16, 16}, // no CASE
        {"CHOOSE CASE x\nCASE 1\ny\n", 17, 27},       // no END CHOOSE
        {"CHOOSE CASE x\nCASE 1\nCASE ELSE\ny\nNEXT", 17, 38},
        {"DO WHILE a\nx\nNEXT", 19, 18},   // no LOOP
        {"DO\nx\nLOOP", 19, 10},           // LOOP without UNTIL or WHILE
        {"IF a\nx\nEND IF", 26, 6},        // no THEN on the line
        {"IF a THEN x\x01", 28, 13},       // end of text in the ELSE search
        {"IF a THEN LOOP ELSE b", 29, 15}, // then-part not ended at ELSE
        {"SELECT x FROM t", 37, 21},       // SQL without its ";"
    };
    for (const auto& r : rows)
        expect_error<Tpbsparser>(r);
}

TEST(PowerScriptConverter, TokenReader) {
    using P = Tpbsparser;
    struct row {
        const char* code;
        int pos;
        std::uint8_t kind;
        int len;
        int error; // recorded by the reader; 31 for none
    } rows[] = {
        {"DO WHILE x", 1, tkDoWhile, 8, 31},
        {"do /* c */ until x", 1, tkDoUntil, 16, 31},
        {"DO &\r\n WHILE x", 1, tkDoWhile, 12, 31},
        {"DO x", 1, tkDo, 2, 31},
        {"END IF", 1, tkEndIf, 6, 31},
        {"END TRY", 1, tkEndTry, 7, 31},
        {"END CHOOSE", 1, tkEndSelect, 10, 31},
        {"END EVENT", 1, tkExit, 9, 31},
        {"END FUNCTION", 1, tkEnd, 3, 31},
        {"HALT", 1, tkExit, 4, 31},
        {"HALT CLOSE", 1, tkExit, 10, 31},
        {"CHOOSE CASE x", 1, P::tkChooseCase, 11, 31},
        {"CHOOSE x", 1, tkSelect, 6, 31},
        {"CASE ELSE", 1, tkCaseElse, 9, 31},
        {"CASE ELSE:", 1, tkCase, 4, 31}, // "ELSE:" is a label, not ELSE
        {"LOOP WHILE x", 1, tkLoopWhile, 10, 31},
        {"LOOP UNTIL x", 1, tkLoopUntil, 10, 31},
        {"LOOP", 1, tkLoop, 4, 31},
        {"lbl: x", 1, tkLabel, 4, 31},
        {"a::b x", 1, tkIdent, 4, 31},
        {"a[1].b = 2", 1, tkIdent, 6, 31},
        {"a[1] = 2", 1, tkIdent, 4, 31},
        {"a[1\nx", 1, P::tkUnclosedBracket, 3, 22},
        {"[a, \"]\"] x", 1, P::tkBracketGroup, 8, 31},
        {"[a; b]", 1, P::tkUnclosedBracket, 2, 22},
        {"{1, /* } */ 2} x", 1, P::tkBraceGroup, 14, 31},
        {"{1\nx", 1, P::tkUnclosedBrace, 2, 24},
        {"'it~'s' x", 1, tkString, 7, 31},
        {"\"abc\nx", 1, tkOpenString, 4, 21},
        {"/* a\nb */ x", 1, tkComment, 9, 31},
        {"/* a", 1, tkOpenComment, 8, 18},
        {"// a\nx", 1, tkComment, 4, 31},
        {"// a\x01", 1, tkOpenComment, 4, 14},
        {"x & rest\r\ny", 3, tkSpace, 8, 31},
        {"12.5.3", 1, P::tkReal, 4, 31},
        {"12 x", 1, tkNumber, 2, 31},
        {"<> x", 1, P::tkOperator2 + 8, 2, 31},
        {"++", 1, P::tkOperator2 + 1, 2, 31},
        {", x", 1, P::tkOperator1 + 5, 1, 31},
        {"! x", 1, tkOther, 1, 36},
        {"x", 2, tkNewLine, 2, 31},
    };
    for (const auto& r : rows) {
        Tpbsparser p;
        parser_result result;
        p.run(result, r.code);
        p.error_code = errNone;
        p.token_pos = r.pos;
        p.read_token();
        EXPECT_EQ(p.token_kind, r.kind) << r.code;
        EXPECT_EQ(p.token_len, r.len) << r.code;
        EXPECT_EQ(p.token_pos, r.pos) << r.code;
        EXPECT_EQ(p.error_code, r.error) << r.code;
    }
}

// The token reader measures "(" groups with match_parens of the converter base:
// nested groups, strings, "&" continuations and block comments are passed
// whole; a line end, ";" or the end marker before the ")" fails the group with
// error 23 over the part read so far.
TEST(PowerScriptConverter, ParenthesisGroups) {
    using P = Tpbsparser;
    struct row {
        const char* code;
        std::uint8_t kind;
        int len;
        int error;
        int error_pos;
    } rows[] = {
        {"(a, (b), c) x", tkParenGroup, 11, 31, 0},
        {"(a, \")(\", ')') x", tkParenGroup, 14, 31, 0},
        {"(a &\r\n b) x", tkParenGroup, 9, 31, 0},
        {"(a /* ) ; */ b) x", tkParenGroup, 15, 31, 0},
        {"(a /* x\r\n y */ b) x", tkParenGroup, 17, 31, 0},
        {"(a\r\nb)", P::tkUnclosedGroup, 2, 23, 3},
        {"(a, (b; c))", P::tkUnclosedGroup, 6, 23, 7},
        {"(\"abc\nx)", P::tkUnclosedGroup, 5, 21, 6},
        {"(a /* b", P::tkUnclosedGroup, 11, 18, 12},
        {"((((", P::tkUnclosedGroup, 4, 23, 5},
    };
    for (const auto& r : rows) {
        Tpbsparser p;
        parser_result result;
        p.run(result, r.code);
        p.error_code = errNone;
        p.error_pos = 0;
        p.token_pos = 1;
        p.read_token();
        EXPECT_EQ(p.token_kind, r.kind) << r.code;
        EXPECT_EQ(p.token_len, r.len) << r.code;
        EXPECT_EQ(p.error_code, r.error) << r.code;
        EXPECT_EQ(p.error_pos, r.error_pos) << r.code;
        // A comment inside a group stays in the text: every position after it
        // still indexes the region.
        const std::string code = r.code;
        EXPECT_EQ(p.source.substr(0, code.size()), code);
        EXPECT_EQ(p.source_len, static_cast<int>(code.size()) + 1 + 2 * p.line_break_len);
    }

    // match_parens itself leaves the current token as it was.
    Tpbsparser p;
    parser_result result;
    p.run(result, "x (a, (b)) (c");
    p.token_pos = 1;
    p.token_len = 1;
    p.token_kind = tkIdent;
    int scanned = 0;
    EXPECT_EQ(p.match_parens(3, &scanned), 8);
    EXPECT_EQ(p.match_parens(12, &scanned), 0);
    EXPECT_EQ(scanned, 2);
    EXPECT_EQ(p.error_code, errNoCloseParen);
    EXPECT_EQ(p.error_pos, 14);
    EXPECT_EQ(p.token_pos, 1);
    EXPECT_EQ(p.token_len, 1);
    EXPECT_EQ(p.token_kind, tkIdent);
}

// Nesting and chaining that a recursive reader would pay for with its stack.
TEST(PowerScriptConverter, DeepInputsStayCheap) {
    std::string chain = "x = a[1]";
    for (int i = 0; i < 50000; ++i)
        chain += ".b[1]";
    EXPECT_TRUE(convert(chain).ok);
    const std::string parens = "x = " + std::string(100000, '(') + std::string(100000, ')');
    EXPECT_TRUE(convert(parens).ok);
    std::string ifs;
    for (int i = 0; i < 1500; ++i)
        ifs += "IF a THEN ";
    ifs += "x = 1";
    const parser_result deep = convert(ifs);
    EXPECT_FALSE(deep.ok); // deeper than any real code: refused, not crashed
}
