// Routines of Fortran, free and fixed format: PROGRAM, SUBROUTINE and
// FUNCTION units (with their type and RECURSIVE, PURE or ELEMENTAL prefixes)
// up to the END that closes them; units contained in others are found too,
// and the declarations of INTERFACE blocks are not routines.
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

#include <algorithm>
#include <array>

namespace quill {

namespace {

using finder::upper;

bool prefix_word(const std::string& w) {
    static constexpr std::array<std::string_view, 15> words = {
        "INTEGER", "REAL",  "DOUBLE",   "PRECISION", "LOGICAL", "CHARACTER", "COMPLEX", "TYPE",
        "RECURSIVE", "PURE", "ELEMENTAL", "IMPURE",  "MODULE",  "NON_RECURSIVE", "CLASS"};
    return std::find(words.begin(), words.end(), w) != words.end();
}

struct unit {
    int line;
    std::string kind, name;
};

} // namespace

void TFortranRoutineFinder::Execute() {
    const finder::line_table table(text_);
    std::vector<unit> open;
    int interfaces = 0;
    for (int i = 1; i <= table.count(); ++i) {
        if (out_of_time()) return;
        std::string_view line = table.line(i);
        if (fixed_) {
            if (!line.empty() && (line[0] == 'C' || line[0] == 'c' || line[0] == '*' || line[0] == '!'))
                continue;
            if (line.size() > 5 && line[5] != ' ' && line[5] != '0') continue; // a continuation
            if (line.size() > 72) line = line.substr(0, 72);
            line = line.substr(std::min<size_t>(line.size(), 6));
        }
        std::vector<std::string> w;
        for (const std::string& word : finder::line_words(line, "'\"", {"!"})) w.push_back(upper(word));
        if (!w.empty() && std::all_of(w[0].begin(), w[0].end(), [](char c) { return c >= '0' && c <= '9'; }))
            w.erase(w.begin()); // a statement label
        if (w.empty()) continue;
        if (w[0] == "INTERFACE" || (w[0] == "ABSTRACT" && w.size() > 1 && w[1] == "INTERFACE")) {
            ++interfaces;
            continue;
        }
        if ((w[0] == "END" && w.size() > 1 && w[1] == "INTERFACE") || w[0] == "ENDINTERFACE") {
            interfaces = std::max(0, interfaces - 1);
            continue;
        }
        if (interfaces > 0) continue;
        const bool bare_end = w[0] == "END" && (w.size() == 1 || w[1] == "PROGRAM" ||
                                                w[1] == "SUBROUTINE" || w[1] == "FUNCTION");
        if (bare_end || w[0] == "ENDPROGRAM" || w[0] == "ENDSUBROUTINE" || w[0] == "ENDFUNCTION") {
            if (open.empty()) continue;
            const unit u = open.back();
            open.pop_back();
            // The END line closes the unit; the converter reads the body before it.
            add_routine(u.line, u.line, std::max(u.line, i - 1), u.kind, u.name);
            continue;
        }
        if (w[0] == "END" && w.size() > 1 && w[1] == "MODULE") open.clear();
        size_t k = 0;
        while (k < w.size() && prefix_word(w[k])) {
            ++k;
            // type(name), character(len=*), real(8), real*8
            if (k < w.size() && w[k] == "(") {
                int depth = 0;
                for (; k < w.size(); ++k) {
                    if (w[k] == "(") ++depth;
                    if (w[k] == ")" && --depth == 0) break;
                }
                ++k;
            }
            if (k + 1 < w.size() && w[k] == "*") k += 2;
        }
        if (k + 1 >= w.size()) continue;
        if (w[k] == "MODULE" || w[k] == "PROCEDURE") continue;
        if (w[k] != "PROGRAM" && w[k] != "SUBROUTINE" && w[k] != "FUNCTION") continue;
        if (!finder::is_word_char(w[k + 1][0])) continue;
        // The name as written
        std::string name;
        for (const std::string& word : finder::line_words(line, "'\"", {"!"}))
            if (upper(word) == w[k + 1]) {
                name = word;
                break;
            }
        open.push_back({i, w[k] == "PROGRAM" ? "proc" : w[k] == "SUBROUTINE" ? "sub" : "void", name});
    }
}

} // namespace quill
