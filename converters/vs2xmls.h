// The converter for VB.NET.
#pragma once

#include "converters/basic_family.h"

namespace quill {

class Tvsparser : public basic_parser {
public:
    Tvsparser();
};

} // namespace quill
