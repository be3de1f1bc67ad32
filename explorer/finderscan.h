// What the routine finders share: a scanner that reduces code to words and
// punctuation (strings and comments dropped, each token with its line), the
// brace and parenthesis partners of a token list, and the words of one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill::finder {

struct token {
    std::string_view text;
    int line = 1;
    bool word = false;
};

// What a language's text holds besides words, punctuation and plain quotes.
struct scan_rules {
    bool slash_comments = false;   // "//" to the line end and "/* */"
    bool hash_comments = false;    // "#" to the line end
    bool backtick_strings = false; // `...` with ${...} inside (JavaScript)
    bool regex_literals = false;   // "/.../" where an operand is expected
    bool perl_quotes = false;      // q qq qw m s tr y with any delimiters, POD, $#
    bool heredocs = false;         // <<WORD (shell, Perl) and <<<WORD (PHP)
    bool php_tags = false;         // only the text between <?php and ?> is code
    bool single_quote_strings = true;
    bool dash_comments = false; // "--" to the line end (SQL)
    bool bang_comments = false; // "!" to the line end (SQR, Fortran)
};

// Words ([A-Za-z0-9_$], and "\" inside PHP names) and one-character
// punctuation, with "=>" kept whole.
std::vector<token> scan(std::string_view text, const scan_rules& rules);

// For every "{", "(" and "[" the index of its partner, and back; -1 when the
// text ends first.
std::vector<int> partners(const std::vector<token>& tokens);

bool is(const token& t, std::string_view text);
std::string upper(std::string_view s);
bool is_word_char(char c);

// The text of line `line` (1-based) of `text`, from a table of line starts.
class line_table {
public:
    explicit line_table(std::string_view text);
    int count() const { return static_cast<int>(starts_.size()); }
    std::string_view line(int line) const; // without its line break
private:
    std::string_view text_;
    std::vector<size_t> starts_;
};

// The words and punctuation of a line of a keyword language (as written;
// compare them through upper()), with strings between `quotes` dropped and the
// line cut at the first of `comment_marks`. A word may hold "-" after its
// first character (SQR's begin-procedure).
std::vector<std::string> line_words(std::string_view line, std::string_view quotes,
                                    const std::vector<std::string_view>& comment_marks);

} // namespace quill::finder
