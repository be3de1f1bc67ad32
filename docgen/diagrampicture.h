// What the documentation generator needs of a class diagram: given a package
// (the root package for the overview), draw its diagram into a picture file
// and tell where each box stands in that picture and what it shows. A
// diagram too big for browsers to show as a picture becomes an SVG drawing
// with a link on every box instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "classmodel/model.h"

namespace quill {

// Browsers show no picture with a side beyond this many pixels.
inline constexpr int max_picture_side = 16000;

// One box of a diagram picture, in picture pixels (right and bottom inside
// the box), and the entity it shows (a package or a classifier).
struct TDiagramArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    const TModelEntity* entity = nullptr;
};

// Where a box of the diagram links to; "" for none.
using TBoxLink = std::function<std::string(const TModelEntity& entity)>;

// What a picturer wrote.
struct TDiagramPicture {
    std::string file; // the file name without folder: base + ".png" or ".svg"
    bool drawing = false; // SVG
    int width = 0;
    int height = 0;
    std::vector<TDiagramArea> boxes; // in the diagram's box order
};

class TDiagramPicturer {
public:
    virtual ~TDiagramPicturer() = default;
    // Writes the picture of the package's diagram to folder + base + ".png";
    // when a side would be longer than `max_side`, writes folder + base +
    // ".svg" instead, with a link to `link`'s target on every box that has
    // one. Throws docgen_error on a file that cannot be written.
    virtual TDiagramPicture draw(const TAbstractPackage& package, const std::string& folder,
                                 const std::string& base, const TBoxLink& link,
                                 int max_side = max_picture_side) = 0;
};

} // namespace quill
