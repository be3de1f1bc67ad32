// The converter registry: one converter instance per converter code, created
// once and shared by every document and run.
#pragma once

#include "statement/xmls.h"

#include <array>
#include <memory>

namespace quill {

// Creates the converter of a code, or nothing for a code without one.
using converter_factory = std::unique_ptr<tsparser> (*)(int converter_code);

class converter_registry {
public:
    static constexpr int code_count = 22; // codes 0 to 21; 0 and 8 hold no converter

    explicit converter_registry(converter_factory factory);

    // The converter of a code; nullptr for 0, 8, codes outside the range and
    // languages whose converter is not built in.
    tsparser* converter(int converter_code) const;
    // The converter of a language index (through its converter code).
    tsparser* converter_of_language(int language_index) const;

private:
    std::array<std::unique_ptr<tsparser>, code_count> converters_;
};

} // namespace quill
