#include "converters/foxpro2xmls.h"

#include "tests/converters/converter_cases.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;
using namespace quill::testing;

namespace {

parser_result convert(std::string_view code) {
    return quill::testing::convert<Tfoxproparser>(code);
}

} // namespace

// Code text, expected statement XML (without the end marker).
TEST(FoxProConverter, StatementForms) {
    const xml_case rows[] = {
        // "</if>" is marked over the line end after ENDIF
        {"IF x > 1\ny = 2\nELSE\ny = 3\nENDIF",
         "<statement>1-2<if>1-9<statement>9-9<code/>10-15</statement>16-19<statement>20-20"
         "<code/>21-26</statement>27-31</if>32-33</statement>34-34"},
        {"DO CASE\nCASE a\nx = 1\nOTHERWISE\nx = 2\nENDCASE",
         "<statement>1-7<switch>1-8<case/>9-15<statement>15-15<code/>16-21</statement>22-30"
         "<else/>22-30<statement>31-31<code/>32-37</statement>38-44</switch>38-44"
         "</statement>47-47"},
        // SCAN is a loop; DO proc is a plain statement
        {"SCAN\nDO myproc\nENDSCAN",
         "<statement>1-4<for>1-5<statement>5-5<code/>6-15</statement>16-22</for>16-24"
         "</statement>25-25"},
        // a comment after a statement: one code item over both lines
        {"x = 1 && note\ny = 2", "<statement>1-1<code/>1-21</statement>22-22"},
        {"DO WHILE x\ny = 1\nENDDO\nz = 1",
         "<statement>1-8<whiledo>1-11<statement>11-11<code/>12-17</statement>18-22"
         "</whiledo>18-22<code/>24-30</statement>31-31"},
        {"do while .T.\nenddo",
         "<statement>1-8<whiledo>1-13<statement>13-13</statement>14-18</whiledo>14-18"
         "</statement>21-21"},
        // jumps inside a loop; "</for>" runs from ENDFOR through its line end
        {"FOR i = 1 TO 9\nIF i > 3\nEXIT\nENDIF\nLOOP\nENDFOR",
         "<statement>1-3<for>1-15<statement>15-15<if>16-24<statement>24-24<break/>25-28"
         "</statement>30-34</if>35-35<continue/>36-39</statement>41-46</for>41-48"
         "</statement>49-49"},
        {"RETURN .T.\nx = 1", "<statement>1-6<return/>1-11<code/>12-18</statement>19-19"},
        // ELSE with more on its line opens a multi-line block there
        {"IF a\nx\nELSE y = 1\nz = 2\nENDIF",
         "<statement>1-2<if>1-5<statement>5-5<code/>6-7</statement>8-11<statement>13-13"
         "<code/>13-24</statement>25-29</if>30-31</statement>32-32"},
        // "</if>" over the line end that follows the comment after ENDIF
        {"IF a\nx\nENDIF && done\ny",
         "<statement>1-2<if>1-5<statement>5-5<code/>6-7</statement>8-12</if>21-21"
         "<code/>22-24</statement>25-25"},
        // ENDPROC ends the outermost list; the rest is not converted
        {"x = 1\nENDPROC\ny = 2", "<statement>1-1<code/>1-6</statement>7-13"},
        // ";" continues a statement on the next line
        {"x = 1 + ;\n 2\ny = 3", "<statement>1-1<code/>1-20</statement>21-21"},
        // ";" before a carriage return continues a comment
        {"* note ;\r\nstill comment\r\nx = 1", "<statement>1-23<code/>26-32</statement>35-35"},
        // print, call and macro lines
        {"? \"hi\"\n=f(1)\n&cmd", "<statement>1-1<code/>1-19</statement>20-20"},
        {"DO myproc WITH 1\nDO\nDO CASE\nCASE a\nENDCASE",
         "<statement>1-3<code/>1-20<switch>21-28<case/>29-35<statement>35-35</statement>36-42"
         "</switch>36-42</statement>45-45"},
        // a stray string or WHILE is skipped
        {"\"abc\"\nx = 1", "<statement>1-5<code/>7-13</statement>14-14"},
        {"WHILE x\ny", "<statement>1-5<code/>7-11</statement>12-12"},
        // the end marker inside a continued comment ends it
        {"* x;\r\x01 y", "<statement>1-5</statement>6-6"},
    };
    expect_xml<Tfoxproparser>(rows);
}

// Code text, error code, error position.
TEST(FoxProConverter, Errors) {
    const error_case rows[] = {
        {"FOR i = 1 TO 3\nx = 1", 15, 24}, // no ENDFOR before the end
        {"FOR i = 1 TO 3\nx = 1\nENDDO", 15, 27},
        {"DO WHILE x\ny = 1\nENDFOR", 2, 24}, // no ENDDO
        {"IF x\ny = 1", 13, 14},              // no ENDIF
        {"IF x\ny\nELSE\nz\nENDDO", 13, 20},
        {"DO CASE\nCASE a\nx\nOTHERWISE y\nENDCASE", 14, 29}, // OTHERWISE not alone
        {"DO CASE\nx = 1\nENDCASE", 16, 10},                  // no CASE after DO CASE
        {"DO CASE\nCASE a\nx = 1\n", 17, 25},                 // no ENDCASE
        {"DO CASE\nCASE a\nOTHERWISE\nx\nENDIF", 17, 33},
        {"DO CASE\nCASE a\nELSE\nENDCASE", 17, 20},
    };
    for (const auto& r : rows)
        expect_error<Tfoxproparser>(r);
}

TEST(FoxProConverter, TokenReader) {
    struct row {
        const char* code;
        int pos;
        std::uint8_t kind;
        int len;
        int error; // recorded by the reader; 31 for none
    } rows[] = {
        {"DO WHILE x", 1, tkDoWhile, 8, 31},
        {"do  case", 1, tkSelect, 8, 31},
        {"DO ;\r\n WHILE x", 1, tkDoWhile, 12, 31}, // across a continued line
        {"DO  proc", 1, tkIdent, 4, 31},            // DO and the blanks after it
        {"DO WHILEX", 1, tkIdent, 3, 31},
        {"RETU", 1, tkReturn, 4, 31},
        {"m.x-1 = 2", 1, tkIdent, 5, 31},
        {"a]b:c", 1, tkIdent, 5, 31},
        {"\"a'b\" x", 1, tkString, 5, 31},
        {"'abc\nx", 1, tkOpenString, 4, 21},
        {"# x ; y\nz", 1, tkComment, 7, 31},
        {"&& x", 1, tkComment, 4, 31},
        {"&x", 1, tkOther, 1, 31},
        {"x ; rest\r\ny", 3, tkSpace, 8, 31},
        {"\n\nx", 1, tkNewLine, 2, 31},
        {"\r\n\r\nx", 1, tkNewLine, 2, 31},
        {"=x", 1, tkIdent, 1, 31},
        {"(1)", 1, tkOther, 1, 36},
        {"x", 2, tkNewLine, 2, 31},
    };
    for (const auto& r : rows) {
        Tfoxproparser p;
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

// A run of DO words is measured, not read recursively, so it neither exhausts
// the stack nor stalls.
TEST(FoxProConverter, LongRunsOfDo) {
    std::string code;
    for (int i = 0; i < 100000; ++i)
        code += "DO ";
    const parser_result result = convert(code);
    EXPECT_TRUE(result.ok) << result.message;
}
