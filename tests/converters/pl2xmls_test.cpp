#include "tests/converters/converter_cases.h"
#include "converters/pl2xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(PlsqlConverter, StatementForms) {
    const xml_case cases[] = {
        {"BEGIN x := 1; y := 2; END;", "<statement>1-5<code/>7-21</statement>31-31"},
        // each ELSIF opens a list from its "IF" holding a nested conditional
        {"IF a THEN b; ELSIF c THEN d; ELSE e; END IF;",
         "<statement>1-2<if>1-9<statement>11-11<code/>11-12</statement>14-18<statement>17-19"
         "<if>17-25<statement>27-27<code/>27-28</statement>30-33<statement>35-35<code/>35-36"
         "</statement>38-40</if>42-43</statement>42-43</if>42-43</statement>49-49"},
        {"EXIT WHEN i > 10;",
         "<statement>1-4<if>6-17<statement>1-4<break/>1-4</statement>1-4</if>17-17"
         "</statement>22-22"},
        {"LOOP x; END LOOP;",
         "<statement>1-4<loop>1-4<statement>6-6<code/>6-7</statement>9-11</loop>9-16"
         "</statement>22-22"},
        {"FOR i IN 1..3 LOOP x; END LOOP;",
         "<statement>1-3<for>1-18<statement>20-20<code/>20-21</statement>23-25</for>27-30"
         "</statement>36-36"},
        {"WHILE a LOOP EXIT; END LOOP;",
         "<statement>1-5<whiledo>1-12<statement>14-17<break/>14-17</statement>20-22"
         "</whiledo>24-27</statement>33-33"},
        {"BEGIN x; EXCEPTION WHEN OTHERS THEN x; END;",
         "<statement>1-5<code/>7-8<except>10-18<statement>10-18<switch>10-18<case/>20-35"
         "<statement>37-37<code/>37-38</statement>40-42</switch>40-42</statement>43-43"
         "</except>43-43</statement>48-48"},
        {"BEGIN\n  x;\nEXCEPTION\n  WHEN a THEN y;\n  WHEN OTHERS THEN RAISE;\nEND;\nz;",
         "<statement>1-5<code/>9-10<except>12-20<statement>12-20<switch>12-20<case/>24-34"
         "<statement>36-36<code/>36-37</statement>41-44<case/>41-56<statement>58-62"
         "<code/>58-63</statement>65-67</switch>65-67</statement>68-68</except>68-68"
         "<code/>70-71</statement>74-74"},
        {"CASE x WHEN 1 THEN a; WHEN 2 THEN b; ELSE c; END CASE;",
         "<statement>1-4<switch>1-6<case/>8-18<statement>20-20<code/>20-21</statement>23-26"
         "<case/>23-33<statement>35-35<code/>35-36</statement>38-41<else/>38-41<statement>43-43"
         "<code/>43-44</statement>46-48</switch>46-53</statement>59-59"},
        // a then-part that starts with CASE holds the whole CASE statement and
        // the statements after it
        {"IF a THEN CASE x WHEN 1 THEN y; END CASE; z; END IF;",
         "<statement>1-2<if>1-9<statement>11-14<switch>11-16<case/>18-28<statement>30-30"
         "<code/>30-31</statement>33-35</switch>33-40<code/>43-44</statement>46-48</if>50-51"
         "</statement>57-57"},
        {"<<top>> x; GOTO top; RETURN;",
         "<statement>1-7<label/>1-7<code/>9-10<goto/>12-20<return/>22-28</statement>33-33"},
        {"RAISE e; x := a - 1; y := 'a;b';", "<statement>1-5<code/>1-32</statement>37-37"},
        // a package body with several routines: each head runs to its IS or AS,
        // "END name;" closes a routine's block, and the package's END the package
        {"PACKAGE BODY p AS\nPROCEDURE a IS BEGIN x; END a;\nFUNCTION b(n NUMBER) RETURN NUMBER IS\n"
         "BEGIN\nIF n > 0 THEN RETURN n; END IF;\nRETURN 0;\nEND b;\nEND p;\n/",
         "<statement>1-7<code/>1-86<if>94-106<statement>108-113<return/>108-116</statement>118-120"
         "</if>122-123<return/>126-134</statement>153-153"},
        {"create or replace procedure q (a in number) as\n  v number;\nbegin\n  v := a;\nend;",
         "<statement>1-6<code/>1-74</statement>82-82"},
        // a declaration without a body is a plain statement
        {"PROCEDURE f(x NUMBER);\ny;", "<statement>1-9<code/>1-25</statement>28-28"},
        {"FORALL i IN 1..n INSERT INTO t VALUES (i);",
         "<statement>1-6<for>1-17<statement>18-23<code/>18-42</statement>42-42</for>42-42"
         "</statement>47-47"},
    };
    for (const auto& c : cases)
        expect_xml<Tplsparser>(c);
}

TEST(PlsqlConverter, Errors) {
    const error_case cases[] = {
        {"IF a THEN b;", 13, 18},              // no END IF
        {"IF a THEN b; ELSE c; END", 13, 30},  // END without IF
        {"IF a b; END IF;", 26, 8},            // no THEN before the ";"
        {"FOR i IN 1..3 x; END LOOP;", 19, 17}, // no LOOP before the ";"
        {"LOOP x; END;", 19, 13},
        {"x := 1", 37, 12},                    // no ";"
        {"BEGIN x; EXCEPTION WHEN OTHERS THEN y; END", 29, 48}, // handlers at the end
        {"FORALL i IN 1..n x;", 20, 20},      // no data-manipulation statement
        // a branch that ends at ELSIF: the branch loop stood still at it
        {"CASE WHEN x THEN a; ELSIF", 3, 26},
        {"CASE x WHEN 1 THEN a; ELSE b;", 28, 35},
    };
    for (const auto& c : cases)
        expect_error<Tplsparser>(c);
}

TEST(PlsqlConverter, TokenReader) {
    const token_case cases[] = {
        {"<<outer>> x", 1, tkLabel, 9},
        {"a << b", 3, tkSymbol, 2}, // no ">>" on the line: an operator
        {"a << b << c >> d", 8, tkLabel, 7},
        {"a << b << c\nx << y >>", 8, tkSymbol, 2},
        {"a << b << c\nx << y >>", 15, tkLabel, 7},
        {"x := 1", 3, tkOther, 1},
        {"a - b", 3, tkSymbol, 1},
        {"-- c\nx", 1, tkComment, 4},
        {"/* c */x", 1, tkComment, 7},
        {"/* c", 1, tkOpenComment, 8},
        {"'a''b'", 1, tkString, 3},
        {"'abc", 1, tkOpenString, 8},
        {"v_x#1.a$ := 1", 1, tkIdent, 8},
        {"elsif", 1, tkElseIf, 5}, // keywords in any case
        {"ForAll", 1, tkForAll, 6},
    };
    for (const auto& c : cases)
        expect_token<Tplsparser>(c);
}
