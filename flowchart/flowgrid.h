// The picture flowchart view: a grid of cells that each hold a picture name,
// painted with that picture (label and jump cells with their code text in big
// pictures), with a red frame on the selected cell. The grid itself never
// selects: a click on a non-empty cell raises Oncellclick and the handler
// decides which cell is marked.
#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace quill {

class TFlowGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TFlowGrid(QWidget* parent = nullptr);
    ~TFlowGrid() override;

    // Folder of the picture files, ending with "/"; a folder ending in
    // "photo2/" selects the small pictures.
    QString path() const { return path_; }
    void set_path(const QString& folder);
    bool small_pictures() const { return small_; }

    // The label script: texts of label and jump cells.
    const std::string& script() const { return script_; }
    void set_script(std::string labels);

    // The marked cell; -1 when none.
    int x = -1;
    int y = -1;

    bool painting() const { return painting_; }
    void set_painting(bool enabled, bool repaint);
    // Sets the counts and empties every cell; nothing unless both are above 0.
    void resize_and_clear(int columns, int rows);
    // Brings the cell near the middle of the view when not everything is visible.
    void centre_on(int column, int row);
    void invalidate_cell(int column, int row);

    int col_count() const { return cols_; }
    int row_count() const { return rows_; }
    QString cell(int column, int row) const;
    void set_cell(int column, int row, const QString& text);
    // The picture name of a cell without a copy: ASCII bytes, empty for none.
    std::string_view cell_name(int column, int row) const;

    void set_cell_size(int width, int height);
    int col_width() const { return col_width_; }
    int row_height() const { return row_height_; }

    // Scrolling by whole columns and rows.
    int left_col() const;
    int top_row() const;
    void set_left_col(int column);
    void set_top_row(int row);
    // Columns and rows wholly inside the view (at least 1).
    int visible_cols() const;
    int visible_rows() const;
    QRect cell_rect(int column, int row) const; // in viewport coordinates
    // Whether the cell lies wholly inside the view.
    bool cell_in_view(int column, int row) const;
    // The cell under a viewport point; false outside the cells.
    bool cell_at(const QPoint& point, int& column, int& row) const;

    // One line painted at the top of an empty grid: how to get a chart.
    void set_empty_hint(const QString& hint);
    // The hint as the grid shows it now: empty while a chart is shown.
    QString shown_hint() const;
    // The hint of a cell: the full code text of a label or jump cell whose
    // text is printed (big pictures), which a small cell may shorten.
    QString cell_tooltip(int column, int row) const;

    // What the user does with a click: the selection check (true only to let
    // the grid select, which it never does).
    bool select_cell(int column, int row);

signals:
    void Oncellclick(int Acol, int Arow);
    // A mouse button was pressed on the grid (after the click was handled).
    void mouse_pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    void update_scroll_bars();
    void paint_cell(class QPainter& painter, int column, int row, const QRect& rect);
    const QPixmap& picture_pixmap(std::string_view name);
    size_t index(int column, int row) const { return size_t(row) * size_t(cols_) + size_t(column); }

    QString path_;
    bool small_ = false;
    std::string script_;
    size_t script_length_ = 0;
    bool painting_ = false;
    int cols_ = 0;
    int rows_ = 0;
    int col_width_ = 65;
    int row_height_ = 33;
    // Cells hold a picture number + 1 (0: empty); other texts live in `texts_`.
    std::vector<std::uint8_t> cells_;
    std::unordered_map<size_t, std::string> texts_;
    size_t filled_ = 0; // cells with a picture or text
    QString empty_hint_;
    QHash<QString, QPixmap> pixmaps_;
};

} // namespace quill
