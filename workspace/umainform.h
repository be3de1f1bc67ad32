// The main window: menus, tool bar with the three selectors, the document tab
// set between two collapsible side panels, and the five-panel status bar; the
// documents, their file commands, and the command states.
#pragma once

#include "workspace/prompts.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QMenu;
class QTabWidget;
class QTimer;
class QToolBar;

namespace quill {

class TClassCommands;
class TCollapsePanel;
class TFlowDriver;
class TFlowchartBoxPage;
class TFlowGrid;
class TExplorerLink;
class TExportCommands;
class TMySynEdit;
class TeditorDataModule;

class TMainform : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainform(QWidget* parent = nullptr);
    ~TMainform() override;

    // Called once the data module exists: menus, tool bar and popups from its commands.
    void bind_commands(TeditorDataModule* data);
    TeditorDataModule* data() const { return data_; }

    // The questions and dialogs (tests put their own answers here).
    void set_prompts(std::unique_ptr<TPrompts> prompts);
    TPrompts& prompts() { return *prompts_; }

    // Documents.
    TMySynEdit* CurrentEditor();
    int EditorCount() const;
    TMySynEdit* EditorAt(int i) const;
    TMySynEdit* NewEditor();
    TMySynEdit* FindEditor(const QString& path) const;
    bool ActivateEditorOf(const QString& path);
    QString tab_caption(TMySynEdit* editor) const;

    // Status bar and questions.
    void SetStatusText(const QString& text, int panel);
    void ShowStatusMessage(const QString& text);
    QString status_text(int panel) const;
    void AddRecentFile(const QString& path);
    bool ConfirmOverwrite(const QString& path);
    bool WarningYesNo(const QString& text);
    // Hands a file or web address to the desktop; when no program opens it,
    // every main window says so in a message that names it.
    static bool ShellOpen(const QString& target);
    void report_not_opened(const QString& target);

    // File commands.
    TMySynEdit* OpenFile(const QString& path, int filter_entry);
    bool SaveDocument(TMySynEdit* doc);
    bool SaveDocumentAs(TMySynEdit* doc);
    answer AskSave(TMySynEdit* doc);
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FileSaveAll();
    void FileClose();
    void Quit();

    // The enabled and checked state of every command, and status panels 0 and 1.
    void UpdateCommandStates();
    // The steps after a tab was picked, a file opened or saved under a new name, or a tab closed.
    void TabChanged();
    // The language selector was set to `index` by the user.
    void LanguageChosen(int index);
    // Opens a sample file at a line (the first start opens the C++ sample).
    TMySynEdit* OpenSample(const QString& file, int filter_entry, int start_line);

    QComboBox* language_selector() const { return language_box_; }
    QComboBox* level_selector() const { return level_box_; }
    QComboBox* display_selector() const { return display_box_; }
    TCollapsePanel* left_panel() const { return left_panel_; }
    TCollapsePanel* right_panel() const { return right_panel_; }
    QTabWidget* left_tabs() const { return left_tabs_; }
    QTabWidget* document_tabs() const { return tabs_; }
    QMenu* editor_popup() const { return editor_popup_; }
    QTabWidget* flowchart_tabs() const { return right_tabs_; }
    TFlowGrid* flowchart_grid() const { return flowchartgrid_; }
    QMenu* flowchart_popup() const { return flowchart_popup_; }
    TFlowDriver* driver() const { return driver_; }

    // The level selector ("All", "Refresh", "1" up to `count`) and the popup's
    // level entries (shown up to `count`), both marking `level`.
    void set_level_entries(int count, int level);
    // The level selector's start list ("all", "refresh", "1" .. "9") at `level`,
    // for a document without a chart.
    void show_start_levels(int level);
    // Checks the popup's display-mode entry of `mode`.
    void check_display_entry(int mode);
    // Saves the box diagram of the current chart as a PNG or BMP picture.
    void ExportImage();
    // The file of a picture export: the dialog proposes `name` in the folder
    // this export last wrote to (its `key` in the "picture" section of the
    // settings), else in the documents folder's Quillpad folder, which is
    // made for the dialog and removed again when nothing was saved there.
    QString ask_picture_file(const QString& name, const char* key);
    TFlowchartBoxPage* box_page() const { return box_page_; }
    QMenu* recent_menu() const { return recent_menu_; }
    // The Office exports' commands and dialogs.
    TExportCommands* export_commands() const { return export_commands_; }
    // The code explorer in the "Function" tab, with its refresh timer and hooks.
    TExplorerLink* explorer_link() const { return explorer_link_; }
    // The "Classes" menu and the class-diagram module.
    TClassCommands* class_commands() const { return class_commands_; }

    // Startup: the first show opens the C++ sample when there are no arguments,
    // else the file named by the first argument when it exists.
    void set_arguments(const QStringList& arguments) { arguments_ = arguments; }
    // Whether the first show opens the C++ sample (without arguments). On in the
    // desktop program; the test and benchmark mains turn it off for every window
    // they create, so that no window of theirs opens a sample or asks about one.
    static void set_first_start_sample_default(bool on);
    void set_first_start_sample(bool on) { first_start_sample_ = on; }
    bool first_start_sample() const { return first_start_sample_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The selectors' tool bar goes to a row of its own when the window is too
    // narrow for both bars, so the selectors never fall into an overflow menu.
    void fit_tool_bars();
    // The tab caption's modified mark follows the document's modified state.
    void show_modified(TMySynEdit* doc);
    void build_layout();
    // Limits the side panels so that the editor keeps its share of the window.
    void fit_panels();
    void schedule_idle();
    void rebuild_recent_menu();
    void apply_line_numbers(TMySynEdit* editor, bool on);
    void text_changed(TMySynEdit* editor);
    void mark_saved(TMySynEdit* doc);
    void set_caption_of(TMySynEdit* doc, const QString& caption);
    void link_companion(TMySynEdit* doc);
    void unlink_companion(TMySynEdit* doc);
    void toggle_bookmark(int k);
    void update_bookmark_menu(QMenu* menu);
    void build_flowchart_popup();
    void bind_flowchart_commands();
    void bind_box_page();
    void update_flowchart_states(TMySynEdit* ed);
    // The flowchart popup's level entries: shown up to `count`, `level` checked.
    void set_level_popup(int count, int level);

    TeditorDataModule* data_ = nullptr;
    std::unique_ptr<TPrompts> prompts_;
    QTabWidget* tabs_ = nullptr;
    TCollapsePanel* left_panel_ = nullptr;
    TCollapsePanel* right_panel_ = nullptr;
    QTabWidget* left_tabs_ = nullptr;
    QTabWidget* right_tabs_ = nullptr;
    QComboBox* language_box_ = nullptr;
    QComboBox* level_box_ = nullptr;
    QComboBox* display_box_ = nullptr;
    QLabel* status_[5] = {};
    QMenu* editor_popup_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    QMenu* flowchart_popup_ = nullptr;
    QList<QAction*> level_entries_;
    QList<QAction*> display_entries_;
    QWidget* centre_ = nullptr;
    TFlowGrid* flowchartgrid_ = nullptr;
    TFlowDriver* driver_ = nullptr;
    TFlowchartBoxPage* box_page_ = nullptr;
    QTimer* idle_ = nullptr;
    TExplorerLink* explorer_link_ = nullptr;
    TExportCommands* export_commands_ = nullptr;
    TClassCommands* class_commands_ = nullptr;
    QStringList arguments_;
    bool shown_once_ = false;
    bool first_start_sample_;
    bool changing_tabs_ = false; // a tab is being made or closed: its steps run after
    QToolBar* tool_bar_ = nullptr;
    QToolBar* selector_bar_ = nullptr;
    // Whether the chart panel was closed when the mouse was last pressed in an
    // editor: a double click acts on the state from before its first click.
    std::optional<bool> chart_closed_at_press_;

    bool save_all_enabled_ = true;
};

} // namespace quill
