/*
 * Builds a box chart of a document on a connect panel and keeps the view on it. TRtfdDiagram wraps
 * the panel and an optional scroll area: it adds and connects boxes, selects them, and scrolls
 * boxes into view. TMainModule::build loads the document's grid script into a txml2script engine,
 * copies the resulting tables into the document's chart state, composes box texts and grid sizes,
 * then hands a build_job to place_slice. place_slice places all cells before any connector, a
 * budget of slice_ items per event-loop turn, and records each box in grid_ for grid_document_ so
 * links and clicks can find it. finish_build completes a pending job at once; savefile and
 * select_highlighted rely on that, and build_number_ makes timers from replaced builds do nothing.
 */
#include "boxview/boxdiagram.h"

#include "export/boxtexts.h"
#include "boxview/codebox.h"
#include "boxview/imageexport.h"
#include "editor/mysynedit.h"
#include "layout/xmls2script.h"

#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace quill {

TRtfdDiagram::TRtfdDiagram(TConnectPanel* panel, QScrollArea* scroll_box, QObject* parent)
    : QObject(parent), panel_(panel), scroll_box_(scroll_box) {}

// skFalseLine gets a thin line with an open arrow; every other kind gets a thick line with a
// closed arrow.
bool TRtfdDiagram::connect(int kind, TConnectItem* from, TConnectItem* to) {
    if (kind == skFalseLine)
        return panel_->connect_objects(from, to, TConnectPanel::thin_line,
                                       TConnectPanel::open_arrow);
    return panel_->connect_objects(from, to, TConnectPanel::thick_line,
                                   TConnectPanel::closed_arrow);
}

void TRtfdDiagram::addshape(TConnectItem* box) {
    panel_->add_managed_object(box);
}

// Without a scroll area the panel itself is moved back to the origin instead of the scroll bars.
void TRtfdDiagram::clear() {
    panel_->clear();
    if (scroll_box_) {
        scroll_box_->horizontalScrollBar()->setValue(0);
        scroll_box_->verticalScrollBar()->setValue(0);
    } else {
        panel_->move(0, 0);
    }
}

void TRtfdDiagram::setPanelFocus() {
    if (!panel_->hasFocus()) panel_->set_panel_focus();
}

void TRtfdDiagram::selectshape(TConnectItem* box) {
    // Boxes the panel does not manage are ignored, so a stale pointer from an earlier build
    // selects nothing.
    if (box == nullptr || !panel_->is_managed(box)) return;
    panel_->select_only(box);
    if (!scroll_box_) return;
    // A box already in view keeps the view where it is (a new diagram shows
    // its top-left); otherwise the view brings the box to 50 pixels from its edges.
    const QSize view = scroll_box_->viewport()->size();
    // Works on one axis: if the span [from, from + size] already lies inside [value, value +
    // shown] nothing moves; otherwise the bar goes to from minus the margin, clamped to [0,
    // maximum], e.g. a box at x 900 lands at bar value 900 - margin.
    const auto bring_in = [](QScrollBar* bar, int from, int size, int shown) {
        if (from >= bar->value() && from + size <= bar->value() + shown) return;
        bar->setValue(std::min(bar->maximum(), std::max(0, from - TConnectPanel::margin)));
    };
    bring_in(scroll_box_->horizontalScrollBar(), box->x(), box->width(), view.width());
    bring_in(scroll_box_->verticalScrollBar(), box->y(), box->height(), view.height());
}

// Unlike selectshape, this centres the box horizontally when any part of it is outside the view,
// e.g. x 2000, width 100, view 800 gives 2050 - 400 = 1650; vertically it only scrolls when the
// bottom is below the view, and a box above the view is not scrolled to.
void TRtfdDiagram::show_box(TConnectItem* box) {
    if (box == nullptr || !panel_->is_managed(box) || !scroll_box_) return;
    const QSize view = scroll_box_->viewport()->size();
    QScrollBar* across = scroll_box_->horizontalScrollBar();
    if (box->x() < across->value() || box->x() + box->width() > across->value() + view.width())
        across->setValue(std::clamp(box->x() + box->width() / 2 - view.width() / 2, 0,
                                    across->maximum()));
    QScrollBar* down = scroll_box_->verticalScrollBar();
    if (box->y() + box->height() > down->value() + view.height())
        down->setValue(std::clamp(box->y() - TConnectPanel::margin, 0, down->maximum()));
}

// The panel stays hidden while boxes are added; center shows it again.
void TRtfdDiagram::initstart() {
    panel_->hide();
}

// Sizes the panel to the placed boxes and clears both modified flags, so a fresh build does not
// count as an edit.
void TRtfdDiagram::initend() {
    panel_->recompute_size();
    panel_->set_modified(false);
    modified = false;
}

void TRtfdDiagram::center() {
    panel_->show();
    setPanelFocus();
    if (scroll_box_) {
        scroll_box_->horizontalScrollBar()->setValue(0);
        scroll_box_->verticalScrollBar()->setValue(0);
    } else {
        panel_->move(0, 0);
    }
}

// A build between its plan and its last box: the tables, texts and grid sizes
// of the chart, and how far placing has got.
struct TMainModule::build_job {
    // A QPointer, so a document deleted during a slow build reads as null instead of dangling.
    QPointer<TMySynEdit> doc;
    bool whole = false;
    layout_tables tables;
    std::vector<box_text> texts;
    box_grid grid;
    box_metrics metrics;
    // Indexes of the next cell and connector to place; every cell is placed before the first
    // connector.
    std::size_t next_cell = 0, next_link = 0;
    // Copied from build's clock, so the progress delay counts from the start of build, table work
    // included.
    QElapsedTimer clock;

    // total and done are the two numbers given to build_progress.
    int total() const { return static_cast<int>(tables.cells.size() + tables.connectors.size()); }
    int done() const { return static_cast<int>(next_cell + next_link); }
};

TMainModule::TMainModule(TRtfdDiagram* diagram, QObject* parent)
    : QObject(parent), diagram_(diagram),
      painter_(std::make_shared<box_painter>(diagram->panel())) {
    QObject::connect(diagram_->panel(), &TConnectPanel::object_clicked, this,
                     &TMainModule::onflowchart1shapeclick);
    // A double click goes to the same handler as a single click.
    QObject::connect(diagram_->panel(), &TConnectPanel::object_double_clicked, this,
                     &TMainModule::onflowchart1shapeclick);
}

TMainModule::~TMainModule() = default;

// build_ended is emitted only when a job was actually running.
void TMainModule::drop_job() {
    if (!job_) return;
    job_.reset();
    emit build_ended();
}

// Forgetting grid_document_ makes box_at return nullptr for every document until the next build.
void TMainModule::clear() {
    drop_job();
    grid_.clear();
    grid_cols_ = grid_rows_ = 0;
    grid_document_ = nullptr;
    diagram_->clear();
}

void TMainModule::savefile(const QString& path) {
    // Any boxes still waiting are placed first, so the saved image shows the whole chart.
    finish_build();
    save_panel_image(*diagram_->panel(), path);
}

void TMainModule::onflowchart1shapeclick(TConnectItem* box) {
    auto* code_box = dynamic_cast<TCodeBox*>(box);
    TMySynEdit* doc = grid_document_;
    // Only code boxes that carry a source range, in a chart whose document is still known, update
    // the highlight.
    if (code_box != nullptr && doc != nullptr && !code_box->highlight_range.empty()) {
        doc->chart.highlight_range = code_box->highlight_range;
        // Told once the click has been delivered: the handler may rebuild the
        // diagram, which frees the box that is still handling the click now.
        const QString range = QString::fromStdString(doc->chart.highlight_range);
        QMetaObject::invokeMethod(
            this,
            [this, guarded = QPointer<TMySynEdit>(doc), range] {
                // The document may be deleted before the queued call runs; the guarded pointer is
                // then null and nothing is emitted.
                if (guarded) emit box_clicked(guarded, range);
            },
            Qt::QueuedConnection);
    }
    setPanelFocus();
}

// Column-major storage: with 10 rows, column 2 row 3 is slot 2 * 10 + 3 = 23; positions outside
// the grid are dropped.
void TMainModule::set_box(int col_index, int row, TCodeBox* box) {
    if (col_index < 0 || col_index >= grid_cols_ || row < 0 || row >= grid_rows_) return;
    grid_[static_cast<std::size_t>(col_index) * grid_rows_ + row] = box;
}

TCodeBox* TMainModule::box_at(const TMySynEdit* doc, int col_index, int row) const {
    // Boxes are only answered for the document the grid was built for.
    if (doc == nullptr || doc != grid_document_) return nullptr;
    if (col_index < 0 || col_index >= grid_cols_ || row < 0 || row >= grid_rows_) return nullptr;
    return grid_[static_cast<std::size_t>(col_index) * grid_rows_ + row];
}

bool TMainModule::build(TMySynEdit* doc, txml2script& engine, int level,
                        const QString& function_name, int display_mode) {
    // A running build is dropped even when this one then fails.
    drop_job();
    if (doc == nullptr) return false;
    QElapsedTimer clock;
    clock.start();
    document_chart_state& chart = doc->chart;
    // An empty grid script or empty document clears the diagram and reports false.
    if (chart.grid_script.empty() || doc->length() == 0) {
        clear();
        return false;
    }
    if (!engine.load_document(chart)) {
        clear();
        return false;
    }
    // The result of build_tables is returned, and at the end of placing it decides whether the
    // highlighted box gets selected.
    const bool whole = engine.build_tables(level, true);
    // The tables are kept in the document's chart state, where select_highlighted later matches
    // cell ranges.
    layout_tables& tables = chart.box_tables;
    tables.cells = engine.cells;
    tables.connectors = engine.connectors;
    tables.col_count = engine.col_count;
    tables.row_count = engine.row_count;
    tables.col_offset = engine.col_offset;

    initstart();
    clear();
    // With no cells, no connectors or an empty grid the diagram is finished empty, and build still
    // returns whole.
    if (tables.cells.empty() || tables.connectors.empty() || tables.col_count < 1 ||
        tables.row_count < 1) {
        initend();
        center();
        return whole;
    }

    auto job = std::make_unique<build_job>();
    job->doc = doc;
    job->whole = whole;
    job->tables = tables;
    job->clock = clock;
    int begin_column = 0, begin_line = 1;
    // A document without the begin bookmark counts its lines from 1.
    if (!doc->bookmark(TMySynEdit::begin_mark, begin_column, begin_line)) begin_line = 1;
    job->texts = compose_box_texts(chart, tables.cells, begin_line, display_mode,
                                   function_name.toStdString());
    job->grid = size_box_grid(tables.cells, job->texts, tables.col_count, tables.row_count,
                              tables.col_offset);
    painter_->set_colouring(doc->current_colouring());
    job->metrics = painter_->metrics();

    grid_document_ = doc;
    grid_cols_ = job->grid.col_count;
    grid_rows_ = job->grid.row_count;
    // Every slot starts null, so box_at answers nullptr for cells not placed yet.
    grid_.assign(static_cast<std::size_t>(grid_cols_) * grid_rows_, nullptr);
    job_ = std::move(job);
    // Raising the number makes timers queued by an earlier build ignore themselves.
    ++build_number_;
    // The first slice runs inside build; the rest follow from zero-delay timers.
    place_slice(slice_);
    return whole;
}

void TMainModule::place(TCodeBox* box, int col_index, int row) {
    const box_grid& grid = job_->grid;
    // The box is centred on its column and row centres from the sized grid.
    const int x = grid.col_centre[col_index], y = grid.row_centre[row];
    box->move(x - box->width() / 2, y - box->height() / 2);
    addshape(box);
    set_box(col_index, row, box);
}

void TMainModule::place_cell(std::size_t index) {
    const build_job& job = *job_;
    const layout_cell& cell = job.tables.cells[index];
    // Table columns are shifted by col_offset to grid columns; a cell outside the grid gets no
    // box.
    const int c = cell.col - job.tables.col_offset;
    if (!job.grid.contains(c, cell.row)) return;
    const box_text& text = job.texts[index];
    place(make_code_box(cell.kind, text.text, text.lines, text.widest, job.metrics, cell.range,
                        painter_),
          c, cell.row);
}

void TMainModule::place_link(std::size_t index) {
    build_job& job = *job_;
    const layout_connector& link = job.tables.connectors[index];
    const int offset = job.tables.col_offset;
    // Both ends must already have boxes; since all cells come first, a missing end means its cell
    // lay outside the grid.
    TCodeBox* from = box_at(job.doc, link.from_col - offset, link.from_row);
    TCodeBox* to = box_at(job.doc, link.to_col - offset, link.to_row);
    if (from == nullptr || to == nullptr) return;
    // A straight link joins the two boxes directly; any other goes through a box at its corner.
    if (is_straight(link)) {
        connect(link.kind, from, to);
        return;
    }
    const grid_position corner = corner_of(link);
    const int c = corner.col - offset;
    if (!job.grid.contains(c, corner.row)) return;
    // An empty corner gets a dot box, and marking it filled lets later links through the same
    // corner reuse that dot.
    if (!job.grid.is_filled(c, corner.row)) {
        place(make_code_box(skDot, {}, 0, 0, job.metrics, {}, painter_), c, corner.row);
        job.grid.set_filled(c, corner.row);
    }
    TCodeBox* via = box_at(job.doc, c, corner.row);
    if (via == nullptr) return;
    connect(link.kind, from, via);
    connect(link.kind, via, to);
}

// Cells and connectors share one budget: with 500 per slice, 1,200 cells and 800 links, slices
// place 500, 500, then 200 cells plus 300 links, then 500 links.
void TMainModule::place_slice(int budget) {
    build_job& job = *job_;
    const std::size_t cells = job.tables.cells.size(), links = job.tables.connectors.size();
    for (; budget > 0 && job.next_cell < cells; --budget)
        place_cell(job.next_cell++);
    for (; budget > 0 && job.next_link < links; --budget)
        place_link(job.next_link++);
    if (job.next_cell < cells || job.next_link < links) {
        // Progress is only reported once progress_delay_ has passed since build started.
        if (job.clock.elapsed() >= progress_delay_) emit build_progress(job.done(), job.total());
        // The captured build number and the job check make a timer from a dropped or replaced
        // build do nothing.
        QTimer::singleShot(0, this, [this, number = build_number_] {
            if (job_ && number == build_number_) place_slice(slice_);
        });
        return;
    }
    // doc and whole are copied out because drop_job destroys the job.
    const QPointer<TMySynEdit> doc = job.doc;
    const bool whole = job.whole;
    TCodeBox* start = nullptr;
    // The first skStart cell gives the box to scroll to; with none, start stays null and show_box
    // does nothing.
    for (const layout_cell& cell : job.tables.cells)
        if (cell.kind == skStart) {
            start = box_at(doc, cell.col - job.tables.col_offset, cell.row);
            break;
        }
    drop_job();
    initend();
    center();
    // A wide chart's Start box may lie far to the right of the top-left corner.
    diagram_->show_box(start);
    // The highlighted box is only selected when build_tables reported the whole chart.
    if (whole) select_highlighted(doc);
}

void TMainModule::finish_build() {
    // An unlimited budget places everything left in one call, which then finishes the build.
    if (job_) place_slice(std::numeric_limits<int>::max());
}

void TMainModule::select_highlighted(TMySynEdit* doc) {
    // Finishing first means box_at sees every box of a pending build.
    finish_build();
    if (doc == nullptr || doc != grid_document_) return;
    const document_chart_state& chart = doc->chart;
    if (chart.highlight_range.empty() || chart.box_tables.cells.empty()) return;
    for (const layout_cell& cell : chart.box_tables.cells) {
        // Only the first cell with the highlighted range is considered; if it has no box, nothing
        // is selected.
        if (cell.range != chart.highlight_range) continue;
        if (TCodeBox* box = box_at(doc, cell.col - chart.box_tables.col_offset, cell.row))
            selectshape(box);
        return;
    }
}

} // namespace quill
