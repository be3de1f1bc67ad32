// The "Classes" menu of the main window: its entries, the report entries that
// appear once a documentation generator is registered, an import through the
// menu that puts the class diagram on the "Flowchart -1" page, the flowchart
// leaving that page alone until "Show flowchart", and the way back.
#include "boxview/connectpanel.h"
#include "boxview/flowchartpage.h"
#include "classdiagram/diagramnavigator.h"
#include "classdiagram/docgenerator.h"
#include "classdiagram/mainmodule.h"
#include "classdiagram/rtfdbox.h"
#include "editor/mysynedit.h"
#include "tests/support/scripted_prompts.h"
#include "workspace/classcommands.h"
#include "workspace/datamod.h"
#include "workspace/flowdriver.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>

using namespace quill;

namespace {

// The main window with its data module and prompts answered from lists, shown.
std::pair<TMainform*, scripted_prompts*> open_window() {
    auto* main = new TMainform;
    auto owned = std::make_unique<scripted_prompts>();
    scripted_prompts* prompts = owned.get();
    main->set_prompts(std::move(owned));
    new TeditorDataModule(main);
    main->resize(1200, 800);
    main->show();
    return {main, prompts};
}

} // namespace

TEST(ClassCommands, MenuImportAndTheWayBackToTheFlowchart) {
    QTemporaryDir dir;
    std::ofstream(dir.filePath(QStringLiteral("Base.java")).toStdString())
        << "package farm;\npublic class Base { protected int id; }\n";
    std::ofstream(dir.filePath(QStringLiteral("Cow.java")).toStdString())
        << "package farm;\npublic class Cow extends Base { public void moo() {} }\n";

    auto [main, prompts] = open_window();
    TClassCommands* classes = main->class_commands();
    ASSERT_NE(classes, nullptr);

    QMenu* menu = nullptr;
    for (QAction* a : main->menuBar()->actions())
        if (a->text() == QStringLiteral("&Classes")) menu = a->menu();
    ASSERT_EQ(menu, classes->menu());
    for (const char* caption :
         {"Open Java files...", "Open Java folder...", "Show class diagram", "Show flowchart",
          "Layout diagram", "Show associations", "Hide selected", "Show hidden", "Open package",
          "Copy diagram", "Save diagram as picture...", "Save diagram as SVG...",
          "Export model to XMI-file...", "Export PlantUML text...", "Export Mermaid text...",
          "Generate project report", "Preview project report", "Hide all members"})
        EXPECT_NE(classes->entry(QString::fromLatin1(caption)), nullptr) << caption;
    classes->update_states();
    EXPECT_FALSE(classes->entry(QStringLiteral("Generate project report"))->isVisible());
    EXPECT_FALSE(classes->entry(QStringLiteral("Preview project report"))->isVisible());
    EXPECT_FALSE(classes->entry(QStringLiteral("Export model to XMI-file..."))->isEnabled());
    uml::set_documentation_generator({[](TObjectModel&, const QString&, QString&) { return true; },
                                      [](TObjectModel&, QString&) { return true; }});
    classes->update_states();
    EXPECT_TRUE(classes->entry(QStringLiteral("Generate project report"))->isVisible());
    EXPECT_TRUE(classes->entry(QStringLiteral("Preview project report"))->isVisible());
    uml::set_documentation_generator({});

    // Import through the menu: the diagram comes to the front; no source
    // opens as a document until its box is double-clicked.
    prompts->open_names = {dir.filePath(QStringLiteral("Cow.java")),
                           dir.filePath(QStringLiteral("Base.java"))};
    classes->entry(QStringLiteral("Open Java files..."))->trigger();
    uml::TRtfdDiagram& diagram = classes->module().diagram();
    ASSERT_TRUE(classes->diagram_shown());
    EXPECT_EQ(main->flowchart_tabs()->currentIndex(), 0);
    ASSERT_TRUE(diagram.on_panel());
    EXPECT_EQ(diagram.package()->name(), "farm");
    EXPECT_EQ(diagram.boxes().size(), 2u);
    EXPECT_EQ(main->EditorCount(), 0);
    for (const auto& [name, box] : diagram.boxes())
        if (box->entity().name() == "Cow")
            emit main->box_page()->panel()->object_double_clicked(box);
    TMySynEdit* cow = main->FindEditor(dir.filePath(QStringLiteral("Cow.java")));
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(cow->caret_line(), 2);
    EXPECT_EQ(main->EditorCount(), 1);
    EXPECT_EQ(classes->module().config().RecentFiles.value(0),
              dir.filePath(QStringLiteral("Base.java")));
    classes->update_states();
    EXPECT_TRUE(classes->entry(QStringLiteral("Export model to XMI-file..."))->isEnabled());

    // The flowchart of a document does not take the page meanwhile.
    main->driver()->rebuild_boxes(main->CurrentEditor());
    EXPECT_TRUE(diagram.on_panel());

    // Hide all members through the menu.
    classes->entry(QStringLiteral("Hide all members"))->trigger();
    EXPECT_EQ(diagram.member_filter(), uml::filter_hide_all);

    // XMI export through the menu.
    prompts->save_names = {dir.filePath(QStringLiteral("farm.xmi"))};
    classes->entry(QStringLiteral("Export model to XMI-file..."))->trigger();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("farm.xmi"))));
    // The package shown as PlantUML and Mermaid text.
    prompts->save_names = {dir.filePath(QStringLiteral("farm.puml"))};
    classes->entry(QStringLiteral("Export PlantUML text..."))->trigger();
    prompts->save_names = {dir.filePath(QStringLiteral("farm.mmd"))};
    classes->entry(QStringLiteral("Export Mermaid text..."))->trigger();
    for (const char* name : {"farm.puml", "farm.mmd"}) {
        QFile text(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(text.readAll().contains("farm_Cow --|> farm_Base")) << name;
    }

    // Back to the flowchart, and to the diagram again.
    classes->entry(QStringLiteral("Show flowchart"))->trigger();
    EXPECT_FALSE(classes->diagram_shown());
    EXPECT_FALSE(diagram.on_panel());
    classes->entry(QStringLiteral("Show class diagram"))->trigger();
    EXPECT_TRUE(diagram.on_panel());
    EXPECT_EQ(diagram.boxes().size(), 2u);
    EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('\n').toStdString();
    delete main;
}

// The diagram's view entries in the Classes menu, and its keys on the
// "Flowchart -1" page: Ctrl+F opens the diagram's find box instead of the
// editor's Find dialog, Ctrl++ zooms, Backspace goes up to the overview.
TEST(ClassCommands, DiagramViewEntriesAndKeys) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("farm")));
    QDir().mkpath(dir.filePath(QStringLiteral("zoo")));
    std::ofstream(dir.filePath(QStringLiteral("zoo/Animal.java")).toStdString())
        << "package zoo;\npublic class Animal { }\n";
    std::ofstream(dir.filePath(QStringLiteral("farm/Cow.java")).toStdString())
        << "package farm;\npublic class Cow extends zoo.Animal { }\n";

    auto [main, prompts] = open_window();
    QApplication::setActiveWindow(main);
    TClassCommands* classes = main->class_commands();
    for (const char* caption : {"Up to package overview", "Find class...", "Zoom in", "Zoom out",
                                "Zoom 100%", "Fit to window"})
        EXPECT_NE(classes->entry(QString::fromLatin1(caption)), nullptr) << caption;
    EXPECT_EQ(classes->entry(QStringLiteral("Zoom in"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Plus));

    ASSERT_TRUE(classes->ImportFiles({dir.path()}));
    uml::TRtfdDiagram& diagram = classes->module().diagram();
    ASSERT_EQ(diagram.package(), &classes->module().model().root());
    classes->update_states();
    EXPECT_FALSE(classes->entry(QStringLiteral("Up to package overview"))->isEnabled());
    TConnectPanel* panel = main->box_page()->panel();
    for (const auto& [name, box] : diagram.boxes())
        if (box->entity().name() == "farm") panel->select_only(box);
    ASSERT_TRUE(diagram.open_selected_package());
    classes->update_states();
    EXPECT_TRUE(classes->entry(QStringLiteral("Up to package overview"))->isEnabled());

    // With a document open the editor's Find is there, and keeps away.
    main->NewEditor();
    int dialogs = 0;
    prompts->dialog_answer = [&dialogs](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    QTest::qWait(50);
    ASSERT_TRUE(main->data()->action(QStringLiteral("EditFind"))->isEnabled());
    panel->setFocus();
    ASSERT_TRUE(panel->hasFocus());
    QTest::keyClick(panel, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(classes->navigator().find_box()->isVisible());
    EXPECT_EQ(dialogs, 0);
    QTest::keyClicks(classes->navigator().find_box(), QStringLiteral("cow"));
    QTest::keyClick(classes->navigator().find_box(), Qt::Key_Return);
    ASSERT_EQ(panel->selected_objects().size(), 1u);
    EXPECT_EQ(static_cast<uml::TRtfdBox*>(panel->selected_objects().front())->entity().name(),
              "Cow");
    QTest::keyClick(classes->navigator().find_box(), Qt::Key_Escape);
    ASSERT_TRUE(panel->hasFocus());
    QTest::keyClick(panel, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(panel->zoom(), 1.25);
    classes->entry(QStringLiteral("Zoom 100%"))->trigger();
    EXPECT_DOUBLE_EQ(panel->zoom(), 1.0);
    QTest::keyClick(panel, Qt::Key_Backspace);
    EXPECT_EQ(diagram.package(), &classes->module().model().root());
    EXPECT_EQ(main->EditorCount(), 1);
    delete main;
}

namespace {

// Prompts that name the picture file too.
struct picture_prompts : scripted_prompts {
    QString picture;
    QString image_file(QWidget*, const QString&) override { return picture; }
};

} // namespace

TEST(ClassCommands, SavingABigPictureKeepsTheWindowResponding) {
    QTemporaryDir dir;
    std::ofstream(dir.filePath(QStringLiteral("Hen.java")).toStdString())
        << "package farm;\npublic class Hen { public Hen() {} public int eggs() { return 1; } }\n";
    auto* main = new TMainform;
    auto owned = std::make_unique<picture_prompts>();
    picture_prompts* prompts = owned.get();
    main->set_prompts(std::move(owned));
    new TeditorDataModule(main);
    main->resize(1000, 700);
    main->show();
    TClassCommands* classes = main->class_commands();
    prompts->open_names = {dir.filePath(QStringLiteral("Hen.java"))};
    classes->entry(QStringLiteral("Open Java files..."))->trigger();
    ASSERT_TRUE(classes->module().diagram().on_panel());
    classes->update_states();
    ASSERT_TRUE(classes->entry(QStringLiteral("Save diagram as picture..."))->isEnabled());

    // A tall panel is painted in a dozen bands; between them the progress
    // window shows how far it got and the event loop runs.
    TConnectPanel* panel = classes->module().diagram().panel();
    panel->resize(1500, 6000);
    int ticks = 0;
    QString progress_caption;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        if (QWidget* modal = QApplication::activeModalWidget())
            progress_caption = modal->windowTitle();
    });
    timer.start(0);
    prompts->picture = dir.filePath(QStringLiteral("farm.png"));
    classes->entry(QStringLiteral("Save diagram as picture..."))->trigger();
    timer.stop();
    EXPECT_GT(ticks, 5);
    EXPECT_EQ(progress_caption, QStringLiteral("Saving picture..."));
    const QImage saved(prompts->picture);
    EXPECT_EQ(saved.size(), QSize(1500, 6000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // A BMP beyond 4 GB is refused with a message, and nothing is written.
    panel->resize(40000, 40000);
    prompts->picture = dir.filePath(QStringLiteral("farm.bmp"));
    classes->entry(QStringLiteral("Save diagram as picture..."))->trigger();
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages.front().contains(QStringLiteral("more than a BMP file holds")));
    EXPECT_FALSE(QFile::exists(prompts->picture));
    delete main;
}
