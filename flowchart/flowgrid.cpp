/*
 * Shows a grid of cells in a scroll area whose scroll bars count columns and rows rather than
 * pixels. Each cell holds a byte code: 0 for empty, 1 to 254 for an entry of picture_names, and
 * other_text for a text kept in texts_ by cell index. Painting covers only the cells the update
 * rectangle touches. It uses a per-folder cache of bitmap files, falling back to drawn pictures,
 * while large label and goto cells show their script text. filled_ counts non-empty cells, so the
 * empty hint shows only when there are none.
 */
#include "flowchart/flowgrid.h"

#include "layout/gui/flowpictures.h"
#include "layout/gridscript.h"
#include "layout/pictures.h"

#include <QFile>
#include <QImage>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace quill {

namespace {

// The code for a cell whose text names no known picture; the text itself lives in texts_.
constexpr std::uint8_t other_text = 255;
// A path ending in this folder switches to small cells, which draw no label text and show no
// tooltips.
const QString small_folder = QStringLiteral("photo2/");

} // namespace

TFlowGrid::TFlowGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameStyle(QFrame::NoFrame);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12);
    f.setBold(true);
    setFont(f);
    resize_and_clear(55, 56);
}

TFlowGrid::~TFlowGrid() = default;

void TFlowGrid::set_path(const QString& folder) {
    if (folder == path_) return;
    path_ = folder;
    // Pictures load from the new folder, so the cache is dropped.
    small_ = folder.endsWith(small_folder);
    pixmaps_.clear();
    viewport()->update();
}

void TFlowGrid::set_script(std::string labels) {
    script_ = std::move(labels);
    script_length_ = script_.size();
}

void TFlowGrid::set_painting(bool enabled, bool repaint) {
    painting_ = enabled;
    if (repaint) viewport()->update();
}

void TFlowGrid::resize_and_clear(int columns, int rows) {
    if (columns <= 0 || rows <= 0) return;
    const bool was = painting_;
    // Painting is held off while the cells are replaced, then set back to its old state.
    painting_ = false;
    cols_ = columns;
    rows_ = rows;
    // One code per cell; assign sets every code to 0, the empty cell.
    cells_.assign(size_t(columns) * size_t(rows), 0);
    texts_.clear();
    filled_ = 0;
    update_scroll_bars();
    painting_ = was;
    viewport()->update();
}

void TFlowGrid::centre_on(int column, int row) {
    // Centring happens only on an axis that does not fit. With 10 visible columns, column 30 puts
    // column 25 at the left; the scroll bar clamps values past its range.
    if (visible_cols() < cols_) set_left_col(std::max(0, column - visible_cols() / 2));
    if (visible_rows() < rows_) set_top_row(std::max(0, row - visible_rows() / 2));
}

void TFlowGrid::invalidate_cell(int column, int row) {
    if (!viewport()->testAttribute(Qt::WA_WState_Created)) return;
    // The rectangle is widened by 3 pixels on each side, so the repaint also covers the cell's
    // edges.
    viewport()->update(cell_rect(column, row).adjusted(-3, -3, 3, 3));
}

QString TFlowGrid::cell(int column, int row) const {
    const std::string_view name = cell_name(column, row);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

std::string_view TFlowGrid::cell_name(int column, int row) const {
    if (column < 0 || row < 0 || column >= cols_ || row >= rows_) return {};
    const size_t i = index(column, row);
    const std::uint8_t code = cells_[i];
    if (code == 0) return {};
    // set_cell stores a text whenever it writes other_text, so this lookup finds one.
    if (code == other_text) return texts_.at(i);
    // Codes are picture numbers plus one, leaving 0 for the empty cell.
    return picture_names[code - 1];
}

void TFlowGrid::set_cell(int column, int row, const QString& text) {
    if (column < 0 || row < 0 || column >= cols_ || row >= rows_) return;
    const size_t i = index(column, row);
    // The old text and count are taken off first, so texts_ and filled_ match whatever code the
    // cell ends up with.
    texts_.erase(i);
    if (cells_[i] != 0) --filled_;
    const QByteArray bytes = text.toLatin1();
    const picture pic = picture_of_name(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (text.isEmpty())
        cells_[i] = 0;
    else if (pic != no_picture)
        cells_[i] = std::uint8_t(pic + 1);
    else {
        cells_[i] = other_text;
        texts_[i] = bytes.toStdString();
    }
    if (cells_[i] != 0) ++filled_;
    if (painting_) invalidate_cell(column, row);
    // The hint goes with the first cell and comes back with the last.
    if (!empty_hint_.isEmpty() && filled_ <= 1) viewport()->update();
}

void TFlowGrid::set_cell_size(int width, int height) {
    // Sizes stay at least 1 pixel, because they divide positions in cell_at, paintEvent and
    // visible_cols.
    col_width_ = std::max(1, width);
    row_height_ = std::max(1, height);
    update_scroll_bars();
    viewport()->update();
}

// ---- scrolling --------------------------------------------------------------------

int TFlowGrid::left_col() const {
    return horizontalScrollBar()->value();
}

int TFlowGrid::top_row() const {
    return verticalScrollBar()->value();
}

void TFlowGrid::set_left_col(int column) {
    horizontalScrollBar()->setValue(column);
}

void TFlowGrid::set_top_row(int row) {
    verticalScrollBar()->setValue(row);
}

int TFlowGrid::visible_cols() const {
    // At least one, so a viewport narrower than a column still scrolls one column at a time.
    return std::max(1, viewport()->width() / col_width_);
}

int TFlowGrid::visible_rows() const {
    return std::max(1, viewport()->height() / row_height_);
}

void TFlowGrid::update_scroll_bars() {
    // The largest left column keeps the last visible_cols columns in view: 55 columns with 20
    // visible gives a range of 0 to 35.
    horizontalScrollBar()->setRange(0, std::max(0, cols_ - visible_cols()));
    horizontalScrollBar()->setPageStep(visible_cols());
    verticalScrollBar()->setRange(0, std::max(0, rows_ - visible_rows()));
    verticalScrollBar()->setPageStep(visible_rows());
}

void TFlowGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    update_scroll_bars();
}

// Positions are read from the scroll bars at paint time, so any scroll simply repaints the whole
// viewport.
void TFlowGrid::scrollContentsBy(int, int) {
    viewport()->update();
}

QRect TFlowGrid::cell_rect(int column, int row) const {
    return {(column - left_col()) * col_width_, (row - top_row()) * row_height_, col_width_,
            row_height_};
}

bool TFlowGrid::cell_in_view(int column, int row) const {
    return column >= left_col() && column < left_col() + visible_cols() && row >= top_row() &&
           row < top_row() + visible_rows();
}

bool TFlowGrid::cell_at(const QPoint& point, int& column, int& row) const {
    if (point.x() < 0 || point.y() < 0) return false;
    // With 20-pixel columns and left column 5, x = 47 gives column 5 + 2 = 7.
    column = left_col() + point.x() / col_width_;
    row = top_row() + point.y() / row_height_;
    // Points in the blank space past the last column or row give false.
    return column < cols_ && row < rows_;
}

void TFlowGrid::set_empty_hint(const QString& hint) {
    empty_hint_ = hint;
    viewport()->update();
}

QString TFlowGrid::shown_hint() const {
    return filled_ == 0 ? empty_hint_ : QString();
}

QString TFlowGrid::cell_tooltip(int column, int row) const {
    if (small_) return {};
    const picture pic = picture_of_name(cell_name(column, row));
    std::string text;
    // Only large label and goto cells have a tip: the text label_text_at finds in the script for
    // that cell.
    if ((pic != p_label && pic != p_goto) || !label_text_at(script_, column, row, text)) return {};
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool TFlowGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        int column, row;
        const QString tip =
            cell_at(help->pos(), column, row) ? cell_tooltip(column, row) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), cell_rect(column, row));
        // The event is always taken, so the base class shows no tooltip of its own.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// ---- selection and events ---------------------------------------------------------

bool TFlowGrid::select_cell(int column, int row) {
    if (cell_name(column, row).empty()) return false;
    // The old x and y are read before the signal, so the cell that was framed before the click is
    // repainted along with the clicked one.
    const int old_x = x;
    const int old_y = y;
    emit Oncellclick(column, row);
    invalidate_cell(column, row);
    invalidate_cell(old_x, old_y);
    return false;
}

void TFlowGrid::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    int column, row;
    if (event->button() == Qt::LeftButton && cell_at(event->position().toPoint(), column, row))
        select_cell(column, row);
    emit mouse_pressed();
    QAbstractScrollArea::mousePressEvent(event);
}

void TFlowGrid::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Each wheel event moves one row in the delta's direction, whatever its size, and stops at the
    // first and last rows.
    if (delta > 0 && top_row() > 0)
        set_top_row(top_row() - 1);
    else if (delta < 0 && top_row() + visible_rows() < rows_)
        set_top_row(top_row() + 1);
    event->accept();
}

// ---- painting ---------------------------------------------------------------------

const QPixmap& TFlowGrid::picture_pixmap(std::string_view name) {
    const QString key = QString::fromLatin1(name.data(), qsizetype(name.size()));
    auto found = pixmaps_.find(key);
    // Each name is cached once, even when both loading and drawing fail, so a failing file is not
    // retried until set_path clears the cache.
    if (found != pixmaps_.end()) return *found;
    QPixmap pixmap;
    if (!pixmap.load(path_ + key + QStringLiteral(".bmp"))) {
        // A missing or unreadable file: the picture drawn directly.
        const picture pic = picture_of_name(name);
        if (pic != no_picture) {
            const QSize size = small_ ? gui::small_cell : gui::big_cell;
            QImage image(size, QImage::Format_RGB32);
            QPainter p(&image);
            gui::paint_picture(p, QRectF(QPointF(0, 0), QSizeF(size)), pic, small_);
            p.end();
            pixmap = QPixmap::fromImage(image);
        }
    }
    // insert returns an iterator to the stored copy, so the reference points into the cache.
    return *pixmaps_.insert(key, pixmap);
}

void TFlowGrid::paint_cell(QPainter& painter, int column, int row, const QRect& rect) {
    if (column == 0 && row == 0) {
        // The corner cell at column 0, row 0 is always blank, whatever it holds.
        painter.fillRect(rect, Qt::white);
        return;
    }
    // With painting off, cells show only the white background.
    if (!painting_) return;
    const std::string_view name = cell_name(column, row);
    if (name.empty()) return;
    const picture pic = picture_of_name(name);
    if (small_ || (pic != p_label && pic != p_goto)) {
        const QPixmap& pixmap = picture_pixmap(name);
        if (!pixmap.isNull()) painter.drawPixmap(rect, pixmap);
    } else {
        std::string text;
        if (label_text_at(script_, column, row, text))
            gui::paint_label_text(painter, rect, QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    // The red frame goes over the picture or text, so it is drawn last.
    if (column == x && row == y) gui::paint_cell_frame(painter, rect, Qt::red, 3, 6);
}

void TFlowGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    // The update rectangle becomes the first and last columns and rows it touches, clamped to the
    // grid. With 20-pixel columns, left column 3 and pixels 30 to 69, columns 4 to 6 are painted.
    const int first_col = left_col() + std::max(0, area.left()) / col_width_;
    const int first_row = top_row() + std::max(0, area.top()) / row_height_;
    const int last_col = std::min(cols_ - 1, left_col() + area.right() / col_width_);
    const int last_row = std::min(rows_ - 1, top_row() + area.bottom() / row_height_);
    for (int row = first_row; row <= last_row; ++row)
        for (int column = first_col; column <= last_col; ++column)
            paint_cell(painter, column, row, cell_rect(column, row));
    const QString hint = shown_hint();
    if (!hint.isEmpty()) {
        QFont f = font();
        f.setBold(false);
        painter.setFont(f);
        painter.setPen(Qt::darkGray);
        // A narrow panel wraps the sentence at its words rather than cutting it.
        painter.drawText(QRect(8, 8, viewport()->width() - 16, viewport()->height() - 16),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hint);
    }
}

} // namespace quill
