#include "converters/cpp2xmls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace quill;

namespace {

parser_result convert(std::string_view code) {
    Tcppsparser parser;
    parser_result result;
    parser.run(result, code);
    return result;
}

std::string xml_of(std::string_view code) {
    const parser_result result = convert(code);
    EXPECT_TRUE(result.ok) << code << ": " << result.message;
    EXPECT_TRUE(check_statement_xml(result.xml)) << result.xml;
    return result.xml;
}

} // namespace

TEST(CppConverter, ConditionWithAndWithoutElse) {
    EXPECT_EQ(xml_of("if (a) x = 1; else y = 2;"),
              "<statement>1-2<if>1-7<statement>8-8<code/>8-13</statement>13-13<statement>20-20"
              "<code/>20-25</statement>25-25</if>25-25</statement>30-30\x01");
    EXPECT_EQ(xml_of("if (a) x = 1;"),
              "<statement>1-2<if>1-7<statement>8-8<code/>8-13</statement>13-13</if>13-13"
              "</statement>18-18\x01");
}

TEST(CppConverter, SwitchWithCaseAndDefault) {
    EXPECT_EQ(xml_of("switch (x) { case 1: a(); break; default: b(); }"),
              "<statement>1-6<switch>1-10<case/>14-20<statement>22-22<code/>22-25<break/>27-32"
              "</statement>34-40<else/>34-41<statement>43-43<code/>43-46</statement>48-48"
              "</switch>48-48</statement>53-53\x01");
}

// Code text, expected statement XML (without the end marker).
TEST(CppConverter, StatementForms) {
    struct row {
        const char* code;
        const char* xml;
    } rows[] = {
        // two plain statements make one code item
        {"a = 1;\nb = 2;", "<statement>1-1<code/>1-13</statement>16-16"},
        // a call directly followed by a braced block: the block is flattened
        {"f() { g(); }", "<statement>1-1<code/>1-10</statement>17-17"},
        // a case label that is an identifier
        {"switch (k) { case FOO: x(); }",
         "<statement>1-6<switch>1-10<case/>14-22<statement>24-24<code/>24-27</statement>29-29"
         "</switch>29-29</statement>34-34"},
        // leading blanks open the outermost list
        {"  x = 1;", "<statement>1-2<code/>3-8</statement>13-13"},
        // throw is drawn as a jump over the whole statement
        {"throw 5;", "<statement>1-5<goto/>1-8</statement>13-13"},
        {"return x + 1;", "<statement>1-6<return/>1-13</statement>18-18"},
        {"exit(1);", "<statement>1-4<exit/>1-8</statement>13-13"},
        {"while (i) continue;",
         "<statement>1-5<whiledo>1-10<statement>11-18<continue/>11-19</statement>19-19"
         "</whiledo>19-19</statement>24-24"},
        {"for (;;) { x++; }",
         "<statement>1-3<for>1-9<statement>12-12<code/>12-15</statement>17-17</for>17-17"
         "</statement>22-22"},
        {"do { x(); } while (y);",
         "<statement>1-2<dowhile>1-2<statement>6-6<code/>6-9</statement>11-11"
         "</dowhile>13-22</statement>27-27"},
        {"again: x(); goto again;",
         "<statement>1-6<label/>1-6<code/>8-11<goto/>13-23</statement>28-28"},
        // try with two handlers; "</try>" is the last handler's end
        {"try { a(); } catch (E e) { b(); } catch (...) { }",
         "<statement>1-3<try>1-3<statement>7-7<code/>7-10</statement>12-12<catch/>14-24"
         "<statement>28-28<code/>28-31</statement>33-33<catch/>35-45<statement>49-49"
         "</statement>49-49</try>49-49</statement>54-54"},
        // structured exception handling
        {"__try { a(); } __finally { b(); }",
         "<statement>1-5<try>1-5<statement>9-9<code/>9-12</statement>14-14<finally/>16-24"
         "<statement>28-28<code/>28-31</statement>33-33</try>33-33</statement>38-38"},
        // a catch outside a try stands alone
        {"catch (E e) { x(); }",
         "<statement>1-5<except>1-11<statement>15-15<code/>15-18</statement>20-20</except>20-20"
         "</statement>25-25"},
        // comments after a statement join its code item
        {"x(); // note\ny();", "<statement>1-1<code/>1-17</statement>20-20"},
        // else if is an else branch holding a conditional
        {"if (a) x(); else if (b) y(); else z();",
         "<statement>1-2<if>1-7<statement>8-8<code/>8-11</statement>11-11<statement>18-19"
         "<if>18-24<statement>25-25<code/>25-28</statement>28-28<statement>35-35<code/>35-38"
         "</statement>38-38</if>38-38</statement>38-38</if>38-38</statement>43-43"},
        // bare braces do not open a nested list, nor end a code item
        {"{ a(); } { b(); }", "<statement>1-1<code/>3-15</statement>22-22"},
        // a header line included by mistake: the body's "}" ends the list
        {"void f()\n{\n  a = 1;\n}\nx = 2;\n", "<statement>1-4<code/>1-19</statement>21-21"},
        // pointers, members and arithmetic read as words
        {"p->next = *q; a.b = i-1;", "<statement>1-7<code/>1-24</statement>29-29"},
        // a Java finally after the catch clauses becomes plain code
        {"try { a(); } catch (E e) { } finally { c(); }",
         "<statement>1-3<try>1-3<statement>7-7<code/>7-10</statement>12-12<catch/>14-24"
         "<statement>28-28</statement>28-28</try>28-28<code/>30-43</statement>50-50"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(xml_of(r.code), std::string(r.xml) + end_marker) << r.code;
}

// Code text, error code, error position.
TEST(CppConverter, Errors) {
    struct row {
        const char* code;
        int error;
        int position;
    } rows[] = {
        {"if x = 1;", 25, 5}, // no parenthesised condition
        {"while x;", 25, 8},
        {"catch x;", 25, 8},
        {"if (a) x = 1", 37, 18},              // body without its ";"
        {"do { x(); } until (a);", 9, 18},     // no "while" after a do body
        {"do : x(); case 1;", 24, 15},         // a do body ending at a case label
        {"switch (a) { x = 1; }", 16, 15},     // not a branch inside a switch
        {"switch (a) { case 1: x();", 11, 31}, // a branch that reaches the end
        {"if (a) x(); else", 29, 22},          // a single-statement body at the end
        {"x", 28, 7},                          // a plain statement at the end
        {"foo()", 28, 11},
        {"x = \"abc;", 37, 15}, // unterminated string swallows the ";"
        {"break", 37, 11},
    };
    for (const auto& r : rows) {
        const parser_result result = convert(r.code);
        EXPECT_FALSE(result.ok) << r.code;
        EXPECT_EQ(result.message, message_of_error(r.error)) << r.code;
        EXPECT_EQ(result.error_position, r.position) << r.code;
        EXPECT_GE(result.error_length, 5);
    }
}

TEST(CppConverter, TokenReader) {
    struct row {
        const char* code;
        int pos;
        std::uint8_t kind;
        int len;
    } rows[] = {
        {"\"a\\\"b\" x", 1, tkString, 6}, // escaped quote
        {"'\\\\' x", 1, tkString, 4},     // escaped backslash
        {"\"abc", 1, tkUnclosed, 8},      // runs over the line breaks to the end marker
        {"#include <x>\nx;", 1, tkDirective, 12},
        {"/* a ( */ x", 1, tkComment, 9},
        {"/* a", 1, tkOpenComment, 8},
        {"// a\\\r\nb\r\nx", 1, tkComment, 8}, // a backslash continues the comment
        {"// a\nx", 1, tkComment, 4},
        {"(a, \")\", (b), /*)*/ c) x", 1, tkParenGroup, 22},
        {"(a (b)", 1, tkUnclosed, 10},
        {"std::cout", 4, tkScope, 2},
        {"lbl /* c */ : x", 1, tkLabel, 13},
        {"a::b", 1, tkIdent, 1},
        {"p->next", 1, tkIdent, 7},
        {"9", 1, tkSymbol, 1},
        {"whilex", 1, tkIdent, 6},
        {"__leave;", 1, tkGoto, 7},
        {"R\"x()\")x\" y", 1, tkString, 9},     // a raw string runs to its delimiter
        {"LR\"(a\\)\" y", 1, tkString, 8},      // no escapes in a raw string
        {"R(x)", 1, tkIdent, 1},                 // "R" without a quote is a name
        {"1'000'000 x", 1, tkSymbol, 9},         // digit separators
        {"12 x", 1, tkSymbol, 1},                // other numbers read digit by digit
        {"if constexpr (a)", 1, tkIf, 12},       // the word belongs to the "if"
        {"if constexprs (a)", 1, tkIf, 2},
        {"\"\"\"\na\"\"\" x", 1, tkString, 8}, // a text block
        {"\"\" x", 1, tkString, 2},              // an empty string
    };
    for (const auto& r : rows) {
        Tcppsparser p;
        parser_result result;
        p.run(result, r.code);
        p.token_pos = r.pos;
        p.read_token();
        EXPECT_EQ(p.token_kind, r.kind) << r.code;
        EXPECT_EQ(p.token_len, r.len) << r.code;
        EXPECT_EQ(p.token_pos, r.pos) << r.code;
    }
}

TEST(CppConverter, CommentAndCodeTextsSplitTheRegion) {
    const parser_result result = convert("a(); /* x */ b(); // y\nc();");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.code_text, std::string("a();         b();     \nc();\n\n\x01"));
    EXPECT_EQ(result.comment_text, std::string("     /* x */      // y\n    \n\n\x01"));
}

// Nesting far beyond real code stops with an error instead of exhausting the stack.
TEST(CppConverter, ExtremeNestingFailsCleanly) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "if (a) ";
    deep += "x();";
    const parser_result result = convert(deep);
    EXPECT_FALSE(result.ok);

    std::string fine;
    for (int i = 0; i < 500; ++i)
        fine += "while (a) { ";
    fine += "x();";
    for (int i = 0; i < 500; ++i)
        fine += " }";
    const parser_result ok = convert(fine);
    EXPECT_TRUE(ok.ok) << ok.message;
    EXPECT_TRUE(check_statement_xml(ok.xml));

    // Parentheses nest without limit: the group reader keeps a counter.
    const std::string parens = "x = " + std::string(200000, '(') + std::string(200000, ')') + ";";
    EXPECT_TRUE(convert(parens).ok);
}

TEST(CppConverter, AFailedBodyFailsTheRun) {
    // The switch inside the loop body fails; its error is the run's error
    // rather than a success with an unfinished statement list.
    const parser_result result = convert("while (x) { switch (y) { ; } }");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, message_of_error(errNoCase));
}

// Constructs of today's C++ and Java inside a routine: each fixture is
// converted whole (no code left out after the chart's end), its first element
// is the one given, and the "return 1;" after the construct is still charted.
TEST(CppConverter, ModernConstructsKeepTheChartGoing) {
    struct row {
        const char* code;
        const char* first; // the first element after the outermost "<statement>"
    } rows[] = {
        // C++: a lambda with a block body is one statement
        {"auto f = [&](int x) { g(x); return x; };\nreturn 1;", "<code/>1-40"},
        {"auto f = [](int a) -> int { if (a) return 2; return a; };\nreturn 1;", "<code/>1-57"},
        {"std::function<void()> cb = [this] { run(); };\nreturn 1;", "<code/>1-45"},
        // local struct and class definitions
        {"struct P { int x; int y; };\nP p{1, 2};\nreturn 1;", "<code/>1-38"},
        {"class L { public: int f() { return 2; } };\nreturn 1;", "<code/>1-42"},
        {"struct S { int a; } s = {1};\nreturn 1;", "<code/>1-28"},
        // a routine's head marked with a body that has no ";"
        {"void f() {}\nreturn 1;", "<code/>1-11"},
        // a macro before a block, as the body of a loop, takes the block
        {"while (a) FOR_EACH(x) { f(x); g(x); }\nreturn 1;", "<whiledo>1-10"},
        // raw strings, also inside an argument list
        {"s = R\"x(a \"quoted\" ) ; } text)x\";\nreturn 1;", "<code/>1-33"},
        {"f(R\"(a ) \" ;)\");\nreturn 1;", "<code/>1-16"},
        {"s = u8R\"(})\";\nreturn 1;", "<code/>1-13"},
        // digit separators are no character literals
        {"n = 1'000'000;\nreturn 1;", "<code/>1-14"},
        {"f(0xFF'FF, 'a');\nreturn 1;", "<code/>1-16"},
        // a #define continued over several lines is one directive, with either line break
        {"#define SKIP() \\\n  if (a) { \\\n    b(); \\\n  }\nwhile (c) { d(); }\nreturn 1;",
         "<whiledo>46-55"},
        {"#define SKIP() \\\r\n  if (a) { \\\r\n    b(); \\\r\n  }\r\nwhile (c) { d(); }\r\nreturn 1;",
         "<whiledo>50-59"},
        // "if constexpr" and range-for
        {"if constexpr (N > 1) { a(); }\nreturn 1;", "<if>1-21"},
        {"for (auto& [k, v] : m) { use(k); }\nreturn 1;", "<for>1-23"},
        // Java: anonymous classes, in a declaration, an argument and a statement
        {"Runnable r = new Runnable() {\n  public void run() { a(); }\n};\nreturn 1;",
         "<code/>1-61"},
        {"b.addActionListener(new ActionListener() {\n  public void actionPerformed(ActionEvent "
         "e) { go(); }\n});\nreturn 1;",
         "<code/>1-101"},
        {"new Thread() { public void run() { a(); } }.start();\nreturn 1;", "<code/>1-52"},
        {"return new Foo() { int g() { return 0; } };\nreturn 1;", "<return/>1-43"},
        // local classes and records
        {"class Local { int f() { return 1; } }\nLocal l = new Local();\nreturn 1;",
         "<code/>1-60"},
        {"record Point(int x, int y) { }\nreturn 1;", "<code/>1-30"},
        // lambdas with block bodies
        {"Runnable r = () -> { a(); b(); };\nreturn 1;", "<code/>1-33"},
        {"list.forEach(x -> { if (x) a(); });\nreturn 1;", "<code/>1-35"},
        // a switch expression
        {"int n = switch (d) { case MON -> 1; default -> { yield 2; } };\nreturn 1;",
         "<code/>1-62"},
        // an assertion whose condition is a name before the ":"
        {"assert ok : \"bad\";\nreturn 1;", "<code/>1-18"},
        // a text block
        {"String s = \"\"\"\n  a \"b\" ; }\n  \"\"\";\nreturn 1;", "<code/>1-33"},
    };
    for (const auto& r : rows) {
        const std::string code = r.code;
        const parser_result result = convert(code);
        ASSERT_TRUE(result.ok) << code << ": " << result.message;
        EXPECT_TRUE(check_statement_xml(result.xml)) << code;
        EXPECT_EQ(result.chart_end, 0) << code;
        const std::string begin = "<statement>1-";
        const size_t first = result.xml.find('<', begin.size());
        EXPECT_EQ(result.xml.compare(first, std::strlen(r.first), r.first), 0)
            << code << "\n" << result.xml;
        const size_t ret = code.rfind("return 1;") + 1;
        const std::string last =
            "<return/>" + std::to_string(ret) + "-" + std::to_string(ret + 8) + "</statement>";
        EXPECT_NE(result.xml.find(last), std::string::npos) << code << "\n" << result.xml;
    }
}

// Java's "case X ->" branches: one statement or a block each.
TEST(CppConverter, ArrowCaseBranches) {
    EXPECT_EQ(xml_of("switch (d) { case A -> a(); case B, C -> { b(); } default -> throw e; }"),
              "<statement>1-6<switch>1-10<case/>14-22<statement>24-24<code/>24-27</statement>27-27"
              "<case/>29-40<statement>44-44<code/>44-47</statement>49-49<else/>51-60"
              "<statement>62-66<goto/>62-69</statement>69-69</switch>71-71</statement>76-76\x01");
}
