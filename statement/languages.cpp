/*
 * Holds the language selector's entries with their converter codes and the Open/Save filter
 * entries. It also holds the lookups that turn an extension, a filter entry or a typed name into
 * an index of language_list. A file's language comes from extension_rules, scanned in order so
 * that the first list holding the extension wins, and ".bas" and ".sql" are settled by a search of
 * the file's text. language_of_name tries a decimal index, a whole entry name, an extension
 * through language_of_file, then a slash-separated part of a name, in that order.
 */
#include "statement/languages.h"

#include <charconv>
#include <string>

namespace quill {

// Position in this array is the language index. Several entries share a converter code, such as
// the three shells at 1 and C/C++ with Java at 7, and the separator at 23 has 0 like the edit-only
// entries.
const language_entry language_list[language_count] = {
    {"General", 0},
    {"Bourne Shell/sh/bash", 1},
    {"C/C++", 7},
    {"C#", 13},
    {"C shell/csh/tcsh", 2},
    {"Delphi/Pascal", 19},
    {"Fortran free format", 4},
    {"Fortran fixed format", 3},
    {"FoxPro", 10},
    {"Java", 7},
    {"JavaScript/JScript", 9},
    {"Korn shell/ksh/pdksh", 1},
    {"PeopleSoft SQR", 18},
    {"Perl", 11},
    {"PHP", 6},
    {"PL/SQL", 16},
    {"POSIX shell", 1},
    {"PowerScript", 15},
    {"T-SQL", 17},
    {"Visual Basic/VBA", 12},
    {"VB.NET", 14},
    {"VBScript", 12},
    {"Qbasic/Basic", 5},
    {"//////Edit Only///////", 0},
    {"68HC11 Assembler", 0},
    {"Ada", 0},
    {"ADSP21xx", 0},
    {"AWK", 0},
    {"Baan 4GL", 0},
    {"Borland Forms", 0},
    {"Cache Object Script", 0},
    {"Cascading Style Sheet", 0},
    {"CA-Clipper", 0},
    {"CPM Reports", 0},
    {"COBOL", 0},
    {"CORBA IDL", 0},
    {"DOT Graph Drawing Desc.", 0},
    {"Eiffel", 0},
    {"Galaxy", 0},
    {"Gembase", 0},
    {"GW-TEL", 0},
    {"Haskell", 0},
    {"HP48", 0},
    {"HTML", 0},
    {"INI", 0},
    {"Inno Setup Script", 0},
    {"KiXtart", 0},
    {"LEGO LDraw", 0},
    {"Modelica", 0},
    {"Modula 3", 0},
    {"MS-DOS Batch", 0},
    {"Progress", 0},
    {"Python", 20},
    {"Resource", 0},
    {"Ruby", 0},
    {"Semanta Data Dictionary", 0},
    {"SQL", 0},
    {"Standard ML", 0},
    {"Structured Text", 0},
    {"SynGen Msg", 0},
    {"Tcl/Tk", 0},
    {"TeX", 0},
    {"Unreal", 0},
    {"URI", 0},
    {"Vrml97", 0},
    {"x86 Assembly", 0},
    {"XML", 0},
    {"TypeScript", 21},
};

// Language indices 0 and 23 have no entry here, which is why IndexOfFilterEntry shifts entries 2
// to 23 down by one and leaves 24 onward unchanged.
const filter_entry filter_entries[filter_entry_count] = {
    {"All files(*.*)", "*.*"},
    {"Bourne shell/bash Scripts (*.sh;*.bash)", "*.sh;*.bash"},
    {"C/C++ files (*.c;*.cpp;*.h;*.hpp;*.cc;*.cxx;*.c++;*.hh;*.hxx;*.h++;*.ipp)",
     "*.c;*.cpp;*.h;*.hpp;*.cc;*.cxx;*.c++;*.hh;*.hxx;*.h++;*.ipp"},
    {"Visual C# files (*.cs)", "*.cs"},
    {"C shell/csh/tcsh (*.csh;*.sh;*.tcsh)", "*.csh;*.sh;*.tcsh"},
    {"Delphi/Pascal Files (*.pas;*.dpr;*.dpk;*.inc)", "*.pas;*.dpr;*.dpk;*.inc"},
    {"Fortran free format Files (*.f90;*.f95)", "*.f90;*.f95"},
    {"Fortran fixed format Files (*.f;*.for;*.f77)", "*.f;*.for;*.f77"},
    {"Visual FoxPro Files (*.prg)", "*.prg"},
    {"Java files (*.java;*.jsp)", "*.java;*.jsp"},
    {"JavaScript files (*.js)", "*.js"},
    {"Korn shell/ksh/pdksh (*.ksh;*.sh)", "*.ksh;*.sh"},
    {"PeopleSoft SQR files (*.sqr;*.sqc)", "*.sqr;*.sqc"},
    {"Perl files (*.pl;*.pm;*.cgi)", "*.pl;*.pm;*.cgi"},
    {"PHP files (*.php;*.php3;*.phtml;*.inc)", "*.php;*.php3;*.phtml;*.inc"},
    {"PL/SQL files (*.sql)", "*.sql"},
    {"POSIX shell (*.sh;*.psh)", "*.sh;*.psh"},
    {"PowerScript (*.pb)", "*.pb"},
    {"T-SQL files (*.sql)", "*.sql"},
    {"Visual Basic/VBA files (*.bas;*.frm;*.cls;*.ctl)", "*.bas;*.frm;*.cls;*.ctl"},
    {"VB.Net files (*.vb)", "*.vb"},
    {"VBScript files (*.vbs;*.asp)", "*.vbs;*.asp"},
    {"Qbasic/Basic files (*.bas)", "*.bas"},
    {"68HC11 Assembler Files (*.hc11;*.asm;*.asc)", "*.hc11;*.asm;*.asc"},
    {"Ada Files (*.a;*.ada;*.adb;*.ads)", "*.a;*.ada;*.adb;*.ads"},
    {"DSP Files (*.dsp;*.inc)", "*.dsp;*.inc"},
    {"AWK Scripts (*.awk)", "*.awk"},
    {"Baan 4GL Files (*.cln)", "*.cln"},
    {"Borland Form Files (*.dfm;*.xfm)", "*.dfm;*.xfm"},
    {"Cache Files (*.mac;*.inc;*.int)", "*.mac;*.inc;*.int"},
    {"Cascading Stylesheets (*.css)", "*.css"},
    {"CA-Clipper Files (*.prg;*.ch;*.inc)", "*.prg;*.ch;*.inc"},
    {"CPM Reports (*.rdf;*.rif;*.rmf;*.rxf)", "*.rdf;*.rif;*.rmf;*.rxf"},
    {"COBOL Files (*.cbl;*.cob)", "*.cbl;*.cob"},
    {"CORBA IDL Files (*.idl)", "*.idl"},
    {"DOT Graph Drawing Description (*.dot)", "*.dot"},
    {"Eiffel (*.e;*.ace)", "*.e;*.ace"},
    {"Galaxy Files (*.gtv;*.galrep;*.txt)", "*.gtv;*.galrep;*.txt"},
    {"GEMBASE Files (*.dml;*.gem)", "*.dml;*.gem"},
    {"GW-TEL Scripts (*.gws)", "*.gws"},
    {"Haskell Files (*.hs;*.lhs)", "*.hs;*.lhs"},
    {"HP48 Files (*.s;*.sou;*.a;*.hp)", "*.s;*.sou;*.a;*.hp"},
    {"HTML Documents (*.htm;*.html)", "*.htm;*.html"},
    {"INI Files (*.ini)", "*.ini"},
    {"Inno Setup Scripts (*.iss)", "*.iss"},
    {"KiXtart Scripts (*.kix)", "*.kix"},
    {"LEGO LDraw Files (*.ldr)", "*.ldr"},
    {"Modelica Files (*.mo)", "*.mo"},
    {"Modula-3 Files (*.m3)", "*.m3"},
    {"MS-DOS Batch Files (*.bat;*.cmd)", "*.bat;*.cmd"},
    {"Progress Files (*.w;*.p;*.i)", "*.w;*.p;*.i"},
    {"Python Files (*.py;*.pyw;*.pyi)", "*.py;*.pyw;*.pyi"},
    {"Resource Files (*.rc)", "*.rc"},
    {"Ruby Files (*.rb;*.rbw)", "*.rb;*.rbw"},
    {"Semanta DD Files (*.sdd)", "*.sdd"},
    {"SQL Files (*.sql)", "*.sql"},
    {"Standard ML Files (*.sml)", "*.sml"},
    {"Structured Text Files (*.st)", "*.st"},
    {"SynGen Msg Files  (*.msg)", "*.msg"},
    {"Tcl/Tk Files (*.tcl)", "*.tcl"},
    {"TeX Files  (*.tex)", "*.tex"},
    {"Unreal files (*.c;*.cpp;*.h;*.hpp)", "*.c;*.cpp;*.h;*.hpp"},
    {"URI Files (*.uri)", "*.uri"},
    {"Vrml97/X3D World (*.wrl;*.wrml;*.vrl;*.vrml;*.x3d)", "*.wrl;*.wrml;*.vrl;*.vrml;*.x3d"},
    {"x86 Assembly Files (*.asm)", "*.asm"},
    {"XML Files (*.xml;*.xsd;*.xsl;*.xslt;*.dtd)", "*.xml;*.xsd;*.xsl;*.xslt;*.dtd"},
    {"TypeScript files (*.ts;*.tsx;*.mts;*.cts)", "*.ts;*.tsx;*.mts;*.cts"},
};

namespace {

// Extension table: the first pattern list holding the extension decides.
// Index -1 marks the two lists that look at the file's text.
struct extension_rule {
    // Every list ends with ";" so that a key of the extension plus ";" matches the last pattern as
    // well as the others.
    std::string_view patterns;
    // An index into language_list, or one of the two negative markers below.
    int index;
};

constexpr int by_basic_text = -1;
constexpr int by_sql_text = -2;

// Order decides shared extensions: ".sh" gives 1 before the Korn, POSIX and C shell lists, ".inc"
// gives 14 before Pascal's, ".a" gives 25, ".asm" gives 24 before 65, and ".prg" gives 8 before
// 32. "*.bas;" stays above the list with .frm and .cls so that ".bas" is decided by its text.
constexpr extension_rule extension_rules[] = {
    {"*.c;*.cpp;*.h;*.hpp;*.cc;*.cxx;*.c++;*.hh;*.hxx;*.h++;*.ipp;", 2},
    {"*.sh;*.bash;", 1},
    {"*.ksh;*.sh;", 11},
    {"*.sh;*.psh;", 16},
    {"*.csh;*.sh;*.tcsh;", 4},
    {"*.a;*.ada;*.adb;*.ads;", 25},
    {"*.w;*.p;*.i;", 51},
    {"*.s;*.sou;*.a;*.hp;", 42},
    {"*.e;*.ace;", 37},
    {"*.bas;", by_basic_text},
    {"*.bas;*.frm;*.cls;*.ctl;", 19},
    {"*.cs;", 3},
    {"*.vb;", 20},
    {"*.js;", 10},
    {"*.sql;", by_sql_text},
    {"*.java;*.jsp;", 9},
    {"*.pl;*.pm;*.cgi;", 13},
    {"*.prg;", 8},
    {"*.php;*.php3;*.phtml;*.inc;", 14},
    {"*.pas;*.dpr;*.dpk;*.inc;", 5},
    {"*.vbs;*.asp;", 21},
    {"*.pb;", 17},
    {"*.sqr;*.sqc;", 12},
    {"*.f90;*.f95;", 6},
    {"*.f;*.for;*.f77;", 7},
    {"*.cbl;*.cob;", 34},
    {"*.py;*.pyw;*.pyi;", 52},
    {"*.ts;*.tsx;*.mts;*.cts;", 67},
    {"*.gtv;*.galrep;*.txt;", 38},
    {"*.rb;*.rbw;", 54},
    {"*.tcl;", 60},
    {"*.tex;", 61},
    {"*.gws;", 40},
    {"*.bat;*.cmd;", 50},
    {"*.awk;", 27},
    {"*.cln;", 28},
    {"*.hs;*.lhs;", 41},
    {"*.mac;*.inc;*.int;", 30},
    {"*.prg;*.ch;*.inc;", 32},
    {"*.idl;", 35},
    {"*.dot;", 36},
    {"*.dml;*.gem;", 39},
    {"*.rdf;*.rif;*.rmf;*.rxf;", 33},
    {"*.kix;", 46},
    {"*.ldr;", 47},
    {"*.mo;", 48},
    {"*.m3;", 49},
    {"*.sdd;", 55},
    {"*.sml;", 57},
    {"*.st;", 58},
    {"*.rc;", 53},
    {"*.dfm;*.xfm;", 29},
    {"*.css;", 31},
    {"*.htm;*.html;", 43},
    {"*.ini;", 44},
    {"*.iss;", 45},
    {"*.hc11;*.asm;*.asc;", 24},
    {"*.dsp;*.inc;", 26},
    {"*.msg;", 59},
    {"*.uri;", 63},
    {"*.wrl;*.wrml;*.vrl;*.vrml;*.x3d;", 64},
    {"*.asm;", 65},
    {"*.xml;*.xsd;*.xsl;*.xslt;*.dtd;", 66},
};

std::string lower_text(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

} // namespace

int converter_code_of(int language_index) {
    // A forced index of -1 and any index past the list both give 0, so is_flowchart_language
    // returns false for them.
    if (language_index < 0 || language_index >= language_count) return 0;
    return language_list[language_index].converter_code;
}

bool is_flowchart_language(int language_index) {
    return converter_code_of(language_index) != 0;
}

// These are converter codes, not language indices: 13 here is C#'s code, though C# sits at index
// 3.
bool is_second_switch_group(int converter_code) {
    switch (converter_code) {
    case 2:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 13:
    case 18:
    case 21:
        return true;
    default:
        return false;
    }
}

int language_of_file(std::string_view extension, std::string_view text, int fallback) {
    // An empty extension gives the fallback before any lookup, as does an extension that no list
    // holds.
    if (extension.empty()) return fallback;
    // Lowercased with ";" appended, so ".CPP" becomes ".cpp;", and ".c" gives ".c;", which matches
    // "*.c;" but never the start of "*.cpp;".
    const std::string key = lower_text(extension) + ";";
    for (const auto& rule : extension_rules) {
        // Every pattern is "*", the extension and ";", so a match must follow a "*".
        const size_t at = rule.patterns.find(key);
        if (at == std::string_view::npos || at == 0 || rule.patterns[at - 1] != '*') continue;
        if (rule.index == by_basic_text)
            return text.find("PRINT \"") != std::string_view::npos ? 22 : 19;
        // An ":=" anywhere in the text gives PL/SQL (15); otherwise the result is T-SQL (18).
        if (rule.index == by_sql_text) return text.find(":=") != std::string_view::npos ? 15 : 18;
        return rule.index;
    }
    return fallback;
}

// Each label is followed by "|" and its patterns, and entries are joined by "|", giving
// "label1|patterns1|label2|patterns2" with no trailing bar.
std::string OpenFilter() {
    std::string text;
    for (const auto& entry : filter_entries) {
        if (!text.empty()) text += '|';
        text += entry.label;
        text += '|';
        text += entry.patterns;
    }
    return text;
}

int IndexOfFilterEntry(int entry) {
    // Entry 2 gives index 1 and entry 23 gives index 22, skipping General at 0. From 24 on,
    // entries equal their index because the separator at 23 has no entry, so 24 gives 24 and 67
    // gives 67.
    if (entry >= 2 && entry <= 23) return entry - 1;
    if (entry >= 24 && entry <= filter_entry_count) return entry;
    return -1;
}

int language_of_name(std::string_view name) {
    // Returning here on an empty name also keeps wanted[0] below in range.
    if (name.empty()) return -1;
    int index = -1;
    // A name counts as an index only when from_chars consumes all of it: "9" gives 9, "70" gives
    // -1 as out of range, and "9x" goes on to the name searches.
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (ec == std::errc() && ptr == name.data() + name.size())
        return index >= 0 && index < language_count ? index : -1;
    const std::string wanted = lower_text(name);
    for (int i = 0; i < language_count; ++i) {
        const std::string entry = lower_text(language_list[i].name);
        if (entry == wanted) return i;
    }
    // An extension names its language exactly ("pl" is Perl), before a part
    // of a name ("pl" of "PL/SQL").
    const std::string ext = wanted[0] == '.' ? wanted : "." + wanted;
    if (const int by_extension = language_of_file(ext, {}, -1); by_extension >= 0)
        return by_extension;
    for (int i = 0; i < language_count; ++i) {
        const std::string entry = lower_text(language_list[i].name);
        size_t start = 0;
        for (;;) {
            const size_t slash = entry.find('/', start);
            // When no slash remains, substr takes the rest of the name, so "bourne shell/sh/bash"
            // is tried as "bourne shell", "sh" and "bash" in turn, and the first entry with a
            // matching part wins.
            if (entry.substr(start, slash - start) == wanted) return i;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    return -1;
}

} // namespace quill
