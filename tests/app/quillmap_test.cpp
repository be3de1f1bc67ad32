// quillmap, run as a separate program the way scripts use it.
#include "office/documents.h"
#include "office/visio.h"
#include "statement/languages.h"
#include "layout/layouttypes.h"
#include "office/drawingml.h"
#include "tests/support/drawing_check.h"
#include "tests/support/office_check.h"
#include "tests/support/word_check.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The result of one quillmap run. status is the process exit code, or -1 when the process did not
// exit normally (see run); out and err hold everything the program wrote to standard output and
// standard error.
struct outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in binary mode, so bytes such as the "\x01" end marker and any "\r" reach
// the comparisons exactly as written.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the quillmap program as a child process through the shell. Each test works in a scratch
// directory of its own that is created before the test and removed after it.
class Quillmap : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory name joins the process id and the test name, so two tests, or two runs of
        // the suite at the same time, never share input or output files.
        dir_ = fs::temp_directory_path() /
               ("quillmap_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // remove_all also deletes the stdout and stderr capture files and every chart the test wrote.
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the text byte for byte into the test directory and returns its path. An existing file
    // of that name is truncated and replaced.
    fs::path write(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Builds one shell command: the program path from the QUILLMAP macro in single quotes, the
    // arguments spliced in unchanged, and both streams redirected into files. Callers therefore
    // quote paths themselves, and shell syntax such as "< file" in args works. Each call
    // overwrites the capture files of the previous call, so an outcome has to be read before the
    // next run.
    outcome run(const std::string& args) {
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        const std::string command = std::string("'") + QUILLMAP + "' " + args + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        // On POSIX, std::system returns a wait status rather than the exit code. WIFEXITED and
        // WEXITSTATUS decode it, and a run ended by a signal gives -1. The tests expect 0 on
        // success, 1 for a conversion error, 2 for a bad command line or file, and 3 when the
        // chart leaves code out or a site has a routine that could not be converted.
        const int raw = std::system(command.c_str());
        outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = read_file(out);
        o.err = read_file(err);
        return o;
    }

    fs::path dir_;
};

} // namespace

// Positions in the statement XML are 1-based character offsets into the converted text. In "if (a)
// x = 1; else y = 2;", the "if (a) " head spans 1-7, "x = 1;" spans 8-13 and "y = 2;" spans 20-25.
// The output ends with the "\x01" end marker and has no trailing newline.
TEST_F(Quillmap, PrintsTheStatementXmlOfAFile) {
    const fs::path file = write("f.cpp", "if (a) x = 1; else y = 2;");
    const outcome o = run("xml '" + file.string() + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "<statement>1-2<if>1-7<statement>8-8<code/>8-13</statement>13-13<statement>20-20"
                     "<code/>20-25</statement>25-25</if>25-25</statement>30-30\x01");
}

TEST_F(Quillmap, ConvertsALineRangeAndShowsItReadably) {
    const fs::path file = write("f.java", "void f() {\n  a();\n  return;\n}\n");
    const outcome o = run("xml '" + file.string() + "' --lines 2-3 --readable");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "<statement>1-2\n<code/>3-6\n<return/>10-16\n</statement>20-20\n\\1\n");
}

// A file with no known extension and no --lang is refused with status 2. "-" reads standard input.
// Because "x = 1;" converts the same in Java and in C/C++, the piped run must match the file run.
TEST_F(Quillmap, LanguageFromTheOptionOrStandardInput) {
    const fs::path file = write("notes", "x = 1;");
    EXPECT_EQ(run("xml '" + file.string() + "'").status, 2);
    const outcome o = run("xml '" + file.string() + "' --lang C/C++");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "<statement>1-1<code/>1-6</statement>11-11\x01");
    const outcome piped = run("xml - --lang java < '" + file.string() + "'");
    EXPECT_EQ(piped.out, o.out);
}

// "--lang pl" is Perl (the extension), not PL/SQL (a part of its name); the
// C++ extensions beside .cpp are C/C++.
TEST_F(Quillmap, ExtensionsNameTheirLanguageExactly) {
    // The same file is converted once with the full language name and once with its extension as
    // the --lang value, and the two outputs must be identical.
    const fs::path perl = write("code", "my $a = 1;\nif ($a) { print 1; }\n");
    const outcome by_name = run("xml '" + perl.string() + "' --lang Perl");
    ASSERT_EQ(by_name.status, 0) << by_name.err;
    const outcome by_extension = run("xml '" + perl.string() + "' --lang pl");
    EXPECT_EQ(by_extension.status, 0) << by_extension.err;
    EXPECT_EQ(by_extension.out, by_name.out);
    // Each of these extensions on its own has to select C/C++, which gives the same XML as the
    // .cpp test above.
    for (const char* name : {"f.cc", "f.cxx", "f.c++", "f.hh", "f.hxx", "f.h++", "f.ipp"}) {
        const fs::path file = write(name, "x = 1;");
        const outcome o = run("xml '" + file.string() + "'");
        EXPECT_EQ(o.status, 0) << name << o.err;
        EXPECT_EQ(o.out, "<statement>1-1<code/>1-6</statement>11-11\x01") << name;
    }
}

TEST_F(Quillmap, ConversionErrorsGiveFileLineColumnAndMessage) {
    const fs::path file = write("bad.cpp", "int f() {\n  a();\n  if x) b();\n}\n");
    const outcome o = run("xml '" + file.string() + "' --lines 2-3");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, file.string() + ":3:7: here should be \"()\" \n");
}

// Each row is a bad request. All of them end with status 2, and each is recognised by a phrase
// that must appear somewhere in stderr, not by the whole message.
TEST_F(Quillmap, BadCommandLinesAndFiles) {
    const fs::path file = write("f.cpp", "x();");
    struct row {
        std::string args;
        int status;
        const char* says;
    } rows[] = {
        {"", 2, "expected a command"},
        {"xml", 2, "expected a command"},
        {"draw '" + file.string() + "'", 2, "unknown command"},
        {"xml '" + (dir_ / "missing.cpp").string() + "'", 2, "cannot read"},
        {"xml '" + file.string() + "' --lang klingon", 2, "unknown language"},
        {"xml '" + file.string() + "' --lang Ruby", 2, "has no flowchart converter"},
        {"xml '" + file.string() + "' --lines 3-2", 2, "--lines"},
        {"xml '" + file.string() + "' --lines 5-9", 2, "has no lines"},
        {"xml '" + file.string() + "' --frobnicate", 2, "unknown option"},
    };
    // The whole stderr text is printed on failure, so a changed message shows up in the test log.
    for (const auto& r : rows) {
        const outcome o = run(r.args);
        EXPECT_EQ(o.status, r.status) << r.args;
        EXPECT_NE(o.err.find(r.says), std::string::npos) << r.args << ": " << o.err;
    }
    // --help is not an error: it exits with 0 and prints the usage text to stdout.
    const outcome help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: quillmap"), std::string::npos);
}

// QUILL_SAMPLES is a path given at build time. Each line range marks one routine in its sample,
// and the chart must contain each of the six compound statements.
TEST_F(Quillmap, ChartsTheSamples) {
    // The routine each sample opens at, from its body's "{" line or first line
    // to its closing "}".
    const std::pair<const char*, const char*> samples[] = {{"c++.cpp", "158-222"},
                                                           {"java.java", "36-87"}};
    for (const auto& [sample, lines] : samples) {
        const outcome o = run(std::string("xml '") + QUILL_SAMPLES + "/" + sample + "' --lines " + lines);
        EXPECT_EQ(o.status, 0) << sample << ": " << o.err;
        for (const char* tag : {"<if>", "<switch>", "<dowhile>", "<try>", "<for>", "<whiledo>"})
            EXPECT_NE(o.out.find(tag), std::string::npos) << sample << " " << tag;
    }
}

// "tables" prints the layout grid as a column count, a row count, a column offset, then each cell
// as column, row, kind and position range, then each connector with its sides. In this example the
// if sits in column 100 and its two branches in columns 99 and 101, joined by a trueline and a
// falseline, and the last line counts 5 cells and 5 connectors.
TEST_F(Quillmap, PrintsTablesAndScripts) {
    const fs::path file = write("f.cpp", "if (a) x = 1; else y = 2;");
    const outcome tables = run("tables '" + file.string() + "'");
    EXPECT_EQ(tables.status, 0) << tables.err;
    EXPECT_EQ(tables.out, "colcount 6 rowcount 9 coloffset 98\n"
                          "cell 100 1 start 1-2\n"
                          "cell 100 3 if 1-7\n"
                          "cell 99 4 code 8-13\n"
                          "cell 101 4 code 20-25\n"
                          "cell 100 6 end 30-30\n"
                          "connector 100 1 Alignbottom 100 3 Aligntop connector\n"
                          "connector 100 3 Alignleft 99 4 Aligntop trueline\n"
                          "connector 99 4 Alignbottom 100 6 Aligntop connector\n"
                          "connector 100 3 Alignright 101 4 Aligntop falseline\n"
                          "connector 101 4 Alignbottom 100 6 Aligntop connector\n"
                          "cells 5 connectors 5\n");
    const outcome script = run("script '" + file.string() + "'");
    EXPECT_EQ(script.status, 0);
    // rfind(prefix, 0) == 0 is a starts-with test, because the search may only begin at index 0.
    EXPECT_EQ(script.out.rfind("colcount6rowcount8script98(100,1,p_start,1-2)(100,2,p_if,1-7)", 0), 0u);
    // level 1 shows the outermost statements with compound statements closed
    const outcome closed = run("script '" + file.string() + "' --level 1 --readable");
    // At level 1 the if is shown closed as a single p_if2 cell that spans the whole statement,
    // 1-25, so the grid shrinks to 4 columns and 7 rows.
    EXPECT_EQ(closed.out, "colcount4rowcount7script99\n(100,1,p_start,1-2)\n(100,2,p_if2,1-25)\n"
                          "(100,3,P_downarrow,1-25)\n(100,4,p_end,30-30)\n\\1\n");
    // Level 0 is refused with status 2, and so is png without -o.
    EXPECT_EQ(run("script '" + file.string() + "' --level 0").status, 2);
    EXPECT_EQ(run("png '" + file.string() + "'").status, 2); // no -o
}

// The SVG writer must work without any window system. The file has to start with the XML
// declaration, show the loop's keyword as text, and put the label cell's code in a title. --small
// has to produce a smaller file.
TEST_F(Quillmap, WritesSvgWithoutAWindowSystem) {
    const fs::path file = write("f.cpp", "while (a) { if (b) continue; c(); }\nL1: goto L1;\n");
    const fs::path svg = dir_ / "chart.svg", small = dir_ / "small.svg";
    EXPECT_EQ(run("svg '" + file.string() + "' -o '" + svg.string() + "'").status, 0);
    EXPECT_EQ(run("svg '" + file.string() + "' --small -o '" + small.string() + "'").status, 0);
    const std::string text = read_file(svg);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=", 0), 0u);
    EXPECT_NE(text.find(">while</text>"), std::string::npos);
    EXPECT_NE(text.find("<title>L1:</title>"), std::string::npos); // the label cell's code
    EXPECT_LT(read_file(small).size(), text.size());
}

// Quotes and angle brackets in code are written as Mermaid entity codes (#quot;, #60;, #62;), and
// the true branch is labelled on its arrow. A range that covers the whole file and is written with
// -o must give the same bytes as stdout without a range.
TEST_F(Quillmap, WritesMermaidText) {
    const fs::path file = write("f.js", "if (a < b) {\n  x = \"<q>\";\n}\n");
    const outcome o = run("mermaid '" + file.string() + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("flowchart TD\n", 0), 0u);
    EXPECT_NE(o.out.find("#quot;#60;q#62;#quot;"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("-->|True|"), std::string::npos) << o.out;
    const fs::path out = dir_ / "chart.mmd";
    EXPECT_EQ(run("mermaid '" + file.string() + "' --lines 1-3 -o '" + out.string() + "'").status, 0);
    EXPECT_EQ(read_file(out), o.out);
}

// "site" walks a source tree, including subdirectories, and writes index.html and summary.html.
// When stderr is not a terminal, progress is printed as plain counts. --jobs 2 runs the
// conversions two at a time.
TEST_F(Quillmap, WritesASiteAndTellsWhetherEveryRoutineWasChartedWhole) {
    const fs::path project = dir_ / "project";
    fs::create_directories(project / "sub");
    std::ofstream(project / "sub" / "a.pl", std::ios::binary) << "sub one {\n    return 1;\n}\n";
    std::ofstream(project / "b.sh", std::ios::binary) << "f() {\n    echo b\n}\n";
    const fs::path site = dir_ / "site";
    outcome o = run("site '" + project.string() + "' -o '" + site.string() + "' --jobs 2");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(site / "index.html"));
    EXPECT_TRUE(fs::exists(site / "summary.html"));
    EXPECT_NE(o.err.find("2/2 files"), std::string::npos) << o.err; // plain counts: not a terminal
    EXPECT_NE(o.err.find("2 routines: 2 charted whole"), std::string::npos) << o.err;
    // A routine that cannot be converted: the site is written, the status is 3.
    std::ofstream(project / "c.js", std::ios::binary) << "function bad() {\n    if (x {\n}\n";
    // The same site directory is written again. The unconvertible function in c.js still gets a
    // link in the summary, but the status turns to 3.
    o = run("site '" + project.string() + "' -o '" + site.string() + "'");
    EXPECT_EQ(o.status, 3) << o.err;
    EXPECT_NE(read_file(site / "summary.html").find(">bad</a>"), std::string::npos);
    // --exclude takes a glob; with the .js file left out, every routine is charted whole again and
    // the status goes back to 0.
    o = run("site '" + project.string() + "' -o '" + site.string() + "' --exclude '*.js'");
    EXPECT_EQ(o.status, 0) << o.err;
    // A missing -o, a missing source, a source directory that does not exist and --jobs 0 are each
    // command-line errors with status 2.
    EXPECT_EQ(run("site '" + project.string() + "'").status, 2);                  // no -o
    EXPECT_EQ(run("site -o '" + site.string() + "'").status, 2);                   // no source
    EXPECT_EQ(run("site '" + (dir_ / "none").string() + "' -o x").status, 2);      // missing
    EXPECT_EQ(run("site '" + project.string() + "' -o x --jobs 0").status, 2);
}

#ifdef QUILLMAP_DRAWS
// Built only when QUILLMAP_DRAWS is defined. A PNG file starts with a signature whose bytes 1 to 3
// are "PNG", and --small has to produce fewer bytes.
TEST_F(Quillmap, DrawsPngAndSvg) {
    const fs::path file = write("f.cpp", "while (a) { if (b) continue; c(); }");
    const fs::path png = dir_ / "chart.png", small = dir_ / "small.png", svg = dir_ / "chart.svg";
    EXPECT_EQ(run("png '" + file.string() + "' -o '" + png.string() + "'").status, 0);
    EXPECT_EQ(run("png '" + file.string() + "' --small -o '" + small.string() + "'").status, 0);
    EXPECT_EQ(run("svg '" + file.string() + "' -o '" + svg.string() + "'").status, 0);
    const std::string png_bytes = read_file(png);
    ASSERT_GT(png_bytes.size(), 24u);
    EXPECT_EQ(png_bytes.substr(1, 3), "PNG");
    EXPECT_LT(read_file(small).size(), png_bytes.size());
    EXPECT_NE(read_file(svg).find("<svg"), std::string::npos);
}
#endif

#ifdef QUILLMAP_BOXES
// Built only when QUILLMAP_BOXES is defined. The output format follows the output name: with no
// extension the file is PNG, while ".BMP", given in upper case, gives a bitmap that starts with
// "BM".
TEST_F(Quillmap, DrawsTheBoxDiagram) {
    const fs::path file = write("f.cpp", "int f(int a) {\n"
                                         "    a = a + 1; // one more\n"
                                         "    if (a > 2) return a;\n"
                                         "    return 0;\n"
                                         "}\n");
    const fs::path png = dir_ / "boxes", bmp = dir_ / "boxes.BMP", svg = dir_ / "boxes.svg";
    const std::string lines = " --lines 2-4 --boxes --name f";
    outcome o = run("png '" + file.string() + "'" + lines + " -o '" + png.string() + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string png_bytes = read_file(png);
    ASSERT_GT(png_bytes.size(), 25u);
    EXPECT_EQ(png_bytes.substr(1, 3), "PNG"); // no extension: PNG
    // In a PNG, byte 24 is the bit depth in the IHDR header. It comes after the 8-byte signature
    // and the chunk's length, type, width and height.
    EXPECT_EQ(png_bytes[24], 8);              // 8 bits per pixel
    o = run("png '" + file.string() + "'" + lines + " --text comments -o '" + bmp.string() + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(read_file(bmp).substr(0, 2), "BM");
    o = run("svg '" + file.string() + "'" + lines + " --text code -o '" + svg.string() + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    const std::string svg_text = read_file(svg);
    EXPECT_NE(svg_text.find("<svg"), std::string::npos);

    // "none" is not a valid --text value, so the request stops with status 2 before anything is
    // drawn.
    o = run("png '" + file.string() + "' --boxes --text none -o x.png");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("--text wants all, code or comments"), std::string::npos);
    // The output directory does not exist, so writing fails with status 2 and the message "Cannot
    // write".
    o = run("png '" + file.string() + "'" + lines + " -o '" + (dir_ / "no/such/x.png").string() +
            "'");
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("Cannot write"), std::string::npos);
}
#endif

// Each shell and SQL sample is converted with its language named explicitly. Each chart needs at
// least one loop, one branch and one jump tag, in whatever form that language produces.
TEST_F(Quillmap, ChartsTheWholeShellAndSqlSamplesInEachOfTheirLanguages) {
    // These samples are converted whole; each must show loops, branches and jumps.
    const std::pair<const char*, const char*> samples[] = {
        {"bash.bash", "Bourne Shell/sh/bash"}, {"ksh.ksh", "Korn shell/ksh/pdksh"},
        {"psh.psh", "POSIX shell"},           {"csh.csh", "C shell/csh/tcsh"},
        {"plsql.sql", "PL/SQL"},              {"tsql.sql", "T-SQL"},
        {"sqr.sqr", "PeopleSoft SQR"},
    };
    // True when any one of the tags occurs in the text. Languages differ in which loop or jump tag
    // they produce.
    const auto has_any = [](const std::string& text, std::initializer_list<const char*> tags) {
        for (const char* tag : tags)
            if (text.find(tag) != std::string::npos) return true;
        return false;
    };
    for (const auto& [sample, language] : samples) {
        const std::string file = std::string("'") + QUILL_SAMPLES + "/" + sample + "'";
        const outcome o = run("xml " + file + " --lang '" + language + "'");
        // The SQR chart covers the program section; the procedures after
        // end-program are left out, and that is said.
        const bool stops_early = std::string_view(sample) == "sqr.sqr";
        EXPECT_EQ(o.status, stops_early ? 3 : 0) << sample << ": " << o.err;
        if (stops_early)
            EXPECT_NE(o.err.find("sqr.sqr:53:1: warning: the chart ends here"), std::string::npos)
                << o.err;
        EXPECT_TRUE(has_any(o.out, {"<for>", "<whiledo>", "<untildo>", "<loop>"})) << sample;
        EXPECT_TRUE(has_any(o.out, {"<if>", "<switch>"})) << sample;
        EXPECT_TRUE(has_any(o.out, {"<break/>", "<continue/>", "<goto/>", "<exit/>", "<return/>"}))
            << sample;
        // the language also follows from the file's extension (and, for .sql, its text)
        EXPECT_EQ(run("xml " + file).out, o.out) << sample;
    }
}

// Samples that open with the whole file marked: every line converts, and the
// chart shows their loops, branches and jumps.
TEST_F(Quillmap, ChartsTheWholeFileSamples) {
    // Each sample is converted as a whole file and has to show every tag in its list. A missing
    // tag is reported on its own line.
    const std::pair<const char*, std::vector<const char*>> samples[] = {
        {"foxpro.prg",
         {"<if>", "<switch>", "<for>", "<whiledo>", "<break/>", "<continue/>", "<return/>"}},
        {"PowerScript.pb",
         {"<if>", "<switch>", "<for>", "<whiledo>", "<dountil>", "<except>", "<goto/>",
          "<label/>", "<break/>", "<continue/>", "<return/>", "<exit/>"}},
        {"perl.pm",
         {"<if>", "<for>", "<whiledo>", "<untildo>", "<dowhile>", "<label/>", "<continue/>",
          "<break/>", "<return/>", "<exit/>"}},
    };
    for (const auto& [sample, tags] : samples) {
        const outcome o = run(std::string("xml '") + QUILL_SAMPLES + "/" + sample + "'");
        EXPECT_EQ(o.status, 0) << sample << ": " << o.err;
        for (const char* tag : tags)
            EXPECT_NE(o.out.find(tag), std::string::npos) << sample << " " << tag;
    }
}

// Samples the editor converts as a whole ("Mark all"), and the Delphi sample's
// routine at its start line 55: each shows loops, branches and jumps. The
// language follows from the file, so vb.bas must read as Visual Basic and
// qb.bas as QBasic.
TEST_F(Quillmap, ChartsTheBasicAndPascalSamples) {
    // An empty lines string converts the whole file. For Delphi, the range marks one routine.
    const std::pair<const char*, const char*> samples[] = {
        {"vb.bas", ""},        {"VBScript.vbs", ""}, {"vbnet.vb", ""},
        {"qb.bas", ""},        {"delphi.pas", " --lines 56-142"},
    };
    const auto has_any = [](const std::string& xml, std::initializer_list<const char*> tags) {
        for (const char* tag : tags)
            if (xml.find(tag) != std::string::npos) return true;
        return false;
    };
    for (const auto& [sample, lines] : samples) {
        const outcome o =
            run(std::string("xml '") + QUILL_SAMPLES + "/" + sample + "'" + lines);
        EXPECT_EQ(o.status, 0) << sample << ": " << o.err;
        EXPECT_TRUE(has_any(o.out, {"<for>", "<whiledo>", "<dowhile>", "<dountil>", "<loop>"}))
            << sample;
        EXPECT_TRUE(has_any(o.out, {"<if>"})) << sample;
        EXPECT_TRUE(has_any(o.out, {"<switch>"})) << sample;
        EXPECT_TRUE(has_any(o.out, {"<goto/>", "<exit/>", "<break/>", "<continue/>", "<return/>"}))
            << sample;
    }
    // Both ".bas" samples find their language from their text.
    const auto text_of = [](const char* name) {
        std::ifstream in(std::string(QUILL_SAMPLES) + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The extension ".bas" is shared by two languages, so language_of_file has to decide from the
    // file text. The index it returns must name Visual Basic for one sample and QBasic for the
    // other.
    EXPECT_EQ(quill::language_list[quill::language_of_file(".bas", text_of("vb.bas"), -1)].name,
              "Visual Basic/VBA");
    EXPECT_EQ(quill::language_list[quill::language_of_file(".bas", text_of("qb.bas"), -1)].name,
              "Qbasic/Basic");
}

// Each row holds a sample, an optional line range and the tags its chart must contain.
TEST_F(Quillmap, ChartsTheSamplesOfFortranCsJavaScriptAndPhp) {
    // Each sample as the Sample menu marks it (the whole file, or the C#
    // routine's body from its "{" to its "}"), with the loops, branches and
    // jumps it must show.
    struct row {
        const char* sample;
        const char* lines;
        std::vector<std::string_view> tags;
    } rows[] = {
        {"Fortran.f90", "", {"<for>", "<whiledo>", "<loop>", "<if>", "<switch>", "<goto/>", "<exit/>"}},
        {"Fortran.f", "", {"<for>", "<loop>", "<if>", "<goto/>", "<exit/>", "<label/>"}},
        {"c#.cs", "36-154",
         {"<for>", "<whiledo>", "<dowhile>", "<if>", "<switch>", "<except>", "<goto/>", "<return/>",
          "<break/>", "<continue/>"}},
        {"js.js", "",
         {"<function/>", "<for>", "<whiledo>", "<dowhile>", "<if>", "<switch>", "<except>",
          "<break/>", "<continue/>"}},
        {"php.php", "",
         {"<for>", "<whiledo>", "<dowhile>", "<if>", "<switch>", "<except>", "<goto/>", "<exit/>",
          "<break/>", "<continue/>"}},
        {"python.py", "",
         {"<function/>", "<for>", "<whiledo>", "<if>", "<switch>", "<case/>", "<else/>", "<try>",
          "<catch/>", "<finally/>", "<goto/>", "<break/>", "<continue/>"}},
        {"typescript.ts", "",
         {"<function/>", "<for>", "<whiledo>", "<dowhile>", "<if>", "<switch>", "<except>",
          "<break/>", "<continue/>"}},
    };
    for (const auto& r : rows) {
        std::string args = std::string("xml '") + QUILL_SAMPLES + "/" + r.sample + "'";
        // Only a non-empty range adds the --lines option; an empty one means the whole file.
        if (*r.lines != '\0') args += std::string(" --lines ") + r.lines;
        const outcome o = run(args);
        // Fortran charts the first program unit; the units after its END are
        // left out, and that is said.
        const std::string_view sample = r.sample;
        // Both Fortran samples end their chart after the first program unit. For these two, the
        // exact warning position is expected together with status 3; every other sample must
        // succeed outright.
        const char* stop = sample == "Fortran.f"     ? "Fortran.f:130:7: warning: the chart ends here"
                           : sample == "Fortran.f90" ? "Fortran.f90:146:1: warning: the chart ends here"
                                                     : nullptr;
        EXPECT_EQ(o.status, stop != nullptr ? 3 : 0) << r.sample << ": " << o.err;
        if (stop != nullptr) EXPECT_NE(o.err.find(stop), std::string::npos) << o.err;
        for (const std::string_view tag : r.tags)
            EXPECT_NE(o.out.find(tag), std::string::npos) << r.sample << " " << tag;
    }
}

TEST_F(Quillmap, ChartsAPythonRoutineByItsLines) {
    // The body of a method given as a line range, the way click-in charting
    // marks it: the chart holds its statements; with the next method's lines
    // marked too, the chart ends at the dedent and says so.
    const fs::path file = write("shop.py",
                                "class Shop:\n"
                                "    def total(self, items):\n"
                                "        \"\"\"Sum of the prices.\"\"\"\n"
                                "        sum = 0\n"
                                "        for item in items:\n"
                                "            if item.price is None:\n"
                                "                continue\n"
                                "            sum += item.price\n"
                                "        return sum\n"
                                "\n"
                                "    def clear(self):\n"
                                "        self.items = []\n");
    const outcome body = run("xml '" + file.string() + "' --lines 3-9");
    ASSERT_EQ(body.status, 0) << body.err;
    for (const std::string_view tag : {"<for>", "<if>", "<continue/>", "<return/>"})
        EXPECT_NE(body.out.find(tag), std::string::npos) << tag;
    const outcome longer = run("xml '" + file.string() + "' --lines 3-12");
    EXPECT_EQ(longer.status, 3) << longer.err;
    EXPECT_NE(longer.err.find("shop.py:11:5: warning: the chart ends here"), std::string::npos)
        << longer.err;
    const outcome whole = run("xml '" + file.string() + "'");
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_NE(whole.out.find("<function/>"), std::string::npos);
}

// Writes a Visio drawing of one C++ routine. The page is named after the file and --name, and the
// first shape holds the title.
TEST_F(Quillmap, WritesTheVisioDrawing) {
    const fs::path out = dir_ / "process_orders.vsdx";
    const std::string sample = std::string(QUILL_SAMPLES) + "/c++.cpp";
    const outcome o = run("vsdx '" + sample + "' --lines 158-222 --name process_orders -o '" +
                          out.string() + "'");
    ASSERT_EQ(o.status, 0) << o.err;
    const auto drawing = quill::office::visio_drawing::read_file(out.string());
    EXPECT_EQ(drawing.page_name(), "c++.cpp:process_orders");
    EXPECT_EQ(drawing.shape_count(), 1 + 56 + 59);
    EXPECT_EQ(drawing.shape_texts().front(), "Flowchart of c++.cpp : process_orders");
    // Keywords and line numbers instead of code, at one level.
    const fs::path keywords = dir_ / "keywords.vsdx";
    const outcome k =
        run("vsdx '" + sample + "' --lines 158-222 --level 1 --show keyword,lines -o '" +
            keywords.string() + "'");
    ASSERT_EQ(k.status, 0) << k.err;
    const auto texts = quill::office::visio_drawing::read_file(keywords.string()).shape_texts();
    EXPECT_EQ(texts.front(), "Flowchart of c++.cpp : ");
    EXPECT_EQ(texts[1], "Start\nLine 158-158");
    quill::fixtures::expect_drawings_render({out, keywords});

    // Bad requests.
    EXPECT_EQ(run("vsdx '" + sample + "' --show colour -o '" + out.string() + "'").status, 2);
    EXPECT_EQ(run("vsdx '" + sample + "'").status, 2);
    // A C++ source used as a template is not an Office package. The run fails with status 2, and
    // no output file may be left behind.
    const outcome bad = run("vsdx '" + sample + "' --lines 158-222 --template '" + sample +
                            "' -o '" + (dir_ / "x.vsdx").string() + "'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("is not an Office file"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.vsdx"));
}

// A Word drawing of `cells` cells: besides them only bend dots without text
// (like the chart's own dots), numbered marks where a drawing goes on over a
// page, and straight pieces glued at both ends to shapes; nothing misleads
// the reader.
static void expect_drawn(const quill::fixtures::word_read& d, std::size_t cells) {
    // The preset geometry name that dot shapes carry. Shapes with this preset and no text are bend
    // dots, not cells.
    const std::string_view dot =
        quill::office::preset_of_type(quill::office::autoshape_type(quill::skDot));
    // There must be at least one shape for each cell, and the first shape must not be a connector.
    ASSERT_GE(d.shapes.size(), cells);
    ASSERT_FALSE(d.shapes.front().connector);
    std::set<int> shape_ids;
    std::size_t cell_shapes = 0;
    for (const auto& s : d.shapes) {
        if (s.connector) continue;
        shape_ids.insert(s.id);
        // A mark whose text is all digits numbers the place where the drawing continues on another
        // page.
        const bool numbered =
            !s.text.empty() && s.text.find_first_not_of("0123456789") == std::string::npos;
        // Bend dots and numbered page marks are skipped. Everything else counts as a cell shape,
        // and there must be no more of those than cells.
        if (s.preset == dot && s.text.empty()) continue;
        if (s.preset == "flowChartConnector" && numbered) continue;
        ++cell_shapes;
    }
    EXPECT_LE(cell_shapes, cells);
    // shape_ids also holds the dots and marks, so it has to be at least as large as the cell
    // count.
    EXPECT_GE(shape_ids.size(), cells);
    // Every connector has to be glued at both ends to a shape in this drawing that is not a
    // connector.
    for (const auto& s : d.shapes)
        if (s.connector) {
            EXPECT_TRUE(shape_ids.count(s.glued_from)) << s.id;
            EXPECT_TRUE(shape_ids.count(s.glued_to)) << s.id;
        }
    // The drawing checker must find no faults at all; the empty vector makes any fault show up in
    // the failure output.
    EXPECT_EQ(quill::fixtures::drawing_faults(quill::fixtures::read_office_drawing(d.pkg)),
              std::vector<std::string>{});
}

// At level 2, with the routine named, the drawing has 13 cells. The first shape is the routine's
// opening "{", and the title goes into the page header.
TEST_F(Quillmap, WritesTheWordDocument) {
    const std::string sample = std::string(QUILL_SAMPLES) + "/c++.cpp";
    // The routine's code, two levels deep, on the shipped template.
    const fs::path code = dir_ / "process_orders.docx";
    const outcome o = run("docx '" + sample + "' --lines 158-222 --level 2 --name process_orders -o '" +
                          code.string() + "'");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const auto d = quill::fixtures::read_word(code);
    expect_drawn(d, 13);
    EXPECT_EQ(d.shapes.front().text, "{");
    EXPECT_NE(d.pkg.part("word/header1.xml").find("Flowchart of c++.cpp : process_orders"),
              std::string::npos);
    // Keywords and line numbers of the whole routine: taller than Word's
    // largest page, so squeezed, with Word's message; written over an older file.
    const fs::path keywords = dir_ / "keywords.docx";
    // An older file at the output path must be replaced without error.
    std::ofstream(keywords) << "old";
    const outcome k = run("docx '" + sample + "' --lines 158-222 --show keyword,lines -o '" +
                          keywords.string() + "'");
    ASSERT_EQ(k.status, 0) << k.err;
    // The keyword drawing of the whole routine is taller than Word's largest page. It is squeezed
    // to fit, the program prints Word's message about the largest page on stderr, and still exits
    // with 0.
    EXPECT_EQ(k.err, "quillmap: the Maximal Page height is 55.87 cm \n");
    const auto kd = quill::fixtures::read_word(keywords);
    expect_drawn(kd, 56);
    EXPECT_EQ(kd.shapes.front().text, "Start\nLine 158-158");
    // The page height has to equal this fixed maximum, which shows the drawing was squeezed rather
    // than given a taller page.
    EXPECT_EQ(kd.page_h, 1584 * 20);
    quill::fixtures::expect_documents_render(
        {code, keywords},
        {{"Flowchart of c++.cpp : process_orders"}, {"Flowchart of c++.cpp : "}});

    // Bad requests: nothing is written.
    EXPECT_EQ(run("docx '" + sample + "'").status, 2);
    const outcome bad = run("docx '" + sample + "' --lines 158-222 --template '" + sample +
                            "' -o '" + (dir_ / "x.docx").string() + "'");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("is not an Office file"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.docx"));
}

TEST_F(Quillmap, WritesTheWorkbookAndThePresentation) {
    const std::string sample = std::string(QUILL_SAMPLES) + "/c++.cpp";
    std::vector<fs::path> written;
    // Both packages are written from the same routine, and kind_of has to recognise each one as
    // the document type that matches its extension.
    for (const std::string kind : {"xlsx", "pptx"}) {
        const fs::path out = dir_ / ("process_orders-" + kind + "." + kind);
        const outcome o = run(kind + " '" + sample +
                              "' --lines 158-222 --name process_orders -o '" + out.string() + "'");
        ASSERT_EQ(o.status, 0) << kind << ": " << o.err;
        const auto pkg = quill::office::package::read_file(out.string());
        EXPECT_EQ(quill::office::kind_of(pkg), kind == "xlsx"
                                                   ? quill::office::document_kind::workbook
                                                   : quill::office::document_kind::presentation);
        written.push_back(out);
        // A template of the other kind is refused and nothing is written.
        const fs::path bad = dir_ / ("bad." + kind);
        // The template is always the first file written, the workbook. Only for pptx is that the
        // wrong kind, so only that run is checked for refusal with status 2 and no output file.
        const outcome b = run(kind + " '" + sample + "' --lines 158-222 --template '" +
                              written.front().string() + "' -o '" + bad.string() + "'");
        if (kind == "pptx") {
            EXPECT_EQ(b.status, 2);
            EXPECT_NE(b.err.find("is not a PowerPoint presentation"), std::string::npos) << b.err;
            EXPECT_FALSE(fs::exists(bad));
        }
    }
    std::string error;
    // rendered_texts fills error when rendering fails. The title is compared in squeezed form, as
    // the expected string without spaces shows, so spacing and line breaks in the render do not
    // matter.
    const auto texts = quill::fixtures::rendered_texts(written, error);
    ASSERT_TRUE(texts) << error;
    for (const std::string& text : *texts)
        EXPECT_NE(quill::fixtures::squeezed(text).find("Flowchartofc++.cpp:process_orders"),
                  std::string::npos);
}

// All four Office formats are written with keyword, line caption and code in each shape. Each
// rendered document must then contain code fragments of the routine and a line caption.
TEST_F(Quillmap, EveryFormatShowsTheCodeOfProcessOrdersInLibreOffice) {
    // All texts at once: keyword, line caption and code in every shape. Word
    // squeezes this drawing to its largest page, and its texts shrink with it.
    const std::string sample = std::string(QUILL_SAMPLES) + "/c++.cpp";
    std::vector<fs::path> written;
    for (const std::string kind : {"vsdx", "docx", "xlsx", "pptx"}) {
        const fs::path out = dir_ / ("all-texts-" + kind + "." + kind);
        const outcome o = run(kind + " '" + sample +
                              "' --lines 158-222 --show keyword,lines,code -o '" + out.string() + "'");
        ASSERT_EQ(o.status, 0) << kind << ": " << o.err;
        written.push_back(out);
    }
    std::string error;
    const auto texts = quill::fixtures::rendered_texts(written, error);
    ASSERT_TRUE(texts) << error;
    // Each wanted string is squeezed the same way as the rendered text, so differences in layout
    // or line wrapping cannot cause a mismatch.
    for (std::size_t i = 0; i < written.size(); ++i) {
        const std::string seen = quill::fixtures::squeezed((*texts)[i]);
        for (const char* wanted :
             {"while (index < orders.size())", "report.rejected++", "continue", "Line 16"})
            EXPECT_NE(seen.find(quill::fixtures::squeezed(wanted)), std::string::npos)
                << written[i] << " does not show " << wanted;
    }
}
