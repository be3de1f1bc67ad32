/*
 * Tests the language table that ties list indices, names and file extensions to converter codes,
 * and the registry that hands out one converter per code. The index-to-code mapping from
 * converter_code_of is the backbone: name and file lookups produce a list index, and the registry
 * resolves that index through its code to a converter instance. The file-open filter is checked
 * both as one joined string and entry by entry against the same list indices. Fixed index values
 * are asserted so that any reordering of the list shows up as a failure.
 */
#include "converters/converters.h"
#include "statement/languages.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quill;

// Indices 0 to 22 are the flowchart languages with converter codes. Index 23 is the "Edit Only"
// heading, and the plain editor languages follow it.
TEST(Languages, ListEntriesAndConverterCodes) {
    EXPECT_EQ(language_list[0].name, "General");
    EXPECT_EQ(language_list[2].name, "C/C++");
    EXPECT_EQ(language_list[22].name, "Qbasic/Basic");
    EXPECT_EQ(language_list[23].name, "//////Edit Only///////");
    EXPECT_EQ(language_list[24].name, "68HC11 Assembler");
    EXPECT_EQ(language_list[25].name, "Ada");
    EXPECT_EQ(language_list[66].name, "XML");
    // Codes repeat where languages share a reader. For example, index 2 (C/C++) and index 9 (java)
    // both give code 7, and index 1 (bash) shares code 1 with indices 11 and 16.
    const int codes[23] = {0,  1,  7, 13, 2, 19, 4,  3,  10, 7,  9, 1,
                           18, 11, 6, 16, 1, 15, 17, 12, 14, 12, 5};
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(converter_code_of(i), codes[i]) << i;
    // Python keeps its place among the edit-only entries and TypeScript comes
    // after them, so that every older index keeps its meaning.
    EXPECT_EQ(language_list[52].name, "Python");
    EXPECT_EQ(language_list[67].name, "TypeScript");
    EXPECT_EQ(converter_code_of(52), 20);
    EXPECT_EQ(converter_code_of(67), 21);
    // Within the edit-only range 23 to 66, only Python at 52 counts as a flowchart language.
    for (int i = 23; i < 67; ++i)
        EXPECT_EQ(is_flowchart_language(i), i == 52) << i;
    // Indices outside the list give code 0, the same code as General, for which the registry holds
    // no converter.
    EXPECT_EQ(converter_code_of(-1), 0);
    EXPECT_EQ(converter_code_of(68), 0);
    // The total is summed over the whole list, so it covers index 67, TypeScript, which lies past
    // the edit-only range.
    int flowchart = 0;
    for (int i = 0; i < language_count; ++i)
        flowchart += is_flowchart_language(i);
    EXPECT_EQ(flowchart, 24);
}

TEST(Languages, SwitchGroups) {
    // Covers every code from 0 to 21. Exactly nine of them belong to the second switch group.
    for (int code = 0; code < 22; ++code) {
        const bool second = code == 2 || code == 6 || code == 7 || code == 8 || code == 9 ||
                            code == 11 || code == 13 || code == 18 || code == 21;
        EXPECT_EQ(is_second_switch_group(code), second) << code;
    }
}

// Each row is an extension, a sample of file text and the expected list index. Extensions match
// regardless of case (".CPP", ".PYW").
TEST(Languages, LanguageOfAFile) {
    struct row {
        const char* ext;
        const char* text;
        int index;
    } rows[] = {
        {".txt", "", 38},
        {".inc", "", 14},
        {".asm", "", 24},
        {".a", "", 25},
        {".h", "", 2},
        {".CPP", "", 2},
        {"", "", 7},
        {".sh", "", 1},
        {".java", "", 9},
        {".bas", "PRINT \"hi\"", 22},
        {".bas", "Print x", 19},
        {".sql", "x := 1;", 15},
        {".sql", "select 1", 18},
        {".xyz", "", 7},
        {".pas", "", 5},
        {".f", "", 7},
        {".f90", "", 6},
        {".prg", "", 8},
        {".xslt", "", 66},
        {"c", "", 7},
        {".c++", "", 2},
        {".ipp", "", 2},
        {".py", "", 52},
        {".PYW", "", 52},
        {".pyi", "", 52},
        {".ts", "", 67},
        {".tsx", "", 67},
        {".mts", "", 67},
        {".cts", "", 67},
    };
    // Rows that match nothing (".xyz", "", "c" without a dot, ".f") yield 7, the value passed as
    // the last argument. For ".bas" and ".sql" the text decides: "PRINT" gives 22 but "Print"
    // gives 19, and "x := 1;" gives 15 while "select 1" gives 18.
    for (const auto& r : rows)
        EXPECT_EQ(language_of_file(r.ext, r.text, 7), r.index) << r.ext;
}

TEST(Languages, LanguageOfAName) {
    // Lookup accepts a list name, a lowercase name, an extension with or without its dot, or a
    // number. "9" yields index 9, but "68" yields -1 like an unknown name.
    EXPECT_EQ(language_of_name("C/C++"), 2);
    EXPECT_EQ(language_of_name("java"), 9);
    EXPECT_EQ(language_of_name("bash"), 1);
    EXPECT_EQ(language_of_name("Pascal"), 5);
    EXPECT_EQ(language_of_name("cpp"), 2);
    EXPECT_EQ(language_of_name(".f90"), 6);
    EXPECT_EQ(language_of_name("9"), 9);
    EXPECT_EQ(language_of_name("68"), -1);
    EXPECT_EQ(language_of_name("python"), 52);
    EXPECT_EQ(language_of_name("typescript"), 67);
    EXPECT_EQ(language_of_name("ts"), 67);
    EXPECT_EQ(language_of_name("klingon"), -1);
    EXPECT_EQ(language_of_name(""), -1);
    // An exact extension wins over a part of a name: "pl" is Perl, not PL/SQL.
    EXPECT_EQ(language_of_name("pl"), 13);
    // "plsql" is neither a known name nor an extension, so it finds nothing.
    EXPECT_EQ(language_of_name("plsql"), -1);
    EXPECT_EQ(language_of_name("sql"), language_of_name("SQL"));
    // The C++ extensions beside .cpp and .hpp.
    for (const char* ext : {"cc", "cxx", "c++", "hh", "hpp", "hxx", "h++", "ipp", ".CC"})
        EXPECT_EQ(language_of_name(ext), 2) << ext;
}

TEST(Languages, RegistryHoldsOneConverterPerCode) {
    const converter_registry registry = make_registry();
    // Codes 0, 8, 22 and -1 have no converter, so their lookups return null.
    EXPECT_EQ(registry.converter(0), nullptr);
    EXPECT_EQ(registry.converter(8), nullptr);
    EXPECT_EQ(registry.converter(22), nullptr);
    // JavaScript and TypeScript are one reader in two instances.
    EXPECT_NE(registry.converter(20), nullptr);
    EXPECT_NE(registry.converter(21), nullptr);
    // TypeScript's instance (code 21) must differ from the JavaScript one registered under code 9.
    EXPECT_NE(registry.converter(21), registry.converter(9));
    EXPECT_EQ(registry.converter(-1), nullptr);
    ASSERT_NE(registry.converter(7), nullptr);
    for (const int code : {1, 2, 16, 17, 18})
        EXPECT_NE(registry.converter(code), nullptr) << code;
    // C/C++ and Java share one instance, and so do the three Bourne-family shells.
    EXPECT_EQ(registry.converter_of_language(2), registry.converter_of_language(9));
    EXPECT_EQ(registry.converter_of_language(1), registry.converter_of_language(11));
    EXPECT_EQ(registry.converter_of_language(1), registry.converter_of_language(16));
    // C/C++ and Java share one instance, and so do Visual Basic/VBA and VBScript.
    EXPECT_EQ(registry.converter_of_language(2), registry.converter_of_language(9));
    EXPECT_EQ(registry.converter_of_language(19), registry.converter_of_language(21));
    for (const int code : {5, 12, 14, 19})
        EXPECT_NE(registry.converter(code), nullptr) << code;
    // The test data folders of these converters name their languages.
    EXPECT_EQ(language_of_name("vba"), 19);
    EXPECT_EQ(language_of_name("vbscript"), 21);
    EXPECT_EQ(language_of_name("vb.net"), 20);
    EXPECT_EQ(language_of_name("qbasic"), 22);
    EXPECT_EQ(language_of_name("pascal"), 5);
    // The per-language lookup returns null for General (index 0) and for the edit-only index 30.
    EXPECT_EQ(registry.converter_of_language(0), nullptr);
    EXPECT_EQ(registry.converter_of_language(30), nullptr);
}

TEST(Languages, FortranCsJavaScriptAndPhpHaveTheirConverters) {
    const converter_registry registry = make_registry();
    struct row {
        const char* name;
        int code;
    } rows[] = {
        {"Fortran fixed format", 3}, {"Fortran free format", 4}, {"PHP", 6},
        {"JavaScript/JScript", 9},   {"C#", 13},                 {"f77", 3},
        {"f90", 4},                  {"cs", 13},                 {"javascript", 9},
        {"php", 6},
        {"Python", 20},              {"py", 20},                 {"TypeScript", 21},
        {"tsx", 21},
    };
    // Each name goes to an index, the index to a code, and the registry's per-language converter
    // must be the exact instance registered for that code. For example, "tsx" gives index 67,
    // which gives code 21.
    for (const auto& r : rows) {
        const int language = language_of_name(r.name);
        ASSERT_GE(language, 0) << r.name;
        EXPECT_EQ(converter_code_of(language), r.code) << r.name;
        EXPECT_NE(registry.converter_of_language(language), nullptr) << r.name;
        EXPECT_EQ(registry.converter_of_language(language), registry.converter(r.code)) << r.name;
    }
}

TEST(Languages, FileTypeFilter) {
    // The filter joins each entry's label and pattern list with '|' and has no trailing bar. With
    // n entries that makes 2n-1 bars, which the count check below relies on.
    const std::string filter = OpenFilter();
    EXPECT_TRUE(filter.starts_with("All files(*.*)|*.*|Bourne shell/bash Scripts (*.sh;*.bash)|"
                                   "*.sh;*.bash|C/C++ files "
                                   "(*.c;*.cpp;*.h;*.hpp;*.cc;*.cxx;*.c++;*.hh;*.hxx;*.h++;*.ipp)|"));
    EXPECT_TRUE(
        filter.ends_with("|x86 Assembly Files (*.asm)|*.asm|XML Files "
                         "(*.xml;*.xsd;*.xsl;*.xslt;*.dtd)|*.xml;*.xsd;*.xsl;*.xslt;*.dtd|"
                         "TypeScript files (*.ts;*.tsx;*.mts;*.cts)|*.ts;*.tsx;*.mts;*.cts"));
    EXPECT_NE(filter.find("|Python Files (*.py;*.pyw;*.pyi)|*.py;*.pyw;*.pyi|"), std::string::npos);
    EXPECT_EQ(std::count(filter.begin(), filter.end(), '|'), 2 * filter_entry_count - 1);
    EXPECT_NE(filter.find("|SynGen Msg Files  (*.msg)|*.msg|"), std::string::npos);
    EXPECT_NE(filter.find("|TeX Files  (*.tex)|*.tex|"), std::string::npos);
    EXPECT_NE(filter.find("|Qbasic/Basic files (*.bas)|*.bas|68HC11 Assembler Files "
                          "(*.hc11;*.asm;*.asc)|*.hc11;*.asm;*.asc|"),
              std::string::npos);
    // Every label ends with its pattern list in parentheses.
    for (const auto& entry : filter_entries) {
        const std::string label(entry.label);
        EXPECT_TRUE(label.ends_with("(" + std::string(entry.patterns) + ")")) << label;
    }
}

// Entry numbers start at 1. Entries 0, 1 ("All files") and 68 map to -1. Entry k maps to index k-1
// up to entry 23, then to index k from entry 24 on.
TEST(Languages, FilterEntriesMapToLanguages) {
    struct row {
        int entry;
        int index;
    } rows[] = {{1, -1},  {0, -1},  {68, -1}, {2, 1},   {3, 2},  {23, 22},
                {24, 24}, {25, 25}, {52, 52}, {56, 56}, {62, 62}, {66, 66}, {67, 67}};
    for (const auto& r : rows)
        EXPECT_EQ(IndexOfFilterEntry(r.entry), r.index) << r.entry;
    // Entries 2 to 23 list the flowchart languages in list order, and the
    // edit-only entries name their language.
    EXPECT_TRUE(filter_entries[2 - 1].label.starts_with("Bourne"));
    EXPECT_TRUE(filter_entries[20 - 1].label.starts_with("Visual Basic"));
    EXPECT_TRUE(filter_entries[44 - 1].label.starts_with(language_list[44].name));
    EXPECT_TRUE(filter_entries[66 - 1].label.starts_with(language_list[66].name));
    EXPECT_TRUE(filter_entries[52 - 1].label.starts_with(language_list[52].name));
    EXPECT_TRUE(filter_entries[67 - 1].label.starts_with(language_list[67].name));
    // No entry from 2 upward may map to the separator index.
    for (int k = 2; k <= filter_entry_count; ++k)
        EXPECT_NE(IndexOfFilterEntry(k), separator_index) << k;
}
