// The four Office export commands in the main window: where they stand in the
// Export menu, the tool bar and the editor popup, when they are enabled, and
// the dialog each shows for the current document.
#include "editor/mysynedit.h"
#include "explorer/codeexplorer.h"
#include "exportui/exportdialog.h"
#include "workspace/datamod.h"
#include "workspace/explorerlink.h"
#include "workspace/exportcommands.h"
#include "workspace/flowdriver.h"
#include "workspace/umainform.h"
#include "tests/support/office_check.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

using namespace quill;

namespace {

// Prompts that collect every message instead of showing a box, so the test can read the text the
// export dialogs report.
struct recorded_prompts : TPrompts {
    QStringList messages;
    void message(QWidget*, const QString& text) override { messages << text; }
};

// Lists the action captions in order, with "-" for each separator, so a menu's layout can be
// compared as one joined string.
QStringList captions_of(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

} // namespace

TEST(ExportCommands, MenusToolBarPopupStatesAndDialogs) {
    auto* main = new TMainform;
    // The window takes ownership of the prompts. The raw pointer stays usable until main is
    // deleted at the end of the test.
    auto owned = std::make_unique<recorded_prompts>();
    recorded_prompts* prompts = owned.get();
    main->set_prompts(std::move(owned));
    new TeditorDataModule(main);
    TeditorDataModule* data = main->data();
    main->resize(1200, 800);
    // The window is shown so that the dialogs opened below can be checked with isVisible.
    main->show();

    QMenu* exports = nullptr;
    // Finds the Export menu by its caption, ampersand included.
    for (QAction* a : main->menuBar()->actions())
        if (a->text() == QStringLiteral("Expor&t")) exports = a->menu();
    ASSERT_NE(exports, nullptr);
    EXPECT_EQ(captions_of(exports->actions()).mid(0, 5).join('|'),
              QStringLiteral("Export flowchart to Visio|Export flowchart to PowerPoint|"
                             "Export flowchart to Word|Export flowchart to Excel|"
                             "Export flowchart as Image"));
    QToolBar* bar = main->findChild<QToolBar*>(QStringLiteral("Tools"));
    ASSERT_NE(bar, nullptr);
    const QStringList tools = captions_of(bar->actions());
    const int image = tools.indexOf(QStringLiteral("Export flowchart as Image"));
    ASSERT_GE(image, 0);
    // The tool bar holds the same five commands as the menu in reverse order, starting at the
    // image export.
    EXPECT_EQ(tools.mid(image, 5).join('|'),
              QStringLiteral("Export flowchart as Image|Export flowchart to Excel|"
                             "Export flowchart to Word|Export flowchart to PowerPoint|"
                             "Export flowchart to Visio"));
    // Each name in TExportCommands::names must have an action in the editor popup, a tooltip equal
    // to its text, and an icon.
    for (const char* name : TExportCommands::names) {
        QAction* a = data->action(QString::fromLatin1(name));
        EXPECT_TRUE(main->editor_popup()->actions().contains(a)) << name;
        EXPECT_EQ(a->toolTip(), a->text()) << name;
        EXPECT_FALSE(a->icon().isNull()) << name;
    }

    // Off without marks; on once a routine is charted.
    TMySynEdit* ed = main->OpenFile(QStringLiteral(QUILL_SAMPLES "/c++.cpp"), 1);
    main->TabChanged();
    main->UpdateCommandStates();
    // No routine is charted yet, so there are no marks and the Visio command is off.
    EXPECT_FALSE(data->action(QStringLiteral("ac_visio"))->isEnabled());
    // Waits for the explorer to finish parsing the sample, because the driver's click below needs
    // the routine tree.
    while (main->explorer_link()->explorer()->is_updating())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ed->set_caret(5, 170);
    // The driver charts the routine at the caret and sets the marks the export commands need. The
    // names checked below show it is process_orders.
    main->driver()->editor_click(ed);
    main->UpdateCommandStates();
    for (const char* name : TExportCommands::names)
        EXPECT_TRUE(data->action(QString::fromLatin1(name))->isEnabled()) << name;

    // Each command shows its dialog, proposing a name for the routine.
    for (int i = 0; i < 4; ++i) {
        data->action(QString::fromLatin1(TExportCommands::names[i]))->trigger();
        TExportOptionsDialog* d = main->export_commands()->dialog(TExportCommands::app_of(i));
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        const auto* name = qobject_cast<QComboBox*>(d->field(option_field::outname));
        // The proposed output name is the file name, a dash, the routine name and the
        // application's extension.
        EXPECT_EQ(name->currentText().toStdString(),
                  "c++.cpp-process_orders" + std::string(extension_of(TExportCommands::app_of(i))));
        d->reject();
    }
    // Its messages come through the window's prompts: beside the test program
    // there are no stencils, and the output folder typed here does not exist.
    prompts->messages.clear();
    data->action(QStringLiteral("ac_visio"))->trigger();
    {
        TExportOptionsDialog* visio = main->export_commands()->dialog(office_app::visio);
        export_form f = visio->form();
        f.outpath = "/no/such/folder/";
        visio->set_form(f);
        // Starting with the bad folder produces one message per problem, in the order they are
        // checked.
        visio->start();
    }
    EXPECT_EQ(prompts->messages.join('|').toStdString(),
              "stencil file withcode does not exist, use default stencil|"
              "template does not exist, use default template |"
              "Output path does not exist, please reset it");
    main->export_commands()->dialog(office_app::visio)->reject();

    // Excel and PowerPoint write, without a template, a new workbook or
    // presentation under the output name and its time-stamped companion.
    QTemporaryDir out;
    std::vector<std::filesystem::path> written;
    for (const office_app app : {office_app::excel, office_app::powerpoint}) {
        // Index 3 is the Excel command and index 1 the PowerPoint command, matching the menu order
        // checked above.
        const int i = app == office_app::excel ? 3 : 1;
        data->action(QString::fromLatin1(TExportCommands::names[i]))->trigger();
        TExportOptionsDialog* d = main->export_commands()->dialog(app);
        export_form f = d->form();
        f.outpath = out.path().toStdString();
        // An empty template path selects the case without a template.
        f.temlpath.clear();
        d->set_form(f);
        prompts->messages.clear();
        d->start();
        EXPECT_TRUE(prompts->messages.isEmpty()) << prompts->messages.join('|').toStdString();
        const std::string name = "c++.cpp-process_orders" + std::string(extension_of(app));
        // last_output is the output folder joined with the proposed name.
        EXPECT_EQ(d->last_output().toStdString(), out.path().toStdString() + "/" + name);
        int companions = 0;
        for (const auto& entry : std::filesystem::directory_iterator(out.path().toStdString()))
            if (entry.path().filename().string().ends_with("-" + name)) ++companions;
        EXPECT_EQ(companions, 1);
        EXPECT_TRUE(std::filesystem::exists(out.path().toStdString() + "/" + name));
        written.push_back(out.path().toStdString() + "/" + name);
        d->reject();
    }
    std::string error;
    // Turns each written file into its text, or fills error and returns nothing.
    const auto texts = fixtures::rendered_texts(written, error);
    ASSERT_TRUE(texts) << error;
    for (const std::string& text : *texts)
        EXPECT_NE(fixtures::squeezed(text).find("intprocessed=0;"), std::string::npos) << text;
    // Clearing the modified flag keeps the window's deletion from asking to save the sample.
    ed->setModified(false);
    delete main;
}
