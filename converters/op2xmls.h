// The converter for Delphi and Pascal.
#pragma once

#include "statement/xmls.h"

namespace quill {

class Topsparser : public tsparser {
public:
    Topsparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    void read_word();
    // Whether the current token may follow a statement: ";", ELSE, END or UNTIL.
    bool at_statement_end() const;
    bool case_statement();

    int lookahead_depth_ = 0;
    // The first WITH of this text found without a DO after it; 0 when none.
    int no_do_from_ = 0;
};

} // namespace quill
