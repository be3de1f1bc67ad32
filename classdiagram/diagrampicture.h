// A class diagram drawn off screen, for the HTML documentation: the same
// boxes, lines and layout as the view shows (stored positions where the
// model's layout file has them, the automatic layout otherwise), as a picture
// with the place of every box in it.
#pragma once

#include "classmodel/model.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace quill::uml {

struct diagram_picture_box {
    // A class or interface (a package's diagram) or a package (the overview).
    TModelEntity* entity = nullptr;
    bool is_package = false;
    QRect rect; // in image pixels
};

struct diagram_picture {
    QImage image; // null when the diagram has no visible box
    std::vector<diagram_picture_box> boxes;
};

struct diagram_picture_options {
    // -1: the module's settings (or the stored diagram settings) decide.
    int member_filter = -1;
    int show_associations = -1;
    // Pixels of white around the boxes.
    int margin = 10;
};

// Draws the diagram of `package` (nullptr: the overview of all packages)
// off screen. Needs a QGuiApplication (the offscreen platform serves); the
// model is only read, and the layout file is not written.
diagram_picture draw_diagram_picture(TObjectModel& model, TAbstractPackage* package,
                                     const diagram_picture_options& options = {});

// Writes the diagram the view opens with for `package` (nullptr: the first
// diagram shown after an import) as SVG, drawn off screen; throws
// image_export_error.
void save_diagram_svg(TObjectModel& model, TAbstractPackage* package, const QString& path);

} // namespace quill::uml
