// The class parser's tokenizer: cuts C/C++ text into the few token shapes the
// parser needs. Initialisers, assignments, literals and comments leave no
// tokens; a parenthesised group is one token; a qualified or templated name
// (A::B<int>::f), a name with its array brackets (y[4]) and a stream
// expression (cout << x) are one token each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quill {

struct cpp_token {
    std::string text; // at most max_token_length bytes
    int line = 1;     // 1-based line of the token's first character
};

class TCppTokenizer {
public:
    static constexpr std::size_t max_token_length = 255;
    static constexpr std::size_t max_group_length = 32768;
    // The text of the token that ends every token list.
    static constexpr std::string_view end_text{"\0", 1};

    // The tokens of a text, ended by the end token.
    std::vector<cpp_token> tokenize(std::string_view text);
    // The tokens of a file; none (not even the end token) when it cannot be read,
    // with the reason in `message`.
    std::vector<cpp_token> tokenize_file(const std::string& path, std::string& message);
};

inline bool is_end_token(const cpp_token& t) {
    return t.text == TCppTokenizer::end_text;
}

} // namespace quill
