#include "docgen/gui/qtpicturer.h"

#include "classdiagram/diagrampicture.h"
#include "docgen/docfolder.h"

#include <QImage>
#include <QSaveFile>

namespace quill {

std::vector<TDiagramArea> TQtDiagramPicturer::draw(const TAbstractPackage& package,
                                                   const std::string& png_path) {
    // The diagram view takes the model and package as it shows them; drawing
    // off screen changes neither.
    auto& model = const_cast<TObjectModel&>(model_);
    auto* shown = const_cast<TAbstractPackage*>(&package);
    uml::diagram_picture picture = uml::draw_diagram_picture(model, shown);
    if (picture.image.isNull()) {
        // A diagram without boxes still gets its (empty) picture.
        picture.image = QImage(1, 1, QImage::Format_RGB32);
        picture.image.fill(Qt::white);
    }
    const QString path = QString::fromStdString(png_path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !picture.image.save(&file, "PNG") || !file.commit())
        throw docgen_error("Cannot write the picture " + png_path + ": " +
                           file.errorString().toStdString());
    std::vector<TDiagramArea> areas;
    areas.reserve(picture.boxes.size());
    for (const uml::diagram_picture_box& box : picture.boxes)
        areas.push_back({box.rect.left(), box.rect.top(), box.rect.right(), box.rect.bottom(),
                         box.entity});
    return areas;
}

} // namespace quill
