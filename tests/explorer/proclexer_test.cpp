/*
 * Runs the per-language routine lexers over short C++, Java and Pascal texts and compares their
 * result strings. Each result line holds the declaration line, first body line and last body line
 * joined by dashes, then kind and name after bars, and ends with CR LF; a last body line of -1
 * marks a body that never closes. A lexer is built from a text and a time limit in milliseconds,
 * Execute runs it, and result reads the lines afterwards. parse_routines and routine_at_line turn
 * that format back into records and look lines up in them.
 */
#include "explorer/proclexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace quill;

namespace {

// Builds, runs and reads one lexer in the order the calls need; the limit defaults to the
// explorer's usual budget.
template <class Lexer>
std::string explore(const std::string& text, int limit_ms = explorer_time_limit_ms) {
    Lexer lexer(text, limit_ms);
    lexer.Execute();
    return lexer.result();
}

} // namespace

TEST(ProcLexerCpp, RoutinesInAndOutsideAClass) {
    const std::string text = "class A {\n"                        // 1
                             "public:\n"                          // 2
                             "    A();\n"                         // 3
                             "    ~A();\n"                        // 4
                             "    int f() { return 1; }\n"        // 5
                             "};\n"                               // 6
                             "void A::g(int x)\n"                 // 7
                             "{\n"                                // 8
                             "    if (x) { x--; }\n"              // 9
                             "}\n"                                // 10
                             "A::A() : std::base(0), b(2) {\n"    // 11
                             "}\n"                                // 12
                             "A::~A() {}\n"                       // 13
                             "namespace n { struct B : A { B() {} }; }\n" // 14
                             "static int main(int argc, char** argv) {\n" // 15
                             "    return 0;\n"                    // 16
                             "}\n";                               // 17
    EXPECT_EQ(explore<TCppProcLexer>(text), "5-5-5|void|f\r\n"
                                            "7-8-10|proc|g\r\n"
                                            "11-11-12|cons|A\r\n"
                                            "13-13-13|des|~A\r\n"
                                            "14-14-14|cons|B\r\n"
                                            "15-15-17|void|main\r\n");
}

TEST(ProcLexerCpp, BodiesThatNeverEndAndTemplates) {
    // The template body never closes before the text ends, so its last body line is -1.
    EXPECT_EQ(explore<TCppProcLexer>("template <class T> T max(T a, T b) {\n  return a;\n"),
              "1-1--1|void|max\r\n");
    // A preprocessor line between the parameter list and the body.
    EXPECT_EQ(explore<TCppProcLexer>("int f()\n#ifdef X\n{\n}\n"), "1-3-4|void|f\r\n");
    // Initialisers and blocks are no routines.
    EXPECT_EQ(explore<TCppProcLexer>("int a[] = {1, 2};\nstruct S s = {0};\n"), "");
}

TEST(ProcLexerJava, MethodsWithThrowsClauses) {
    const std::string text = "class Ledger {\n"                                          // 1
                             "    public Ledger() { }\n"                                  // 2
                             "    int post(List<Entry> e) throws IOException, X.Y {\n" // 3
                             "        return 0;\n"                                        // 4
                             "    }\n"                                                    // 5
                             "    public static void main(String[] a) { run(); }\n"     // 6
                             "}\n";
    TJavaProcLexer lexer(text, explorer_time_limit_ms);
    lexer.Execute();
    EXPECT_EQ(lexer.language_code(), 4);
    EXPECT_EQ(lexer.result(), "2-2-2|cons|Ledger\r\n3-3-5|void|post\r\n6-6-6|proc|main\r\n");
    // The C++ lexer does not take throws clauses.
    EXPECT_EQ(explore<TCppProcLexer>(text).find("post"), std::string::npos);
}

// Records, enums and interfaces are types: their methods and constructors are
// listed, the types themselves are not.
TEST(ProcLexerJava, RecordsEnumsAndInterfacesAreTypes) {
    const std::string text = "record Point(int x, int y) {\n"                      // 1
                             "    Point {\n"                                       // 2
                             "        check(x);\n"                                 // 3
                             "    }\n"                                             // 4
                             "    double length() { return x * y; }\n"             // 5
                             "}\n"                                                 // 6
                             "public record Pair<A, B>(A a, B b) implements P {\n" // 7
                             "    static Pair<A, B> of(A a) { return null; }\n"    // 8
                             "}\n"                                                 // 9
                             "enum Kind {\n"                                       // 10
                             "    SALE(1), REFUND(2);\n"                           // 11
                             "    Kind(int v) { value = v; }\n"                    // 12
                             "    int value() { return value; }\n"                 // 13
                             "}\n"                                                 // 14
                             "interface Shape {\n"                                 // 15
                             "    default void draw() { paint(); }\n"              // 16
                             "}\n";                                                // 17
    EXPECT_EQ(explore<TJavaProcLexer>(text), "5-5-5|void|length\r\n"
                                             "8-8-8|void|of\r\n"
                                             "12-12-12|cons|Kind\r\n"
                                             "13-13-13|void|value\r\n"
                                             "16-16-16|proc|draw\r\n");
}

TEST(ProcLexerPascal, ProgramRoutinesWithQualifiedNames) {
    const std::string text = "program Demo;\n"                                        // 1
                             "type TForm1 = class(TForm)\n"                           // 2
                             "  procedure Button1Click(Sender: TObject);\n"           // 3
                             "end;\n"                                                 // 4
                             "procedure TForm1.Button1Click(Sender: TObject);\n"      // 5
                             "  function Twice(x: Integer): Integer;\n"               // 6
                             "  begin\n"                                              // 7
                             "    Result := 2 * x;\n"                                 // 8
                             "  end;\n"                                               // 9
                             "var i: Integer;\n"                                      // 10
                             "begin\n"                                                // 11
                             "  case i of 1: ; end;\n"                                // 12
                             "  try i := Twice(i); finally end;\n"                    // 13
                             "end;\n"                                                 // 14
                             "constructor TForm1.Create;\n"                           // 15
                             "begin end;\n"                                           // 16
                             "class procedure TForm1.Reset;\n"                        // 17
                             "begin\n"                                                // 18
                             "end;\n";                                                // 19
    EXPECT_EQ(explore<TPasProcLexer>(text), "6-7-9|void|Twice\r\n"
                                            "5-11-14|proc|TForm1.Button1Click\r\n"
                                            "15-16-16|cons|TForm1.Create\r\n"
                                            "17-18-19|proc|TForm1.Reset\r\n");
}

TEST(ProcLexerPascal, UnitsStartAtTheirImplementation) {
    const std::string unit = "unit U;\ninterface\nprocedure P;\nimplementation\n"
                             "procedure P;\nbegin\nend;\nend.\n";
    EXPECT_EQ(explore<TPasProcLexer>(unit), "5-6-7|proc|P\r\n");
    TPasProcLexer lexer("unit U;\ninterface\nprocedure P;\nend.\n", explorer_time_limit_ms);
    lexer.Execute();
    EXPECT_EQ(lexer.result(), "");
    EXPECT_EQ(lexer.error(), "Implementation section not found (parser error?)");
}

// With a 0 ms limit nothing is reported, while the default budget gets through all 20000 routines,
// up to f19999.
TEST(ProcLexer, StopsAtTheTimeLimit) {
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "void f" + std::to_string(i) + "() { }\n";
    EXPECT_EQ(explore<TCppProcLexer>(big, 0), "");
    EXPECT_NE(explore<TCppProcLexer>(big).find("f19999"), std::string::npos);
}

TEST(ProcLexer, ResultLinesAndRoutineAtLine) {
    // The final line, bad, does not fit the format and is dropped, leaving three records.
    const auto routines = parse_routines("5-5-5|void|f\r\n7-8-10|proc|g\r\n1-1--1|void|h\r\nbad\r\n");
    ASSERT_EQ(routines.size(), 3u);
    EXPECT_EQ(routines[1].declaration_line, 7);
    EXPECT_EQ(routines[1].first_body_line, 8);
    EXPECT_EQ(routines[1].last_body_line, 10);
    EXPECT_EQ(routines[1].kind, "proc");
    EXPECT_EQ(routines[1].name, "g");
    EXPECT_EQ(routines[2].last_body_line, -1);
    EXPECT_EQ(routine_at_line(routines, 9), 1);
    EXPECT_EQ(routine_at_line(routines, 5), 0);
    EXPECT_EQ(routine_at_line(routines, 6), -1);
    EXPECT_EQ(routine_at_line(routines, 1), -1); // h never ends
}
