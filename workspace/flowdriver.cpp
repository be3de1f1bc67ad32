/*
 * Drives the flowchart panel for the current editor. The begin and end marks select a region, the
 * converter chosen by the document's converter code turns it into statement XML, the layout engine
 * turns the XML into a grid script for one level, and fill_grid paints that script and frames the
 * cell whose code range matches. Per-document results live in each document's chart record, and
 * chart_ends_ keeps each document's chart end. keep_view_, quiet_ and user_asked_ are set for a
 * single call through scoped rollbacks. The hooks the window supplies are tested for null before
 * every use.
 */
#include "workspace/flowdriver.h"

#include "layout/celltext.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "flowchart/flowgrid.h"
#include "layout/gridscript.h"
#include "workspace/memberselect.h"
#include "editor/mysynedit.h"
#include "statement/languages.h"
#include "statement/registry.h"
#include "statement/stmtxml.h"
#include "workspace/umainform.h"
#include "layout/xmls2script.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QThread>

#include <algorithm>

namespace quill {

namespace {

// Status and message texts. chart_end_message takes a 1-based document line and the language name.
const char* const panel_closed_status = "Auto Flowcharting feature is closed ";
const char* const unsupported_status = "This language does not support flowcharting feature yet";
const char* const choose_language_message =
    "Please select your programming language in combobox on toolbar ";
const char* const mark_lines_message =
    "Please use popup menu of editor to mark the begin line and end line of code that you want "
    "to parse. All marked code must be in the same function ,and don't include the line of "
    "function name.";
const char* const errors_message = "There are errors.\r\n";
// %1 the document line of the first code the chart leaves out, %2 the language.
const char* const chart_end_message =
    "The chart ends at line %1: the code after it could not be read as %2.";

// Languages from this position on are for editing only.
constexpr int first_edit_only_language = 23;
// box_page and grid_page are indexes of the flowchart tabs. small_mode and big_mode are the
// display modes of the grid.
constexpr int box_page = 0;
constexpr int grid_page = 1;
constexpr int small_mode = 3;
constexpr int big_mode = 4;

using range = position_range;

// "S-E" with S at least 1 and E not before S.
bool cell_range(std::string_view text, range& r) {
    return quill::parse_range(text, r.start, r.end);
}

std::string range_text(int start, int end) {
    return std::to_string(start) + '-' + std::to_string(end);
}

QString latin(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Bytes [from, to) of the editor text (0-based positions), read in place.
std::string text_range(TMySynEdit* doc, long from, long to) {
    // An empty or reversed range gives an empty string. The pointer refers to the editor's own
    // buffer, so the bytes are copied at once.
    if (to <= from) return {};
    const long pointer =
        doc->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, to - from);
    if (pointer == 0) return {};
    return std::string(reinterpret_cast<const char*>(pointer), size_t(to - from));
}

long text_length(TMySynEdit* doc) {
    return doc->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

// Scintilla counts lines from 0, hence line - 1.
long line_start(TMySynEdit* doc, int line) { // 1-based line
    return doc->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
}

} // namespace

// The grid starts with the big pictures. A mouse press on the grid refreshes a stale chart while
// keeping its view.
TFlowDriver::TFlowDriver(TMainform* main, TeditorDataModule* data, TFlowGrid* grid)
    : QObject(main), main_(main), data_(data), grid_(grid) {
    grid_->set_path(data_->data_folder + QStringLiteral("photo1/"));
    connect(grid_, &TFlowGrid::Oncellclick, this, &TFlowDriver::cell_click);
    connect(grid_, &TFlowGrid::mouse_pressed, this, [this] { stale_refresh(false); });
}

TMySynEdit* TFlowDriver::current() const {
    return main_->CurrentEditor();
}

bool TFlowDriver::box_page_in_front() const {
    return main_->flowchart_tabs()->currentIndex() == box_page;
}

// ---- regions and services ---------------------------------------------------------

bool TFlowDriver::region_of(TMySynEdit* doc, marked_region& region, bool with_text) {
    int column;
    if (!doc->bookmark(TMySynEdit::begin_mark, column, region.begin_line) ||
        !doc->bookmark(TMySynEdit::end_mark, column, region.end_line))
        return false;
    if (region.begin_line <= 0 || region.end_line <= 0 || region.begin_line >= region.end_line)
        return false;
    const long from = line_start(doc, region.begin_line);
    // When the end mark is on the last line, the region runs to the end of the text.
    long to = region.end_line < doc->lines() ? line_start(doc, region.end_line + 1)
                                             : text_length(doc);
    if (from < 0) return false;
    if (to < from) to = from;
    region.start_offset = int(from);
    region.end_offset = int(to);
    // The region's text is copied only when with_text asks for it.
    if (with_text) region.text = text_range(doc, from, to);
    return true;
}

void TFlowDriver::clear_chart_state(TMySynEdit* doc) {
    // Only derived chart data is cleared; language, converter code and level stay. The grid,
    // frame, status fields and boxes are cleared only for the current document.
    document_chart_state& c = doc->chart;
    c.highlight_range.clear();
    c.region_code.clear();
    c.function_name.clear();
    c.grid_script.clear();
    c.statement_xml.clear();
    forget_chart_end(doc);
    if (doc == current()) {
        grid_->resize_and_clear(grid_->col_count(), grid_->row_count());
        // x and y of -1 mean no cell is framed.
        grid_->x = grid_->y = -1;
        clear_cell_status();
        if (clear_boxes) clear_boxes();
    }
}

void TFlowDriver::clear_cell_status() {
    main_->SetStatusText(QString(), 2);
    main_->SetStatusText(QString(), 3);
}

void TFlowDriver::show_band(TMySynEdit* doc, int from, int to, bool move_caret) {
    const long length = text_length(doc);
    // Converts a 0-based position, clamped to the text, into a 1-based line and column.
    auto line_col = [&](long pos, int& line, int& col) { // pos 0-based
        pos = std::clamp(pos, 0L, length);
        const long l = doc->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, pos);
        line = int(l) + 1;
        col = int(pos - doc->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, l)) + 1;
    };
    int begin_line, begin_col, end_line, end_col;
    line_col(from - 1, begin_line, begin_col);
    line_col(to - 1, end_line, end_col);
    ++end_col; // just after the last character
    if (!move_caret) {
        // The band alone: the caret, the selection and the view stay the user's.
        doc->set_band({begin_col, begin_line}, {end_col, end_line});
        return;
    }
    // With move_caret, the band is set through SetHighlightBand. The caret follows unless
    // follow_caret is off, as editor_click arranges.
    SetHighlightBand(doc, begin_line, end_line, begin_col, end_col);
    if (doc->chart.follow_caret) PlaceCaretAt(doc, begin_line, begin_col);
}

void TFlowDriver::select_code(TMySynEdit* doc, int column, int row, int start, int end,
                              code_mark mark) {
    marked_region region;
    // start and end count from 1 within the region, and adding the region's offset turns them into
    // document positions. Without both marks the offset is 0, so positions count from the start of
    // the text.
    const int offset = region_of(doc, region, false) ? region.start_offset : 0;
    // Status field 2 gets column:row and field 3 the document range start:end.
    main_->SetStatusText(QStringLiteral("%1:%2").arg(column).arg(row), 2);
    main_->SetStatusText(QStringLiteral("%1:%2").arg(start + offset).arg(end + offset), 3);
    grid_->x = column;
    grid_->y = row;
    // Example: offset 100, start 1, end 5 copies bytes 100 to 104, clipped at the end of the text.
    const std::string code = text_range(doc, start + offset - 1, std::min<long>(end + offset, text_length(doc)));
    data_->highlighted_code_text = latin(code);
    // frame_only sets no band, quiet sets the band alone, and placed also moves the caret.
    if (mark != code_mark::frame_only)
        show_band(doc, start + offset, end + offset, mark == code_mark::placed);
}

std::string TFlowDriver::band_range(TMySynEdit* doc, const marked_region& region) const {
    doc->check_band_followed();
    if (!doc->has_band()) return {};
    auto position = [doc](text_point p) { // 0-based, within the text of its line
        const long start = line_start(doc, p.line);
        const long line_end =
            doc->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, p.line - 1);
        // A band column is clamped to the end of its line's text; column 1 is the start of the
        // line.
        return std::min(start + std::max(0, p.column - 1), line_end);
    };
    const long from = position(doc->band_begin), to = position(doc->band_end);
    // Example: region start 100 and band from 104 to 110 give "5-10". A band before or past the
    // region, or an empty one, gives an empty string.
    const long start = from - region.start_offset + 1, end = to - region.start_offset;
    if (start < 1 || end < start || to > region.end_offset) return {};
    return range_text(int(start), int(end));
}

void TFlowDriver::show_error(TMySynEdit* doc, const marked_region& region, int position,
                             int length) {
    // An error found only past the region's code (at its end) is shown on its
    // last character: the band never reaches into the code after the region.
    long last = region.end_offset;
    // Trailing line breaks of the region are skipped back, but never past its first character.
    while (last > region.start_offset + 1) {
        const char ch = char(doc->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, last - 1));
        if (ch != '\n' && ch != '\r') break;
        --last;
    }
    const int first = region.start_offset + 1;
    const int end = int(std::max<long>(first, last));
    // The error position counts from the region start. The band is kept within the region's first
    // and last non-break character.
    const int from = std::clamp(region.start_offset + position, first, end);
    const int to = std::clamp(region.start_offset + position + length, from, end);
    grid_->x = grid_->y = -1;
    clear_cell_status();
    show_band(doc, from, to, true);
}

void TFlowDriver::show_chart_end(TMySynEdit* doc, const marked_region& region, int chart_end,
                                 bool announce) {
    const long length = text_length(doc);
    // chart_end counts from the region start. The result is clamped to the text, staying at least
    // 1 even for empty text.
    const long at = std::clamp<long>(region.start_offset + chart_end, 1, std::max(1L, length));
    const long line = doc->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, at - 1);
    const long line_end = doc->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    const int language = doc->chart.language_index;
    const std::string_view name =
        language >= 0 && language < language_count ? language_list[language].name : "";
    const QString text = QString::fromLatin1(chart_end_message)
                             .arg(line + 1)
                             .arg(QString::fromUtf8(name.data(), qsizetype(name.size())));
    main_->SetStatusText(text, 4);
    if (announce) main_->prompts().message(main_, text);
    // The band marks the code left out, from its first character to the end
    // of that line; no cell of the chart is framed, and nothing moves the caret.
    grid_->x = grid_->y = -1;
    grid_->viewport()->update();
    clear_cell_status();
    // The band runs from the first omitted character to the end of its line, and the caret stays
    // put.
    show_band(doc, int(at), int(std::max(at, line_end)), false);
}

void TFlowDriver::forget_chart_end(TMySynEdit* doc) {
    auto found = chart_ends_.find(doc);
    // The entry is kept with 0, meaning no chart end. Entries are erased only when their document
    // is destroyed.
    if (found != chart_ends_.end()) found->second = 0;
}

// ---- make chart and run -----------------------------------------------------------

void TFlowDriver::open_and_widen() {
    TCollapsePanel* panel = main_->right_panel();
    if (panel->collapsed()) panel->restore();
    // Display position 1 asks for a 150-pixel grid and every other position for 200. The overhead
    // is 12 when the grid is hidden and cannot be measured.
    const int width = main_->display_selector()->currentIndex() == 1 ? 150 : 200;
    // The grid sits inside the panel beside its size bar and in a tab page.
    const int overhead = grid_->isVisible() ? std::max(0, panel->width() - grid_->width()) : 12;
    panel->widen_to(width + overhead);
}

void TFlowDriver::make_chart(int choice, bool from_user) {
    TMySynEdit* doc = current();
    document_chart_state& c = doc->chart;
    // A request not made by the user on a collapsed panel only notes this in the status bar and
    // clears the chart.
    if (main_->right_panel()->collapsed() && !from_user) {
        main_->SetStatusText(QString::fromLatin1(panel_closed_status), 4);
        clear_chart_state(doc);
        return;
    }
    open_and_widen();
    main_->SetStatusText(QString(), 4);
    // The stale flag is cleared even when one of the checks below stops the chart.
    c.chart_stale = false;
    if (c.language_index >= first_edit_only_language) {
        main_->SetStatusText(QString::fromLatin1(unsupported_status), 4);
        main_->right_panel()->collapse();
        clear_chart_state(doc);
        return;
    }
    if (c.converter_code == 0) {
        main_->prompts().message(main_, QString::fromLatin1(choose_language_message));
        main_->language_selector()->setFocus();
        clear_chart_state(doc);
        return;
    }
    marked_region region;
    if (!region_of(doc, region)) {
        if (from_user) main_->prompts().message(main_, QString::fromLatin1(mark_lines_message));
        clear_chart_state(doc);
        return;
    }
    // The XML is dropped only when the region's text changed, which forces a new parse. Unchanged
    // text reuses it, for example on a level change.
    if (region.text != c.region_code) {
        c.statement_xml.clear();
        c.region_code = std::move(region.text);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // user_asked_ lets a chart started by marking announce its chart end, even though make_chart
    // was not called from the user.
    run(doc, choice, from_user || user_asked_);
    doc->setFocus();
    QApplication::restoreOverrideCursor();
}

void TFlowDriver::run(TMySynEdit* doc, int choice, bool announce) {
    document_chart_state& c = doc->chart;
    marked_region region;
    if (!region_of(doc, region, false) || c.converter_code == 0) {
        clear_chart_state(doc);
        return;
    }
    parser_result result;
    result.ok = true;
    const bool refresh = choice == choice_refresh;
    // A parse runs on a refresh or when the stored XML has fewer than 10 characters. Otherwise the
    // stored XML is laid out again.
    if (refresh || c.statement_xml.size() < 10) {
        if (tsparser* converter = data_->registry().converter(c.converter_code)) {
            converter->run(result, c.region_code);
        } else {
            // A converter code with no registered converter counts as a failed parse.
            result.ok = false;
        }
        c.statement_xml = std::move(result.xml);
        c.code_without_comments = std::move(result.code_text);
        c.comments_only = std::move(result.comment_text);
        // Remembered for level changes, which lay out the same XML again.
        const int chart_end = result.ok ? result.chart_end : 0;
        // The destroyed connection is made only when the document gets its first entry, so each
        // document has exactly one eraser.
        if (chart_ends_.insert_or_assign(doc, chart_end).second)
            connect(doc, &QObject::destroyed, this, [this, doc] { chart_ends_.erase(doc); });
    }
    txml2script& engine = data_->layout_engine();
    const bool loaded = engine.load_document(c);
    bool framed = false;
    if (loaded) {
        const int before = c.chart_level;
        int level;
        match how;
        // The code the band covers now, wherever edits moved it, is the code
        // to frame; a refresh frames exactly its cell, and only shows it.
        c.highlight_range = band_range(doc, region);
        if (refresh) {
            // Example: a previous level of 7 with level_count 4 refreshes at level 5.
            level = std::min(before, c.level_count + 1);
            how = match::exact;
        } else {
            // A negative choice means level 2. Level 0, or a level deeper than before, frames the
            // first cell inside the band's range; otherwise it frames the first cell that contains
            // the range.
            level = choice < 0 ? 2 : choice;
            how = level == 0 || (before != 0 && level > before) ? match::inside : match::contains;
        }
        c.chart_level = level;
        c.grid_script = engine.build_script(level);
        grid_header header;
        // script_offset is the header's column offset, which cell_click adds back to a grid
        // column.
        c.script_offset = read_grid_header(c.grid_script, header) ? header.col_offset : 0;
        // A refresh only frames its cell; other choices also set the band. keep_view_ keeps the
        // scroll position.
        framed = fill_grid(doc, how, refresh ? code_mark::frame_only : code_mark::quiet,
                           keep_view_ ? view_mode::keep : view_mode::start);
    }
    // When quiet_ is set, a failed parse is reported only in the status bar, with no message box
    // and no error band.
    if (!result.ok && quiet_) {
        main_->SetStatusText(latin(result.message), 4);
    } else if (!result.ok) {
        const QString message = latin(result.message);
        main_->prompts().message(main_, QString::fromLatin1(errors_message) + message);
        main_->SetStatusText(message, 4);
        // The one chart that moves the caret without a click: to the error.
        show_error(doc, region, result.error_position, result.error_length);
    } else if (loaded && refresh && !framed && doc->has_band()) {
        // The band's code has no cell in the new chart (or lies outside it).
        doc->remove_band();
    }
    const auto chart_end = chart_ends_.find(doc);
    // The chart end is shown only after a successful layout. Its value was stored at the last
    // parse, so it also survives level changes.
    if (result.ok && loaded && chart_end != chart_ends_.end() && chart_end->second > 0)
        show_chart_end(doc, region, chart_end->second, announce);
    rebuild_level_controls(doc);
    // The boxes are rebuilt only when the box page is in front.
    if (loaded && box_page_in_front() && rebuild_boxes) rebuild_boxes(doc);
    sync_page_state();
}

// ---- filling the grid -------------------------------------------------------------

bool TFlowDriver::fill_grid(TMySynEdit* doc, match how, code_mark mark, view_mode view) {
    document_chart_state& c = doc->chart;
    grid_->set_painting(false, false);
    // The first resize clears the grid at its current size. The second, below, sizes it to the
    // script's header.
    grid_->resize_and_clear(grid_->col_count(), grid_->row_count());
    // The frame belongs to this chart: it shows a cell only when one is chosen below.
    grid_->x = grid_->y = -1;
    clear_cell_status();
    grid_header header;
    if (c.grid_script.empty() || text_length(doc) == 0 ||
        !read_grid_header(c.grid_script, header) || header.col_count < 1 || header.row_count < 1)
        return false;
    // A refresh after edits keeps the view; a new chart opens with its Start
    // cell in view (a wide chart's Start lies far to the right).
    const int old_left = grid_->left_col(), old_top = grid_->top_row();
    grid_->resize_and_clear(header.col_count, header.row_count);
    int start_column = -1, start_row = -1, chosen_column = -1, chosen_row = -1;

    marked_region region;
    const bool has_region = region_of(doc, region);
    range wanted{};
    // A cell is searched for only when a match kind is given and the stored range parses.
    bool searching = how != match::none && cell_range(c.highlight_range, wanted);
    bool matched = false;

    const std::string& script = c.grid_script;
    size_t pos = script.find('(');
    grid_entry entry;
    // Each entry starts with '(' and read_grid_entry advances pos past it. A malformed entry stops
    // the fill, returning whether a cell matched so far.
    while (pos < script.size() && script[pos] == '(') {
        if (!read_grid_entry(script, pos, entry)) {
            grid_->set_painting(true, true);
            return matched;
        }
        // Script columns are shifted by the header's offset into grid columns.
        const int column = entry.col - header.col_offset;
        grid_->set_cell(column, entry.row, latin(entry.picture));
        // The first p_start cell is remembered so the start view can centre on it.
        if (start_column < 0 && entry.picture == "p_start") {
            start_column = column;
            start_row = entry.row;
        }
        range r{};
        const bool valid = cell_range(entry.range, r);
        if (searching && valid) {
            // Example with a wanted range of 5-10: exact needs a cell of 5-10, inside takes a cell
            // like 6-8, and contains takes a cell like 1-20. Only the first hit counts.
            bool hit = false;
            switch (how) {
            case match::exact:
                hit = wanted.start == r.start && wanted.end == r.end;
                break;
            case match::inside:
                hit = wanted.start <= r.start && r.end <= wanted.end;
                break;
            case match::contains:
                hit = r.start <= wanted.start && wanted.end <= r.end;
                break;
            case match::none:
                break;
            }
            if (hit) {
                searching = false;
                matched = true;
                // The stored range becomes the matched cell's own, so a later exact match frames
                // the same cell.
                c.highlight_range = entry.range;
                select_code(doc, column, entry.row, r.start, r.end, mark);
                chosen_column = column;
                chosen_row = entry.row;
            }
        }
    }
    if (view == view_mode::start) {
        grid_->set_left_col(0);
        grid_->set_top_row(0);
        if (start_column >= 0) grid_->centre_on(start_column, start_row);
    } else {
        grid_->set_left_col(old_left);
        grid_->set_top_row(old_top);
    }
    // With show_chosen the chosen cell is centred only when it is out of view; keep never scrolls.
    if (view != view_mode::keep && chosen_column >= 0 &&
        !grid_->cell_in_view(chosen_column, chosen_row))
        grid_->centre_on(chosen_column, chosen_row);
    // Label and jump cells print their code; without marks the positions
    // count from the start of the text.
    grid_->set_script(label_script(script, has_region ? region.text : doc->text_bytes()));
    grid_->set_painting(true, true);
    return matched;
}

void TFlowDriver::redraw_and_highlight(TMySynEdit* doc) {
    // An inside match with a placed mark, so the band is set and the caret moves to it.
    fill_grid(doc, match::inside, code_mark::placed, view_mode::show_chosen);
}

// ---- cells and code ---------------------------------------------------------------

void TFlowDriver::refresh_before_click(TMySynEdit* doc) {
    // A refresh happens only when the chart is stale and both marks and a converter exist.
    if (!doc->chart.chart_stale || !doc->has_bookmark(TMySynEdit::begin_mark) ||
        !doc->has_bookmark(TMySynEdit::end_mark) || doc->chart.converter_code == 0)
        return;
    // For this one refresh the view stays put and errors go only to the status bar.
    const QScopedValueRollback<bool> keep(keep_view_, true);
    const QScopedValueRollback<bool> quiet(quiet_, true);
    make_chart(choice_refresh, false);
}

void TFlowDriver::cell_click(int column, int row) {
    if (column < 0 || row < 0) return;
    TMySynEdit* doc = current();
    // The cell the user sees is read from the chart of the text as it is now.
    refresh_before_click(doc);
    document_chart_state& c = doc->chart;
    main_->SetStatusText(QStringLiteral("%1:%2").arg(column).arg(row), 2);
    const std::string& script = c.grid_script;
    size_t pos = script.find('(');
    grid_entry entry;
    while (pos < script.size() && script[pos] == '(' && read_grid_entry(script, pos, entry)) {
        // Script columns carry the offset, so they are compared with column + script_offset. The
        // first matching entry wins, and with no match only the status changes.
        if (entry.col != column + c.script_offset || entry.row != row) continue;
        c.highlight_range = entry.range;
        range r{};
        if (cell_range(entry.range, r)) select_code(doc, column, row, r.start, r.end);
        return;
    }
}

void TFlowDriver::highlight_related() {
    TMySynEdit* doc = current();
    marked_region region;
    if (!region_of(doc, region, false) || doc->chart.converter_code == 0) return;
    open_and_widen();
    const long caret = doc->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // Example: caret at 120 with the region starting at 100 gives "21-21". The contains match then
    // frames the first cell that holds that character.
    const int c = int(caret) - region.start_offset + 1;
    doc->chart.highlight_range = range_text(c, c);
    fill_grid(doc, match::contains, code_mark::quiet, view_mode::show_chosen);
    if (box_page_in_front() && select_box) select_box(doc);
}

void TFlowDriver::copy_highlighted() {
    QApplication::clipboard()->setText(data_->highlighted_code_text);
}

// ---- marks ------------------------------------------------------------------------

void TFlowDriver::mark_line(int mark) {
    // user_asked_ stays true for this call, so a resulting chart end is announced.
    const QScopedValueRollback<bool> asked(user_asked_, true);
    TMySynEdit* doc = current();
    mark_line_at(doc, mark, doc->caret_column(), doc->caret_line());
}

void TFlowDriver::mark_line_at(TMySynEdit* doc, int mark, int column, int line) {
    int at_column, at_line;
    // Marking the line that already holds the mark removes the mark and does nothing else.
    if (doc->bookmark(mark, at_column, at_line) && at_line == line) {
        doc->clear_bookmark(mark);
        return;
    }
    doc->set_bookmark(mark, column, line);
    // Once both marks exist and there is a converter, the chart is refreshed and the routine at
    // the begin mark is followed. Otherwise the chart is cleared.
    if (doc->has_bookmark(TMySynEdit::begin_mark) && doc->has_bookmark(TMySynEdit::end_mark) &&
        doc->chart.converter_code != 0) {
        make_chart(choice_refresh, false);
        follow_begin_mark(doc);
    } else {
        clear_chart_state(doc);
    }
}

void TFlowDriver::mark_all(bool asked) {
    TMySynEdit* doc = current();
    // Marks that already sit on the first and last line stay: marking all twice
    // must not take them away. The caret stays where the user has it.
    const int last = std::max(1, doc->lines());
    int column, line;
    // The begin mark is set before the rollback, so any chart it triggers sees user_asked_ as it
    // was.
    if (!doc->bookmark(TMySynEdit::begin_mark, column, line) || line != 1)
        mark_line_at(doc, TMySynEdit::begin_mark, 1, 1);
    // Only the chart of the whole text is the one the user asked for.
    const QScopedValueRollback<bool> announce(user_asked_, asked);
    if (!doc->bookmark(TMySynEdit::end_mark, column, line) || line != last) {
        mark_line_at(doc, TMySynEdit::end_mark, 1, last);
    } else if (doc->chart.converter_code != 0) {
        make_chart(choice_refresh, false);
        follow_begin_mark(doc);
    }
}

void TFlowDriver::parse_selection(bool highlighted) {
    TMySynEdit* doc = current();
    int first, last;
    // getSelection gives 0-based lines, hence the increments. With no selection the lines come out
    // as 0 or less and nothing happens.
    if (highlighted) {
        first = doc->band_begin.line;
        last = doc->band_end.line;
    } else {
        int from_col, to_col;
        doc->getSelection(&first, &from_col, &last, &to_col);
        ++first;
        ++last;
    }
    if (first <= 0 || last <= 0) return;
    // Both marks go to column 1 and the chart is made as a user request.
    doc->set_bookmark(TMySynEdit::begin_mark, 1, first);
    doc->set_bookmark(TMySynEdit::end_mark, 1, last);
    make_chart(choice_refresh, true);
}

void TFlowDriver::goto_mark(int mark) {
    current()->goto_bookmark(mark);
}

void TFlowDriver::gutter_click(TMySynEdit* doc, int line) {
    bool any = false;
    int column, at;
    // Marks below begin_mark are plain bookmarks. A click on any marked line, the begin or end
    // mark included, clears only the plain ones there.
    for (int k = 0; k < TMySynEdit::bookmark_count; ++k)
        if (doc->bookmark(k, column, at) && at == line) any = true;
    if (any) {
        for (int k = 0; k < TMySynEdit::begin_mark; ++k)
            if (doc->bookmark(k, column, at) && at == line) doc->clear_bookmark(k);
        return;
    }
    // On an unmarked line the first free plain bookmark is set; when all are in use, nothing
    // happens.
    for (int k = 0; k < TMySynEdit::begin_mark; ++k)
        if (!doc->has_bookmark(k)) {
            doc->set_bookmark(k, 1, line);
            return;
        }
}

// ---- editor click and routines ----------------------------------------------------

void TFlowDriver::editor_click(TMySynEdit* doc) {
    // A click that leaves a selection changes nothing.
    if (doc->hasSelectedText()) return;
    const int caret = doc->caret_line();
    int column, begin = 0, end = 0;
    doc->bookmark(TMySynEdit::begin_mark, column, begin);
    doc->bookmark(TMySynEdit::end_mark, column, end);
    // A click between the marks frames the cell of the clicked code. follow_caret is off for that
    // call, so the caret stays where the click put it.
    if (begin > 0 && end > 0 && caret >= begin && caret <= end) {
        // The panel opens as it does for the click itself, then the chart of
        // the edited text frames the clicked code.
        open_and_widen();
        refresh_before_click(doc);
        doc->chart.follow_caret = false;
        highlight_related();
        doc->chart.follow_caret = true;
        return;
    }
    if (!routine_at_line) return;
    // Text typed since the explorer last read the file is read now, and the
    // explorer may still be reading it: wait for it without freezing.
    if (refresh_explorer) refresh_explorer();
    // The wait alternates up to 9 ms of event processing with a 9 ms sleep until the explorer
    // finishes.
    while (explorer_updating && explorer_updating()) {
        QApplication::processEvents(QEventLoop::AllEvents, 9);
        QThread::msleep(9);
    }
    routine_lines routine;
    // The routine found is named in the chart record, selected in the explorer, marked and charted
    // without moving the caret.
    if (!routine_at_line(caret, routine)) return;
    doc->chart.function_name = routine.name.toStdString();
    if (select_routine) select_routine(routine);
    open_routine(doc, routine, false);
}

void TFlowDriver::open_routine(TMySynEdit* doc, const routine_lines& routine, bool move_caret) {
    // When select_member_lines sets no marks, the chart is cleared.
    if (select_member_lines(doc, routine.header, routine.first_body, routine.last_body,
                            move_caret)) {
        int column, begin;
        if (begin_line_chosen && doc->bookmark(TMySynEdit::begin_mark, column, begin))
            begin_line_chosen(doc, begin);
        make_chart(choice_refresh, false);
    } else
        clear_chart_state(doc);
}

void TFlowDriver::follow_begin_mark(TMySynEdit* doc) {
    int column, begin;
    if (!doc->bookmark(TMySynEdit::begin_mark, column, begin)) return;
    // The begin-line hook is told even when no routine lookup is available.
    if (begin_line_chosen) begin_line_chosen(doc, begin);
    if (!routine_at_line) return;
    routine_lines routine;
    if (!routine_at_line(begin, routine)) return;
    doc->chart.function_name = routine.name.toStdString();
    if (select_routine) select_routine(routine);
}

// ---- refreshes, modes and tabs ----------------------------------------------------

void TFlowDriver::stale_refresh(bool from_panel) {
    TMySynEdit* doc = current();
    if (!doc->chart.chart_stale) return;
    // A refresh from the panel needs both marks and a converter. From the grid's mouse press,
    // make_chart does its own checks.
    if (from_panel && (!doc->has_bookmark(TMySynEdit::begin_mark) ||
                       !doc->has_bookmark(TMySynEdit::end_mark) || doc->chart.converter_code == 0))
        return;
    const QScopedValueRollback<bool> keep(keep_view_, true);
    make_chart(choice_refresh, false);
}

void TFlowDriver::display_mode(int mode) {
    TMySynEdit* doc = current();
    // Modes 3 and 4 switch the picture folder and cell size and bring the grid page forward. Modes
    // 0 to 2 set the document's text mode and bring the box page forward. Any other mode only
    // syncs the selectors.
    if (mode == small_mode || mode == big_mode) {
        const bool small = mode == small_mode;
        grid_->set_path(data_->data_folder +
                        (small ? QStringLiteral("photo2/") : QStringLiteral("photo1/")));
        grid_->set_cell_size(small ? 27 : 65, small ? 21 : 33);
        main_->flowchart_tabs()->setCurrentIndex(grid_page);
    } else if (mode >= 0 && mode <= 2) {
        doc->chart.display_text_mode = mode;
        main_->flowchart_tabs()->setCurrentIndex(box_page);
        if (rebuild_boxes) rebuild_boxes(doc);
    }
    sync_page_state();
}

void TFlowDriver::sync_page_state() {
    // Without a document the box page keeps its default mode: turning a page
    // makes no document.
    const int box_mode = main_->EditorCount() > 0 ? current()->chart.display_text_mode
                                                  : document_chart_state{}.display_text_mode;
    // With the grid in front, the mode reflects the grid's current picture size.
    const int mode = box_page_in_front() ? box_mode
                                         : (grid_->small_pictures() ? small_mode : big_mode);
    main_->display_selector()->setCurrentIndex(mode);
    main_->check_display_entry(mode);
}

void TFlowDriver::rebuild_level_controls(TMySynEdit* doc) {
    // The selector always lists at least one level.
    main_->set_level_entries(std::max(1, doc->chart.level_count), doc->chart.chart_level);
}

void TFlowDriver::tab_switch(TMySynEdit* doc) {
    // Everything the flowchart side shows comes from this document: its
    // chart, the frame on its highlighted cell, the selectors and the panels.
    main_->language_selector()->setCurrentIndex(doc->chart.language_index);
    main_->SetStatusText(QString(), 4);
    // The stored range is matched exactly and only framed, with the view at the Start cell.
    fill_grid(doc, match::exact, code_mark::frame_only, view_mode::start);
    // A document without a script gets the start levels instead of its own level entries.
    if (doc->chart.grid_script.empty())
        main_->show_start_levels(doc->chart.chart_level);
    else
        rebuild_level_controls(doc);
    sync_page_state();
    if (box_page_in_front()) {
        if (rebuild_boxes) rebuild_boxes(doc);
    } else if (clear_boxes) {
        clear_boxes();
    }
    follow_begin_mark(doc);
}

} // namespace quill
