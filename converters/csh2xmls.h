// The converter for C shell scripts (csh, tcsh).
#pragma once

#include "converters/shellparser.h"

namespace quill {

class Tcshparser : public tshellparser {
public:
    Tcshparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    bool loop_statement(block& b);
    bool if_statement(block& b, bool if_chain);
    bool switch_statement(block& b);
};

} // namespace quill
