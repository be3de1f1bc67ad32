#include "tests/converters/converter_cases.h"
#include "converters/op2xmls.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;
using namespace quill::testing;

TEST(PascalConverter, StatementForms) {
    const xml_case cases[] = {
        // a compound statement at top level: one code item up to the last statement
        {"begin x := 1; y := 2; end;", "<statement>1-5<code/>7-20</statement>31-31"},
        // the first branch ends at ELSE, the second at ";", which closes the IF
        {"if a then x := 1 else y := 2;",
         "<statement>1-2<if>1-9<statement>11-11<code/>11-17</statement>18-21<statement>23-23"
         "<code/>23-28</statement>29-29</if>29-29</statement>34-34"},
        // the closing range holds the condition
        {"repeat x := x + 1 until x > 9;",
         "<statement>1-6<dountil>1-6<statement>8-8<code/>8-18</statement>19-23"
         "</dountil>19-29</statement>35-35"},
        {"case k of 1: a; 2: b; else c; end;",
         "<statement>1-4<switch>1-9<case/>11-12<statement>14-14<code/>14-14</statement>15-15"
         "<case/>17-18<statement>20-20<code/>20-20</statement>21-21<else/>23-26"
         "<statement>28-28<code/>28-28</statement>31-33</switch>34-34</statement>39-39"},
        // a WITH header vanishes: the same as "x := 1;" but for positions
        {"with r do x := 1;", "<statement>1-9<code/>11-16</statement>22-22"},
        {"x := 1;", "<statement>1-1<code/>1-6</statement>12-12"},
        {"10: x := 1;", "<statement>1-3<label/>1-3<code/>5-10</statement>16-16"},
        {"done: x := 1;", "<statement>1-5<label/>1-5<code/>7-12</statement>18-18"},
        // a declaration joins the first code item
        {"var i: integer;\nbegin\n  i := 0;\nend;", "<statement>1-3<code/>1-30</statement>39-39"},
        // try: EXCEPT holds the handler up to the END of the TRY
        {"try a; except b end;",
         "<statement>1-3<code/>5-5<except>8-13<statement>15-15<code/>15-16</statement>17-19"
         "</except>20-20</statement>25-25"},
        {"try a; finally b; end;", "<statement>1-3<code/>5-16</statement>27-27"},
        // a handler "on E: T do S" is S alone
        {"try a except on E: Exception do b; end;",
         "<statement>1-3<code/>5-6<except>7-12<statement>14-15<code/>33-33</statement>36-38"
         "</except>39-39</statement>44-44"},
        {"while i < 10 do begin inc(i); if i = 5 then break; end;",
         "<statement>1-5<whiledo>1-15<statement>23-25<code/>23-28<if>31-43<statement>45-49"
         "<break/>45-49</statement>50-50</if>50-50</statement>52-54</whiledo>55-55"
         "</statement>60-60"},
        {"for i := 1 to 10 do s := s + i;",
         "<statement>1-3<for>1-19<statement>21-21<code/>21-30</statement>31-31</for>31-31"
         "</statement>36-36"},
        {"goto 10;", "<statement>1-4<goto/>1-7</statement>13-13"},
        {"if a then begin x end else if b then y else z;",
         "<statement>1-2<if>1-9<statement>17-17<code/>17-18</statement>19-21<statement>28-29"
         "<if>28-36<statement>38-38<code/>38-39</statement>40-43<statement>45-45<code/>45-45"
         "</statement>46-46</if>46-46</statement>46-46</if>46-46</statement>51-51"},
        {"case c of 'a', 'b': x; red: begin y; z end end;",
         "<statement>1-4<switch>1-9<case/>11-19<statement>21-21<code/>21-21</statement>22-22"
         "<case/>24-27<statement>35-35<code/>35-39</statement>40-42</switch>47-47"
         "</statement>52-52"},
        {"repeat if a then begin x end until b;",
         "<statement>1-6<dountil>1-6<statement>8-9<if>8-16<statement>24-24<code/>24-25"
         "</statement>26-28</if>30-34</statement>30-34</dountil>30-36</statement>42-42"},
        // comments of all three forms and character codes inside a code item
        {"{ one } (* two *) x := #13#10 + #$0D; // three\ny := $FF;",
         "<statement>1-7<code/>19-55</statement>59-59"},
        {"exit; continue; break;",
         "<statement>1-4<exit/>1-4<continue/>7-14<break/>17-21</statement>27-27"},
        // a WITH without DO is read as a plain statement
        {"with r x := 1;", "<statement>1-4<code/>1-13</statement>19-19"},
        {"label 10;\nbegin\n10: x := 1;\ngoto 10;\nend.\n",
         "<statement>1-5<label/>1-5<label/>17-19<code/>21-26<goto/>29-35</statement>45-45"},
    };
    Topsparser parser;
    for (const auto& c : cases)
        expect_xml(parser, c);
}

TEST(PascalConverter, Errors) {
    const error_case cases[] = {
        {"for i := 1 to 3 x := 1;", errNoDo, 24},
        {"while a x;", errNoDo, 11},
        {"on E x;", errNoDo, 8},
        {"case k 1: a; end;", errNoOf, 13},
        {"case k of 1 a; end;", errNoColon, 15},
        {"repeat x := 1;", errNoUntil, 20},
        {"if a x := 1;", errNoThen, 13},
        {"if a then", errStatement, 15}, // a single statement at the end
        {"if a then begin x end y := 2;", errNoSemicolon, 24},
        {"for i := 1 to 2 do begin x end y;", errNoSemicolon, 33},
        {"case k of 1: a; ", errUnexpectedEof, 22},
        {"case k of 1: begin a end x; end;", errNoSemicolon, 27},
    };
    Topsparser parser;
    for (const auto& c : cases)
        expect_error(parser, c);
}

TEST(PascalConverter, TokenReader) {
    const token_case cases[] = {
        {"#13#10", 1, tkString, 3},
        {"#$0D x", 1, tkString, 4},
        {"#$0D_x", 1, tkBadNumber, 4},
        {"#13a", 1, tkBadNumber, 3},
        {"$FF;", 1, tkNumber, 3},
        {"'abc' x", 1, tkString, 5},
        {"'abc\nx", 1, tkBadQuote, 5}, // takes the line end with it
        {"(* a *) x", 1, tkComment, 7},
        {"{ a } x", 1, tkComment, 5},
        {"{ a", 1, tkOpenComment, 7}, // up to the end marker
        {"// a\nx", 1, tkComment, 4},
        {"1.5 x", 1, 200, 3}, // a real number
        {"10: x", 1, tkLabel, 3},
        {"10:=", 1, tkNumber, 2},
        {"x := 1", 3, 201, 2}, // ":="
        {"a: b", 1, tkLabel, 2},
        {"a (* c *) : b", 1, tkLabel, 11},
        {"a := b", 1, tkIdent, 1},
        {"end.", 1, tkEndUnit, 4},
        {"Self.Foo", 1, tkIdent, 8},
        {"@Foo", 1, tkIdent, 4},
        {"with a, b do x", 1, tkSpace, 12}, // a WITH header is blank
        {"p^", 2, tkOther, 1},
        {"a + b", 3, tkStar, 1}, // "+" shares the kind of the shells' "*"
    };
    Topsparser parser;
    for (const auto& c : cases)
        expect_token(parser, c);
}

// Runs of words that look ahead (labels, WITH) neither recurse without bound
// nor rescan the text for every word.
TEST(PascalConverter, LongRunsOfLookAheads) {
    Topsparser parser;
    parser_result result;
    std::string words;
    for (int i = 0; i < 200000; ++i)
        words += "a ";
    EXPECT_TRUE(parser.run(result, words + ";")) << result.message;
    std::string withs;
    for (int i = 0; i < 100000; ++i)
        withs += "with r ";
    EXPECT_TRUE(parser.run(result, withs + ";")) << result.message;
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "if a then ";
    EXPECT_FALSE(parser.run(result, deep + "x;"));
}
