// The converter for PeopleSoft SQR programs and procedures.
#pragma once

#include "statement/xmls.h"

namespace quill {

class Tsqrparser : public tsparser {
public:
    Tsqrparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // A parenthesised group's end (exclusive), with strings and comments inside
    // read whole; -(position of the end marker) when that comes first.
    int paren_group_end(int pos) const;
    // Whether QUIET follows at pos, after blanks and comments; `end` gets its end.
    bool quiet_follows(int pos, int& end) const;
};

} // namespace quill
