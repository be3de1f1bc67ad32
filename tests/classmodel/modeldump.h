// The class model as text, one line per entity, for tests to compare.
#pragma once

#include "classmodel/model.h"

#include <string>

namespace quill {

// Every unit package in tree order (the unknown package last when asked),
// with its classifiers and their features in model order.
std::string dump_model(const TObjectModel& model, bool with_unknown = false);

} // namespace quill
