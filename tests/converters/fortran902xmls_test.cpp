#include "tests/converters/converter_cases.h"
#include "converters/fortran902xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(Fortran90Converter, StatementForms) {
    const xml_case rows[] = {
        // a label-terminated DO ends with "</for>" over the line end after its label line
        {"DO 10 I = 1, N\nX = X + I\n10 CONTINUE\n",
         "<statement>1-2<for>1-14<statement>15-15<code/>16-24<label/>26-27<code/>29-36"
         "</statement>37-37</for>37-37</statement>40-40"},
        // two loops sharing their terminal label both end after that line
        {"DO 10 I = 1, N\nDO 10 J = 1, M\nX = X + I\n10 CONTINUE\nY = 2\n",
         "<statement>1-2<for>1-14<statement>15-15<for>16-29<statement>30-30<code/>31-39"
         "<label/>41-42<code/>44-51</statement>52-52</for>52-52</statement>52-52</for>52-52"
         "<code/>53-57</statement>61-61"},
        // a logical IF: the range ends at ")", the body is one line
        {"IF (X .GT. 0) Y = 1",
         "<statement>1-2<if>1-13<statement>15-15<code/>15-20</statement>20-21</if>20-21"
         "</statement>24-24"},
        // an ELSE IF chain: both "</if>" over END IF
        {"IF (A) THEN\nB\nELSE IF (C) THEN\nD\nEND IF\n",
         "<statement>1-2<if>1-11<statement>12-12<code/>13-13</statement>15-18<statement>20-21"
         "<if>20-30<statement>31-31<code/>32-32</statement>34-36</if>34-39</statement>34-39"
         "</if>34-39</statement>43-43"},
        // one word ELSEIF
        {"IF (A) THEN\nB\nELSEIF (C) THEN\nD\nELSE\nE\nEND IF\n",
         "<statement>1-2<if>1-11<statement>12-12<code/>13-13</statement>15-20<statement>15-20"
         "<if>19-29<statement>30-30<code/>31-31</statement>33-36<statement>37-37<code/>38-38"
         "</statement>40-42</if>40-45</statement>40-45</if>40-45</statement>49-49"},
        // a continuation "&" joins the next line to the statement
        {"A = B + &\nC\nD = 1\n", "<statement>1-1<code/>1-17</statement>21-21"},
        {"A = B + & ! note\n  & C\n", "<statement>1-1<code/>1-22</statement>26-26"},
        {"SELECT CASE (K)\nCASE (1)\nX = 1\nCASE DEFAULT\nX = 0\nEND SELECT\n",
         "<statement>1-6<switch>1-15<case/>17-24<statement>25-25<code/>26-30</statement>32-43"
         "<else/>32-43<statement>44-44<code/>45-49</statement>51-53</switch>51-60"
         "</statement>64-64"},
        // ENDSELECT in one word ends the last branch too
        {"SELECT CASE (K)\nCASE (1)\nX = 1\nENDSELECT\nY = 1",
         "<statement>1-6<switch>1-15<case/>17-24<statement>25-25<code/>26-30</statement>32-40"
         "</switch>32-40<code/>42-46</statement>49-49"},
        {"SELECT CASE (K)\nEND SELECT",
         "<statement>1-6<switch>1-15</switch>17-26</statement>29-29"},
        {"WHERE (A > 0) A = 0\n",
         "<statement>1-5<if>1-13<statement>15-15<code/>15-19</statement>20-20</if>20-20"
         "</statement>23-23"},
        // a masked ELSEWHERE chains a WHERE into the false branch
        {"WHERE (A > 0)\nA = 0\nELSEWHERE (A < 0)\nA = 1\nELSEWHERE\nA = 2\nEND WHERE\n",
         "<statement>1-5<if>1-13<statement>14-14<code/>15-19</statement>21-29<statement>21-29"
         "<if>25-37<statement>38-38<code/>39-43</statement>45-53<statement>54-54<code/>55-59"
         "</statement>61-63</if>61-69</statement>61-69</if>61-69</statement>73-73"},
        // a construct name is a label
        {"outer: DO I = 1, 3\nX = 1\nEND DO outer\n",
         "<statement>1-6<label/>1-6<for>8-18<statement>19-19<code/>20-24</statement>26-28"
         "</for>26-37</statement>41-41"},
        {"DO WHILE (I < 3)\nI = I + 1\nEND DO",
         "<statement>1-2<whiledo>1-17<statement>17-17<code/>18-26</statement>28-30"
         "</whiledo>28-33</statement>36-36"},
        // a bare DO: its body is the lines up to END DO
        {"DO\nX = 1\nIF (X > 2) EXIT\nEND DO\n",
         "<statement>1-2<loop>1-3<statement>3-3<code/>4-8<if>10-19<statement>21-24"
         "<code/>21-24</statement>25-25</if>25-25</statement>26-28</loop>26-31</statement>35-35"},
        {"FORALL (I=1:N) A(I) = 0\n",
         "<statement>1-6<for>1-14<statement>16-16<code/>16-23</statement>24-24</for>24-24"
         "</statement>27-27"},
        {"FORALL (I=1:N)\nA(I) = 0\nEND FORALL\n",
         "<statement>1-6<for>1-14<statement>15-15<code/>16-23</statement>25-27</for>25-34"
         "</statement>38-38"},
        {"GOTO 10\nSTOP\nRETURN\n10 CONTINUE",
         "<statement>1-4<goto/>1-8<exit/>9-13<return/>14-19<label/>21-22<code/>24-31"
         "</statement>34-34"},
        {"X = 1; Y = 2", "<statement>1-1<code/>1-13</statement>17-17"},
        // construct names after THEN, ELSE and END IF
        {"IF (A) THEN outer\nB\nELSE outer\nC\nEND IF outer",
         "<statement>1-2<if>1-11<statement>18-18<code/>19-19</statement>21-24<statement>31-31"
         "<code/>32-32</statement>34-36</if>34-45</statement>48-48"},
        // the labels of an arithmetic IF are its statement
        {"IF (X) 10, 20, 30\nY = 1",
         "<statement>1-2<if>1-6<statement>8-9<code/>8-17</statement>18-18</if>18-18<code/>19-23"
         "</statement>26-26"},
        // a region that starts with an IF is converted to its end
        {"IF (A) THEN\nB\nEND IF\nC = 1",
         "<statement>1-2<if>1-11<statement>12-12<code/>13-13</statement>15-17</if>15-20"
         "<code/>22-26</statement>29-29"},
        // an IF left open by the end of the unit
        {"IF (A) THEN\nB\nENDSUBROUTINE",
         "<statement>1-2<if>1-11<statement>12-12<code/>13-13</statement>15-27</if>15-27"
         "</statement>15-27"},
        {"#define X\nX = 1 ! note", "<statement>1-9<code/>11-22</statement>25-25"},
        // "::" is no construct name
        {"real::x\nx = 1", "<statement>1-4<code/>1-13</statement>16-16"},
    };
    expect_xml<Tfortran90parser>(rows);
}

TEST(Fortran90Converter, Errors) {
    const error_case rows[] = {
        {"IF (A\nB = 1", 25, 7},                      // no closing ")"
        {"IF A\nB = 1", 25, 6},                       // neither ")" nor THEN
        {"SELECT CASE (K)\nCASE (1)\nX = 1", 17, 34}, // end of text inside SELECT
        {"DO I = 1, 3\nSELECT CASE (K)\n", 17, 32},
    };
    expect_errors<Tfortran90parser>(rows);
}

TEST(Fortran90Converter, TokenReader) {
    const token_case rows[] = {
        // "&" and the line end after it read as one blank at the line end
        {"A + &\nB", 5, tkSpace, 1, 6},
        {"A + & ! c\nB", 5, tkSpace, 1, 10},
        {"A + &\n  & B", 9, tkIdent, 1, 11},
        {"A + & B", 5, tkIdent, 1, 7},
        {"CASE DEFAULT\n", 1, tkCaseElse, 12, 1},
        {"case (1:3)\n", 1, tkCase, 6, 1},
        {"outer: DO", 1, tkLabel, 6, 1},
        {"'it''s' x", 1, tkString, 7, 1},
        {"\"it", 1, tkOpenString, 7, 1},
        {"x\r\ny", 2, tkNewLine, 2, 2},
        {"x\ny", 2, tkNewLine, 1, 2},
        {"1234 x", 1, tkNumber, 4, 1},
        {"X.GT.0", 1, tkIdent, 6, 1},
        {"= 1", 1, tkOther, 1, 1},
        {"EndDo", 1, tkEnd, 5, 1},
        {"ENDMODULE", 1, tkEndUnit, 9, 1},
    };
    expect_tokens<Tfortran90parser>(rows);
    EXPECT_EQ(reader_error<Tfortran90parser>("'abc", 1), errNoQuote);
    EXPECT_EQ(reader_error<Tfortran90parser>("= 1", 1), errSyntax);
}

// Runs of continuations and of CASE words are read without nesting the reader.
TEST(Fortran90Converter, LongRunsOfLookAheadWords) {
    std::string amps = "A = B";
    for (int i = 0; i < 200000; ++i)
        amps += " &";
    amps += "\nC = 1";
    parser_result result = convert<Tfortran90parser>(amps);
    EXPECT_TRUE(result.ok) << result.message;

    std::string cases = "SELECT CASE (K)\n";
    for (int i = 0; i < 100000; ++i)
        cases += "CASE ";
    cases += "\nEND SELECT\n";
    result = convert<Tfortran90parser>(cases);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(check_statement_xml(result.xml));
}
