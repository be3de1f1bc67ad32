// Routines of PHP: functions and methods with a body, inside the PHP tags.
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

namespace quill {

void TPhpRoutineFinder::Execute() {
    using finder::is;
    finder::scan_rules rules;
    rules.slash_comments = rules.hash_comments = rules.heredocs = rules.php_tags = true;
    const std::vector<finder::token> t = finder::scan(text_, rules);
    const std::vector<int> partner = finder::partners(t);
    const int n = static_cast<int>(t.size());
    for (int k = 0; k + 2 < n; ++k) {
        if (!is(t[k], "function") && !is(t[k], "FUNCTION") && !is(t[k], "Function")) continue;
        if (out_of_time()) return;
        int name_at = k + 1;
        if (is(t[name_at], "&")) ++name_at;
        if (name_at + 1 >= n || !t[name_at].word || !is(t[name_at + 1], "(")) continue;
        const int close = partner[name_at + 1];
        if (close < 0) continue;
        // The body follows the parameters and a return type; an abstract or
        // interface method ends with ";" instead.
        int open = close + 1;
        while (open < n && !is(t[open], "{") && !is(t[open], ";")) ++open;
        if (open >= n || is(t[open], ";")) continue;
        const std::string_view name = t[name_at].text;
        const char* kind = name == "__construct" ? "cons" : name == "__destruct" ? "des" : "void";
        add_routine(t[k].line, t[open].line, partner[open] >= 0 ? t[partner[open]].line : -1, kind,
                    name);
    }
}

} // namespace quill
