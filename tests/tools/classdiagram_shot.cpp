// The class diagram of real code in the desktop program, for a look by eye:
// starts the main window as the program does with the given files, waits for
// the import and layout, and writes a screenshot of the screen and the whole
// diagram as a picture; prints the boxes, overlapping pairs and heavy lines
// that do not run up from descendant to ancestor.
//   xvfb-run -s "-screen 0 1600x1000x24" classdiagram_shot OUT_PREFIX FILES...
// With QUILL_SHOT_OPEN=PACKAGE the overview opens that package first; with
// QUILL_SHOT_FIND=TEXT the find box looks for TEXT. Then screenshots follow
// of "fit to window" (-fit), the find (-find), Ctrl++ twice around the found
// box (-zoom) and Up to the overview with its package arrows (-overview).
#include "boxview/connectpanel.h"
#include "classdiagram/diagramnavigator.h"
#include "classdiagram/diagrampicture.h"
#include "classdiagram/mainmodule.h"
#include "classdiagram/rtfdbox.h"
#include "workspace/application.h"
#include "workspace/classcommands.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "workspace/umainform.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// Lets the window paint what changed.
void settle() {
    QEventLoop loop;
    QTimer::singleShot(400, &loop, &QEventLoop::quit);
    loop.exec();
}

void grab(const QString& file) {
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

} // namespace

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
        const QString open = qEnvironmentVariable("QUILL_SHOT_OPEN");
        if (!open.isEmpty())
            for (const auto& [name, box] : diagram.boxes())
                if (box->is_package() && QString::fromStdString(box->entity().name()) == open) {
                    diagram.panel()->select_only(box);
                    diagram.open_selected_package();
                    break;
                }
        settle();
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

        quill::uml::TDiagramNavigator& nav = main->class_commands()->navigator();
        nav.fit_to_window();
        grab(prefix + QStringLiteral("-fit.png"));
        if (const QString text = qEnvironmentVariable("QUILL_SHOT_FIND"); !text.isEmpty()) {
            nav.zoom_reset();
            diagram.panel()->setFocus();
            nav.show_find_box();
            nav.find_box()->setText(text);
            emit nav.find_box()->returnPressed();
            grab(prefix + QStringLiteral("-find.png"));
            nav.zoom_in();
            nav.zoom_in();
            grab(prefix + QStringLiteral("-zoom.png"));
        }
        if (nav.go_up()) grab(prefix + QStringLiteral("-overview.png"));
        const QRect shown = diagram.panel()->visible_part();
        std::printf("after Up: %s, %zu boxes, %zu arrows, zoom %.2f, view %d,%d %dx%d of %dx%d\n",
                    diagram.package() ? diagram.package()->full_name().c_str() : "-",
                    diagram.bounds().size(), diagram.panel()->connections().size(),
                    diagram.panel()->zoom(), shown.x(), shown.y(), shown.width(), shown.height(),
                    diagram.panel()->extent().width(), diagram.panel()->extent().height());
        app.exit(status);
    });
    const int rc = app.exec();
    std::fflush(stdout);
    std::_Exit(rc); // no save questions on the way out
}
