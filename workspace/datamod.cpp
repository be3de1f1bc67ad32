/*
 * Sets up the workspace's central object. At construction it works out the program, data, sample,
 * help and settings paths, writes a desktop entry for opening files, loads the settings and the
 * recent-file list, and creates the commands as QActions owned by this module and added to the
 * main window. Commands come first from the table below and the four export commands, then from
 * add_more_commands. The main window and bind_more_commands then connect them, so the name-keyed
 * action map must be full before any binding looks a name up. save_settings later writes the
 * recent files and the window geometry and state back to the same ini file.
 */
#include "workspace/datamod.h"

#include "converters/converters.h"
#include "editor/mysynedit.h"
#include "layout/xmls2script.h"
#include "text/datafolder.h"
#include "workspace/editcommands.h"
#include "workspace/exportcommands.h"
#include "workspace/findcommands.h"
#include "workspace/icons.h"
#include "workspace/messages.h"
#include "workspace/printcommands.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace quill {

// Set as the main window's title as the last step of construction.
const char* const window_title = "Quillpad V2.7 Build 1030";

namespace {

// One row of the built-in command list; add_command turns each row into a named QAction.
struct command_entry {
    const char* name;
    const char* category;
    const char* caption;
    const char* hint; // nullptr: none
    // An empty combination (none) leaves the action without a shortcut.
    QKeyCombination shortcut;
};

// The empty key combination; add_command compares against it to skip setShortcut, and it equals
// the header's defaulted `{}` argument.
constexpr QKeyCombination none{};

// Names are case-sensitive hash keys ("FileNew" but "fileopen"), so every lookup in
// create_commands and elsewhere must spell them exactly as here. Row order sets only the order in
// which the actions are added to the main window. Rows with a null hint get no tool tip or status
// tip.
const command_entry command_table[] = {
    {"FileNew", "File", "&New", "New", Qt::CTRL | Qt::Key_N},
    {"fileopen", "File", "&Open", "Open", Qt::CTRL | Qt::Key_O},
    {"filesave", "File", "&Save", "Save", Qt::CTRL | Qt::Key_S},
    {"filesaveas", "File", "S&ave As...", "Save as", none},
    {"filesaveall", "File", "Save A&ll", "Save All", Qt::CTRL | Qt::SHIFT | Qt::Key_S},
    {"FileClose", "File", "Close", "Close File", none},
    {"Quit", "File", "E&xit", "Exit", none},
    {"EditUndo", "Edit", "&Undo", "Undo", Qt::CTRL | Qt::Key_Z},
    {"EditRedo", "Edit", "Red&o", "Redo", Qt::CTRL | Qt::Key_Y},
    {"EditCut", "Edit", "Cu&t", "Cut", Qt::CTRL | Qt::Key_X},
    {"EditCopy", "Edit", "&Copy", "Copy", Qt::CTRL | Qt::Key_C},
    {"EditPaste", "Edit", "&Paste", "Paste", Qt::CTRL | Qt::Key_V},
    {"CopyHighlighted", "Edit", "Copy &highlighted code", nullptr, Qt::CTRL | Qt::Key_W},
    {"EditPasteNew", "Edit", "Paste in new &editor", "Paste in New editor", Qt::Key_F5},
    {"EditCopyAll", "Edit", "Copy &All", "Copy All", Qt::CTRL | Qt::ALT | Qt::Key_A},
    {"EditFind", "Edit", "&Find...", messages::find, Qt::CTRL | Qt::Key_F},
    {"EditFindNext", "Edit", "Find &Next", "Search again", Qt::Key_F3},
    {"EditReplace", "Edit", "&Replace...", "Replace...", Qt::CTRL | Qt::Key_R},
    {"EditselectAll", "Edit", "Select &All", "Select All", Qt::CTRL | Qt::Key_A},
    {"ShowLineNo", "Edit", "Show &Line Number", "Show Line Number", Qt::CTRL | Qt::Key_L},
    {"EditDateTime", "Edit", "&Date/Time", "Insert Date/Time", Qt::Key_F6},
    {"FilePageSetup", "print", "Code Page Setup", messages::page_setup, none},
    {"FilePrinterSetupCmd", "print", "Printer &Setup", "Printer Setup", none},
    {"FilePrintPreviewCmd", "print", "Code Print Preview", messages::print_preview, none},
    {"FilePrintCmd", "print", "&Print Code", "Print", none},
    {"HelpAbout", "Help", "About Quillpad", nullptr, none},
    {"MarkBegin", "Flowchart", "&Mark begin line of code", nullptr, none},
    {"MarkEnd", "Flowchart", "Mar&k end line of code", nullptr, none},
    {"GotoBegin", "Flowchart", "G&oto begin line of code", nullptr, Qt::ALT | Qt::Key_A},
    {"GotoEnd", "Flowchart", "Goto e&nd line of code", nullptr, Qt::ALT | Qt::Key_S},
    {"MarkAll", "Flowchart", "Mark all code in editor", nullptr, none},
    {"HighlightRelated", "Flowchart", "Highlight related flowchart", nullptr, Qt::Key_F4},
    {"ParseHighlighted", "Flowchart", "Parse highlighted co&de", nullptr, Qt::CTRL | Qt::Key_D},
    {"ParseSelected", "Flowchart", "Parse &selected code", nullptr, Qt::CTRL | Qt::Key_Q},
    {"ExportImage", "Export", "Export flowchart as Image", "Export flowchart as Image", none},
    {"MakeChart", "Flowchart", "Create or Refresh &flowchart ", "Create or Refresh flowchart ",
     Qt::Key_F2},
};

// Desktop entry strings quote '"', '`', '$' and '\' with a backslash.
QString desktop_quoted(const QString& text) {
    // Wraps the whole text in double quotes, e.g. /opt/a"b becomes "/opt/a\"b".
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        // Every character is kept; only the four listed characters get a backslash in front.
        out += c;
    }
    return out + QLatin1Char('"');
}

} // namespace

// The QObject parent is the main window, so the module and the actions it owns are destroyed with
// it.
TeditorDataModule::TeditorDataModule(TMainform* main)
    : QObject(main), settings(std::string()), main_(main) {
    // Held behind unique_ptr so registry() and layout_engine() hand out references that stay valid
    // for the module's life.
    registry_ = std::make_unique<converter_registry>(make_registry());
    layout_ = std::make_unique<txml2script>();

    program_path = QApplication::applicationFilePath();
    // The trailing slash lets the folders below be built by plain concatenation, e.g. data_folder
    // + "sample/".
    program_folder = QApplication::applicationDirPath() + QLatin1Char('/');
    data_folder = QString::fromStdString(data_folder_of(program_folder.toStdString()));
    QString user_folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // When Qt reports no writable app-data location, the settings go under a hidden folder in the
    // home directory instead.
    if (user_folder.isEmpty()) user_folder = QDir::homePath() + QStringLiteral("/.quillpad");
    // The ini file is read from this path here and written back to it by save_settings; its folder
    // is not created here.
    settings_file = user_folder + QStringLiteral("/qpd.ini");
    sample_folder = data_folder + QStringLiteral("sample/");
    help_file = data_folder + QStringLiteral("help/index.html");

    // The result is ignored, so a missing or unwritable applications folder does not stop
    // start-up.
    register_open_verb(program_path);

    // Replaces the placeholder built with an empty path in the initializer list, so the ini object
    // is bound to the real file before load runs and before recent_files reads from it.
    settings = ini_file(settings_file.toStdString());
    settings.load();
    // Must follow settings.load, since the list is read from the loaded values.
    recent_files.load(settings);

    // The print helper is parented to the main window, not to this module. Its header and footer
    // get defaults before any print command can run.
    printing = new TPrinting(main);
    printing->job.set_default_header_footer();
    // The order matters: the table commands and the extra commands must be in actions_ before the
    // main window and bind_more_commands look them up by name. A missing name would give them a
    // null action to connect.
    create_commands(main);
    add_more_commands(*this);
    main->bind_commands(this);
    bind_more_commands(*main, *this);
    main->setWindowTitle(QString::fromLatin1(window_title));
}

TeditorDataModule::~TeditorDataModule() = default;

// Geometry and state are stored as base64 text under section "main" because the ini holds strings;
// settings.save then writes the whole file.
void TeditorDataModule::save_settings() {
    recent_files.save(settings);
    settings.write_string("main", "Geometry", main_->saveGeometry().toBase64().toStdString());
    settings.write_string("main", "State", main_->saveState().toBase64().toStdString());
    settings.save();
}

// Returns true without writing when the entry already exists. Returns false when there is no
// applications folder, when the file cannot be opened, or when nothing was written.
bool TeditorDataModule::register_open_verb(const QString& program_path) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    if (folder.isEmpty()) return false;
    const QString entry = folder + QStringLiteral("/quillpad.desktop");
    if (QFileInfo::exists(entry)) return true;
    // mkpath also creates missing parents. Its result is not checked; a failure shows up as the
    // open below failing.
    QDir().mkpath(folder);
    QFile file(entry);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    // %f makes the desktop pass one file path. The program path is quoted so spaces and special
    // characters survive, and NoDisplay keeps the entry out of menus while it is still offered for
    // the listed MIME types.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillpad\n"
                                        "Comment=Source code editor with flowcharts\n"
                                        "Exec=%1 %f\nTerminal=false\nNoDisplay=true\n"
                                        "MimeType=text/plain;application/octet-stream;\n")
                             .arg(desktop_quoted(program_path));
    // True only when at least one byte was written; the QFile closes the file when it goes out of
    // scope.
    return file.write(text.toUtf8()) > 0;
}

// The action is owned by this module, added to the main window so its shortcut works window-wide,
// and stored under its object name. A second call with the same name replaces the map entry, while
// the first action stays on the window.
QAction* TeditorDataModule::add_command(const char* name, const char* category, const char* caption,
                                        const char* hint, QKeyCombination shortcut) {
    auto* action = new QAction(QString::fromLatin1(caption), this);
    action->setObjectName(QString::fromLatin1(name));
    // Kept as a dynamic property named "category" on the action.
    action->setProperty("category", QString::fromLatin1(category));
    if (hint != nullptr) {
        action->setToolTip(QString::fromLatin1(hint));
        action->setStatusTip(QString::fromLatin1(hint));
    }
    if (shortcut != none) action->setShortcut(QKeySequence(shortcut));
    // The icon is looked up by object name, so renaming a command also changes which icon it gets.
    action->setIcon(command_icon(action->objectName()));
    main_->addAction(action);
    actions_.insert(action->objectName(), action);
    return action;
}

void TeditorDataModule::create_commands(TMainform* main) {
    for (const auto& c : command_table)
        add_command(c.name, c.category, c.caption, c.hint, c.shortcut);
    // The Office exports: their caption, which is also their hint, is the export options'.
    for (int i = 0; i < 4; ++i) {
        // Held in a local string so the pointer passed twice to add_command stays valid for the
        // whole call.
        const std::string caption(export_caption(TExportCommands::app_of(i)));
        // i runs from 0 to 3, the same index that TExportCommands::names and app_of take.
        add_command(TExportCommands::names[i], "Export", caption.c_str(), caption.c_str(), none);
    }
    // Looks an action up by name and connects its triggered signal, with the main window as
    // context so the connection ends when the window goes. A misspelled name gives a null sender
    // and no connection.
    auto on = [&](const char* name, auto handler) {
        connect(actions_.value(QString::fromLatin1(name)), &QAction::triggered, main, handler);
    };
    on("FileNew", [main] { main->FileNew(); });
    on("fileopen", [main] { main->FileOpen(); });
    on("filesave", [main] { main->FileSave(); });
    on("filesaveas", [main] { main->FileSaveAs(); });
    on("filesaveall", [main] { main->FileSaveAll(); });
    on("FileClose", [main] { main->FileClose(); });
    on("Quit", [main] { main->Quit(); });
    // The editor commands call CurrentEditor() directly, so they need an editor to be open when
    // they fire.
    on("EditUndo", [main] { main->CurrentEditor()->undo(); });
    on("EditRedo", [main] { main->CurrentEditor()->redo(); });
    on("EditCut", [main] { main->CurrentEditor()->cut(); });
    on("EditCopy", [main] { main->CurrentEditor()->copy(); });
    on("EditPaste", [main] { main->CurrentEditor()->paste(); });
    // Opens a fresh editor and pastes the clipboard into it.
    on("EditPasteNew", [main] { main->NewEditor()->paste(); });
    on("EditCopyAll", [main] { CopyAllText(main->CurrentEditor()); });
    on("EditFind", [main] { EditFind(*main); });
    on("EditFindNext", [main] { EditFindNext(*main); });
    on("EditReplace", [main] { EditReplace(*main); });
    // The print commands capture this rather than main, because printing is a member of the
    // module.
    on("FilePageSetup", [this] { printing->FilePageSetup(); });
    on("FilePrinterSetupCmd", [this] { printing->FilePrinterSetupCmd(); });
    on("FilePrintPreviewCmd", [this] { printing->FilePrintPreviewCmd(); });
    on("FilePrintCmd", [this] { printing->FilePrintCmd(); });
    on("EditselectAll", [main] { main->CurrentEditor()->selectAll(); });
    on("EditDateTime", [main] {
        TMySynEdit* ed = main->CurrentEditor();
        // Inserts today's date in year-month-day form, replacing any selection.
        ed->replaceSelectedText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    });
    // ShowLineNo gets no triggered handler; it is made checkable, and toggling it only asks the
    // main window to update its command states.
    QAction* line_numbers = actions_.value(QStringLiteral("ShowLineNo"));
    line_numbers->setCheckable(true);
    connect(line_numbers, &QAction::toggled, main, [main](bool) { main->UpdateCommandStates(); });
}

} // namespace quill
