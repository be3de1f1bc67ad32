// Routines of FoxPro: PROCEDURE and FUNCTION (and their abbreviations down to
// four letters), up to ENDPROC or ENDFUNC, the next routine, the end of the
// class that holds it, or the end of the file.
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

namespace quill {

namespace {

using finder::upper;

// Whether `w` is `full` written out or cut to at least four letters.
bool abbreviates(const std::string& w, std::string_view full) {
    return w.size() >= 4 && w.size() <= full.size() && full.substr(0, w.size()) == w;
}

bool comment_line(const std::vector<std::string>& w) {
    return w.empty() || w[0] == "*" || upper(w[0]) == "NOTE";
}

} // namespace

void TFoxProRoutineFinder::Execute() {
    const finder::line_table table(text_);
    std::vector<std::vector<std::string>> words(table.count() + 1);
    for (int i = 1; i <= table.count(); ++i)
        for (const std::string& w : finder::line_words(table.line(i), "\"'", {"&&"}))
            words[i].push_back(upper(w));
    auto header = [&](int line, std::string& kind) {
        const std::vector<std::string>& w = words[line];
        size_t k = 0;
        if (k < w.size() && (w[k] == "PROTECTED" || w[k] == "HIDDEN")) ++k;
        if (k + 1 >= w.size() || comment_line(w)) return size_t(0);
        if (abbreviates(w[k], "PROCEDURE")) kind = "proc";
        else if (abbreviates(w[k], "FUNCTION")) kind = "void";
        else return size_t(0);
        return k + 1;
    };
    for (int i = 1; i <= table.count(); ++i) {
        if (out_of_time()) return;
        std::string kind;
        const size_t name_at = header(i, kind);
        if (name_at == 0) continue;
        int end = table.count();
        for (int j = i + 1; j <= table.count(); ++j) {
            const std::vector<std::string>& w = words[j];
            std::string other;
            if (!w.empty() && (abbreviates(w[0], "ENDPROC") || abbreviates(w[0], "ENDFUNC"))) {
                end = j;
                break;
            }
            if (header(j, other) != 0 || (!w.empty() && abbreviates(w[0], "ENDDEFINE")) ||
                (w.size() > 1 && w[0] == "DEFINE" && w[1] == "CLASS")) {
                end = j - 1;
                break;
            }
        }
        while (end > i && comment_line(words[end])) --end; // trailing blanks and comments
        std::string name(finder::line_words(table.line(i), "\"'", {"&&"})[name_at]);
        // Methods of a class may be named object.method
        const std::vector<std::string> raw = finder::line_words(table.line(i), "\"'", {"&&"});
        for (size_t m = name_at + 1; m + 1 < raw.size() && raw[m] == "."; m += 2)
            name += "." + raw[m + 1];
        add_routine(i, i, end, kind, name);
    }
}

} // namespace quill
