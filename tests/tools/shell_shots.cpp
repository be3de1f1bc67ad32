// Screenshots of the main window in the situations a new user meets first,
// for a look by eye under a real X server:
//   xvfb-run -s "-screen 0 1600x1000x24" shell_shots SITUATION OUT.png SAMPLES [FILE]
// SITUATION is one of
//   first   the first start: the C++ sample and the empty chart panel
//   stale   process_orders charted, "//xyz" typed at the end of line 159, then
//           a click on "continue;" in line 168
//   wide    FILE's lines 3 to its last but two charted (both pages: OUT and
//           OUT with "-boxes" before ".png")
//   small   the sample in an 800 x 500 window
//   dialog  the Word export dialog (run it on a 1366 x 768 screen)
#include "boxview/flowchartpage.h"
#include "editor/mysynedit.h"
#include "exportui/exportdialog.h"
#include "workspace/application.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "workspace/exportcommands.h"
#include "workspace/flowdriver.h"
#include "workspace/umainform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>

using namespace quill;

namespace {

void grab(const QString& path) {
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

// Types like the keyboard: text inserted at the caret, with change notices.
void type_at_line_end(TMySynEdit* ed, int line, const char* text) {
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                      ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, long(line - 1)));
    ed->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, std::strlen(text), text);
}

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: shell_shots SITUATION OUT.png SAMPLES [FILE]\n");
        return 2;
    }
    const QString situation = args[1], out = args[2];
    auto* main = new TMainform;
    auto* data = new TeditorDataModule(main);
    data->sample_folder = args[3] + QLatin1Char('/');
    if (situation == QLatin1String("small")) main->resize(800, 500);
    if (situation == QLatin1String("wide") && args.size() > 4) main->set_arguments({args[4]});
    main->show();
    QTimer::singleShot(1500, [&] {
        TMySynEdit* ed = main->CurrentEditor();
        TFlowDriver* driver = main->driver();
        if (situation == QLatin1String("stale")) {
            ed->set_caret(5, 170);
            driver->editor_click(ed);
            type_at_line_end(ed, 159, "//xyz");
            ed->set_caret(13, 168);
            driver->editor_click(ed);
        } else if (situation == QLatin1String("wide")) {
            ed->set_bookmark(TMySynEdit::begin_mark, 1, 3);
            ed->set_bookmark(TMySynEdit::end_mark, 1, ed->lines() - 2);
            driver->make_chart(choice_refresh, true);
        } else if (situation == QLatin1String("dialog")) {
            main->export_commands()->dialog(office_app::word)->show_for(ed);
        }
        QTimer::singleShot(1000, [&] {
            grab(out);
            if (situation == QLatin1String("wide")) {
                driver->display_mode(0);
                main->box_page()->module()->finish_build();
                QTimer::singleShot(1000, [&] {
                    grab(QString(out).replace(QStringLiteral(".png"), QStringLiteral("-boxes.png")));
                    app.exit(0);
                });
                return;
            }
            app.exit(0);
        });
    });
    const int rc = app.exec();
    std::fflush(stdout);
    std::_Exit(rc); // no save questions on the way out
}
