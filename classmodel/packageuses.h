// Which packages a package uses: a unit package uses another when one of its
// classes or interfaces extends, implements, holds an attribute of, or takes
// or returns a class or interface of the other. The package overview draws
// one arrow per such pair.
#pragma once

#include "classmodel/model.h"

#include <vector>

namespace quill {

// The unit packages `package` uses, sorted by full name: never the package
// itself, nor the unknown package of `model` (types no source defines).
std::vector<TUnitPackage*> used_packages(const TUnitPackage& package, const TObjectModel& model);

} // namespace quill
