// Routines of the Bourne, Korn and POSIX shells: "name() { ... }",
// "function name { ... }" and "function name() { ... }"; a body may also be
// a subshell "( ... )".
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

namespace quill {

// Each token starting a routine is either the word "function" followed by a name, or a word
// followed directly by "(" and ")"; tokens that are not words are skipped at once.
void TShellRoutineFinder::Execute() {
    using finder::is;
    finder::scan_rules rules;
    rules.hash_comments = rules.heredocs = true;
    const std::vector<finder::token> t = finder::scan(text_, rules);
    const std::vector<int> partner = finder::partners(t);
    const int n = static_cast<int>(t.size());
    for (int k = 0; k + 1 < n; ++k) {
        if (!t[k].word) continue;
        int name_at = -1, body = -1;
        // In the "function name" form the body is expected right after the name, and a "()" there
        // is stepped over, so "function f() {" still reaches the brace.
        if (is(t[k], "function") && t[k + 1].word) {
            name_at = k + 1;
            body = k + 2;
            if (body + 1 < n && is(t[body], "(") && is(t[body + 1], ")")) body += 2;
        } else if (k + 2 < n && is(t[k + 1], "(") && is(t[k + 2], ")") &&
                   (k == 0 || !is(t[k - 1], "function")) &&
                   (k == 0 || t[k - 1].line < t[k].line || is(t[k - 1], ";") ||
                    is(t[k - 1], "{") || is(t[k - 1], "}"))) {
            // In the "name()" form the name must start a line or follow ";", "{" or "}", so "echo
            // f ()" on one line is not taken; a preceding "function" word is left to the branch
            // above.
            name_at = k;
            body = k + 3;
        }
        // A candidate whose next token is neither "{" nor "(" is dropped, and scanning goes on
        // from the next token.
        if (name_at < 0 || body >= n || !(is(t[body], "{") || is(t[body], "("))) continue;
        if (out_of_time()) return;
        // The end line is the line of the token partnered with the body's opening token, or -1
        // when it has no partner.
        add_routine(t[name_at].line, t[body].line,
                    partner[body] >= 0 ? t[partner[body]].line : -1, "void", t[name_at].text);
        // Scanning resumes after the body's opening token rather than after its partner, so
        // routines nested inside the body are still found.
        k = body;
    }
}

} // namespace quill
