// A panel that holds light items as its managed objects, draws connection
// lines with arrowheads between them, and lets the user select them (click,
// Ctrl click, rubber band) and drag them. It sits in a scroll area that scrolls
// it when it grows beyond the visible part. Items are no widgets: the panel
// paints the ones in the part it is asked to paint, found through an index of
// squares, so a chart of any size costs what is on screen.
#pragma once

#include "boxview/squareindex.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include <QScrollArea>

class QPainter;

namespace quill {

class TConnectPanel;

// A managed object of the panel: a rectangle on it that paints itself. A
// QObject only so that a QPointer can tell when the panel has freed it.
class TConnectItem : public QObject {
public:
    TConnectItem() = default;
    explicit TConnectItem(const QRect& geometry) : geometry_(geometry) {}
    ~TConnectItem() override = default;

    QRect geometry() const { return geometry_; }
    QPoint pos() const { return geometry_.topLeft(); }
    QSize size() const { return geometry_.size(); }
    int x() const { return geometry_.x(); }
    int y() const { return geometry_.y(); }
    int width() const { return geometry_.width(); }
    int height() const { return geometry_.height(); }
    void move(QPoint p) { set_geometry(QRect(p, geometry_.size())); }
    void move(int x, int y) { move(QPoint(x, y)); }
    void resize(QSize s) { set_geometry(QRect(geometry_.topLeft(), s)); }
    void resize(int w, int h) { resize(QSize(w, h)); }
    void set_geometry(const QRect& r);
    bool is_hidden() const { return hidden_; }
    void set_hidden(bool hidden);

    // Paints the item with its top-left corner at the painter's origin, within
    // `area` (in the item's coordinates). `on_screen` allows pictures kept for
    // the screen; a picture export or an SVG asks for painting afresh.
    virtual void paint(QPainter& p, const QRect& area, bool on_screen) const = 0;

private:
    friend class TConnectPanel;
    QRect geometry_;
    QRect filed_; // the geometry the panel's index holds
    bool hidden_ = false;
    bool selected_ = false;
    std::uint64_t stacking_ = 0; // higher paints later and is hit first
    TConnectPanel* panel_ = nullptr;
    std::vector<int> lines_; // connections that start or end here
};

class TConnectPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 50;
    static constexpr int min_width = 300;
    static constexpr int min_height = 150;
    static constexpr int drag_threshold = 5;
    static constexpr int handle_half_size = 5;
    static constexpr double min_zoom = 0.1;
    static constexpr double max_zoom = 4.0;

    enum line_style { thin_line = 0, thick_line = 1, dashed_line = 2 };
    enum arrow_style { open_arrow = 0, closed_arrow = 1, no_arrow = 2 };

    struct connection {
        TConnectItem* from = nullptr;
        TConnectItem* to = nullptr;
        int line = thin_line;
        int arrow = open_arrow;
        // Where the line bends on its way (around boxes in between); empty:
        // straight. Moving either end straightens it.
        std::vector<QPoint> bends;
    };

    // The scroll area that shows the panel, if any; the panel scrolls it.
    explicit TConnectPanel(QScrollArea* scroll_box = nullptr, QWidget* parent = nullptr);
    ~TConnectPanel() override;

    // Takes ownership of the item and shows it on the panel, growing the
    // panel to hold it. Nullptr (and nothing taken) when it is managed already.
    TConnectItem* add_managed_object(TConnectItem* item);
    // False (and nothing added) for an item to itself or an unmanaged one.
    bool connect_objects(TConnectItem* from, TConnectItem* to, int line, int arrow);
    // Sets the bends of connection `index` (in connections() order).
    void set_bends(std::size_t index, std::vector<QPoint> bends);
    // Frees every item and connection and shrinks the panel to nothing.
    void clear();

    void select_only(TConnectItem* item);
    void deselect_all();
    void set_selected(TConnectItem* item, bool selected);
    // Selects every visible managed item lying wholly inside `r`.
    void select_in_rectangle(QRect r);
    // At least 300 x 150, else the items' extent plus the margin.
    void recompute_size();

    const std::vector<connection>& connections() const { return connections_; }
    std::vector<TConnectItem*> managed_objects() const;
    std::vector<TConnectItem*> selected_objects() const;
    TConnectItem* first_selected() const;
    bool is_managed(const TConnectItem* item) const;
    bool is_selected(const TConnectItem* item) const;
    // The topmost visible item at `p`, if any.
    TConnectItem* managed_at(QPoint p) const;

    // Focuses the panel without moving the scroll area.
    void set_panel_focus();
    // Hides every unselected item (and its lines), or shows them again.
    void hide_unselected(bool on);
    bool hiding_unselected() const { return hide_unselected_; }

    bool modified() const { return modified_; }
    void set_modified(bool m) { modified_ = m; }

    void set_background(const QPixmap& pixmap);
    // Export painting: no background bitmap.
    void set_background_shown(bool shown);

    // Paints `area` of the panel (background, lines, selection handles and
    // items) with `p`, whose origin is the panel's top-left corner.
    void paint_area(QPainter& p, const QRect& area, bool on_screen) const;

    // One line painted on the empty panel on screen (not in exports): what to
    // do to fill it.
    void set_empty_hint(const QString& hint);
    // The hint as the panel shows it now: empty while it holds items.
    QString shown_hint() const { return objects_.empty() ? empty_hint_ : QString(); }

    QScrollArea* scroll_box() const { return scroll_box_; }
    // The part of the panel the scroll area shows, in panel coordinates.
    QRect visible_part() const;

    // Zoom: items keep their panel coordinates; the widget shows them scaled
    // by zoom() (1 = 100 %), so its size is extent() times the zoom. The
    // point of the scroll area's viewport at `anchor` (its centre when
    // omitted) stays on the same panel point, as far as the scroll bars allow.
    double zoom() const { return zoom_; }
    void set_zoom(double zoom);
    void set_zoom(double zoom, QPoint anchor);
    // The panel's size in panel coordinates (the widget's size at 100 %).
    QSize extent() const;
    // Widget pixels from panel coordinates and back.
    QPoint to_panel(QPointF widget_point) const;
    QRect to_widget(const QRect& r) const;

signals:
    void resized();
    // clear() is about to free every item: whoever drew them (the box diagram
    // of a flowchart, the class diagram) forgets them now.
    void about_to_clear();
    void object_clicked(TConnectItem* item);
    void object_double_clicked(TConnectItem* item);
    // The zoom changed.
    void zoomed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class rubber_band;
    friend class TConnectItem;

    void item_moved(TConnectItem* item);
    void file_item(TConnectItem* item);
    void unfile_item(TConnectItem* item);
    void file_line(int index);
    void unfile_line(int index);
    void raise(TConnectItem* item);
    void grow_to_hold(const QRect& r);
    void mouse_press(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void mouse_move(QPoint p, Qt::MouseButtons buttons);
    void mouse_release(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void double_click(QPoint p);
    void drag_selected(int dx, int dy);
    // Sets the extent and sizes the widget to it at the zoom.
    void set_extent(int w, int h);

    QPointer<QScrollArea> scroll_box_;
    std::vector<std::unique_ptr<TConnectItem>> objects_;
    QString empty_hint_;
    std::vector<connection> connections_;
    square_index<TConnectItem*> item_squares_;
    // Lines are filed by the pieces between their items' centres and bends,
    // on which they are drawn; per connection, the points the index holds.
    struct stretch {
        std::vector<QPoint> points;
    };
    square_index<int> line_squares_;
    std::vector<stretch> line_filed_;
    std::vector<TConnectItem*> hidden_;
    std::uint64_t next_stacking_ = 0;
    rubber_band* band_ = nullptr;
    QRect band_rect_;
    bool band_active_ = false;
    bool dragging_ = false;
    bool dragged_ = false; // this press moved something: no click at its end
    bool pressed_ = false;
    QPoint last_;
    bool modified_ = false;
    bool hide_unselected_ = false;
    QPixmap background_;
    bool background_shown_ = true;
    QSize extent_;
    double zoom_ = 1.0;
};

} // namespace quill
