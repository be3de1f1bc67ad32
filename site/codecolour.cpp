/*
 * Gives every byte of a source text a colour class in one left-to-right scan, then renders a
 * chosen range of that result as escaped HTML. rules_of turns a language index into comment
 * markers, quote characters, a case rule and a keyword list, and word_set splits that list into a
 * lookup set. colour_code tries these at each position, in order: a start-of-line comment, blanks,
 * block comments, line comments, strings, numbers, words. coloured_line reads the class vector
 * that colour_code made, so both calls must be given the same text.
 */
#include "site/codecolour.h"

#include "statement/languages.h"
#include "text/markup.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>

namespace quill {

namespace {

// The lexical rules for one language. The defaults have no comment markers, both common quotes,
// case-sensitive matching and no keywords, so an unknown language gets only its strings and
// numbers coloured.
struct colour_rules {
    std::vector<std::string_view> line_comments;
    std::vector<std::pair<std::string_view, std::string_view>> block_comments;
    std::string_view quotes = "\"'";
    bool case_sensitive = true;
    bool comment_star_at_start = false; // FoxPro "*" lines, fixed Fortran "C" lines
    bool fixed_fortran = false;
    std::string_view keywords; // blank-separated, lower case when not case-sensitive
};

// Shared by the C-like indices and by TypeScript, so it mixes words from several languages.
// Repeats such as "final" and "readonly" collapse into one entry in word_set.
constexpr std::string_view c_words =
    "auto break case catch char class const continue default delete do double else enum "
    "extern false float for friend goto if inline int long namespace new operator private "
    "protected public return short signed sizeof static struct switch template this throw "
    "true try typedef typename union unsigned using virtual void volatile while bool "
    "nullptr constexpr override final abstract base boolean byte extends final finally "
    "implements import instanceof interface package super synchronized throws var foreach "
    "in is lock object out readonly ref string async await let function typeof yield of "
    "get set static export from as type declare readonly keyof";
constexpr std::string_view php_words =
    "abstract and array as break case catch class clone const continue declare default do "
    "echo else elseif empty endfor endforeach endif endswitch endwhile extends final finally "
    "fn for foreach function global if implements include instanceof interface isset list "
    "match namespace new or print private protected public require return static switch "
    "throw trait try unset use var while yield true false null self parent";
constexpr std::string_view perl_words =
    "my our local sub if elsif else unless while until for foreach do last next redo return "
    "package use no require and or not eq ne lt gt le ge cmp print die eval undef defined "
    "wantarray bless ref scalar shift push pop keys values each exists delete";
constexpr std::string_view python_words =
    "and as assert async await break class continue def del elif else except finally for "
    "from global if import in is lambda nonlocal not or pass raise return try while with "
    "yield None True False self";
constexpr std::string_view shell_words =
    "if then else elif fi case esac for while until do done in function select return exit "
    "break continue local export readonly set unset shift echo test time trap eval exec "
    "source alias typeset declare let foreach end endif endsw switch breaksw default goto "
    "setenv";
constexpr std::string_view basic_words =
    "and as boolean byref byval call case class const dim do double each else elseif end "
    "enum exit explicit false for function get gosub goto if in integer is let long loop me "
    "mod module new next not nothing on option or private property public redim rem resume "
    "return select set single static step string sub then to true type until wend while "
    "with xor imports inherits namespace overrides shared try catch finally throw using "
    "variant object currency declare print input";
constexpr std::string_view pascal_words =
    "and array begin case class const constructor destructor div do downto else end except "
    "file finally for function goto if implementation in inherited interface label mod nil "
    "not object of or private procedure program property protected public published raise "
    "record repeat set shl shr string then to try type unit until uses var while with xor "
    "true false result self";
constexpr std::string_view sql_words =
    "add all alter and as asc begin between by case check close commit constant create "
    "cursor declare default delete desc distinct drop else elsif end exception exec execute "
    "exists exit fetch for from function go goto group having if in index insert into is "
    "join key like loop not null of on open or order package procedure raise replace "
    "return returns rollback select set table then trigger union update values view when "
    "where while begin-procedure end-procedure begin-program end-program begin-select "
    "end-select begin-report end-report do let show display print move";
constexpr std::string_view fortran_words =
    "program subroutine function end call return if then else elseif endif do enddo while "
    "continue stop goto integer real double precision logical character complex dimension "
    "parameter common data implicit none module use contains interface type select case "
    "default allocate deallocate allocatable intent in out inout pure recursive elemental "
    "print write read open close format exit cycle where";
constexpr std::string_view foxpro_words =
    "procedure endproc function endfunc parameters lparameters local private public if else "
    "endif do case endcase otherwise while enddo for endfor each scan endscan return exit "
    "loop with endwith define class enddefine store to select use go skip replace append "
    "blank seek locate and or not";
constexpr std::string_view powerscript_words =
    "function subroutine event end on if then else elseif for to next do loop while until "
    "return choose case is exit continue create destroy this parent super global shared "
    "public private protected integer long string boolean date datetime decimal double "
    "real any blob true false and or not try catch finally throw call";

// Chooses rules by bare index, falling back to a name lookup only in the default branch. An index
// that no case names keeps the default rules.
colour_rules rules_of(int language) {
    colour_rules r;
    switch (language) {
    case 2: case 3: case 9: case 10:
        r.line_comments = {"//"};
        r.block_comments = {{"/*", "*/"}};
        r.keywords = c_words;
        // The backquote is added only here and for TypeScript. colour_code scans a backquoted
        // string across line feeds.
        if (language == 10) r.quotes = "\"'`";
        break;
    case 14:
        r.line_comments = {"//", "#"};
        r.block_comments = {{"/*", "*/"}};
        r.keywords = php_words;
        r.case_sensitive = false;
        break;
    case 13:
        r.line_comments = {"#"};
        r.keywords = perl_words;
        break;
    case 1: case 4: case 11: case 16:
        r.line_comments = {"#"};
        r.keywords = shell_words;
        break;
    case 5:
        r.line_comments = {"//"};
        // A brace opens a block comment here, so "{ ... }" is coloured as a comment up to the next
        // "}", with no nesting.
        r.block_comments = {{"{", "}"}, {"(*", "*)"}};
        r.quotes = "'";
        r.keywords = pascal_words;
        r.case_sensitive = false;
        break;
    case 6: case 7:
        r.line_comments = {"!"};
        r.keywords = fortran_words;
        r.case_sensitive = false;
        // Only index 7 turns on the first-column comment letters. Index 6 keeps just "!" comments.
        r.fixed_fortran = language == 7;
        break;
    case 8:
        r.line_comments = {"&&"};
        r.comment_star_at_start = true;
        r.keywords = foxpro_words;
        r.case_sensitive = false;
        break;
    case 12:
        r.line_comments = {"!"};
        r.keywords = sql_words;
        r.case_sensitive = false;
        break;
    case 15: case 18:
        r.line_comments = {"--"};
        r.block_comments = {{"/*", "*/"}};
        r.quotes = "'\"";
        r.keywords = sql_words;
        r.case_sensitive = false;
        break;
    case 17:
        r.line_comments = {"//"};
        r.block_comments = {{"/*", "*/"}};
        r.keywords = powerscript_words;
        r.case_sensitive = false;
        break;
    case 19: case 20: case 21: case 22:
        r.line_comments = {"'"};
        r.quotes = "\"";
        r.keywords = basic_words;
        r.case_sensitive = false;
        break;
    default: {
        // Guards the table lookup. An index out of range gives an empty name, which matches
        // neither test below, so the defaults stay.
        const std::string_view name = language >= 0 && language < language_count
                                          ? language_list[language].name : std::string_view();
        if (name == "Python") {
            r.line_comments = {"#"};
            r.keywords = python_words;
        } else if (name.find("TypeScript") != std::string_view::npos) {
            r.line_comments = {"//"};
            r.block_comments = {{"/*", "*/"}};
            r.quotes = "\"'`";
            r.keywords = c_words;
        }
        break;
    }
    }
    return r;
}

// Splits at single blanks and skips empty pieces, so doubled or trailing blanks add nothing. The
// transparent comparator lets lookups take string_view as well as string.
std::set<std::string, std::less<>> word_set(std::string_view words) {
    std::set<std::string, std::less<>> out;
    size_t i = 0;
    while (i < words.size()) {
        const size_t end = std::min(words.find(' ', i), words.size());
        if (end > i) out.emplace(words.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

// A word may hold '$', '-' and any byte of 0x80 or above, so UTF-8 letters and names like "$x"
// stay whole. colour_code still never starts a word at '-'.
bool word_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '-' ||
           static_cast<unsigned char>(c) >= 0x80;
}

} // namespace

// Returns exactly one class per byte of s, with plain as the default. Each branch below consumes a
// whole token and continues, and a byte no branch claims is skipped as plain.
std::vector<code_class> colour_code(std::string_view s, int language) {
    const colour_rules r = rules_of(language);
    const auto words = word_set(r.keywords);
    std::vector<code_class> out(s.size(), code_class::plain);
    // True from the start of the text and after each line feed until the first byte that is not a
    // blank. The first-column comment rules depend on it.
    bool line_start = true;
    size_t i = 0;
    // Clamps the end to the text size, so callers may pass an end one past a token that runs to
    // the last byte.
    auto fill = [&](size_t from, size_t to, code_class c) {
        std::fill(out.begin() + static_cast<long>(from),
                  out.begin() + static_cast<long>(std::min(to, s.size())), c);
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\n') {
            line_start = true;
            ++i;
            continue;
        }
        const bool at_start = line_start;
        line_start = false;
        // A line starting with "*" (or, in fixed form, with C, c or *) is a comment up to its line
        // feed. The feed itself stays plain and resets line_start on the next turn.
        if (at_start && ((r.comment_star_at_start && c == '*') ||
                         (r.fixed_fortran && (c == 'C' || c == 'c' || c == '*')))) {
            const size_t end = std::min(s.find('\n', i), s.size());
            fill(i, end, code_class::comment);
            i = end;
            continue;
        }
        // Blanks keep the line-start state only when star comments are on, so "   * note" is still
        // a comment there. Otherwise any blank ends it, and a fixed-form letter counts only in the
        // first column.
        if (c == ' ' || c == '\t') {
            line_start = at_start && !r.comment_star_at_start ? false : at_start;
            if (r.comment_star_at_start) line_start = at_start;
            ++i;
            continue;
        }
        bool done = false;
        // Block markers are tried before line markers. A block with no closing marker colours
        // everything to the end of the text.
        for (const auto& [open, close] : r.block_comments)
            if (s.substr(i, open.size()) == open) {
                size_t end = s.find(close, i + open.size());
                end = end == std::string_view::npos ? s.size() : end + close.size();
                fill(i, end, code_class::comment);
                i = end;
                done = true;
                break;
            }
        if (done) continue;
        // A "#" just after "$" or "{" is not a comment, so "$#" and "${#x}" stay code.
        for (std::string_view mark : r.line_comments)
            if (s.substr(i, mark.size()) == mark &&
                !(mark == "#" && i > 0 && (s[i - 1] == '$' || s[i - 1] == '{'))) {
                const size_t end = std::min(s.find('\n', i), s.size());
                fill(i, end, code_class::comment);
                i = end;
                done = true;
                break;
            }
        if (done) continue;
        // A string ends at its own quote or at a line feed. k may reach the text end when the
        // string is unterminated.
        if (r.quotes.find(c) != std::string_view::npos) {
            size_t k = i + 1;
            while (k < s.size() && s[k] != c && s[k] != '\n') {
                // A backslash skips the next byte except inside single quotes. For example, "a\"b"
                // is one string, while 'a\' ends at the second quote.
                if (s[k] == '\\' && c != '\'' ) ++k;
                ++k;
            }
            // Backquoted strings are rescanned from scratch, crossing line feeds and honouring
            // backslashes. The earlier scan is discarded.
            if (c == '`') {
                k = i + 1;
                while (k < s.size() && s[k] != '`') k += s[k] == '\\' ? 2 : 1;
            }
            // Includes the closing quote. Both the fill and i are clamped when the string ran to
            // the end.
            fill(i, k + 1, code_class::text);
            i = std::min(k + 1, s.size());
            continue;
        }
        // A number takes letters and dots after its first digit, so "0x1F" and "3.14e5" are each
        // one token. "1e-5" stops at the '-'.
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t k = i;
            while (k < s.size() && (std::isalnum(static_cast<unsigned char>(s[k])) || s[k] == '.')) ++k;
            fill(i, k, code_class::number);
            i = k;
            continue;
        }
        if (word_char(c) && c != '-') {
            size_t k = i;
            while (k < s.size() && word_char(s[k])) ++k;
            // a hyphen joins words only in SQR
            std::string w(s.substr(i, k - i));
            // Outside index 12 the word is cut at its first hyphen. For example, "end-select"
            // colours "end", then the '-' is skipped as plain and "select" is read as a new word.
            if (language != 12) {
                const size_t dash = w.find('-');
                if (dash != std::string::npos) {
                    w.resize(dash);
                    k = i + dash;
                }
            }
            // Lowering here matches the keyword lists, which are stored in lower case for
            // case-insensitive languages.
            if (!r.case_sensitive)
                for (char& ch : w) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            if (words.count(w) != 0) fill(i, k, code_class::keyword);
            i = k;
            continue;
        }
        ++i;
    }
    return out;
}

// Renders bytes [begin, end) of text, which must lie within both text and classes. Runs of one
// class become one span, and spans are closed inside the range, so a comment spanning several
// lines is split per line.
std::string coloured_line(std::string_view text, const std::vector<code_class>& classes,
                          size_t begin, size_t end) {
    // Indexed by the code_class value: plain has no class, then keyword "k", comment "c", text "s"
    // and number "n".
    static constexpr std::array<std::string_view, 5> names = {"", "k", "c", "s", "n"};
    std::string out;
    size_t i = begin;
    while (i < end) {
        const code_class c = classes[i];
        size_t k = i;
        while (k < end && classes[k] == c) ++k;
        if (c != code_class::plain) out += "<span class=\"" + std::string(names[size_t(c)]) + "\">";
        // Escapes each run separately, so markup in the code never mixes with the span tags.
        append_escaped(out, text.substr(i, k - i));
        if (c != code_class::plain) out += "</span>";
        i = k;
    }
    return out;
}

} // namespace quill
