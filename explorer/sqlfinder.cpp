// Routines of the SQL dialects. PL/SQL: procedures and functions with a body
// ("IS" or "AS" before ";"), standalone or in a package body, up to the END
// that closes their BEGIN. T-SQL: CREATE or ALTER PROCEDURE, FUNCTION and
// TRIGGER up to the next GO line, the next such statement or the end. SQR:
// begin-procedure, begin-program, begin-report, begin-setup, begin-heading
// and begin-footing sections up to their end- line.
#include "explorer/finderscan.h"
#include "explorer/routinefinder.h"

#include <algorithm>

namespace quill {

namespace {

using finder::is;
using finder::token;
using finder::upper;

bool word_is(const std::vector<token>& t, int k, std::string_view w) {
    return k >= 0 && k < static_cast<int>(t.size()) && t[k].word && upper(t[k].text) == w;
}

// From the token after IS or AS: the END that closes the unit's BEGIN; nested
// procedures and functions of the declaration part are stepped over. -1 when
// the text ends first.
int unit_end(const std::vector<token>& t, int k) {
    const int n = static_cast<int>(t.size());
    int depth = 0;
    for (; k < n; ++k) {
        if (!t[k].word) continue;
        const std::string w = upper(t[k].text);
        if (depth == 0 && (w == "PROCEDURE" || w == "FUNCTION") && !word_is(t, k - 1, "END")) {
            // a nested unit: find its IS/AS or ";"
            int m = k + 1, parens = 0;
            for (; m < n; ++m) {
                if (is(t[m], "(")) ++parens;
                if (is(t[m], ")")) --parens;
                if (parens == 0 && (is(t[m], ";") || word_is(t, m, "IS") || word_is(t, m, "AS")))
                    break;
            }
            if (m < n && !is(t[m], ";")) {
                const int end = unit_end(t, m + 1);
                if (end < 0) return -1;
                k = end;
            } else {
                k = m;
            }
            continue;
        }
        if (w == "BEGIN" || (w == "CASE" && !word_is(t, k - 1, "END"))) {
            ++depth;
        } else if (w == "END") {
            if (word_is(t, k + 1, "IF") || word_is(t, k + 1, "LOOP")) continue;
            if (--depth == 0) return k;
        }
    }
    return -1;
}

bool sqr_section(const std::string& s) {
    return s == "PROCEDURE" || s == "PROGRAM" || s == "REPORT" || s == "SETUP" || s == "HEADING" ||
           s == "FOOTING";
}

} // namespace

void TSqlRoutineFinder::Execute() {
    const finder::line_table table(text_);
    if (dialect_ == dialect::sqr) {
        for (int i = 1; i <= table.count(); ++i) {
            if (out_of_time()) return;
            const std::vector<std::string> w = finder::line_words(table.line(i), "'\"", {"!"});
            if (w.empty()) continue;
            const std::string first = upper(w[0]);
            if (first.rfind("BEGIN-", 0) != 0) continue;
            const std::string section = first.substr(6);
            if (!sqr_section(section)) continue;
            int end = -1;
            for (int j = i + 1; j <= table.count() && end < 0; ++j) {
                const std::vector<std::string> e = finder::line_words(table.line(j), "'\"", {"!"});
                if (!e.empty() && upper(e[0]) == "END-" + section) end = j;
                if (!e.empty() && upper(e[0]).rfind("BEGIN-", 0) == 0 &&
                    sqr_section(upper(e[0]).substr(6)))
                    break;
            }
            if (end < 0) continue;
            const std::string name = section == "PROCEDURE" && w.size() > 1 ? w[1] : w[0];
            // the end- line closes the section; the converter reads the body before it
            add_routine(i, i, std::max(i, end - 1), section == "PROCEDURE" ? "proc" : "sub", name);
        }
        return;
    }
    finder::scan_rules rules;
    rules.slash_comments = rules.dash_comments = true;
    rules.single_quote_strings = true;
    const std::vector<token> t = finder::scan(text_, rules);
    const int n = static_cast<int>(t.size());
    if (dialect_ == dialect::tsql) {
        // The GO lines end batches; a routine runs to the line before the next one.
        std::vector<int> go_lines;
        for (int i = 1; i <= table.count(); ++i) {
            const std::vector<std::string> w = finder::line_words(table.line(i), "'\"", {"--"});
            if (w.size() == 1 && upper(w[0]) == "GO") go_lines.push_back(i);
        }
        std::vector<int> heads;
        for (int k = 0; k + 2 < n; ++k) {
            if (!word_is(t, k, "CREATE") && !word_is(t, k, "ALTER")) continue;
            int m = k + 1;
            if (word_is(t, m, "OR") && word_is(t, m + 1, "ALTER")) m += 2;
            if (word_is(t, m, "PROCEDURE") || word_is(t, m, "PROC") || word_is(t, m, "FUNCTION") ||
                word_is(t, m, "TRIGGER"))
                heads.push_back(k);
        }
        for (size_t h = 0; h < heads.size(); ++h) {
            if (out_of_time()) return;
            const int k = heads[h];
            int m = k + 1;
            if (word_is(t, m, "OR")) m += 2;
            const std::string kind = word_is(t, m, "FUNCTION") ? "void" : "proc";
            // [schema].[name] or schema.name: the last part names it
            std::string name;
            int x = m + 1;
            bool want_word = true;
            for (; x < n && t[x].line == t[m].line; ++x) {
                if (is(t[x], "[") || is(t[x], "]")) continue;
                if (want_word != t[x].word || (!t[x].word && !is(t[x], "."))) break;
                name += t[x].text;
                want_word = !want_word;
            }
            if (name.empty()) continue;
            const int start = t[k].line;
            int end = table.count();
            for (int g : go_lines)
                if (g > start) {
                    end = g - 1;
                    break;
                }
            if (h + 1 < heads.size()) end = std::min(end, t[heads[h + 1]].line - 1);
            while (end > start && finder::line_words(table.line(end), "'\"", {"--"}).empty()) --end;
            add_routine(start, start, end, kind, name);
        }
        return;
    }
    for (int k = 0; k + 1 < n; ++k) {
        if (!word_is(t, k, "PROCEDURE") && !word_is(t, k, "FUNCTION")) continue;
        if (word_is(t, k - 1, "END") || !t[k + 1].word) continue;
        if (out_of_time()) return;
        std::string name(t[k + 1].text);
        int m = k + 2;
        while (m + 1 < n && is(t[m], ".") && t[m + 1].word) {
            name += "." + std::string(t[m + 1].text);
            m += 2;
        }
        int parens = 0;
        for (; m < n; ++m) {
            if (is(t[m], "(")) ++parens;
            if (is(t[m], ")")) --parens;
            if (parens == 0 && (is(t[m], ";") || word_is(t, m, "IS") || word_is(t, m, "AS")))
                break;
        }
        if (m >= n || is(t[m], ";")) continue;
        const int end = unit_end(t, m + 1);
        // "CREATE OR REPLACE" in front belongs to the routine's statement
        int head = k;
        while (head > 0 && t[head - 1].word && t[head - 1].line == t[k].line &&
               (word_is(t, head - 1, "CREATE") || word_is(t, head - 1, "OR") ||
                word_is(t, head - 1, "REPLACE") || word_is(t, head - 1, "EDITIONABLE") ||
                word_is(t, head - 1, "NONEDITIONABLE")))
            --head;
        add_routine(t[head].line, t[head].line, end >= 0 ? t[end].line : -1,
                    word_is(t, k, "FUNCTION") ? "void" : "proc", name);
    }
}

} // namespace quill
