// Where a chart ends before its code does, per flowchart language: code that
// the language's rules close early (a routine's end with the next routine
// after it, a stray closing word), and the same language's code that is
// charted whole although blanks and a comment follow its last statement.
#include "converters/converters.h"
#include "statement/languages.h"
#include "statement/stmtxml.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace quill;

namespace {

struct chart_end_row {
    int language;             // index in the language list
    std::string_view early;   // code whose chart ends early
    int chart_end;            // the first position left out of its chart
    std::string_view whole;   // code charted whole
};

// clang-format off
const chart_end_row rows[] = {
    // Bourne, Korn and POSIX shell: the "}" that closes a function
    {1, "a\n}\n\nb() {\n  c\n}\n", 3, "a\n# done\n\n"},
    {11, "a\n}\n\nb() {\n  c\n}\n", 3, "a\n# done\n\n"},
    {16, "a\n}\n\nb() {\n  c\n}\n", 3, "a\n# done\n\n"},
    // C shell: a closing word without its opening one
    {4, "echo a\nendif\necho b\n", 8, "echo a\n# done\n\n"},
    // C/C++, C#, Java, JavaScript, PHP, Perl: the "}" that closes a routine
    {2, "a();\n}\n\nvoid b()\n{\n  c();\n}\n", 6, "a();\n// done\n\n"},
    {3, "a();\n}\n\nvoid b()\n{\n  c();\n}\n", 6, "a();\n// done\n\n"},
    {9, "a();\n}\n\nvoid b()\n{\n  c();\n}\n", 6, "a();\n// done\n\n"},
    {10, "a();\n}\n\nfunction b() {\n  c();\n}\n", 6, "a();\n// done\n\n"},
    {14, "a();\n}\n\nfunction b() {\n  c();\n}\n", 6, "a();\n// done\n\n"},
    {13, "a();\n}\n\nsub b {\n  c();\n}\n", 6, "a();\n# done\n\n"},
    // Pascal: a routine's "end" takes the list with it; its ";" is left out
    {5, "a := 1;\nend;\n\nprocedure b;\nbegin\n  b := 2;\nend;\n", 12, "a := 1;\n{ done }\n\n"},
    // Fortran: END with another program unit after it
    {6, "a = 1\nend\nsubroutine s\nb = 2\nend\n", 7, "a = 1\n! done\n\n"},
    {7, "      a = 1\n      end\n      subroutine s\n      b = 2\n      end\n", 19,
     "      a = 1\nC done\n\n"},
    // FoxPro: ENDPROC with another procedure after it
    {8, "a = 1\nENDPROC\nPROCEDURE b\nb = 2\nENDPROC\n", 7, "a = 1\n* done\n\n"},
    // SQR: end-program with the procedures after it
    {12, "begin-program\n do a\nend-program\nbegin-procedure a\n show 1\nend-procedure\n", 21,
     "show 1\n! done\n\n"},
    // PL/SQL: a routine's END with the next routine after it
    {15, "x := 1;\nEND a;\nPROCEDURE b IS\nBEGIN\n  y := 2;\nEND b;\n", 9, "x := 1;\n-- done\n\n"},
    // T-SQL: a procedure's END with the next batch after it
    {18, "PRINT 'a'\nEND\nGO\nCREATE PROCEDURE b AS\nPRINT 'b'\n", 11, "PRINT 'a'\n-- done\n\n"},
    // PowerScript and the Basic family: a closing word without its opening one
    {17, "a = 1\nend if\nb = 2\n", 7, "a = 1\n// done\n\n"},
    {19, "a = 1\nEnd If\nb = 2\n", 7, "a = 1\n' done\n\n"},
    {20, "a = 1\nEnd If\nb = 2\n", 7, "a = 1\n' done\n\n"},
    {21, "a = 1\nEnd If\nb = 2\n", 7, "a = 1\n' done\n\n"},
    {22, "a = 1\nEND IF\nb = 2\n", 7, "a = 1\nREM done\n\n"},
    // Python: the first line less indented than the body
    {52, "    a = 1\n\ndef b():\n    c = 2\n", 12, "    a = 1\n    # done\n\n"},
    // TypeScript: the "}" that closes a routine
    {67, "a();\n}\n\nfunction b() {\n  c();\n}\n", 6, "a();\n// done\n\n"},
};
// clang-format on

TEST(ChartEnd, EachLanguageSaysWhereItsChartEnds) {
    const converter_registry registry = make_registry();
    for (const chart_end_row& row : rows) {
        const std::string_view name = language_list[row.language].name;
        tsparser* converter = registry.converter_of_language(row.language);
        ASSERT_NE(converter, nullptr) << name;
        parser_result result;
        EXPECT_TRUE(converter->run(result, row.early)) << name << ": " << result.message;
        EXPECT_TRUE(check_statement_xml(result.xml)) << name;
        EXPECT_EQ(result.chart_end, row.chart_end) << name;
        EXPECT_TRUE(converter->run(result, row.whole)) << name << ": " << result.message;
        EXPECT_EQ(result.chart_end, 0) << name;
    }
}

// JavaScript and PHP: a body marked up to its closing line, where the "}"
// is followed by the ")" and ";" of a call or the "," of an object, is charted
// whole; code after such closers is still left out, and says so.
TEST(ChartEnd, ClosersOfOuterConstructsLeaveNothingOut) {
    const converter_registry registry = make_registry();
    struct closer_case {
        std::string_view code;
        int chart_end;
    };
    const closer_case cases[] = {
        {"a();\n});\n", 0},
        {"a();\n},\n", 0},
        {"a();\n})\n", 0},
        {"a();\n}]);\n\n", 0},
        {"a();\n}());\n", 0},
        {"a();\n}( ));\n", 0},
        {"a();\n}(b));\n", 6},
        {"a();\n}, b);\n", 6},
        {"a();\n}, function () {\n  b();\n});\n", 6},
        {"a();\n});\nc();\n", 6},
    };
    for (const int language : {10, 14}) {
        tsparser* converter = registry.converter_of_language(language);
        ASSERT_NE(converter, nullptr);
        for (const closer_case& row : cases) {
            parser_result result;
            EXPECT_TRUE(converter->run(result, row.code)) << row.code << result.message;
            EXPECT_EQ(result.chart_end, row.chart_end) << language_list[language].name << ": "
                                                       << row.code;
        }
    }
}

TEST(ChartEnd, EveryFlowchartLanguageHasARow) {
    for (int language = 0; language < language_count; ++language) {
        if (!is_flowchart_language(language)) continue;
        bool found = false;
        for (const chart_end_row& row : rows)
            found = found || row.language == language;
        EXPECT_TRUE(found) << language_list[language].name;
    }
}

} // namespace
