// The Java source importer: declarations, type resolution, documentation
// comments, files pulled in by name, and hostile sources.
#include "classmodel/iterators.h"
#include "classmodel/javaimporter.h"
#include "classmodel/javaparser.h"
#include "tests/classmodel/import_fixture.h"
#include "tests/classmodel/modeldump.h"

#include <algorithm>

using namespace quill;
using quill::testing::import_test;
using quill::testing::recording_hooks;

namespace {

// The model of one source text, unknown package included.
std::string model_of(const std::string& source, bool with_unknown = true) {
    // A fresh model for every call keeps classifiers from one row out of the next. The flag is
    // handed straight to dump_model, which decides whether the <<Unknown>> package section appears
    // in the text.
    TObjectModel model;
    // Nothing here catches model_error, so model_of only suits sources that parse. Any thrown
    // error fails the calling test instead of showing in the dump.
    TJavaParser(model, {}).parse(source);
    return dump_model(model, with_unknown);
}

} // namespace

// Each row's whole dump must match exactly, so the order of features and of unknown classes is
// part of what is tested. In the first row, "int a, b" gives two attributes, yet int enters
// <<Unknown>> only once, as a private class.
TEST(JavaParser, DeclarationsByTheRules) {
    struct row {
        const char* what;
        std::string source;
        std::string model;
    };
    // The expected dumps show types named in "implements" or in an interface's "extends" entering
    // <<Unknown>> as interfaces, and all other unresolved types entering it as classes. Interface
    // members come out public without a modifier, and type parameters such as T or K are listed as
    // "(no classifier)" rather than becoming classes.
    const std::vector<row> rows = {
        {"default package, two attributes of one type", "class A { int a, b; }",
         "package Default\n  class A package\n"
         "    attribute a : int package\n    attribute b : int package\n"
         "package <<Unknown>>\n  class int private\n"},
        {"operation types",
         "package p; public class Shape { public Shape(int x) {} void draw() {}"
         " private String name() { return \"}\"; } }",
         "package p\n  class Shape public\n"
         "    operation Shape(x : int) public constructor\n"
         "    operation draw() package procedure\n"
         "    operation name() : String private function\n"
         "package <<Unknown>>\n  class int private\n  class String private\n"},
        {"member class", "package p; class Outer { private class Inner { } }",
         "package p\n  class Outer package\n  class Outer.Inner private\n"
         "package <<Unknown>>\n"},
        {"ancestor and interfaces through imports",
         "package p; import q.Base; import java.util.*; "
         "abstract class A extends Base implements Runnable, java.io.Serializable {"
         " protected abstract Object run(final String[] args, int n) throws Exception; }",
         "package p\n  class A package extends Base implements Runnable, java.io.Serializable\n"
         "    operation run(args : String[], n : int) : Object protected function abstract\n"
         "package <<Unknown>>\n  class Base private\n  interface Runnable private\n"
         "  interface java.io.Serializable private\n  class Object private\n  class String[] "
         "private\n  class int private\n"},
        {"interface with constants and an ancestor",
         "package p; public interface I extends J, K { int MAX = 3; void go(long t); }",
         "package p\n  interface I public extends J\n"
         "    attribute MAX : int public\n    operation go(t : long) public procedure\n"
         "package <<Unknown>>\n  interface J private\n  class int private\n  class long private\n"},
        {"initialisers, arrays and static blocks",
         "class A { static { x(); } int[] v = {1, 2}; String s[] = new String[] {\"a\"};"
         " Object o = new Object() { void f() {} }; int k = f(1, 2), m; }",
         "package Default\n  class A package\n"
         "    attribute v : int[] package\n    attribute s[] : String package\n"
         "    attribute o : Object package\n    attribute k : int package\n"
         "    attribute m : int package\n"
         "package <<Unknown>>\n  class int[] private\n  class String private\n  class Object "
         "private\n  class int private\n"},
        {"generics, annotations, varargs and enums",
         "package p; import static java.lang.Math.max; @Deprecated public class G<T extends"
         " Comparable<T>> extends java.util.ArrayList<T> { @SuppressWarnings(\"x\")"
         " private java.util.Map<String, java.util.List<T>> map; public <K> K pick(K... ks)"
         " { return ks[0]; } enum Color { RED(1), GREEN(2) { }; Color(int v) {} } }",
         "package p\n  class G<T extends Comparable<T>> public extends java.util.ArrayList\n"
         "    attribute map : java.util.Map<String, java.util.List<T>> (java.util.Map) private\n"
         "    operation <K> pick(ks : K... (no classifier)) : K (no classifier) public function\n"
         "  class G.Color package enum\n"
         "    attribute RED : Color (G.Color) public\n    attribute GREEN : Color (G.Color) public\n"
         "    operation Color(v : int) private constructor\n"
         "package <<Unknown>>\n  class java.util.ArrayList private\n  class java.util.Map private\n"
         "  class int private\n"},
        {"interface with default and static operations",
         "interface I { default int f() { return 1; } static void g() { } int h(); }",
         "package Default\n  interface I package\n"
         "    operation f() : int public function\n    operation g() public procedure\n"
         "    operation h() : int public function\n"
         "package <<Unknown>>\n  class int private\n"},
    };
    // r.what labels a failing row, since every row runs in this one test.
    for (const row& r : rows)
        EXPECT_EQ(model_of(r.source), r.model) << r.what;
}

TEST(JavaParser, Imports) {
    TObjectModel model;
    TJavaParser parser(model, {});
    // The source mixes an on-demand import, a single-type import and a static import, so each
    // accessor below is checked against exactly one of them.
    parser.parse("package a.b;\nimport java.util.*;\nimport java.util.List;\nimport static x.Y.z;\n"
                 "class C {}");
    // Only "java.util.*" lands here, as the package without its ".*". The static import "x.Y.z"
    // appears in neither list.
    EXPECT_EQ(parser.package_imports(), std::vector<std::string>{"java.util"});
    // A single-type import is split into its simple name and its package: "java.util.List" becomes
    // {"List", "java.util"}.
    EXPECT_EQ(parser.single_type_imports(),
              (std::vector<std::pair<std::string, std::string>>{{"List", "java.util"}}));
    EXPECT_EQ(parser.unit_package()->name(), "a.b");
}

TEST(JavaParser, CommentsBecomeDocumentation) {
    TObjectModel model;
    TJavaParser(model, {}).parse("package p; class A {\n"
                                 "  // first line\n"
                                 "  //   second line\n"
                                 "\n"
                                 "  // third line\n"
                                 "  void f() {}\n"
                                 "  // dropped\n"
                                 "  /** The size. Counted in cm. */\n"
                                 "  int size;\n"
                                 "  int undocumented;\n"
                                 "}\n");
    TClassifier* a = model.root().find_unit_package("p")->find_classifier("A");
    TModelIterator it = a->features();
    // Text after "//" is kept as written: the second line keeps its three spaces and the third
    // line its one. Lines are joined with "\r\n", and the block's leading space is gone, since
    // "first line" starts with no space.
    EXPECT_EQ(it.next().documentation.description(), "first line\r\n   second line\r\n third line");
    TModelEntity& size = it.next();
    EXPECT_EQ(size.documentation.description(), "The size. Counted in cm. ");
    // The short description ends at the first period and includes it.
    EXPECT_EQ(size.documentation.short_description(), "The size.");
    // undocumented has no comment directly above it, so it gets an empty description, not size's
    // text.
    EXPECT_EQ(it.next().documentation.description(), "");
}

// Each row gives the exact error message, with empty meaning no model_error is thrown. It also
// gives a substring the dump must still hold after the error, so a failed parse can leave a
// partial model behind, such as C0 in the depth row.
TEST(JavaParser, HostileSources) {
    // 1 << 20 is 1,048,576 characters, used both as a class name and as an attribute name.
    const std::string huge_name(1 << 20, 'n');
    std::string nested_braces = "class A { void f() ";
    // The 100,000 braces sit inside a method body. The row expects "after" to still be read once
    // they close, so the body's nesting must not stop the parse.
    nested_braces += std::string(100000, '{') + std::string(100000, '}') + " int after; }";
    // The 100,000 "<" are never closed, yet the row only asks that class A is still recorded.
    std::string nested_generics = "class A { X" + std::string(100000, '<') + " y; int after; }";
    std::string nested_classes;
    // 300 opening "class Ci { " are built here and closed by 300 "}" in the row. That exceeds the
    // 200 depth named in the expected error.
    for (int i = 0; i < 300; ++i)
        nested_classes += "class C" + std::to_string(i) + " { ";
    struct row {
        const char* what;
        std::string source;
        std::string error;
        std::string contains;
    };
    const std::vector<row> rows = {
        {"1 MB name", "class " + huge_name + " { int " + huge_name + "; }", "",
         "  class " + huge_name + " package\n    attribute " + huge_name + " : int package\n"},
        {"deeply nested braces", nested_braces, "", "    attribute after : int package\n"},
        {"unclosed generics", nested_generics, "", "class A package\n"},
        {"classes nested too deep", nested_classes + std::string(300, '}'),
         "TJavaParser: classes nested more than 200 deep", "class C0 package\n"},
        {"unterminated comment", "class A { /* int x; ",
         "Cannot read as Java: the file ends inside the comment or literal that starts here "
         "(line 1, column 11)",
         ""},
        {"unterminated literal", "class A { String s = \"abc",
         "Cannot read as Java: the file ends inside the comment or literal that starts here "
         "(line 1, column 22)",
         ""},
        {"NUL", std::string("class A { }\0class B { }", 23),
         "Cannot read as Java: binary data, not source text (line 1, column 12)", ""},
        {"lone tokens", "} ) ( ; = , [ < > @ . class",
         "Cannot read as Java: a \"}\" that closes nothing (line 1, column 1)", ""},
        {"parameters without names", "class A { void f(int) { } int g; }", "",
         "attribute g : int package"},
    };
    for (const row& r : rows) {
        TObjectModel model;
        std::string error;
        // Only model_error is caught. Any other exception escapes and fails the whole test rather
        // than one row.
        try {
            TJavaParser(model, {}).parse(r.source);
        } catch (const model_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, r.error) << r.what;
        // The model is dumped even after a caught error, which is what lets the rows check what
        // survived it.
        EXPECT_NE(dump_model(model).find(r.contains), std::string::npos) << r.what;
    }
}

using JavaImport = import_test;

TEST_F(JavaImport, FilesAreImportedOnceAndOpenedAsDocuments) {
    // A extends B, so B.java is never named in the input list and must be found through A.
    const std::string a = write("src/A.java", "package p; public class A extends B { }");
    write("src/B.java", "package p; /** Base. */ public class B { }");
    const std::string c = write("src/C.java", "package q; import p.A; class C { A a; }");
    TObjectModel model;
    {
        TJavaImporter importer(model, recording_hooks(record_));
        // a is passed twice. The second copy is skipped with a trace line, not read again.
        importer.BuildModelFrom(std::vector<std::string>{a, a, c});
        // B was read although it was never in the list, so is_parsed covers files pulled in while
        // resolving types.
        EXPECT_TRUE(importer.is_parsed((dir_ / "src/B.java").string()));
    }
    EXPECT_EQ(dump_model(model, true), "package p\n  class A public extends B\n"
                                       "  class B public\n"
                                       "package q\n  class C package\n"
                                       "    attribute a : A package\n"
                                       "package <<Unknown>>\n");
    // The skip is the only trace line, so reading B through A leaves no trace entry.
    EXPECT_EQ(record_.trace, std::vector<std::string>{"Skipping file, already parsed: " + a});
    // B came in through the needs-file callback: it is no document.
    EXPECT_EQ(record_.documents, (std::vector<std::string>{a, c}));
    EXPECT_EQ(record_.progress_windows, 0);
    // The last status counts a, B and c, which makes three files, even though the list held a, a
    // and c.
    EXPECT_EQ(record_.status.front(), "Reading " + a);
    EXPECT_EQ(record_.status.back(), "3 files read.");
    // The settings file takes the first input's folder and base name with the extension
    // ".kexPlan".
    EXPECT_EQ(model.root().settings_file(), (dir_ / "src/A.kexPlan").string());
    EXPECT_FALSE(model.locked());
}

TEST_F(JavaImport, ErrorsAreShownPerFileAndTheImportGoesOn) {
    std::string deep;
    // 250 nested classes exceed the 200 depth limit, so this file fails with the parser's message.
    for (int i = 0; i < 250; ++i)
        deep += "class D" + std::to_string(i) + " { ";
    deep += std::string(250, '}');
    std::vector<std::string> files = {
        write("a/One.java", "class One { }"), (dir_ / "a/Missing.java").string(),
        write("a/Deep.java", deep), write("a/Two.java", "class Two { }")};
    // A folder named like a source file checks that a directory is rejected with its own message
    // instead of being read.
    std::filesystem::create_directories(dir_ / "a/Folder.java");
    files.push_back((dir_ / "a/Folder.java").string());
    TObjectModel model;
    TJavaImporter(model, recording_hooks(record_)).BuildModelFrom(files);
    // Five inputs give three messages, in input order. One and Two are still imported.
    ASSERT_EQ(record_.messages.size(), 3u);
    // Only the start of the message is compared, since rfind at position 0 returns 0 exactly when
    // the message begins with that prefix. Any text after "Cannot open" is left unchecked.
    EXPECT_EQ(record_.messages[0].rfind(files[1] + ": Cannot open " + files[1], 0), 0u);
    EXPECT_EQ(record_.messages[1], files[2] + ": TJavaParser: classes nested more than 200 deep");
    EXPECT_EQ(record_.messages[2], files[4] + ": Cannot read " + files[4] + ": it is not a file");
    const std::string dump = dump_model(model);
    EXPECT_NE(dump.find("class One"), std::string::npos);
    EXPECT_NE(dump.find("class Two"), std::string::npos);
    EXPECT_EQ(record_.progress_windows, 1);
    // The progress window gets one step per input, the failing ones included, so five files mean
    // five steps.
    EXPECT_EQ(record_.steps_per_window, 5);
}

TEST_F(JavaImport, CancelledProgressEndsTheImportUnlocked) {
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i)
        files.push_back(
            write("F" + std::to_string(i) + ".java", "class F" + std::to_string(i) + " { }"));
    // recording_progress throws import_aborted when step is called while two steps have already
    // been counted.
    record_.cancel_at_step = 2;
    TObjectModel model;
    TJavaImporter importer(model, recording_hooks(record_));
    // The throw passes out of BuildModelFrom unchanged, and the model must still be unlocked
    // afterwards.
    EXPECT_THROW(importer.BuildModelFrom(files), import_aborted);
    EXPECT_FALSE(model.locked());
    // The dump holds F0 to F2, which is three classes. So the third call to step, the one that
    // throws, comes after F2 is already in the model.
    EXPECT_EQ(dump_model(model), "package Default\n  class F0 package\n  class F1 package\n"
                                 "  class F2 package\n");
}

TEST_F(JavaImport, TypesFromOtherFoldersAndPackages) {
    // Shape lies beside Circle under another package; Point only in a folder
    // the provider learns of through a located file.
    const std::string circle =
        write("app/Circle.java", "package app; import geo.Shape; import geo.*;"
                                 " class Circle implements Shape { Point centre; Shape[] s; }");
    write("app/Shape.java", "package geo; public interface Shape { }");
    write("app/Point.java", "package geo; public class Point { }");
    TObjectModel model;
    // Only Circle is passed in. Shape and Point are declared in package geo but lie in app/,
    // beside Circle.
    TJavaImporter(model, recording_hooks(record_)).BuildModelFrom(std::vector<std::string>{circle});
    // Shape resolves through the single-type import and Point through "geo.*". Shape[] has no
    // classifier of its own, so it enters <<Unknown>> as a class.
    EXPECT_EQ(dump_model(model, true), "package app\n  class Circle package implements Shape\n"
                                       "    attribute centre : Point package\n"
                                       "    attribute s : Shape[] package\n"
                                       "package geo\n  interface Shape public\n"
                                       "  class Point public\n"
                                       "package <<Unknown>>\n  class Shape[] private\n");
}

// A chain of files each naming the next is followed only so deep.
TEST_F(JavaImport, LongChainsOfNeededFilesEnd) {
    const int n = 400;
    for (int i = 0; i < n; ++i)
        write("chain/C" + std::to_string(i) + ".java",
              "class C" + std::to_string(i) + " extends C" + std::to_string(i + 1) + " { }");
    TObjectModel model;
    TJavaImporter(model, recording_hooks(record_))
        .BuildModelFrom(std::vector<std::string>{(dir_ / "chain/C0.java").string()});
    TUnitPackage* p = model.root().find_unit_package("Default");
    ASSERT_NE(p, nullptr);
    // The classifier count and the C201 trace line together pin where the chain stops, in terms of
    // max_nested_imports.
    EXPECT_EQ(p->classifiers().count(), static_cast<std::size_t>(max_nested_imports) + 1);
    EXPECT_NE(std::find(record_.trace.begin(), record_.trace.end(),
                        "TJavaParser nested too deeply to read C201"),
              record_.trace.end());
}

// What a Java developer sees of a class read from source: package-private
// members, type arguments and type parameters as written, kinds, nested
// types under their outer class's name (also used before their declaration).
TEST(JavaParser, MembersAsJavaWritesThem) {
    struct row {
        const char* what;
        std::string source;
        // Rows check single lines, not the whole dump, so order and unlisted lines are free here.
        std::vector<std::string> lines; // lines the model dump holds
    };
    const std::vector<row> rows = {
        {"four visibilities",
         "package p; class A { int n; private int m; protected int o; public int q;"
         " interface I { int K = 1; void go(); } }",
         {"  class A package\n", "    attribute n : int package\n",
          "    attribute m : int private\n", "    attribute o : int protected\n",
          "    attribute q : int public\n", "  interface A.I package\n",
          "    attribute K : int public\n", "    operation go() public procedure\n"}},
        {"generics and type parameters",
         "package p; import java.util.*; public class Box<E extends Comparable<E>> {"
         " private List<E> items; Map<String, List<E>> index; E[] all;"
         " public <T> T first(Map<? extends E, T> m, E... more) { return null; } }",
         {"  class Box<E extends Comparable<E>> public\n",
          "    attribute items : List<E> (List) private\n",
          "    attribute index : Map<String, List<E>> (Map) package\n",
          "    attribute all : E[] (no classifier) package\n",
          "    operation <T> first(m : Map<? extends E, T> (Map), more : E... (no classifier))"
          " : T (no classifier) public function\n"}},
        {"kinds",
         "package p; public enum Color { RED, GREEN; Color() {} }"
         " @interface Marker { int value() default 0; } record Point(int x, int y) {}",
         {"  class Color public enum\n", "    attribute RED : Color public\n",
          "    operation Color() private constructor\n", "  interface Marker package annotation\n",
          "  class Point package record\n", "    attribute x : int private\n"}},
        {"nested types by their outer name, used before they are declared",
         "package p; public class Map { Entry first; Map.Entry second;"
         " interface Entry { Node.Deep next(); } static class Node { class Deep { } } }",
         {"  interface Map.Entry package\n", "  class Map.Node package\n",
          "  class Map.Node.Deep package\n", "    attribute first : Entry (Map.Entry) package\n",
          "    attribute second : Map.Entry package\n",
          "    operation next() : Node.Deep (Map.Node.Deep) public function\n"}},
    };
    for (const row& r : rows) {
        // Each row is parsed on its own with the unknown package included.
        const std::string dump = model_of(r.source);
        for (const std::string& line : r.lines)
            EXPECT_NE(dump.find(line), std::string::npos) << r.what << ": " << line << "\n" << dump;
        // The trailing space keeps "class E " from matching names that only start with E. A type
        // parameter must never be turned into a class, not even in <<Unknown>>.
        EXPECT_EQ(dump.find("class E "), std::string::npos) << r.what << "\n" << dump;
        EXPECT_EQ(dump.find("class T "), std::string::npos) << r.what << "\n" << dump;
    }
}

// A file that cannot be Java gets a message with its place, and nothing of
// it enters the model; the other files of the import are read.
TEST_F(JavaImport, BrokenFilesAreReportedAndLeaveNothing) {
    // Each broken file is expected to add exactly one message and nothing to the model.
    struct row {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::vector<row> rows = {
        {"Binary.java", std::string("PK\n\0\0\x14\0", 7),
         "Cannot read as Java: binary data, not source text (line 2, column 1)"},
        {"Empty.java", "", "Cannot read as Java: the file holds no declarations (line 1, column 1)"},
        {"Comments.java", "// nothing here\n/* at all */\n",
         "Cannot read as Java: the file holds no declarations (line 1, column 1)"},
        {"Cut.java", "package cut;\npublic class Cut {\n  void f() {\n",
         "Cannot read as Java: the file ends before the \"}\" of this \"{\" (line 3, column 12)"},
        {"Open.java", "package cut; class Open { } /* never closed",
         "Cannot read as Java: the file ends inside the comment or literal that starts here "
         "(line 1, column 29)"},
        {"Slash.java", "package cut; class / { }",
         "Cannot read as Java: no type name after \"class\" (line 1, column 20)"},
    };
    std::vector<std::string> files;
    std::vector<std::string> expected;
    for (const row& r : rows) {
        files.push_back(write("broken/" + std::string(r.name), r.bytes));
        // Messages are expected in the same order as the rows, each prefixed with its file's full
        // path.
        expected.push_back(files.back() + ": " + r.message);
    }
    // Good.java is the last input, so it is read after all six failures.
    files.push_back(write("broken/Good.java", "package good; public class Good { }"));
    TObjectModel model;
    TJavaImporter importer(model, recording_hooks(record_));
    importer.BuildModelFrom(files);
    EXPECT_EQ(record_.messages, expected);
    // failed_files counts the six broken rows and not Good.java.
    EXPECT_EQ(importer.failed_files().size(), rows.size());
    // Without the unknown section, the dump holds only Good, so none of the broken files left a
    // package or class behind, not even package cut from Cut.java or Open.java.
    EXPECT_EQ(dump_model(model), "package good\n  class Good public\n");
}
