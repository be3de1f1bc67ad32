/*
 * Adds zoom, find and go-up commands to a class diagram shown on a scroll-area page, working
 * through Qt event filters. The constructor installs the navigator on the diagram's panel, the
 * page and its viewport, and creates the find box as a child of the page. eventFilter sends Escape
 * in the find box to hide_find_box, page resizes to place_find_box, the panel's keys through
 * command_for and Ctrl+wheel to zoom_by. The commands check active() first, because the same panel
 * can hold another diagram; the panel's about_to_clear signal hides the find box once the class
 * diagram has left it.
 */
#include "classdiagram/diagramnavigator.h"

#include "boxview/connectpanel.h"
#include "classdiagram/rtfddiagram.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quill::uml {

namespace {

// Pixels of diagram kept around the boxes by fit_to_window, counted before zooming.
constexpr int fit_margin = 10;
constexpr int find_box_width = 220;
constexpr int find_box_inset = 6;
// Qt reports wheel turns in eighths of a degree; 120 is one usual notch of 15 degrees.
constexpr double wheel_notch = 120.0;

} // namespace

TDiagramNavigator::TDiagramNavigator(TRtfdDiagram& diagram, QScrollArea* page, QObject* parent)
    : QObject(parent), diagram_(diagram), page_(page), page_object_(page) {
    TConnectPanel* panel = diagram_.panel();
    panel->installEventFilter(this);
    if (page_) {
        page_->installEventFilter(this);
        page_->viewport()->installEventFilter(this);
        find_box_ = new QLineEdit(page_);
        find_box_->setPlaceholderText(QStringLiteral("Find class"));
        find_box_->setClearButtonEnabled(true);
        find_box_->hide();
        find_box_->installEventFilter(this);
        // The offset passed is the find box's bottom plus the inset, measured from the viewport's
        // top: a find box at y 6 with height 24 in a viewport at y 0 gives 29 + 1 + 6 = 36.
        connect(find_box_, &QLineEdit::returnPressed, this, [this] {
            // The found box shows below the find box.
            if (active())
                diagram_.find_next(find_box_->text(), find_box_->geometry().bottom() + 1 +
                                                          find_box_inset -
                                                          page_->viewport()->geometry().top());
        });
    }
    // The flowchart's box diagram takes the panel: the find box goes with the class diagram.
    connect(panel, &TConnectPanel::about_to_clear, this, [this] {
        // Deferred to the event loop, so active() is asked after the clearing has finished rather
        // than in the middle of it.
        QTimer::singleShot(0, this, [this] {
            if (!active()) hide_find_box();
        });
    });
}

TDiagramNavigator::~TDiagramNavigator() = default;

bool TDiagramNavigator::active() const {
    return diagram_.on_panel() && diagram_.panel() != nullptr;
}

// The navigator's own callback wins; with neither set, the message is dropped.
void TDiagramNavigator::status(const QString& text) {
    if (show_status)
        show_status(text);
    else if (diagram_.show_status)
        diagram_.show_status(text);
}

void TDiagramNavigator::zoom_by(double factor, QPoint anchor) {
    if (!active()) return;
    TConnectPanel* panel = diagram_.panel();
    const double before = panel->zoom();
    // Rounded, so that a step in and a step out come back to the same zoom.
    const double wanted = std::round(before * factor * 1000.0) / 1000.0;
    // E.g. 1 / 1.25 = 0.8, then 0.8 × 1.25 gives 1.0000000000000002, which the rounding above
    // brings back to 1.0.
    panel->set_zoom(wanted, anchor);
    // Only a zoom the panel really changed is reported, as a rounded percentage: 1.25 shows "Zoom:
    // 125 %".
    if (panel->zoom() != before)
        status(QString::fromLatin1(zoom_message).arg(std::lround(panel->zoom() * 100)));
}

void TDiagramNavigator::zoom_in() {
    if (!page_) return;
    zoom_by(zoom_step, page_->viewport()->rect().center());
}

void TDiagramNavigator::zoom_out() {
    if (!page_) return;
    zoom_by(1.0 / zoom_step, page_->viewport()->rect().center());
}

void TDiagramNavigator::zoom_reset() {
    if (!active() || !page_) return;
    TConnectPanel* panel = diagram_.panel();
    // The factor 1 / zoom makes the wanted zoom round to exactly 1.0, with the viewport's centre
    // kept in place.
    zoom_by(1.0 / panel->zoom(), page_->viewport()->rect().center());
}

void TDiagramNavigator::fit_to_window() {
    if (!active() || !page_) return;
    const QRect boxes = diagram_.boxes_rect();
    if (boxes.isEmpty()) return;
    // The room the viewport has even when both scroll bars show.
    const int bar = page_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, page_);
    const QSize room = page_->maximumViewportSize() - QSize(bar, bar);
    // Example: room 800×600 and boxes 1580×380 give min(1, 800/1600, 600/400) = 0.5; the 1.0 cap
    // means a small diagram is never enlarged.
    const double fit = std::min({1.0, room.width() / double(boxes.width() + 2 * fit_margin),
                                 room.height() / double(boxes.height() + 2 * fit_margin)});
    // Rounded down to whole percent so the boxes still fit (0.457 becomes 0.45), but never below
    // the panel's smallest zoom.
    const double zoom = std::max(TConnectPanel::min_zoom, std::floor(fit * 100.0) / 100.0);
    TConnectPanel* panel = diagram_.panel();
    panel->set_zoom(zoom);
    // Scrolls so the margin's top-left corner sits at the viewport's corner, in zoomed pixels:
    // boxes starting at x 210 with zoom 0.5 give (210 − 10) × 0.5 = 100.
    page_->horizontalScrollBar()->setValue(
        static_cast<int>(std::floor((boxes.left() - fit_margin) * panel->zoom())));
    page_->verticalScrollBar()->setValue(
        static_cast<int>(std::floor((boxes.top() - fit_margin) * panel->zoom())));
    const long percent = std::lround(panel->zoom() * 100);
    // A fit below the smallest zoom means the zoom was only clamped, so the message says the
    // diagram does not fit.
    if (fit < TConnectPanel::min_zoom)
        status(QString::fromLatin1(fit_too_large).arg(percent));
    else
        status(QString::fromLatin1(zoom_message).arg(percent));
}

void TDiagramNavigator::show_find_box() {
    if (!active() || find_box_ == nullptr) return;
    // Placed first so the box matches the current viewport; raise keeps it above the panel, and
    // selectAll lets new typing replace the last search.
    place_find_box();
    find_box_->show();
    find_box_->raise();
    find_box_->setFocus(Qt::ShortcutFocusReason);
    find_box_->selectAll();
}

void TDiagramNavigator::hide_find_box() {
    if (find_box_ == nullptr || find_box_->isHidden()) return;
    const bool had_focus = find_box_->hasFocus();
    find_box_->hide();
    // Focus goes back to the panel only when the find box held it, so the navigator's keys keep
    // working without taking focus from wherever else the user put it.
    if (had_focus && active()) diagram_.panel()->set_panel_focus();
}

void TDiagramNavigator::place_find_box() {
    if (find_box_ == nullptr || !page_) return;
    const QRect area = page_->viewport()->geometry();
    // The box is at most find_box_width wide, shrunk for a narrow viewport and never negative: a
    // viewport 100 wide gives 100 − 12 = 88.
    const int w = std::min(find_box_width, std::max(0, area.width() - 2 * find_box_inset));
    const int h = find_box_->sizeHint().height();
    // Right-aligned inside the viewport: with the viewport spanning x 0..799 the box starts at 800
    // − 6 − 220 = 574.
    find_box_->setGeometry(area.right() + 1 - find_box_inset - w, area.top() + find_box_inset, w,
                           h);
}

bool TDiagramNavigator::go_up() {
    return active() && diagram_.go_up();
}

std::function<void()> TDiagramNavigator::command_for(int key, Qt::KeyboardModifiers modifiers) {
    // Dropping the keypad flag makes the numeric pad's plus and minus act like the main keys.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    // Ctrl++ comes with Shift on most keyboards, and "=" shares the plus key.
    const bool ctrl_shift = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if ((ctrl || ctrl_shift) && (key == Qt::Key_Plus || key == Qt::Key_Equal))
        return [this] { zoom_in(); };
    if (ctrl && key == Qt::Key_Minus) return [this] { zoom_out(); };
    if (ctrl && key == Qt::Key_0) return [this] { zoom_reset(); };
    if (ctrl && key == Qt::Key_F) return [this] { show_find_box(); };
    if ((mods == Qt::NoModifier && key == Qt::Key_Backspace) ||
        (mods == Qt::AltModifier && key == Qt::Key_Up))
        return [this] { go_up(); };
    // An empty function tells eventFilter the key is not one of the navigator's.
    return {};
}

bool TDiagramNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (find_box_ != nullptr && watched == find_box_) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            hide_find_box();
            // Escape is eaten; every other event reaches the find box unchanged.
            return true;
        }
        return false;
    }
    // Compared as a plain object: events also come while the page is being
    // destroyed, when it is no longer a scroll area.
    if (page_object_ && watched == page_object_.data()) {
        // The find box follows the page's size, and the resize still goes on to the page.
        if (event->type() == QEvent::Resize) place_find_box();
        return false;
    }
    if (!active()) return false;
    TConnectPanel* panel = diagram_.panel();
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // Only keys aimed at the panel itself are commands; keys sent to the page or viewport pass
        // through.
        if (watched != panel) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        std::function<void()> command = command_for(key->key(), key->modifiers());
        if (!command) return false;
        // Accepting the override keeps the window's shortcut of the key away.
        event->accept();
        // ShortcutOverride only claims the key; the command runs on the KeyPress that follows, so
        // it runs once per press.
        if (event->type() == QEvent::KeyPress) command();
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Without Ctrl the wheel scrolls as usual.
        if (!(wheel->modifiers() & Qt::ControlModifier) || !page_) return false;
        const int delta = wheel->angleDelta().y();
        // A purely horizontal turn is eaten without zooming, so Ctrl+wheel never scrolls sideways.
        if (delta == 0) return true;
        auto* source = static_cast<QWidget*>(watched);
        // The wheel may arrive through the panel or the viewport, so its position is mapped into
        // viewport coordinates for the anchor.
        const QPoint anchor = source->mapTo(page_->viewport(), wheel->position().toPoint());
        // One notch (120) zooms by 1.25, half a notch from a fine-grained wheel by about 1.118,
        // and a negative delta zooms out.
        zoom_by(std::pow(zoom_step, delta / wheel_notch), anchor);
        return true;
    }
    default:
        return false;
    }
}

} // namespace quill::uml
