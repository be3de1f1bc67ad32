/*
 * The main window. A central row holds a collapsible class/function panel, the document tabs of
 * TMySynEdit editors and a collapsible flowchart panel, and five labels sit in the status bar. The
 * constructor builds the layout; bind_commands then attaches the data module's actions to the
 * menus, tool bars and editor popup and restores the stored placement, and much of the code checks
 * data_ before using it. Editor, clipboard and focus signals only call schedule_idle, whose
 * zero-interval single-shot timer gathers them into one UpdateCommandStates run. Every switch of
 * the current tab runs TabChanged, which brings the language, level, title, explorer tree and
 * flowchart to the new document.
 */
#include "workspace/umainform.h"

#include "workspace/classcommands.h"
#include "workspace/collapsepanel.h"
#include "editor/colourings.h"
#include "workspace/datamod.h"
#include "workspace/desktopopen.h"
#include "workspace/editcommands.h"
#include "boxview/flowchartpage.h"
#include "workspace/flowdriver.h"
#include "flowchart/flowgrid.h"
#include "workspace/explorerlink.h"
#include "statement/languages.h"
#include "workspace/messages.h"
#include "editor/mysynedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace quill {

namespace {

// Class files and archives go to the class diagram only: as text they are
// unreadable bytes.
bool is_compiled_java(const QFileInfo& file) {
    // suffix() is the part after the last dot, lower-cased here. Example: "lib.JAR" gives "jar".
    const QString suffix = file.suffix().toLower();
    return suffix == QLatin1String("jar") || suffix == QLatin1String("class");
}

// One colour for the window background, the editors' margins and their 80-column edge line.
const QColor panel_colour(236, 233, 216);

// The order of these texts fixes the combo indexes. TabChanged selects the level entry by the
// document's stored chart_level index.
const char* const level_items[] = {"all", "refresh", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const char* const display_items[] = {"All Code", "Without Comment", "Only Comment", "Small graphic",
                                     "Big graphic"};

// A status label's text before the first show, its minimum width, and its tooltip; a null hint
// sets no tooltip.
struct status_panel {
    const char* design_text;
    int width;
    const char* hint;
};
// Panels 0 to 4: SetStatusText and status_text reject any other index, and panel 4 stretches over
// the rest of the bar.
const status_panel status_panels[5] = {
    {"total line", 50, "Total lines"},
    {"txt pos", 80, "Cursor position"},
    {"grid pos", 80, "Highlighted flowchart  position"},
    {"h txt pos", 100, "Start and End char position of Highlighted code"},
    {"hint", 50, nullptr},
};

// Same file: the same path, or two paths naming one file (links, or a folder
// that ignores letter case). Paths that differ only in letter case name
// different files on most Linux file systems.
bool same_file(const QString& a, const QString& b) {
    // Equal strings match without touching the disk. Otherwise both paths must exist, because stat
    // fails on a missing path, and stat follows symbolic links. A link and its target therefore
    // match through their shared device and inode.
    if (a == b) return true;
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace

namespace {
// Copied into each window by the constructor, so changing it affects only windows created
// afterwards.
bool first_start_sample_default = true;
} // namespace

void TMainform::set_first_start_sample_default(bool on) {
    first_start_sample_default = on;
}

TMainform::TMainform(QWidget* parent)
    : QMainWindow(parent), prompts_(std::make_unique<TPrompts>()),
      first_start_sample_(first_start_sample_default) {
    setObjectName(QStringLiteral("TMainform"));
    // The first start fills most of the screen, centred; later starts take the
    // stored placement.
    resize(1011, 600);
    // Without a primary screen the fixed 1011×600 size stays and the window is not moved. Example:
    // a 1920×1040 work area gives a 1536×832 window.
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        resize(area.width() * 4 / 5, area.height() * 4 / 5);
        // Moves the window so its own centre lands on the centre of the work area.
        move(area.center() - rect().center());
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, panel_colour);
    setPalette(pal);
    build_layout();
    explorer_link_ = new TExplorerLink(this);
    // The zero-interval single-shot timer runs UpdateCommandStates once the current events have
    // been handled.
    idle_ = new QTimer(this);
    idle_->setSingleShot(true);
    idle_->setInterval(0);
    connect(idle_, &QTimer::timeout, this, &TMainform::UpdateCommandStates);
    // A clipboard change can enable or disable Paste; a focus change can switch the editor whose
    // state the commands show.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TMainform::schedule_idle);
    connect(qApp, &QApplication::focusChanged, this, &TMainform::schedule_idle);
    connect(&TDesktopOpener::instance(), &TDesktopOpener::not_opened, this,
            &TMainform::report_not_opened);
}

// Picks the message by target. The data module's help file gets the help text, anything with "://"
// counts as a web address, and everything else counts as a file that was written. The target fills
// %1.
void TMainform::report_not_opened(const QString& target) {
    const char* text = messages::written_not_opened;
    if (data_ != nullptr && target == data_->help_file)
        text = messages::help_not_opened;
    else if (target.contains(QStringLiteral("://")))
        text = messages::address_not_opened;
    prompts_->message(this, QString::fromUtf8(text).arg(target));
}

TMainform::~TMainform() {
    // The application's signals must not reach a window that is half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
}

void TMainform::set_prompts(std::unique_ptr<TPrompts> prompts) {
    prompts_ = std::move(prompts);
}

// Builds the central row, both side panels with their tabs, and the status labels. It runs before
// bind_commands, so no action exists yet.
void TMainform::build_layout() {
    auto* centre = new QWidget(this);
    centre_ = centre;
    // The side panels shrink with a small window (fit_panels), so the window
    // may become smaller than the panels' own widths.
    centre->setMinimumWidth(320);
    // Resize and Show events of the centre widget reach eventFilter, which calls fit_panels.
    centre->installEventFilter(this);
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    left_panel_ = new TCollapsePanel(TCollapsePanel::left, 231, centre);
    left_tabs_ = new QTabWidget(left_panel_);
    left_tabs_->setTabPosition(QTabWidget::South);
    left_tabs_->addTab(new QWidget, QString::fromLatin1(messages::class_tab));
    left_tabs_->addTab(new QWidget, QStringLiteral("Function"));
    left_panel_->set_content(left_tabs_);

    tabs_ = new QTabWidget(centre);
    tabs_->setDocumentMode(true);
    tabs_->setMovable(false);
    // The tab widget's Enter and Leave events reach eventFilter. Entering focuses the editor;
    // leaving triggers the driver's stale_refresh.
    tabs_->installEventFilter(this);
    // Every switch of the current document (a click, the keyboard, the wheel,
    // a closed tab) brings the window to that document's state.
    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        // changing_tabs_ is set while NewEditor adds a tab, so its setup finishes before the new
        // document's state is applied.
        if (!changing_tabs_) TabChanged();
    });

    right_panel_ = new TCollapsePanel(TCollapsePanel::right, 259, centre);
    right_tabs_ = new QTabWidget(right_panel_);
    right_tabs_->addTab(new QWidget, QStringLiteral("Flowchart -1"));
    flowchartgrid_ = new TFlowGrid(right_tabs_);
    flowchartgrid_->setObjectName(QStringLiteral("flowchartgrid"));
    right_tabs_->addTab(flowchartgrid_, QStringLiteral("Flowchart -2"));
    // The grid page, the second tab, starts as the visible chart page.
    right_tabs_->setCurrentIndex(1);
    right_panel_->set_content(right_tabs_);
    right_panel_->installEventFilter(this);
    // Wide enough for six columns of big pictures: a chart's main line with the
    // branches and "False" labels beside it.
    right_panel_->widen_to(6 * flowchartgrid_->col_width() +
                           style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                           TCollapsePanel::size_bar_width + 8);
    // Either panel changing its wanted width refits both into the current window.
    for (TCollapsePanel* panel : {left_panel_, right_panel_})
        connect(panel, &TCollapsePanel::wanted_width_changed, this, &TMainform::fit_panels);

    row->addWidget(left_panel_);
    row->addWidget(tabs_, 1);
    row->addWidget(right_panel_);
    setCentralWidget(centre);

    // Labels 0 to 3 get a fixed size policy, so they keep at least their design width and grow
    // only with longer text. Label 4 takes stretch 1 and fills the rest of the bar.
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromLatin1(status_panels[i].design_text), this);
        label->setTextFormat(Qt::RichText);
        // The position panels keep their width and grow with a longer text.
        label->setMinimumWidth(status_panels[i].width);
        if (i < 4) label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        if (status_panels[i].hint != nullptr)
            label->setToolTip(QString::fromLatin1(status_panels[i].hint));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        statusBar()->addWidget(label, i == 4 ? 1 : 0);
        status_[i] = label;
    }
    statusBar()->setSizeGripEnabled(true);
}

// Attaches the data module's actions by name and restores the stored window placement. data_ is
// set first because rebuild_recent_menu and the line-number code read it.
void TMainform::bind_commands(TeditorDataModule* data) {
    data_ = data;
    auto a = [data](const char* name) { return data->action(QString::fromLatin1(name)); };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(a("FileNew"));
    file->addAction(a("fileopen"));
    recent_menu_ = file->addMenu(QStringLiteral("&Recent Files"));
    file->addAction(a("filesave"));
    file->addAction(a("filesaveas"));
    file->addAction(a("filesaveall"));
    file->addSeparator();
    file->addAction(a("FileClose"));
    file->addSeparator();
    file->addAction(a("Quit"));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    for (const char* name :
         {"EditUndo", "EditRedo", "", "EditCut", "EditCopy", "CopyHighlighted", "EditCopyAll",
          "EditPaste", "EditPasteNew", "", "EditFind", "EditFindNext", "EditReplace", "",
          "EditselectAll", "ShowLineNo", "EditDateTime"}) {
        // An empty name in these lists stands for a separator.
        if (*name == 0)
            edit->addSeparator();
        else
            edit->addAction(a(name));
    }

    QMenu* print = menuBar()->addMenu(QStringLiteral("&Print"));
    print->addAction(a("FilePageSetup"));
    print->addAction(a("FilePrinterSetupCmd"));
    print->addSeparator();
    print->addAction(a("FilePrintPreviewCmd"));
    print->addAction(a("FilePrintCmd"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(a("HelpAbout"));

    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("Tools"));
    bar->setMovable(false);
    bar->setIconSize(QSize(16, 16));
    for (const char* name :
         {"FileNew", "fileopen", "filesave", "filesaveall", "FileClose", "", "EditPasteNew",
          "EditCopyAll", "", "EditCut", "EditCopy", "EditPaste", "", "EditRedo", "EditUndo", "",
          "EditFind", "EditFindNext", "EditReplace", ""}) {
        if (*name == 0)
            bar->addSeparator();
        else
            bar->addAction(a(name));
    }
    // The export and chart commands come after the last separator of the list above.
    for (const char* name : {"ExportImage", "ac_excel", "ac_word", "ac_powerpoint", "ac_visio"})
        bar->addAction(a(name));
    bar->addAction(a("MakeChart"));
    tool_bar_ = bar;
    QToolBar* selectors = addToolBar(QStringLiteral("Selectors"));
    selectors->setObjectName(QStringLiteral("Selectors"));
    selectors->setMovable(false);
    selector_bar_ = selectors;
    level_box_ = new QComboBox(bar);
    for (const char* item : level_items)
        level_box_->addItem(QString::fromLatin1(item));
    level_box_->setToolTip(QStringLiteral("Flowchart Expand Level"));
    display_box_ = new QComboBox(bar);
    for (const char* item : display_items)
        display_box_->addItem(QString::fromLatin1(item));
    display_box_->setToolTip(QStringLiteral("Flowchart Display Mode"));
    language_box_ = new QComboBox(bar);
    // The entry order of language_list is the language index that HighlighterOfIndex,
    // converter_code_of and chart.language_index all use.
    for (const auto& entry : language_list)
        language_box_->addItem(
            QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size())));
    language_box_->setMaxVisibleItems(48);
    language_box_->setToolTip(QStringLiteral("Select program language here"));
    language_box_->setCurrentIndex(0);
    selectors->addWidget(level_box_);
    selectors->addWidget(display_box_);
    selectors->addWidget(language_box_);
    // activated fires only on a user's choice, not on setCurrentIndex, so TabChanged can set the
    // box without re-running LanguageChosen.
    connect(language_box_, &QComboBox::activated, this, &TMainform::LanguageChosen);
    // Tool button hints show at once, at the button. The selectors keep the
    // usual delayed hint: one shown at once when the mouse comes back over a
    // selector as its list closes would stay on the screen.
    for (QAction* action : bar->actions())
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            button->installEventFilter(this);

    editor_popup_ = new QMenu(this);
    // The editor's context menu shares its actions with the main menu, so their enabled states
    // match.
    for (const char* name :
         {"EditCut", "EditCopy", "EditCopyAll", "", "EditPaste", "EditPasteNew", ""})
        if (*name == 0)
            editor_popup_->addSeparator();
        else
            editor_popup_->addAction(a(name));
    QMenu* toggle = editor_popup_->addMenu(QStringLiteral("Toggle &Bookmarks"));
    QMenu* go = editor_popup_->addMenu(QStringLiteral("&Goto Bookmarks"));
    // Each bookmark gets a toggle entry and a goto entry with the same caption. Only indexes below
    // 8 get shortcuts: k = 0 gets Ctrl+1 to toggle and Alt+1 to go there.
    for (int k = 0; k < TMySynEdit::bookmark_count; ++k) {
        const QString caption = QStringLiteral("Bookmark &%1").arg(k + 1);
        QAction* t = toggle->addAction(caption);
        QAction* g = go->addAction(caption);
        t->setCheckable(true);
        g->setCheckable(true);
        if (k < 8) {
            t->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + k)));
            g->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + k)));
            // Adding the actions to the window makes their shortcuts work while the popup is
            // closed.
            addAction(t);
            addAction(g);
        } else {
            // The begin and end marks have hidden entries that only show their state.
            t->setVisible(false);
            g->setVisible(false);
        }
        // k is captured by value, so each entry keeps its own bookmark index after the loop.
        connect(t, &QAction::triggered, this, [this, k] { toggle_bookmark(k); });
        connect(g, &QAction::triggered, this, [this, k] { CurrentEditor()->goto_bookmark(k); });
    }
    // The check marks are refreshed from the current editor each time a submenu opens.
    connect(toggle, &QMenu::aboutToShow, this, [this, toggle] { update_bookmark_menu(toggle); });
    connect(go, &QMenu::aboutToShow, this, [this, go] { update_bookmark_menu(go); });
    editor_popup_->addSeparator();
    QAction* auto_chart = editor_popup_->addAction(QStringLiteral("Open/Close AUTO Flowcharting"));
    connect(auto_chart, &QAction::triggered, this, [this] { right_panel_->toggle(); });
    editor_popup_->addAction(a("FileClose"));
    bind_flowchart_commands();

    // Needs data_, which is set at the top of this function.
    rebuild_recent_menu();
    // Both values are stored as base64 text. An empty value leaves the size and place chosen by
    // the constructor.
    const std::string geometry = data->settings.read_string("main", "Geometry");
    if (!geometry.empty())
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry)));
    const std::string state = data->settings.read_string("main", "State");
    if (!state.empty()) restoreState(QByteArray::fromBase64(QByteArray::fromStdString(state)));
}

// Toggles a bookmark. A bookmark already on the caret line is only removed; one on another line is
// moved to the caret; a missing one is set at the caret.
void TMainform::toggle_bookmark(int k) {
    TMySynEdit* ed = CurrentEditor();
    int column, line;
    if (ed->bookmark(k, column, line)) {
        ed->clear_bookmark(k);
        if (line == ed->caret_line()) return;
    }
    ed->set_bookmark(k, ed->caret_column(), ed->caret_line());
}

// Relies on the entries being in bookmark order, which the loop in bind_commands gives. The hidden
// entries from index 8 up are updated too.
void TMainform::update_bookmark_menu(QMenu* menu) {
    TMySynEdit* ed = CurrentEditor();
    const QList<QAction*> entries = menu->actions();
    for (int k = 0; k < entries.size() && k < TMySynEdit::bookmark_count; ++k)
        entries[k]->setChecked(ed->has_bookmark(k));
}

// ---- documents ----------------------------------------------------------------------

TMySynEdit* TMainform::CurrentEditor() {
    // Never returns null: with no tabs open it creates a new empty document, which also runs
    // TabChanged.
    if (tabs_->count() == 0) return NewEditor();
    // NewEditor is where tabs are added, and it adds only TMySynEdit widgets, so the cast holds.
    return static_cast<TMySynEdit*>(tabs_->currentWidget());
}

int TMainform::EditorCount() const {
    return tabs_->count();
}

TMySynEdit* TMainform::EditorAt(int i) const {
    return static_cast<TMySynEdit*>(tabs_->widget(i));
}

// A document not in the tabs gives index -1, and Qt returns an empty text for it.
QString TMainform::tab_caption(TMySynEdit* editor) const {
    return tabs_->tabText(tabs_->indexOf(editor));
}

void TMainform::set_caption_of(TMySynEdit* doc, const QString& caption) {
    tabs_->setTabText(tabs_->indexOf(doc), caption);
}

// Creates a document with the window's editor settings and makes it the current tab. Updates are
// off and the editor stays hidden until it is fully set up, and changing_tabs_ keeps the tab
// switch from running TabChanged early.
TMySynEdit* TMainform::NewEditor() {
    changing_tabs_ = true;
    setUpdatesEnabled(false);
    auto* ed = new TMySynEdit;
    ed->hide();
    ed->setPaper(Qt::white);
    ed->setFrameStyle(QFrame::NoFrame);
    ed->setEdgeMode(QsciScintilla::EdgeLine);
    ed->setEdgeColumn(80);
    ed->setEdgeColor(panel_colour);
    ed->setMarginsBackgroundColor(panel_colour);
    ed->setTabWidth(8);
    ed->setAutoIndent(true);
    ed->setIndentationsUseTabs(false);
    ed->setTabIndents(true);
    ed->setBackspaceUnindents(true);
    // Lets rectangular selections and the caret go past the end of a line.
    ed->SendScintilla(QsciScintilla::SCI_SETVIRTUALSPACEOPTIONS,
                      QsciScintilla::SCVS_RECTANGULARSELECTION |
                          QsciScintilla::SCVS_USERACCESSIBLE);
    // Keys of our own commands go to the commands, not to the editor's key bindings.
    for (QAction* action : actions())
        for (const QKeySequence& key : action->shortcuts()) {
            // Only the first key of each sequence is compared. The binding is cleared in whichever
            // slot holds it, main or alternate, so a window shortcut such as Ctrl+1 reaches its
            // action instead of an editor command.
            const int code = key[0].toCombined();
            if (QsciCommand* c = ed->standardCommands()->boundTo(code)) {
                if (c->key() == code) c->setKey(0);
                if (c->alternateKey() == code) c->setAlternateKey(0);
            }
        }
    connect(ed, &QsciScintilla::textChanged, this, [this, ed] { text_changed(ed); });
    connect(ed, &QsciScintilla::selectionChanged, this, &TMainform::schedule_idle);
    connect(ed, &QsciScintilla::cursorPositionChanged, this, &TMainform::schedule_idle);
    connect(ed, &QsciScintilla::modificationChanged, this, &TMainform::schedule_idle);
    connect(ed, &TMySynEdit::pressed, this,
            [this] { chart_closed_at_press_ = right_panel_->collapsed(); });
    // pressed records the panel state at the first press. The double click then opens or closes
    // the panel based on the state before that press, not after it.
    connect(ed, &TMySynEdit::double_clicked, this, [this] {
        // The double click's first click may have opened the panel already.
        const bool was_closed = chart_closed_at_press_.value_or(right_panel_->collapsed());
        chart_closed_at_press_.reset();
        if (was_closed)
            right_panel_->restore();
        else
            right_panel_->collapse();
    });
    connect(ed, &QsciScintilla::modificationChanged, this, [this, ed] { show_modified(ed); });
    connect(ed, &TMySynEdit::clicked, this, [this, ed] {
        if (driver_ != nullptr) driver_->editor_click(ed);
    });
    connect(ed, &TMySynEdit::gutter_clicked, this, [this, ed](int line) {
        if (driver_ != nullptr) driver_->gutter_click(ed, line);
    });
    // Line-number margins are resized as lines are added, so the width follows the number of
    // digits.
    connect(ed, &QsciScintilla::linesChanged, this, [this, ed] {
        if (data_ != nullptr && data_->action(QStringLiteral("ShowLineNo"))->isChecked())
            apply_line_numbers(ed, true);
    });

    const int index = tabs_->addTab(ed, QString());
    // The count after adding names the tab: the first document is "New1".
    tabs_->setTabText(index, QStringLiteral("New%1").arg(tabs_->count()));
    // Before bind_commands has created the language box, new documents take language 0.
    const int language = language_box_ != nullptr ? language_box_->currentIndex() : 0;
    ed->set_colouring(HighlighterOfIndex(language));
    ed->chart.converter_code = converter_code_of(language);
    ed->chart.language_index = language;
    ed->set_popup(editor_popup_);
    ed->load_text({});
    apply_line_numbers(ed, data_ != nullptr &&
                               data_->action(QStringLiteral("ShowLineNo"))->isChecked());

    // This switch emits currentChanged, but changing_tabs_ is still set, so TabChanged runs
    // explicitly below.
    tabs_->setCurrentIndex(index);
    setUpdatesEnabled(true);
    update();
    ed->show();
    changing_tabs_ = false;
    // The new document's state: an empty chart, its own explorer tree, caption and panels.
    TabChanged();
    return ed;
}

void TMainform::apply_line_numbers(TMySynEdit* editor, bool on) {
    editor->setMarginLineNumbers(0, on);
    // The margin is sized to a string of 9s one longer than the line count's digits. Example: 123
    // lines are measured as "9999".
    editor->setMarginWidth(
        0, on ? QString(QString::number(editor->lines()).size() + 1, QLatin1Char('9')) : QString());
    // When line numbers are off, the margin is closed to width 0.
    if (!on) editor->setMarginWidth(0, 0);
}

TMySynEdit* TMainform::FindEditor(const QString& path) const {
    if (path.isEmpty()) return nullptr;
    for (int i = 0; i < tabs_->count(); ++i) {
        TMySynEdit* ed = EditorAt(i);
        // Documents that have never been saved have an empty path and are never matched.
        if (!ed->file_path.isEmpty() && same_file(ed->file_path, path)) return ed;
    }
    return nullptr;
}

bool TMainform::ActivateEditorOf(const QString& path) {
    TMySynEdit* ed = FindEditor(path);
    if (ed == nullptr) return false;
    // Switching to another tab emits currentChanged, which runs TabChanged. Selecting the current
    // tab emits nothing, so TabChanged is called directly.
    if (tabs_->currentWidget() != ed)
        tabs_->setCurrentWidget(ed); // the switch runs the tab-change steps
    else
        TabChanged();
    return true;
}

void TMainform::TabChanged() {
    // With no tabs there is no document state to apply.
    if (tabs_->count() == 0) return;
    TMySynEdit* ed = static_cast<TMySynEdit*>(tabs_->currentWidget());
    language_box_->setCurrentIndex(ed->chart.language_index);
    // A stored level outside the box is clamped. Example: 20 selects index 10, the last entry.
    level_box_->setCurrentIndex(std::clamp(ed->chart.chart_level, 0, level_box_->count() - 1));
    if (driver_ != nullptr) driver_->tab_switch(ed);
    // An unsaved document has an empty path, so the title ends with " - ".
    setWindowTitle(QString::fromLatin1(window_title) + QStringLiteral(" - ") + ed->file_path);
    explorer_link_->tab_changed(ed);
    schedule_idle();
}

// Re-colours the current document, stores its converter and language index, rebuilds its explorer
// tree, and redraws its chart with a refresh.
void TMainform::LanguageChosen(int index) {
    TMySynEdit* ed = CurrentEditor();
    ed->set_colouring(HighlighterOfIndex(index));
    ed->chart.converter_code = converter_code_of(index);
    ed->chart.language_index = index;
    explorer_link_->language_changed(ed);
    ed->setFocus();
    if (driver_ != nullptr) driver_->make_chart(choice_refresh, false);
    schedule_idle();
}

TMySynEdit* TMainform::OpenSample(const QString& file, int filter_entry, int start_line) {
    // The file name is appended directly to the sample folder.
    TMySynEdit* ed = OpenFile(data_->sample_folder + file, filter_entry);
    if (ed == nullptr) return nullptr;
    ed->chart.chart_level = 5;
    show_start_levels(5);
    GotoLine(ed, start_line);
    // The display mode at index 1 gets a narrower chart panel than the other modes.
    if (display_box_->currentIndex() == 1)
        right_panel_->widen_to(150);
    else
        right_panel_->widen_to(250);
    return ed;
}

// Refills the level box, selects the entry at index level (or none when it is past the end), and
// passes the level to the level popup.
void TMainform::show_start_levels(int level) {
    level_box_->clear();
    for (const char* item : level_items)
        level_box_->addItem(QString::fromLatin1(item));
    level_box_->setCurrentIndex(level < level_box_->count() ? level : -1);
    set_level_popup(9, level);
}

// ---- status bar and questions -----------------------------------------------------------

void TMainform::SetStatusText(const QString& text, int panel) {
    // Any index outside 0 to 4 is ignored.
    if (panel < 0 || panel > 4) return;
    // Panel 4 shows a message after a blank; no message leaves it empty.
    status_[panel]->setText(panel == 4 && !text.isEmpty() ? QLatin1Char(' ') + text : text);
}

void TMainform::ShowStatusMessage(const QString& text) {
    SetStatusText(text, 4);
}

QString TMainform::status_text(int panel) const {
    return panel >= 0 && panel <= 4 ? status_[panel]->text() : QString();
}

void TMainform::AddRecentFile(const QString& path) {
    data_->recent_files.add(path);
    rebuild_recent_menu();
}

void TMainform::rebuild_recent_menu() {
    recent_menu_->clear();
    const QStringList& items = data_->recent_files.items();
    for (int i = 0; i < items.size(); ++i) {
        const QString path = items[i];
        // "&1", "&2" and so on make the digit the menu accelerator. The path is captured by value
        // for the click, and the file opens with filter entry 1.
        QAction* item = recent_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        connect(item, &QAction::triggered, this, [this, path] { OpenFile(path, 1); });
    }
    // An empty list leaves the submenu disabled instead of opening empty.
    recent_menu_->setEnabled(!items.isEmpty());
}

bool TMainform::ConfirmOverwrite(const QString& path) {
    // A path that does not exist yet is written without a question. Without a user, yes_no answers
    // No and nothing is overwritten.
    if (!QFileInfo::exists(path)) return true;
    return WarningYesNo(QString::fromLatin1(messages::overwrite_question) + path);
}

bool TMainform::WarningYesNo(const QString& text) {
    return prompts_->yes_no(this, QString::fromLatin1(messages::warning_caption), text);
}

bool TMainform::ShellOpen(const QString& target) {
    // A target no program opens is reported by the main window.
    TDesktopOpener::instance().open(target);
    // Always true. A target no program opens comes back through the not_opened signal connected in
    // the constructor.
    return true;
}

// ---- command states ---------------------------------------------------------------------

void TMainform::schedule_idle() {
    // An already started timer is left running, so a burst of signals leads to one state update.
    if (idle_ != nullptr && !idle_->isActive()) idle_->start();
}

void TMainform::UpdateCommandStates() {
    if (data_ == nullptr) return;
    // Opens an empty document when no tab is left, because the states below need an editor.
    TMySynEdit* ed = CurrentEditor();
    auto set = [this](const char* name, bool enabled) {
        if (QAction* action = data_->action(QString::fromLatin1(name))) action->setEnabled(enabled);
    };
    // Copy needs a selection; Cut also needs a writable editor.
    const bool selected = ed->hasSelectedText();
    set("EditCopy", selected);
    set("EditCut", selected && !ed->isReadOnly());
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    set("EditPaste", !ed->isReadOnly() && clip != nullptr && clip->hasText());
    set("EditUndo", ed->isUndoAvailable());
    set("EditRedo", ed->isRedoAvailable());
    set("filesave", ed->isModified());
    set("EditFindNext", !data_->last_search_text.isEmpty());
    // Save All is only ever enabled here, never disabled.
    if (ed->isModified()) set("filesaveall", true);

    const bool line_numbers = data_->action(QStringLiteral("ShowLineNo"))->isChecked();
    // Every tab's margin is brought in line with the Show Line Numbers check.
    for (int i = 0; i < tabs_->count(); ++i)
        if ((EditorAt(i)->marginWidth(0) > 0) != line_numbers)
            apply_line_numbers(EditorAt(i), line_numbers);

    // Language index 2 shows the left panel with its first tab captioned Class. Indexes 3, 5 and 9
    // show it on the second tab with the first tab's caption blanked. Every other language
    // collapses it.
    switch (ed->chart.language_index) {
    case 2:
        left_tabs_->setTabText(0, QString::fromLatin1(messages::class_tab));
        left_panel_->restore();
        break;
    case 3:
    case 5:
    case 9:
        left_tabs_->setCurrentIndex(1);
        left_tabs_->setTabText(0, QString());
        left_panel_->restore();
        break;
    default:
        left_panel_->collapse();
    }

    update_flowchart_states(ed);
    // Panel 0 shows the total line count; panel 1 shows the caret as column:line.
    SetStatusText(QString::number(ed->lines()), 0);
    SetStatusText(QStringLiteral("%1:%2").arg(ed->caret_column()).arg(ed->caret_line()), 1);
}

// ---- events -------------------------------------------------------------------------

void TMainform::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Runs once per window: later shows, such as after a minimise, change nothing.
    if (shown_once_) return;
    shown_once_ = true;
    for (int i = 0; i < 5; ++i)
        SetStatusText(QString(), i);
    // Clears the hint panel so its design text does not stay visible.
    status_[4]->clear();
    // Opened once the window is on the screen. The file named on the command
    // line opens here too: a window may never become active (no window manager),
    // and the first start must not depend on that.
    QTimer::singleShot(0, this, [this] {
        if (data_ == nullptr) return;
        if (arguments_.isEmpty()) {
            // The sample opens only when no arguments were given and the sample default was on
            // when the window was created.
            if (first_start_sample_) run_sample(*this, 1);
        } else if (const QFileInfo first(arguments_.first());
                 first.isFile() && !is_compiled_java(first))
            OpenFile(arguments_.first(), 1);
        // The class-diagram module reads the same arguments: files to import,
        // its switches, documentation and XMI output.
        if (!arguments_.isEmpty() && class_commands_ != nullptr)
            class_commands_->run_command_line(arguments_);
        schedule_idle();
    });
}

void TMainform::fit_panels() {
    // The editor keeps half the room between the window's edges, and at least
    // 300 pixels of it; the open side panels share the rest.
    if (!centre_->isVisible()) {
        // Not laid out yet: no size to fit into.
        left_panel_->set_limit(std::numeric_limits<int>::max());
        right_panel_->set_limit(std::numeric_limits<int>::max());
        return;
    }
    const int available = centre_->width();
    // Example: a width of 1000 leaves 500 for the editor; a width of 500 leaves 300, because the
    // editor never gets less than 300 unless the window itself is narrower.
    const int editor = std::min(available, std::max((available + 1) / 2, 300));
    int room = std::max(0, available - editor);
    int wanted = 0;
    for (TCollapsePanel* panel : {left_panel_, right_panel_}) {
        // A collapsed panel still takes its size bar out of the room and wants nothing more.
        if (panel->collapsed())
            room -= TCollapsePanel::size_bar_width;
        else
            wanted += panel->wanted_width();
    }
    room = std::max(0, room);
    const bool fits = wanted <= room;
    int left_limit = std::numeric_limits<int>::max();
    int right_limit = std::numeric_limits<int>::max();
    if (!fits) {
        if (left_panel_->collapsed()) {
            right_limit = room;
        } else if (right_panel_->collapsed()) {
            left_limit = room;
        } else {
            // The class browser gives way before the chart, down to a fifth of the room.
            left_limit = std::max(room - right_panel_->wanted_width(),
                                  std::min(left_panel_->wanted_width(), room / 5));
            // Example: 500 of room with wanted widths 231 (left) and 300 (right) gives left =
            // max(200, min(231, 100)) = 200 and right = 300.
            right_limit = room - left_limit;
        }
    }
    left_panel_->set_limit(left_limit);
    right_panel_->set_limit(right_limit);
}

void TMainform::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The tool bars are refitted after the base class has applied the new size.
    fit_tool_bars();
}

void TMainform::fit_tool_bars() {
    if (tool_bar_ == nullptr || selector_bar_ == nullptr) return;
    // The selector bar gets its own row only when both bars' preferred widths do not fit the
    // window side by side, and it moves back once they do.
    const bool fits =
        tool_bar_->sizeHint().width() + selector_bar_->sizeHint().width() <= width();
    const bool own_row = toolBarBreak(selector_bar_);
    if (fits && own_row)
        removeToolBarBreak(selector_bar_);
    else if (!fits && !own_row)
        insertToolBarBreak(selector_bar_);
}

bool TMainform::eventFilter(QObject* watched, QEvent* event) {
    if (watched == centre_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        fit_panels();
    } else if (watched == tabs_ && event->type() == QEvent::Enter) {
        // Entering the tabs focuses the current editor, so keys go to it without a click.
        if (tabs_->count() > 0) CurrentEditor()->setFocus();
    } else if (watched == tabs_ && event->type() == QEvent::Leave) {
        // Leaving the editor area asks the driver to refresh a chart that has gone stale.
        if (tabs_->count() > 0 && driver_ != nullptr) driver_->stale_refresh(true);
    } else if ((watched == right_panel_ || (box_page_ && watched == box_page_->panel())) &&
               event->type() == QEvent::Enter) {
        // Entering the chart side refreshes a stale chart too, then focuses whichever chart page
        // is showing.
        if (tabs_->count() > 0 && driver_ != nullptr) driver_->stale_refresh(true);
        if (right_tabs_->currentWidget() == flowchartgrid_) {
            if (!flowchartgrid_->hasFocus()) flowchartgrid_->setFocus();
        } else if (box_page_ != nullptr && !box_page_->panel()->hasFocus()) {
            box_page_->panel()->setFocus();
        }
    } else if (event->type() == QEvent::Enter) {
        // Every other watched widget is a tool button, because only those install this filter
        // besides the ones checked above. Its hint shows at once, just below the button.
        if (auto* button = qobject_cast<QWidget*>(watched); button && !button->toolTip().isEmpty())
            QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), button->toolTip(),
                               button);
    }
    // Always forwarded, so no watched event is consumed here.
    return QMainWindow::eventFilter(watched, event);
}

void TMainform::closeEvent(QCloseEvent* event) {
    // Asks about each document in tab order. A modified one is made current first, so the user
    // sees the document the question is about.
    for (int i = 0; i < tabs_->count(); ++i) {
        if (EditorAt(i)->isModified()) tabs_->setCurrentIndex(i);
        if (AskSave(EditorAt(i)) == answer::cancel) {
            // The first Cancel stops the close; documents already saved stay saved, and the
            // settings are not written.
            event->ignore();
            return;
        }
    }
    // Settings are saved only once every document has been answered.
    if (data_ != nullptr) data_->save_settings();
    if (class_commands_ != nullptr) class_commands_->closing();
    event->accept();
}

} // namespace quill
