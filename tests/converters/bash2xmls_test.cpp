#include "converters/bash2xmls.h"
#include "tests/converters/converter_cases.h"

using namespace quill;
using namespace quill::testing;

TEST(BashConverter, StatementForms) {
    const xml_case cases[] = {
        // the left side of the last "&&" is the condition, the right side its branch
        {"make && make install",
         "<statement>1-4<if>1-7<statement>6-7<code/>9-20</statement>21-22</if>21-22"
         "</statement>25-25"},
        // "||": an empty branch over the operator, the right side is the else branch
        {"test -f x || exit 1",
         "<statement>1-4<if>1-12<statement>11-12</statement>11-12<statement>11-12<exit/>14-21"
         "</statement>20-21</if>20-21</statement>24-24"},
        // a brace group after the operator is the branch, to its "}"
        {"a || { echo x; exit 1; }",
         "<statement>1-1<if>1-4<statement>3-4</statement>3-4<statement>3-4<code/>8-14"
         "<exit/>16-22<code/>24-24</statement>24-24</if>24-24</statement>29-29"},
        // function definitions are one element each
        {"f () { a; b; }", "<statement>1-14<function/>1-14</statement>19-19"},
        {"function f { a; }", "<statement>1-17<function/>1-17</statement>22-22"},
        {"f()\n{\n  a\n}\nb", "<statement>1-11<function/>1-11<code/>13-13</statement>16-16"},
        // a definition inside a definition is read whole, braces and all
        {"f() { g() { x; }; y; }; z",
         "<statement>1-22<function/>1-22<code/>25-25</statement>30-30"},
        // the lines of a here-document are not commands
        {"cat <<EOF\nif x\nEOF", "<statement>1-3<code/>1-18</statement>21-21"},
        {"cat <<-EOF\n\tif x\n\tEOF\ny", "<statement>1-3<code/>1-23</statement>26-26"},
        {"cat <<'EOF'\nif x\nEOF\ny", "<statement>1-3<code/>1-22</statement>25-25"},
        // consecutive commands, on one line or several, make one code element
        {"x=1; y=2\nz=3", "<statement>1-1<code/>1-12</statement>15-15"},
        {"{ a; b; }", "<statement>1-1<code/>1-9</statement>14-14"},
        {"for i in a b; do echo $i; done",
         "<statement>1-3<for>1-16<statement>18-21<code/>18-25</statement>27-30</for>27-30"
         "</statement>35-35"},
        {"select x in a b; do echo; done",
         "<statement>1-6<for>1-19<statement>21-24<code/>21-25</statement>27-30</for>27-30"
         "</statement>35-35"},
        {"for x; do return 1; break; continue; done",
         "<statement>1-3<for>1-9<statement>11-16<return/>11-19<break/>21-26<continue/>28-36"
         "</statement>38-41</for>38-41</statement>46-46"},
        // an elif chain is the else branch of the conditional; all close over "fi"
        {"if a; then b; elif c; then d; else e; fi",
         "<statement>1-2<if>1-10<statement>12-12<code/>12-13</statement>15-18<statement>15-18"
         "<if>17-26<statement>28-28<code/>28-29</statement>31-34<statement>36-36<code/>36-37"
         "</statement>39-40</if>39-40</statement>39-40</if>39-40</statement>45-45"},
        {"case $x in a) x;; *) y;; esac",
         "<statement>1-4<switch>1-10<case/>12-13<statement>15-15<code/>15-15</statement>16-17"
         "<else/>19-20<statement>22-22<code/>22-22</statement>23-24</switch>26-29"
         "</statement>34-34"},
        {"while read l; do\n  case $l in\n    (*) continue;;\n    q*) break;;\n  esac\ndone",
         "<statement>1-5<whiledo>1-16<statement>17-17<switch>20-29<else/>35-37<statement>39-46"
         "<continue/>39-48</statement>47-48<case/>54-56<statement>58-62<break/>58-64"
         "</statement>63-64</switch>68-71</statement>73-76</whiledo>73-76</statement>79-79"},
        // lenient: a missing "fi", "done" or "esac" still converts
        {"if a; then b",
         "<statement>1-2<if>1-10<statement>12-12<code/>12-12</statement>17-17</if>17-17"
         "</statement>17-17"},
        {"while a; do b; fi",
         "<statement>1-5<whiledo>1-11<statement>13-13<code/>13-14</statement>16-17"
         "</whiledo>16-17</statement>16-17"},
        {"case $x in a) y;;",
         "<statement>1-4<switch>1-10<case/>12-13<statement>15-15<code/>15-15</statement>16-17"
         "</switch>22-22</statement>22-22"},
        // a line-initial comment, in line-feed and in carriage-return/line-feed text
        {"# comment\nx", "<statement>1-9<code/>11-11</statement>14-14"},
        {"# comment\r\nx", "<statement>1-9<code/>12-12</statement>17-17"},
        // Inputs that stalled the list: a statement that is not a command
        // followed by "&&" ended its skip at the operator without moving on.
        {"\"$x\" && y", "<statement>1-4<code/>1-10</statement>14-14"},
        // substitutions, arithmetic and tests are read whole: the operators and
        // keywords inside them neither split nor end a command
        {"x=$(( a << 2 || b ))\ny=1", "<statement>1-1<code/>1-24</statement>27-27"},
        {"[[ -n $a && -z $b ]]\ny=1", "<statement>1-20<code/>1-24</statement>27-27"},
        {"(( i++ )) && echo x",
         "<statement>1-9<if>1-12<statement>11-12<code/>14-19</statement>20-21</if>20-21"
         "</statement>24-24"},
        {"l=$(for o in a b; do\n  echo $o\ndone)\necho ${#l} ${x%%}}",
         "<statement>1-1<code/>1-55</statement>58-58"},
        {"for (( i = 0; i < n; i++ )); do\n  echo $i\ndone",
         "<statement>1-3<for>1-31<statement>32-32<code/>35-41</statement>43-46</for>43-46"
         "</statement>49-49"},
        // a here-string is a word, not a here-document
        {"read -r a b <<< \"$line\"\necho \"$a\"", "<statement>1-4<code/>1-33</statement>36-36"},
        // the outermost list is never a single line, even after "&&"
        {"&& a\nb", "<statement>1-2<code/>1-6</statement>9-9"},
    };
    for (const auto& c : cases)
        expect_xml<Tbashparser>(c);
}

TEST(BashConverter, Errors) {
    const error_case cases[] = {
        {"until a; do b; fi", 1, 18}, // an until body must end with "done"
        {"for i in a b", 5, 18},      // no "do" before the end
        {"if a", 26, 10},             // no "then"
        {"case x", 0, 12},            // no "in"
    };
    for (const auto& c : cases)
        expect_error<Tbashparser>(c);
}

TEST(BashConverter, TokenReader) {
    const token_case cases[] = {
        {"\"a\\\"b\" x", 1, tkString, 6}, // a backslash escapes the quote
        {"'a\\'b", 1, tkString, 4},       // but not in single quotes
        {"`ls` x", 1, tkString, 4},
        {"\"abc", 1, tkString, 8},        // an open string ends at the end marker
        {"a\\\nb", 2, tkSpace, 2},        // line continuation
        {"a\\\r\nb", 2, tkSpace, 3},
        {"a\\xb", 2, tkSymbol, 2},
        {"a<<<b", 2, tkSymbol, 3},
        {"a<b", 2, tkSymbol, 1},
        {"cat <<EOF\nx\nEOF\ny", 5, tkString, 11},
        {"a#b", 2, tkSymbol, 1}, // "#" inside a word
        {"a #b", 3, tkComment, 2},
        {"# a\\\nb\nc", 1, tkComment, 6}, // a backslash continues a comment
        {": x", 1, tkIdent, 1},
        {"12ab", 1, tkNumber, 2},
        {"a=b", 2, tkOther, 1},
        {"x\ry\n", 2, tkSymbol, 1}, // a carriage return alone
        {"x\r\ny", 2, tkNewLine, 2},
        {"a && b", 3, tkAnd, 2},
        {"a || b", 3, tkOr, 2},
        {"a | b", 3, tkSemicolon, 1},
        {"a;; b", 2, tkCaseEnd, 2},
        {"$HOME/bin", 1, tkIdent, 5},
        {"elif", 1, tkElseIf, 4},
        {"Fi", 1, tkIdent, 2}, // keywords are case-sensitive
        {"f ()", 1, tkFunctionDef, 8}, // a definition without braces runs to the end
        {"$(a \")\" (b)) c", 1, tkIdent, 12},
        {"$((1 + (2))) c", 1, tkIdent, 12},
        {"$(case $a in x) y;; esac) c", 1, tkIdent, 25}, // a pattern's ")" closes nothing
        {"${x%\"}\"} c", 1, tkIdent, 8},
        {"(( a || b )) c", 1, tkIdent, 12},
        {"[[ $a == \"]]\" ]] c", 1, tkIdent, 16},
        {"[[x]] ]]", 1, tkIdent, 1}, // no blank after "[[": a word
        {"$(a", 1, tkIdent, 1},        // not closed: "$" alone, as before
    };
    for (const auto& c : cases)
        expect_token<Tbashparser>(c);
}

// Deep nesting stops with an error instead of exhausting the stack, and
// definitions nest without recursion.
TEST(BashConverter, ExtremeNesting) {
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "while a; do ";
    EXPECT_FALSE(convert<Tbashparser>(deep).ok);

    std::string functions;
    for (int i = 0; i < 100000; ++i)
        functions += "f() { ";
    const parser_result result = convert<Tbashparser>(functions + "x");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.xml, "<statement>1-600005<function/>1-600005</statement>600006-600006\x01");
}
