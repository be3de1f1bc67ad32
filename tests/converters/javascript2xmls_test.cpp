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

// Syntax of today's code: each region is charted whole.
TEST(JavaScriptConverter, ChartsTodaysSyntaxWhole) {
    const xml_case rows[] = {
        // a regular expression holding "#" and ";"
        {"var re = /&(?:amp|#39);/g, n = 1;\nif (re.test(s)) { x(); }",
         "<statement>1-3<code/>1-33<if>35-49<statement>53-53<code/>53-56</statement>58-58"
         "</if>58-58</statement>61-61"},
        // division, and regular expressions after "(", "!" and an operator
        {"x = a / b / c; y = s.replace(/[/}]/g, \"\");\nif (!/^\\d+$/.test(v)) return;",
         "<statement>1-1<code/>1-42<if>44-64<statement>66-71<return/>66-72</statement>72-72"
         "</if>72-72</statement>75-75"},
        // after "typeof" and at the start of a line
        {"if (typeof /}/ == t) f();\n/{/.exec(s) && g();",
         "<statement>1-2<if>1-20<statement>22-22<code/>22-25</statement>25-25</if>25-25"
         "<code/>27-45</statement>48-48"},
        // a template literal with nested `${...}` parts
        {"var s = `a ${b ? `c${d}` : \"}\"} e`;\nif (s) f();",
         "<statement>1-3<code/>1-35<if>37-42<statement>44-44<code/>44-47</statement>47-47"
         "</if>47-47</statement>50-50"},
        // object literals in expressions
        {"var key, deep, flatOptions = jQuery.ajaxSettings.flatOptions || {};\nfor (key in src) { "
         "deep = {}; }\nreturn target;",
         "<statement>1-3<code/>1-67<for>69-84<statement>88-91<code/>88-97</statement>99-99"
         "</for>99-99<return/>101-114</statement>117-117"},
        // an object literal in a conditional; a block after a case label
        {"var o = c ? { a: 1 } : { b: '}' };\nswitch (k) { case 1: { f(); } }",
         "<statement>1-3<code/>1-34<switch>36-45<case/>49-55<statement>57-57<code/>59-62"
         "</statement>66-66</switch>66-66</statement>69-69"},
        // destructuring patterns
        {"const { a, b } = o;\nlet [c, { d }] = p;\nf(a);",
         "<statement>1-5<code/>1-45</statement>48-48"},
        // an arrow function's block body stays inside its statement
        {"const f = (a) => {\n  if (a) return 1;\n  return 2;\n};\ng();",
         "<statement>1-5<code/>1-57</statement>60-60"},
        // a class body with a private name is one function element
        {"class A extends B {\n  #x = 1;\n  get x() { return this.#x; }\n}\nif (a) g();",
         "<statement>1-61<function/>1-61<if>63-68<statement>70-70<code/>70-73</statement>73-73"
         "</if>73-73</statement>76-76"},
        // module statements; an exported definition is a function element
        {"import { a, b } from \"./m.js\";\nexport default function main() { if (a) b(); }\nexport "
         "{ a };\nc();",
         "<statement>1-6<code/>1-30<function/>32-77<code/>79-96</statement>99-99"},
        // statements ended by line breaks; a line that goes on the one before
        {"const a = 1\nlet b = a\n  + 2\nif (b) c()\nelse d()\nreturn b",
         "<statement>1-5<code/>1-27<if>29-34<statement>36-36<code/>36-38</statement>39-39"
         "<statement>45-45<code/>45-47</statement>48-48</if>48-48<return/>49-59"
         "</statement>59-59"},
        // async definitions and "for await"
        {"async function f() { await g(); }\nfor await (const x of xs) { h(x); }",
         "<statement>1-33<function/>1-33<for>35-59<statement>63-63<code/>63-67"
         "</statement>69-69</for>69-69</statement>72-72"},
        // "for ... of" and optional chaining
        {"for (const [k, v] of Object.entries(o)) log(k)\nconst y = o?.p?.[0] ?? q?.(1)\nz()",
         "<statement>1-3<for>1-39<statement>41-43<code/>41-46</statement>47-47</for>47-47"
         "<code/>48-83</statement>83-83"},
        // a generator function
        {"export const s = function* () {\n  yield 1;\n};\nif (a) b();",
         "<statement>1-6<code/>1-45<if>47-52<statement>54-54<code/>54-57</statement>57-57"
         "</if>57-57</statement>60-60"},
    };
    for (const auto& r : rows) {
        expect_xml<Tjavascriptparser>(r);
        EXPECT_EQ(convert<Tjavascriptparser>(r.code).chart_end, 0) << r.code;
    }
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
        // a regular expression is one operand; a "/" after an operand divides
        {"x = /a;b/g;", 5, tkIdent, 6},
        {"a / b", 3, tkSymbol, 1},
        {"(a) / b / c", 5, tkSymbol, 1},
        {"x = /a\n/", 5, tkSymbol, 1},
        {"`a${\"}\"}b`", 1, tkString, 10},
        {"`a${b", 1, tkUnclosed, 9},
        // an object literal is one operand, an arrow function's body a definition
        {"x = {a: '}'};", 5, tkIdent, 8},
        {"f = () => { g(); };", 11, tkFunctionDef, 8},
        {"if (a) { b(); }", 8, tkBlockBegin, 1},
        {"this.#x = 1", 6, tkIdent, 2},
        {"#!/usr/bin/env node", 1, tkDirective, 19},
        {"class A { m() { } } x", 1, tkFunctionDef, 19},
        {"export default class A { } x", 1, tkFunctionDef, 26},
        {"for await (x of y)", 1, tkFor, 9},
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
