// The converter for QBasic and other line-numbered Basics.
#pragma once

#include "converters/basic_family.h"

namespace quill {

class Tbasparser : public basic_parser {
public:
    Tbasparser();
};

} // namespace quill
