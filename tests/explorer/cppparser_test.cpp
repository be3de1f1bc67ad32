/*
 * Exercises the C++ tokenizer and the statement parser on small texts, checking the exact token
 * texts the tokenizer yields and the statements the parser records. Tokenizer tests pass strings
 * straight to TCppTokenizer and compare token texts, line numbers and the end token. Parser tests
 * write header and source texts into a temporary folder, run parse_pair, then look statements up
 * by name and check their kinds, scopes, lines, parents and cross-file links. The helpers turn
 * token lists into plain strings, own a temporary folder for the life of one test, and find a
 * single statement by name while flagging duplicates.
 */
#include "explorer/cppparser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace quill;

namespace {

// Skips end tokens so each expected list names only real tokens; tokenize puts an end token last,
// as the lines-and-limits test checks, and keeping it would add a one-NUL entry to every list.
std::vector<std::string> texts_of(std::string_view code) {
    std::vector<std::string> out;
    for (const cpp_token& t : TCppTokenizer().tokenize(code))
        if (!is_end_token(t)) out.push_back(t.text);
    return out;
}

using words = std::vector<std::string>;

// Owns a fresh folder made by mkdtemp, which replaces the six X characters with a unique suffix
// and creates the folder; the destructor removes it with everything inside, so each test starts
// from no files and leaves none behind.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/cppparserXXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    // Binary mode writes the text byte for byte, so CR LF endings survive; the temporary stream
    // closes at the end of the statement, so the file is complete before the path is returned for
    // comparison with declaration_file and implementation_file.
    std::string write(const std::string& name, std::string_view text) const {
        const std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    // Builds a path without creating anything, for files written earlier or names that must not
    // exist.
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// statement_kind::unknown means any kind. A second match fails the test through EXPECT_EQ, but the
// loop goes on and returns the last match, so callers pass a kind where a class and its
// constructor share a name, as A and Widget do.
const cpp_statement* named(const TCppParser& p, std::string_view name,
                           statement_kind kind = statement_kind::unknown) {
    const cpp_statement* found = nullptr;
    for (const cpp_statement& s : p.statements())
        if (s.name == name && (kind == statement_kind::unknown || s.kind == kind)) {
            EXPECT_EQ(found, nullptr) << "two statements named " << name;
            found = &s;
        }
    return found;
}

// Counts every statement of a name whatever its kind, which shows whether a second parse replaced
// statements or added copies.
int count_named(const TCppParser& p, std::string_view name) {
    int n = 0;
    for (const cpp_statement& s : p.statements())
        n += s.name == name;
    return n;
}

} // namespace

// Each row pairs a snippet with its expected token texts. Qualified and template names stay one
// token; a bracket group such as (int a, int b) or [4] becomes one token, with a line break inside
// folded to a space; stream expressions merge into one token; literals, values after = or += and
// comments vanish; a whole #define with its continuation is one token; a member access keeps its
// dot or arrow on the object side.
TEST(CppTokenizer, ExamplesOfTheTokenShapes) {
    struct row {
        const char* code;
        words tokens;
    } rows[] = {
        {"int x = 5, y[4];", {"int", "x", ",", "y[4]", ";"}},
        {"std::map<int, A> m;", {"std::map<int, A>", "m", ";"}},
        {"cout << x;", {"cout << x", ";"}},
        {"s = \"a;b{\"; char c = '}';", {"s", ";", "char", "c", ";"}},
        {"A::B::f(int a,\n  int b) const {}", {"A::B::f", "(int a, int b)", "const", "{", "}"}},
        {"#define X(a) \\\n  (a + 1) /* c\n */ int y;", {"#define X(a) (a + 1) int y;"}},
        {"bool operator==(const A&) const;", {"bool", "operator==", "(const A&)", "const", ";"}},
        {"A& operator=(A&&);", {"A&", "operator=", "(A&&)", ";"}},
        {"obj.call(1); p->x;", {"obj.", "call", "(1)", ";", "p->", "x", ";"}},
        {"f(x).g(y); n = 1.5;", {"f", "(x)", "(y)", ";", "n", ";"}},
        {"x += g(1, 2); z 12.5", {"x", ";", "z", "12.", "5"}},
        {"// note\nint /* c */ a; // end", {"int", "a", ";"}},
        {"cout << f(x);", {"cout << f", "(x)", ";"}},
        {"os << \"a) (\" << b; int c;", {"os << \"\" << b", ";", "int", "c", ";"}},
        {"template <typename T> class Box : public Base<T> {",
         {"template <typename T>", "class", "Box", ":", "public", "Base<T>", "{"}},
        {"template <size_t... Is, typename = V<int>> struct S {",
         {"template <size_t... Is, typename = V<int>>", "struct", "S", "{"}},
        {"if (a != b) { c -= 1; }", {"if", "(a != b)", "{", "c", ";", "}"}},
    };
    // The snippet is streamed on failure so the failing row can be told apart from the others.
    for (const row& r : rows)
        EXPECT_EQ(texts_of(r.code), r.tokens) << r.code;
}

TEST(CppTokenizer, LinesLimitsAndTheEndToken) {
    const std::vector<cpp_token> tokens = TCppTokenizer().tokenize("int a;\r\n\r\nvoid\nf();");
    ASSERT_EQ(tokens.size(), 8u); // int a ; void f () ; end
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[3].line, 3);
    EXPECT_EQ(tokens[4].line, 4);
    EXPECT_TRUE(is_end_token(tokens.back()));
    EXPECT_EQ(tokens.back().text, std::string(1, '\0'));

    // A 300-character word is cut to max_token_length characters rather than dropped, unlike the
    // overlong bracket group below.
    EXPECT_EQ(texts_of(std::string(300, 'w') + ";")[0].size(), TCppTokenizer::max_token_length);
    // A group longer than the limit gives no token; what follows is read on.
    const std::string huge = "f(" + std::string(40000, 'a') + ") ;";
    EXPECT_EQ(texts_of(huge), (words{"f", ";"}));
    // Empty text leaves nothing once end tokens are removed.
    EXPECT_EQ(texts_of(""), words{});
    // Unterminated literals, comments and groups end at the end of the text.
    for (const char* broken : {"\"abc", "/* open", "f(a, (b", "x = (", "#define A \\"})
        EXPECT_TRUE(is_end_token(TCppTokenizer().tokenize(broken).back())) << broken;
}

// A path that does not exist and a path that is a folder both produce the same message and an
// empty list, without even an end token.
TEST(CppTokenizer, UnreadableFilesGiveMessagesAndNoTokens) {
    std::string message;
    EXPECT_TRUE(TCppTokenizer().tokenize_file("/nonexistent/x.cpp", message).empty());
    EXPECT_EQ(message, "[tokenizer]: File not found.");
    // Clearing here means the second check proves the folder case writes the message itself rather
    // than leaving the earlier text behind.
    message.clear();
    EXPECT_TRUE(TCppTokenizer().tokenize_file("/tmp", message).empty());
    EXPECT_EQ(message, "[tokenizer]: File not found.");
}

// The four files are empty because only their existence matters: header_name_of and source_name_of
// look for a real partner beside the given file, pairing a.cpp with a.hh and b.c with b.hpp, and
// return an empty string when there is none. Extensions match case-insensitively, and a name with
// no extension counts as a header even inside a dotted folder.
TEST(CppParser, SourceAndHeaderNames) {
    TempDir dir;
    const std::string cpp = dir.write("a.cpp", "");
    const std::string hh = dir.write("a.hh", "");
    dir.write("b.hpp", "");
    dir.write("b.c", "");
    EXPECT_TRUE(IsSourceFile("x.CPP"));
    EXPECT_TRUE(IsSourceFile("x.cc"));
    EXPECT_FALSE(IsSourceFile("x.h"));
    EXPECT_TRUE(IsHeaderFile("x.hh"));
    EXPECT_TRUE(IsHeaderFile("dir.d/noext"));
    EXPECT_FALSE(IsHeaderFile("x.cpp"));
    EXPECT_EQ(header_name_of(cpp), hh); // the browser also finds ".hh"
    EXPECT_EQ(source_name_of(hh), cpp);
    EXPECT_EQ(header_name_of(dir.file("b.c")), dir.file("b.hpp"));
    EXPECT_EQ(source_name_of(dir.file("b.hpp")), dir.file("b.c"));
    EXPECT_EQ(header_name_of(dir.file("none.cpp")), "");
}

TEST(CppParser, DeclarationInTheHeaderLinksToTheDefinitionInTheSource) {
    TempDir dir;
    const std::string header = "class A : public Base {\n"
                               "public:\n"
                               "    A();\n"
                               "    ~A();\n"
                               "    int f();\n"
                               "    int g(int a = 2) const;\n"
                               "protected:\n"
                               "    int count, *items;\n"
                               "};\n";
    const std::string source = "#include \"a.h\"\n"
                               "A::A() : count(0), items{nullptr}\n"
                               "{\n"
                               "}\n"
                               "A::~A() {}\n"
                               "int A::f() {\n"
                               "    return 1;\n"
                               "}\n"
                               "int A::g(int a) const { return a; }\n"
                               "void helper();\n"
                               "static int local(int x)\n"
                               "{\n"
                               "    if (x) { return 2; }\n"
                               "    return 3;\n"
                               "}\n";
    const std::string h = dir.write("a.h", header);
    const std::string c = dir.write("a.cpp", source);
    TCppParser p;
    // Only the source path is given; declaration_file coming out equal to h shows the header path
    // is derived from it.
    p.parse_pair(c, source, header, true);

    // The class and its constructor are both named A, so the kind picks the class.
    const cpp_statement* a = named(p, "A", statement_kind::class_kind);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->base_names, "Base"); // not parsed: stays unresolved
    const cpp_statement* f = named(p, "f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->parent_id, a->id);
    EXPECT_EQ(f->kind, statement_kind::function);
    EXPECT_EQ(f->scope, statement_scope::public_scope);
    EXPECT_TRUE(f->is_declaration);
    EXPECT_EQ(f->declaration_file, h);
    EXPECT_EQ(f->declaration_line, 5);
    EXPECT_EQ(f->implementation_file, c);
    EXPECT_EQ(f->implementation_line, 6);
    EXPECT_EQ(f->first_body_line, 6);
    EXPECT_EQ(f->last_body_line, 8);
    EXPECT_EQ(f->full_name, "A::f");
    EXPECT_EQ(f->type, "int");
    EXPECT_EQ(f->text, "int f()");

    const cpp_statement* ctor = named(p, "A", statement_kind::constructor);
    ASSERT_NE(ctor, nullptr);
    EXPECT_EQ(ctor->implementation_line, 2); // the head, before its initialisers
    EXPECT_EQ(ctor->first_body_line, 3);
    EXPECT_EQ(ctor->last_body_line, 4);
    const cpp_statement* dtor = named(p, "~A");
    ASSERT_NE(dtor, nullptr);
    EXPECT_EQ(dtor->kind, statement_kind::destructor);
    EXPECT_EQ(dtor->first_body_line, 5);
    const cpp_statement* g = named(p, "g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->implementation_line, 9); // default argument and parameter names differ

    const cpp_statement* items = named(p, "items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->kind, statement_kind::variable);
    // The star in "int count, *items" is folded into the type of items only.
    EXPECT_EQ(items->type, "int*");
    EXPECT_EQ(items->scope, statement_scope::protected_scope);
    EXPECT_NE(named(p, "count"), nullptr);

    // A declaration in a source file outside a class adds nothing; a static
    // function defined there is a global with its body lines.
    EXPECT_EQ(named(p, "helper"), nullptr);
    const cpp_statement* local = named(p, "local");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->parent_id, -1);
    EXPECT_EQ(local->first_body_line, 12);
    EXPECT_EQ(local->last_body_line, 15);
    // f is declared in the header and defined in the source, yet it appears as one statement, not
    // two.
    EXPECT_EQ(count_named(p, "f"), 1);

    EXPECT_EQ(p.member_at_line(c, 7), f);
    EXPECT_EQ(p.member_at_line("A.CPP", 7), nullptr); // another folder
    EXPECT_EQ(p.member_at_line(c, 10), nullptr);
    EXPECT_EQ(p.member_at_line(c, 13), local);
}

// The derived class is parsed before its base exists, so its base link is filled in once the base
// pair arrives: base_ids holds the base id as text and base_names is emptied. Parsing the base
// pair again with edited texts replaces its statements under new, larger ids, and the derived
// class's base_ids and ancestors follow the new id.
TEST(CppParser, ParsingThePairAgainReplacesItsStatementsAndKeepsBaseLinks) {
    TempDir dir;
    const std::string base_h = dir.write("shape.h", "class Shape {\npublic:\n  void draw();\n};\n");
    const std::string base_cpp = dir.write("shape.cpp", "void Shape::draw() {\n}\n");
    const std::string derived_h =
        dir.write("circle.h", "class Circle : public Shape {\n  int r;\n};\n");
    TCppParser p;
    // The header path sits in the source slot here with an empty source text, so only the header
    // text is parsed.
    p.parse_pair(derived_h, "", std::string("class Circle : public Shape {\n  int r;\n};\n"), true);
    p.parse_pair(base_cpp, "void Shape::draw() {\n}\n",
                 "class Shape {\npublic:\n  void draw();\n};\n", true);
    const cpp_statement* circle = named(p, "Circle");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->base_ids, std::to_string(named(p, "Shape")->id));
    EXPECT_EQ(circle->base_names, "");
    const int first_id = named(p, "Shape")->id;

    // An edit to the source: the pair is parsed again from its texts.
    const std::string edited = "\n\nvoid Shape::draw() {\n  // more\n}\nint area;\n";
    p.parse_pair(base_cpp, edited, "class Shape {\npublic:\n  void draw();\n  void move();\n};\n",
                 true);
    EXPECT_EQ(count_named(p, "Shape"), 1);
    EXPECT_EQ(count_named(p, "draw"), 1);
    EXPECT_NE(named(p, "move"), nullptr);
    EXPECT_NE(named(p, "area"), nullptr);
    const cpp_statement* shape = named(p, "Shape");
    EXPECT_GT(shape->id, first_id); // ids are never reused
    EXPECT_EQ(named(p, "draw")->first_body_line, 3);
    EXPECT_EQ(named(p, "Circle")->base_ids, std::to_string(shape->id));
    EXPECT_EQ(p.ancestors(named(p, "Circle")->id), std::vector<int>{shape->id});
    (void)base_h;
}

// One header holds every statement kind. A macro keeps only its head, a typedef prints the aliased
// type before its new name, an anonymous struct typedef becomes a class named after the typedef,
// and each enumerator is enum_kind with its enum's name in the text. Class members before any
// access label are private, struct members are public. Words such as explicit, virtual, static and
// const, Qt markers like Q_OBJECT, and the slots after public are left out.
TEST(CppParser, KindsScopesAndTheirTexts) {
    const std::string header = "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
                               "#include <vector>\n"
                               "typedef unsigned long ulong;\n"
                               "typedef void (*handler)(int);\n"
                               "typedef struct { int x; } point;\n"
                               "enum colour { red, green = 4, blue };\n"
                               "namespace ns {\n"
                               "class Widget : public QObject, private Helper {\n"
                               "    Q_OBJECT\n"
                               "    int hidden;\n"
                               "public slots:\n"
                               "    void on_click();\n"
                               "public:\n"
                               "    explicit Widget(int x);\n"
                               "    virtual ~Widget();\n"
                               "    operator bool() const;\n"
                               "    Widget& operator=(const Widget&) = delete;\n"
                               "    template <typename T> T get() const { return T(); }\n"
                               "    struct Inner {\n"
                               "        int depth;\n"
                               "    };\n"
                               "    int after_inner;\n"
                               "private:\n"
                               "    static const int limit = 4;\n"
                               "};\n"
                               "}\n"
                               "extern int counter;\n";
    TCppParser p;
    // The path need not exist on disk because the header text is passed in directly.
    p.parse_pair("/nowhere/w.h", "", header, true);
    struct row {
        const char* name;
        statement_kind kind;
        statement_scope scope;
        const char* text;
    } rows[] = {
        {"MAX", statement_kind::preprocessor, statement_scope::none, "#define MAX(a, b)"},
        {"ulong", statement_kind::typedef_kind, statement_scope::none, "unsigned long ulong"},
        {"handler", statement_kind::typedef_kind, statement_scope::none, "void (*) (int) handler"},
        {"point", statement_kind::class_kind, statement_scope::none, "struct point"},
        {"x", statement_kind::variable, statement_scope::public_scope, "int x"},
        {"green", statement_kind::enum_kind, statement_scope::none, "colour green"},
        {"Widget", statement_kind::class_kind, statement_scope::none, "class Widget"},
        {"hidden", statement_kind::variable, statement_scope::private_scope, "int hidden"},
        {"on_click", statement_kind::function, statement_scope::public_scope, "void on_click()"},
        {"operator bool", statement_kind::function, statement_scope::public_scope,
         "operator bool()"},
        {"operator=", statement_kind::function, statement_scope::public_scope,
         "Widget& operator=(const Widget&)"},
        {"get", statement_kind::function, statement_scope::public_scope, "T get()"},
        {"depth", statement_kind::variable, statement_scope::public_scope, "int depth"},
        {"after_inner", statement_kind::variable, statement_scope::public_scope, "int after_inner"},
        {"limit", statement_kind::variable, statement_scope::private_scope, "int limit"},
        {"counter", statement_kind::variable, statement_scope::none, "int counter"},
    };
    for (const row& r : rows) {
        // The kind narrows the lookup so the Widget row reaches the class and not its constructor.
        const cpp_statement* s = named(p, r.name, r.kind);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->kind, r.kind) << r.name;
        EXPECT_EQ(s->scope, r.scope) << r.name;
        EXPECT_EQ(s->text, r.text) << r.name;
    }
    const cpp_statement* widget = named(p, "Widget", statement_kind::class_kind);
    // Base names are joined by commas with their access words dropped.
    EXPECT_EQ(widget->base_names, "QObject,Helper");
    EXPECT_EQ(named(p, "Widget", statement_kind::constructor)->parent_id, widget->id);
    EXPECT_EQ(named(p, "~Widget")->kind, statement_kind::destructor);
    EXPECT_TRUE(named(p, "operator=")->is_operator);
    // Members of the nested struct take Inner as parent, and after_inner, which follows its
    // closing brace, returns to Widget.
    EXPECT_EQ(named(p, "depth")->parent_id, named(p, "Inner")->id);
    EXPECT_EQ(named(p, "after_inner")->parent_id, widget->id);
    EXPECT_EQ(named(p, "red")->kind, statement_kind::enum_kind);
    EXPECT_EQ(named(p, "Q_OBJECT"), nullptr);
    EXPECT_EQ(std::string(kind_text(statement_kind::typedef_kind)), "Typedef");
}

// #include lines are followed only when scan_local_headers is set: the first parse ignores inc.h,
// while the second finds it beside main.cpp and records Included from it.
TEST(CppParser, IncludesAreScheduledOnlyWhenScanning) {
    TempDir dir;
    dir.write("inc.h", "struct Included { int a; };\n");
    const std::string main_cpp = dir.write("main.cpp", "");
    TCppParser p;
    p.parse_pair(main_cpp, "#include \"inc.h\"\n#include \"missing.h\"\nint g;\n", "", true);
    EXPECT_EQ(named(p, "Included"), nullptr);
    p.scan_local_headers = true;
    p.parse_pair(main_cpp, "#include \"inc.h\"\n#include \"missing.h\"\nint g;\n", "", true);
    EXPECT_NE(named(p, "Included"), nullptr);
    // A missing include is recorded under its name as written.
    EXPECT_NE(std::find(p.scanned_files().begin(), p.scanned_files().end(), "missing.h"),
              p.scanned_files().end());
}

// Two empty texts return before on_busy fires, and enabled = false blocks parsing altogether. An
// ordinary parse calls on_busy once and on_done once, and the last argument becomes each new
// statement's visible flag, false here.
TEST(CppParser, NothingHappensForTwoEmptyTextsOrWhenDisabled) {
    TCppParser p;
    int busy = 0, done = 0;
    p.on_busy = [&] { ++busy; };
    p.on_done = [&](bool) { ++done; };
    p.parse_pair("/nowhere/x.cpp", "", "", true);
    EXPECT_EQ(busy, 0);
    p.enabled = false;
    p.parse_pair("/nowhere/x.cpp", "int a;", "", true);
    EXPECT_TRUE(p.statements().empty());
    p.enabled = true;
    p.parse_pair("/nowhere/x.cpp", "int a;", "", false);
    EXPECT_EQ(busy, 1);
    EXPECT_EQ(done, 1);
    ASSERT_EQ(p.statements().size(), 1u);
    EXPECT_FALSE(p.statements()[0].visible);
}

// Broken and hostile texts end without a crash or a hang, with balanced state.
TEST(CppParser, BrokenTextsEndCleanly) {
    // Each text stops partway through a construct or mixes forms the parser must step over: stray
    // closing braces, nameless classes, bare keywords, an open initialiser list, a function try
    // block. Reaching SUCCEED only shows that the call returned.
    const char* texts[] = {
        "}}}} class A { void f() { ",
        "class { ; struct : { enum {",
        "typedef",
        "A::A() : x(1), y{2",
        "template <",
        "int operator",
        "friend void f(A) { x; } int y;",
        "enum class E : int;",
        "class A : public",
        "#define",
        "int a[ = {1, 2};",
        "void f() try : a(1) {} catch (...) {}",
    };
    for (const char* text : texts) {
        TCppParser p;
        p.parse_pair("/nowhere/x.h", "", text, true);
        SUCCEED() << text;
    }
    // A friend function with an inline body inside a struct must not swallow the rest of the
    // struct, so y after it must still be recorded.
    TCppParser p;
    p.parse_pair("/nowhere/x.h", "",
                 "struct S { friend bool operator==(S, S) { return 1; }\nint y; };", true);
    EXPECT_NE(named(p, "y"), nullptr);
}
