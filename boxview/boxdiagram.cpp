#include "boxview/boxdiagram.h"

#include "export/boxtexts.h"
#include "boxview/codebox.h"
#include "boxview/imageexport.h"
#include "editor/mysynedit.h"
#include "layout/xmls2script.h"

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace quill {

TRtfdDiagram::TRtfdDiagram(TConnectPanel* panel, QScrollArea* scroll_box, QObject* parent)
    : QObject(parent), panel_(panel), scroll_box_(scroll_box) {}

bool TRtfdDiagram::connect(int kind, QWidget* from, QWidget* to) {
    if (kind == skFalseLine)
        return panel_->connect_objects(from, to, TConnectPanel::thin_line,
                                       TConnectPanel::open_arrow);
    return panel_->connect_objects(from, to, TConnectPanel::thick_line,
                                   TConnectPanel::closed_arrow);
}

void TRtfdDiagram::addshape(QWidget* box) {
    panel_->add_managed_object(box);
}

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

void TRtfdDiagram::selectshape(QWidget* box) {
    if (box == nullptr || !panel_->is_managed(box)) return;
    panel_->select_only(box);
    if (!scroll_box_) return;
    // A box already in view keeps the view where it is (a new diagram shows
    // its top-left); otherwise the view brings the box to 50 pixels from its edges.
    const QSize view = scroll_box_->viewport()->size();
    const auto bring_in = [](QScrollBar* bar, int from, int size, int shown) {
        if (from >= bar->value() && from + size <= bar->value() + shown) return;
        bar->setValue(std::min(bar->maximum(), std::max(0, from - TConnectPanel::margin)));
    };
    bring_in(scroll_box_->horizontalScrollBar(), box->x(), box->width(), view.width());
    bring_in(scroll_box_->verticalScrollBar(), box->y(), box->height(), view.height());
}

void TRtfdDiagram::initstart() {
    panel_->hide();
}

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

TMainModule::TMainModule(TRtfdDiagram* diagram, QObject* parent)
    : QObject(parent), diagram_(diagram) {
    QObject::connect(diagram_->panel(), &TConnectPanel::object_clicked, this,
                     &TMainModule::onflowchart1shapeclick);
    QObject::connect(diagram_->panel(), &TConnectPanel::object_double_clicked, this,
                     &TMainModule::onflowchart1shapeclick);
}

void TMainModule::clear() {
    grid_.clear();
    grid_cols_ = grid_rows_ = 0;
    grid_document_ = nullptr;
    diagram_->clear();
}

void TMainModule::savefile(const QString& path) {
    save_panel_image(*diagram_->panel(), path);
}

void TMainModule::onflowchart1shapeclick(QWidget* box) {
    auto* code_box = qobject_cast<TMySynEdit*>(box);
    TMySynEdit* doc = grid_document_;
    if (code_box != nullptr && doc != nullptr && !code_box->chart.highlight_range.empty()) {
        doc->chart.highlight_range = code_box->chart.highlight_range;
        // Told once the click has been delivered: the handler may rebuild the
        // diagram, which frees the box that is still handling the click now.
        const QString range = QString::fromStdString(doc->chart.highlight_range);
        QMetaObject::invokeMethod(
            this,
            [this, guarded = QPointer<TMySynEdit>(doc), range] {
                if (guarded) emit box_clicked(guarded, range);
            },
            Qt::QueuedConnection);
    }
    setPanelFocus();
}

void TMainModule::set_box(int col_index, int row, TMySynEdit* box) {
    if (col_index < 0 || col_index >= grid_cols_ || row < 0 || row >= grid_rows_) return;
    grid_[static_cast<std::size_t>(col_index) * grid_rows_ + row] = box;
}

TMySynEdit* TMainModule::box_at(const TMySynEdit* doc, int col_index, int row) const {
    if (doc == nullptr || doc != grid_document_) return nullptr;
    if (col_index < 0 || col_index >= grid_cols_ || row < 0 || row >= grid_rows_) return nullptr;
    return grid_[static_cast<std::size_t>(col_index) * grid_rows_ + row];
}

bool TMainModule::build(TMySynEdit* doc, txml2script& engine, int level,
                        const QString& function_name, int display_mode) {
    if (doc == nullptr) return false;
    document_chart_state& chart = doc->chart;
    if (chart.grid_script.empty() || doc->length() == 0) {
        clear();
        return false;
    }
    if (!engine.load_document(chart)) {
        clear();
        return false;
    }
    const bool whole = engine.build_tables(level, true);
    layout_tables& tables = chart.box_tables;
    tables.cells = engine.cells;
    tables.connectors = engine.connectors;
    tables.col_count = engine.col_count;
    tables.row_count = engine.row_count;
    tables.col_offset = engine.col_offset;

    initstart();
    clear();
    if (tables.cells.empty() || tables.connectors.empty() || tables.col_count < 1 ||
        tables.row_count < 1) {
        initend();
        center();
        return whole;
    }

    int begin_column = 0, begin_line = 1;
    if (!doc->bookmark(TMySynEdit::begin_mark, begin_column, begin_line)) begin_line = 1;
    const std::vector<box_text> texts = compose_box_texts(
        chart, tables.cells, begin_line, display_mode, function_name.toStdString());
    box_grid grid =
        size_box_grid(tables.cells, texts, tables.col_count, tables.row_count, tables.col_offset);

    grid_document_ = doc;
    grid_cols_ = grid.col_count;
    grid_rows_ = grid.row_count;
    grid_.assign(static_cast<std::size_t>(grid_cols_) * grid_rows_, nullptr);

    const colouring* colours = doc->current_colouring();
    const box_metrics metrics = measure_box_font(colours);
    const auto place = [&](TMySynEdit* box, int col_index, int row) {
        const int x = grid.col_centre[col_index], y = grid.row_centre[row];
        box->move(x - box->width() / 2, y - box->height() / 2);
        box->setVisible(true);
        addshape(box);
        set_box(col_index, row, box);
    };
    for (std::size_t i = 0; i < tables.cells.size(); ++i) {
        const layout_cell& cell = tables.cells[i];
        const int c = cell.col - tables.col_offset;
        if (!grid.contains(c, cell.row)) continue;
        place(make_code_box(cell.kind, texts[i].text, texts[i].lines, texts[i].widest, colours,
                            metrics, cell.range, diagram_->panel()),
              c, cell.row);
    }

    for (const layout_connector& link : tables.connectors) {
        TMySynEdit* from = box_at(doc, link.from_col - tables.col_offset, link.from_row);
        TMySynEdit* to = box_at(doc, link.to_col - tables.col_offset, link.to_row);
        if (from == nullptr || to == nullptr) continue;
        if (is_straight(link)) {
            connect(link.kind, from, to);
            continue;
        }
        const grid_position corner = corner_of(link);
        const int c = corner.col - tables.col_offset;
        if (!grid.contains(c, corner.row)) continue;
        if (!grid.is_filled(c, corner.row)) {
            place(make_code_box(skDot, {}, 0, 0, colours, metrics, {}, diagram_->panel()), c,
                  corner.row);
            grid.set_filled(c, corner.row);
        }
        TMySynEdit* via = box_at(doc, c, corner.row);
        if (via == nullptr) continue;
        connect(link.kind, from, via);
        connect(link.kind, via, to);
    }

    initend();
    center();
    if (whole) select_highlighted(doc);
    return whole;
}

void TMainModule::select_highlighted(TMySynEdit* doc) {
    if (doc == nullptr || doc != grid_document_) return;
    const document_chart_state& chart = doc->chart;
    if (chart.highlight_range.empty() || chart.box_tables.cells.empty()) return;
    for (const layout_cell& cell : chart.box_tables.cells) {
        if (cell.range != chart.highlight_range) continue;
        if (TMySynEdit* box = box_at(doc, cell.col - chart.box_tables.col_offset, cell.row))
            selectshape(box);
        return;
    }
}

} // namespace quill
