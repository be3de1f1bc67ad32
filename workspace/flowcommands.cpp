// The main window's flowchart side: the Flowchart menu and the flowchart
// popup, the selectors, the command states of the flowchart commands, and the
// events that the window forwards to the flowchart driver.
#include "workspace/umainform.h"
#include "workspace/messages.h"

#include "boxview/flowchartpage.h"
#include "boxview/imageexport.h"
#include "editor/mysynedit.h"
#include "explorer/codeexplorer.h"
#include "explorer/routinefinder.h"
#include "exportui/outputfolder.h"
#include "flowchart/flowgrid.h"
#include "workspace/classcommands.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "workspace/explorerlink.h"
#include "workspace/exportcommands.h"
#include "workspace/flowdriver.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolBar>

namespace quill {

namespace {

// Number of "Expand level" entries in the popup. set_level_popup hides the entries beyond the
// chart's level count.
constexpr int level_entry_count = 18;

struct display_entry {
    const char* selector_text;
    const char* menu_text;
};
// The index into this table is the mode passed to the driver's display_mode. The selector's
// positions use the same numbering.
const display_entry display_entries[] = {
    {"All Code", "&All Code in Flowchart"},
    {"Without Comment", "&Code without Comment in Flowchart"},
    {"Only Comment", "&Only Comment in Flowchart"},
    {"Small graphic", "&Small  Graphic Flowchart "},
    {"Big graphic", "&Big Graphic Flowchart "},
};

} // namespace

void TMainform::build_flowchart_popup() {
    flowchart_popup_ = new QMenu(this);
    QAction* refresh = flowchart_popup_->addAction(QStringLiteral("Create or &Refresh flowchart "));
    // Refresh and All send choice_refresh and choice_all. Entry n sends choice n+1, so "Expand
    // level 1" asks for level 2.
    connect(refresh, &QAction::triggered, this, [this] { driver_->make_chart(choice_refresh, true); });
    QAction* all = flowchart_popup_->addAction(QStringLiteral("&Expand All Flowchart levels"));
    connect(all, &QAction::triggered, this, [this] { driver_->make_chart(choice_all, true); });
    for (int n = 1; n <= level_entry_count; ++n) {
        // Only levels 1 to 9 get an ampersand shortcut, each on its single digit.
        const QString caption = n < 10 ? QStringLiteral("Expand level &%1").arg(n)
                                       : QStringLiteral("Expand level %1").arg(n);
        QAction* entry = flowchart_popup_->addAction(caption);
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, n] { driver_->make_chart(n + 1, true); });
        level_entries_ << entry;
    }
    flowchart_popup_->addSeparator();
    for (int mode = 0; mode < 5; ++mode) {
        QAction* entry =
            flowchart_popup_->addAction(QString::fromLatin1(display_entries[mode].menu_text));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, mode] { driver_->display_mode(mode); });
        display_entries_ << entry;
    }
    // The grid's context menu opens the flowchart popup at the click point, mapped to screen
    // coordinates.
    flowchartgrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(flowchartgrid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { flowchart_popup_->popup(flowchartgrid_->mapToGlobal(at)); });
}

void TMainform::bind_flowchart_commands() {
    driver_ = new TFlowDriver(this, data_, flowchartgrid_);
    // The code explorer tells which routine holds a line; choosing a routine
    // in it charts the routine's body.
    TfrmCodeExplorer* explorer = explorer_link_->explorer();
    // The driver's hooks capture the explorer pointer and ask it which routine holds a line.
    driver_->explorer_updating = [explorer] { return explorer->is_updating(); };
    driver_->routine_at_line = [this, explorer](int line, routine_lines& out) {
        // Languages without an explorer tree have a routine finder: it reads
        // the text on the spot (a scan of the text, quick beside charting).
        TMySynEdit* doc = CurrentEditor();
        const int language = doc != nullptr ? doc->chart.language_index : -1;
        // A language with no explorer tree but with a routine finder is lexed from the full text
        // on each call. A negative k means no routine holds the line.
        if (doc != nullptr && !explorer_supports(language) && has_routine_finder(language)) {
            const std::unique_ptr<TProcLexer> finder =
                make_routine_finder(language, doc->text_bytes());
            finder->Execute();
            const std::vector<routine_entry> routines = parse_routines(finder->result());
            const int k = quill::routine_at_line(routines, line);
            if (k < 0) return false;
            const routine_entry& r = routines[size_t(k)];
            out = {QString::fromStdString(r.name), r.declaration_line, r.first_body_line,
                   r.last_body_line};
            return true;
        }
        // For all other documents the explorer's tree answers; when it finds no routine, the hook
        // returns false.
        const std::optional<explorer_routine> r = explorer->routine_at_line(line);
        if (!r) return false;
        out = {r->name, r->declaration_line, r->first_body_line, r->last_body_line};
        return true;
    };
    driver_->select_routine = [explorer](const routine_lines& r) {
        explorer->select_routine_at_line(r.header);
    };
    driver_->refresh_explorer = [this] { explorer_link_->refresh(); };
    // A chart requested by the explorer is a refresh not made by the user, so make_chart shows no
    // message about missing marks.
    explorer_link_->chart_requested = [this](TMySynEdit*) {
        driver_->make_chart(choice_refresh, false);
    };
    explorer_link_->chart_cleared = [this](TMySynEdit* doc) { driver_->clear_chart_state(doc); };
    // Once the explorer applies new routines, the driver selects the routine that holds the begin
    // mark again.
    connect(explorer, &TfrmCodeExplorer::routines_applied, this,
            [this] { driver_->follow_begin_mark(CurrentEditor()); });
    auto action_of = [this](const char* name) { return data_->action(QString::fromLatin1(name)); };
    // on() connects the named action's triggered signal to the handler, with the window as
    // context.
    auto on = [this](const char* name, auto handler) {
        connect(data_->action(QString::fromLatin1(name)), &QAction::triggered, this, handler);
    };
    on("MarkBegin", [this] { driver_->mark_line(TMySynEdit::begin_mark); });
    on("MarkEnd", [this] { driver_->mark_line(TMySynEdit::end_mark); });
    on("GotoBegin", [this] { driver_->goto_mark(TMySynEdit::begin_mark); });
    on("GotoEnd", [this] { driver_->goto_mark(TMySynEdit::end_mark); });
    on("MarkAll", [this] { driver_->mark_all(); });
    on("HighlightRelated", [this] { driver_->highlight_related(); });
    on("ParseHighlighted", [this] { driver_->parse_selection(true); });
    on("ParseSelected", [this] { driver_->parse_selection(false); });
    on("MakeChart", [this] { driver_->make_chart(choice_refresh, true); });
    on("CopyHighlighted", [this] { driver_->copy_highlighted(); });
    // The two mark commands are checkable; update_flowchart_states checks each one while its mark
    // is set.
    for (const char* name : {"MarkBegin", "MarkEnd"})
        data_->action(QString::fromLatin1(name))->setCheckable(true);

    QMenu* chart = new QMenu(QStringLiteral("Flow&chart"), this);
    // The Flowchart menu goes before the third existing entry of the menu bar.
    menuBar()->insertMenu(menuBar()->actions().value(2), chart);
    for (const char* name : {"MarkBegin", "MarkEnd", "GotoBegin", "GotoEnd", "MarkAll", "",
                             "HighlightRelated", "", "ParseHighlighted", "ParseSelected", "",
                             "MakeChart"}) {
        // An empty name in these lists stands for a separator.
        if (*name == 0)
            chart->addSeparator();
        else
            chart->addAction(data_->action(QString::fromLatin1(name)));
    }

    // The editor popup starts with the flowchart commands; the highlighted
    // code joins the copy commands.
    QAction* first = editor_popup_->actions().value(0);
    // Each command is inserted before the popup's original first action, so all of them sit at the
    // top in list order.
    for (const char* name : {"MarkBegin", "MarkEnd", "GotoBegin", "GotoEnd", "MarkAll", "",
                             "MakeChart", "HighlightRelated", "ParseHighlighted",
                             "ParseSelected", ""}) {
        if (*name == 0)
            editor_popup_->insertSeparator(first);
        else
            editor_popup_->insertAction(first, data_->action(QString::fromLatin1(name)));
    }
    const QList<QAction*> popup = editor_popup_->actions();
    const int copy_all = popup.indexOf(data_->action(QStringLiteral("EditCopyAll")));
    // CopyHighlighted goes right after EditCopyAll. If EditCopyAll is not in the popup, indexOf
    // gives -1, and the insertion goes before the popup's first entry.
    editor_popup_->insertAction(popup.value(copy_all + 1), action_of("CopyHighlighted"));

    QMenu* exports = new QMenu(QStringLiteral("Expor&t"), this);
    menuBar()->insertMenu(menuBar()->actions().value(3), exports);
    export_commands_ = new TExportCommands(this, data_);
    // Each export command is added to the Export menu and to the editor popup, just before
    // MakeChart.
    for (const char* name : TExportCommands::names) {
        exports->addAction(action_of(name));
        editor_popup_->insertAction(data_->action(QStringLiteral("MakeChart")), action_of(name));
    }
    exports->addAction(action_of("ExportImage"));
    editor_popup_->insertAction(data_->action(QStringLiteral("MakeChart")), action_of("ExportImage"));

    // The selector position is passed straight through as the choice. set_level_entries lists
    // "All", "Refresh", then 1 to count, so position n+1 is level n, the same offset the popup
    // uses.
    connect(level_selector(), &QComboBox::activated, this,
            [this](int position) { driver_->make_chart(position, true); });
    connect(display_selector(), &QComboBox::activated, this,
            [this](int mode) { driver_->display_mode(mode); });
    connect(right_tabs_, &QTabWidget::currentChanged, this, [this] { driver_->sync_page_state(); });
    build_flowchart_popup();
    bind_box_page();
}

void TMainform::bind_box_page() {
    // The box page replaces the placeholder tab while signals are blocked, so no currentChanged
    // handler runs during the swap. After the insert at 0 the placeholder sits at 1 and is
    // removed, and setCurrentIndex(1) brings the following tab to the front.
    box_page_ = new TFlowchartBoxPage(nullptr, &data_->layout_engine());
    box_page_->setObjectName(QStringLiteral("flowchartbox"));
    QWidget* placeholder = right_tabs_->widget(0);
    right_tabs_->blockSignals(true);
    right_tabs_->insertTab(0, box_page_, right_tabs_->tabText(0));
    right_tabs_->removeTab(1);
    right_tabs_->setCurrentIndex(1);
    right_tabs_->blockSignals(false);
    // removeTab does not delete the widget, so the placeholder is deleted explicitly here.
    delete placeholder;
    box_page_->panel()->installEventFilter(this);
    box_page_->panel()->set_empty_hint(QString::fromLatin1(messages::chart_hint));
    flowchartgrid_->set_empty_hint(QString::fromLatin1(messages::chart_hint));

    // While the class diagram holds the page, the flowchart's box diagram
    // leaves the panel alone; "Show flowchart" brings it back.
    driver_->clear_boxes = [this] {
        if (!class_commands_->diagram_shown()) box_page_->clear();
    };
    driver_->rebuild_boxes = [this](TMySynEdit* doc) {
        if (class_commands_->diagram_shown()) return;
        // The boxes are built from the document's stored chart level, routine name and text mode.
        box_page_->build(doc, doc->chart.chart_level,
                         QString::fromStdString(doc->chart.function_name),
                         doc->chart.display_text_mode);
    };
    driver_->select_box = [this](TMySynEdit* doc) {
        if (!class_commands_->diagram_shown()) box_page_->select_highlighted(doc);
    };
    // A box click shows the box's code and the grid's cell of it.
    connect(box_page_, &TFlowchartBoxPage::box_clicked, this, [this](TMySynEdit* doc, QString) {
        // A click on boxes built for another document is ignored.
        if (doc != CurrentEditor()) return;
        // Updates are paused so the grid and the box page repaint once, after the redraw.
        right_panel_->setUpdatesEnabled(false);
        driver_->redraw_and_highlight(doc);
        box_page_->panel()->setFocus();
        right_panel_->setUpdatesEnabled(true);
    });
    // Showing the page rebuilds it for the current document.
    connect(right_tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 0 is the box page. With no tabs there is no document to build.
        if (index != 0 || tabs_->count() == 0) return;
        driver_->rebuild_boxes(CurrentEditor());
        box_page_->panel()->setFocus();
    });

    connect(data_->action(QStringLiteral("ExportImage")), &QAction::triggered, this,
            &TMainform::ExportImage);
    // class_commands_ is created last. The hooks above use it only when they run, which is after
    // this method returns.
    class_commands_ = new TClassCommands(this);
}

void TMainform::ExportImage() {
    TMySynEdit* doc = CurrentEditor();
    // The proposed name is the charted routine's name, for example "main.png", or "flowchart.png"
    // when no routine name is set.
    QString proposed = QString::fromStdString(doc->chart.function_name);
    if (proposed.isEmpty()) proposed = QStringLiteral("flowchart");
    const QString path = ask_picture_file(proposed + QStringLiteral(".png"), "flowchart");
    if (path.isEmpty()) return;
    // The class diagram is switched back to the flowchart first, so the saved picture is the
    // flowchart.
    if (class_commands_->diagram_shown()) class_commands_->ShowFlowchart();
    // The picture shows the current chart, also when its page was never shown.
    if (box_page_->module()->built_for() != doc || right_tabs_->currentIndex() != 0)
        driver_->rebuild_boxes(doc);
    // Only image_export_error is caught here, and it is shown as a message; any other exception
    // passes on.
    try {
        box_page_->module()->savefile(path);
    } catch (const image_export_error& e) {
        prompts_->message(this, QString::fromUtf8(e.what()));
    }
}

QString TMainform::ask_picture_file(const QString& name, const char* key) {
    constexpr const char* section = "picture";
    QString folder = default_output_folder();
    // A folder stored under the "picture" section for this key overrides the default output
    // folder.
    if (data_ != nullptr && data_->settings.has_key(section, key))
        folder = QString::fromStdString(data_->settings.read_string(section, key, std::string()));
    // The file dialog can only propose a folder that exists.
    const bool made = is_default_output_folder(folder) && !QFileInfo(folder).isDir() &&
                      QDir().mkpath(folder);
    const QString path = prompts_->image_file(this, QDir(folder).filePath(name));
    const QString chosen_folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    // made is true only when the default folder was missing and was created here. It is removed
    // again when the user cancels, since chosen_folder is then empty, or picks another folder.
    if (made && QDir::cleanPath(chosen_folder) != QDir::cleanPath(folder))
        QDir().rmdir(folder); // only when it is still empty
    if (!path.isEmpty() && data_ != nullptr)
        data_->settings.write_string(section, key, chosen_folder.toStdString() + "/");
    return path;
}

void TMainform::set_level_entries(int count, int level) {
    // Example: count 3 gives "All", "Refresh", "1", "2", "3". Level 4 selects "3", and level 5
    // selects nothing (-1).
    level_box_->clear();
    level_box_->addItem(QStringLiteral("All"));
    level_box_->addItem(QStringLiteral("Refresh"));
    for (int n = 1; n <= count; ++n)
        level_box_->addItem(QString::number(n));
    level_box_->setCurrentIndex(level < level_box_->count() ? level : -1);
    set_level_popup(count, level);
}

void TMainform::set_level_popup(int count, int level) {
    for (int n = 1; n <= level_entries_.size(); ++n) {
        level_entries_[n - 1]->setVisible(n <= count);
        // Popup entry n is checked when the level is n+1, the same offset the selector uses.
        level_entries_[n - 1]->setChecked(n + 1 == level);
    }
}

void TMainform::check_display_entry(int mode) {
    for (int i = 0; i < display_entries_.size(); ++i)
        display_entries_[i]->setChecked(i == mode);
}

void TMainform::update_flowchart_states(TMySynEdit* ed) {
    auto action = [this](const char* name) { return data_->action(QString::fromLatin1(name)); };
    // Converter code 0 means the document has no converter, so marking is disabled.
    const bool convertible = ed->chart.converter_code != 0;
    int column, begin = 0, end = 0;
    const bool has_begin = ed->bookmark(TMySynEdit::begin_mark, column, begin);
    const bool has_end = ed->bookmark(TMySynEdit::end_mark, column, end);
    action("MarkBegin")->setEnabled(convertible);
    action("MarkEnd")->setEnabled(convertible);
    action("MarkBegin")->setChecked(has_begin);
    action("MarkEnd")->setChecked(has_end);
    int from_line, from_col, to_line, to_col;
    ed->getSelection(&from_line, &from_col, &to_line, &to_col);
    // ParseSelected needs a selection that spans more than one line. With no selection, from_line
    // is negative.
    action("ParseSelected")->setEnabled(from_line >= 0 && from_line != to_line);
    // A band_end line of 0 means there is no band.
    action("ParseHighlighted")->setEnabled(ed->band_end.line != 0 &&
                                           ed->band_begin.line != ed->band_end.line);
    action("CopyHighlighted")->setEnabled(!data_->highlighted_code_text.isEmpty());
    action("GotoBegin")->setEnabled(has_begin);
    action("GotoEnd")->setEnabled(has_end);
    const int caret = ed->caret_line();
    action("HighlightRelated")->setEnabled(caret >= (has_begin ? begin : 0) &&
                                           caret <= (has_end ? end : 0));
    // The export and image commands need both marks and an expanded right panel.
    for (const char* name : {"ExportImage", "ac_visio", "ac_powerpoint", "ac_word", "ac_excel"})
        action(name)->setEnabled(has_begin && has_end && !right_panel_->collapsed());
}

} // namespace quill
