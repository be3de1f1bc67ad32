// The class-file importer: class files compiled by javac, a jar, and hostile
// class files built byte by byte.
#include "classmodel/classfile.h"
#include "classmodel/importers.h"
#include "classmodel/iterators.h"
#include "classmodel/javaclassimporter.h"
#include "tests/classmodel/import_fixture.h"
#include "tests/classmodel/modeldump.h"
#include "text/textfile.h"

#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <tuple>

using namespace quill;
using quill::testing::import_test;
using quill::testing::recording_hooks;

namespace {

// Holds the folder of compiled classes given by the QUILL_CLASSES macro. The tests expect shapes/,
// Plain.class and shapes.jar under it.
const std::string classes = QUILL_CLASSES;

// A failed read marks the test failed without stopping it, and returns whatever was read. Reads
// are capped at max_code_file_size.
std::string read_bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(read_file(path, bytes, max_code_file_size).ok) << path;
    return bytes;
}

// Writes class files byte by byte.
struct class_writer {
    std::string b;
    // The index the next constant will get. Pool indices start at 1, so after the last entry this
    // equals the entry count plus one, which is the value a class file's pool count holds.
    std::uint16_t pool_count = 1;

    void u1(unsigned v) { b += static_cast<char>(v & 0xFF); }
    // Class files are big-endian: the high byte goes first.
    void u2(unsigned v) {
        u1(v >> 8);
        u1(v);
    }
    void u4(std::uint32_t v) {
        u2(v >> 16);
        u2(v & 0xFFFF);
    }
    // A Utf8 constant is tag 1, a two-byte length, then the bytes. The function returns the
    // constant's pool index.
    std::uint16_t utf8(const std::string& s) {
        u1(1);
        u2(static_cast<unsigned>(s.size()));
        b += s;
        return pool_count++;
    }
    // The name's Utf8 is written first, so each class entry uses two indices. On a fresh writer
    // the name gets 1 and the class entry returns 2.
    std::uint16_t class_entry(const std::string& name) {
        const std::uint16_t n = utf8(name);
        u1(7);
        u2(n);
        return pool_count++;
    }
};

using member = std::tuple<std::uint16_t, std::string, std::string>; // access, name, descriptor

// A class file: pool first (counted), then the declaration.
std::string make_class(const std::string& name, const std::string& super, std::uint16_t access,
                       const std::vector<member>& fields = {},
                       const std::vector<member>& methods = {}) {
    // The pool goes to its own writer because the header's pool count has to precede the pool and
    // is known only once every entry is written.
    class_writer pool;
    const std::uint16_t this_class = pool.class_entry(name);
    // An empty super name writes index 0, meaning no superclass.
    const std::uint16_t super_class = super.empty() ? 0 : pool.class_entry(super);
    // For each field and method, the pool indices of its name and its descriptor, in the order of
    // the lists.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> f, m;
    for (const auto& [a, n, d] : fields)
        f.emplace_back(pool.utf8(n), pool.utf8(d));
    for (const auto& [a, n, d] : methods)
        m.emplace_back(pool.utf8(n), pool.utf8(d));
    class_writer out;
    out.u4(0xCAFEBABE);
    // Minor version 0, then major version 52.
    out.u2(0);
    out.u2(52);
    out.u2(pool.pool_count);
    out.b += pool.b;
    out.u2(access);
    out.u2(this_class);
    out.u2(super_class);
    out.u2(0); // interfaces
    // Each member is written as its access flags, name index, descriptor index and an attribute
    // count of 0.
    auto write_members = [&out](const std::vector<member>& list,
                                const std::vector<std::pair<std::uint16_t, std::uint16_t>>& idx) {
        out.u2(static_cast<unsigned>(list.size()));
        for (std::size_t i = 0; i < list.size(); ++i) {
            out.u2(std::get<0>(list[i]));
            out.u2(idx[i].first);
            out.u2(idx[i].second);
            out.u2(0);
        }
    };
    write_members(fields, f);
    write_members(methods, m);
    // No class attributes.
    out.u2(0);
    return out.b;
}

// Every message the hooks recorded ends with a newline, so an import with no messages gives "".
std::string import_messages(TObjectModel& model, const std::vector<std::string>& paths,
                            quill::testing::import_record& record) {
    TJavaClassImporter importer(model, recording_hooks(record));
    importer.BuildModelFrom(paths);
    std::string all;
    for (const std::string& m : record.messages)
        all += m + "\n";
    return all;
}

} // namespace

using ClassFileImport = import_test;

// Circle's ancestor and its interfaces lie in the same folder and are read
// as they are needed; what no folder holds lands in the unknown package.
TEST_F(ClassFileImport, ClassPullsInWhatItNeeds) {
    TObjectModel model;
    // Only Circle.class is named. Base and Shape come from the same folder as they are needed.
    EXPECT_EQ(import_messages(model, {classes + "/shapes/Circle.class"}, record_), "");
    EXPECT_EQ(dump_model(model, true),
              "package shapes\n"
              "  class Circle public extends Base\n"
              "    attribute radius : double private\n"
              "    attribute hidden : int package\n"
              "    attribute BIG : long public\n"
              "    attribute HALF : double public\n"
              "    attribute tags : List<String> (java.util.List) package\n"
              "    attribute counter : int package\n"
              "    operation Circle(radius : double) public constructor\n"
              "    operation area() : double public function\n"
              "    operation draw(x : int, names : String[] (java.lang.String[])) package procedure\n"
              "    operation grid(cells : long[]) : String[][] (java.lang.String[][]) protected "
              "function\n"
              "  class Base public implements Shape, java.io.Serializable\n"
              "    attribute id : int protected\n"
              "    operation Base() public constructor\n"
              "    operation draw(x : int, names : String[] (java.lang.String[])) package procedure "
              "abstract\n"
              "  interface Shape public\n"
              "    attribute UNIT : String (java.lang.String) public\n"
              "    operation area() : double public function abstract\n"
              "package <<Unknown>>\n"
              "  class java.lang.String private\n"
              "  datatype double\n"
              "  interface java.io.Serializable private\n"
              "  datatype int\n"
              "  class java.lang.String[] private\n"
              "  datatype long\n"
              "  class java.util.List private\n"
              "  datatype long[]\n"
              "  class java.lang.String[][] private\n");
    // The settings file lies beside the first imported file and takes its name with the extension
    // .kexPlan.
    EXPECT_EQ(model.root().settings_file(), classes + "/shapes/Circle.kexPlan");
    // The synthetic "$assertionsDisabled" and the static initialiser are left out.
    EXPECT_EQ(record_.documents, std::vector<std::string>{}); // class files open no document
}

TEST_F(ClassFileImport, InnerClassAndDefaultPackage) {
    TObjectModel model;
    EXPECT_EQ(import_messages(model,
                              {classes + "/shapes/Circle$Inner.class", classes + "/Plain.class"},
                              record_),
              "");
    const std::string dump = dump_model(model);
    // Member classes appear as Outer.Inner, and a class with no modifier shows package visibility.
    EXPECT_NE(dump.find("package shapes\n  class Circle.Inner package\n"
                        "    attribute depth : int package\n"),
              std::string::npos)
        << dump;
    // The outer instance is a parameter of the constructor, as javap shows it.
    EXPECT_NE(dump.find("    operation Inner(this$0 : Circle) package constructor\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("package Default\n  class Plain package\n"
                        "    attribute L : long package\n"
                        "    attribute D : double package\n"
                        "    attribute s : String (java.lang.String) package\n"),
              std::string::npos)
        << dump;
}

// One jar holds twelve class files. Only the nine classes below reach the model.
TEST_F(ClassFileImport, JarImportsItsClassesAsOneList) {
    TObjectModel model;
    const std::string jar = classes + "/shapes.jar";
    EXPECT_EQ(import_messages(model, {jar}, record_), "");
    std::vector<std::string> found;
    TModelIterator it = model.root().all_classifiers();
    while (it.has_next())
        found.push_back(it.next().full_name());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found,
              (std::vector<std::string>{"::Default::Plain", "::shapes::Base", "::shapes::Circle",
                                        "::shapes::Circle.Inner", "::shapes::Registry",
                                        "::shapes::Registry.Kind", "::shapes::Registry.Listener",
                                        "::shapes::Registry.Pair", "::shapes::Shape"}));
    // Twelve class files, three of them in methods (an anonymous class, a
    // class of its own and a local class): none of these is in the model.
    EXPECT_EQ(record_.progress_windows, 1);
    // One progress window steps once for each class file in the jar.
    EXPECT_EQ(record_.steps_per_window, 12);
    EXPECT_EQ(record_.progress_steps, 12);
    EXPECT_EQ(model.root().settings_file(), classes + "/shapes.kexPlan");
    // Each class was read once: later files of the list were pulled in already.
    int skipped = 0;
    // rfind from position 0 works as a prefix test. Jar members are named as the jar path, "!/",
    // then the member path.
    for (const std::string& t : record_.trace)
        skipped += t.rfind("Skipping file, already parsed: " + jar + "!/", 0) == 0;
    EXPECT_GT(skipped, 0);
}

// Three unreadable inputs come before a good file. Each gives one message, and the good file is
// still imported.
TEST_F(ClassFileImport, BadArchivesAndFilesAreReportedAndTheImportGoesOn) {
    const std::string not_zip = write("broken.jar", "this is no zip archive");
    // Only the first 40 bytes of a valid class file are kept, so the reader runs out of bytes
    // partway through.
    const std::string truncated =
        write("p/T.class", read_bytes(classes + "/Plain.class").substr(0, 40));
    const std::string big = (dir_ / "Big.class").string();
    write("Big.class", "");
    // The empty file is grown to one byte past the size limit without writing any content.
    std::filesystem::resize_file(big, max_code_file_size + 1);
    TObjectModel model;
    const std::string messages =
        import_messages(model, {not_zip, truncated, big, classes + "/shapes/Shape.class"}, record_);
    // Each message has the form "path: text". The archive's text names the path a second time.
    EXPECT_EQ(messages, not_zip + ": Cannot open archive " + not_zip + ": Not a zip archive\n" +
                            truncated + ": Unexpected end of file\n" + big + ": Cannot open " +
                            big + ": the file is larger than 64 MB\n");
    EXPECT_NE(dump_model(model).find("interface Shape public"), std::string::npos);
}

TEST_F(ClassFileImport, ArchiveMemberLargerThanTheLimitIsRefused) {
    const std::string jar = (dir_ / "bomb.jar").string();
    {
        int error = 0;
        zip_t* z = zip_open(jar.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(z, nullptr);
        // The buffer is static and libzip is told not to free it, because zip_close reads the
        // added sources when it writes the archive.
        static std::string zeros(max_code_file_size + 16, '\0');
        zip_source_t* s = zip_source_buffer(z, zeros.data(), zeros.size(), 0);
        ASSERT_GE(zip_file_add(z, "p/Big.class", s, 0), 0);
        // An empty super name writes no superclass.
        const std::string small = make_class("p/Small", "", acc_public);
        zip_source_t* t = zip_source_buffer(z, small.data(), small.size(), 0);
        ASSERT_GE(zip_file_add(z, "p/Small.class", t, 0), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    TObjectModel model;
    // The oversized member is refused by its path inside the jar, and the small member is still
    // read.
    EXPECT_EQ(import_messages(model, {jar}, record_),
              jar + "!/p/Big.class: Cannot open " + jar +
                  "!/p/Big.class: the file is larger than 64 MB\n");
    EXPECT_EQ(dump_model(model), "package p\n  class Small public\n");
}

// "A" extends "B" and "B" extends "A": both are read, and notifications
// along the cycle end.
TEST_F(ClassFileImport, CyclicAncestors) {
    // A and B name each other as ancestor, and C names itself.
    const std::string a = write("p/A.class", make_class("p/A", "p/B", acc_public));
    write("p/B.class", make_class("p/B", "p/A", acc_public));
    write("p/C.class", make_class("p/C", "p/C", acc_public));
    TObjectModel model;
    // B is not named in the list, yet it is read because A needs it.
    EXPECT_EQ(import_messages(model, {a, (dir_ / "p/C.class").string()}, record_), "");
    EXPECT_EQ(dump_model(model), "package p\n"
                                 "  class A public extends B\n"
                                 "  class B public extends A\n"
                                 "  class C public extends C\n");
    // The cyclic class can still be renamed and given a new visibility once the import is done.
    auto* ca = static_cast<TClass*>(model.root().find_unit_package("p")->find_classifier("A"));
    ca->set_name("A2");
    ca->set_visibility(viPrivate);
    EXPECT_EQ(ca->name(), "A2");
}

TEST_F(ClassFileImport, LongAndDoubleTakeTwoPoolNumbers) {
    class_writer w;
    w.u4(0xCAFEBABE);
    w.u2(0);
    w.u2(52);
    // The pool count is 7 for six slots. A Long takes slots 1 and 2 and a Double takes 3 and 4.
    w.u2(7);
    w.u1(5); // 1-2 Long
    w.u4(1);
    w.u4(2);
    w.u1(6); // 3-4 Double
    w.u4(3);
    w.u4(4);
    w.u1(1); // 5 Utf8
    w.u2(1);
    w.b += "X";
    w.u1(7); // 6 Class
    w.u2(5);
    // Access 1, this class at index 6, then no superclass, interfaces, fields, methods or
    // attributes.
    for (unsigned v : {1u, 6u, 0u, 0u, 0u, 0u, 0u})
        w.u2(v);
    const class_file f = read_class_file(w.b);
    EXPECT_EQ(f.pool[1].tag, ctLong);
    // The second slot of a Long stays an empty entry.
    EXPECT_EQ(f.pool[2].tag, ctNone);
    EXPECT_EQ(f.pool[3].tag, ctDouble);
    EXPECT_EQ(f.pool[5].text, "X");
    EXPECT_EQ(f.class_name(f.this_class), "X");
    // javac's own: Plain's constants are a long and a double.
    const class_file plain = read_class_file(read_bytes(classes + "/Plain.class"));
    EXPECT_EQ(plain.class_name(plain.this_class), "Plain");
}

// Every cut of a real class file ends in an error, never in a crash.
TEST(ClassFileReader, EveryTruncationIsAnError) {
    const std::string bytes = read_bytes(classes + "/shapes/Circle.class");
    // The loop tries every prefix, from the empty one up to one byte short of the file. Each must
    // throw model_error with the same text.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        try {
            read_class_file(std::string_view(bytes).substr(0, n));
            ADD_FAILURE() << "no error at length " << n;
        } catch (const model_error& e) {
            EXPECT_STREQ(e.what(), "Unexpected end of file") << n;
        }
    }
    // The whole file reads without error, so every failure above comes from the cut alone.
    EXPECT_NO_THROW(read_class_file(bytes));
}

TEST(ClassFileReader, HostileFiles) {
    std::vector<std::string> trace;
    // Trace lines are collected so that rows can check for a line the parser writes.
    set_trace_sink([&trace](std::string_view l) { trace.emplace_back(l); });
    struct row {
        const char* what;
        std::string bytes;
        std::string error;      // "" for none
        std::string dump;       // of the model afterwards
        std::string trace_line; // "" for none
    };
    // The same magic and version that make_class writes, with nothing after them.
    const std::string header = std::string("\xCA\xFE\xBA\xBE\0\0\0\x34", 8);
    std::string bad_this = make_class("p/A", "", acc_public);
    // The class file ends in 14 bytes here: access, this, super, interface count, field count,
    // method count and attribute count. Size minus 12 is this-class's high byte, so index 1
    // becomes 0x7F01.
    bad_this[bad_this.size() - 12] = '\x7F'; // this-class index past the pool
    std::string bad_super = make_class("p/A", "p/Missing", acc_public);
    // Pool: 1 is "p/A", 2 its class entry, 3 "p/Missing", 4 its class entry. Size minus 9 is
    // super's low byte, so super goes from 4 to 1.
    bad_super[bad_super.size() - 9] = '\x01'; // super index names a Utf8 entry
    std::string long_attribute = make_class("p/A", "", acc_public);
    // The class attribute count of 0 is replaced by one attribute with name index 1 and a length
    // of 0xFFFFFFF0, far past the end of the file.
    long_attribute.resize(long_attribute.size() - 2);
    long_attribute += std::string("\0\x01\0\x01\xFF\xFF\xFF\xF0", 8);
    // A bad descriptor does not stop the parse. The member is kept with "-" as its type, and the
    // trace names the descriptor.
    const std::vector<row> rows = {
        {"empty", "", "Unexpected end of file", "", ""},
        {"pool count past the end", header + "\xFF\xFF\x01\0\x01", "Unexpected end of file", "",
         ""},
        {"unknown tag", header + std::string("\0\x03\x02\0\0", 5),
         "Unknown constant pool tag 2 at entry 1", "", "allocConstEntry: bad tag value = 2"},
        {"this class out of range", bad_this, "The class file names no class", "", ""},
        {"super names no class", bad_super, "", "package p\n  class A public\n", ""},
        {"attribute longer than the file", long_attribute, "Unexpected end of file", "", ""},
        {"unknown descriptor character",
         make_class("p/A", "", acc_public, {}, {{acc_public, "f", "(Q)V"}}), "",
         "package p\n  class A public\n    operation f(a : -) public procedure\n",
         "TClassFileParser getfieldtype: (Q)V"},
        {"too many array dimensions",
         make_class("p/A", "", acc_public, {{acc_private, "x", std::string(300, '[') + "I"}}), "",
         "package p\n  class A public\n    attribute x : - private\n",
         "TClassFileParser getfieldtype: " + std::string(300, '[') + "I"},
        {"descriptor without its ;",
         make_class("p/A", "", acc_public, {{acc_protected, "x", "Ljava/lang/Str"}}), "",
         "package p\n  class A public\n    attribute x : Str (java.lang.Str) protected\n", ""},
        {"names that are skipped",
         make_class("p/A", "", acc_interface | acc_public, {{0, "$x", "I"}, {0, "", "I"}},
                    {{acc_public, "<clinit>", "()V"}, {acc_public, "$y", "()V"}}),
         "", "package p\n  interface A public\n", ""},
    };
    // Each row gets a fresh model and an empty trace, and the parser runs with default hooks. A
    // model_error's text becomes the row's error.
    for (const row& r : rows) {
        trace.clear();
        TObjectModel model;
        std::string error;
        try {
            TClassFileParser(model, {}).parse(r.bytes);
        } catch (const model_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, r.error) << r.what;
        EXPECT_EQ(dump_model(model), r.dump) << r.what;
        if (!r.trace_line.empty()) {
            EXPECT_NE(std::find(trace.begin(), trace.end(), r.trace_line), trace.end()) << r.what;
        }
    }
    // The sink captures the local vector by reference, so it is cleared before the vector goes
    // away.
    set_trace_sink(nullptr);
}

TEST(ClassFileReader, NewerConstantsAreReadPast) {
    class_writer w;
    w.u4(0xCAFEBABE);
    w.u2(0);
    // Major version 61, with a pool of four entries: a method handle (kind 6, reference 1), an
    // invoke dynamic (two zero indices), a Utf8 and a Class.
    w.u2(61);
    w.u2(5);
    w.u1(15); // 1 method handle
    w.u1(6);
    w.u2(1);
    w.u1(18); // 2 invoke dynamic
    w.u2(0);
    w.u2(0);
    w.u1(1); // 3 Utf8
    w.u2(3);
    w.b += "p/Q";
    w.u1(7); // 4 Class
    w.u2(3);
    for (unsigned v : {1u, 4u, 0u, 0u, 0u, 0u, 0u})
        w.u2(v);
    const class_file f = read_class_file(w.b);
    // The constants the parser does not use are skipped by their sizes. Reading the class name
    // converts slashes to dots, giving "p.Q".
    EXPECT_EQ(f.class_name(f.this_class), "p.Q");
    EXPECT_EQ(f.pool[1].tag, ctNone);
}

TEST(ClassFileReader, ModifiedUtf8) {
    EXPECT_EQ(decode_modified_utf8("abc"), "abc");
    EXPECT_EQ(decode_modified_utf8("\xC3\xA9"), "\xC3\xA9");                         // é
    // The two-byte form of NUL gives U+FFFD.
    EXPECT_EQ(decode_modified_utf8("\xC0\x80"), "\xEF\xBF\xBD");                     // NUL
    // The two three-byte surrogate halves are joined into one four-byte UTF-8 character.
    EXPECT_EQ(decode_modified_utf8("\xED\xA0\xBD\xED\xB8\x80"), "\xF0\x9F\x98\x80"); // pair
    // A byte that starts no valid sequence gives U+FFFD.
    EXPECT_EQ(decode_modified_utf8("\xFF"), "\xEF\xBF\xBD");
}

TEST(ClassFileReader, VisibilityFromAccessFlags) {
    // Where flags conflict, public wins over private, and private wins over protected.
    const std::vector<std::pair<std::uint16_t, TVisibility>> cases = {
        {0, viPackage}, // no flag: package-private, a visibility of its own
        {acc_public, viPublic},
        {acc_protected, viProtected},
        {acc_private, viPrivate},
        {acc_protected | acc_private, viPrivate},
        {acc_public | acc_private, viPublic}};
    for (const auto& [flags, v] : cases)
        EXPECT_EQ(visibility_of(flags), v) << flags;
}

TEST(Importers, ChosenByExtension) {
    // Only the file name's extension counts, with case ignored. A folder named ".java" does not
    // match.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/a/B.java", "Java"},        {"/a/B.JAVA", "Java"}, {"/a/B.class", "Java Class"},
        {"/a/lib.jar", "Java Class"}, {"/a.java/B", ""},     {"/a/B.txt", ""}};
    for (const auto& [path, description] : cases) {
        const integrator_class* c = integrator_for(path);
        // The description is that of the integrator's first file type, or "" when no integrator
        // takes the path.
        EXPECT_EQ(c != nullptr ? c->file_types.front().description : "", description) << path;
    }
}

// What javac adds (a bridge method, a lambda body, anonymous and local
// classes, an enum's $VALUES) stays out; member classes take their outer
// class's name; types keep their arguments from the generic signatures;
// parameters keep their names; package-private is its own visibility.
TEST_F(ClassFileImport, ClassesAsJavaDevelopersKnowThem) {
    // The whole jar is imported so that the generic, nested, enum and record classes can be
    // compared with their source form.
    TObjectModel model;
    EXPECT_EQ(import_messages(model, {classes + "/shapes.jar"}, record_), "");
    const std::string dump = dump_model(model, true);
    for (const char* line : {
             "  class Registry<K extends Comparable<K>, V extends Shape> public implements "
             "java.lang.Comparable, java.lang.Iterable\n",
             "    attribute byKey : Map<K, List<V>> (java.util.Map) private\n",
             "    attribute last : Map.Entry<K, V> (java.util.Map.Entry) package\n",
             "    attribute count : int protected\n",
             "    attribute kind : Registry.Kind package\n",
             "    operation Registry() public constructor\n",
             "    operation <T> pick(supplier : Supplier<T> (java.util.function.Supplier), names : "
             "String... (java.lang.String[])) : T (no classifier) public function\n",
             "    operation size() : int package function\n",
             "    operation compareTo(other : Registry<K, V> (Registry)) : int public function\n",
             "    operation iterator() : Iterator<Map.Entry<K, V>> (java.util.Iterator) public "
             "function\n",
             "  class Registry.Kind public enum\n",
             "    attribute ROUND : Registry.Kind public\n",
             "    operation Kind() private constructor\n",
             "  interface Registry.Listener package\n",
             "    operation changed(source : Registry<?, ?> (Registry)) public procedure abstract\n",
             "  class Registry.Pair package record\n",
             "    attribute name : String (java.lang.String) private\n",
             "  class Circle.Inner package\n",
             "    attribute hidden : int package\n",
         })
        EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
    // None of the names javac generates, nor the bridge's Object parameter, may appear anywhere in
    // the dump.
    for (const char* absent :
         {"$1", "Local", "Tie", "lambda$", "$VALUES", "attribute this$0", "compareTo(other : Object"})
        EXPECT_EQ(dump.find(absent), std::string::npos) << absent << "\n" << dump;
    // One compareTo: the bridge compareTo(Object) is javac's.
    EXPECT_EQ(dump.find("operation compareTo", dump.find("operation compareTo") + 1),
              std::string::npos);
    // Nested types named in signatures are the nested classes themselves.
    EXPECT_EQ(dump.find("Registry$"), std::string::npos) << dump;
}
