/*
 * Checks the routine finders for many script, database and legacy languages, each producing the
 * same result lines as the explorer lexers. make_routine_finder picks a finder by language index
 * and gives null for languages with none; find runs it, and the case table compares each result,
 * flattened by joined, with an expected string. Each case mixes real routines with traps such as
 * braces in strings, comments, heredocs and patterns, or forward declarations and prototypes, so
 * only routines with bodies should appear. Separate tests drive the Python and TypeScript finders
 * directly and check marked_first_line.
 */
#include "explorer/routinefinder.h"

#include "statement/languages.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;

namespace {

// Returns "no finder" when the factory gives null, so languages charted whole can sit in the same
// table as the others.
std::string find(int language, const std::string& text) {
    std::unique_ptr<TProcLexer> finder = make_routine_finder(language, text);
    if (finder == nullptr) return "no finder";
    finder->Execute();
    return finder->result();
}

struct finder_case {
    const char* what;
    int language;
    const char* text;
    const char* routines; // result lines joined by ";" without CR LF
};

// Drops CR and turns each LF into a semicolon, so a whole result fits one string literal and every
// routine keeps its own trailing semicolon.
std::string joined(const std::string& result) {
    std::string out;
    for (char c : result) {
        if (c == '\r') continue;
        out += c == '\n' ? ';' : c;
    }
    return out;
}

// Language indices of the language list.
constexpr int bash = 1, csh = 4, pascal = 5, f90 = 6, f77 = 7, foxpro = 8, js = 10, sqr = 12,
              perl = 13, php = 14, plsql = 15, powerscript = 17, tsql = 18, vb = 19, vbnet = 20,
              qbasic = 22, xml = 66;

// Each text numbers its lines in comments so the expected values can be checked by eye. In JS,
// braces inside strings, template literals and regular expressions do not count, and an anonymous
// callback passed to forEach is not listed. PHP is read only between <?php and ?>, Perl skips the
// text between =pod and =cut, and VB skips the Declare line. FoxPro ends Two at its last code line
// before the next PROC, T-SQL reports dbo.[Load] as dbo.Load, and Fortran lists the contained
// function before the program that holds it.
const finder_case cases[] = {
    {"js functions, methods, arrows and callbacks", js,
     "function a(x) {\n"                       // 1
     "  var s = '{'; // }\n"                   // 2
     "  return `${x + '}'}`;\n"                // 3
     "}\n"                                     // 4
     "class C extends B {\n"                   // 5
     "  constructor(p) { super(p); }\n"        // 6
     "  static async m(q) {\n"                 // 7
     "    if (q) { return /}/.test(q); }\n"    // 8
     "  }\n"                                   // 9
     "}\n"                                     // 10
     "const f = async (u, v) => {\n"           // 11
     "  return u;\n"                           // 12
     "};\n"                                    // 13
     "obj.g = function () {\n"                 // 14
     "};\n"                                    // 15
     "list.forEach(function (e) { use(e); });\n" // 16
     "let h = x => { return x; };\n",          // 17
     "1-1-4|void|a;6-6-6|cons|constructor;7-7-9|void|m;11-11-13|void|f;14-14-15|void|obj.g;"
     "17-17-17|void|h;"},
    {"php functions and methods, abstract ones left out", php,
     "<html><?php\n"                           // 1
     "function top($a): int {\n"               // 2
     "  return $a; # }\n"                      // 3
     "}\n"                                     // 4
     "abstract class K {\n"                    // 5
     "  abstract function later();\n"          // 6
     "  public function __construct() {\n"     // 7
     "    $s = \"}\";\n"                       // 8
     "  }\n"                                   // 9
     "}\n"                                     // 10
     "?>function not_code() {}\n",             // 11
     "2-2-4|void|top;7-7-9|cons|__construct;"},
    {"perl subs, forward declarations and patterns", perl,
     "sub later;\n"                            // 1
     "sub one {\n"                             // 2
     "  my $x = shift; $x =~ s{a}{b}g;\n"      // 3
     "  return $#list if $x =~ /\\}/;\n"       // 4
     "}\n"                                     // 5
     "=pod\n"                                  // 6
     "sub not_code {\n"                        // 7
     "=cut\n"                                  // 8
     "sub Pkg::two($) { q{}; }\n",             // 9
     "2-2-5|sub|one;9-9-9|sub|Pkg::two;"},
    {"shell functions in both forms, heredoc braces skipped", bash,
     "usage() {\n"                             // 1
     "  cat <<EOF\n"                           // 2
     "  }\n"                                   // 3
     "EOF\n"                                   // 4
     "}\n"                                     // 5
     "function run {\n"                        // 6
     "  echo \"${1}\" # }\n"                   // 7
     "}\n",                                    // 8
     "1-1-5|void|usage;6-6-8|void|run;"},
    {"c shell scripts are charted whole", csh, "echo hi\n", "no finder"},
    {"visual basic with declarations", vb,
     "Private Declare Function Beep Lib \"k\" () As Long\n" // 1
     "Public Function F(ByVal A As Long) As Long\n" // 2
     "  F = A ' End Function\n"               // 3
     "End Function\n"                          // 4
     "Sub S()\n"                               // 5
     "End Sub\n",                              // 6
     "2-2-4|void|F;5-5-6|sub|S;"},
    {"vb.net constructors, interface members and auto properties", vbnet,
     "Interface I\n"                           // 1
     "  Sub M()\n"                             // 2
     "End Interface\n"                         // 3
     "Class K\n"                               // 4
     "  Public Property P As Integer\n"        // 5
     "  Public Sub New()\n"                    // 6
     "  End Sub\n"                             // 7
     "End Class\n",                            // 8
     "6-6-7|cons|New;"},
    {"qbasic subs and functions", qbasic,
     "DECLARE SUB Show ()\n"                   // 1
     "SUB Show\n"                              // 2
     "END SUB\n",                              // 3
     "2-2-3|sub|Show;"},
    {"powerscript functions and events, prototypes left out", powerscript,
     "forward prototypes\n"                    // 1
     "public function integer of_a (string s)\n" // 2
     "end prototypes\n"                        // 3
     "public function integer of_a (string s);\n" // 4
     "return 1 // end function\n"              // 5
     "end function\n"                          // 6
     "event clicked;\n"                        // 7
     "end event\n",                            // 8
     "4-4-6|void|of_a;7-7-8|proc|clicked;"},
    {"foxpro procedures ended by ENDPROC or the next one", foxpro,
     "* PROCEDURE commented\n"                 // 1
     "PROCEDURE One\n"                         // 2
     "  x = 1 && ENDPROC\n"                    // 3
     "ENDPROC\n"                               // 4
     "FUNC Two(a)\n"                           // 5
     "  RETURN a\n"                            // 6
     "\n"                                      // 7
     "PROC Three\n",                           // 8
     "2-2-4|proc|One;5-5-6|void|Two;8-8-8|proc|Three;"},
    {"pl/sql units with nested ones, declarations left out", plsql,
     "CREATE OR REPLACE PACKAGE BODY p IS\n"   // 1
     "  PROCEDURE decl(a NUMBER);\n"          // 2
     "  FUNCTION f(a NUMBER) RETURN NUMBER IS\n" // 3
     "    PROCEDURE inner IS BEGIN NULL; END;\n" // 4
     "  BEGIN\n"                               // 5
     "    IF a > 0 THEN RETURN 1; END IF;\n"   // 6
     "    RETURN CASE WHEN a = 0 THEN 0 ELSE 2 END;\n" // 7
     "  END f;\n"                              // 8
     "END p;\n",                               // 9
     "3-3-8|void|f;4-4-4|proc|inner;"},
    {"t-sql procedures run to GO", tsql,
     "CREATE PROCEDURE dbo.[Load] AS\n"        // 1
     "BEGIN\n"                                 // 2
     "  SELECT 1 -- GO\n"                      // 3
     "END\n"                                   // 4
     "\n"                                      // 5
     "GO\n"                                    // 6
     "ALTER FUNCTION f() RETURNS INT AS BEGIN RETURN 1 END\n", // 7
     "1-1-4|proc|dbo.Load;7-7-7|void|f;"},
    {"sqr sections with selects inside", sqr,
     "begin-program\n"                         // 1
     "  do Main ! begin-procedure\n"           // 2
     "end-program\n"                           // 3
     "begin-procedure Main\n"                  // 4
     "begin-select\n"                          // 5
     "end-select\n"                            // 6
     "end-procedure\n",                        // 7
     "1-1-2|sub|begin-program;4-4-6|proc|Main;"},
    {"free fortran with contained units and interfaces", f90,
     "program p\n"                             // 1
     "  interface\n"                           // 2
     "    subroutine ext(a)\n"                 // 3
     "    end subroutine\n"                    // 4
     "  end interface\n"                       // 5
     "contains\n"                              // 6
     "  recursive integer function f(n) ! end\n" // 7
     "    if (n > 0) then\n"                   // 8
     "    end if\n"                            // 9
     "  end function f\n"                      // 10
     "end program p\n",                        // 11
     "7-7-9|void|f;1-1-10|proc|p;"},
    {"fixed fortran with comment lines and labels", f77,
     "C     SUBROUTINE NOTONE\n"                // 1
     "      SUBROUTINE ONE(A)\n"               // 2
     "   10 CONTINUE\n"                        // 3
     "      END\n",                            // 4
     "2-2-3|sub|ONE;"},
};

} // namespace

// All cases run in one test, so a failure prints the case's description to show which one broke.
TEST(RoutineFinders, FindTheRoutinesOfEachFamily) {
    for (const finder_case& c : cases)
        EXPECT_EQ(joined(find(c.language, c.text)), c.routines) << c.what;
}

// has_routine_finder answers without building anything: index 2 and Pascal have a finder, csh, XML
// and index 0 do not. The Pascal call shows the factory returns a finder that writes the usual
// lexer format.
TEST(RoutineFinders, FactoryKeepsTheExplorerLexersAndSkipsEditOnlyLanguages) {
    EXPECT_TRUE(has_routine_finder(2));
    EXPECT_TRUE(has_routine_finder(pascal));
    EXPECT_FALSE(has_routine_finder(csh));
    EXPECT_FALSE(has_routine_finder(0));
    EXPECT_FALSE(has_routine_finder(xml));
    EXPECT_EQ(joined(find(pascal, "program p;\nprocedure q;\nbegin\nend;\nbegin\nend.\n")),
              "2-3-4|proc|q;");
}

TEST(RoutineFinders, PythonBodiesByIndentation) {
    // Python has no converter yet; the finder itself is tested directly.
    TPythonRoutineFinder finder("import x\n"                // 1
                                "def top(a,\n"              // 2
                                "        b):\n"             // 3
                                "    s = '''\n"             // 4
                                "def not_code():\n"         // 5
                                "'''\n"                     // 6
                                "\n"                        // 7
                                "    return a  # def x():\n" // 8
                                "class K:\n"                // 9
                                "    def __init__(self): self.a = 1\n" // 10
                                "    async def m(self):\n"  // 11
                                "        pass\n"            // 12
                                "    # trailing comment\n"  // 13
                                "x = 1\n",                  // 14
                                explorer_time_limit_ms);
    finder.Execute();
    EXPECT_EQ(joined(finder.result()), "2-4-8|void|top;10-10-10|cons|__init__;11-12-12|void|m;");
}

TEST(RoutineFinders, TypeScriptAnnotationsAndOverloads) {
    TJsRoutineFinder finder("function f(a: string): void;\n"          // 1
                            "function f(a: any): void {\n"            // 2
                            "}\n"                                     // 3
                            "class K {\n"                             // 4
                            "  private g<T>(x: T): Map<string, T> {\n" // 5
                            "    return new Map();\n"                 // 6
                            "  }\n"                                   // 7
                            "  h(): number;\n"                        // 8
                            "}\n"                                     // 9
                            "const k = (a: number): number => {\n"    // 10
                            "  return a;\n"                           // 11
                            "};\n",                                   // 12
                            explorer_time_limit_ms, true);
    finder.Execute();
    EXPECT_EQ(joined(finder.result()), "2-2-3|void|f;5-5-7|void|g;10-10-12|void|k;");
}

TEST(RoutineFinders, MarkedFirstLineStartsBelowAHeaderThatOpensTheBody) {
    // The record holds declaration, first body and last body lines, then kind and name. A
    // multi-line routine whose body opens on its header line is marked from the next line, so
    // 3,3,9 gives 4; a one-line routine stays at 3, and a body that already starts below the
    // header keeps its own first line.
    EXPECT_EQ(marked_first_line({3, 3, 9, "void", "f"}), 4);
    EXPECT_EQ(marked_first_line({3, 3, 3, "void", "f"}), 3);
    EXPECT_EQ(marked_first_line({3, 4, 9, "void", "f"}), 4);
}
