// The converter for fixed-format Fortran (FORTRAN 77 layout: comment lines
// marked in column 1, continuation lines marked in column 6, text from column
// 73 on ignored).
#pragma once

#include "converters/fortran_converter.h"

namespace quill {

class Tfortran77parser : public fortran_converter {
public:
    Tfortran77parser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // Whether pos is the first column of a line.
    bool at_line_start(int pos) const;
    // Whether the line that starts at pos continues the statement before it.
    bool continues_statement(int pos) const;
    // Marks column 73 of every long line as the start of a comment.
    void cut_long_lines();
};

} // namespace quill
