// Routines of PowerScript: function, subroutine and event blocks and "on"
// blocks, each up to its "end function", "end subroutine", "end event" or
// "end on". Prototypes (forward and type sections) have no end of their own
// and are passed over.
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

namespace quill {

namespace {

using finder::upper;

// Drops "/* ... */" comments, which may span lines, from a line.
std::string without_block_comments(std::string_view line, bool& in_comment) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (in_comment) {
            if (line.substr(i, 2) == "*/") {
                in_comment = false;
                ++i;
            }
            continue;
        }
        if (line[i] == '"' || line[i] == '\'') {
            const size_t end = line.find(line[i], i + 1);
            const size_t stop = end == std::string_view::npos ? line.size() : end + 1;
            out.append(line.substr(i, stop - i));
            i = stop - 1;
            continue;
        }
        if (line.substr(i, 2) == "//") break;
        if (line.substr(i, 2) == "/*") {
            in_comment = true;
            ++i;
            continue;
        }
        out += line[i];
    }
    return out;
}

bool access_word(const std::string& w) {
    return w == "PUBLIC" || w == "PRIVATE" || w == "PROTECTED" || w == "GLOBAL";
}

} // namespace

void TPowerScriptRoutineFinder::Execute() {
    const finder::line_table table(text_);
    std::vector<std::vector<std::string>> raw(table.count() + 1);
    bool in_comment = false;
    for (int i = 1; i <= table.count(); ++i)
        raw[i] = finder::line_words(without_block_comments(table.line(i), in_comment), "\"'", {});
    auto word = [&](int line, size_t k) { return k < raw[line].size() ? upper(raw[line][k]) : ""; };
    for (int i = 1; i <= table.count(); ++i) {
        if (out_of_time()) return;
        size_t k = 0;
        while (access_word(word(i, k))) ++k;
        const std::string key = word(i, k);
        if (key != "FUNCTION" && key != "SUBROUTINE" && key != "EVENT" && key != "ON") continue;
        // The name: the word before "(", else before ";", else the last word;
        // "on w_main.create" keeps its dots.
        std::string name;
        const std::vector<std::string>& w = raw[i];
        size_t stop = k + 1;
        while (stop < w.size() && w[stop] != "(" && w[stop] != ";") ++stop;
        if (key == "ON") {
            for (size_t m = k + 1; m < stop; ++m) name += w[m];
        } else if (stop > k + 1) {
            name = w[stop - 1];
        }
        if (name.empty()) continue;
        int end = -1;
        for (int j = i + 1; j <= table.count(); ++j) {
            const std::string first = word(j, 0);
            if (first == "END" && word(j, 1) == key) {
                end = j;
                break;
            }
            size_t m = 0;
            while (access_word(word(j, m))) ++m;
            const std::string other = word(j, m);
            if (other == "FUNCTION" || other == "SUBROUTINE" || other == "EVENT" || other == "ON" ||
                (first == "END" && (word(j, 1) == "PROTOTYPES" || word(j, 1) == "TYPE" ||
                                    word(j, 1) == "FORWARD" || word(j, 1) == "VARIABLES")))
                break;
        }
        if (end < 0) continue;
        const char* kind = key == "FUNCTION" ? "void" : key == "SUBROUTINE" ? "sub" : "proc";
        add_routine(i, i, end, kind, name);
    }
}

} // namespace quill
