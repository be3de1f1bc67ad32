// A class diagram drawn off screen, for the HTML documentation: the same
// boxes, lines and layout as the view shows (stored positions where the
// model's layout file has them, the automatic layout otherwise), as a picture
// or an SVG drawing, with the place of every box in it.
#pragma once

#include "classmodel/model.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

namespace quill {
class TConnectPanel;
}

namespace quill::uml {

class TConfig;
class TRtfdDiagram;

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

// The diagram of a package laid out off screen, ready to be drawn. Needs a
// QGuiApplication (the offscreen platform serves); the model is only read,
// and the layout file is not written.
class offscreen_diagram {
public:
    // `package` nullptr: the overview of all packages.
    offscreen_diagram(TObjectModel& model, TAbstractPackage* package,
                      const diagram_picture_options& options = {});
    ~offscreen_diagram();
    offscreen_diagram(const offscreen_diagram&) = delete;
    offscreen_diagram& operator=(const offscreen_diagram&) = delete;

    // No visible box: nothing to draw.
    bool empty() const { return area_.isEmpty(); }
    // The picture's size: the boxes with the margin around them.
    QSize size() const { return area_.size(); }
    // The boxes in the diagram's box order, in picture pixels.
    const std::vector<diagram_picture_box>& boxes() const { return boxes_; }

    // The whole picture in memory (null when empty).
    QImage image() const;
    // The picture as a PNG file, painted band by band; throws image_export_error.
    void write_png(const QString& path) const;
    // The picture as an SVG drawing.
    QByteArray svg() const;

private:
    std::unique_ptr<TConfig> config_;
    std::unique_ptr<TConnectPanel> panel_;
    std::unique_ptr<TRtfdDiagram> diagram_;
    QRect area_; // on the panel
    std::vector<diagram_picture_box> boxes_;
};

// The picture of `package`'s diagram in memory (see offscreen_diagram).
diagram_picture draw_diagram_picture(TObjectModel& model, TAbstractPackage* package,
                                     const diagram_picture_options& options = {});

// Writes the diagram the view opens with for `package` (nullptr: the first
// diagram shown after an import) as SVG, drawn off screen; throws
// image_export_error.
void save_diagram_svg(TObjectModel& model, TAbstractPackage* package, const QString& path);

} // namespace quill::uml
