/*
 * Tests the SQR converter against three tables: source texts with the exact statement XML they
 * must give, texts that must fail, and single tokens that the token reader must return. Each row
 * goes to a checking helper from converter_cases.h, instantiated for Tsqrparser. The rows cover
 * if, while and evaluate blocks with their end keywords, labels and goto, select paragraphs,
 * parenthesised groups spanning lines, and the end of a procedure ending the statement list.
 */
#include "tests/converters/converter_cases.h"
#include "converters/sqr2xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(SqrConverter, StatementForms) {
    // A name followed by ":" is a label, but one that starts with "$" is not, so "$done:\nx"
    // becomes a single code element of 1-8; in the evaluate row, the first "when" has no
    // statements and gives an empty statement before the next case.
    const xml_case cases[] = {
        {"if #x = 1\nshow 'one'\nend-if",
         "<statement>1-2<if>1-9<statement>11-14<code/>11-20</statement>22-27</if>22-27"
         "</statement>30-30"},
        {"done:\nx", "<statement>1-5<label/>1-5<code/>7-7</statement>10-10"},
        {"$done:\nx", "<statement>1-6<code/>1-8</statement>11-11"},
        {"while #i < 3\n  add 1 to #i\n  if #i = 2\n    break\n  else\n    show #i\n  end-if\n"
         "end-while",
         "<statement>1-5<whiledo>1-12<statement>16-18<code/>16-26<if>30-38<statement>44-48"
         "<break/>44-48</statement>52-55<statement>61-64<code/>61-67</statement>71-76"
         "</if>71-76</statement>78-86</whiledo>78-86</statement>89-89"},
        {"evaluate #x\n  when = 1\n  when = 2\n    show 'low'\n  when-other\n    stop quiet\n"
         "end-evaluate",
         "<statement>1-8<switch>1-14<case/>15-22<statement>26-29</statement>26-29<case/>26-33"
         "<statement>39-42<code/>39-48</statement>52-61<else/>52-61<statement>67-76"
         "<exit/>67-76</statement>78-89</switch>78-89</statement>92-92"},
        // a select paragraph is one code element of its own
        {"begin-select\nname &name\n  show &name\nfrom t\nend-select\nlet #a = 1",
         "<statement>1-12<code/>1-54<code/>56-65</statement>68-68"},
        // an END-SELECT with no open code element stands alone
        {"if #a\nend-select\nend-if",
         "<statement>1-2<if>1-5<statement>7-16<code/>7-16</statement>18-23</if>18-23"
         "</statement>26-26"},
        {"goto loop1\nloop1:\nstop", "<statement>1-4<goto/>1-10<label/>12-17<exit/>19-22"
                                     "</statement>25-25"},
        {"show 'a' ('b' ! c )\n)\nshow", "<statement>1-4<code/>1-26</statement>29-29"},
        // the end of a procedure ends the list
        {"move 'x' to $y\nend-procedure\nshow 'z'", "<statement>1-4<code/>1-14</statement>16-28"},
    };
    // Each row is checked on its own through the same helper.
    for (const auto& c : cases)
        expect_xml<Tsqrparser>(c);
}

TEST(SqrConverter, Errors) {
    // Each row pairs a text with two numbers for expect_error: an if without end-if, a while
    // closed by end-if, an evaluate cut off by end-procedure, and an end-if inside an evaluate
    // branch.
    const error_case cases[] = {
        {"if #x = 1\n  show 'x'", 13, 24},
        {"while #x\n  show 'x'\nend-if", 4, 27},
        {"evaluate #x\nend-procedure", 16, 26},
        {"evaluate #x\n  when = 1\n    show 'x'\n  end-if", 3, 45},
    };
    for (const auto& c : cases)
        expect_error<Tsqrparser>(c);
}

TEST(SqrConverter, TokenReader) {
    // The fields are the text, the 1-based start of the token, its kind and its length; for
    // example, "stop ! c\n quiet" gives one tkExit of 15 characters because the comment and the
    // line end between the two words are taken into it, while "stop quietly" stops after 4 because
    // "quietly" is a different word.
    const token_case cases[] = {
        {"stop quiet", 1, tkExit, 10},
        {"stop ! c\n quiet", 1, tkExit, 15},
        {"stop quietly", 1, tkExit, 4},
        {"a.b: x", 1, tkIdent, 4}, // "." rules out a label
        {"a:b x", 1, tkIdent, 3},
        {"#include 'x'", 1, tkSqlStatement, 8},
        {"&col", 1, tkIdent, 4},
        {"End-If", 1, tkEndIf, 6},
        {"('a)' (b))", 1, tkParenGroup, 10},
        {"(a", 1, tkUnclosed, 6},
        {"'a", 1, tkOpenString, 6},
        {"= 1", 1, tkOther, 1},
    };
    // Every token row is checked separately, each from its own start position.
    for (const auto& c : cases)
        expect_token<Tsqrparser>(c);
}
