// The class diagram of real code in the desktop program, for a look by eye:
// starts the main window as the program does with the given files, waits for
// the import and layout, and writes a screenshot of the screen and the whole
// diagram as a picture; prints the boxes, overlapping pairs and heavy lines
// that do not run up from descendant to ancestor.
//   xvfb-run -s "-screen 0 1600x1000x24" classdiagram_shot OUT_PREFIX FILES...
#include "boxview/connectpanel.h"
#include "classdiagram/diagrampicture.h"
#include "classdiagram/mainmodule.h"
#include "workspace/application.h"
#include "workspace/classcommands.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "workspace/umainform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    quill::TApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: classdiagram_shot OUT_PREFIX FILES...\n");
        return 2;
    }
    const QString prefix = args[1];
    const QStringList files = args.mid(2);
    quill::TMainform::set_first_start_sample_default(false);
    auto* main = new quill::TMainform;
    new quill::TeditorDataModule(main);
    main->set_arguments(files);
    main->show();
    main->right_panel()->widen_to(1100);
    int status = 0;
    QTimer::singleShot(4000, [&] {
        quill::uml::TMainModule& module = main->class_commands()->module();
        quill::uml::TRtfdDiagram& diagram = module.diagram();
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        shot.save(prefix + QStringLiteral("-window.png"));
        const auto picture = quill::uml::draw_diagram_picture(module.model(), diagram.package());
        picture.image.save(prefix + QStringLiteral("-diagram.png"));
        picture.image.scaled(1600, 1600, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(prefix + QStringLiteral("-diagram-small.png"));
        const auto boxes = diagram.bounds();
        int overlapping = 0, upward = 0, other = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                overlapping += boxes[i].rect.intersects(boxes[j].rect);
        for (const auto& c : diagram.panel()->connections()) {
            if (c.line != quill::TConnectPanel::thick_line) continue;
            if (c.to->geometry().bottom() < c.from->geometry().top())
                ++upward;
            else
                ++other;
        }
        std::printf("package %s: %zu boxes, %zu lines, %d overlapping pairs, heavy lines %d "
                    "ancestor above, %d not; picture %dx%d\n",
                    diagram.package() ? diagram.package()->full_name().c_str() : "-", boxes.size(),
                    diagram.panel()->connections().size(), overlapping, upward, other,
                    picture.image.width(), picture.image.height());
        status = overlapping == 0 && other == 0 ? 0 : 1;
        app.exit(status);
    });
    const int rc = app.exec();
    std::fflush(stdout);
    std::_Exit(rc); // no save questions on the way out
}
