// The converter for JavaScript and JScript function bodies.
#pragma once

#include "converters/brace_converter.h"

#include <vector>

namespace quill {

class Tjavascriptparser : public brace_converter {
public:
    Tjavascriptparser();

    void read_token() override;

private:
    int word_len(int pos) const;
    // The length of a token at pos that holds no other tokens; negative when it
    // is unterminated and runs up to the end marker. `definition` is set when
    // it is the keyword that starts a function definition.
    int simple_len(int pos, bool& definition) const;
    // Measures the parenthesised group or function definition that starts at
    // pos and sets the current token to it.
    void read_compound(int pos, bool definition);
    // Whether the first token after pos that is not blank, comment or directive
    // is a single ":"; `colon` gets its position.
    bool colon_follows(int pos, int& colon) const;

    // Open groups and definitions of read_compound, innermost last: a group,
    // or a definition with the depth of braces in its body (0 in its head).
    struct frame {
        bool group;
        int depth;
    };
    std::vector<frame> frames_;
};

} // namespace quill
