#include "tests/converters/converter_cases.h"
#include "converters/javascript2xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(JavaScriptConverter, StatementForms) {
    const xml_case rows[] = {
        // a nested function definition is one element
        {"function f() { if (x) return; }", "<statement>1-31<function/>1-31</statement>36-36"},
        {"a(); function g(a) { return a; } b();",
         "<statement>1-1<code/>1-4<function/>6-32<code/>34-37</statement>42-42"},
        // a function expression stays inside its statement
        {"var f = function (x) { return x * 2; };", "<statement>1-3<code/>1-39</statement>44-44"},
        // a statement without ";" ends at the "}"
        {"x = 1 }", "<statement>1-1<code/>1-7</statement>7-7"},
        {"{ x = 1 }", "<statement>1-1<code/>3-9</statement>14-14"},
        {"do { x++ } while (x < 3)",
         "<statement>1-2<dowhile>1-2<statement>6-6<code/>6-10</statement>10-10"
         "</dowhile>12-29</statement>29-29"},
        {"switch (x) { case 1: a(); break; default: b() }",
         "<statement>1-6<switch>1-10<case/>14-20<statement>22-22<code/>22-25<break/>27-32"
         "</statement>34-40<else/>34-41<statement>43-43<code/>43-47</statement>47-47"
         "</switch>47-47</statement>52-52"},
        {"try { a(); } catch (e) { b(); } finally { c(); }",
         "<statement>1-3<code/>7-10<except>14-22<statement>26-26<code/>26-29</statement>31-31"
         "</except>31-31<code/>43-46</statement>53-53"},
        {"lbl: for (;;) { break lbl; }",
         "<statement>1-4<label/>1-4<for>6-13<statement>17-21<break/>17-26</statement>28-28"
         "</for>28-28</statement>33-33"},
        // keywords are matched as written
        {"If (a) x();", "<statement>1-2<code/>1-11</statement>16-16"},
        // an HTML comment opener reads as blanks
        {"<!-- hide\nx = 1;\n// -->", "<statement>1-4<code/>6-16</statement>26-26"},
        {"a::b = 1;", "<statement>1-1<code/>1-9</statement>14-14"},
        // a definition inside a call's arguments belongs to the group
        {"while (a) f(function () { if (a) { } });",
         "<statement>1-5<whiledo>1-9<statement>11-11<code/>11-40</statement>40-40"
         "</whiledo>40-40</statement>45-45"},
        // a jump reaching the end of the text ends there
        {"return", "<statement>1-6<return/>1-11</statement>11-11"},
    };
    expect_xml<Tjavascriptparser>(rows);
}

TEST(JavaScriptConverter, Errors) {
    const error_case rows[] = {
        {"if x", 25, 5},
        {"if (a) { x = 1 } else y()", 29, 31}, // a single statement that reaches the end
        {"do { x(); } until (a);", 9, 18},
        {"switch (a) { x = 1; }", 16, 15},
        {"switch (a) { case 1 x(); }", 7, 25},
    };
    expect_errors<Tjavascriptparser>(rows);
}

TEST(JavaScriptConverter, TokenReader) {
    const token_case rows[] = {
        {"function f() { if (x) { y(); } } z();", 1, tkFunctionDef, 32, 1},
        // braces inside strings, comments and groups do not count
        {"function f(a = \"{\") { /* } */ g(\")\"); }", 1, tkFunctionDef, 39, 1},
        // a definition met in the head stands in for it
        {"function\nfunction g() { }", 1, tkFunctionDef, 16, 10},
        // an unfinished definition runs through the end of the text
        {"function f() { x(", 1, tkFunctionDef, 21, 1},
        {"\"ab", 1, tkUnclosed, 7, 1},
        {"/* ab", 1, tkOpenComment, 9, 1},
        {"<!-- x", 1, tkSpace, 4, 1},
        {"a::b", 2, tkScope, 2, 2},
        {"p->next = 1", 1, tkIdent, 7, 1},
        {"$x", 1, tkSymbol, 1, 1},
        {"(a, function () { return (1); }, \")\") x", 1, tkParenGroup, 37, 1},
        // a group inside a definition is read whole, up to its own ")"
        {"(a, function () { return (1; }, \")\") x", 1, tkUnclosed, 42, 1},
        {"(a", 1, tkUnclosed, 6, 1},
        {"lbl <!--\n: y", 1, tkLabel, 10, 1},
    };
    expect_tokens<Tjavascriptparser>(rows);
    EXPECT_EQ(reader_error<Tjavascriptparser>("\"abc", 1), errNoQuote);
    EXPECT_EQ(reader_error<Tjavascriptparser>("(abc", 1), errNoCloseParen);
    EXPECT_EQ(reader_error<Tjavascriptparser>("/* abc", 1), errOpenComment);
}

// Definitions and groups nested far beyond real code are measured in one pass
// without recursion.
TEST(JavaScriptConverter, DeepDefinitionsAndGroups) {
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "function(){(";
    parser_result result = convert<Tjavascriptparser>(nested);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.xml, "<statement>1-1200004<function/>1-1200004</statement>1200005-1200005" +
                              std::string(1, end_marker));

    std::string heads;
    for (int i = 0; i < 100000; ++i)
        heads += "function ";
    heads += "{ x(); }";
    result = convert<Tjavascriptparser>(heads);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(check_statement_xml(result.xml));
}
