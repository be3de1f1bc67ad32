// Diagram pictures of the documentation as the class-diagram view draws them:
// the view built off screen over the package, saved as PNG band by band (or
// as SVG with its links, when too big), with the place of every box.
#pragma once

#include "docgen/diagrampicture.h"

namespace quill {

class TQtDiagramPicturer : public TDiagramPicturer {
public:
    // The model is only read.
    explicit TQtDiagramPicturer(const TObjectModel& model) : model_(model) {}
    TDiagramPicture draw(const TAbstractPackage& package, const std::string& folder,
                         const std::string& base, const TBoxLink& link,
                         int max_side = max_picture_side) override;

private:
    const TObjectModel& model_;
};

} // namespace quill
