/*
 * Lays out a package's class diagram on a private panel with its own configuration and draws it as
 * a QImage, a banded PNG file or an SVG byte array. The constructor does all the layout work and
 * records the area to draw and each box's place within it; the drawing methods only paint that
 * area, translated so its top-left corner is the picture's origin. draw_diagram_picture and
 * save_diagram_svg are one-call shortcuts over the same pieces.
 */
#include "classdiagram/diagrampicture.h"

#include "boxview/picturewriter.h"
#include "classdiagram/rtfddiagram.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

namespace quill::uml {

offscreen_diagram::offscreen_diagram(TObjectModel& model, TAbstractPackage* package,
                                     const diagram_picture_options& options)
    : config_(std::make_unique<TConfig>()), panel_(std::make_unique<TConnectPanel>()) {
    // Copying the running configuration gives the picture the settings the open view uses; without
    // one, they are loaded from storage.
    if (const TConfig* running = TConfig::current())
        *config_ = *running;
    else
        config_->load();
    panel_->set_background_shown(false);
    diagram_ = std::make_unique<TRtfdDiagram>(model, panel_.get(), config_.get());
    // A null package becomes the model's root, which gives the package overview.
    diagram_->show_package(package != nullptr ? package : &model.root());
    diagram_->rebuild();
    // Negative option values leave the diagram's own settings alone; any nonzero show_associations
    // turns associations on.
    if (options.show_associations >= 0)
        diagram_->set_show_associations(options.show_associations != 0);
    if (options.member_filter >= 0) diagram_->set_member_filter(options.member_filter);

    const QRect boxes = diagram_->boxes_rect();
    if (boxes.isEmpty()) return;
    // Example: boxes at (100, 50) sized 400×300 with margin 10 give the area (90, 40) sized
    // 420×320, and a box at (100, 50) lands at (10, 10) in the picture.
    area_ = boxes.adjusted(-options.margin, -options.margin, options.margin, options.margin);
    for (const box_bounds& b : diagram_->bounds()) {
        const TRtfdBox* box = diagram_->box_of(*b.entity);
        // A box the diagram cannot find is recorded as no package.
        boxes_.push_back({b.entity, box != nullptr && box->is_package(),
                          b.rect.translated(-area_.topLeft())});
    }
}

offscreen_diagram::~offscreen_diagram() {
    // The diagram's boxes go with the panel it clears.
    diagram_.reset();
    panel_.reset();
}

QImage offscreen_diagram::image() const {
    if (empty()) return {};
    QImage image(area_.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.translate(-area_.topLeft());
    panel_->paint_area(p, area_, false);
    return image;
}

void offscreen_diagram::write_png(const QString& path) const {
    const QPoint origin = area_.topLeft();
    // write_picture hands over each band in picture coordinates; shifting it by origin turns it
    // into the panel area to paint.
    write_picture(path, area_.size(), [this, origin](QPainter& p, const QRect& band) {
        p.translate(-origin);
        panel_->paint_area(p, band.translated(origin), false);
    });
}

QByteArray offscreen_diagram::svg() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // At the browser's 96 dots per inch, a pixel of the picture is a pixel
    // of the page.
    svg.setResolution(96);
    // Size and view box are equal, so one SVG user unit is one picture pixel.
    svg.setSize(area_.size());
    svg.setViewBox(QRect(QPoint(0, 0), area_.size()));
    {
        QPainter p(&svg);
        p.fillRect(QRect(QPoint(0, 0), area_.size()), Qt::white);
        p.translate(-area_.topLeft());
        panel_->paint_area(p, area_, false);
    }
    // The painter ended with its block above, which finishes the SVG output before the buffer
    // closes.
    buffer.close();
    return bytes;
}

diagram_picture draw_diagram_picture(TObjectModel& model, TAbstractPackage* package,
                                     const diagram_picture_options& options) {
    const offscreen_diagram diagram(model, package, options);
    return {diagram.image(), diagram.boxes()};
}

void save_diagram_svg(TObjectModel& model, TAbstractPackage* package, const QString& path) {
    // Unlike offscreen_diagram, this loads the configuration from storage and passes package to
    // the diagram unchanged.
    TConfig config;
    config.load();
    TConnectPanel panel;
    TRtfdDiagram diagram(model, &panel, &config);
    diagram.show_package(package);
    diagram.rebuild();
    diagram.save_as_svg(path);
}

} // namespace quill::uml
