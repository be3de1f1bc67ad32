// The converter for C, C++ and Java function bodies.
#pragma once

#include "statement/xmls.h"

namespace quill {

class Tcppsparser : public tsparser {
public:
    Tcppsparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // Lengths of the sub-tokens at pos; each gives 0 when the text there is not one.
    int space_len(int pos) const;
    int word_len(int pos) const;
    // A block comment's length, or -(length up to the end marker) when unterminated.
    int block_comment_len(int pos) const;
    int line_comment_len(int pos) const;
    int directive_len(int pos) const;
    // A string or character literal's length, or -(length up to the end marker).
    int literal_len(int pos) const;
    // A parenthesised group's length, or -(length up to the end marker).
    int paren_group_len(int pos) const;
    // Whether the first token after pos that is not blank, comment or directive
    // is a single ":"; `colon` gets its position.
    bool colon_follows(int pos, int& colon) const;

    bool condition_step();
};

} // namespace quill
