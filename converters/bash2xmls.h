// The converter for Bourne-family shell scripts: sh, bash, ksh and POSIX shell.
#pragma once

#include "converters/shellparser.h"

namespace quill {

class Tbashparser : public tshellparser {
public:
    Tbashparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // The last position of the function definition whose first word (or
    // "name ()") starts at pos and is len long.
    int function_end(int pos, int len);
    bool loop_statement(block& b);
    bool if_statement(block& b, bool from_elif);
    bool case_statement(block& b);
    // Whether the "(" or "*" token at the cursor opens the pattern "*)" or
    // "(*)"; `end` gets the position of its ")".
    bool default_pattern(int& end) const;
};

} // namespace quill
