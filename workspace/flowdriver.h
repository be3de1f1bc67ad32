// The flowchart driver: finds the marked code region of a document, converts
// it when needed, lays it out at the chosen expand level, fills the grid view,
// and keeps cells and code linked both ways. Everything it knows about a
// document's chart lives in that document's chart state.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <string>

namespace quill {

class TFlowGrid;
class TMainform;
class TMySynEdit;
class TeditorDataModule;

// Level choices as the commands hand them over: a level selector position, or
// the tag of a menu entry ("refresh" 1, "all" 0, n + 1 for level n).
inline constexpr int choice_all = 0;
inline constexpr int choice_refresh = 1;

// The marked region of a document: the lines of the begin and end marks.
struct marked_region {
    int begin_line = 0; // 1-based
    int end_line = 0;
    int start_offset = 0; // characters of the text before the region
    int end_offset = 0;   // characters of the text up to the region's end
    std::string text;
};

// A routine as the code explorer reports it.
struct routine_lines {
    QString name;
    int header = 0;     // declaration line
    int first_body = 0; // first line of the body
    int last_body = 0;  // last line of the body; -1 when its end was not found
};

class TFlowDriver : public QObject {
    Q_OBJECT
public:
    TFlowDriver(TMainform* main, TeditorDataModule* data, TFlowGrid* grid);

    // The code explorer's answers (set by the workspace once the explorer exists).
    std::function<bool()> explorer_updating;
    std::function<bool(int line, routine_lines& routine)> routine_at_line;
    std::function<void(const routine_lines& routine)> select_routine;
    // The class browser selects the member at a document's begin line (set by
    // the workspace once the browser exists).
    std::function<void(TMySynEdit* doc, int line)> begin_line_chosen;
    // Runs an exploration the explorer still owes for text changed since its last one.
    std::function<void()> refresh_explorer;
    // The box-diagram page: clear it, rebuild it, and select its shape of the
    // highlighted range (set by the workspace once that page exists).
    std::function<void()> clear_boxes;
    std::function<void(TMySynEdit* doc)> rebuild_boxes;
    std::function<void(TMySynEdit* doc)> select_box;

    // Commands.
    void make_chart(int choice, bool from_user);
    void highlight_related();
    void mark_line(int mark); // TMySynEdit::begin_mark or end_mark, at the caret's line
    // `asked`: the user gave the command (a sample that marks itself is not).
    void mark_all(bool asked = true);
    void parse_selection(bool highlighted);
    void copy_highlighted();
    void cell_click(int column, int row);
    void editor_click(TMySynEdit* doc);
    void gutter_click(TMySynEdit* doc, int line);
    void stale_refresh(bool from_panel);
    void display_mode(int mode);
    void tab_switch(TMySynEdit* doc);
    void goto_mark(int mark);
    // The routine at the begin mark becomes the document's function and the
    // explorer's selection (the editor click's marking form).
    void follow_begin_mark(TMySynEdit* doc);

    // How a chosen cell marks its code. Only a cell or box the user clicked
    // moves the caret (and removes the selection); any other chart marks its
    // code with the band alone, or leaves the band as it is.
    enum class code_mark { placed, quiet, frame_only };

    // Services for the box-diagram view and the exporters.
    void clear_chart_state(TMySynEdit* doc);
    void select_code(TMySynEdit* doc, int column, int row, int start, int end,
                     code_mark mark = code_mark::placed);
    // The band over editor offsets from..to (1-based, inclusive); with
    // `move_caret`, the caret goes to its start and into view.
    void show_band(TMySynEdit* doc, int from, int to, bool move_caret = true);
    // Redraws the grid and highlights the cell of the document's highlight range.
    void redraw_and_highlight(TMySynEdit* doc);
    // The region between the document's marks; false when there is none.
    static bool region_of(TMySynEdit* doc, marked_region& region, bool with_text = true);

    // The selector and menu checks of the page in front.
    void sync_page_state();
    bool box_page_in_front() const;

private:
    enum class match { none, inside, contains, exact };
    // `announce`: the user asked for this chart, so a chart that ends before
    // the code does says so in a message as well as in the status bar.
    void run(TMySynEdit* doc, int choice, bool announce);
    // Fills the grid from the document's script; `how` decides which cell,
    // if any, is chosen for the document's highlight range. Returns whether one was.
    // `view`: where the grid scrolls to.
    enum class view_mode {
        start,      // a new chart: its Start cell in view, and the chosen cell
        keep,       // a refresh: the view stays
        show_chosen // the same chart: the view stays unless the chosen cell is out of it
    };
    bool fill_grid(TMySynEdit* doc, match how, code_mark mark, view_mode view);
    // The highlight range of the code the band covers now, relative to the region.
    std::string band_range(TMySynEdit* doc, const marked_region& region) const;
    void show_error(TMySynEdit* doc, const marked_region& region, int position, int length);
    // Says where a chart that left code out ends, and bands that code.
    void show_chart_end(TMySynEdit* doc, const marked_region& region, int chart_end,
                        bool announce);
    void forget_chart_end(TMySynEdit* doc);
    // A chart that edits made stale is brought up to date before a click in
    // the code or on a cell uses its positions: quietly, keeping the view.
    void refresh_before_click(TMySynEdit* doc);
    void clear_cell_status();
    void open_and_widen();
    void rebuild_level_controls(TMySynEdit* doc);
    void open_routine(TMySynEdit* doc, const routine_lines& routine, bool move_caret);
    void mark_line_at(TMySynEdit* doc, int mark, int column, int line);
    TMySynEdit* current() const;

    TMainform* main_;
    TeditorDataModule* data_;
    TFlowGrid* grid_;
    // Set while a command the user gave (marking) makes the chart.
    bool user_asked_ = false;
    // Set while a refresh after edits runs: the grid keeps its scroll position,
    // and with `quiet_` a conversion error only goes to the status bar.
    bool keep_view_ = false;
    bool quiet_ = false;
    // Per document: where its statement XML's chart ends before the region
    // does (the converter's position, 1-based in the region); absent when the
    // chart covers the whole region. Level changes reuse the XML, and say it again.
    std::map<const TMySynEdit*, int> chart_ends_;
};

} // namespace quill
