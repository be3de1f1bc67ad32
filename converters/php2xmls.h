// The converter for PHP code.
#pragma once

#include "converters/brace_converter.h"

#include <vector>

namespace quill {

class Tphpparser : public brace_converter {
public:
    Tphpparser();

    void read_token() override;

private:
    int word_len(int pos) const;
    // Sets the current token to the parenthesised group at pos, or to the part
    // of it that cannot be read.
    void read_group(int pos);
    // Whether the first token after pos that is not blank or comment is a
    // single ":"; `colon` gets its position.
    bool colon_follows(int pos, int& colon) const;

    std::vector<int> open_groups_; // positions of the "(" read_group has open
};

} // namespace quill
