/*
 * Exercises the main form together with its data module: new and opened documents and their
 * languages, captions and status panels, the recent-file list and the settings, command states,
 * byte-exact open and save with backups, the save, close and shutdown questions, source and header
 * pairing, the side panels, bookmarks, auto indent, hints, the first start, window sizing, the
 * file dialogs and the exception hook. Each test gets a fresh form whose scripted_prompts answer
 * from queues (save_names, confirms, yes_nos, open_names) and record what was asked. Files live in
 * a temporary folder.
 */
#include "workspace/application.h"
#include "workspace/datamod.h"
#include "editor/mysynedit.h"
#include "workspace/umainform.h"
#include "tests/support/scripted_prompts.h"

#include "workspace/collapsepanel.h"
#include "flowchart/flowgrid.h"
#include "editor/colourings.h"
#include "text/textfile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <unistd.h>

using namespace quill;

namespace {

// Returns the file's raw bytes. If the file cannot be opened the stream yields nothing and the
// result is an empty string.
std::string slurp(const QString& path) {
    // QFile::encodeName turns the QString path into the local 8-bit file name the stream needs.
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the bytes exactly as given, replacing any earlier content; binary mode keeps line breaks
// from being translated.
void spit(const QString& path, std::string_view bytes) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class Workspace : public ::testing::Test {
protected:
    // The settings file is deleted before the form exists, so recent files or options saved by an
    // earlier test are not read back in.
    void SetUp() override {
        QFile::remove(QStandardPaths_settings());
        main = new TMainform;
        auto owned = std::make_unique<scripted_prompts>();
        prompts = owned.get();
        main->set_prompts(std::move(owned));
        new TeditorDataModule(main);
        data = main->data();
    }
    void TearDown() override {
        // Nothing left to ask about.
        for (int i = 0; i < main->EditorCount(); ++i)
            main->EditorAt(i)->setModified(false);
        delete main;
    }
    // Builds a throwaway form and module only to learn the settings path; both are destroyed when
    // the function returns.
    static QString QStandardPaths_settings() {
        TMainform probe;
        TeditorDataModule module(&probe);
        return module.settings_file;
    }
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString write(const QString& name, std::string_view bytes) const {
        spit(file(name), bytes);
        return file(name);
    }
    // Inserts the bytes at the caret with SCI_ADDTEXT and an explicit length. The text enters the
    // editor as raw bytes and marks the document modified.
    void type(TMySynEdit* ed, const char* text) {
        ed->SendScintilla(QsciScintilla::SCI_ADDTEXT, std::strlen(text), text);
    }
    // The action is dereferenced without a check, so the command name has to exist.
    bool enabled(const char* command) const {
        return data->action(QString::fromLatin1(command))->isEnabled();
    }

    QTemporaryDir dir;
    TMainform* main = nullptr;
    TeditorDataModule* data = nullptr;
    scripted_prompts* prompts = nullptr;
};

} // namespace

// CurrentEditor creates "New1" when no document is open. A later NewEditor takes the language
// selector's current index, along with the converter code and colouring that go with it, and
// starts unsaved, unmodified and with the default editor settings.
TEST_F(Workspace, NewDocumentsAndTheirSetUp) {
    EXPECT_EQ(main->EditorCount(), 0);
    TMySynEdit* first = main->CurrentEditor(); // there is always a current document
    EXPECT_EQ(main->EditorCount(), 1);
    EXPECT_EQ(main->tab_caption(first), QStringLiteral("New1"));
    main->language_selector()->setCurrentIndex(13);
    TMySynEdit* second = main->NewEditor();
    EXPECT_EQ(main->tab_caption(second), QStringLiteral("New2"));
    EXPECT_EQ(main->CurrentEditor(), second);
    EXPECT_EQ(second->chart.language_index, 13);
    EXPECT_EQ(second->chart.converter_code, 11);
    EXPECT_EQ(second->current_colouring(), HighlighterOfIndex(13));
    EXPECT_TRUE(second->file_path.isEmpty());
    EXPECT_FALSE(second->isModified());
    EXPECT_EQ(second->tabWidth(), 8);
    EXPECT_EQ(second->edgeColor(), QColor(236, 233, 216));
    EXPECT_EQ(second->marginWidth(1), 13);
    EXPECT_EQ(second->band_end.line, 0);
    EXPECT_EQ(main->EditorAt(0), first);
    // Ctrl+E deletes the caret line.
    type(second, "one\ntwo\n");
    second->setCursorPosition(0, 1);
    second->SendScintilla(QsciScintilla::SCI_LINEDELETE);
    EXPECT_EQ(second->text_bytes(), "two\n");
}

TEST_F(Workspace, WindowCaptionAndStatusBar) {
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillpad V2.7 Build 1030"));
    main->NewEditor();
    main->TabChanged();
    // An unsaved document leaves nothing after the dash.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillpad V2.7 Build 1030 - "));
    const QString path = write(QStringLiteral("a.cpp"), "int x;\nint y;\n");
    main->OpenFile(path, 1);
    // With a file open, the title ends in its full path after the dash.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillpad V2.7 Build 1030 - ") + path);
    main->SetStatusText(QStringLiteral("3:4"), 2);
    // ShowStatusMessage writes to panel 4 with one leading blank, while SetStatusText writes the
    // text as given.
    main->ShowStatusMessage(QStringLiteral("done"));
    EXPECT_EQ(main->status_text(2), QStringLiteral("3:4"));
    EXPECT_EQ(main->status_text(4), QStringLiteral(" done"));
    main->CurrentEditor()->setCursorPosition(1, 2);
    main->UpdateCommandStates();
    EXPECT_EQ(main->status_text(0), QStringLiteral("3"));
    EXPECT_EQ(main->status_text(1), QStringLiteral("3:2"));
}

// The position panels are at least their design width and grow with their
// text: the positions of a large file are never cut off.
TEST_F(Workspace, StatusPanelsShowTheirWholeText) {
    main->resize(900, 500);
    main->show();
    const QString texts[4] = {QStringLiteral("1234567"), QStringLiteral("12345:1234567"),
                              QStringLiteral("123:4567"), QStringLiteral("12345678:12345999")};
    const int design[4] = {50, 80, 80, 100};
    QList<QLabel*> panels;
    // The five status panels are the labels with a sunken panel frame; other labels in the status
    // bar are skipped.
    for (QLabel* label : main->statusBar()->findChildren<QLabel*>())
        if (label->frameStyle() == (QFrame::Panel | QFrame::Sunken)) panels << label;
    ASSERT_EQ(panels.size(), 5);
    for (int i = 0; i < 4; ++i) {
        // The panels are emptied first so their design widths (50, 80, 80 and 100) can be checked
        // with no text holding them open.
        main->SetStatusText(QString(), i);
    }
    QApplication::processEvents();
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(panels[i]->width(), design[i]) << i;
    for (int i = 0; i < 4; ++i)
        main->SetStatusText(texts[i], i);
    QApplication::processEvents();
    // Each panel's contents area must be at least as wide as its text as drawn in its own font.
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(panels[i]->contentsRect().width(),
                  panels[i]->fontMetrics().horizontalAdvance(texts[i]))
            << texts[i].toStdString();
    }
}

TEST_F(Workspace, FindEditorComparesFiles) {
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString lower = write(QStringLiteral("sub/case.c"), "a");
    const QString upper = write(QStringLiteral("sub/CASE.c"), "b");
    TMySynEdit* ed = main->OpenFile(lower, 1);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(main->FindEditor(lower), ed);
    // An empty path matches no document.
    EXPECT_EQ(main->FindEditor(QString()), nullptr);
    // The same path again, also through a link or "..", finds the open document.
    QFile::link(lower, file(QStringLiteral("link.c")));
    EXPECT_EQ(main->FindEditor(file(QStringLiteral("link.c"))), ed);
    EXPECT_EQ(main->FindEditor(file(QStringLiteral("sub/../sub/case.c"))), ed);
    // Letter case makes another file here: it opens in a tab of its own.
    EXPECT_EQ(main->FindEditor(upper), nullptr);
    TMySynEdit* other = main->OpenFile(upper, 1);
    EXPECT_NE(other, ed);
    EXPECT_EQ(main->EditorCount(), 2);
    // Opening a path that is open activates its tab.
    EXPECT_EQ(main->OpenFile(lower, 1), ed);
    EXPECT_EQ(main->CurrentEditor(), ed);
    EXPECT_EQ(main->EditorCount(), 2);
}

// The recent list holds 10 entries, oldest first. It is written to the settings as Item_0 onward
// under the section checked below, and read back by a new form.
TEST_F(Workspace, RecentFilesRulesAndSettings) {
    QStringList paths;
    for (int i = 0; i < 11; ++i)
        paths << write(QStringLiteral("f%1.txt").arg(i), "x");
    for (int i = 0; i < 10; ++i)
        main->OpenFile(paths[i], 1);
    EXPECT_EQ(data->recent_files.items(), paths.mid(0, 10));
    // The eleventh distinct file pushes the oldest out.
    main->OpenFile(paths[10], 1);
    // After the eleventh file, entries 1 to 10 remain and paths[0] has been dropped.
    EXPECT_EQ(data->recent_files.items(), paths.mid(1, 10));
    // Reopening a listed file moves it to the end.
    main->AddRecentFile(paths[3]);
    QStringList expected = paths.mid(1, 10);
    expected.removeAll(paths[3]);
    expected << paths[3];
    EXPECT_EQ(data->recent_files.items(), expected);
    ASSERT_EQ(main->recent_menu()->actions().size(), 10);
    // Menu entries are numbered from "&1", starting with the oldest item.
    EXPECT_EQ(main->recent_menu()->actions().first()->text(),
              QStringLiteral("&1 ") + expected.first());
    EXPECT_TRUE(main->recent_menu()->isEnabled());

    data->save_settings();
    const std::string ini = slurp(data->settings_file);
    // The section name contains a literal backslash, written "\\" in the C++ string.
    const std::string section =
        "[main\\TMainform.MRUManager]\nItem_0=" + expected.first().toStdString() + "\n";
    EXPECT_NE(ini.find(section), std::string::npos) << ini;
    // No key starting with "User_" may appear in the file.
    EXPECT_EQ(ini.find("User_"), std::string::npos);
    // A new start reads the list back.
    TMainform again;
    TeditorDataModule module(&again);
    EXPECT_EQ(module.recent_files.items(), expected);
    // Choosing an item opens the file.
    for (int i = 0; i < main->EditorCount(); ++i)
        main->EditorAt(i)->setModified(false);
    // The first menu entry is Item_0. Triggering it opens that file, which then becomes the
    // current document.
    main->recent_menu()->actions().first()->trigger();
    EXPECT_EQ(main->CurrentEditor()->file_path, expected.first());
}

TEST_F(Workspace, EmptyRecentListDisablesItsMenu) {
    // SetUp deleted the settings file, so the list starts empty and its menu is disabled.
    EXPECT_TRUE(data->recent_files.items().isEmpty());
    EXPECT_FALSE(main->recent_menu()->isEnabled());
}

TEST_F(Workspace, CommandStates) {
    TMySynEdit* ed = main->NewEditor();
    // With an empty clipboard and an empty document, every command listed below is disabled.
    QApplication::clipboard()->clear();
    main->UpdateCommandStates();
    for (const char* command :
         {"EditCopy", "EditCut", "EditUndo", "EditRedo", "filesave", "EditPaste"})
        EXPECT_FALSE(enabled(command)) << command;
    type(ed, "hello world");
    ed->setSelection(0, 0, 0, 5);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    main->UpdateCommandStates();
    for (const char* command :
         {"EditCopy", "EditCut", "EditUndo", "filesave", "EditPaste", "filesaveall"})
        EXPECT_TRUE(enabled(command)) << command;
    ed->undo();
    main->UpdateCommandStates();
    EXPECT_TRUE(enabled("EditRedo"));
    // Only Save All itself disables Save All.
    data->action(QStringLiteral("filesaveall"))->setEnabled(false);
    ed->setModified(false);
    main->UpdateCommandStates();
    EXPECT_FALSE(enabled("filesaveall"));
    type(ed, "x");
    main->UpdateCommandStates();
    EXPECT_TRUE(enabled("filesaveall"));
}

TEST_F(Workspace, LeftPanelFollowsTheLanguage) {
    // Each row gives a language index, whether the left panel should be collapsed, the expected
    // caption of tab 0 (null when not checked) and the expected current tab (-1 when not checked).
    struct row {
        int language;
        bool collapsed;
        const char* class_caption;
        int active_tab;
    } rows[] = {{2, false, "Class", 0}, {3, false, "", 1},      {5, false, "", 1},
                {9, false, "", 1},      {0, true, nullptr, -1}, {13, true, nullptr, -1}};
    main->NewEditor();
    for (const auto& r : rows) {
        // Tab 0 is made current before each language, so a change of current tab can only come
        // from LanguageChosen or UpdateCommandStates.
        main->left_tabs()->setCurrentIndex(0);
        main->LanguageChosen(r.language);
        main->UpdateCommandStates();
        EXPECT_EQ(main->left_panel()->collapsed(), r.collapsed) << r.language;
        if (r.class_caption != nullptr) {
            EXPECT_EQ(main->left_tabs()->tabText(0), QString::fromLatin1(r.class_caption))
                << r.language;
        }
        if (r.active_tab >= 0) {
            EXPECT_EQ(main->left_tabs()->currentIndex(), r.active_tab) << r.language;
        }
    }
}

TEST_F(Workspace, LanguageSelectorAndTabs) {
    TMySynEdit* a = main->OpenFile(write(QStringLiteral("a.pas"), "begin end."), 1);
    TMySynEdit* b = main->NewEditor();
    // LanguageChosen applies to the current document, b, and sets its converter code and colouring
    // as well.
    main->LanguageChosen(20);
    EXPECT_EQ(b->chart.language_index, 20);
    EXPECT_EQ(b->chart.converter_code, 14);
    EXPECT_EQ(b->current_colouring(), HighlighterOfIndex(20));
    main->document_tabs()->setCurrentWidget(a);
    // After the switch to a, TabChanged sets the selector back to a's own language, which was
    // detected from ".pas" as index 5.
    main->TabChanged();
    EXPECT_EQ(main->language_selector()->currentIndex(), 5);
    EXPECT_EQ(main->language_selector()->count(), 68); // the 67 entries and TypeScript after them
    EXPECT_EQ(main->language_selector()->maxVisibleItems(), 48);
    EXPECT_EQ(main->level_selector()->count(), 11);
    EXPECT_EQ(main->display_selector()->itemText(4), QStringLiteral("Big graphic"));
}

TEST_F(Workspace, OpenDetectsOrTakesTheLanguage) {
    // Each row gives a file name, its content, the filter entry passed to OpenFile and the
    // expected language. Entry 1 is the "All files" filter, as DialogFilters shows. With it the
    // language comes from the name or, for ".bas" and ".sql", from the content. Other entries can
    // override the detection, though q.bas with entry 23 ends up as 22.
    struct row {
        const char* name;
        const char* text;
        int entry;
        int language;
    } rows[] = {
        {"notes.txt", "", 1, 38},
        {"lib.inc", "", 1, 14},
        {"x.h", "", 1, 2},
        {"y.h", "", 62, 62},
        {"q.bas", "x", 23, 22},
        {"v.bas", "x", 1, 19},
        {"p.bas", "PRINT \"a\"", 1, 22},
        {"s.sql", "a := 1", 1, 15},
        {"t.sql", "go", 1, 18},
        {"m.asm", "", 24, 24},
        {"Makefile", "", 1, 0},
        {"u.CPP", "", 1, 2},
    };
    // The selector is reset to 0 before each file so the previous file's language cannot carry
    // over.
    main->language_selector()->setCurrentIndex(0);
    for (const auto& r : rows) {
        TMySynEdit* ed = main->OpenFile(write(QString::fromLatin1(r.name), r.text), r.entry);
        ASSERT_NE(ed, nullptr) << r.name;
        EXPECT_EQ(ed->chart.language_index, r.language) << r.name;
        EXPECT_EQ(ed->current_colouring(), HighlighterOfIndex(r.language)) << r.name;
        EXPECT_EQ(main->tab_caption(ed), QString::fromLatin1(r.name));
        main->language_selector()->setCurrentIndex(0);
    }
    // Open with several files selected opens them in dialog order.
    prompts->open_names = {write(QStringLiteral("o1.c"), "1"), write(QStringLiteral("o2.c"), "2"),
                           file(QStringLiteral("x.h"))};
    const int before = main->EditorCount();
    main->FileOpen();
    EXPECT_EQ(main->EditorCount(), before + 2);
    EXPECT_EQ(main->tab_caption(main->EditorAt(before)), QStringLiteral("o1.c"));
    EXPECT_EQ(main->tab_caption(main->EditorAt(before + 1)), QStringLiteral("o2.c"));
    EXPECT_EQ(main->CurrentEditor()->file_path, file(QStringLiteral("x.h")));
}

TEST_F(Workspace, MissingAndUnreadableFiles) {
    // An empty path fails without a message; the messages check below holds only the missing
    // file's message.
    EXPECT_EQ(main->OpenFile(QString(), 1), nullptr);
    EXPECT_EQ(main->OpenFile(file(QStringLiteral("none.c")), 1), nullptr);
    EXPECT_EQ(prompts->messages,
              QStringList{QStringLiteral("file not found:") + file(QStringLiteral("none.c"))});
    EXPECT_EQ(main->EditorCount(), 0);
    // A folder is refused, and no tab is added.
    EXPECT_EQ(main->OpenFile(dir.path(), 1), nullptr);
    EXPECT_EQ(main->EditorCount(), 0);
    // A line too long to lay out in reasonable time: refused with a clear message.
    const QString long_line = write(QStringLiteral("long.min.js"), std::string(5u << 20, 'x'));
    EXPECT_EQ(main->OpenFile(long_line, 1), nullptr);
    EXPECT_EQ(prompts->messages.last(),
              long_line + QStringLiteral(" is not opened: it has a line of "
                                         "5.0 MB, and lines up to 4 MB can be shown."));
    EXPECT_EQ(main->EditorCount(), 0);
    // A file that cannot be read leaves no half-opened tab.
    const QString locked = write(QStringLiteral("locked.c"), "secret");
    QFile::setPermissions(locked, QFileDevice::Permissions());
    // Permission bits do not stop root from reading, so the unreadable-file checks run only for
    // other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(main->OpenFile(locked, 1), nullptr);
        EXPECT_TRUE(prompts->messages.last().startsWith(QStringLiteral("Cannot open")));
        EXPECT_EQ(main->EditorCount(), 0);
    }
}

// The backup takes the file's base name with ".sbak", so "x.cpp" and "x.h" share "x.sbak". Saving
// the header therefore replaces the backup left by the source.
TEST_F(Workspace, SaveKeepsABackupAndTheMarker) {
    const QString cpp = write(QStringLiteral("x.cpp"), "old cpp\n");
    const QString h = write(QStringLiteral("x.h"), "old h\n");
    TMySynEdit* ed = main->OpenFile(cpp, 1);
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("x.cpp"));
    type(ed, "// ");
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("x.cpp *"));
    // An edit marks the chart as stale and the document as changed since it was last parsed.
    EXPECT_TRUE(ed->chart.chart_stale);
    EXPECT_TRUE(ed->changed_since_parse);
    ASSERT_TRUE(main->SaveDocument(ed));
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("x.cpp"));
    EXPECT_EQ(slurp(cpp), "// old cpp\n");
    EXPECT_EQ(slurp(file(QStringLiteral("x.sbak"))), "old cpp\n");
    // The next keystroke brings the marker back.
    type(ed, "x");
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("x.cpp *"));
    TMySynEdit* header = main->OpenFile(h, 1);
    type(header, "y");
    // FileSave saves the current document, which is the header just opened.
    main->FileSave();
    EXPECT_EQ(slurp(file(QStringLiteral("x.sbak"))), "old h\n");
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(Workspace, FailedSaveKeepsEverything) {
    // The folder is removed after the file is opened, so the save has nowhere to write. It fails
    // with one message, and the document stays modified with its marker.
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    const QString path = write(QStringLiteral("gone/a.c"), "original\n");
    TMySynEdit* ed = main->OpenFile(path, 1);
    type(ed, "edit ");
    QDir(file(QStringLiteral("gone"))).removeRecursively();
    EXPECT_FALSE(main->SaveDocument(ed));
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages.first().startsWith(QStringLiteral("The file was not saved.")));
    EXPECT_TRUE(ed->isModified());
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("a.c *"));
    // A file that vanished from an existing folder is written anew.
    const QString other = write(QStringLiteral("b.c"), "b\n");
    TMySynEdit* second = main->OpenFile(other, 1);
    type(second, "new ");
    // Here only the file is removed; its folder still exists, so the save creates the file again.
    QFile::remove(other);
    EXPECT_TRUE(main->SaveDocument(second));
    EXPECT_EQ(slurp(other), "new b\n");
}

TEST_F(Workspace, BytesSurviveOpenAndSave) {
    // Each content is opened and saved without edits and must come back byte for byte: every kind
    // of line break, no final break, Latin-1, a UTF-8 mark, bytes that contain NULs, and an empty
    // file.
    const std::string files[] = {
        "unix\nlines\n",
        "dos\r\nlines\r\n",
        "mixed\r\nbreaks\nand\rmore",
        "no final break",
        "Latin-1: gr\xFC\xDF \xE9t\xE9\r\n",
        "\xEF\xBB\xBFUTF-8 with a mark \xE2\x82\xAC\n",
        std::string("\xFF\xFE"
                    "a\0b\0\n\0",
                    8),
        std::string("\x7F"
                    "ELF\x02\x01\0\0\xFF\xFE",
                    10),
        "",
    };
    int n = 0;
    for (const auto& bytes : files) {
        const QString path = write(QStringLiteral("round%1.txt").arg(n++), bytes);
        TMySynEdit* ed = main->OpenFile(path, 1);
        ASSERT_NE(ed, nullptr);
        EXPECT_FALSE(ed->isModified());
        ASSERT_TRUE(main->SaveDocument(ed));
        // n has already been incremented, so a failure prints the 1-based number of the file.
        EXPECT_EQ(slurp(path), bytes) << n;
    }
    // An edit keeps the file's encoding; a character Latin-1 cannot hold makes it UTF-8.
    const QString latin = write(QStringLiteral("latin.txt"), "\xE9t\xE9\n");
    TMySynEdit* ed = main->OpenFile(latin, 1);
    type(ed, "\xC3\xA0 ");
    ASSERT_TRUE(main->SaveDocument(ed));
    // The first edit can still be held in the file's single-byte encoding, so the file stays one
    // byte per character.
    EXPECT_EQ(slurp(latin), "\xE0 \xE9t\xE9\n");
    type(ed, "\xE2\x82\xAC");
    ASSERT_TRUE(main->SaveDocument(ed));
    // After the second edit every earlier character is written again in UTF-8, so each single byte
    // of "\xE9" becomes two bytes.
    EXPECT_EQ(slurp(latin), "\xC3\xA0 \xE2\x82\xAC\xC3\xA9t\xC3\xA9\n");
    EXPECT_EQ(ed->encoding, text_encoding::utf8);
}

TEST_F(Workspace, LargeFileOpensAndSaves) {
    std::string big;
    // 16 MB: hundreds of times a large source file, beyond any fixed buffer.
    big.reserve(16u << 20);
    const std::string line = "for (int i = 0; i < n; ++i) total += values[i]; // a line of code\n";
    // Only whole lines are appended, keeping the total at or under 16 << 20 bytes.
    while (big.size() + line.size() <= (16u << 20))
        big += line;
    const QString path = write(QStringLiteral("big.cpp"), big);
    TMySynEdit* ed = main->OpenFile(path, 1);
    ASSERT_NE(ed, nullptr);
    // The final break starts one more, empty line, hence the + 1.
    EXPECT_EQ(ed->lines(), static_cast<int>(big.size() / line.size()) + 1);
    GotoLine(ed, ed->lines() - 5);
    type(ed, "x");
    ASSERT_TRUE(main->SaveDocument(ed));
    // One typed byte makes the saved file exactly one byte longer.
    EXPECT_EQ(QFileInfo(path).size(), static_cast<qint64>(big.size() + 1));
}

TEST_F(Workspace, SaveAsQuestionsAndLanguage) {
    const QString a = write(QStringLiteral("a.cpp"), "int a;\n");
    const QString taken = write(QStringLiteral("taken.pas"), "taken\n");
    TMySynEdit* ed = main->OpenFile(a, 1);
    type(ed, "x");
    // Onto an existing file: No shows the dialog again, Cancel there leaves the document.
    prompts->save_names = {taken};
    // Each answer is taken from the queue when the question is asked. After No the save dialog is
    // shown again, and with no name left in the queue that second dialog cancels the save.
    prompts->confirms = {answer::no};
    EXPECT_FALSE(main->SaveDocumentAs(ed));
    EXPECT_EQ(prompts->save_dialogs, 2);
    EXPECT_EQ(prompts->asked.last(),
              QStringLiteral("Do you want to overwrite the existing file :") + taken);
    EXPECT_EQ(ed->file_path, a);
    // The existing file is untouched after the cancelled Save As.
    EXPECT_EQ(slurp(taken), "taken\n");
    // Yes overwrites, with a backup, and the language follows the new extension.
    prompts->save_names = {taken};
    prompts->confirms = {answer::yes};
    ASSERT_TRUE(main->SaveDocumentAs(ed));
    EXPECT_EQ(ed->file_path, taken);
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("taken.pas"));
    EXPECT_EQ(slurp(taken), "xint a;\n");
    // The overwritten file's old content goes to its ".sbak" backup, as with a plain save.
    EXPECT_EQ(slurp(file(QStringLiteral("taken.sbak"))), "taken\n");
    EXPECT_EQ(ed->chart.language_index, 5);
    EXPECT_EQ(ed->current_colouring(), HighlighterOfIndex(5));
    EXPECT_EQ(ed->chart.converter_code, 19);
    EXPECT_TRUE(ed->chart.chart_stale);
    EXPECT_EQ(data->recent_files.items().last(), taken);
    // Upper case counts as a change of extension but keeps the language.
    ed->chart.chart_stale = false;
    prompts->save_names = {file(QStringLiteral("taken.PAS"))};
    ASSERT_TRUE(main->SaveDocumentAs(ed));
    EXPECT_EQ(ed->chart.language_index, 5);
    // ".PAS" counts as a new extension, yet it maps to the same language, so the chart is not made
    // stale.
    EXPECT_FALSE(ed->chart.chart_stale);
    // An unknown extension keeps the document's language.
    prompts->save_names = {file(QStringLiteral("taken.zzz"))};
    ASSERT_TRUE(main->SaveDocumentAs(ed));
    EXPECT_EQ(ed->chart.language_index, 5);
    // A failed Save As leaves the document with its file.
    type(ed, "y");
    prompts->save_names = {file(QStringLiteral("nofolder/z.c"))};
    // The folder does not exist, so the save fails. The document keeps its last file path and its
    // modified marker.
    EXPECT_FALSE(main->SaveDocumentAs(ed));
    EXPECT_EQ(ed->file_path, file(QStringLiteral("taken.zzz")));
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("taken.zzz *"));
}

TEST_F(Workspace, SaveAllAndItsState) {
    TMySynEdit* one = main->OpenFile(write(QStringLiteral("one.c"), "1"), 1);
    TMySynEdit* two = main->NewEditor();
    type(one, "a");
    type(two, "b");
    main->UpdateCommandStates();
    // The untitled document's Save As is cancelled: Save All stays enabled.
    main->FileSaveAll();
    EXPECT_EQ(slurp(file(QStringLiteral("one.c"))), "a1");
    EXPECT_TRUE(two->isModified());
    EXPECT_TRUE(enabled("filesaveall"));
    prompts->save_names = {file(QStringLiteral("two.c"))};
    // With a name queued the untitled document is saved as two.c. Nothing is modified any more,
    // and Save All becomes disabled.
    main->FileSaveAll();
    EXPECT_FALSE(two->isModified());
    EXPECT_FALSE(enabled("filesaveall"));
}

TEST_F(Workspace, CloseAsksAndLeavesOneDocument) {
    // QPointer becomes null when the editor object is destroyed, which the check after the No
    // answer relies on.
    QPointer<TMySynEdit> ed = main->NewEditor();
    type(ed, "text");
    prompts->confirms = {answer::cancel};
    main->FileClose();
    // An untitled document is named "new file" in the question.
    EXPECT_EQ(prompts->asked.last(), QStringLiteral("Save to'new file'?"));
    EXPECT_EQ(main->EditorCount(), 1);
    prompts->confirms = {answer::no};
    main->FileClose();
    // Closing the last tab leaves one empty "New1".
    ASSERT_EQ(main->EditorCount(), 1);
    EXPECT_EQ(main->tab_caption(main->CurrentEditor()), QStringLiteral("New1"));
    EXPECT_TRUE(ed.isNull());
    // Yes with the Save As cancelled keeps the document open: nothing is lost.
    TMySynEdit* kept = main->CurrentEditor();
    type(kept, "keep");
    prompts->confirms = {answer::yes};
    // Yes starts a Save As with no queued name, which is cancelled, so the document stays open and
    // modified.
    main->FileClose();
    EXPECT_EQ(main->CurrentEditor(), kept);
    EXPECT_TRUE(kept->isModified());
    // An unmodified document closes without a question.
    const QString path = write(QStringLiteral("plain.c"), "p");
    main->OpenFile(path, 1);
    const qsizetype questions = prompts->asked.size();
    main->FileClose();
    EXPECT_EQ(prompts->asked.size(), questions);
    EXPECT_EQ(main->FindEditor(path), nullptr);
}

TEST_F(Workspace, ShutdownAsksOncePerModifiedDocument) {
    TMySynEdit* a = main->OpenFile(write(QStringLiteral("s1.c"), "1"), 1);
    main->OpenFile(write(QStringLiteral("s2.c"), "2"), 1);
    TMySynEdit* b = main->OpenFile(write(QStringLiteral("s3.c"), "3"), 1);
    type(a, "a");
    type(b, "b");
    // Cancel on the first leaves the window open and does not ask about the second.
    prompts->confirms = {answer::cancel};
    EXPECT_FALSE(main->close());
    // The question names the file's full path, and only a, the first modified document, is asked
    // about before Cancel stops the shutdown.
    EXPECT_EQ(prompts->asked, QStringList{QStringLiteral("Save to'%1'?").arg(a->file_path)});
    // Yes saves, No goes on; each document is asked once.
    prompts->asked.clear();
    prompts->confirms = {answer::yes, answer::no};
    // s2 is unmodified and is not asked about, so two questions are asked. Yes saves s1 and No
    // leaves s3 on disk as it was.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(prompts->asked.size(), 2);
    EXPECT_EQ(slurp(file(QStringLiteral("s1.c"))), "a1");
    EXPECT_EQ(slurp(file(QStringLiteral("s3.c"))), "3");
}

TEST_F(Workspace, SourceAndHeaderPairing) {
    const QString h = write(QStringLiteral("b.h"), "struct B;\n");
    const QString c = write(QStringLiteral("b.c"), "int b;\n");
    const QString lone = write(QStringLiteral("lone.cpp"), "int l;\n");
    write(QStringLiteral("lone.hpp"), "int l;\n");
    TMySynEdit* header = main->OpenFile(h, 1);
    // The pair roles read 1 for a header, 0 for a source and 3 for Java, which cannot pair.
    EXPECT_EQ(header->pair_role, 1);
    EXPECT_TRUE(header->pairable);
    EXPECT_EQ(header->companion, nullptr);
    TMySynEdit* source = main->OpenFile(c, 1);
    EXPECT_EQ(source->pair_role, 0);
    // Opening the source while its header is open links the two in both directions.
    EXPECT_EQ(source->companion, header);
    EXPECT_EQ(header->companion, source);
    TMySynEdit* single = main->OpenFile(lone, 1);
    // lone.hpp exists on disk but is not open, and lone.cpp gets no companion.
    EXPECT_EQ(single->companion, nullptr);
    TMySynEdit* java = main->OpenFile(write(QStringLiteral("J.java"), "class J {}"), 1);
    EXPECT_FALSE(java->pairable);
    EXPECT_EQ(java->pair_role, 3);
    // Closing one side removes the other's link.
    main->document_tabs()->setCurrentWidget(source);
    main->FileClose();
    // Closing the source clears the link held by the header.
    EXPECT_EQ(header->companion, nullptr);
    // Save As renames a source next to an open header: linked again.
    prompts->save_names = {file(QStringLiteral("b.cpp"))};
    main->document_tabs()->setCurrentWidget(single);
    ASSERT_TRUE(main->SaveDocumentAs(single));
    // Renaming lone.cpp to b.cpp puts it beside the open b.h, so the two are linked and the source
    // is marked for a new parse.
    EXPECT_EQ(single->companion, header);
    EXPECT_EQ(header->companion, single);
    EXPECT_TRUE(single->changed_since_parse);
}

TEST_F(Workspace, QuestionsAndPanels) {
    const QString existing = write(QStringLiteral("e.txt"), "e");
    // A path that does not exist is confirmed at once, and no question is asked.
    EXPECT_TRUE(main->ConfirmOverwrite(file(QStringLiteral("free.txt"))));
    EXPECT_TRUE(prompts->asked.isEmpty());
    prompts->yes_nos = {false, true};
    EXPECT_FALSE(main->ConfirmOverwrite(existing));
    // scripted_prompts records a yes/no question as title, "|", then text.
    EXPECT_EQ(prompts->asked.last(),
              QStringLiteral("Warning|Do you want to overwrite the existing file :") + existing);
    EXPECT_TRUE(main->WarningYesNo(QStringLiteral("Go on?")));
    EXPECT_EQ(prompts->asked.last(), QStringLiteral("Warning|Go on?"));

    TCollapsePanel* right = main->right_panel();
    const int width = right->width();
    right->collapse();
    EXPECT_TRUE(right->collapsed());
    // A collapsed panel keeps only its size bar's width, and restore gives back the width it had
    // before.
    EXPECT_EQ(right->width(), TCollapsePanel::size_bar_width);
    right->collapse(); // already collapsed: nothing changes
    right->restore();
    EXPECT_EQ(right->width(), width);
    // A double click in an editor opens and closes the flowchart panel.
    emit main->NewEditor()->double_clicked();
    EXPECT_TRUE(right->collapsed());
    // widen_to opens a collapsed panel at no less than the given width; asked for 50 less, it
    // returns to its own width.
    right->widen_to(width - 50); // at least that wide: it is already
    EXPECT_FALSE(right->collapsed());
    EXPECT_EQ(right->width(), width);
    right->collapse();
    // Asked for more than its width, it opens at the larger value.
    right->widen_to(width + 50);
    EXPECT_FALSE(right->collapsed());
    EXPECT_EQ(right->width(), width + 50);
}

TEST_F(Workspace, BookmarkCommands) {
    TMySynEdit* ed = main->NewEditor();
    // Twenty-one lines, numbered 1 to 21 on screen.
    type(ed, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n21\n");
    QMenu* toggle = nullptr;
    for (QAction* a : main->editor_popup()->actions())
        if (a->menu() != nullptr && a->text() == QStringLiteral("Toggle &Bookmarks"))
            toggle = a->menu();
    ASSERT_NE(toggle, nullptr);
    // Menu entry index 2 stands for bookmark 2, with Ctrl+3 as its shortcut.
    QAction* third = toggle->actions().at(2); // "Bookmark &3", bookmark 2, Ctrl+3
    EXPECT_EQ(third->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_3));
    // Ctrl+3 twice on the same line sets and removes bookmark 3.
    ed->setCursorPosition(9, 0);
    third->trigger();
    EXPECT_TRUE(ed->has_bookmark(2));
    third->trigger();
    EXPECT_FALSE(ed->has_bookmark(2));
    // On line 10 and then on line 20: one bookmark 3, on line 20.
    third->trigger();
    ed->setCursorPosition(19, 0);
    // Setting bookmark 2 on another line moves it there. bookmark() reports the line counted from
    // 1, so setCursorPosition(19, 0) is read back as 20.
    third->trigger();
    int column, line;
    ASSERT_TRUE(ed->bookmark(2, column, line));
    EXPECT_EQ(line, 20);
    // The begin mark checks only the hidden entry.
    ed->set_bookmark(TMySynEdit::begin_mark, 1, 3);
    // aboutToShow is emitted by hand so the menu updates its check marks without being opened.
    emit toggle->aboutToShow();
    // Entry 8 is the hidden entry for begin_mark; entry 2 is checked for the bookmark set above
    // and entry 0 is not.
    EXPECT_TRUE(toggle->actions().at(8)->isChecked());
    EXPECT_FALSE(toggle->actions().at(8)->isVisible());
    EXPECT_TRUE(toggle->actions().at(2)->isChecked());
    EXPECT_FALSE(toggle->actions().at(0)->isChecked());
}

TEST_F(Workspace, CommandCaptionsHintsAndShortcuts) {
    struct row {
        const char* name;
        const char* caption;
        const char* hint;
        QKeySequence shortcut;
    } rows[] = {
        {"FileNew", "&New", "New", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"fileopen", "&Open", "Open", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"filesave", "&Save", "Save", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"filesaveas", "S&ave As...", "Save as", QKeySequence()},
        {"filesaveall", "Save A&ll", "Save All", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"FileClose", "Close", "Close File", QKeySequence()},
        {"Quit", "E&xit", "Exit", QKeySequence()},
        {"EditPasteNew", "Paste in new &editor", "Paste in New editor", QKeySequence(Qt::Key_F5)},
        {"EditCopyAll", "Copy &All", "Copy All", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A)},
        {"ShowLineNo", "Show &Line Number", "Show Line Number", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"EditDateTime", "&Date/Time", "Insert Date/Time", QKeySequence(Qt::Key_F6)},
    };
    for (const auto& r : rows) {
        QAction* a = data->action(QString::fromLatin1(r.name));
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(r.caption)) << r.name;
        EXPECT_EQ(a->toolTip(), QString::fromLatin1(r.hint)) << r.name;
        EXPECT_EQ(a->shortcut(), r.shortcut) << r.name;
    }
}

TEST_F(Workspace, EditingCommands) {
    TMySynEdit* ed = main->NewEditor();
    type(ed, "alpha beta");
    // The command names are looked up exactly as spelled, "EditselectAll" included.
    data->action(QStringLiteral("EditselectAll"))->trigger();
    EXPECT_EQ(ed->selectedText(), QStringLiteral("alpha beta"));
    data->action(QStringLiteral("EditCopy"))->trigger();
    // Paste in new editor opens a second document that holds the clipboard text.
    data->action(QStringLiteral("EditPasteNew"))->trigger();
    EXPECT_EQ(main->EditorCount(), 2);
    EXPECT_EQ(main->CurrentEditor()->text(), QStringLiteral("alpha beta"));
    data->action(QStringLiteral("EditDateTime"))->trigger();
    // The inserted date is in "yyyy-MM-dd" form, at the caret at the end of the pasted text.
    EXPECT_TRUE(main->CurrentEditor()->text().endsWith(
        QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    data->action(QStringLiteral("ShowLineNo"))->trigger();
    main->UpdateCommandStates();
    EXPECT_GT(ed->marginWidth(0), 0);
    // The line-number setting also applies to an editor created while it is on.
    EXPECT_GT(main->NewEditor()->marginWidth(0), 0);
    data->action(QStringLiteral("ShowLineNo"))->trigger();
    main->UpdateCommandStates();
    EXPECT_EQ(ed->marginWidth(0), 0);
    // Enter trims the blanks at the end of the line it ends.
    TMySynEdit* fresh = main->NewEditor();
    type(fresh, "x = 1;   ");
    // SCI_NEWLINE ends the line after removing its three trailing blanks.
    fresh->SendScintilla(QsciScintilla::SCI_NEWLINE);
    EXPECT_EQ(fresh->text_bytes(), "x = 1;\n");
}

// Enter copies the indentation of the line it ends, whatever that line holds,
// in every colouring: no extra level after a brace or a keyword, and no
// staircase of plain statements.
TEST_F(Workspace, AutoIndentCopiesThePreviousLine) {
    struct row {
        // Each row gives a language index, the line typed after "first line", and the indentation
        // in columns that the next line must get; a tab counts as 8.
        int language;
        const char* line;
        int indentation;
    } rows[] = {
        {2, "    if (a) {", 4},
        {2, "    a = 1;", 4},
        {2, "x = 1;", 0},
        {2, "    if (a)", 4},
        {2, "        }", 8},
        {2, "\tb();", 8},
        {9, "    public void f() {", 4},
        {5, "  begin", 2},
        {5, "  x := 1;", 2},
        {52, "    def f(x):", 4},
        {1, "  if [ -n \"$a\" ]; then", 2},
        {0, "   plain", 3},
    };
    for (const auto& r : rows) {
        TMySynEdit* ed = main->NewEditor();
        main->LanguageChosen(r.language);
        type(ed, "first line\n");
        // keyClicks sends real key events, so the editor's key handling runs, unlike type(), which
        // inserts bytes directly.
        QTest::keyClicks(ed, QString::fromLatin1(r.line));
        // Coloured as on the screen: the editor's indentation rules read the styles.
        ed->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        QTest::keyClick(ed, Qt::Key_Return);
        EXPECT_EQ(ed->caret_line(), 3) << r.line;
        EXPECT_EQ(ed->indentation(2), r.indentation) << r.language << " " << r.line;
        EXPECT_EQ(ed->caret_column(), 1 + r.indentation) << r.language << " " << r.line;
        // A second Enter on the indented empty line keeps the indentation.
        ed->SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        QTest::keyClick(ed, Qt::Key_Return);
        EXPECT_EQ(ed->indentation(3), r.indentation) << r.language << " " << r.line;
        ed->setModified(false);
    }
}

// Tool buttons show their hint at once; the selectors keep the usual delayed
// hint, and no hint outlives a selector's list.
TEST_F(Workspace, SelectorHintsDoNotOutliveTheSelector) {
    main->show();
    QApplication::processEvents();
    QToolBar* bar = main->findChild<QToolBar*>(QStringLiteral("Tools"));
    ASSERT_NE(bar, nullptr);
    // widgetForAction gives the tool button that shows the New command on the toolbar named
    // "Tools".
    QWidget* button = bar->widgetForAction(data->action(QStringLiteral("FileNew")));
    ASSERT_NE(button, nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("New"));
    QToolTip::hideText();
    // The test waits until the tooltip is really hidden, so the selector checks start with no hint
    // on screen.
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));

    for (QComboBox* selector :
         {main->level_selector(), main->display_selector(), main->language_selector()}) {
        const std::string name = selector->toolTip().toStdString();
        QApplication::sendEvent(selector, &enter);
        EXPECT_FALSE(QToolTip::isVisible()) << name << ": no hint at once";
        // The hint is forced up before the list opens, so the check after it shows that opening
        // the list hides it.
        QToolTip::showText(selector->mapToGlobal(QPoint(0, 0)), selector->toolTip(), selector);
        selector->showPopup();
        EXPECT_FALSE(QToolTip::isVisible()) << name << ": the list hides the hint";
        QToolTip::showText(selector->mapToGlobal(QPoint(0, 0)), selector->toolTip(), selector);
        selector->hidePopup();
        QApplication::processEvents();
        EXPECT_FALSE(QToolTip::isVisible()) << name << ": closing the list hides the hint";
        // Closing the list puts the mouse back over the selector.
        QApplication::sendEvent(selector, &enter);
        EXPECT_FALSE(QToolTip::isVisible()) << name;
    }
}

TEST_F(Workspace, DesktopOpenVerb) {
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                          QStringLiteral("/quillpad.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    // The entry is expected to exist before this test writes anything, with an Exec line that
    // quotes the program path and passes the file as %f.
    const std::string text = slurp(entry);
    EXPECT_NE(text.find("Exec=\"" + QApplication::applicationFilePath().toStdString() + "\" %f"),
              std::string::npos);
    // An existing entry is left as it is.
    spit(entry, "[Desktop Entry]\nName=mine\n");
    // register_open_verb reports success but leaves an existing entry unchanged, whatever path it
    // is given.
    EXPECT_TRUE(TeditorDataModule::register_open_verb(QStringLiteral("/other/path")));
    EXPECT_EQ(slurp(entry), "[Desktop Entry]\nName=mine\n");
    // The entry is removed so that no later run finds this test's replacement in place.
    QFile::remove(entry);
}

TEST_F(Workspace, FirstStartOpensTheCppSample) {
    // The first-start sample is on here and points at the sample folder, so showing the window
    // opens c++.cpp.
    main->set_first_start_sample(true);
    data->sample_folder = QStringLiteral(QUILL_SAMPLES "/");
    main->resize(1120, 720); // the first start's size on a 1400 x 900 screen
    main->show();
    QApplication::processEvents();
    ASSERT_EQ(main->EditorCount(), 1);
    TMySynEdit* ed = main->CurrentEditor();
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("c++.cpp"));
    EXPECT_EQ(ed->chart.language_index, 2);
    EXPECT_EQ(ed->caret_line(), 157);
    EXPECT_EQ(ed->firstVisibleLine(), 156);
    EXPECT_EQ(main->level_selector()->currentText(), QStringLiteral("4"));
    EXPECT_GE(main->right_panel()->width(), 250);
    EXPECT_FALSE(ed->isModified());
    // Panels 2 to 4 are left empty after the first start.
    for (int panel = 2; panel < 5; ++panel)
        EXPECT_EQ(main->status_text(panel), QString()) << panel;
}

// The first start fills about 80 % of the screen. A window of that size on a
// 1400 x 900 screen shows six columns of big pictures beside the editor; a
// small window shrinks the side panels with it and keeps a fair part for the
// editor; growing again gives the panels back their widths.
TEST_F(Workspace, WindowSizeAndSidePanels) {
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    // A new form is 80 % of the available screen area in each direction, within 2 pixels, and
    // centred on it.
    EXPECT_NEAR(main->width(), area.width() * 0.8, 2);
    EXPECT_NEAR(main->height(), area.height() * 0.8, 2);
    EXPECT_TRUE(area.contains(main->frameGeometry().center()));

    main->NewEditor();
    main->LanguageChosen(2); // C/C++: both side panels open
    main->UpdateCommandStates();
    main->resize(1120, 720);
    main->show();
    QApplication::processEvents();
    TFlowGrid* grid = main->flowchart_grid();
    QWidget* editor = main->document_tabs();
    // The widths at 1120 x 720 are kept for comparison after the window shrinks and grows again.
    const int left = main->left_panel()->width(), right = main->right_panel()->width();
    EXPECT_GE(grid->visible_cols(), 6);
    EXPECT_GE(editor->width(), 400);

    struct row {
        int window_width;
        int editor_at_least;
    } rows[] = {{800, 300}, {640, 300}, {500, 300}};
    for (const auto& r : rows) {
        main->resize(r.window_width, 500);
        QApplication::processEvents();
        QApplication::processEvents();
        const int centre = main->centralWidget()->width();
        // The editor must be at least 300 pixels wide (less only if the centre itself is narrower)
        // and at least a third of the centre. The three parts together must fit into the centre,
        // and the chart panel shrinks but stays wider than the left panel.
        EXPECT_GE(editor->width(), std::min(r.editor_at_least, centre)) << r.window_width;
        EXPECT_GE(editor->width(), centre / 3) << r.window_width;
        EXPECT_LE(main->left_panel()->width() + editor->width() + main->right_panel()->width(),
                  centre)
            << r.window_width;
        EXPECT_LT(main->right_panel()->width(), right) << r.window_width;
        EXPECT_GT(main->right_panel()->width(), main->left_panel()->width()) << r.window_width;
    }
    // Collapsing the chart panel in a small window gives its room to the others.
    const int squeezed = main->left_panel()->width();
    main->right_panel()->collapse();
    QApplication::processEvents();
    EXPECT_EQ(main->right_panel()->width(), TCollapsePanel::size_bar_width);
    // Once the chart panel is collapsed, the left panel widens again from its squeezed width.
    EXPECT_GT(main->left_panel()->width(), squeezed);
    main->right_panel()->restore();
    main->resize(1120, 720);
    QApplication::processEvents();
    QApplication::processEvents();
    // After restoring and resizing back, both panels get exactly their earlier widths.
    EXPECT_EQ(main->left_panel()->width(), left);
    EXPECT_EQ(main->right_panel()->width(), right);
}

TEST_F(Workspace, StartWithAMissingFileLeavesOneNewDocument) {
    // A missing file given at start shows no message, unlike OpenFile, and leaves the single
    // "New1".
    main->set_arguments({file(QStringLiteral("missing.cpp"))});
    main->show();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(main->EditorCount(), 1);
    EXPECT_EQ(main->tab_caption(main->CurrentEditor()), QStringLiteral("New1"));
    EXPECT_TRUE(prompts->messages.isEmpty());
}

TEST_F(Workspace, StartWithAFileOpensIt) {
    const QString path = write(QStringLiteral("start.java"), "class Start {}\n");
    main->set_arguments({path});
    main->show();
    QApplication::processEvents();
    ASSERT_EQ(main->EditorCount(), 1);
    EXPECT_EQ(main->CurrentEditor()->file_path, path);
    // The ".java" start file opens with language index 9.
    EXPECT_EQ(main->CurrentEditor()->chart.language_index, 9);
}

// A jar goes to the class diagram; it is not opened as a text document.
TEST_F(Workspace, StartWithAJarDoesNotOpenItAsText) {
    main->set_arguments({QStringLiteral(QUILL_CLASSES "/shapes.jar")});
    main->show();
    QApplication::processEvents();
    QApplication::processEvents();
    for (int i = 0; i < main->EditorCount(); ++i)
        EXPECT_FALSE(main->EditorAt(i)->file_path.endsWith(QStringLiteral(".jar")));
}

// The dialogs show each label of the file-type filter exactly and filter by its patterns.
TEST_F(Workspace, DialogFilters) {
    // dialog_filters returns 67 entries, each a label followed by its patterns in parentheses with
    // blanks between them.
    const QStringList filters = dialog_filters();
    ASSERT_EQ(filters.size(), 67);
    EXPECT_EQ(filters[2],
              QStringLiteral("C/C++ files (*.c;*.cpp;*.h;*.hpp;*.cc;*.cxx;*.c++;*.hh;*.hxx;*.h++;"
                             "*.ipp) (*.c *.cpp *.h *.hpp *.cc *.cxx *.c++ *.hh *.hxx *.h++ *.ipp)"));
    std::unique_ptr<QFileDialog> open(make_open_dialog(nullptr));
    // Only Qt's own, non-native dialog has the child combo named "fileTypeCombo" that is looked up
    // below.
    open->setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFiles);
    auto* types = open->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 67);
    // The combo shows only the labels. Combo index i corresponds to filter entry i + 1, so entry 1
    // is "All files".
    EXPECT_EQ(types->itemText(0), QStringLiteral("All files(*.*)"));
    EXPECT_EQ(types->itemText(2),
              QStringLiteral("C/C++ files (*.c;*.cpp;*.h;*.hpp;*.cc;*.cxx;*.c++;*.hh;*.hxx;*.h++;*.ipp)"));
    // Qt's dialogs show blanks simplified: the two labels with a doubled blank show one.
    EXPECT_EQ(types->itemText(58), QStringLiteral("SynGen Msg Files (*.msg)"));
    write(QStringLiteral("a.cpp"), "");
    write(QStringLiteral("b.pas"), "");
    open->setDirectory(dir.path());
    for (int entry : {1, 3, 59, 62, 66}) {
        types->setCurrentIndex(entry - 1);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is sent by hand.
        emit types->activated(entry - 1);
        EXPECT_EQ(chosen_filter_entry(*open), entry);
    }
    std::unique_ptr<QFileDialog> save(make_save_dialog(nullptr, file(QStringLiteral("a.cpp"))));
    // The save dialog does not ask about overwriting itself; the program's own question does, as
    // SaveAsQuestionsAndLanguage shows.
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
}

namespace {

// Throws from its event handler for any QEvent::User; other events go to QObject.
struct throwing_object : QObject {
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

} // namespace

// An exception that escapes an event handler is dropped and the program goes on.
TEST(Application, ExceptionHookDropsHandlerFailures) {
    // The running application must be a TApplication, whose dropped() counts the exceptions it has
    // swallowed.
    auto* app = dynamic_cast<TApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const int before = app->dropped();
    throwing_object target;
    QEvent event(QEvent::User);
    // The sent event's exception is caught and sendEvent returns false. The posted event's
    // exception is caught during processEvents, so the count rises by 2.
    EXPECT_FALSE(QApplication::sendEvent(&target, &event));
    QApplication::postEvent(&target, new QEvent(QEvent::User));
    QApplication::processEvents();
    EXPECT_EQ(app->dropped(), before + 2);
}

namespace {

// Undoing back to the saved text takes the tab's modified mark away with
// Save; redoing brings both back. Closing then asks about nothing.
TEST_F(Workspace, ModifiedMarkFollowsUndoBackToTheSavedText) {
    TMySynEdit* ed = main->OpenFile(write(QStringLiteral("kept.cpp"), "int a;\n"), 1);
    ASSERT_NE(ed, nullptr);
    main->show();
    ed->setFocus();
    QTest::keyClicks(ed, QStringLiteral("xy"));
    main->UpdateCommandStates();
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("kept.cpp *"));
    EXPECT_TRUE(enabled("filesave"));
    // Undo is repeated until nothing is left to undo, which brings back exactly the text that was
    // saved.
    while (ed->isUndoAvailable())
        data->action(QStringLiteral("EditUndo"))->trigger();
    main->UpdateCommandStates();
    EXPECT_FALSE(ed->isModified());
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("kept.cpp"));
    EXPECT_FALSE(enabled("filesave"));
    data->action(QStringLiteral("EditRedo"))->trigger();
    main->UpdateCommandStates();
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("kept.cpp *"));
    EXPECT_TRUE(enabled("filesave"));
    // A direct undo also removes the marker from the caption, without a call to
    // UpdateCommandStates.
    ed->undo();
    EXPECT_EQ(main->tab_caption(ed), QStringLiteral("kept.cpp"));
    EXPECT_TRUE(main->close()); // nothing to ask: prompts would fail the test
    EXPECT_TRUE(prompts->asked.isEmpty());
}

// At 800 x 500 the side panels give way before the editor, which keeps at
// least half the width; the three selectors stay on the screen, out of any
// overflow menu, and come back beside the tools in a wide window.
TEST_F(Workspace, SmallWindowKeepsHalfForTheEditorAndTheSelectorsReachable) {
    main->NewEditor();
    main->LanguageChosen(2); // C/C++: both side panels open
    main->UpdateCommandStates();
    main->resize(1120, 720);
    main->show();
    QApplication::processEvents();
    QWidget* editor = main->document_tabs();
    for (const QSize size : {QSize(800, 500), QSize(640, 480), QSize(1400, 800)}) {
        main->resize(size);
        QApplication::processEvents();
        QApplication::processEvents();
        const std::string name = std::to_string(size.width());
        const int centre = main->centralWidget()->width();
        // The editor keeps half the centre minus one pixel, for rounding, and is never narrower
        // than the chart panel.
        EXPECT_GE(editor->width(), centre / 2 - 1) << name;
        EXPECT_GE(editor->width(), main->right_panel()->width()) << name;
        for (QComboBox* selector :
             {main->level_selector(), main->display_selector(), main->language_selector()}) {
            EXPECT_TRUE(selector->isVisible()) << name;
            // Each selector's rectangle, mapped into the form, must lie fully inside the window.
            const QRect at(selector->mapTo(main, QPoint(0, 0)), selector->size());
            EXPECT_TRUE(main->rect().contains(at)) << name;
        }
    }
}

// The C++ extensions open as C/C++ in the window, like .cpp and .hpp.
TEST_F(Workspace, CppExtensionsOpenAsCpp) {
    for (const char* name : {"a.cc", "a.cxx", "a.c++", "a.hh", "a.hxx", "a.h++", "a.ipp"}) {
        TMySynEdit* ed = main->OpenFile(write(QString::fromLatin1(name), "int f() { return 1; }\n"), 1);
        ASSERT_NE(ed, nullptr) << name;
        // Each of these extensions selects language index 2, which the selector shows as "C/C++".
        EXPECT_EQ(ed->chart.language_index, 2) << name;
        EXPECT_EQ(main->language_selector()->currentText(), QStringLiteral("C/C++")) << name;
    }
}

} // namespace
