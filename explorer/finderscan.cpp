/*
 * Cuts source text into a flat token list, with scan_rules switching each language's comment,
 * string and quoting forms on or off. The scanner walks the text once and tracks a 1-based line.
 * Comments, page text, heredoc bodies and documentation blocks leave no tokens, while each string,
 * pattern or Perl quote becomes a single `"` token. Words are runs of word characters, "=>" is one
 * token, and every other visible character is its own token. partners() then pairs the brackets in
 * that list; line_table and line_words work on single lines of the text.
 */
#include "explorer/finderscan.h"

#include <algorithm>
#include <cctype>

namespace quill::finder {

bool is_word_char(char c) {
    // '$' counts as a word character, so "$x" is one word. Every byte from 0x80 upward counts too,
    // which keeps multibyte UTF-8 letters inside words.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
}

bool is(const token& t, std::string_view text) { return t.text == text; }

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

class scanner {
public:
    scanner(std::string_view s, const scan_rules& r) : s_(s), r_(r) {}

    std::vector<token> run() {
        if (r_.php_tags) skip_html();
        while (i_ < s_.size()) step();
        return std::move(out_);
    }

private:
    char at(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }

    // line_ stays correct only if every move across a newline goes through advance. The loops that
    // step i_ directly only pass characters that are never '\n'.
    void advance(size_t n) {
        for (size_t k = 0; k < n && i_ < s_.size(); ++k, ++i_)
            if (s_[i_] == '\n') ++line_;
    }

    void skip_to_line_end() {
        // Stops before the '\n' so that step() still sees it, marks the line start and skips
        // heredoc bodies. With php_tags it also stops before "?>", which ends code even inside a
        // line comment.
        while (i_ < s_.size() && s_[i_] != '\n') {
            if (r_.php_tags && s_[i_] == '?' && at(i_ + 1) == '>') return;
            ++i_;
        }
    }

    // Everything up to "<?php" or "<?" is page text.
    void skip_html() {
        while (i_ < s_.size() && !(s_[i_] == '<' && at(i_ + 1) == '?')) advance(1);
        advance(2);
        if (s_.substr(i_, 3) == "php" || s_.substr(i_, 3) == "PHP") advance(3);
    }

    // A quoted text from the opening quote; backslash escapes.
    void skip_quoted(char close, bool escapes = true) {
        // Consumes the opening quote, each escaped pair as a whole and the closing quote. An
        // unclosed text runs to the end.
        advance(1);
        while (i_ < s_.size() && s_[i_] != close) {
            if (escapes && s_[i_] == '\\') advance(1);
            advance(1);
        }
        advance(1);
    }

    // A JavaScript template: `...${ expression }...`.
    void skip_template() {
        advance(1);
        while (i_ < s_.size() && s_[i_] != '`') {
            if (s_[i_] == '\\') {
                advance(2);
                continue;
            }
            // Inside ${...} the braces are counted. Nested templates and quoted texts are skipped
            // whole so their braces do not count, and the '}' that brings depth to 0 is consumed
            // as well.
            if (s_[i_] == '$' && at(i_ + 1) == '{') {
                advance(2);
                int depth = 1;
                while (i_ < s_.size() && depth > 0) {
                    const char c = s_[i_];
                    if (c == '{') ++depth;
                    if (c == '}') --depth;
                    if (c == '`') {
                        skip_template();
                        continue;
                    }
                    if (c == '\'' || c == '"') {
                        skip_quoted(c);
                        continue;
                    }
                    advance(1);
                }
                continue;
            }
            advance(1);
        }
        advance(1);
    }

    // A delimited Perl text whose opener is at i_; bracket pairs nest.
    void skip_delimited() {
        const char open = s_[i_];
        // A bracket opener closes with its partner and nests, so q{a{b}c} ends at the last '}'.
        // Any other opener closes at its next unescaped occurrence.
        const char close = open == '(' ? ')' : open == '{' ? '}' : open == '[' ? ']' : open == '<' ? '>' : open;
        advance(1);
        int depth = 1;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\\') {
                advance(2);
                continue;
            }
            if (c == close && open != close) {
                if (--depth == 0) break;
            } else if (c == open && open != close) {
                ++depth;
            } else if (c == close) {
                break;
            }
            advance(1);
        }
        advance(1);
    }

    // Where the last token leaves an operand to come, a "/" starts a pattern.
    bool operand_expected() const {
        // A "/" starts a pattern after nothing, after one of these words, or after any punctuation
        // other than a closing bracket. After any other word, or after ")", "]" or "}", it
        // divides: "x / 2" divides, while "= /ab/" is a pattern.
        if (out_.empty()) return true;
        const token& t = out_.back();
        if (t.word) {
            static constexpr std::string_view words[] = {
                "return", "typeof", "case", "do", "else", "in", "of", "new", "delete",
                "void", "throw", "and", "or", "not", "if", "unless", "while", "until",
                "split", "grep", "map", "join", "push", "unshift", "when", "x", "lt",
                "gt", "le", "ge", "eq", "ne", "cmp"};
            return std::find(std::begin(words), std::end(words), t.text) != std::end(words);
        }
        return t.text != ")" && t.text != "]" && t.text != "}";
    }

    bool heredoc_start() {
        // <<WORD, <<-WORD, <<~WORD, <<'WORD', <<"WORD", <<<WORD, <<<'WORD'
        size_t k = i_ + 2;
        if (at(k) == '<') ++k;
        if (at(k) == '-' || at(k) == '~') ++k;
        while (at(k) == ' ') ++k;
        char quote = 0;
        if (at(k) == '\'' || at(k) == '"') quote = s_[k++];
        const size_t word_start = k;
        if (quote != 0) {
            // a quoted terminator may hold blanks: <<"    END"
            while (k < s_.size() && s_[k] != quote && s_[k] != '\n') ++k;
            if (at(k) != quote || k == word_start) return false;
        } else {
            while (k < s_.size() && (is_word_char(s_[k]) && s_[k] != '$')) ++k;
            if (k == word_start) return false;
        }
        const std::string_view word = s_.substr(word_start, k - word_start);
        if (quote != 0) ++k;
        pending_heredocs_.emplace_back(word);
        advance(k - i_);
        return true;
    }

    // At a line break: skip the bodies of the heredocs the line opened.
    void skip_heredoc_bodies() {
        // Bodies follow one another in the order their heredocs opened. A line ends a body when it
        // equals the word as written, equals it after its leading blanks are removed, or has ';'
        // straight after the word, so "  EOT;" ends EOT. The terminator line is consumed with its
        // newline, and a missing terminator skips to the end.
        for (const std::string& word : pending_heredocs_) {
            while (i_ < s_.size()) {
                size_t end = s_.find('\n', i_);
                if (end == std::string_view::npos) end = s_.size();
                std::string_view line = s_.substr(i_, end - i_);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                const std::string_view whole = line;
                while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
                    line.remove_prefix(1);
                if (line.size() > word.size() && line[word.size()] == ';')
                    line = line.substr(0, word.size());
                advance(end - i_ + 1);
                if (line == word || whole == word) break;
            }
        }
        pending_heredocs_.clear();
    }

    void step() {
        const char c = s_[i_];
        if (c == '\n') {
            advance(1);
            at_line_start_ = true;
            if (!pending_heredocs_.empty()) skip_heredoc_bodies();
            // After a newline, POD is recognised only when '=' is the line's very first character.
            // The i_ == 0 check below covers the first line, which follows no newline.
            if (r_.perl_quotes && at(i_) == '=' && (at(i_ + 1) >= 'a' && at(i_ + 1) <= 'z'))
                skip_pod();
            return;
        }
        const bool line_start = at_line_start_;
        at_line_start_ = false;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            advance(1);
            at_line_start_ = line_start;
            return;
        }
        if (r_.php_tags && c == '?' && at(i_ + 1) == '>') {
            advance(2);
            // The closing tag ends a statement, so it yields ";" before the page text is skipped.
            out_.push_back({";", line_, false});
            skip_html();
            return;
        }
        if (r_.perl_quotes && line_start && c == '=' && at(i_ + 1) >= 'a' && at(i_ + 1) <= 'z' &&
            i_ == 0) {
            skip_pod();
            return;
        }
        if (r_.perl_quotes && line_start &&
            (s_.substr(i_, 7) == "__END__" || s_.substr(i_, 8) == "__DATA__")) {
            i_ = s_.size();
            return;
        }
        if (r_.slash_comments && c == '/' && at(i_ + 1) == '/') {
            skip_to_line_end();
            return;
        }
        if (r_.slash_comments && c == '/' && at(i_ + 1) == '*') {
            advance(2);
            while (i_ < s_.size() && !(s_[i_] == '*' && at(i_ + 1) == '/')) advance(1);
            advance(2);
            return;
        }
        if ((r_.dash_comments && c == '-' && at(i_ + 1) == '-') || (r_.bang_comments && c == '!')) {
            skip_to_line_end();
            return;
        }
        if (r_.hash_comments && c == '#') {
            // A '#' is not a comment in Perl's "$#". In other languages it is not a comment after
            // '$', '{' or a word character, as in "${#x}" or "a#b"; in those cases it is passed
            // over without a token.
            const bool perl_count = r_.perl_quotes && i_ > 0 && s_[i_ - 1] == '$';
            const bool shell_count = !r_.perl_quotes && i_ > 0 && (s_[i_ - 1] == '$' || is_word_char(s_[i_ - 1]) || s_[i_ - 1] == '{');
            if (!perl_count && !shell_count) {
                skip_to_line_end();
                return;
            }
            advance(1);
            return;
        }
        if (c == '"' || (c == '\'' && r_.single_quote_strings)) {
            // Backslash escapes are off only for single-quoted texts when neither slash comments
            // nor Perl quotes are enabled. The token takes line_ after the skip, so a text that
            // spans lines is reported on its last line.
            skip_quoted(c, !(c == '\'' && !r_.slash_comments && !r_.perl_quotes));
            out_.push_back({"\"", line_, false});
            return;
        }
        if (c == '`' && r_.backtick_strings) {
            skip_template();
            out_.push_back({"\"", line_, false});
            return;
        }
        if (c == '`') {
            skip_quoted('`');
            out_.push_back({"\"", line_, false});
            return;
        }
        if (r_.heredocs && c == '<' && at(i_ + 1) == '<' && heredoc_start()) {
            out_.push_back({"\"", line_, false});
            return;
        }
        if (r_.regex_literals && c == '/' && operand_expected()) {
            skip_quoted('/');
            while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_]))) advance(1);
            out_.push_back({"\"", line_, false});
            return;
        }
        if (is_word_char(c) || (r_.php_tags && c == '\\')) {
            const size_t start = i_;
            while (i_ < s_.size() && (is_word_char(s_[i_]) || (r_.php_tags && s_[i_] == '\\')))
                ++i_;
            const std::string_view w = s_.substr(start, i_ - start);
            // $s, @y, a file test -s, a method ->s: names, not quotes
            const bool sigil = start > 0 && (s_[start - 1] == '$' || s_[start - 1] == '@' ||
                                             s_[start - 1] == '%' || s_[start - 1] == '&' ||
                                             s_[start - 1] == '-' || s_[start - 1] == '>');
            // A quote word counts as a quote only if what follows, after blanks, can open one. "s
            // =>", "{q}", "y," and "q::x" stay plain words.
            if (r_.perl_quotes && !sigil && perl_quote_word(w)) {
                size_t k = i_;
                while (k < s_.size() && (s_[k] == ' ' || s_[k] == '\t')) ++k;
                const char d = at(k);
                // {s} and [y] are keys, "s =>" a pair, "q::x" a package
                if (d != '\0' && d != '=' && d != ',' && d != ';' && d != ')' && d != '}' &&
                    d != ']' && d != ':' && !is_word_char(d) && d != '\n' &&
                    !(d == '-' && at(k + 1) == '>')) {
                    advance(k - i_);
                    // s, tr and y have a replacement part. With brackets that part has its own
                    // pair, possibly after blanks or line breaks, as in s{a}{b}. In s/a/b/g the
                    // step back makes the second '/' the opener of the replacement, which runs to
                    // the third '/', and "g" is then taken as the flags.
                    const int parts = (w == "s" || w == "tr" || w == "y") ? 2 : 1;
                    const char open = s_[i_];
                    skip_delimited();
                    if (parts == 2) {
                        if (open == '{' || open == '(' || open == '[' || open == '<') {
                            while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n'))
                                advance(1);
                            if (i_ < s_.size()) skip_delimited();
                        } else {
                            // s/a/b/: the middle delimiter was the end of the first part
                            --i_;
                            skip_delimited();
                        }
                    }
                    while (i_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[i_])))
                        advance(1);
                    out_.push_back({"\"", line_, false});
                    return;
                }
            }
            out_.push_back({w, line_, true});
            return;
        }
        if (c == '=' && at(i_ + 1) == '>') {
            out_.push_back({s_.substr(i_, 2), line_, false});
            advance(2);
            return;
        }
        out_.push_back({s_.substr(i_, 1), line_, false});
        advance(1);
    }

    static bool perl_quote_word(std::string_view w) {
        return w == "q" || w == "qq" || w == "qw" || w == "qr" || w == "m" || w == "s" ||
               w == "tr" || w == "y";
    }

    // Perl's documentation blocks, from "=word" at a line start to "=cut".
    void skip_pod() {
        while (i_ < s_.size()) {
            size_t end = s_.find('\n', i_);
            if (end == std::string_view::npos) end = s_.size();
            // Only a line that starts with "=cut" ends the block, and that line is skipped too, so
            // the next line starts fresh.
            const bool cut = s_.substr(i_, 4) == "=cut";
            advance(end - i_ + 1);
            if (cut) break;
        }
        at_line_start_ = true;
    }

    std::string_view s_;
    const scan_rules& r_;
    size_t i_ = 0;
    int line_ = 1;
    bool at_line_start_ = true;
    std::vector<std::string> pending_heredocs_;
    std::vector<token> out_;
};

} // namespace

std::vector<token> scan(std::string_view text, const scan_rules& rules) {
    return scanner(text, rules).run();
}

std::vector<int> partners(const std::vector<token>& tokens) {
    // Each opener or closer gets its partner's index, or -1 when unmatched. Only single-character
    // non-word tokens are considered.
    std::vector<int> out(tokens.size(), -1);
    std::vector<int> open;
    for (int i = 0; i < static_cast<int>(tokens.size()); ++i) {
        const std::string_view t = tokens[i].text;
        if (tokens[i].word || t.size() != 1) continue;
        const char c = t[0];
        if (c == '{' || c == '(' || c == '[') {
            open.push_back(i);
        } else if (c == '}' || c == ')' || c == ']') {
            const char want = c == '}' ? '{' : c == ')' ? '(' : '[';
            // A stray closer closes nothing; an unclosed opener inside is dropped.
            auto it = std::find_if(open.rbegin(), open.rend(),
                                   [&](int k) { return tokens[k].text[0] == want; });
            // The search goes down the open stack to the nearest opener of the same kind. In "( [
            // )" the ')' pairs with '(', and '[' stays -1.
            if (it == open.rend()) continue;
            const int k = *it;
            // next(it).base() points at the matched opener itself, so the erase removes it along
            // with every opener above it.
            open.erase(std::next(it).base(), open.end());
            out[k] = i;
            out[i] = k;
        }
    }
    return out;
}

line_table::line_table(std::string_view text) : text_(text) {
    // starts_ holds the offset of each line's first character. A final newline adds no empty line,
    // so "a\nb\n" has starts 0 and 2.
    starts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && i + 1 < text.size()) starts_.push_back(i + 1);
}

std::string_view line_table::line(int line) const {
    if (line < 1 || line > count()) return {};
    const size_t start = starts_[line - 1];
    size_t end = text_.find('\n', start);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view out = text_.substr(start, end - start);
    if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
    return out;
}

std::vector<std::string> line_words(std::string_view line, std::string_view quotes,
                                    const std::vector<std::string_view>& comment_marks) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Any character listed in `quotes` opens a text that runs to the next same character,
        // reported as one `"`. With no closing character the rest of the line is dropped.
        if (quotes.find(c) != std::string_view::npos) {
            const size_t end = line.find(c, i + 1);
            if (end == std::string_view::npos) break;
            out.emplace_back("\"");
            i = end + 1;
            continue;
        }
        bool comment = false;
        for (std::string_view mark : comment_marks)
            if (line.substr(i, mark.size()) == mark) comment = true;
        if (comment) break;
        if (is_word_char(c) || c == '-') {
            // SQR's begin-procedure and end-procedure are one word each
            const size_t start = i;
            // '-' joins a word only after its first character, so "a-b c" gives "a-b" and "c". A
            // leading '-' stays alone, so "-x" gives "-" and then "x".
            while (i < line.size() && (is_word_char(line[i]) || (line[i] == '-' && i > start)))
                ++i;
            if (i == start) {
                out.emplace_back(1, c);
                ++i;
                continue;
            }
            out.emplace_back(line.substr(start, i - start));
            continue;
        }
        if (c != ' ' && c != '\t') out.emplace_back(1, c);
        ++i;
    }
    return out;
}

} // namespace quill::finder
