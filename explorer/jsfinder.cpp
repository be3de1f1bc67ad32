// Routines of JavaScript and TypeScript: function declarations and
// expressions, class and object methods, and arrow functions bound to a name.
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

#include <algorithm>
#include <array>

namespace quill {

namespace {

using finder::is;
using finder::token;

// Words that can stand before "(" when the "{" after the ")" opens a statement block, so the name
// check below rejects them: "if (x) {" and "while (x) {" give no routine.
bool control_word(std::string_view w) {
    static constexpr std::array<std::string_view, 12> words = {
        "if", "for", "while", "switch", "catch", "with", "return", "typeof", "await", "new", "do",
        "else"};
    return std::find(words.begin(), words.end(), w) != words.end();
}

// Modifiers that may come before a method name; the method check steps back over them to reach the
// member boundary.
bool method_modifier(std::string_view w) {
    static constexpr std::array<std::string_view, 11> words = {
        "static", "async", "get", "set", "public", "private", "protected", "readonly", "override",
        "abstract", "declare"};
    return std::find(words.begin(), words.end(), w) != words.end();
}

// The name bound before index k (inclusive) by "NAME =", "NAME :" or
// "a.b.NAME =": empty when there is none.
std::string bound_name(const std::vector<token>& t, int k) {
    if (k < 1 || !(is(t[k], "=") || is(t[k], ":"))) return {};
    if (k >= 1 && is(t[k], "=") && k + 1 < static_cast<int>(t.size()) && is(t[k + 1], "=")) return {};
    // Walks back through "." pairs: for "obj.handler = function", k is at "=", n starts at
    // "handler", and one step prepends "obj", giving "obj.handler".
    int n = k - 1;
    if (!t[n].word) return {};
    std::string name(t[n].text);
    while (n >= 2 && is(t[n - 1], ".") && t[n - 2].word) {
        name = std::string(t[n - 2].text) + "." + name;
        n -= 2;
    }
    return name;
}

} // namespace

void TJsRoutineFinder::Execute() {
    finder::scan_rules rules;
    // Template strings and regex literals must be scanned out, or braces and quotes inside them
    // would upset the partners computed next.
    rules.slash_comments = rules.backtick_strings = rules.regex_literals = true;
    const std::vector<token> t = finder::scan(text_, rules);
    const std::vector<int> partner = finder::partners(t);
    const int n = static_cast<int>(t.size());
    // Starts at 1 because every case looks at the token before the "{".
    for (int i = 1; i < n; ++i) {
        if (!is(t[i], "{")) continue;
        if (out_of_time()) return;
        // The line of the matching "}", or -1 when the text ends before it.
        const int last = partner[i] >= 0 ? t[partner[i]].line : -1;
        int j = i - 1;
        if (is(t[j], "=>")) {
            // (params) => {   x => {   async (params) => {
            int k = j - 1;
            // With a return type between ")" and "=>", looks back at most 64 tokens for a ")"
            // followed by ":", stopping at a statement boundary or "=", so that k lands on the
            // parameter list's ")".
            if (typed_ && k >= 0 && !is(t[k], ")")) {
                // (params): ReturnType => {
                for (int x = k; x > 0 && x > k - 64; --x) {
                    if (is(t[x], ";") || is(t[x], "{") || is(t[x], "}") || is(t[x], "=")) break;
                    if (is(t[x], ")") && is(t[x + 1], ":")) {
                        k = x;
                        break;
                    }
                }
            }
            // Steps over the parameters: to the token before their "(", or past a single bare
            // parameter name.
            if (k >= 0 && is(t[k], ")") && partner[k] >= 0)
                k = partner[k] - 1;
            else if (k >= 0 && t[k].word)
                --k;
            else
                continue;
            if (k >= 0 && is(t[k], "async")) --k;
            const std::string name = bound_name(t, k);
            // t[k - 1] is the last part of the bound name, so its line is passed first.
            if (!name.empty()) add_routine(t[k - 1].line, t[i].line, last, "void", name);
            continue;
        }
        int close = -1;
        if (is(t[j], ")")) {
            close = j;
        } else if (typed_) {
            // ): ReturnType {
            for (int x = j; x > 0 && x > i - 64; --x) {
                if (is(t[x], ";") || is(t[x], "{") || is(t[x], "}")) break;
                if (is(t[x], ")") && is(t[x + 1], ":")) {
                    close = x;
                    break;
                }
            }
        }
        if (close < 0 || partner[close] < 0) continue;
        int k = partner[close] - 1;
        // Steps back over a balanced "<...>" so that k reaches the name in front of the generic
        // parameters.
        if (k >= 0 && typed_ && is(t[k], ">")) {
            // generic parameters: name<T, U>(...)
            int depth = 0;
            for (; k >= 0; --k) {
                if (is(t[k], ">")) ++depth;
                if (is(t[k], "<") && --depth == 0) break;
            }
            --k;
        }
        if (k < 0 || !t[k].word || control_word(t[k].text)) continue;
        // An anonymous function expression is reported only when something binds it to a name.
        if (is(t[k], "function")) {
            // function (...) {  bound by "name =" or "name:"
            int b = k - 1;
            if (b >= 0 && is(t[b], "async")) --b;
            const std::string name = bound_name(t, b);
            if (!name.empty()) add_routine(t[b - 1].line, t[i].line, last, "void", name);
            continue;
        }
        const int name_at = k;
        int b = k - 1;
        // Skips the "*" of a generator, as in "function* gen() {".
        if (b >= 0 && is(t[b], "*")) --b;
        const bool declared = b >= 0 && is(t[b], "function");
        bool method = false;
        if (!declared) {
            // a method: after a member boundary, modifiers and "#" or "*"
            int m = name_at - 1;
            // For "class A { static async load() {", m steps past "async" and "static" and lands
            // on "{", a member boundary, so load counts as a method.
            if (m >= 0 && (is(t[m], "#") || is(t[m], "*"))) --m;
            while (m >= 0 && t[m].word && method_modifier(t[m].text)) --m;
            method = m < 0 || is(t[m], "{") || is(t[m], "}") || is(t[m], ";") || is(t[m], ",");
            // "} name(...) {" after a block is a call followed by a block only
            // when the name is a keyword, which was ruled out above.
        }
        if (!declared && !method) continue;
        const std::string_view name = t[name_at].text;
        // A method named constructor gets kind "cons", any other name "void".
        add_routine(t[name_at].line, t[i].line, last, name == "constructor" ? "cons" : "void",
                    name);
    }
}

} // namespace quill
