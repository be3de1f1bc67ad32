/*
 * Builds a side panel from a content widget and a narrow size bar, with the panel filtering the
 * bar's mouse events. A press records the pointer's x and the shown width. A move of 3 px or more
 * turns into a drag that sets the wanted width, and a release without a drag toggles the collapse.
 * apply_width turns the wanted width, the collapsed state and the limit into the fixed width.
 * Every change to the wanted width emits wanted_width_changed so the window can lay out again.
 */
#include "workspace/collapsepanel.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace quill {

namespace {

// The size bar with its hot spot: a small arrow that points the way a click moves the edge.
class TSizeBar : public QWidget {
public:
    TSizeBar(TCollapsePanel* panel, TCollapsePanel::side s)
        : QWidget(panel), panel_(panel), side_(s) {
        setFixedWidth(TCollapsePanel::size_bar_width);
        setCursor(Qt::SplitHCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(222, 218, 196));
        p.setPen(QColor(160, 156, 140));
        p.drawLine(0, 0, 0, height());
        p.drawLine(width() - 1, 0, width() - 1, height());
        const int cy = height() / 2;
        // Worked cases: an open left panel points left, a collapsed left panel points right, an
        // open right panel points right, and a collapsed right panel points left.
        const bool points_left = (side_ == TCollapsePanel::left) != panel_->collapsed();
        QPolygon arrow;
        // The 8 px tall arrow sits within x 1..5 of the 7 px bar, centred vertically.
        if (points_left)
            arrow << QPoint(5, cy - 4) << QPoint(1, cy) << QPoint(5, cy + 4);
        else
            arrow << QPoint(1, cy - 4) << QPoint(5, cy) << QPoint(1, cy + 4);
        p.setBrush(QColor(80, 80, 80));
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
    }

private:
    TCollapsePanel* panel_;
    TCollapsePanel::side side_;
};

} // namespace

TCollapsePanel::TCollapsePanel(side s, int width, QWidget* parent)
    : QWidget(parent), side_(s), width_(width), limit_(std::numeric_limits<int>::max()) {
    bar_ = new TSizeBar(this, s);
    bar_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    setFixedWidth(width);
}

void TCollapsePanel::set_content(QWidget* content) {
    content_ = content;
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    // The bar is on the inner edge: right of a left panel, left of a right one.
    if (side_ == left)
        layout->insertWidget(0, content, 1);
    else
        layout->addWidget(content, 1);
    // Visibility follows the state, so content set while the panel is collapsed stays hidden.
    content->setVisible(!collapsed_);
}

void TCollapsePanel::apply_width() {
    // Worked cases: width_ 250 with limit 180 shows 180, limit 3 shows 7, and a collapsed panel
    // shows 7.
    setFixedWidth(collapsed_ ? size_bar_width : std::max(size_bar_width, std::min(width_, limit_)));
}

void TCollapsePanel::set_limit(int limit) {
    if (limit == limit_) return;
    limit_ = limit;
    // No signal is emitted here because wanted_width() ignores the limit.
    apply_width();
}

void TCollapsePanel::collapse() {
    if (collapsed_) return;
    collapsed_ = true;
    if (content_ != nullptr) content_->hide();
    apply_width();
    // The bar is repainted so its arrow turns.
    bar_->update();
    emit wanted_width_changed();
}

void TCollapsePanel::restore() {
    if (!collapsed_) return;
    collapsed_ = false;
    if (content_ != nullptr) content_->show();
    apply_width();
    bar_->update();
    emit wanted_width_changed();
}

void TCollapsePanel::widen_to(int width) {
    restore();
    // Only growing happens here. With width_ 200, widen_to(150) keeps 200, though a collapsed
    // panel is still restored.
    if (width_ >= width) return;
    width_ = width;
    apply_width();
    emit wanted_width_changed();
}

void TCollapsePanel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    emit mouse_entered();
}

bool TCollapsePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != bar_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        press_x_ = static_cast<int>(e->globalPosition().x());
        press_width_ = width();
        dragged_ = false;
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        // Moves without the left button, or while the panel is collapsed, are swallowed.
        if (!(e->buttons() & Qt::LeftButton) || collapsed_) return true;
        const int dx = static_cast<int>(e->globalPosition().x()) - press_x_;
        // Under 3 px the gesture stays a click, so a little jitter does not resize the panel.
        if (!dragged_ && std::abs(dx) < 3) return true;
        dragged_ = true;
        // The drag starts from the shown width, which may be limited. With press_width_ 200 and dx
        // 40, a left panel becomes 240 and a right panel 160.
        width_ = std::max(size_bar_width, press_width_ + (side_ == left ? dx : -dx));
        apply_width();
        emit wanted_width_changed();
        return true;
    }
    case QEvent::MouseButtonRelease:
        // A release after a drag only ends the drag.
        if (!dragged_) toggle();
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace quill
