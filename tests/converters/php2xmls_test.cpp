#include "tests/converters/converter_cases.h"
#include "converters/php2xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(PhpConverter, StatementForms) {
    const xml_case rows[] = {
        // elseif: the second list holds one nested conditional with two lists
        {"if ($a) { b(); } elseif ($c) { d(); } else { e(); }",
         "<statement>1-2<if>1-7<statement>11-11<code/>11-14</statement>16-16<statement>22-23"
         "<if>22-28<statement>32-32<code/>32-35</statement>37-37<statement>46-46<code/>46-49"
         "</statement>51-51</if>51-51</statement>51-51</if>51-51</statement>56-56"},
        {"if ($a) b(); elseif ($c) d();",
         "<statement>1-2<if>1-7<statement>9-9<code/>9-12</statement>12-12<statement>18-19"
         "<if>18-24<statement>26-26<code/>26-29</statement>29-29</if>29-29</statement>29-29"
         "</if>29-29</statement>34-34"},
        // a catch's range runs from "catch" to the ")"
        {"catch (Exception $e) { f(); }",
         "<statement>1-5<except>1-20<statement>24-24<code/>24-27</statement>29-29</except>29-29"
         "</statement>34-34"},
        {"try { a(); } finally { b(); }", "<statement>1-3<code/>7-27</statement>34-34"},
        // a whole script: the tags are stray tokens
        {"<?php\n$x = 1;\necho $x;\n?>", "<statement>1-1<code/>3-22</statement>28-28"},
        {"LABEL: foo();", "<statement>1-5<label/>1-5<code/>8-13</statement>18-18"},
        {"goto end; end: x();",
         "<statement>1-4<goto/>1-9<label/>11-14<code/>16-19</statement>24-24"},
        {"exit(1);", "<statement>1-4<exit/>1-8</statement>13-13"},
        {"foreach ($a as $k => $v) { echo $v; }",
         "<statement>1-7<for>1-24<statement>28-31<code/>28-35</statement>37-37</for>37-37"
         "</statement>42-42"},
        {"while ($i < 3) $i++;",
         "<statement>1-5<whiledo>1-14<statement>16-17<code/>16-20</statement>20-20"
         "</whiledo>20-20</statement>25-25"},
        {"do { $i++; } while ($i < 3);",
         "<statement>1-2<dowhile>1-2<statement>6-7<code/>6-10</statement>12-12"
         "</dowhile>14-28</statement>33-33"},
        {"switch ($x) { case 1: a(); break; default: b(); }",
         "<statement>1-6<switch>1-11<case/>15-21<statement>23-23<code/>23-26<break/>28-33"
         "</statement>35-41<else/>35-42<statement>44-44<code/>44-47</statement>49-49"
         "</switch>49-49</statement>54-54"},
        {"# comment\nx();", "<statement>1-9<code/>11-14</statement>17-17"},
        {"$x = $a ? $b : $c;", "<statement>1-2<code/>1-18</statement>23-23"},
        {"A::b(); $x /= 2;", "<statement>1-1<code/>1-16</statement>21-21"},
        {"IF ($a) B(); ELSE C();",
         "<statement>1-2<if>1-7<statement>9-9<code/>9-12</statement>12-12<statement>19-19"
         "<code/>19-22</statement>22-22</if>22-22</statement>27-27"},
    };
    expect_xml<Tphpparser>(rows);
}

// Syntax of today's code: each region is charted whole.
TEST(PhpConverter, ChartsTodaysSyntaxWhole) {
    const xml_case rows[] = {
        // the alternative syntax: "endif" ends the branch
        {"if ($a):\n b();\nendif;",
         "<statement>1-2<if>1-7<statement>11-11<code/>11-14</statement>16-20</if>16-20"
         "</statement>24-24"},
        // an "elseif" and "else" chain of the alternative syntax nests like braces
        {"if ($a): b(); elseif ($c): d(); else: e(); endif; f();",
         "<statement>1-2<if>1-7<statement>10-10<code/>10-13</statement>15-20<statement>19-20"
         "<if>19-25<statement>28-28<code/>28-31</statement>33-36<statement>39-39<code/>39-42"
         "</statement>44-48</if>44-48</statement>44-48</if>44-48<code/>51-54</statement>59-59"},
        // alternative loops
        {"foreach ($a as $v): echo $v; endforeach;\nwhile ($x): $x--; endwhile;",
         "<statement>1-7<for>1-18<statement>21-24<code/>21-28</statement>30-39</for>30-39"
         "<whiledo>42-51<statement>54-55<code/>54-58</statement>60-67</whiledo>60-67"
         "</statement>71-71"},
        // an alternative switch
        {"switch ($a): case 1: b(); break; default: c(); endswitch;",
         "<statement>1-6<switch>1-11<case/>14-20<statement>22-22<code/>22-25<break/>27-32"
         "</statement>34-40<else/>34-41<statement>43-43<code/>43-46</statement>48-56"
         "</switch>48-56</statement>62-62"},
        // a heredoc and a nowdoc hold braces, quotes and ";"
        {"$s = <<<EOT\n  a } ; \" {$x}\n  EOT;\n$t = <<<'X'\n{\nX;\nif ($s) f();",
         "<statement>1-2<code/>1-50<if>52-58<statement>60-60<code/>60-63</statement>63-63"
         "</if>63-63</statement>66-66"},
        // a closure with "use" and an arrow function stay inside their statements
        {"$f = function ($x) use ($y) { return $x + $y; };\n$g = fn($x) => $x * 2;\nif ($f) "
         "return;",
         "<statement>1-2<code/>1-71<if>73-79<statement>81-86<return/>81-87</statement>87-87"
         "</if>87-87</statement>90-90"},
        // a closure inside a call's arguments
        {"usort($a, function ($p, $q) { if ($p) { return 1; } return 0; });\nreturn $a;",
         "<statement>1-5<code/>1-65<return/>67-76</statement>79-79"},
        // a closure inside a condition
        {"if (f($a, array_map(function($x) { return $x; }, $b))) { y(); }",
         "<statement>1-2<if>1-54<statement>58-58<code/>58-61</statement>63-63</if>63-63"
         "</statement>68-68"},
        // a whole file: namespace, class head, members; methods are function elements
        {"<?php\nnamespace App;\n\nuse Foo\\Bar;\n\nfinal class A extends B implements C\n{\n    "
         "private $x = 1;\n    public static function f($a): int\n    {\n        if ($a) { return "
         "1; }\n        return 2;\n    }\n    abstract protected function g();\n}\n",
         "<statement>1-1<code/>3-94<function/>100-192<code/>198-229</statement>235-235"},
        // interfaces, traits and a function
        {"interface I { public function h(); }\ntrait T { function t() { return 1; } }\nfunction "
         "top() { }",
         "<statement>1-9<code/>1-44<function/>48-73<function/>77-94</statement>97-97"},
        // brackets and quotes in comments inside a group do not count
        {"$a = ($b /* ( */ );\nf($a, // don't (\n  $b);\nif ($c) g();",
         "<statement>1-2<code/>1-43<if>45-51<statement>53-53<code/>53-56</statement>56-56"
         "</if>56-56</statement>59-59"},
        // an anonymous class
        {"$o = new class(1) { public function m() { return 2; } };\nreturn $o;",
         "<statement>1-2<code/>1-56<return/>58-67</statement>70-70"},
    };
    for (const auto& r : rows) {
        expect_xml<Tphpparser>(r);
        EXPECT_EQ(convert<Tphpparser>(r.code).chart_end, 0) << r.code;
    }
}

TEST(PhpConverter, Errors) {
    const error_case rows[] = {
        {"catch { f(); }", 25, 8}, // a catch needs its parenthesised group
        {"if ($a == \"x) { y(); }", 25, 27}, // an unterminated string in the condition
        {"do { $i++; } until ($i);", 9, 19},
        {"switch ($a) { $x = 1; }", 16, 17},
        {"if ($a) b(); else", 29, 23},
    };
    expect_errors<Tphpparser>(rows);
}

TEST(PhpConverter, TokenReader) {
    const token_case rows[] = {
        {"($a, \")\", ($b)) x", 1, tkParenGroup, 15, 1},
        // a "{" ends the innermost open group
        {"(a, (b { c }", 1, tkUnclosed, 3, 5},
        {"(a", 1, tkUnclosed, 6, 1},
        // an unterminated string stands for the group
        {"(a, \"b", 1, tkOpenString, 6, 5},
        {"\"ab", 1, tkOpenString, 7, 1},
        {"'a\\'b' x", 1, tkString, 6, 1},
        {"/* ab", 1, tkOpenComment, 9, 1},
        {"// a\nx", 1, tkComment, 4, 1},
        {"# a\rx", 1, tkComment, 3, 1},
        {"A::b", 2, tkScope, 2, 2},
        {"$x /= 2", 4, 200, 2, 4},
        {"a / b", 3, 201, 1, 3},
        {"a ? b", 3, 202, 1, 3},
        {"1", 1, tkOther, 1, 1},
        {"$this_x.y*z", 1, tkIdent, 11, 1},
        {"end # c\n: x", 1, tkLabel, 9, 1},
        {"__Finally", 1, tkFinally, 9, 1},
        {"ElseIf", 1, tkElseIf, 6, 1},
        // heredocs and nowdocs end at the line that starts with their name
        {"$s = <<<EOT\na\nEOTX\n  EOT;", 6, tkString, 19},
        {"$s = <<<'X'\n{\nX;", 6, tkString, 10},
        {"$s = <<<EOT\na", 6, tkOpenString, 10},
        {"$a <<< 2", 4, tkOther, 1},
        // the alternative syntax: ":" opens and "endif" closes a block
        {"if ($a):", 8, tkBlockBegin, 1},
        {"else:", 5, tkBlockBegin, 1},
        {"$x ? f() : g()", 10, tkColon, 1},
        {"EndForEach;", 1, tkBlockEnd, 10},
        // definitions read whole; a head without body is plain code
        {"function f() { return 1; } x", 1, tkFunctionDef, 26},
        {"public static function f() { } x", 1, tkFunctionDef, 30},
        {"abstract function g(); x", 1, tkIdent, 21},
        {"$x->function()", 5, tkIdent, 8},
        {"($a, function ($x) { return $x; })", 1, tkParenGroup, 34},
        {"($a # )\n)", 1, tkParenGroup, 9},
        {"($a /* )", 1, tkUnclosed, 12, 1},
    };
    expect_tokens<Tphpparser>(rows);
    EXPECT_EQ(reader_error<Tphpparser>("\"abc", 1), errNoQuote);
    EXPECT_EQ(reader_error<Tphpparser>("(abc {", 1), errNoCloseParen);
    EXPECT_EQ(reader_error<Tphpparser>("/* abc", 1), errOpenComment);
    EXPECT_EQ(reader_error<Tphpparser>("=", 1), errSyntax);
}

// Groups nested far beyond real code are read with a stack of positions, not
// by recursion.
TEST(PhpConverter, DeepGroups) {
    const std::string parens = "$x = " + std::string(200000, '(') + std::string(200000, ')') + ";";
    EXPECT_TRUE(convert<Tphpparser>(parens).ok);
    const std::string open = "if " + std::string(200000, '(') + " { }";
    EXPECT_EQ(convert<Tphpparser>(open).message, message_of_error(errNoParens));
}
