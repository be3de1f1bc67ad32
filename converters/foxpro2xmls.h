// The converter for FoxPro programs: line-oriented, statements end at line ends.
#pragma once

#include "converters/line_converter.h"

namespace quill {

class Tfoxproparser : public line_converter {
public:
    Tfoxproparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // Lengths of the sub-tokens at pos.
    int comment_len(int pos) const;
    int word_len(int pos) const;
    // After "DO": the kind that "DO WHILE" or "DO CASE" makes, or tkIdent, and
    // the merged token's length.
    void read_do(int pos, int do_len);

    // Closes the open "<code/>" item, then parses the compound statement at
    // the current token: FOR, DO WHILE, DO CASE or IF.
    bool parse_compound(int& pending);
    bool parse_if();
};

} // namespace quill
