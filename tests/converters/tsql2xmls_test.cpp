/*
 * Tests the T-SQL converter in two tables: source texts with the exact statement XML expected, and
 * single tokens with their start, kind and length. The statement rows show that plain statements
 * run on until the next statement keyword and merge into one code element, that CASE expressions
 * and bracket groups hide the keywords inside them, and that TRY and CATCH blocks behave like
 * BEGIN blocks. The token rows show how the reader merges keyword pairs, passes comments and
 * strings inside groups, and reports unclosed text.
 */
#include "tests/converters/converter_cases.h"
#include "converters/tsql2xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(TsqlConverter, StatementForms) {
    // Without BEGIN, an IF or ELSE branch takes only one statement, so in the row with "ELSE PRINT
    // 3 PRINT 4" the last PRINT lands after the closing if as code at 50-56; an unclosed string or
    // group stretches its code element to 13, past the 9-character text.
    const xml_case cases[] = {
        // statements run until the next one starts and merge into one element
        {"SELECT a FROM t UPDATE t SET a = 1 PRINT 'x'",
         "<statement>1-6<code/>1-44</statement>49-49"},
        {"IF @a = 1 PRINT 'one' ELSE PRINT 'two'",
         "<statement>1-2<if>1-9<statement>11-15<code/>11-21</statement>17-21<statement>28-32"
         "<code/>28-38</statement>34-38</if>34-38</statement>43-43"},
        // a CASE expression never ends a statement
        {"SELECT CASE WHEN a = 1 THEN 2 END FROM t", "<statement>1-6<code/>1-40</statement>45-45"},
        {"SELECT CASE WHEN a = 1 THEN CASE b WHEN 1 THEN 2 END ELSE 3 END, x FROM t",
         "<statement>1-6<code/>1-73</statement>78-78"},
        {"IF @a = 1 BEGIN PRINT 1 PRINT 2 END ELSE PRINT 3 PRINT 4",
         "<statement>1-2<if>1-9<statement>17-21<code/>17-31</statement>33-35<statement>42-46"
         "<code/>42-48</statement>48-48</if>48-48<code/>50-56</statement>61-61"},
        {"WHILE @i < 10 BEGIN SET @i = @i + 1 IF @i = 5 BREAK ELSE CONTINUE END",
         "<statement>1-5<whiledo>1-13<statement>21-23<code/>21-35<if>37-45<statement>47-51"
         "<break/>47-51</statement>47-51<statement>58-65<continue/>58-65</statement>58-65"
         "</if>58-65</statement>67-69</whiledo>67-69</statement>74-74"},
        {"RETURN @x", "<statement>1-6<return/>1-9</statement>14-14"},
        {"GOTO done PRINT 1 done: RETURN",
         "<statement>1-4<goto/>1-9<code/>11-17<label/>19-23<return/>25-30</statement>35-35"},
        // a group hides the keywords inside it
        {"IF EXISTS (SELECT 1 FROM t WHERE a = (1)) RETURN",
         "<statement>1-2<if>1-41<statement>43-48<return/>43-48</statement>43-48</if>43-48"
         "</statement>53-53"},
        {"BEGIN TRANSACTION UPDATE t SET a = 1 COMMIT TRANSACTION",
         "<statement>1-17<code/>1-55</statement>60-60"},
        // TRY and CATCH blocks count like BEGIN blocks: the list goes on after them
        {"BEGIN TRY SELECT 1 END TRY BEGIN CATCH PRINT 2 END CATCH",
         "<statement>1-9<code/>11-46</statement>61-61"},
        {"BEGIN TRY\n  SELECT 1\nEND TRY\nBEGIN CATCH\n  RETURN\nEND CATCH\nPRINT 3",
         "<statement>1-9<code/>13-20<return/>44-49<code/>61-67</statement>70-70"},
        // a branch that BEGIN TRY opens ends with its CATCH block
        {"IF @a = 1 BEGIN TRY SELECT 1 END TRY BEGIN CATCH PRINT 2 END CATCH PRINT 3",
         "<statement>1-2<if>1-9<statement>21-26<code/>21-56</statement>58-66</if>58-66"
         "<code/>68-74</statement>79-79"},
        // an UPDATE without SET runs into the end of the text
        {"SELECT 1 UPDATE t", "<statement>1-6<code/>1-8</statement>22-22"},
        {"SELECT 'x", "<statement>1-6<code/>1-13</statement>14-14"},
        {"SELECT (a", "<statement>1-6<code/>1-13</statement>14-14"},
    };
    // Every row is checked separately through expect_xml for Ttsqlsparser.
    for (const auto& c : cases)
        expect_xml<Ttsqlsparser>(c);
}

TEST(TsqlConverter, TokenReader) {
    const token_case cases[] = {
        {"BEGIN TRY x", 1, tkTry, 9},
        {"begin /* c */ catch x", 1, tkCatch, 19},
        {"END TRY x", 1, tkEnd, 7},
        {"end  catch x", 1, tkEnd, 10},
        {"END x", 1, tkEnd, 3},
        {"BEGIN TRAN", 1, tkIdent, 10},
        {"BEGIN x", 1, tkBegin, 5},
        {"UPDATE t SET a = 1", 1, tkUpdate, 12},
        {"CASE WHEN (a) THEN ')' END x", 1, tkCase, 26},
        {"(a (b) ')' -- )\n)", 1, tkParenGroup, 17},
        {"(a", 1, tkUnclosed, 6},
        {"lbl : x", 1, tkLabel, 5},
        {"@v#1.x$ = 1", 1, tkIdent, 7},
        {"1;", 1, tkOther, 1},
        {"'abc", 1, tkOpenString, 8},
        {"/* c", 1, tkOpenComment, 8},
        {"Raiserror", 1, tkRaise, 9},
    };
    // Each token row is read from its given start position and compared on kind and length.
    for (const auto& c : cases)
        expect_token<Ttsqlsparser>(c);
}
