/*
 * Tests for the Fortran 77 converter, driven by the shared case helpers. Fixed-form source goes
 * in, and each table checks one of four things: the statement XML with its start-end character
 * positions, error codes with their positions, single reads of the token reader, or how lines
 * longer than 72 columns are handled. Each table is handed whole to a helper templated on the
 * parser class.
 */
#include "tests/converters/converter_cases.h"
#include "converters/fortran772xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(Fortran77Converter, StatementForms) {
    // Positions count characters from 1 over the whole text, line ends included. In the first row,
    // "DO 10 I = 1, N" fills columns 7-20 and its line end is 21. The second line runs 22-36, and
    // the third line starts at 38, so its label "10" sits at 41-42.
    const xml_case rows[] = {
        {"      DO 10 I = 1, N\n      X = X + I\n   10 CONTINUE\n",
         "<statement>1-6<for>7-20<statement>21-21<code/>28-36<label/>41-42<code/>44-51"
         "</statement>52-52</for>52-52</statement>55-55"},
        {"      DO 10 I = 1, N\n      DO 10 J = 1, M\n      X = X + I\n   10 CONTINUE\n"
         "      Y = 2",
         "<statement>1-6<for>7-20<statement>21-21<for>28-41<statement>42-42<code/>49-57"
         "<label/>62-63<code/>65-72</statement>73-73</for>73-73</statement>73-73</for>73-73"
         "<code/>80-84</statement>87-87"},
        {"      IF (X .GT. 0) Y = 1",
         "<statement>1-6<if>7-19<statement>21-21<code/>21-26</statement>26-27</if>26-27"
         "</statement>30-30"},
        // both "</if>" over END IF
        {"      IF (A) THEN\n      B\n      ELSE IF (C) THEN\n      D\n      END IF\n",
         "<statement>1-6<if>7-17<statement>18-18<code/>25-25</statement>33-36<statement>38-39"
         "<if>38-48<statement>49-49<code/>56-56</statement>64-66</if>64-69</statement>64-66"
         "</if>64-69</statement>73-73"},
        {"      IF (A) THEN\n      B\n      ELSEIF (C) THEN\n      D\n      ENDIF",
         "<statement>1-6<if>7-17<statement>18-18<code/>25-25</statement>33-38<statement>33-38"
         "<if>37-47<statement>48-48<code/>55-55</statement>63-67</if>63-67</statement>63-67"
         "</if>63-67</statement>70-70"},
        {"      IF (A) THEN\n      B\n      ELSE\n      C\n      ENDIF\n      D = 1",
         "<statement>1-6<if>7-17<statement>18-18<code/>25-25</statement>33-36<statement>37-37"
         "<code/>44-44</statement>52-56</if>52-56<code/>64-68</statement>71-71"},
        // a "C" in column 1 makes a comment line, also on the first line
        {"C     comment\n      X = 1", "<statement>1-13<code/>21-25</statement>28-28"},
        {"*     star\n      X = 1\nc     note\n      Y = 2",
         "<statement>1-10<code/>18-45</statement>48-48"},
        // a mark in column 6 continues the statement
        {"      X = A\n     &+ B\n      Y = 1", "<statement>1-6<code/>7-33</statement>36-36"},
        {"      DO I = 1, N\n      X = 1\n      ENDDO\n      Y = 2",
         "<statement>1-6<for>7-17<statement>18-18<code/>25-29</statement>37-41</for>37-41"
         "<code/>49-53</statement>56-56"},
        // END DO in two words; DO WHILE is a DO like any other
        {"      DO WHILE (I .LT. 3)\n      I = I + 1\n      END DO",
         "<statement>1-6<for>7-25<statement>26-26<code/>33-41</statement>49-51</for>49-54"
         "</statement>57-57"},
        {"      DO\n      X = 1\n      END DO",
         "<statement>1-6<loop>7-9<statement>9-9<code/>16-20</statement>28-30</loop>28-33"
         "</statement>36-36"},
        {"      IF (X) 10, 20, 30\n      Y = 1",
         "<statement>1-6<if>7-12<statement>14-15<code/>14-23</statement>24-24</if>24-24"
         "<code/>31-35</statement>38-38"},
        {"      GO TO 10\n      STOP\n      RETURN\n   10 CONTINUE",
         "<statement>1-6<goto/>7-15<exit/>22-26<return/>33-38<label/>43-44<code/>46-53"
         "</statement>56-56"},
        // a tab in the label columns is tab layout, never a continuation
        {"\tX = 1\n\tY = 2", "<statement>1-1<code/>2-13</statement>16-16"},
        // an IF ended by ENDDO
        {"      IF (A) THEN\n      B\n      ENDDO",
         "<statement>1-6<if>7-17<statement>18-18<code/>25-25</statement>33-37</if>33-37"
         "</statement>33-37"},
    };
    expect_xml<Tfortran77parser>(rows);
}

TEST(Fortran77Converter, Errors) {
    // Both cases report error 25 at the first character of the next line: 13 after the
    // 11-character "      IF (A" and its line end, and 12 after the 10-character "      IF A".
    const error_case rows[] = {
        {"      IF (A\n      B = 1", 25, 13},
        {"      IF A\n      B = 1", 25, 12},
    };
    expect_errors<Tfortran77parser>(rows);
}

TEST(Fortran77Converter, TokenReader) {
    // At the line end, position 12, the blank token covers the LF, the five label columns and the
    // column-6 mark, 7 characters in all, or 8 with a CR. A "0" in column 6, or a "C" in column 1
    // that makes a comment line, leaves a plain one-character line end.
    const token_case rows[] = {
        // a line end before a continuation line covers its label columns too
        {"      X = A\n     &+ B", 12, tkSpace, 7, 12},
        {"      X = A\r\n     1+ B", 12, tkSpace, 8, 12},
        {"      X = A\n     0+ B", 12, tkNewLine, 1, 12},
        {"      X = A\nC    1+ B", 12, tkNewLine, 1, 12},
        {"      X = A\nC    1+ B", 13, tkComment, 9, 13},
        {"X ! note", 3, tkComment, 6, 3},
        {"MY_VAR", 1, tkIdent, 2, 1},
        {"'it''s' x", 1, tkString, 7, 1},
        {"ENDIF", 1, tkEndIf, 5, 1},
        {"EndDo", 1, tkEndDo, 5, 1},
        {";", 1, tkOther, 1, 1},
        {"&", 1, tkOther, 1, 1},
    };
    expect_tokens<Tfortran77parser>(rows);
    // A quote left open up to the end of the text gives errNoQuote.
    EXPECT_EQ(reader_error<Tfortran77parser>("'abc", 1), errNoQuote);
    EXPECT_EQ(reader_error<Tfortran77parser>("#", 1), errSyntax);
}

// The column-73 cut changes only the working text: the code and comment texts
// keep the original columns.
// Text from column 73 on is a comment.
TEST(Fortran77Converter, LongLinesEndAtColumn72) {
    const std::string code = "      X = 1" + std::string(61, ' ') + "IF (A) THEN\n      Y = 2";
    const xml_case rows[] = {{code, "<statement>1-6<code/>7-95</statement>98-98"}};
    expect_xml<Tfortran77parser>(rows);
}

TEST(Fortran77Converter, LongLinesKeepTheirTextsWhole) {
    // "SEQ00010" fills columns 73-80, past the cut.
    const std::string line = "      X = 1" + std::string(61, ' ') + "SEQ00010";
    const parser_result result = convert<Tfortran77parser>(line);
    // ASSERT stops the test here, so the checks below never read the texts of a failed conversion.
    ASSERT_TRUE(result.ok);
    // The code text keeps the line whole, columns 73-80 included.
    EXPECT_EQ(result.code_text.substr(0, line.size()), line);
    // No character other than blanks, CR, LF or \x01 may reach the comment text.
    EXPECT_EQ(result.comment_text.find_first_not_of(" \r\n\x01"), std::string::npos);
}
