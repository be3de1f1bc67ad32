#include "explorer/cpptokenizer.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace quill {

namespace {

bool is_letter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool is_word_char(unsigned char c) {
    return is_letter(c) || is_digit(c) || c == '~' || c == '*' || c == '&';
}
bool is_word_start(unsigned char c) {
    return is_word_char(c) && !is_digit(c);
}
bool is_number_char(unsigned char c) {
    return is_digit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'L' || c == 'x';
}
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
bool is_line_break(char c) {
    return c == '\r' || c == '\n';
}
bool is_operator_char(char c) {
    return c != 0 && std::strchr("+-*/%^&|~!=<>,", c) != nullptr;
}

// Removes comments, line continuations and line breaks from a token's text and
// folds each run of blanks into one; literals stay as written.
std::string clean_up(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    auto put_blank = [&out] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (std::size_t i = 0; i < in.size();) {
        const char c = in[i];
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < in.size() && in[j] != c && !is_line_break(in[j]))
                j += in[j] == '\\' ? 2 : 1;
            j = std::min(in.size(), j + 1);
            out.append(in.substr(i, j - i));
            i = j;
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            const std::size_t close = in.find("*/", i + 2);
            i = close == std::string_view::npos ? in.size() : close + 2;
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
            while (i < in.size() && !is_line_break(in[i]))
                ++i;
        } else if (c == '\\' && i + 1 < in.size() && is_line_break(in[i + 1])) {
            i += 2;
            if (i < in.size() && in[i - 1] == '\r' && in[i] == '\n') ++i;
        } else if (is_blank(c) || is_line_break(c)) {
            // A line break becomes a blank, so that words on two lines stay apart.
            put_blank();
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Cuts a text to the token length limit without splitting a UTF-8 character.
void limit_length(std::string& text) {
    if (text.size() <= TCppTokenizer::max_token_length) return;
    std::size_t n = TCppTokenizer::max_token_length;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text.resize(n);
}

class reader {
public:
    explicit reader(std::string_view text) : s_(text) {}

    std::vector<cpp_token> run() {
        std::vector<cpp_token> tokens;
        skip_auto();
        for (;;) {
            while (!end() && (is_blank(at()) || is_line_break(at())))
                step();
            if (end()) break;
            const int line = line_;
            const unsigned char c = static_cast<unsigned char>(at());
            std::string text;
            bool made = true;
            if (c == '#') {
                text = preprocessor();
            } else if (c == '(') {
                made = group(text);
            } else if (is_word_start(c)) {
                text = word_token();
            } else if (is_digit(c)) {
                text = number();
            } else if (c == ',' || c == ':' || c == ';' || c == '{' || c == '}') {
                text.assign(1, static_cast<char>(c));
                step();
            } else {
                made = false;
                step();
            }
            if (!made) continue;
            text = clean_up(text);
            if (text.empty()) continue;
            limit_length(text);
            tokens.push_back({std::move(text), line});
        }
        tokens.push_back({std::string(TCppTokenizer::end_text), line_});
        return tokens;
    }

private:
    bool end() const { return p_ >= s_.size(); }
    char at(std::size_t k = 0) const { return p_ + k < s_.size() ? s_[p_ + k] : '\0'; }

    // One character on, counting lines (CR LF, LF and a lone CR each end one).
    void advance() {
        if (end()) return;
        const char c = s_[p_];
        if (c == '\n' || (c == '\r' && at(1) != '\n')) ++line_;
        ++p_;
    }
    // One character on, then past whatever is skipped on arrival.
    void step() {
        advance();
        skip_auto();
    }

    // Literals, comments, line continuations, and assignments or comparisons
    // with the expression after them leave no tokens.
    void skip_auto() {
        while (!end()) {
            const char c = at();
            if (c == '"' || c == '\'') {
                skip_literal();
            } else if (c == '/' && at(1) == '*') {
                skip_block_comment();
            } else if (c == '/' && at(1) == '/') {
                skip_line_comment();
            } else if (c == '\\' && is_line_break(at(1))) {
                advance();
                advance();
            } else if (c == '=' || (std::strchr("!&*+-|", c) != nullptr && at(1) == '=')) {
                skip_expression();
            } else {
                return;
            }
        }
    }

    // From a quote to the matching one; a backslash escapes the next character.
    // A literal never runs past the end of its line.
    void skip_literal() {
        const char quote = at();
        advance();
        while (!end() && at() != quote && !is_line_break(at())) {
            if (at() == '\\' && !end()) advance();
            advance();
        }
        if (at() == quote) advance();
    }
    void skip_block_comment() {
        advance();
        advance();
        while (!end() && !(at() == '*' && at(1) == '/'))
            advance();
        advance();
        advance();
    }
    void skip_line_comment() {
        while (!end() && !is_line_break(at()))
            advance();
    }
    // Steps over a literal or a comment at the reader; false when there is none.
    bool skip_literal_or_comment() {
        const char c = at();
        if (c == '"' || c == '\'') {
            skip_literal();
        } else if (c == '/' && at(1) == '*') {
            skip_block_comment();
        } else if (c == '/' && at(1) == '/') {
            skip_line_comment();
        } else {
            return false;
        }
        return true;
    }
    // An assignment or comparison and the expression after it, up to the next
    // ")", ",", ";", "{" or "}" outside parentheses.
    void skip_expression() {
        advance();
        if (at() == '=') advance();
        int depth = 0;
        while (!end()) {
            if (skip_literal_or_comment()) continue;
            const char c = at();
            if (c == '(' || c == '[') {
                ++depth;
            } else if (c == ')' || c == ']') {
                if (depth == 0) return;
                --depth;
            } else if (depth == 0 && (c == ',' || c == ';' || c == '{' || c == '}')) {
                return;
            } else if (c == '{' || c == '}' || c == ';') {
                return; // unbalanced brackets end at a brace or semicolon
            }
            advance();
        }
    }

    std::string preprocessor() {
        const std::size_t start = p_;
        while (!end() && !is_line_break(at())) {
            if (at() == '/' && at(1) == '*') {
                skip_block_comment();
            } else if (at() == '\\' && is_line_break(at(1))) {
                advance();
                if (at() == '\r' && at(1) == '\n') advance();
                advance();
            } else {
                advance();
            }
        }
        std::string text(s_.substr(start, p_ - start));
        skip_auto();
        return text;
    }

    // A balanced parenthesised group as written; false when it is too long.
    bool group(std::string& text) {
        const std::size_t start = p_;
        int depth = 0;
        while (!end()) {
            if (skip_literal_or_comment()) continue;
            const char c = at();
            advance();
            if (c == '(') {
                ++depth;
            } else if (c == ')' && --depth == 0) {
                break;
            }
        }
        const std::size_t length = p_ - start;
        if (length <= TCppTokenizer::max_group_length) text.assign(s_.substr(start, length));
        // A member chain after the group is no token: f(x).g or f(x)->h.
        if (at() == '.' || (at() == '-' && at(1) == '>')) {
            while (!end() && !is_blank(at()) && !is_line_break(at()) &&
                   std::strchr("();{}", at()) == nullptr)
                advance();
        }
        skip_auto();
        return length <= TCppTokenizer::max_group_length;
    }

    std::string number() {
        std::string text;
        while (!end() && is_number_char(static_cast<unsigned char>(at()))) {
            text += at();
            advance();
        }
        if (at() == '.') {
            text += '.';
            advance();
        }
        skip_auto();
        return text;
    }

    // The text of a word token and, per byte, where in the source it came from.
    struct word_text {
        std::string text;
        std::vector<std::size_t> from;
        void add(char c, std::size_t at) {
            text += c;
            from.push_back(at);
        }
    };

    void read_word_chars(word_text& w) {
        const std::size_t first = w.text.size();
        while (!end() && is_word_char(static_cast<unsigned char>(at()))) {
            w.add(at(), p_);
            advance();
        }
        if (std::string_view(w.text).substr(first) != "operator") return;
        // The operator symbol belongs to the name: operator+=, operator(), operator new.
        std::size_t q = p_;
        while (q < s_.size() && is_blank(s_[q]))
            ++q;
        auto take = [&](std::size_t count) {
            p_ = q;
            for (std::size_t k = 0; k < count && !end(); ++k) {
                w.add(at(), p_);
                advance();
            }
        };
        const char c = q < s_.size() ? s_[q] : '\0';
        if (c == '(' && q + 1 < s_.size() && s_[q + 1] == ')') {
            take(2);
        } else if (c == '[' && q + 1 < s_.size() && s_[q + 1] == ']') {
            take(2);
        } else if (is_letter(static_cast<unsigned char>(c))) {
            w.add(' ', p_);
            p_ = q;
            while (!end() && is_word_char(static_cast<unsigned char>(at()))) {
                w.add(at(), p_);
                advance();
            }
        } else {
            std::size_t n = 0;
            while (q + n < s_.size() && is_operator_char(s_[q + n]))
                ++n;
            take(n);
        }
    }

    // Steps 1 to 5 of a word; returns false when the word was cut at "(".
    bool read_word(word_text& w) {
        const std::size_t first = w.text.size();
        read_word_chars(w);
        const bool is_template = std::string_view(w.text).substr(first) == "template";

        std::size_t q = p_;
        while (q < s_.size() && is_blank(s_[q]))
            ++q;
        const bool stream = q + 1 < s_.size() && ((s_[q] == '<' && s_[q + 1] == '<') ||
                                                  (s_[q] == '>' && s_[q + 1] == '>'));
        if (stream) {
            // A stream expression is one token, up to the semicolon.
            while (!end() && at() != ';' && at() != '{' && at() != '}') {
                if (at() == '"' || at() == '\'') {
                    // A literal stays as its empty pair of quotes, so that the
                    // brackets inside it are never taken for code.
                    const char quote = at();
                    const std::size_t from = p_;
                    skip_literal();
                    w.add(quote, from);
                    w.add(quote, p_ - 1);
                    continue;
                }
                w.add(at(), p_);
                advance();
            }
        } else if (is_template && q < s_.size() && s_[q] == '<') {
            // A template head: its balanced parameter list, which may hold
            // "...", defaults and nested templates.
            std::size_t r = q;
            int depth = 0;
            for (; r < s_.size() && std::strchr(";{}", s_[r]) == nullptr; ++r) {
                if (s_[r] == '<') ++depth;
                if (s_[r] == '>' && --depth == 0) break;
            }
            if (r < s_.size() && s_[r] == '>') {
                while (p_ <= r) {
                    w.add(at(), p_);
                    advance();
                }
            }
        } else if (at() == '<') {
            // Template arguments up to the first ">".
            std::size_t r = p_;
            while (r < s_.size() && s_[r] != '>' && std::strchr("().;{}", s_[r]) == nullptr)
                ++r;
            if (r < s_.size() && s_[r] == '>') {
                while (p_ <= r) {
                    w.add(at(), p_);
                    advance();
                }
            }
        }

        const std::size_t paren = w.text.find('(', first);
        if (paren != std::string::npos) {
            // Back to the "(", which starts the next token.
            const std::size_t back_to = w.from[paren];
            w.text.resize(paren);
            w.from.resize(paren);
            rewind_to(back_to);
            return false;
        }
        const std::size_t equals = w.text.find('=', first);
        const bool operator_name = w.text.find("operator", first) != std::string::npos;
        if (equals != std::string::npos && !operator_name && !is_template) {
            w.text.resize(equals);
            w.from.resize(equals);
        }

        skip_auto();
        while (!end() && (is_blank(at()) || is_line_break(at())))
            step();
        while (at() == '[') {
            int depth = 0;
            while (!end()) {
                const char c = at();
                w.add(c, p_);
                advance();
                if (c == '[') {
                    ++depth;
                } else if (c == ']' && --depth == 0) {
                    break;
                }
            }
            skip_auto();
        }

        if (at() == '.') {
            w.add('.', p_);
        } else if (at() == '-' && at(1) == '>') {
            w.add('-', p_);
            w.add('>', p_ + 1);
            advance();
            advance();
            skip_auto();
        } else if (at() == ':' && at(1) == ':') {
            w.add(':', p_);
            w.add(':', p_ + 1);
            advance();
            advance();
            if (is_word_start(static_cast<unsigned char>(at()))) return read_word(w);
        }
        return true;
    }

    std::string word_token() {
        word_text w;
        read_word(w);
        return std::move(w.text);
    }

    // Moves the reader back to an earlier position, counting its line anew.
    void rewind_to(std::size_t position) {
        while (p_ > position) {
            --p_;
            const char c = s_[p_];
            if (c == '\n' || (c == '\r' && (p_ + 1 >= s_.size() || s_[p_ + 1] != '\n'))) --line_;
        }
    }

    std::string_view s_;
    std::size_t p_ = 0;
    int line_ = 1;
};

} // namespace

std::vector<cpp_token> TCppTokenizer::tokenize(std::string_view text) {
    return reader(text).run();
}

std::vector<cpp_token> TCppTokenizer::tokenize_file(const std::string& path, std::string& message) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        message = "[tokenizer]: File not found.";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = "[tokenizer]: Could not open file.";
        return {};
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        message = "[tokenizer]: Could not read file.";
        return {};
    }
    return tokenize(text);
}

} // namespace quill
