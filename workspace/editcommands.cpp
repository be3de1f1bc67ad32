/*
 * Adds and wires the commands the main window does not bind itself: bookmarks, code export as HTML
 * and RTF, help and home page, the about box, the sample menu and the class browser link.
 * add_more_commands must run while the data module builds its command list. bind_more_commands
 * runs later, once the main window's menus and editor popup exist, since it finds menus by their
 * exact titles and looks actions up by name. The bookmark and sample commands take their number
 * from their action's data, which the caller sets before triggering them.
 */
#include "workspace/editcommands.h"

#include "editor/codeexport.h"
#include "editor/mysynedit.h"
#include "text/textfile.h"
#include "workspace/aboutbox.h"
#include "workspace/busycursor.h"
#include "workspace/classlink.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "workspace/flowdriver.h"
#include "workspace/messages.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace quill {

namespace {

// A command without a shortcut; add_command's defaulted shortcut argument leaves it without one.
struct command_row {
    const char* name;
    const char* category;
    const char* caption;
    const char* hint; // nullptr: none
};

// Each row is looked up by name in bind_more_commands, so a renamed row must be renamed there as
// well.
const command_row more_commands[] = {
    {"tgbookmark", "Edit", "toggle bookmark", "Toggle Bookmark"},
    {"gotobookmark", "Edit", "Goto Bookmark", "Goto Bookmark"},
    {"bookmarkclick", "Edit", "bookmarkclick", nullptr},
    {"ac_htm", "Export", "Export Code as HTML", "Export Code as HTML"},
    {"ac_rtf", "Export", "Export Code as RTF", "Export Code as RTF"},
    {"ac_sample", "Help", "ac_sample", nullptr},
    {"ac_help", "Help", "&Contents", nullptr},
    {"ac_feedback", "Help", "&Feedback and Support", "Bug report or  Suggestions"},
    {"ac_homepage", "Help", "Quillpad &HomePage", nullptr},
    {"actBrowserGotoDecl", "Classbrowser", "Goto declaration", nullptr},
    {"actBrowserGotoImpl", "Classbrowser", "Goto implementation", nullptr},
    {"actBrowserShowInherited", "Classbrowser", "Show inherited members", nullptr},
};

// Until the project publishes a site of its own, the address is a setting
// with a reserved example domain as its default.
const char* const default_address = "https://quillpad.example/";

// The save dialog's filter text, and the extension appended when the chosen name has none.
struct code_exporter {
    const char* filter_label;
    const char* patterns; // as Qt's dialogs read them
    const char* extension;
};
const code_exporter html_exporter{"HTML Documents (*.htm;*.html)", "*.htm *.html", ".html"};
const code_exporter rtf_exporter{"Rich Text Format (*.rtf)", "*.rtf", ".rtf"};

// Matches the menu title exactly, including its & mnemonic marker. It returns nullptr when the
// menu bar has no such menu, and the callers then skip that menu.
QMenu* menu_titled(TMainform& main, const QString& title) {
    for (QAction* a : main.menuBar()->actions())
        if (a->menu() != nullptr && a->text() == title) return a->menu();
    return nullptr;
}

// The same exact-text match, one menu level down.
QMenu* submenu_titled(QMenu* menu, const QString& title) {
    for (QAction* a : menu->actions())
        if (a->menu() != nullptr && a->text() == title) return a->menu();
    return nullptr;
}

// Packs the colour as 0xRRGGBB, e.g. red 255, green 128 and blue 0 give 0xFF8000.
std::uint32_t rgb_of(const QColor& c) {
    return (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) |
           std::uint32_t(c.blue());
}

void widen_chart_side(TMainform& main) {
    // Display selector index 1 widens the right panel to 150; any other index widens it to 250.
    main.right_panel()->widen_to(main.display_selector()->currentIndex() == 1 ? 150 : 250);
}

} // namespace

const std::array<sample_entry, sample_count> sample_table{{
    {"C++", "c++.cpp", 1, 157, false},
    {"VB", "vb.bas", 1, 5, true},
    {"Java", "java.java", 1, 35, false},
    {"Qbasic", "qb.bas", 23, 5, true},
    {"Perl", "perl.pm", 1, 5, true},
    {"Delphi", "delphi.pas", 1, 55, false},
    {"Foxpro", "foxpro.prg", 1, 5, true},
    {"PHP", "php.php", 1, 5, true},
    {"JavaScript", "js.js", 1, 5, true},
    {"VBScript", "VBScript.vbs", 1, 5, true},
    {"Visual C#", "c#.cs", 1, 35, false},
    {"VB.NET", "vbnet.vb", 1, 5, true},
    {"PowerScript", "PowerScript.pb", 1, 5, true},
    {"PL/SQL", "plsql.sql", 1, 5, true},
    {"T-SQL", "tsql.sql", 1, 5, true},
    {"SQR", "sqr.sqr", 1, 5, true},
    {"Bash", "bash.bash", 1, 5, true},
    {"Korn shell", "ksh.ksh", 1, 5, true},
    {"POSIX shell", "psh.psh", 1, 5, true},
    {"C shell", "csh.csh", 1, 5, true},
    {"Fortran free format", "Fortran.f90", 1, 5, true},
    {"Fortran fixed format", "Fortran.f", 1, 5, true},
    {"Python", "python.py", 1, 5, true},
    {"TypeScript", "typescript.ts", 1, 5, true},
}};

// 1-based: number 1 gives sample_table[0] and 24 gives the last row; 0 or 25 give nullptr.
const sample_entry* sample_of(int number) {
    return number >= 1 && number <= sample_count ? &sample_table[std::size_t(number) - 1] : nullptr;
}

// Read on each use, so a changed setting applies at once, with default_address as the fallback.
QString product_address(TeditorDataModule& data) {
    return QString::fromStdString(data.settings.read_string("Help", "HomePage", default_address));
}

// Adds no shortcuts; the data module's constructor calls this before bind_more_commands.
void add_more_commands(TeditorDataModule& data) {
    for (const command_row& c : more_commands)
        data.add_command(c.name, c.category, c.caption, c.hint);
}

TMySynEdit* run_sample(TMainform& main, int number) {
    const sample_entry* row = sample_of(number);
    if (row == nullptr) return nullptr;
    TMySynEdit* ed =
        main.OpenSample(QString::fromLatin1(row->file), row->filter_entry, row->start_line);
    if (ed == nullptr) return nullptr;
    // Marking all needs the flowchart driver; without one the sample only opens.
    if (row->mark_all && main.driver() != nullptr) {
        // Marking all goes through the first and the last line; the sample
        // stays at its start line.
        const int top = ed->firstVisibleLine();
        main.driver()->mark_all(false);
        GotoLine(ed, row->start_line);
        ed->setFirstVisibleLine(top);
    }
    // Reached only when a document opened, whether or not it was marked.
    widen_chart_side(main);
    return ed;
}

bool export_code(TMainform& main, bool html) {
    const code_exporter& exporter = html ? html_exporter : rtf_exporter;
    TMySynEdit* ed = main.CurrentEditor();
    const QString filter = QString::fromLatin1(exporter.filter_label) + QStringLiteral(" (") +
                           QString::fromLatin1(exporter.patterns) + QLatin1Char(')');
    QString title = main.tab_caption(ed);
    // Cuts a trailing modified marker from the caption so it does not end up in the file name or
    // the document title.
    if (title.endsWith(QLatin1String(messages::modified_marker))) title.chop(2);
    // The tab caption names the export, with the exporter's extension in place
    // of the source's (so the proposal never names the source file itself),
    // beside the document when it has a file.
    QString proposed = QFileInfo(title).completeBaseName();
    // A caption with no base name, such as ".txt", is used whole, which gives ".txt.html" for
    // HTML.
    if (proposed.isEmpty()) proposed = title;
    proposed += QLatin1String(exporter.extension);
    // For a document with a file, the proposal sits in that file's folder, e.g. caption a.cpp for
    // a document in /src gives /src/a.html.
    if (!ed->file_path.isEmpty()) proposed = QFileInfo(ed->file_path).dir().filePath(proposed);
    QString name = main.prompts().code_export_file(&main, filter, proposed);
    // An empty name means the dialog was cancelled.
    if (name.isEmpty()) return false;
    // Adds the extension only when the chosen name has none, so report.txt stays as typed.
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1String(exporter.extension);
    // Returns false when the user declines to overwrite an existing file.
    if (!main.ConfirmOverwrite(name)) return false;

    // The busy cursor lasts until the function returns, covering styling, conversion and saving.
    busy_cursor busy;
    const styled_code code = styled_code_of(ed);
    // HTML also receives the palette's base colour, packed by rgb_of; RTF takes only the code and
    // the title.
    const std::string bytes =
        html ? code_as_html(code, title.toStdString(),
                            rgb_of(QApplication::palette().color(QPalette::Base)))
             : code_as_rtf(code, title.toStdString());
    // The name is encoded for the file system first. A failed save shows its error text and
    // returns false.
    const file_status saved = save_file(QFile::encodeName(name).toStdString(), bytes, false);
    if (!saved.ok) {
        main.prompts().message(&main, QStringLiteral("The code was not exported.\n") +
                                          QString::fromStdString(saved.error));
        return false;
    }
    return true;
}

void bind_more_commands(TMainform& main, TeditorDataModule& data) {
    // The handlers capture pointers rather than the references, so they stay usable after this
    // function returns; the main window is the context of each connection.
    auto action = [&data](const char* name) { return data.action(QString::fromLatin1(name)); };
    auto on = [&](const char* name, auto handler) {
        QObject::connect(action(name), &QAction::triggered, &main, handler);
    };
    TMainform* window = &main;
    TeditorDataModule* module = &data;

    // The bookmark commands act on the bookmark number in their data, through
    // the editor popup's submenu entries.
    QMenu* toggle = submenu_titled(main.editor_popup(), QStringLiteral("Toggle &Bookmarks"));
    QMenu* go = submenu_titled(main.editor_popup(), QStringLiteral("&Goto Bookmarks"));
    // The index k comes from the action's data. With no data set, toInt gives 0, the first entry.
    // An index out of range, or a missing submenu, does nothing.
    on("tgbookmark", [toggle, module] {
        const int k = module->action(QStringLiteral("tgbookmark"))->data().toInt();
        if (toggle != nullptr && k >= 0 && k < toggle->actions().size())
            toggle->actions().at(k)->trigger();
    });
    on("gotobookmark", [go, module] {
        const int k = module->action(QStringLiteral("gotobookmark"))->data().toInt();
        if (go != nullptr && k >= 0 && k < go->actions().size()) go->actions().at(k)->trigger();
    });
    // Runs whatever is connected to the submenus' aboutToShow, as if they were about to open.
    on("bookmarkclick", [toggle, go] {
        if (toggle != nullptr) emit toggle->aboutToShow();
        if (go != nullptr) emit go->aboutToShow();
    });

    // The RTF and HTML commands go after a separator at the end of the Export menu, if that menu
    // exists.
    if (QMenu* exports = menu_titled(main, QStringLiteral("Expor&t"))) {
        exports->addSeparator();
        exports->addAction(action("ac_rtf"));
        exports->addAction(action("ac_htm"));
    }
    on("ac_htm", [window] { export_code(*window, true); });
    on("ac_rtf", [window] { export_code(*window, false); });

    // Each insert goes before About, so the order becomes Contents, separator, Feedback, HomePage,
    // separator, About.
    if (QMenu* help = menu_titled(main, QStringLiteral("&Help"))) {
        QAction* about = action("HelpAbout");
        help->insertAction(about, action("ac_help"));
        help->insertSeparator(about);
        help->insertAction(about, action("ac_feedback"));
        help->insertAction(about, action("ac_homepage"));
        help->insertSeparator(about);
    }
    action("ac_homepage")->setText(QStringLiteral("Quillpad &HomePage"));
    action("HelpAbout")->setText(QStringLiteral("About Quillpad"));
    // Feedback and HomePage open the same address through the prompts' shell_open.
    on("ac_help", [window, module] { window->prompts().shell_open(module->help_file); });
    on("ac_feedback", [window, module] { window->prompts().shell_open(product_address(*module)); });
    on("ac_homepage", [window, module] { window->prompts().shell_open(product_address(*module)); });
    // A new about box is built on each trigger; clicking its picture opens the product address.
    on("HelpAbout", [window, module] {
        TAboutBox box(window);
        box.picture_clicked = [window, module] {
            window->prompts().shell_open(product_address(*module));
        };
        window->prompts().run_dialog(box);
    });

    // The Sample menu is appended at the end of the menu bar. Each entry stores its 1-based number
    // in ac_sample's data and triggers ac_sample, so ac_sample's handler runs every sample.
    QMenu* samples = main.menuBar()->addMenu(QStringLiteral("Sample"));
    for (int number = 1; number <= sample_count; ++number) {
        QAction* entry = samples->addAction(QString::fromLatin1(sample_of(number)->caption));
        QObject::connect(entry, &QAction::triggered, &main, [module, number] {
            QAction* sample = module->action(QStringLiteral("ac_sample"));
            sample->setData(number);
            sample->trigger();
        });
    }
    on("ac_sample", [window, module] {
        run_sample(*window, module->action(QStringLiteral("ac_sample"))->data().toInt());
    });

    // Not stored here; it is built with the window and the data module passed in.
    new TClassBrowserLink(&main, &data);
}

} // namespace quill
