/*
 * Draws a package's class diagram for the documentation with the class-diagram view built off
 * screen, and records each box's rectangle and entity. The picture is saved as PNG, or as SVG with
 * links laid over the boxes when its longer side exceeds the limit. Failures of either save come
 * out as docgen_error.
 */
#include "docgen/gui/qtpicturer.h"

#include "boxview/imageexport.h"
#include "classdiagram/diagrampicture.h"
#include "docgen/docfolder.h"
#include "docgen/imagemap.h"
#include "text/textfile.h"

#include <QImage>
#include <QSaveFile>

namespace quill {

TDiagramPicture TQtDiagramPicturer::draw(const TAbstractPackage& package,
                                         const std::string& folder, const std::string& base,
                                         const TBoxLink& link, int max_side) {
    // The diagram view takes the model and package as it shows them; drawing
    // off screen changes neither.
    auto& model = const_cast<TObjectModel&>(model_);
    auto* shown = const_cast<TAbstractPackage*>(&package);
    const uml::offscreen_diagram diagram(model, shown);

    TDiagramPicture out;
    out.boxes.reserve(diagram.boxes().size());
    // Qt's right() and bottom() are inclusive, so a box 10 pixels wide starting at x 0 has right
    // 9; with_svg_links adds the 1 back for the width.
    for (const uml::diagram_picture_box& box : diagram.boxes())
        out.boxes.push_back({box.rect.left(), box.rect.top(), box.rect.right(), box.rect.bottom(),
                             box.entity});
    // A diagram without boxes still gets its (empty) picture.
    const QSize size = diagram.empty() ? QSize(1, 1) : diagram.size();
    out.width = size.width();
    out.height = size.height();
    // With a limit of 4000, for example, a 5000 by 300 diagram becomes SVG and a 3000 by 3000 one
    // PNG; the 1 by 1 picture of an empty diagram is PNG for any positive limit.
    out.drawing = std::max(size.width(), size.height()) > max_side;
    out.file = base + (out.drawing ? ".svg" : ".png");
    const std::string path = folder + out.file;
    if (out.drawing) {
        const QByteArray svg = diagram.svg();
        const file_status status = save_file(
            path, with_svg_links(std::string(svg.constData(), static_cast<std::size_t>(svg.size())),
                                 out.boxes, link),
            false);
        if (!status.ok) throw docgen_error(status.error);
        return out;
    }
    try {
        if (diagram.empty()) {
            QImage blank(1, 1, QImage::Format_RGB32);
            blank.fill(Qt::white);
            QSaveFile file(QString::fromStdString(path));
            // QSaveFile replaces the target only on commit, so a failed write leaves no
            // half-written picture behind.
            if (!file.open(QIODevice::WriteOnly) || !blank.save(&file, "PNG") || !file.commit())
                throw image_export_error("Cannot write the picture " + path + ": " +
                                         file.errorString().toStdString());
        } else {
            diagram.write_png(QString::fromStdString(path));
        }
    } catch (const image_export_error& e) {
        // Rethrown as docgen_error, so callers of draw handle a single exception type.
        throw docgen_error(e.what());
    }
    return out;
}

} // namespace quill
