#include "tests/converters/converter_cases.h"
#include "converters/cs2xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(CsConverter, StatementForms) {
    const xml_case rows[] = {
        // the false branch's list ends at the ";" of its statement
        {"if (a) x = 1; else y = 2;",
         "<statement>1-2<if>1-6<statement>8-8<code/>8-13</statement>13-13<statement>20-20"
         "<code/>20-25</statement>25-25</if>25-25</statement>30-30"},
        // without else, "</if>" is the "}" alone, and the list goes on
        {"if (a) { x(); }\nz();",
         "<statement>1-2<if>1-6<statement>10-10<code/>10-13</statement>15-15</if>15-15"
         "<code/>17-20</statement>23-23"},
        // try and finally are passed over; catch stands alone
        {"try { a(); } catch (Exception e) { b(); } finally { c(); }",
         "<statement>1-3<code/>7-10<except>14-32<statement>36-36<code/>36-39</statement>41-41"
         "</except>41-41<code/>53-56</statement>63-63"},
        {"foreach (var x in xs) f(x);",
         "<statement>1-7<for>1-21<statement>23-23<code/>23-27</statement>27-27</for>27-27"
         "</statement>32-32"},
        {"switch (x) { case 1: a(); break; default: b(); }",
         "<statement>1-6<switch>1-10<case/>14-20<statement>22-22<code/>22-25<break/>27-32"
         "</statement>34-40<else/>34-41<statement>43-43<code/>43-46</statement>48-48"
         "</switch>48-48</statement>53-53"},
        // a case label that is a name
        {"switch (k) { case FOO: x(); }",
         "<statement>1-6<switch>1-10<case/>14-22<statement>24-24<code/>24-27</statement>29-29"
         "</switch>29-29</statement>34-34"},
        {"do { x(); } while (y);",
         "<statement>1-2<dowhile>1-2<statement>6-6<code/>6-9</statement>11-11"
         "</dowhile>13-22</statement>27-27"},
        {"while (i) continue;",
         "<statement>1-5<whiledo>1-9<statement>11-18<continue/>11-19</statement>19-19"
         "</whiledo>19-19</statement>24-24"},
        {"again: x(); goto again;",
         "<statement>1-6<label/>1-6<code/>8-11<goto/>13-23</statement>28-28"},
        {"return x + 1;", "<statement>1-6<return/>1-13</statement>18-18"},
        // a catch without a parenthesised type: the head ends before the "{"
        {"catch { x(); }",
         "<statement>1-5<except>1-6<statement>9-9<code/>9-12</statement>14-14</except>14-14"
         "</statement>19-19"},
        // keywords in any case
        {"If (a) X(); Else y();",
         "<statement>1-2<if>1-6<statement>8-8<code/>8-11</statement>11-11<statement>18-18"
         "<code/>18-21</statement>21-21</if>21-21</statement>26-26"},
        {"if (a) x(); else if (b) y(); else z();",
         "<statement>1-2<if>1-6<statement>8-8<code/>8-11</statement>11-11<statement>18-19"
         "<if>18-23<statement>25-25<code/>25-28</statement>28-28<statement>35-35<code/>35-38"
         "</statement>38-38</if>38-38</statement>38-38</if>38-38</statement>43-43"},
        // two plain statements make one code item; directives and comments are passed
        {"a = 1;\nb = 2;", "<statement>1-1<code/>1-13</statement>16-16"},
        {"#region a\nx();\n#endregion", "<statement>1-9<code/>11-14</statement>28-28"},
        {"// c\nx(); /* d */ y();", "<statement>1-4<code/>6-22</statement>25-25"},
        // bare braces join the enclosing list
        {"{ a(); } { b(); }", "<statement>1-1<code/>3-15</statement>22-22"},
        // a ternary's ":" stays inside the statement
        {"x = c ? d : e;", "<statement>1-1<code/>1-14</statement>19-19"},
        {"var s = @\"a\\\\b\";", "<statement>1-3<code/>1-16</statement>21-21"},
    };
    expect_xml<Tcsparser>(rows);
}

TEST(CsConverter, Errors) {
    const error_case rows[] = {
        {"if x = 1;", 25, 5}, // no parenthesised condition
        {"while x;", 25, 8},
        {"catch x;", 25, 8},
        {"if (a) x = 1", 37, 18}, // body without its ";"
        {"for (;;) x", 37, 16},
        {"do { x(); } until (a);", 9, 18},     // no "while" after a do body
        {"do : x(); case 1;", 24, 15},         // a do body that ends at a case label
        {"switch (a) { x = 1; }", 16, 15},     // not a branch inside a switch
        {"switch (a) { case 1: x();", 11, 31}, // a branch that reaches the end
        {"switch (a) { case 1 x(); }", 7, 25}, // a case label without ":"
        {"if (a) x(); else", 29, 22},          // a single-statement body at the end
        {"x", 37, 7},                          // a plain statement at the end
        {"x = \"abc;", 37, 15},                // an unterminated string swallows the ";"
        {"break", 37, 11},
    };
    expect_errors<Tcsparser>(rows);
}

TEST(CsConverter, TokenReader) {
    const token_case rows[] = {
        {"\"a\\\"b\" x", 1, tkString, 6, 1}, // escaped quote
        {"'\\\\' x", 1, tkString, 4, 1},     // escaped backslash
        {"\"abc", 1, tkUnclosed, 8, 1},      // runs over the line breaks to the end marker
        {"#if DEBUG\nx();", 1, tkDirective, 9, 1},
        {"// a\nx", 1, tkComment, 4, 1},          // with line feeds only, a comment ends at the LF
        {"// a\\\r\nb\r\nx", 1, tkComment, 8, 1}, // a backslash continues the comment
        {"/* a ( */ x", 1, tkComment, 9, 1},
        {"/* a", 1, tkUnclosed, 8, 1},
        {"(a, \")\", (b), /*)*/ c) x", 1, tkParenGroup, 22, 1},
        {"(a (b)", 1, tkUnclosed, 10, 1},
        {"lbl /* c */ : x", 1, tkLabel, 13, 1},
        {"@this.x = 1", 1, tkIdent, 7, 1},
        {"_x", 1, tkSymbol, 1, 1}, // "_" does not start a word
        {"9", 1, tkSymbol, 1, 1},
        {"FOREACH", 1, tkFor, 7, 1},
        {"whilex", 1, tkIdent, 6, 1},
        {"a ? b : c", 5, tkLabel, 3, 5},
        {"@\"a\\\" x", 1, tkString, 5},            // verbatim: no backslash escapes
        {"@\"a\"\"b\" x", 1, tkString, 7},          // verbatim: "" is a quote
        {"$\"{(a ? \"x\" : \"}\")} \" x", 1, tkString, 21}, // strings inside a hole
        {"$\"{{a}} \" x", 1, tkString, 9},            // doubled braces are text
        {"$@\"{a}\\\" x", 1, tkString, 8},
        {"@$\"{a}\\\" x", 1, tkString, 8},
        {"\"\"\"a \"\" b\"\"\" x", 1, tkString, 12},   // a raw string
        {"$\"\"\"{a}\"\"\" x", 1, tkString, 10},
        {"$x", 1, tkSymbol, 1},
        {"global::System.X", 7, tkScope, 2},
        {"global::System.X", 1, tkIdent, 6}, // no label before "::"
    };
    expect_tokens<Tcsparser>(rows);
    EXPECT_EQ(reader_error<Tcsparser>("\"abc", 1), errNoQuote);
    EXPECT_EQ(reader_error<Tcsparser>("(abc", 1), errNoCloseParen);
    EXPECT_EQ(reader_error<Tcsparser>("/* abc", 1), errOpenComment);
    EXPECT_EQ(reader_error<Tcsparser>("x", 2), errNone); // a line break, no error
    EXPECT_EQ(reader_error<Tcsparser>("x", 99), errUnexpectedEof);
}

TEST(CsConverter, ExtremeNestingFailsCleanly) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "if (a) ";
    deep += "x();";
    EXPECT_FALSE(convert<Tcsparser>(deep).ok);
    // Parentheses nest without limit: the group reader keeps a counter.
    const std::string parens = "x = " + std::string(200000, '(') + std::string(200000, ')') + ";";
    EXPECT_TRUE(convert<Tcsparser>(parens).ok);
}

TEST(CsConverter, AFailedBodyFailsTheRun) {
    const parser_result result = convert<Tcsparser>("while (x) { switch (y) { ; } }");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, message_of_error(errNoCase));
}

// Constructs of today's C# inside a method: each fixture is converted whole
// (no code left out after the chart's end), its first element is the one given,
// and the "return 1;" after the construct is still charted.
TEST(CsConverter, ModernConstructsKeepTheChartGoing) {
    const xml_case rows[] = {
        // block heads: the head is code, the block's statements join the list
        {"using (var s = Open()) { s.Read(); }\nreturn 1;", "<code/>1-34"},
        {"using (var a = A())\nusing (var b = B())\n{ x(); }\nreturn 1;", "<code/>1-46"},
        {"using var s = Open();\nreturn 1;", "<code/>1-21"},
        {"lock (sync) { if (a) n++; }\nreturn 1;", "<code/>1-12<if>15-20"},
        {"fixed (byte* p = buf) { p[0] = 1; }\nreturn 1;", "<code/>1-33"},
        {"unsafe { p = null; }\nreturn 1;", "<code/>1-18"},
        {"checked { n = a * b; }\nreturn 1;", "<code/>1-20"},
        {"await using (var c = Open()) { c.Go(); }\nreturn 1;", "<code/>1-38"},
        {"foreach (var n in xs)\n  checked { s += n; c++; }\nreturn 1;", "<for>1-21"},
        {"await foreach (var x in xs) { f(x); }\nreturn 1;", "<code/>1-6<for>7-27"},
        // lambdas, anonymous delegates and local functions are one statement
        {"Action a = () => { x(); y(); };\nreturn 1;", "<code/>1-31"},
        {"Func<int, int> f = delegate (int v) { return v + 1; };\nreturn 1;", "<code/>1-54"},
        {"int Sq(int v) { return v * v; }\nreturn 1;", "<code/>1-31"},
        {"void Log(string m)\n{\n    Console.WriteLine(m);\n}\nreturn 1;", "<code/>1-48"},
        // initialisers and switch expressions
        {"var f = new Form { Text = \"x\", Click = (s, e) => { go(); } };\nreturn 1;",
         "<code/>1-61"},
        {"var d = new Dictionary<string, int> { { \"a\", 1 }, { \"b\", 2 } };\nreturn 1;",
         "<code/>1-63"},
        {"var r = k switch { 1 => \"one\", _ => \"many\" };\nreturn 1;", "<code/>1-45"},
        {"return k switch { > 0 => 1, _ => 0 };\nreturn 1;", "<return/>1-37"},
        // interpolated, verbatim and raw strings
        {"s = $\"{(a ? \"x;\" : \"y\")} }\";\nreturn 1;", "<code/>1-28"},
        {"p = @\"C:\\dir\\\";\nreturn 1;", "<code/>1-15"},
        {"p = $@\"{a}\\\"; q = @$\"{b}\\\";\nreturn 1;", "<code/>1-27"},
        {"s = \"\"\"a \" ; }\"\"\";\nreturn 1;", "<code/>1-18"},
        // the global namespace
        {"global::System.Console.WriteLine(1);\nreturn 1;", "<code/>1-36"},
    };
    for (const auto& r : rows) {
        const std::string code(r.code);
        const parser_result result = convert<Tcsparser>(code);
        ASSERT_TRUE(result.ok) << code << ": " << result.message;
        EXPECT_TRUE(check_statement_xml(result.xml)) << code;
        EXPECT_EQ(result.chart_end, 0) << code;
        const size_t first = result.xml.find('<', std::string_view("<statement>1-").size());
        EXPECT_EQ(result.xml.compare(first, r.xml.size(), r.xml), 0) << code << "\n"
                                                                      << result.xml;
        const size_t ret = code.rfind("return 1;") + 1;
        const std::string last =
            "<return/>" + std::to_string(ret) + "-" + std::to_string(ret + 8) + "</statement>";
        EXPECT_NE(result.xml.find(last), std::string::npos) << code << "\n" << result.xml;
    }
}
