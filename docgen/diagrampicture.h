// What the documentation generator needs of a class diagram: given a package
// (the root package for the overview), draw its diagram into a PNG file and
// tell where each box stands in that picture and what it shows.
#pragma once

#include <string>
#include <vector>

#include "classmodel/model.h"

namespace quill {

// One box of a diagram picture, in picture pixels (right and bottom inside
// the box), and the entity it shows (a package or a classifier).
struct TDiagramArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    const TModelEntity* entity = nullptr;
};

class TDiagramPicturer {
public:
    virtual ~TDiagramPicturer() = default;
    // Writes the picture of the package's diagram to `png_path` and returns
    // the boxes in the diagram's box order; throws on a picture that cannot
    // be written.
    virtual std::vector<TDiagramArea> draw(const TAbstractPackage& package,
                                           const std::string& png_path) = 0;
};

} // namespace quill
