// The converter for free-format Fortran (Fortran 90 and later).
#pragma once

#include "converters/fortran_converter.h"

namespace quill {

class Tfortran90parser : public fortran_converter {
public:
    Tfortran90parser();

    void read_token() override;

private:
    // Reads the token at token_pos, which is not a continuation "&".
    void read_plain_token();
    // Position of the first character at or after pos that is not a blank, a
    // comment or a directive.
    int skip_blanks(int pos) const;

    bool reading_after_case_ = false; // reading the token that follows CASE
};

} // namespace quill
