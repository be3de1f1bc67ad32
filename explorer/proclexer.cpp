/*
 * Finds the routines of C, C++, Java and C# text and of Delphi/Pascal text, and records each as a
 * line "declaration-first-last|kind|name" ending in "\r\n". A tokenizer per language turns the
 * whole text into typed tokens with their starting lines. A scanner then walks those tokens,
 * calling a report callback that Execute wires to add_routine and a timeout callback that asks
 * out_of_time. parse_routines reads the recorded lines back into entries, and routine_at_line
 * looks among them for the one that covers a line. The C scanner passes over each routine body
 * whole, while the Pascal scanner recurses into nested routines.
 */
#include "explorer/proclexer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace quill {

namespace {

// Word characters are ASCII letters, "_" and digits; a digit cannot start a word, so "2x" becomes
// one number token.
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return is_letter(c) || is_digit(c); }

// ASCII-only lowering, used to compare Pascal keywords without regard to case.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Blank, newline and comment tokens mean nothing to the scanners (see skipped); preproc tokens
// stay, so a directive can act as a boundary.
enum class kind : std::uint8_t { word, number, text, comment, preproc, newline, blank, punct, op };

struct token {
    kind k;
    std::string_view text;
    int line;
};

bool skipped(const token& t) {
    return t.k == kind::blank || t.k == kind::newline || t.k == kind::comment;
}

// ---------------------------------------------------------------------------
// C, C++, Java and C#

std::vector<token> c_tokens(std::string_view s) {
    std::vector<token> out;
    int line = 1;
    // Stays true from a line break until the first non-blank token, because the blank branch
    // returns before clearing it, so an indented "#" still starts a directive.
    bool line_start = true;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        const int start_line = line;
        const char c = s[i];
        kind k = kind::op;
        if (c == '\n') {
            ++i;
            ++line;
            out.push_back({kind::newline, s.substr(start, 1), start_line});
            line_start = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\f' ||
                                    s[i] == '\v'))
                ++i;
            out.push_back({kind::blank, s.substr(start, i - start), start_line});
            continue;
        }
        if (c == '#' && line_start) {
            // a preprocessor line, continued over backslash line ends
            while (i < s.size() && s[i] != '\n') {
                // A backslash before "\n" or "\r\n" continues the directive: both characters are
                // consumed and the line count moves on.
                if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == '\n' || s[i + 1] == '\r')) {
                    i += s[i + 1] == '\r' && i + 2 < s.size() && s[i + 2] == '\n' ? 3 : 2;
                    ++line;
                    continue;
                }
                ++i;
            }
            k = kind::preproc;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i += 2;
            // An unclosed block comment takes the rest of the text, and the min below keeps i at
            // the end rather than past it.
            while (i < s.size() && !(s[i] == '*' && i + 1 < s.size() && s[i + 1] == '/')) {
                if (s[i] == '\n') ++line;
                ++i;
            }
            i = std::min(i + 2, s.size());
            k = kind::comment;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n')
                ++i;
            k = kind::comment;
        } else if (c == '"' || c == '\'') {
            ++i;
            // A backslash skips the next character, and an unclosed literal stops at the line end,
            // so a stray quote cannot swallow the rest of the file.
            while (i < s.size() && s[i] != c && s[i] != '\n') {
                i += s[i] == '\\' && i + 1 < s.size() ? 2 : 1;
            }
            if (i < s.size() && s[i] == c) ++i;
            k = kind::text;
        } else if (is_letter(c) || (c == '~' && i + 1 < s.size() && is_letter(s[i + 1]))) {
            ++i;
            while (i < s.size() && is_word_char(s[i]))
                ++i;
            k = kind::word;
        } else if (is_digit(c)) {
            // Numbers take in letters and dots, so "0x1F" and "1.5f" are single tokens, while
            // "1e-5" stops before the "-".
            while (i < s.size() && (is_word_char(s[i]) || s[i] == '.'))
                ++i;
            k = kind::number;
        } else if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            i += 2;
            k = kind::punct;
        } else if (c == '(' && i + 1 < s.size() && s[i + 1] == ')') {
            i += 2;
            k = kind::punct;
        } else {
            ++i;
            // Only brackets and separators are punct; every other single character is op, which is
            // what lets routine_at recognise names like "operator=".
            k = std::string_view("{}();:,<>[]").find(c) != std::string_view::npos ? kind::punct
                                                                                 : kind::op;
        }
        out.push_back({k, s.substr(start, i - start), start_line});
        line_start = false;
    }
    return out;
}

// The C scanner over the significant tokens.
class c_scanner {
public:
    // Keeps only significant tokens, so every index in the scanner already skips blanks, newlines
    // and comments.
    c_scanner(std::vector<token> all, bool java) : java_(java) {
        for (const token& t : all)
            if (!skipped(t)) sig_.push_back(t);
    }

    template <class Report, class Timeout>
    void scan(Report report, Timeout out_of_time) {
        // One entry per open brace, with an empty name for blocks that are not a class, struct,
        // namespace or the like; the first entry is the file level and is never popped.
        std::vector<std::string> scopes{""}; // scope names by brace depth
        // Index of the last ";", "{" or "}": the declaration before a "{" starts right after it.
        int last_stop = -1;
        const int n = static_cast<int>(sig_.size());
        for (int i = 0; i < n; ++i) {
            const std::string_view t = sig_[i].text;
            if (t == ";") {
                last_stop = i;
            } else if (t == "}") {
                if (scopes.size() > 1) scopes.pop_back();
                last_stop = i;
            } else if (t == "{") {
                if (out_of_time()) return;
                // A routine body is passed over whole, so braces inside it never reach the scope
                // stack; for an unclosed body routine_at returns the token count, which ends the
                // loop.
                const int body_end = routine_at(i, last_stop, scopes, report);
                if (body_end >= 0) {
                    i = body_end;
                    last_stop = body_end;
                    continue;
                }
                scopes.push_back(scope_name(last_stop, i));
                last_stop = i;
            }
        }
    }

private:
    // Indices out of range are simply false, so the many look-backs below need no bounds checks of
    // their own.
    bool is(int i, std::string_view text) const {
        return i >= 0 && i < static_cast<int>(sig_.size()) && sig_[i].text == text;
    }
    bool is_word(int i) const {
        return i >= 0 && i < static_cast<int>(sig_.size()) && sig_[i].k == kind::word;
    }
    bool is_access(int i) const { return is(i, "public") || is(i, "protected") || is(i, "private"); }

    // The name of a class, struct or namespace opened by the "{" at `open`.
    std::string scope_name(int last_stop, int open) const {
        // Counts angle brackets so that "class" inside template parameters is passed over: in
        // "template <class T> struct S {" that "class" sits at depth 1, and the name returned is
        // "S".
        int angle = 0;
        for (int j = last_stop + 1; j < open; ++j) {
            if (is(j, "<")) ++angle;
            if (is(j, ">") && angle > 0) --angle;
            if (angle > 0) continue;
            if (is(j, "class") || is(j, "struct") || is(j, "namespace") || is(j, "interface") ||
                is(j, "enum") || is(j, "record")) {
                int k = j + 1;
                if (is(k, "ATL_NO_VTABLE")) ++k;
                if (is_word(k)) return std::string(sig_[k].text);
            }
        }
        return {};
    }

    // The index of the "(" or "()" of the parameter list that ends just before
    // `close` (a ")" or "()"), or -1.
    int open_of(int close) const {
        // The "()" token is its own opening.
        if (is(close, "()")) return close;
        int depth = 0;
        // Walks back from close counting ")" against "(", so "(a, f(b))" yields the outer "(".
        for (int j = close; j >= 0; --j) {
            if (is(j, ")")) ++depth;
            if (is(j, "(") && --depth == 0) return j;
        }
        return -1;
    }

    // Where the parameter list of a body that starts at `open` ends: skips
    // qualifiers after it and, for Java and C#, a throws clause. -1 when the
    // "{" does not open a routine body.
    int parameters_end(int open) const {
        int j = open - 1;
        // Preprocessor lines between the parameters and the "{" are stepped over.
        if (j >= 0 && sig_[j].k == kind::preproc) {
            while (j >= 0 && sig_[j].k == kind::preproc)
                --j;
        }
        while (is(j, "const") || is(j, "volatile") || is(j, "override") || is(j, "final") ||
               is(j, "noexcept"))
            --j;
        // For "void f() throws IOException, Bad<T> {", k walks back over types, commas, dots and
        // angles to "throws", and j moves to the ")" before it.
        if (java_ && (is_word(j) || is(j, ">"))) {
            // throws A, b.C<T>
            int k = j;
            while (k >= 0 && (is_word(k) || is(k, ",") || is(k, ".") || is(k, "<") ||
                              is(k, ">")) && !is(k, "throws"))
                --k;
            if (is(k, "throws")) j = k - 1;
        }
        if (is(j, ")") || is(j, "()")) return j;
        if (open > 0 && sig_[open - 1].k == kind::preproc) return j;
        return -1;
    }

    template <class Report>
    int routine_at(int open, int last_stop, const std::vector<std::string>& scopes,
                   Report& report) const {
        const int close = parameters_end(open);
        if (close < 0) return -1;
        // A paren of 0 or less leaves no token in front of the "(" to serve as the name.
        int paren = open_of(close);
        if (paren <= 0) return -1;
        int name = paren - 1;
        // A constructor's member or base initialisers (a(1), std::base(x)): step
        // back to the real parameter list.
        for (;;) {
            int start = name;
            while (is_word(start) && is(start - 1, "::") && is_word(start - 2))
                start -= 2;
            if (!is_word(name) || !(is(start - 1, ",") || is(start - 1, ":")) ||
                !(is(start - 2, ")") || is(start - 2, "()")))
                break;
            paren = open_of(start - 2);
            if (paren <= 0) return -1;
            name = paren - 1;
        }
        std::string routine;
        if (is_word(name)) {
            routine = sig_[name].text;
        } else if (sig_[name].k == kind::op && is(name - 1, "operator")) {
            routine = "operator" + std::string(sig_[name].text);
            --name;
        } else {
            return -1;
        }
        // Control statements whose ")" is followed by a block are not routines.
        if (is(name - 1, "if") || is(name, "if") || is(name, "while") || is(name, "for") ||
            is(name, "switch") || is(name, "catch"))
            return -1;
        // A Java or C# record's components look like a parameter list: the
        // "{" opens the record, a type.
        if (java_ && is(name - 1, "record")) return -1;
        // explicit qualification: A::B::name, template arguments kept
        int q = name - 1;
        std::string qualification;
        while (is(q, "::")) {
            int part = q - 1;
            std::string args;
            if (is(part, ">")) {
                int depth = 0, k = part;
                for (; k >= 0; --k) {
                    if (is(k, ">")) ++depth;
                    if (is(k, "<") && --depth == 0) break;
                }
                for (int x = k; x <= part; ++x)
                    args += sig_[x].text;
                part = k - 1;
            }
            if (!is_word(part)) break;
            qualification = std::string(sig_[part].text) + args +
                            (qualification.empty() ? "" : "::" + qualification);
            q = part - 1;
        }
        // the prefix: return type and specifiers back to the previous stop
        std::vector<std::string_view> words;
        // The prefix runs back to the previous stop, a brace, a directive or an access label such
        // as "public:"; the reversal below restores source order, so "static int count()" gives
        // "static int".
        for (int k = q; k > last_stop; --k) {
            if (is(k, ";") || is(k, "{") || is(k, "}") || sig_[k].k == kind::preproc) break;
            if (is(k, ":") && is_access(k - 1)) break;
            words.push_back(sig_[k].text);
        }
        std::string prefix;
        for (auto it = words.rbegin(); it != words.rend(); ++it) {
            if (!prefix.empty()) prefix += ' ';
            prefix += *it;
        }
        std::string owner;
        // The owner joins the named enclosing scopes and the explicit qualification; a constructor
        // name must equal its last part with template arguments cut, so "Stack<T>" gives "Stack".
        for (const std::string& s : scopes)
            if (!s.empty()) owner += (owner.empty() ? "" : "::") + s;
        if (!qualification.empty()) owner += (owner.empty() ? "" : "::") + qualification;
        const size_t last_colon = owner.rfind("::");
        std::string last_part = last_colon == std::string::npos ? owner : owner.substr(last_colon + 2);
        const size_t angle = last_part.find('<');
        if (angle != std::string::npos) last_part.resize(angle);

        std::string_view kind_key;
        // A name equal to the owner's last part is "cons", "~" plus it is "des"; with no prefix,
        // or only "virtual" or an access word, a leading "~" decides. Otherwise a prefix
        // containing "void", as in "static void", gives "proc", and any other, as in "int", gives
        // "void".
        if (!last_part.empty() && routine == last_part) {
            kind_key = "cons";
        } else if (!last_part.empty() && routine == "~" + last_part) {
            kind_key = "des";
        } else if (prefix.empty() || prefix == "virtual" || prefix == "public" ||
                   prefix == "protected" || prefix == "private") {
            kind_key = !routine.empty() && routine[0] == '~' ? "des" : "cons";
        } else {
            kind_key = prefix.find("void") != std::string::npos ? "proc" : "void";
        }
        // the body's end
        int depth = 0, end = -1;
        // The body ends at the "}" that brings the brace depth counted from open back to zero; the
        // reported line is -1 when the text ends first.
        for (int k = open; k < static_cast<int>(sig_.size()); ++k) {
            if (is(k, "{")) ++depth;
            if (is(k, "}") && --depth == 0) {
                end = k;
                break;
            }
        }
        report(sig_[name].line, sig_[open].line, end < 0 ? -1 : sig_[end].line, kind_key,
               routine);
        return end < 0 ? static_cast<int>(sig_.size()) : end;
    }

    std::vector<token> sig_;
    bool java_;
};

// ---------------------------------------------------------------------------
// Delphi/Pascal

std::vector<token> pascal_tokens(std::string_view s) {
    // Pascal tokens: "{...}" and "(*...*)" are comments that may span lines, "//" runs to the line
    // end, and only single quotes delimit strings.
    std::vector<token> out;
    int line = 1;
    size_t i = 0;
    while (i < s.size()) {
        const size_t start = i;
        const int start_line = line;
        const char c = s[i];
        kind k = kind::op;
        if (c == '\n') {
            ++i;
            ++line;
            out.push_back({kind::newline, s.substr(start, 1), start_line});
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
                ++i;
            k = kind::blank;
        } else if (c == '{' || (c == '(' && i + 1 < s.size() && s[i + 1] == '*')) {
            const std::string_view close = c == '{' ? "}" : "*)";
            i += c == '{' ? 1 : 2;
            while (i < s.size() && s.substr(i, close.size()) != close) {
                if (s[i] == '\n') ++line;
                ++i;
            }
            i = std::min(i + close.size(), s.size());
            k = kind::comment;
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n')
                ++i;
            k = kind::comment;
        } else if (c == '\'') {
            ++i;
            while (i < s.size() && s[i] != '\'' && s[i] != '\n')
                ++i;
            if (i < s.size() && s[i] == '\'') ++i;
            k = kind::text;
        } else if (is_letter(c)) {
            while (i < s.size() && is_word_char(s[i]))
                ++i;
            k = kind::word;
        } else if (is_digit(c) || c == '$' || c == '#') {
            ++i;
            while (i < s.size() && (is_word_char(s[i]) || s[i] == '.'))
                ++i;
            k = kind::number;
        } else {
            // Every other character is a one-character punct token, so ":=" arrives as ":" and
            // "=".
            ++i;
            k = kind::punct;
        }
        out.push_back({k, s.substr(start, i - start), start_line});
    }
    return out;
}

class pascal_scanner {
public:
    // lowered_ runs parallel to all_, holding the lowered text of words and an empty string
    // otherwise, so word() tests without regard to case.
    explicit pascal_scanner(std::vector<token> all) : all_(std::move(all)) {
        for (const token& t : all_)
            lowered_.push_back(t.k == kind::word ? lower(t.text) : std::string());
    }

    // Runs the scan; false when a unit has no implementation section.
    template <class Report, class Timeout>
    bool scan(Report report, Timeout out_of_time) {
        // The search starts at "program", or in a unit at its "implementation", otherwise at the
        // first token; a unit without "implementation" returns false before anything is reported.
        size_t i = 0;
        for (size_t k = 0; k < all_.size(); ++k) {
            if (word(k, "program")) {
                i = k;
                break;
            }
            if (word(k, "unit")) {
                size_t j = k;
                while (j < all_.size() && !word(j, "implementation"))
                    ++j;
                if (j == all_.size()) return false;
                i = j;
                break;
            }
        }
        while (i < all_.size()) {
            if (out_of_time()) return true;
            // A type declared as "= class" or "= object" is skipped, so method headers inside it
            // are not taken for routines; "= class of TFoo" is a metaclass type and is not
            // skipped.
            if (all_[i].text == "=") {
                const size_t next = next_sig(i + 1);
                if ((word(next, "class") || word(next, "object")) &&
                    !word(next_sig(next + 1), "of")) {
                    i = skip_class(next);
                    continue;
                }
            }
            if (is_routine_word(i)) {
                i = routine(i, report, out_of_time);
                continue;
            }
            ++i;
        }
        return true;
    }

private:
    bool word(size_t i, std::string_view w) const { return i < all_.size() && lowered_[i] == w; }
    bool is_routine_word(size_t i) const {
        return word(i, "constructor") || word(i, "destructor") || word(i, "function") ||
               word(i, "procedure");
    }
    size_t next_sig(size_t i) const {
        while (i < all_.size() && skipped(all_[i]))
            ++i;
        return i;
    }
    size_t prev_sig(size_t i) const {
        while (i > 0) {
            --i;
            if (!skipped(all_[i])) return i;
        }
        return all_.size();
    }

    // Skips a class or object declaration that starts at `at`; gives the index
    // after it.
    size_t skip_class(size_t at) {
        // Parentheses such as "class(TBase)" are passed over. A ";" before any word marks a
        // forward declaration, so "TFoo = class;" and "TFoo = class(TBase);" both end there.
        // Otherwise depth starts at 1, rises on "record" or "case", and the declaration ends at
        // the "end" that brings it to zero.
        size_t i = at + 1;
        int paren = 0;
        bool member = false;
        int depth = 1;
        for (; i < all_.size(); ++i) {
            const token& t = all_[i];
            if (skipped(t)) continue;
            if (t.text == "(") ++paren;
            if (t.text == ")" && paren > 0) --paren;
            if (paren > 0) continue;
            if (t.text == ";" && !member) return i + 1; // a forward declaration
            if (t.k == kind::word) {
                if (word(i, "end") && --depth == 0) return i + 1;
                if (word(i, "record") || word(i, "case")) ++depth;
                member = true;
            }
        }
        return i;
    }

    template <class Report, class Timeout>
    size_t routine(size_t at, Report& report, Timeout& out_of_time) {
        // A preceding "class" or "object" marks a class method, as in "class constructor Create;".
        const std::string keyword = lowered_[at];
        const size_t before = prev_sig(at);
        const bool class_method = word(before, "class") || word(before, "object");
        // the header: up to the first ";" outside parentheses
        std::string header = std::string(all_[at].text);
        int paren = 0;
        size_t i = at + 1;
        bool ended = false;
        for (; i < all_.size(); ++i) {
            const token& t = all_[i];
            if (t.text == "(") ++paren;
            if (t.text == ")" && paren > 0) --paren;
            if (t.text == ";" && paren == 0) {
                ended = true;
                ++i;
                break;
            }
            header += t.k == kind::newline ? std::string_view(" ") : t.text;
        }
        if (ended) header += ';';
        // A procedural type or a header without a name is no routine.
        const size_t first = next_sig(at + 1);
        // A procedural type such as "procedure(x: Integer) of object" has "(" rather than a name
        // after the keyword.
        if (first >= all_.size() || all_[first].k != kind::word) return i;
        // Declarations without a body here.
        const size_t directive = next_sig(i);
        // A "forward" or "external" directive after the header means no body follows here.
        if (word(directive, "forward") || word(directive, "external")) return i;
        // The body: over nested routines to the next begin (or asm).
        size_t body = i;
        // Routines nested between the header and the body's "begin" are handled by recursion, so
        // they are reported before the routine that holds them.
        while (body < all_.size() && !word(body, "begin") && !word(body, "asm")) {
            if (out_of_time()) return all_.size();
            if (is_routine_word(body)) {
                body = routine(body, report, out_of_time);
                continue;
            }
            ++body;
        }
        int first_line = -1, last_line = -1;
        size_t after = body;
        if (body < all_.size()) {
            first_line = all_[body].line;
            // "begin", "case", "try" and "asm" each open a level that "end" closes; the routine
            // ends at the "end" that returns the depth to zero, and after points past it. With no
            // "begin" or "asm", first_line and last_line stay -1.
            int depth = 0;
            for (size_t k = body; k < all_.size(); ++k) {
                if (word(k, "begin") || word(k, "case") || word(k, "try") || word(k, "asm")) ++depth;
                if (word(k, "end") && --depth == 0) {
                    last_line = all_[k].line;
                    after = k + 1;
                    break;
                }
                after = k + 1;
            }
        }
        // The name: blanks collapsed, keyword dropped, parameters and result type cut.
        std::string collapsed;
        // For "function  TFoo.Bar(x: Integer): Boolean;" the blanks collapse, the text after the
        // first space is "TFoo.Bar(x: Integer): Boolean;", and the cut at "(" leaves "TFoo.Bar";
        // "function Count: Integer;" is cut at ":" to "Count".
        for (char c : header) {
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (blank && (collapsed.empty() || collapsed.back() == ' ')) continue;
            collapsed += blank ? ' ' : c;
        }
        const size_t space = collapsed.find(' ');
        std::string name = space == std::string::npos ? std::string() : collapsed.substr(space + 1);
        for (char cut : {'(', ':'}) {
            const size_t p = name.find(cut);
            if (p != std::string::npos) name.resize(p);
        }
        while (!name.empty() && (name.back() == ';' || name.back() == ' '))
            name.pop_back();
        if (!name.empty()) {
            std::string_view kind_key = keyword == "function"    ? "void"
                                        : keyword == "procedure" ? "proc"
                                        : keyword == "constructor" ? "cons"
                                                                 : "des";
            if (class_method && (keyword == "constructor" || keyword == "destructor"))
                kind_key = keyword == "constructor" ? "classcons" : "classdes";
            report(all_[at].line, first_line, last_line, kind_key, name);
        }
        return after;
    }

    std::vector<token> all_;
    std::vector<std::string> lowered_;
};

// Succeeds only when the whole string is an int; an empty string or trailing text fails.
bool parse_int(std::string_view s, int& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

// The time limit counts from construction, not from the start of Execute.
TProcLexer::TProcLexer(std::string text, int time_limit_ms)
    : text_(std::move(text)), started_(std::chrono::steady_clock::now()),
      limit_(time_limit_ms) {}

void TProcLexer::add_routine(int declaration, int first, int last, std::string_view kind_key,
                             std::string_view name) {
    // Each routine becomes one line such as "12-13-20|void|Foo\r\n"; a last line of -1 gives
    // "12-13--1".
    result_ += std::to_string(declaration) + "-" + std::to_string(first) + "-" +
               std::to_string(last) + "|";
    result_ += kind_key;
    result_ += '|';
    result_ += name;
    result_ += "\r\n";
}

bool TProcLexer::out_of_time() const {
    // True once cancelled_ is set or the elapsed time exceeds limit_; the scanners poll it as they
    // go and stop early, keeping what they have already reported.
    return cancelled_ || std::chrono::steady_clock::now() - started_ > limit_;
}

void TCppProcLexer::Execute() {
    // The throws-clause and record handling is turned on only when language_code() is 4.
    c_scanner scanner(c_tokens(text_), language_code() == 4);
    scanner.scan(
        [this](int d, int f, int l, std::string_view k, const std::string& n) {
            add_routine(d, f, l, k, n);
        },
        [this] { return out_of_time(); });
}

void TPasProcLexer::Execute() {
    pascal_scanner scanner(pascal_tokens(text_));
    const bool found = scanner.scan(
        [this](int d, int f, int l, std::string_view k, const std::string& n) {
            add_routine(d, f, l, k, n);
        },
        [this] { return out_of_time(); });
    // A unit without an implementation section reports no routines and sets error_.
    if (!found) error_ = missing_implementation;
}

std::vector<routine_entry> parse_routines(std::string_view result) {
    std::vector<routine_entry> out;
    size_t pos = 0;
    while (pos < result.size()) {
        size_t end = result.find("\r\n", pos);
        if (end == std::string_view::npos) end = result.size();
        const std::string_view line = result.substr(pos, end - pos);
        pos = end + 2;
        // Lines without two "|" are skipped; the name is everything after the second "|", so it
        // may itself contain "|".
        const size_t bar1 = line.find('|');
        if (bar1 == std::string_view::npos) continue;
        const size_t bar2 = line.find('|', bar1 + 1);
        if (bar2 == std::string_view::npos) continue;
        routine_entry e;
        const std::string_view range = line.substr(0, bar1);
        // "decl-first-last"; a part that is not a number counts as -1
        std::array<int*, 3> parts{&e.declaration_line, &e.first_body_line, &e.last_body_line};
        size_t start = 0;
        // For "12-13--1" the first dash gives "12", the second gives "13", and the third part runs
        // to the end, "-1".
        for (int*& part : parts) {
            size_t dash = range.find('-', start);
            // a last line of -1 brings a second dash: "12-13--1"
            if (part == parts[2]) dash = range.size();
            if (dash == std::string_view::npos) dash = range.size();
            if (!parse_int(range.substr(start, dash - start), *part)) *part = -1;
            start = std::min(dash + 1, range.size());
        }
        e.kind.assign(line.substr(bar1 + 1, bar2 - bar1 - 1));
        e.name.assign(line.substr(bar2 + 1));
        out.push_back(std::move(e));
    }
    return out;
}

int routine_at_line(const std::vector<routine_entry>& routines, int line) {
    // Returns the first entry whose span from declaration line to last body line covers line; the
    // Pascal scanner reports nested routines before their holder, so there the innermost is found
    // first. An entry with a last line of -1 never matches a positive line.
    for (size_t i = 0; i < routines.size(); ++i)
        if (routines[i].declaration_line <= line && routines[i].last_body_line >= line)
            return static_cast<int>(i);
    return -1;
}

} // namespace quill
