// The Python converter: each statement form with its exact statement XML,
// the indentation errors at their places, and the texts its token reader
// must pass over whole (bracket groups across lines, every string form).
#include "converters/python2xmls.h"
#include "tests/converters/converter_cases.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;
using namespace quill::testing;

TEST(Python, StatementsAndTheirXml) {
    // if/elif/else as an else-if chain; a loop's else clause as a branch on
    // its normal exit; try with except, else and finally as handler branches
    // (raise as a jump); match as a switch whose "case _:" is the default; a
    // with block's head and statements in the enclosing list; definitions as
    // one item; a region that starts indented ends at the first line less
    // indented; "match" and "case" as names; tabs.
    const xml_case rows[] = {
        {"if a:\n    x = 1\nelif b:\n    y = 2\nelse:\n    z = 3\n",
         "<statement>1-2<if>1-5<statement>11-11<code/>11-15</statement>15-15<statement>17-20<if>17-23<statement>29-29<code/>29-33</statement>33-33<statement>45-45<code/>45-49</statement>49-49</if>49-49</statement>49-49</if>49-49</statement>53-53"},
        {"for i in s:\n    if i: break\nelse:\n    done()\n",
         "<statement>1-3<for>1-11<statement>17-18<if>17-21<statement>23-27<break/>23-27</statement>23-27</if>23-27</statement>23-27</for>23-27<if>29-33<statement>39-42<code/>39-44</statement>43-44</if>43-44</statement>48-48"},
        {"while x: x -= 1\n",
         "<statement>1-5<whiledo>1-8<statement>10-10<code/>10-15</statement>15-15</whiledo>15-15</statement>19-19"},
        {"try:\n    f()\nexcept E as e:\n    raise X from e\nelse:\n    g()\nfinally:\n    h()\n",
         "<statement>1-3<try>1-4<statement>10-10<code/>10-12</statement>11-12<catch/>14-27<statement>33-37<goto/>33-46</statement>46-46<catch/>48-52<statement>58-58<code/>58-60</statement>59-60<finally/>62-69<statement>75-75<code/>75-77</statement>76-77</try>76-77</statement>81-81"},
        {"match p:\n    case 1 | 2:\n        return 1\n    case _ if q:\n        pass\n    case _:\n        return 0\n",
         "<statement>1-5<switch>1-8<case/>14-24<statement>34-39<return/>34-41</statement>41-41<case/>47-58<statement>68-71<code/>68-71</statement>68-71<else/>77-83<statement>93-98<return/>93-100</statement>100-100</switch>100-100</statement>104-104"},
        {"with a() as b, c:\n    d(b)\n    return\n",
         "<statement>1-4<code/>1-26<return/>32-37</statement>41-41"},
        {"@deco(1)\nasync def f(x):\n    await x\ny = f'{a[\"k\"]:>{w}}' + rb'\\q' + \"\"\"x\ny\"\"\"\n",
         "<statement>1-1<function/>1-36<code/>38-78</statement>82-82"},
        {"def g(): return 1\ns = (1,\n  # comment inside\n  2); t = [3]\n",
         "<statement>1-3<function/>1-17<code/>19-58</statement>62-62"},
        {"    x = 1\n    if x:\n        y()\nz = 2\n",
         "<statement>5-5<code/>5-9<if>15-19<statement>29-29<code/>29-31</statement>30-31</if>30-31</statement>33-33"},
        {"a = \\\n    1; b = 2 ;\n",
         "<statement>1-1<code/>1-18</statement>24-24"},
        {"\"\"\"Docstring only.\"\"\"\nmatch = 1\nmatch(x)\ncase = 2\nprint(match, case)\n",
         "<statement>23-27<code/>23-68</statement>72-72"},
        {"\tif a:\n\t\tb()\n\tc()\n",
         "<statement>2-3<if>2-6<statement>10-10<code/>10-12</statement>11-12</if>11-12<code/>15-17</statement>21-21"},
    };
    expect_xml<Tpythonparser>(rows);
}

TEST(Python, ErrorsAtTheirPlaces) {
    // An inconsistent dedent, a head without its indented block, an
    // unclosed group or string, a head without ":", a match without "case".
    const error_case rows[] = {
        {"if x:\n        a()\n    b()\n", 39, 24},
        {"if x:\ny()\n", 40, 8},
        {"x = (1,\n", 23, 11},
        {"if x\n    y()\n", 7, 6},
        {"s = 'abc\n", 21, 9},
        {"match x:\n    y = 1\n", 16, 15},
    };
    expect_errors<Tpythonparser>(rows);
}

TEST(Python, ChartEndsAtTheFirstLineLessIndented) {
    const parser_result result =
        convert<Tpythonparser>("    x = 1\n    if x:\n        y()\nz = 2\n");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.chart_end, 33);
    EXPECT_EQ(convert<Tpythonparser>("    x = 1\n\n# done\n").chart_end, 0);
}

TEST(Python, StringsAndGroupsAreWholeTokens) {
    // Each text is one statement: what looks like a line end, a quotation
    // mark, a brace or a comment inside it belongs to it.
    const std::string_view texts[] = {
        "x = f\"{a['k']!r:>{width}} {{literal}} {\"nested\"}\"\n",
        "x = f'{x:{\"'\"}}' + f'''{\n  y}'''\n",
        "x = rb'\\q' + Rb\"\\\"\" + u'\\''\n",
        "x = \"\"\"a\n'''\n\"\"\" + '''b\n\"\"\"'''\n",
        "x = [1,  # ]\n     ')', \"(\"]\n",
        "x = {k: (lambda v: v)(k)\n     for k in range(3) if k}\n",
        "x = 1 + \\\n    2\n",
        "x = y if (n := 3) else z; w = 1\n",
    };
    for (const std::string_view text : texts) {
        const parser_result result = convert<Tpythonparser>(text);
        ASSERT_TRUE(result.ok) << text << ": " << result.message;
        const std::string code = "<code/>1-" + std::to_string(text.size() - 1) + "<";
        EXPECT_NE(result.xml.find(code), std::string::npos) << text << ": " << result.xml;
    }
}

TEST(Python, DocstringsAndCommentsGoToTheCommentText) {
    const parser_result result = convert<Tpythonparser>("\"\"\"Doc.\"\"\"\nx = 1  # one\n");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.comment_text.substr(0, 11), "\"\"\"Doc.\"\"\"\n");
    EXPECT_EQ(result.comment_text.substr(18, 5), "# one");
    EXPECT_EQ(result.code_text.substr(0, 18), std::string(10, ' ') + "\nx = 1  ");
}
