// Routines of the Basics (Visual Basic, VBA, VB.NET, VBScript, QBasic): Sub,
// Function and Property blocks with their End line. A header that meets
// another header or the end of its container first has no body (Declare,
// MustOverride, interface members, auto-implemented properties).
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

#include <algorithm>
#include <array>

namespace quill {

namespace {

using finder::upper;

// Exact match against upper-case words, so callers pass words from basic_line::words.
bool modifier(const std::string& w) {
    static constexpr std::array<std::string_view, 22> words = {
        "PUBLIC",    "PRIVATE",       "FRIEND",      "STATIC",        "SHARED",
        "OVERRIDES", "OVERLOADS",     "OVERRIDABLE", "NOTOVERRIDABLE", "PROTECTED",
        "PARTIAL",   "ASYNC",         "ITERATOR",    "SHADOWS",       "DEFAULT",
        "READONLY",  "WRITEONLY",     "NARROWING",   "WIDENING",      "GLOBAL",
        "MUSTOVERRIDE", "EXTENSION"};
    return std::find(words.begin(), words.end(), w) != words.end();
}

// words[k] is raw[k] in upper case; header_of indexes words, and the name is read back from raw at
// the same index.
struct basic_line {
    std::vector<std::string> words; // upper case
    std::vector<std::string> raw;
};

// "SUB", "FUNCTION" or "PROPERTY" when the line opens a routine, with the
// index of its name; empty otherwise.
std::string header_of(const basic_line& l, size_t& name_at, bool& bodiless) {
    // Example: "Public Property Get Name" skips PUBLIC, finds PROPERTY and steps name_at past GET
    // to NAME. A line whose first word after the modifiers is DECLARE sets bodiless and returns
    // empty, since DECLARE is not one of the three words.
    size_t k = 0;
    bodiless = false;
    while (k < l.words.size() && modifier(l.words[k])) {
        if (l.words[k] == "MUSTOVERRIDE") bodiless = true;
        ++k;
    }
    if (k < l.words.size() && l.words[k] == "DECLARE") bodiless = true;
    if (k >= l.words.size()) return {};
    const std::string& w = l.words[k];
    if (w != "SUB" && w != "FUNCTION" && w != "PROPERTY") return {};
    name_at = k + 1;
    if (w == "PROPERTY" && name_at < l.words.size() &&
        (l.words[name_at] == "GET" || l.words[name_at] == "LET" || l.words[name_at] == "SET"))
        ++name_at;
    // The name must start with a word character, so a bare "Function" at the end of a line opens
    // nothing.
    if (name_at >= l.words.size() || l.words[name_at].size() < 1 ||
        !finder::is_word_char(l.words[name_at][0]))
        return {};
    return w;
}

} // namespace

void TBasicRoutineFinder::Execute() {
    const finder::line_table table(text_);
    // Index 0 stays unused so that lines[i] is line i of the 1-based table.
    std::vector<basic_line> lines(table.count() + 1);
    for (int i = 1; i <= table.count(); ++i) {
        lines[i].raw = finder::line_words(table.line(i), "\"", {"'"});
        // A REM line is emptied, so it can neither open nor close a routine.
        if (!lines[i].raw.empty() && upper(lines[i].raw[0]) == "REM") lines[i].raw.clear();
        for (const std::string& w : lines[i].raw) lines[i].words.push_back(upper(w));
    }
    for (int i = 1; i <= table.count(); ++i) {
        // Routines found before the time runs out stay added.
        if (out_of_time()) return;
        size_t name_at = 0;
        bool bodiless = false;
        const std::string kind = header_of(lines[i], name_at, bodiless);
        if (kind.empty() || bodiless) continue;
        int end = -1;
        // Searches forward for End of the same kind. Any End Sub, Function or Property, or the end
        // of a container, stops the search, as does a new header; inside a Property a bodiless
        // header does not stop it.
        for (int j = i + 1; j <= table.count(); ++j) {
            const std::vector<std::string>& w = lines[j].words;
            size_t ignored = 0;
            bool other_bodiless = false;
            if (w.size() >= 2 && w[0] == "END") {
                if (w[1] == kind) end = j;
                if (w[1] == kind || w[1] == "SUB" || w[1] == "FUNCTION" || w[1] == "PROPERTY" ||
                    w[1] == "INTERFACE" || w[1] == "CLASS" || w[1] == "MODULE" ||
                    w[1] == "STRUCTURE")
                    break;
            }
            if (!header_of(lines[j], ignored, other_bodiless).empty() &&
                !(kind == "PROPERTY" && other_bodiless))
                break;
        }
        // No matching End before a stop means the header has no body, and it is skipped.
        if (end < 0) continue;
        const std::string& name = lines[i].raw[name_at];
        // Sub New becomes "cons", any other Sub "sub", Function "void" and Property "proc".
        const char* key = kind == "SUB" ? (lines[i].words[name_at] == "NEW" ? "cons" : "sub")
                          : kind == "FUNCTION" ? "void"
                                               : "proc";
        add_routine(i, i, end, key, name);
    }
}

} // namespace quill
