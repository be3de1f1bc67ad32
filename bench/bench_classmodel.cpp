// Importing generated Java code into the class model: 1,000 source files and
// 5,000 class files, spread over packages that refer to each other.
#include "classmodel/javaclassimporter.h"
#include "classmodel/javaimporter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace quill;

namespace {

// Classes are spread round-robin over this many packages: class i goes to gen.p(i % 20), so class
// 47 goes to gen.p7.
constexpr int packages = 20;

std::string package_of(int i) {
    return "gen.p" + std::to_string(i % packages);
}
std::string class_of(int i) {
    return "C" + std::to_string(i);
}

fs::path make_folder(const char* name) {
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    // mkdtemp fills in the XXXXXX in place and creates the folder. Without a folder nothing can be
    // generated, so the run aborts.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

void write(const fs::path& p, const std::string& bytes) {
    // Missing package folders are created first, and binary mode writes the class-file bytes
    // unchanged.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// A class with ten attributes and ten operations with bodies and comments,
// extending and naming classes of other packages.
std::string java_source(int i, int count) {
    // This is the ancestor's index: for count 1000, class 3 extends C22 of gen.p2. Since 6i + 1 is
    // odd and both counts used are even, a class is never its own ancestor.
    const int base = (i * 7 + 1) % count;
    std::string s = "package " + package_of(i) + ";\n\nimport java.util.*;\nimport " +
                    package_of(base) + "." + class_of(base) + ";\n\n/** Class " +
                    std::to_string(i) + ". */\npublic class " + class_of(i) + " extends " +
                    class_of(base) + " implements Runnable {\n";
    for (int f = 0; f < 10; ++f) {
        // Field f is typed with class (i + 13f) % count, so field0 names the class itself.
        const int other = (i + f * 13) % count;
        s += "    /** Field " + std::to_string(f) + ". */\n    private " + package_of(other) + "." +
             class_of(other) + " field" + std::to_string(f) + " = null;\n";
    }
    for (int m = 0; m < 10; ++m) {
        s += "    // Operation " + std::to_string(m) + "\n    public List<String> op" +
             std::to_string(m) +
             "(int a, String[] b, Map<String, Integer> c) {\n"
             "        for (int k = 0; k < a; ++k) { if (b[k] == null) { return null; } }\n"
             "        return new ArrayList<>();\n    }\n";
    }
    s += "    public void run() { }\n}\n";
    return s;
}

struct class_writer {
    // Constant-pool bytes are appended in order. count is the next pool index; it starts at 1
    // because the class-file format reserves index 0. It ends one past the last entry, which is
    // the value written as the pool count.
    std::string pool;
    std::uint16_t count = 1;
    static void u2(std::string& b, unsigned v) {
        b += static_cast<char>((v >> 8) & 0xFF);
        b += static_cast<char>(v & 0xFF);
    }
    std::uint16_t utf8(const std::string& s) {
        pool += '\1';
        u2(pool, static_cast<unsigned>(s.size()));
        pool += s;
        return count++;
    }
    std::uint16_t class_entry(const std::string& name) {
        // A class entry takes two pool slots: the Utf8 name first, then the class entry pointing
        // to it. The index returned is the class entry's.
        const std::uint16_t n = utf8(name);
        pool += '\7';
        u2(pool, n);
        return count++;
    }
};

// Class-file form of the name, with dots turned to slashes: class 3 gives gen/p3/C3.
std::string internal_name(int i) {
    std::string n = package_of(i) + "." + class_of(i);
    for (char& c : n)
        if (c == '.') c = '/';
    return n;
}

// A class file like javac's for a class with ten fields and ten methods.
std::string class_bytes(int i, int count) {
    class_writer w;
    const std::uint16_t this_class = w.class_entry(internal_name(i));
    // The ancestor formula matches the sources', but over 5000 classes; the field descriptors
    // below reuse the field formula.
    const std::uint16_t super_class = w.class_entry(internal_name((i * 7 + 1) % count));
    const std::uint16_t runnable = w.class_entry("java/lang/Runnable");
    const std::uint16_t code = w.utf8("Code");
    std::vector<std::pair<std::uint16_t, std::uint16_t>> fields, methods;
    for (int f = 0; f < 10; ++f)
        fields.emplace_back(w.utf8("field" + std::to_string(f)),
                            w.utf8("L" + internal_name((i + f * 13) % count) + ";"));
    // A constructor plus ten operations, all with the same descriptor.
    methods.emplace_back(w.utf8("<init>"), w.utf8("()V"));
    for (int m = 0; m < 10; ++m)
        methods.emplace_back(w.utf8("op" + std::to_string(m)),
                             w.utf8("(I[Ljava/lang/String;Ljava/util/Map;)Ljava/util/List;"));
    // Magic and the minor and major versions come first, then the pool count and the pool.
    std::string b = "\xCA\xFE\xBA\xBE";
    class_writer::u2(b, 0);
    class_writer::u2(b, 61);
    class_writer::u2(b, w.count);
    b += w.pool;
    // Access flags, this class and super class, then an interface count of 1 followed by
    // Runnable's entry.
    for (unsigned v : {0x21u, unsigned(this_class), unsigned(super_class), 1u, unsigned(runnable)})
        class_writer::u2(b, v);
    auto members = [&](const auto& list, unsigned access, bool with_code) {
        class_writer::u2(b, static_cast<unsigned>(list.size()));
        for (const auto& [name, descriptor] : list) {
            for (unsigned v : {access, unsigned(name), unsigned(descriptor)})
                class_writer::u2(b, v);
            class_writer::u2(b, with_code ? 1 : 0);
            if (with_code) {
                class_writer::u2(b, code);
                // Each method gets one Code attribute whose length field says 32, followed by 32
                // zero bytes. Fields get no attributes.
                b += std::string("\0\0\0\x20", 4) + std::string(32, '\0');
            }
        }
    };
    members(fields, 0x0002, false);
    members(methods, 0x0001, true);
    // No class-level attributes.
    class_writer::u2(b, 0);
    return b;
}

struct generated {
    fs::path folder;
    std::vector<std::string> sources;
    std::vector<std::string> classes;
    // Writes all 1,000 sources and 5,000 class files into a fresh temporary folder. The destructor
    // deletes the folder and ignores any error.
    generated() {
        folder = make_folder("quill-bench-classmodel");
        for (int i = 0; i < 1000; ++i) {
            const fs::path p = folder / "src" / (package_of(i) + "/" + class_of(i) + ".java");
            write(p, java_source(i, 1000));
            sources.push_back(p.string());
        }
        for (int i = 0; i < 5000; ++i) {
            const fs::path p = folder / "classes" / (internal_name(i) + ".class");
            write(p, class_bytes(i, 5000));
            classes.push_back(p.string());
        }
    }
    ~generated() {
        std::error_code e;
        fs::remove_all(folder, e);
    }
};

const generated& files() {
    // Built on the first call, before the first benchmark's timed loop starts, and shared by both
    // benchmarks.
    static const generated g;
    return g;
}

template <class Importer>
void import_all(benchmark::State& state, const std::vector<std::string>& list) {
    std::size_t classifiers = 0;
    for (auto _ : state) {
        // A fresh model and importer are made each iteration, so every import starts from an empty
        // model. The reported classifier count is from the last iteration.
        TObjectModel model;
        Importer importer(model, {});
        importer.BuildModelFrom(list);
        classifiers = model.root().all_classifiers().count();
    }
    state.counters["files"] = static_cast<double>(list.size());
    state.counters["classifiers"] = static_cast<double>(classifiers);
}

void BM_JavaSources1000(benchmark::State& state) {
    import_all<TJavaImporter>(state, files().sources);
}
BENCHMARK(BM_JavaSources1000)->Unit(benchmark::kMillisecond);

void BM_ClassFiles5000(benchmark::State& state) {
    import_all<TJavaClassImporter>(state, files().classes);
}
BENCHMARK(BM_ClassFiles5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
