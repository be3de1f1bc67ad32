// The factory of every built-in converter, indexed by converter code.
#pragma once

#include "statement/registry.h"

namespace quill {

std::unique_ptr<tsparser> make_converter(int converter_code);

// A registry holding every built-in converter.
inline converter_registry make_registry() { return converter_registry(make_converter); }

} // namespace quill
