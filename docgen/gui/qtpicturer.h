// Diagram pictures of the documentation as the class-diagram view draws them:
// the view built off screen over the package, saved as PNG, with the place of
// every box.
#pragma once

#include "docgen/diagrampicture.h"

namespace quill {

class TQtDiagramPicturer : public TDiagramPicturer {
public:
    // The model is only read.
    explicit TQtDiagramPicturer(const TObjectModel& model) : model_(model) {}
    std::vector<TDiagramArea> draw(const TAbstractPackage& package,
                                   const std::string& png_path) override;

private:
    const TObjectModel& model_;
};

} // namespace quill
