// The converter for C# method bodies.
#pragma once

#include "converters/brace_converter.h"

namespace quill {

class Tcsparser : public brace_converter {
public:
    Tcsparser();

    void read_token() override;

protected:
    // "using (...)", "lock (...)", "fixed (...)", "unsafe {", "checked {",
    // "unchecked {", and "await" before "using" or "foreach".
    bool at_block_head() const override;

private:
    // A string or character literal at pos, with its prefix: verbatim "@",
    // interpolated "$" (holes may hold strings of their own) and raw strings of
    // three or more quotes. 0 when none starts there, negative when unterminated.
    int string_len(int pos, int nesting = 0) const;
    int word_len(int pos) const;
    // A parenthesised group's length, or -(length up to the end marker).
    int paren_group_len(int pos) const;
    // The length of the text at pos that the group reader passes as one token.
    int inner_token_len(int pos) const;
    // Whether the first token after pos that is not blank, comment or directive
    // is ":"; `colon` gets its position.
    bool colon_follows(int pos, int& colon) const;
};

} // namespace quill
