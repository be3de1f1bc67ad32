// The diagram pictures of a run without windows: the boxes a class diagram
// holds (package boxes on the root package's diagram; on a unit package's
// diagram its classes and interfaces, with the ancestors and interfaces they
// use from other packages), sized by their members, laid out automatically,
// and drawn as framed boxes with their header band, separators and relation
// lines into a PNG (an SVG drawing with links when too big). Names are not
// drawn.
#pragma once

#include "docgen/diagrampicture.h"

namespace quill {

class TBoxPicturer : public TDiagramPicturer {
public:
    TDiagramPicture draw(const TAbstractPackage& package, const std::string& folder,
                         const std::string& base, const TBoxLink& link,
                         int max_side = max_picture_side) override;
};

} // namespace quill
