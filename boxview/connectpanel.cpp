/*
 * Holds a zoomable panel of movable rectangular items joined by lines, and turns mouse input into
 * clicks, rubber-band selection and dragging. Items and line segments are filed in spatial
 * indexes, so painting and hit tests look only near an area; every change of an item's geometry or
 * a line's bends unfiles the old entries and files the new ones. Item geometry is in panel units
 * and the widget is these times zoom_, converted by to_panel and to_widget. A line is its index in
 * connections_, recorded on both end items so that moving either one refiles it.
 */
#include "boxview/connectpanel.h"

#include "layout/connectgeometry.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quill {

namespace {

// How far a line's pen and arrowhead reach beyond the stretch between its
// items' centres: the wings lie 10 pixels beside a point 10 pixels before the tip.
constexpr int line_reach = 16;

// Converters between Qt's geometry and the layout geometry's plain types.
pixel_rect pixel_rect_of(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

QPoint qpoint(pixel_point p) {
    return {p.x, p.y};
}

} // namespace

// An unchanged rectangle does nothing; otherwise the item's panel refiles it and its lines and
// repaints.
void TConnectItem::set_geometry(const QRect& r) {
    if (r == geometry_) return;
    geometry_ = r;
    if (panel_ != nullptr) panel_->item_moved(this);
}

// Only repaints: hidden items are skipped by painting and by hit tests.
void TConnectItem::set_hidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (panel_ != nullptr) panel_->update();
}

// The rubber band: a silver frame over the panel.
class TConnectPanel::rubber_band : public QWidget {
public:
    // Passes mouse events through, so the panel underneath keeps receiving them while the band is
    // shown.
    explicit rubber_band(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    void show_rect(const QRect& r) {
        // Normalised so a band dragged up or left still has a positive size; widened by 1 so its
        // inclusive right and bottom edges lie inside the widget.
        setGeometry(r.normalized().adjusted(0, 0, 1, 1));
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(QColor(192, 192, 192), 1));
        p.setBrush(Qt::NoBrush);
        // Drawn one pixel in, so the one-pixel pen stays inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

TConnectPanel::TConnectPanel(QScrollArea* scroll_box, QWidget* parent)
    : QWidget(parent), scroll_box_(scroll_box), band_(new rubber_band(this)) {
    // Opaque: paint_area fills each area it is asked for itself.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

TConnectPanel::~TConnectPanel() {
    // Lines are dropped before the items they point to.
    connections_.clear();
    objects_.clear();
}

bool TConnectPanel::is_managed(const TConnectItem* item) const {
    // A null item is never managed.
    return item != nullptr && item->panel_ == this;
}

bool TConnectPanel::is_selected(const TConnectItem* item) const {
    return is_managed(item) && item->selected_;
}

void TConnectPanel::file_item(TConnectItem* item) {
    // filed_ keeps the rectangle the item was inserted with, so unfile_item can remove it after
    // geometry_ has changed.
    item->filed_ = item->geometry_;
    item_squares_.insert(item, item->filed_);
}

void TConnectPanel::unfile_item(TConnectItem* item) {
    item_squares_.remove(item, item->filed_);
}

void TConnectPanel::file_line(int index) {
    // A line is filed as the segments between its from-centre, its bends and its to-centre; e.g.
    // two bends give four points and three segments. line_filed_ keeps the points so the same
    // segments can be removed later.
    const connection& c = connections_[index];
    stretch& s = line_filed_[index];
    s.points.clear();
    s.points.push_back(c.from->geometry().center());
    s.points.insert(s.points.end(), c.bends.begin(), c.bends.end());
    s.points.push_back(c.to->geometry().center());
    for (std::size_t i = 0; i + 1 < s.points.size(); ++i)
        line_squares_.insert_line(index, s.points[i], s.points[i + 1]);
}

void TConnectPanel::unfile_line(int index) {
    const stretch& s = line_filed_[index];
    for (std::size_t i = 0; i + 1 < s.points.size(); ++i)
        line_squares_.remove_line(index, s.points[i], s.points[i + 1]);
}

void TConnectPanel::item_moved(TConnectItem* item) {
    unfile_item(item);
    file_item(item);
    // Moving an item drops the bends of each of its lines, which run straight between centres
    // again.
    for (int line : item->lines_) {
        unfile_line(line);
        connections_[line].bends.clear();
        file_line(line);
    }
    update();
}

void TConnectPanel::set_bends(std::size_t index, std::vector<QPoint> bends) {
    // An index beyond the lines is ignored; the panel grows to hold every bend.
    if (index >= connections_.size()) return;
    const int line = static_cast<int>(index);
    unfile_line(line);
    connections_[index].bends = std::move(bends);
    file_line(line);
    for (const QPoint& b : connections_[index].bends)
        grow_to_hold(QRect(b, QSize(1, 1)));
    update();
}

void TConnectPanel::raise(TConnectItem* item) {
    // Stacking only rises, so the last raised item is painted last and hit first.
    item->stacking_ = ++next_stacking_;
}

void TConnectPanel::grow_to_hold(const QRect& r) {
    // Grows only, leaving the margin beyond the rectangle's right and bottom edges.
    const QSize now = extent();
    const int w = std::max(now.width(), r.right() + 1 + margin);
    const int h = std::max(now.height(), r.bottom() + 1 + margin);
    if (w != now.width() || h != now.height()) set_extent(w, h);
}

void TConnectPanel::set_extent(int w, int h) {
    // extent_ keeps the size in panel units; the widget is scaled up and rounded up, e.g. 1000x600
    // at zoom 1.5 gives 1500x900.
    extent_ = QSize(w, h);
    if (zoom_ == 1.0)
        resize(extent_);
    else
        resize(static_cast<int>(std::ceil(w * zoom_)), static_cast<int>(std::ceil(h * zoom_)));
}

QSize TConnectPanel::extent() const {
    // At zoom 1 the widget's own size is the size in panel units.
    return zoom_ == 1.0 ? size() : extent_;
}

QPoint TConnectPanel::to_panel(QPointF widget_point) const {
    // Floors, so every widget pixel falls in one panel unit; e.g. x 5 at zoom 2 is panel x 2.
    return {static_cast<int>(std::floor(widget_point.x() / zoom_)),
            static_cast<int>(std::floor(widget_point.y() / zoom_))};
}

QRect TConnectPanel::to_widget(const QRect& r) const {
    // Rounds outwards so the result covers every widget pixel the rectangle touches; e.g. left 3
    // and right 4 at zoom 1.5 give left 4 and right 7, from the exclusive edge ceil(7.5) = 8.
    if (zoom_ == 1.0) return r;
    const int left = static_cast<int>(std::floor(r.left() * zoom_));
    const int top = static_cast<int>(std::floor(r.top() * zoom_));
    const int right = static_cast<int>(std::ceil((r.right() + 1) * zoom_));
    const int bottom = static_cast<int>(std::ceil((r.bottom() + 1) * zoom_));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TConnectPanel::set_zoom(double zoom) {
    // Zooms about the viewport's centre, or (0,0) without a scroll area.
    const QPoint centre = scroll_box_ ? scroll_box_->viewport()->rect().center() : QPoint();
    set_zoom(zoom, centre);
}

void TConnectPanel::set_zoom(double zoom, QPoint anchor) {
    // The zoom is clamped to its range; an unchanged zoom does nothing.
    zoom = std::clamp(zoom, min_zoom, max_zoom);
    if (zoom == zoom_) return;
    // The panel point under the anchor, before the change.
    QPointF at(anchor);
    QScrollBar* hbar = scroll_box_ ? scroll_box_->horizontalScrollBar() : nullptr;
    QScrollBar* vbar = scroll_box_ ? scroll_box_->verticalScrollBar() : nullptr;
    // anchor is in viewport coordinates; mapped into the widget and divided by the old zoom, it
    // gives the panel point under it.
    if (scroll_box_) at = QPointF(mapFrom(scroll_box_->viewport(), anchor)) / zoom_;
    const QSize logical = extent();
    zoom_ = zoom;
    set_extent(logical.width(), logical.height());
    // The band is kept in panel units, so it is shown again at the new scale.
    if (band_active_) band_->show_rect(to_widget(band_rect_.normalized()));
    if (hbar != nullptr) {
        // Scrolls so the same panel point lies under the anchor: e.g. panel x 300 at zoom 2 under
        // viewport x 200 gives a scroll value of 400.
        hbar->setValue(static_cast<int>(std::lround(at.x() * zoom_ - anchor.x())));
        vbar->setValue(static_cast<int>(std::lround(at.y() * zoom_ - anchor.y())));
    }
    update();
    emit zoomed();
}

TConnectItem* TConnectPanel::add_managed_object(TConnectItem* item) {
    // The panel grows to hold the item even when the item is refused below.
    if (item == nullptr) return nullptr;
    const QRect r = item->geometry();
    const QSize now = extent();
    if (r.right() + 1 > now.width() || r.bottom() + 1 > now.height()) {
        set_extent(r.right() + 1 > now.width() ? r.right() + 1 + margin : now.width(),
                   r.bottom() + 1 > now.height() ? r.bottom() + 1 + margin : now.height());
    }
    // An item already on this panel is just shown again and, like one on another panel, gives
    // nullptr; only a new item is added.
    if (item->panel_ != nullptr) {
        if (item->panel_ == this) item->set_hidden(false);
        return nullptr;
    }
    item->hidden_ = false;
    item->selected_ = false;
    item->panel_ = this;
    raise(item);
    objects_.emplace_back(item);
    file_item(item);
    update(to_widget(r));
    return item;
}

bool TConnectPanel::connect_objects(TConnectItem* from, TConnectItem* to, int line, int arrow) {
    // Refuses a line from an item to itself and any end not on this panel, but repaints either
    // way.
    const bool ok = from != to && is_managed(from) && is_managed(to);
    if (ok) {
        const int index = static_cast<int>(connections_.size());
        connections_.push_back({from, to, line, arrow});
        line_filed_.push_back({});
        file_line(index);
        from->lines_.push_back(index);
        to->lines_.push_back(index);
    }
    update();
    return ok;
}

void TConnectPanel::clear() {
    // Listeners are told before anything is dropped, so they can still reach the items.
    emit about_to_clear();
    connections_.clear();
    line_filed_.clear();
    line_squares_.clear();
    item_squares_.clear();
    hidden_.clear();
    objects_.clear();
    band_active_ = dragging_ = pressed_ = false;
    band_->hide();
    // Zoom and size return to their start, with the widget empty until items are added.
    zoom_ = 1.0;
    extent_ = QSize();
    setGeometry(0, 0, 0, 0);
    modified_ = false;
    update();
}

void TConnectPanel::deselect_all() {
    for (const auto& item : objects_)
        if (item->selected_) set_selected(item.get(), false);
}

void TConnectPanel::select_only(TConnectItem* item) {
    deselect_all();
    if (is_managed(item)) set_selected(item, true);
}

void TConnectPanel::set_selected(TConnectItem* item, bool selected) {
    // The whole panel repaints, since the handles and the colour of every line from the item
    // change.
    if (!is_managed(item)) return;
    update();
    item->selected_ = selected;
    if (selected) {
        // A newly selected item is raised above the other items, and the band widget above the
        // panel's other children.
        raise(item);
        band_->raise();
    }
}

void TConnectPanel::select_in_rectangle(QRect r) {
    // Adds to the selection only items that are shown and wholly inside the rectangle.
    r = r.normalized();
    for (const auto& item : objects_)
        if (!item->hidden_ && r.contains(item->geometry_)) set_selected(item.get(), true);
}

void TConnectPanel::recompute_size() {
    // The extent is set from the shown items' right and bottom edges plus the margin, at least the
    // minimum size; an empty panel with a hint is at least wide enough for the hint's text plus
    // 16.
    int right = 0, bottom = 0;
    for (const auto& item : objects_) {
        if (item->hidden_) continue;
        right = std::max(right, item->geometry_.right() + 1);
        bottom = std::max(bottom, item->geometry_.bottom() + 1);
    }
    int least_width = min_width;
    if (objects_.empty() && !empty_hint_.isEmpty())
        least_width = std::max(least_width, fontMetrics().horizontalAdvance(empty_hint_) + 16);
    set_extent(std::max(least_width, right + margin), std::max(min_height, bottom + margin));
    emit resized();
}

void TConnectPanel::set_empty_hint(const QString& hint) {
    empty_hint_ = hint;
    recompute_size();
    update();
}

std::vector<TConnectItem*> TConnectPanel::managed_objects() const {
    std::vector<TConnectItem*> list;
    list.reserve(objects_.size());
    for (const auto& item : objects_)
        list.push_back(item.get());
    return list;
}

std::vector<TConnectItem*> TConnectPanel::selected_objects() const {
    std::vector<TConnectItem*> list;
    for (const auto& item : objects_)
        if (item->selected_) list.push_back(item.get());
    return list;
}

TConnectItem* TConnectPanel::first_selected() const {
    for (const auto& item : objects_)
        if (item->selected_) return item.get();
    return nullptr;
}

void TConnectPanel::set_panel_focus() {
    // Does nothing when the panel cannot take focus; the scroll positions are restored afterwards,
    // so taking focus leaves the view where it was.
    if (focusPolicy() == Qt::NoFocus || !isEnabled() || !isVisible() || !isActiveWindow()) return;
    const int h = scroll_box_ ? scroll_box_->horizontalScrollBar()->value() : 0;
    const int v = scroll_box_ ? scroll_box_->verticalScrollBar()->value() : 0;
    setFocus(Qt::OtherFocusReason);
    if (scroll_box_) {
        scroll_box_->horizontalScrollBar()->setValue(h);
        scroll_box_->verticalScrollBar()->setValue(v);
    }
}

void TConnectPanel::hide_unselected(bool on) {
    // Only items it hides itself are listed in hidden_, so turning it off shows just those and
    // leaves items hidden otherwise alone.
    if (on == hide_unselected_) return;
    hide_unselected_ = on;
    if (on) {
        for (const auto& item : objects_) {
            if (!item->selected_ && !item->hidden_) {
                item->hidden_ = true;
                hidden_.push_back(item.get());
            }
        }
    } else {
        for (TConnectItem* item : hidden_)
            item->hidden_ = false;
        hidden_.clear();
    }
    update();
}

void TConnectPanel::set_background(const QPixmap& pixmap) {
    background_ = pixmap;
    update();
}

void TConnectPanel::set_background_shown(bool shown) {
    background_shown_ = shown;
    update();
}

QRect TConnectPanel::visible_part() const {
    // The viewport, mapped into the widget and clipped to it; at another zoom its corners are
    // converted to panel units, the exclusive corner less 1, and clipped to the extent.
    if (!scroll_box_) return rect();
    const QWidget* view = scroll_box_->viewport();
    const QRect shown(mapFrom(view, QPoint(0, 0)), view->size());
    const QRect part = shown.intersected(rect());
    if (zoom_ == 1.0) return part;
    const QPoint top_left = to_panel(part.topLeft());
    const QPoint bottom_right = to_panel(QPointF(part.right() + 1, part.bottom() + 1));
    return QRect(top_left, bottom_right - QPoint(1, 1)).intersected(QRect(QPoint(), extent()));
}

TConnectItem* TConnectPanel::managed_at(QPoint p) const {
    // Among the shown items near the point that contain it, the one with the highest stacking.
    TConnectItem* top = nullptr;
    for (TConnectItem* item : item_squares_.near(QRect(p, QSize(1, 1))))
        if (!item->hidden_ && item->geometry_.contains(p) &&
            (top == nullptr || item->stacking_ > top->stacking_))
            top = item;
    return top;
}

void TConnectPanel::paint_area(QPainter& p, const QRect& area, bool on_screen) const {
    // Painted in layers: background, lines, selection handles, then items.
    if (background_shown_ && !background_.isNull()) {
        // The tile phase follows the area's offset, so tiles line up with the panel's origin
        // whatever area is painted.
        const QPoint phase(area.x() % background_.width(), area.y() % background_.height());
        p.drawTiledPixmap(area, background_, phase);
    } else {
        p.fillRect(area, palette().color(QPalette::Window));
    }

    p.setBrush(Qt::white);
    // The area is widened by the lines' reach so pens and heads of lines just outside it are still
    // drawn.
    const QRect line_area = area.adjusted(-line_reach, -line_reach, line_reach, line_reach);
    for (int index : line_squares_.near(line_area)) { // ascending: the order they were made
        const connection& c = connections_[index];
        if (c.from->hidden_ || c.to->hidden_) continue;
        // Lines from a selected item are green, except while unselected items are hidden.
        const bool green = !hide_unselected_ && c.from->selected_;
        const QColor colour = green ? QColor(0, 128, 0) : QColor(Qt::black);
        QPen pen(colour, c.line == thick_line ? 3 : 1,
                 c.line == dashed_line ? Qt::DashLine : Qt::SolidLine);
        p.setPen(pen);
        // Without bends a line runs between the two boxes' border points; with bends each end
        // instead leaves its box's border towards the first or last bend.
        auto ends =
            connection_points(pixel_rect_of(c.from->geometry_), pixel_rect_of(c.to->geometry_));
        pixel_point before_tip = ends.from;
        if (c.bends.empty()) {
            p.drawLine(qpoint(ends.from), qpoint(ends.to));
        } else {
            // From the from-box's border through the bends to the to-box's border.
            const QPoint first = c.bends.front(), last = c.bends.back();
            ends.from = border_point(pixel_rect_of(c.from->geometry_), {first.x(), first.y(), 1, 1});
            ends.to = border_point(pixel_rect_of(c.to->geometry_), {last.x(), last.y(), 1, 1});
            std::vector<QPoint> points{qpoint(ends.from)};
            points.insert(points.end(), c.bends.begin(), c.bends.end());
            points.push_back(qpoint(ends.to));
            p.drawPolyline(points.data(), static_cast<int>(points.size()));
            before_tip = {last.x(), last.y()};
        }
        // The head points along the last stretch, from the last bend or the start to the tip; no
        // head is drawn when none can be made or the arrow kind is neither open nor closed.
        const auto head = arrowhead(before_tip, ends.to);
        if (!head || (c.arrow != open_arrow && c.arrow != closed_arrow)) continue;
        p.setPen(QPen(colour, 1, Qt::SolidLine));
        const QPoint points[3] = {qpoint((*head)[0]), qpoint((*head)[1]), qpoint((*head)[2])};
        if (c.arrow == open_arrow)
            p.drawPolyline(points, 3);
        else
            p.drawPolygon(points, 3);
        // The line pen returns for the next line.
        p.setPen(pen);
    }

    // Handles are squares 2s wide centred on the four corners, taken at the exclusive right and
    // bottom edges; items are searched in an area widened by s so handles reaching in are found.
    const int s = handle_half_size;
    std::vector<TConnectItem*> items = item_squares_.near(area.adjusted(-s, -s, s, s));
    if (!hide_unselected_) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        for (const TConnectItem* item : items) {
            if (!item->selected_ || item->hidden_) continue;
            const QRect g = item->geometry_;
            for (QPoint corner : {g.topLeft(), QPoint(g.right() + 1, g.top()),
                                  QPoint(g.left(), g.bottom() + 1), g.bottomRight() + QPoint(1, 1)})
                p.drawRect(corner.x() - s, corner.y() - s, 2 * s, 2 * s);
        }
    }

    // The items over the lines and handles, lower ones first.
    std::erase_if(items, [&](const TConnectItem* item) {
        return item->hidden_ || !item->geometry_.intersects(area);
    });
    // Each added item was raised to a stacking of its own, so this order has no ties.
    std::sort(items.begin(), items.end(), [](const TConnectItem* a, const TConnectItem* b) {
        return a->stacking_ < b->stacking_;
    });
    for (const TConnectItem* item : items) {
        const QRect g = item->geometry_;
        p.save();
        // Translated and clipped to the item, so it paints in its own coordinates with the area
        // given in box coordinates.
        p.translate(g.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), g.size()), Qt::IntersectClip);
        item->paint(p, area.intersected(g).translated(-g.topLeft()), on_screen);
        p.restore();
    }
}

void TConnectPanel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRegion(event->region());
    // At another zoom the event's rectangle is converted to panel units and the painter scaled,
    // with smooth scaling of the kept pictures; the hint is drawn after the restore, unscaled.
    if (zoom_ == 1.0) {
        paint_area(p, event->rect(), true);
    } else {
        const QRect r = event->rect();
        const QPoint top_left = to_panel(r.topLeft());
        const QPoint bottom_right = to_panel(QPointF(r.right() + 1, r.bottom() + 1));
        p.save();
        p.scale(zoom_, zoom_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        paint_area(p, QRect(top_left, bottom_right), true);
        p.restore();
    }
    const QString hint = shown_hint();
    if (!hint.isEmpty()) {
        p.setPen(Qt::darkGray);
        p.drawText(QRect(8, 8, width() - 16, fontMetrics().height() + 4),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, hint);
    }
}

void TConnectPanel::mouse_press(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    // A press on an unselected item without Ctrl makes it the only selected one; pressing a
    // selected item keeps the others so they can be dragged together. A left press on empty space
    // starts a band there.
    if (focusPolicy() != Qt::NoFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
    band_active_ = dragging_ = dragged_ = false;
    band_->hide();
    pressed_ = true;
    last_ = p;
    if (TConnectItem* item = managed_at(p)) {
        if (!is_selected(item) && !(mods & Qt::ControlModifier)) deselect_all();
        set_selected(item, true);
        return;
    }
    if (button == Qt::LeftButton) {
        band_active_ = true;
        band_rect_ = QRect(p, p);
        band_->show_rect(to_widget(band_rect_.normalized()));
    }
}

void TConnectPanel::drag_selected(int dx, int dy) {
    // Each selected item moves on an axis only when it stays at 0 or more there, and the panel
    // grows to hold it.
    QRect moved;
    for (const auto& entry : objects_) {
        if (!entry->selected_) continue;
        TConnectItem* item = entry.get();
        QPoint pos = item->pos();
        if (pos.x() + dx >= 0) pos.rx() += dx;
        if (pos.y() + dy >= 0) pos.ry() += dy;
        item->move(pos);
        grow_to_hold(item->geometry());
        moved = moved.united(item->geometry());
        modified_ = true;
    }
    if (moved.isNull() || !scroll_box_) return;

    // Keep the moved items in view, and the cursor on the same panel point.
    QScrollBar* hbar = scroll_box_->horizontalScrollBar();
    QScrollBar* vbar = scroll_box_->verticalScrollBar();
    const QRect shown = visible_part();
    const int h0 = hbar->value(), v0 = vbar->value();
    auto pixels = [this](int panel_units) {
        return static_cast<int>(std::ceil(panel_units * zoom_));
    };
    // Scrolls only in the direction of the move, by the overshoot in widget pixels; the cursor
    // then moves by what the bars actually scrolled, so it stays on the same panel point.
    if (dx > 0 && moved.right() > shown.right())
        hbar->setValue(h0 + pixels(moved.right() - shown.right()));
    else if (dx < 0 && moved.left() < shown.left())
        hbar->setValue(h0 - pixels(shown.left() - moved.left()));
    if (dy > 0 && moved.bottom() > shown.bottom())
        vbar->setValue(v0 + pixels(moved.bottom() - shown.bottom()));
    else if (dy < 0 && moved.top() < shown.top())
        vbar->setValue(v0 - pixels(shown.top() - moved.top()));
    const QPoint scrolled(hbar->value() - h0, vbar->value() - v0);
    if (!scrolled.isNull()) QCursor::setPos(QCursor::pos() + scrolled);
}

void TConnectPanel::mouse_move(QPoint p, Qt::MouseButtons buttons) {
    const int dx = p.x() - last_.x(), dy = p.y() - last_.y();
    if (band_active_) {
        band_rect_.setBottomRight(p);
        band_->show_rect(to_widget(band_rect_.normalized()));
        // A band has no other end than its release, so marking it dragged keeps the release from
        // counting as a click.
        dragged_ = true; // a band ends without a click
        return;
    }
    if (!pressed_ || !(buttons & Qt::LeftButton)) return;
    // A drag starts only inside the visible part; last_ moves only when the panel moves, so small
    // moves add up until they pass the threshold, e.g. 2 plus 1 units at zoom 2 count as 6 pixels.
    if (!dragging_ && !visible_part().contains(p)) return;
    // The threshold is in screen pixels, whatever the zoom.
    if ((std::abs(dx) + std::abs(dy)) * zoom_ > drag_threshold || dragging_) {
        last_ = p;
        dragging_ = dragged_ = true;
        drag_selected(dx, dy);
        recompute_size();
        update();
    }
}

void TConnectPanel::mouse_release(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    const bool was_pressed = pressed_;
    pressed_ = false;
    // A left release with no drag or band is a click: without Ctrl the selection is cleared first,
    // so a click on empty space deselects all.
    if (was_pressed && !dragged_ && button == Qt::LeftButton) {
        // The click: select what is under the cursor and let it act.
        TConnectItem* item = managed_at(p);
        if (!(mods & Qt::ControlModifier)) deselect_all();
        if (item != nullptr) {
            set_selected(item, true);
            emit object_clicked(item);
        }
    }
    dragging_ = false;
    // A band adds the items wholly inside it to the selection.
    if (band_active_) {
        band_active_ = false;
        band_->hide();
        band_rect_.setBottomRight(p);
        select_in_rectangle(band_rect_);
        update();
    }
}

void TConnectPanel::double_click(QPoint p) {
    if (TConnectItem* item = managed_at(p)) emit object_double_clicked(item);
}

void TConnectPanel::mousePressEvent(QMouseEvent* event) {
    // Positions are turned into panel units here, so the mouse handlers work in panel units at
    // every zoom.
    mouse_press(to_panel(event->position()), event->button(), event->modifiers());
}

void TConnectPanel::mouseMoveEvent(QMouseEvent* event) {
    mouse_move(to_panel(event->position()), event->buttons());
}

void TConnectPanel::mouseReleaseEvent(QMouseEvent* event) {
    mouse_release(to_panel(event->position()), event->button(), event->modifiers());
}

void TConnectPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    double_click(to_panel(event->position()));
}

} // namespace quill
