// The converter for Visual Basic, VBA and VBScript.
#pragma once

#include "converters/basic_family.h"

namespace quill {

class Tvbsparser : public basic_parser {
public:
    Tvbsparser();
};

} // namespace quill
