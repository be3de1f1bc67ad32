// The converter for C# method bodies.
#pragma once

#include "converters/brace_converter.h"

namespace quill {

class Tcsparser : public brace_converter {
public:
    Tcsparser();

    void read_token() override;

private:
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
