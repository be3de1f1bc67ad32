#include "classdiagram/diagrampicture.h"

#include "classdiagram/rtfddiagram.h"

#include <QPainter>

namespace quill::uml {

diagram_picture draw_diagram_picture(TObjectModel& model, TAbstractPackage* package,
                                     const diagram_picture_options& options) {
    TConfig config;
    if (const TConfig* running = TConfig::current())
        config = *running;
    else
        config.load();
    TConnectPanel panel;
    panel.set_background_shown(false);
    diagram_picture out;
    {
        TRtfdDiagram diagram(model, &panel, &config);
        diagram.show_package(package != nullptr ? package : &model.root());
        diagram.rebuild();
        if (options.show_associations >= 0)
            diagram.set_show_associations(options.show_associations != 0);
        if (options.member_filter >= 0) diagram.set_member_filter(options.member_filter);

        const QRect boxes = diagram.boxes_rect();
        if (boxes.isEmpty()) return out;
        const QRect area =
            boxes.adjusted(-options.margin, -options.margin, options.margin, options.margin);
        out.image = QImage(area.size(), QImage::Format_RGB32);
        out.image.fill(Qt::white);
        {
            QPainter p(&out.image);
            p.translate(-area.topLeft());
            panel.paint_area(p, area, false);
        }
        for (const box_bounds& b : diagram.bounds()) {
            const TRtfdBox* box = diagram.box_of(*b.entity);
            out.boxes.push_back({b.entity, box != nullptr && box->is_package(),
                                 b.rect.translated(-area.topLeft())});
        }
    }
    return out;
}

void save_diagram_svg(TObjectModel& model, TAbstractPackage* package, const QString& path) {
    TConfig config;
    config.load();
    TConnectPanel panel;
    TRtfdDiagram diagram(model, &panel, &config);
    diagram.show_package(package);
    diagram.rebuild();
    diagram.save_as_svg(path);
}

} // namespace quill::uml
