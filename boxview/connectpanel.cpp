#include "boxview/connectpanel.h"

#include "layout/connectgeometry.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace quill {

namespace {

pixel_rect pixel_rect_of(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

QPoint qpoint(pixel_point p) {
    return {p.x, p.y};
}

QWidget* direct_child(QWidget* w, const QWidget* panel) {
    while (w != nullptr && w->parentWidget() != panel)
        w = w->parentWidget();
    return w;
}

} // namespace

// The rubber band: a silver frame over the panel and its children.
class TConnectPanel::rubber_band : public QWidget {
public:
    explicit rubber_band(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    void show_rect(const QRect& r) {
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
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

TConnectPanel::TConnectPanel(QScrollArea* scroll_box, QWidget* parent)
    : QWidget(parent), scroll_box_(scroll_box), band_(new rubber_band(this)) {
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

TConnectPanel::~TConnectPanel() {
    connections_.clear();
    index_.clear();
    objects_.clear();
}

TConnectPanel::managed_object* TConnectPanel::entry_of(const QWidget* control) const {
    const auto found = index_.find(control);
    return found != index_.end() ? found->second : nullptr;
}

bool TConnectPanel::is_selected(const QWidget* control) const {
    const managed_object* entry = entry_of(control);
    return entry != nullptr && entry->selected;
}

void TConnectPanel::watch(QWidget* w) {
    w->installEventFilter(this);
    for (QWidget* child : w->findChildren<QWidget*>())
        child->installEventFilter(this);
}

void TConnectPanel::grow_to_hold(const QRect& r) {
    const int w = std::max(width(), r.right() + 1 + margin);
    const int h = std::max(height(), r.bottom() + 1 + margin);
    if (w != width() || h != height()) resize(w, h);
}

QWidget* TConnectPanel::add_managed_object(QWidget* control) {
    if (control == nullptr) return nullptr;
    const QRect r = control->geometry();
    if (r.right() + 1 > width() || r.bottom() + 1 > height()) {
        resize(r.right() + 1 > width() ? r.right() + 1 + margin : width(),
               r.bottom() + 1 > height() ? r.bottom() + 1 + margin : height());
    }
    if (control->parentWidget() != this) control->setParent(this);
    control->show();
    if (entry_of(control) != nullptr) return nullptr;
    auto entry = std::make_unique<managed_object>();
    entry->control.reset(control);
    index_.emplace(control, entry.get());
    objects_.push_back(std::move(entry));
    watch(control);
    band_->raise();
    return control;
}

bool TConnectPanel::connect_objects(QWidget* from, QWidget* to, int line, int arrow) {
    const bool ok = from != to && entry_of(from) != nullptr && entry_of(to) != nullptr;
    if (ok) connections_.push_back({from, to, line, arrow});
    update();
    return ok;
}

void TConnectPanel::clear() {
    connections_.clear();
    hidden_.clear();
    index_.clear();
    objects_.clear();
    band_active_ = dragging_ = pressed_ = false;
    band_->hide();
    setGeometry(0, 0, 0, 0);
    modified_ = false;
    update();
}

void TConnectPanel::deselect_all() {
    for (const auto& entry : objects_)
        if (entry->selected) set_selected(entry->control.get(), false);
}

void TConnectPanel::select_only(QWidget* control) {
    deselect_all();
    if (entry_of(control) != nullptr) set_selected(control, true);
}

void TConnectPanel::set_selected(QWidget* control, bool selected) {
    managed_object* entry = entry_of(control);
    if (entry == nullptr) return;
    update();
    entry->selected = selected;
    if (selected) {
        control->raise();
        band_->raise();
    }
}

void TConnectPanel::select_in_rectangle(QRect r) {
    r = r.normalized();
    for (const auto& entry : objects_) {
        QWidget* c = entry->control.get();
        if (!c->isHidden() && r.contains(c->geometry())) set_selected(c, true);
    }
}

void TConnectPanel::recompute_size() {
    int right = 0, bottom = 0;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w == nullptr || w == band_ || w->isHidden()) continue;
        right = std::max(right, w->geometry().right() + 1);
        bottom = std::max(bottom, w->geometry().bottom() + 1);
    }
    resize(std::max(min_width, right + margin), std::max(min_height, bottom + margin));
    emit resized();
}

std::vector<QWidget*> TConnectPanel::managed_objects() const {
    std::vector<QWidget*> list;
    for (const auto& entry : objects_)
        list.push_back(entry->control.get());
    return list;
}

std::vector<QWidget*> TConnectPanel::selected_objects() const {
    std::vector<QWidget*> list;
    for (const auto& entry : objects_)
        if (entry->selected) list.push_back(entry->control.get());
    return list;
}

QWidget* TConnectPanel::first_selected() const {
    for (const auto& entry : objects_)
        if (entry->selected) return entry->control.get();
    return nullptr;
}

void TConnectPanel::set_panel_focus() {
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
    if (on == hide_unselected_) return;
    hide_unselected_ = on;
    if (on) {
        for (const auto& entry : objects_) {
            QWidget* c = entry->control.get();
            if (!entry->selected && !c->isHidden()) {
                c->hide();
                hidden_.emplace_back(c);
            }
        }
    } else {
        for (const auto& c : hidden_)
            if (c) c->show();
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
    if (!scroll_box_) return rect();
    const QWidget* view = scroll_box_->viewport();
    const QRect shown(mapFrom(view, QPoint(0, 0)), view->size());
    return shown.intersected(rect());
}

QWidget* TConnectPanel::managed_at(QPoint p) const {
    QWidget* w = direct_child(childAt(p), this);
    return entry_of(w) != nullptr ? w : nullptr;
}

void TConnectPanel::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRegion(event->region());
    if (background_shown_ && !background_.isNull())
        p.drawTiledPixmap(rect(), background_);
    else
        p.fillRect(rect(), palette().color(QPalette::Window));

    p.setBrush(Qt::white);
    for (const connection& c : connections_) {
        if (c.from->isHidden() || c.to->isHidden()) continue;
        const bool green = !hide_unselected_ && is_selected(c.from);
        const QColor colour = green ? QColor(0, 128, 0) : QColor(Qt::black);
        QPen pen(colour, c.line == thick_line ? 3 : 1,
                 c.line == dashed_line ? Qt::DashLine : Qt::SolidLine);
        p.setPen(pen);
        const auto ends =
            connection_points(pixel_rect_of(c.from->geometry()), pixel_rect_of(c.to->geometry()));
        p.drawLine(qpoint(ends.from), qpoint(ends.to));
        const auto head = arrowhead(ends.from, ends.to);
        if (!head || (c.arrow != open_arrow && c.arrow != closed_arrow)) continue;
        p.setPen(QPen(colour, 1, Qt::SolidLine));
        const QPoint points[3] = {qpoint((*head)[0]), qpoint((*head)[1]), qpoint((*head)[2])};
        if (c.arrow == open_arrow)
            p.drawPolyline(points, 3);
        else
            p.drawPolygon(points, 3);
        p.setPen(pen);
    }

    if (hide_unselected_) return;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const int s = handle_half_size;
    for (const auto& entry : objects_) {
        if (!entry->selected || entry->control->isHidden()) continue;
        const QRect g = entry->control->geometry();
        for (QPoint corner : {g.topLeft(), QPoint(g.right() + 1, g.top()),
                              QPoint(g.left(), g.bottom() + 1), g.bottomRight() + QPoint(1, 1)})
            p.drawRect(corner.x() - s, corner.y() - s, 2 * s, 2 * s);
    }
}

void TConnectPanel::mouse_press(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    if (focusPolicy() != Qt::NoFocus && !hasFocus()) setFocus(Qt::MouseFocusReason);
    band_active_ = dragging_ = dragged_ = false;
    band_->hide();
    pressed_ = true;
    last_ = p;
    if (QWidget* control = managed_at(p)) {
        if (!is_selected(control) && !(mods & Qt::ControlModifier)) deselect_all();
        set_selected(control, true);
        return;
    }
    if (button == Qt::LeftButton && direct_child(childAt(p), this) == nullptr) {
        band_active_ = true;
        band_rect_ = QRect(p, p);
        band_->show_rect(band_rect_);
    }
}

void TConnectPanel::drag_selected(int dx, int dy) {
    QRect moved;
    for (const auto& entry : objects_) {
        if (!entry->selected) continue;
        QWidget* c = entry->control.get();
        QPoint pos = c->pos();
        if (pos.x() + dx >= 0) pos.rx() += dx;
        if (pos.y() + dy >= 0) pos.ry() += dy;
        c->move(pos);
        grow_to_hold(c->geometry());
        moved = moved.united(c->geometry());
        c->update();
        modified_ = true;
    }
    if (moved.isNull() || !scroll_box_) return;

    // Keep the moved controls in view, and the cursor on the same panel point.
    QScrollBar* hbar = scroll_box_->horizontalScrollBar();
    QScrollBar* vbar = scroll_box_->verticalScrollBar();
    const QRect shown = visible_part();
    const int h0 = hbar->value(), v0 = vbar->value();
    if (dx > 0 && moved.right() > shown.right())
        hbar->setValue(h0 + moved.right() - shown.right());
    else if (dx < 0 && moved.left() < shown.left())
        hbar->setValue(h0 - (shown.left() - moved.left()));
    if (dy > 0 && moved.bottom() > shown.bottom())
        vbar->setValue(v0 + moved.bottom() - shown.bottom());
    else if (dy < 0 && moved.top() < shown.top())
        vbar->setValue(v0 - (shown.top() - moved.top()));
    const QPoint scrolled(hbar->value() - h0, vbar->value() - v0);
    if (!scrolled.isNull()) QCursor::setPos(QCursor::pos() + scrolled);
}

void TConnectPanel::mouse_move(QPoint p, Qt::MouseButtons buttons) {
    const int dx = p.x() - last_.x(), dy = p.y() - last_.y();
    if (band_active_) {
        band_rect_.setBottomRight(p);
        band_->show_rect(band_rect_);
        dragged_ = true; // a band ends without a click
        return;
    }
    if (!pressed_ || !(buttons & Qt::LeftButton)) return;
    if (!dragging_ && !visible_part().contains(p)) return;
    if (std::abs(dx) + std::abs(dy) > drag_threshold || dragging_) {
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
    if (was_pressed && !dragged_ && button == Qt::LeftButton) {
        // The click: select what is under the cursor and let it act.
        QWidget* control = managed_at(p);
        if (!(mods & Qt::ControlModifier)) deselect_all();
        if (control != nullptr) {
            set_selected(control, true);
            emit object_clicked(control);
        }
    }
    dragging_ = false;
    if (band_active_) {
        band_active_ = false;
        band_->hide();
        band_rect_.setBottomRight(p);
        select_in_rectangle(band_rect_);
        update();
    }
}

void TConnectPanel::double_click(QPoint p) {
    if (QWidget* control = managed_at(p)) emit object_double_clicked(control);
}

void TConnectPanel::mousePressEvent(QMouseEvent* event) {
    mouse_press(event->position().toPoint(), event->button(), event->modifiers());
}

void TConnectPanel::mouseMoveEvent(QMouseEvent* event) {
    mouse_move(event->position().toPoint(), event->buttons());
}

void TConnectPanel::mouseReleaseEvent(QMouseEvent* event) {
    mouse_release(event->position().toPoint(), event->button(), event->modifiers());
}

void TConnectPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    double_click(event->position().toPoint());
}

bool TConnectPanel::eventFilter(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr || w == this) return false;
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
        return false;
    QWidget* control = direct_child(w, this);
    if (control == nullptr || entry_of(control) == nullptr) return false;
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint p = w->mapTo(this, me->position().toPoint());
    switch (t) {
    case QEvent::MouseButtonPress:
        mouse_press(p, me->button(), me->modifiers());
        return true;
    case QEvent::MouseMove:
        if (!pressed_) return false; // hovering stays with the control
        mouse_move(p, me->buttons());
        return true;
    case QEvent::MouseButtonRelease:
        mouse_release(p, me->button(), me->modifiers());
        return true;
    default:
        double_click(p);
        return true;
    }
}

} // namespace quill
