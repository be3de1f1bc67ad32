// Routines of Perl: named subs with a body ("sub NAME;" declares only).
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

namespace quill {

void TPerlRoutineFinder::Execute() {
    using finder::is;
    finder::scan_rules rules;
    rules.hash_comments = rules.regex_literals = rules.perl_quotes = rules.heredocs = true;
    const std::vector<finder::token> t = finder::scan(text_, rules);
    const std::vector<int> partner = finder::partners(t);
    const int n = static_cast<int>(t.size());
    for (int k = 0; k + 1 < n; ++k) {
        if (!is(t[k], "sub") || !t[k + 1].word) continue;
        if (k > 0 && (is(t[k - 1], "-") || is(t[k - 1], ">") || is(t[k - 1], "{"))) {
            // $x->sub, $h{sub}: a word, not a routine
            if (!is(t[k - 1], "{") || (k + 2 < n && is(t[k + 2], "}"))) continue;
        }
        if (out_of_time()) return;
        // The name, with its package: Foo::Bar::name
        std::string name(t[k + 1].text);
        int at = k + 2;
        while (at + 2 < n && is(t[at], ":") && is(t[at + 1], ":") && t[at + 2].word) {
            name += "::";
            name += t[at + 2].text;
            at += 3;
        }
        // A prototype or signature and attributes may stand before the body.
        int open = at;
        while (open < n && !is(t[open], "{") && !is(t[open], ";")) {
            if (is(t[open], "(") && partner[open] > open) open = partner[open];
            ++open;
        }
        if (open >= n || is(t[open], ";")) continue;
        add_routine(t[k].line, t[open].line, partner[open] >= 0 ? t[partner[open]].line : -1,
                    name == "new" ? "cons" : "sub", name);
    }
}

} // namespace quill
