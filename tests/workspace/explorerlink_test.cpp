// The code explorer in the main window: it follows the current document, its
// text changes and language, and a chosen routine is marked in the editor.
#include "explorer/codeexplorer.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "workspace/explorerlink.h"
#include "explorer/explorerproperties.h"
#include "editor/mysynedit.h"
#include "workspace/umainform.h"

#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace quill;

namespace {

// The C++ source the explorer parses for both tests; the numbers beside each line are the 1-based
// lines that the caret and mark checks expect. The last routine, open, never gets its closing
// brace.
const char* const cpp_file = "class A {\n"                 // 1
                             "public:\n"                   // 2
                             "    A();\n"                  // 3
                             "    int f() { return 1; }\n" // 4
                             "};\n"                        // 5
                             "void A::g() {\n"             // 6
                             "    g();\n"                  // 7
                             "}\n"                         // 8
                             "int h()\n"                   // 9
                             "{\n"                         // 10
                             "    return 2;\n"             // 11
                             "}\n"                         // 12
                             "void open() {\n"             // 13
                             "    x();\n";                 // 14

// Builds a fresh main window and data module for each test. The explorer and its link are taken
// from that window, so they live and die with it.
class ExplorerInWorkspace : public ::testing::Test {
protected:
    void SetUp() override {
        // Resets the shared explorer properties so that options left behind by an earlier test
        // cannot change what the tree shows.
        explorer_properties() = TCodeExplorerProperties{};
        main = new TMainform;
        // The data module gets the main window as its parent, so deleting main in TearDown frees
        // the module as well.
        new TeditorDataModule(main);
        link = main->explorer_link();
        explorer = link->explorer();
    }
    void TearDown() override {
        // Clearing every editor's modified flag first keeps the window's teardown from asking to
        // save the test documents.
        for (int i = 0; i < main->EditorCount(); ++i)
            main->EditorAt(i)->setModified(false);
        delete main;
    }
    // Writes the text into the temporary directory and returns the full path. A failed open is
    // reported as a test failure, but the path is still returned.
    QString write(const QString& name, const char* text) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return path;
    }
    // Pumps the event loop in 5 ms slices and sleeps 1 ms between them until the explorer's update
    // ends. After at most 60000 rounds it fails if the explorer is still updating.
    void wait() {
        for (int i = 0; i < 60000 && explorer->is_updating(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (explorer->is_updating()) QThread::msleep(1);
        }
        ASSERT_FALSE(explorer->is_updating());
    }
    // Searches the whole tree recursively for an exact name and returns the first match, or null
    // when there is none.
    QTreeWidgetItem* node(const char* name) const {
        const auto found = explorer->tree()->findItems(QString::fromLatin1(name),
                                                       Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Returns the line of bookmark k, or 0 when that bookmark is unset. Every mark the link sets
    // is expected in column 1.
    static int mark_line(TMySynEdit* ed, int k) {
        int column = 0, line = 0;
        if (!ed->bookmark(k, column, line)) return 0;
        EXPECT_EQ(column, 1);
        return line;
    }

    // Holds the written files and is removed together with the fixture.
    QTemporaryDir dir;
    TMainform* main = nullptr;
    TExplorerLink* link = nullptr;
    TfrmCodeExplorer* explorer = nullptr;
};

} // namespace

TEST_F(ExplorerInWorkspace, SitsInTheFunctionTabAndFollowsTheDocuments) {
    EXPECT_EQ(main->left_tabs()->tabText(1), QStringLiteral("Function"));
    EXPECT_EQ(explorer->parentWidget(), main->left_tabs()->widget(1));
    // The link's periodic refresh is already running as soon as the window exists, before any
    // document is opened.
    EXPECT_TRUE(link->refresh_timer()->isActive());
    EXPECT_EQ(link->refresh_timer()->interval(), 5000);

    const QString path = write(QStringLiteral("a.cpp"), cpp_file);
    TMySynEdit* cpp = main->OpenFile(path, 1);
    ASSERT_NE(cpp, nullptr);
    EXPECT_EQ(explorer->document(), cpp);
    EXPECT_EQ(explorer->windowTitle(), QStringLiteral("Exploring ") + path);
    wait();
    ASSERT_NE(node("h"), nullptr);

    // Typing marks an update as pending; the refresh runs it.
    cpp->setCursorPosition(cpp->lines() - 1, 0);
    // The caret sits at the start of the last line. Inserting "}" there first closes open's body,
    // so added becomes a complete routine of its own.
    cpp->insert(QStringLiteral("}\nvoid added() {\n}\n"));
    EXPECT_TRUE(explorer->is_pending());
    int refreshed = 0;
    QObject::connect(link, &TExplorerLink::refreshed, [&] { ++refreshed; });
    // refresh returns true only when an update was pending and it started one. The second call
    // below therefore returns false.
    EXPECT_TRUE(link->refresh());
    wait();
    EXPECT_EQ(refreshed, 1);
    EXPECT_NE(node("added"), nullptr);
    EXPECT_FALSE(link->refresh()); // nothing pending any more

    // Another tab in an edit-only language: no categories.
    TMySynEdit* text = main->OpenFile(write(QStringLiteral("notes.txt"), "plain words\n"), 1);
    ASSERT_NE(text, nullptr);
    wait();
    EXPECT_EQ(explorer->document(), text);
    EXPECT_EQ(explorer->tree()->topLevelItemCount(), 0);

    // Back to the C++ tab, then the language selector set to Pascal.
    main->document_tabs()->setCurrentWidget(cpp);
    // Switching the current widget alone is not relied on; TabChanged is what makes the window
    // point the explorer back at the C++ editor.
    main->TabChanged();
    wait();
    EXPECT_EQ(explorer->document(), cpp);
    EXPECT_NE(node("added"), nullptr);
    main->LanguageChosen(5);
    wait();
    // With the C++ text read as Pascal, the tree has four top-level entries, and none of them
    // holds added.
    EXPECT_EQ(explorer->tree()->topLevelItemCount(), 4);
    EXPECT_EQ(node("added"), nullptr);

    // "Close" in the explorer's popup folds the left panel away.
    emit explorer->close_requested();
    // The signal reaches the main window through the link, which folds the collapse panel.
    EXPECT_TRUE(main->left_panel()->collapsed());
}

TEST_F(ExplorerInWorkspace, ChoosingARoutineSetsTheMarksAndAsksForTheChart) {
    TMySynEdit* ed = main->OpenFile(write(QStringLiteral("b.cpp"), cpp_file), 1);
    ASSERT_NE(ed, nullptr);
    wait();
    // Records every call to the two link callbacks, so each choice can check which callback fired
    // and for which editor.
    std::vector<TMySynEdit*> charted, cleared;
    link->chart_requested = [&](TMySynEdit* d) { charted.push_back(d); };
    link->chart_cleared = [&](TMySynEdit* d) { cleared.push_back(d); };

    // One row per chosen routine. caret_line and the marks use the numbers noted beside cpp_file.
    struct choice {
        const char* name;
        bool from_tree;
        int caret_line;           // 0: the caret stays where it was
        int begin_mark, end_mark; // 0: no mark
    };
    const choice choices[] = {
        {"h", true, 9, 10, 12},   // body below the declaration
        {"g", true, 6, 7, 8},     // body opens on the declaration line
        {"f", true, 4, 4, 4},     // one-line body: the marks stay on it
        {"g", false, 0, 7, 8},    // on behalf of the driver: no jump to the declaration
        {"open", true, 13, 0, 0}, // body without end: the marks go
    };
    for (const choice& c : choices) {
        SCOPED_TRACE(c.name);
        ed->set_caret(1, 2);
        charted.clear();
        cleared.clear();
        QTreeWidgetItem* n = node(c.name);
        ASSERT_NE(n, nullptr);
        explorer->tree()->setCurrentItem(n);
        // With from_tree false the routine is still named in the chart and the marks are still
        // set, but the caret does not jump to the declaration.
        explorer->choose_routine(c.from_tree);
        EXPECT_EQ(ed->chart.function_name, c.name);
        EXPECT_EQ(ed->caret_line(), c.caret_line == 0 ? 2 : c.caret_line);
        EXPECT_EQ(mark_line(ed, TMySynEdit::begin_mark), c.begin_mark);
        EXPECT_EQ(mark_line(ed, TMySynEdit::end_mark), c.end_mark);
        // A chart is requested exactly once when a begin mark was set. Otherwise the chart is
        // cleared exactly once, as for open, whose body never ends.
        EXPECT_EQ(charted.size(), c.begin_mark > 0 ? 1u : 0u);
        EXPECT_EQ(cleared.size(), c.begin_mark > 0 ? 0u : 1u);
        if (!charted.empty()) {
            EXPECT_EQ(charted[0], ed);
        }
    }
}
