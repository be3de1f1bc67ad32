#include "boxview/connectpanel.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace quill;

namespace {

QWidget* white_box(int x, int y, int w, int h) {
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, Qt::white);
    box->setPalette(pal);
    box->setGeometry(x, y, w, h);
    return box;
}

// A mouse event at panel point `at`, delivered to `target` (the panel or a
// child, which keeps the mouse from press to release) in its own coordinates
// as they are when the event arrives.
void send_mouse(TConnectPanel* panel, QWidget* target, QEvent::Type type, QPoint at,
                Qt::MouseButtons held, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const QPoint local = target == panel ? at : target->mapFrom(panel, at);
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held,
                      mods);
    QApplication::sendEvent(target, &event);
}

// Presses on `target` at panel point `at`, moves by each step in turn and
// releases at the end.
void drag(TConnectPanel* panel, QWidget* target, QPoint at, std::initializer_list<QPoint> steps,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send_mouse(panel, target, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    QPoint p = at;
    for (QPoint step : steps) {
        p += step;
        send_mouse(panel, target, QEvent::MouseMove, p, Qt::LeftButton, mods);
    }
    send_mouse(panel, target, QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
}

struct scrolled_panel {
    QScrollArea area;
    TConnectPanel* panel;
    scrolled_panel() : panel(new TConnectPanel(&area)) {
        area.setWidgetResizable(false);
        area.setWidget(panel);
        area.resize(800, 600);
    }
};

QImage rendered(TConnectPanel& panel) {
    QImage image(panel.size(), QImage::Format_RGB32);
    image.fill(Qt::red);
    panel.render(&image);
    return image;
}

} // namespace

TEST(ConnectPanel, ConnectRules) {
    TConnectPanel panel;
    QWidget* a = panel.add_managed_object(white_box(10, 10, 40, 20));
    QWidget* b = panel.add_managed_object(white_box(100, 10, 40, 20));
    QWidget loose;
    EXPECT_FALSE(panel.connect_objects(a, a, 1, 1));
    EXPECT_FALSE(panel.connect_objects(a, &loose, 1, 1));
    EXPECT_FALSE(panel.connect_objects(&loose, b, 1, 1));
    EXPECT_TRUE(panel.connect_objects(a, b, 1, 1));
    ASSERT_EQ(panel.connections().size(), 1u);
    EXPECT_EQ(panel.connections()[0].from, a);
    EXPECT_EQ(panel.connections()[0].to, b);

    // Adding a control again keeps its one entry.
    EXPECT_EQ(panel.add_managed_object(a), nullptr);
    EXPECT_EQ(panel.managed_objects(), (std::vector<QWidget*>{a, b}));
}

TEST(ConnectPanel, GrowsClearsAndSizesItself) {
    TConnectPanel panel;
    panel.resize(0, 0);
    panel.add_managed_object(white_box(100, 100, 50, 20));
    EXPECT_EQ(panel.size(), QSize(200, 170));
    panel.recompute_size();
    EXPECT_EQ(panel.size(), QSize(300, 170)); // at least 300 wide
    panel.add_managed_object(white_box(400, 10, 50, 20));
    panel.recompute_size();
    EXPECT_EQ(panel.size(), QSize(500, 170));

    QPointer<QWidget> box = panel.managed_objects().front();
    panel.set_modified(true);
    panel.clear();
    EXPECT_TRUE(box.isNull()); // the panel owned it
    EXPECT_TRUE(panel.managed_objects().empty());
    EXPECT_TRUE(panel.connections().empty());
    EXPECT_EQ(panel.geometry(), QRect(0, 0, 0, 0));
    EXPECT_FALSE(panel.modified());
}

TEST(ConnectPanel, SmallDragOnlySelects) {
    scrolled_panel s;
    QWidget* a = s.panel->add_managed_object(white_box(100, 100, 50, 20));
    std::vector<QWidget*> clicked;
    QObject::connect(s.panel, &TConnectPanel::object_clicked,
                     [&](QWidget* w) { clicked.push_back(w); });
    drag(s.panel, a, {105, 105}, {{3, 2}});
    EXPECT_EQ(a->pos(), QPoint(100, 100));
    EXPECT_TRUE(s.panel->is_selected(a));
    EXPECT_FALSE(s.panel->modified());
    EXPECT_EQ(clicked, std::vector<QWidget*>{a});

    // Past five pixels the selected controls follow the mouse, and no click ends it.
    drag(s.panel, a, {105, 105}, {{4, 2}, {10, 0}});
    EXPECT_EQ(a->pos(), QPoint(114, 102));
    EXPECT_TRUE(s.panel->modified());
    EXPECT_EQ(clicked.size(), 1u);
}

TEST(ConnectPanel, DragStopsAtTheLeftAndTopEdges) {
    scrolled_panel s;
    QWidget* a = s.panel->add_managed_object(white_box(10, 30, 50, 20));
    QWidget* b = s.panel->add_managed_object(white_box(200, 30, 50, 20));
    s.panel->select_only(a);
    s.panel->set_selected(b, true);
    // Ctrl keeps the selection of both; a cannot go left of 0, b can.
    drag(s.panel, a, {15, 35}, {{6, 0}, {-30, 5}}, Qt::ControlModifier);
    EXPECT_EQ(a->pos(), QPoint(16, 35));
    EXPECT_EQ(b->pos(), QPoint(176, 35));
    drag(s.panel, b, {180, 40}, {{0, -40}});
    EXPECT_EQ(b->pos(), QPoint(176, 35));
    EXPECT_EQ(a->pos(), QPoint(16, 35));

    // A press that first leaves the visible part moves nothing.
    drag(s.panel, a, {20, 40}, {{-30, 0}});
    EXPECT_EQ(a->pos(), QPoint(16, 35));
}

TEST(ConnectPanel, RubberBandSelectsWhollyCoveredControls) {
    scrolled_panel s;
    QWidget* inside = s.panel->add_managed_object(white_box(20, 20, 50, 20));
    QWidget* partly = s.panel->add_managed_object(white_box(100, 40, 50, 20));
    s.panel->recompute_size();
    // The band ends on the second control, which it covers only in part.
    drag(s.panel, s.panel, {10, 10}, {{60, 20}, {50, 15}});
    EXPECT_TRUE(s.panel->is_selected(inside));
    EXPECT_FALSE(s.panel->is_selected(partly));
    EXPECT_EQ(s.panel->selected_objects(), std::vector<QWidget*>{inside});
    EXPECT_EQ(s.panel->first_selected(), inside);

    // Dragged up and left from below the controls works the same.
    s.panel->deselect_all();
    drag(s.panel, s.panel, {160, 70}, {{-70, -60}});
    EXPECT_TRUE(s.panel->is_selected(partly));
    EXPECT_FALSE(s.panel->is_selected(inside));
}

TEST(ConnectPanel, RightAndDoubleClicks) {
    scrolled_panel s;
    QWidget* a = s.panel->add_managed_object(white_box(100, 100, 50, 20));
    int clicks = 0, double_clicks = 0;
    QObject::connect(s.panel, &TConnectPanel::object_clicked, [&](QWidget*) { ++clicks; });
    QObject::connect(s.panel, &TConnectPanel::object_double_clicked,
                     [&](QWidget*) { ++double_clicks; });
    const QPoint at(5, 5);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent right(t, QPointF(at), QPointF(a->mapToGlobal(at)), Qt::RightButton,
                          t == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(a, &right);
    }
    EXPECT_TRUE(s.panel->is_selected(a)); // the press selects
    EXPECT_EQ(clicks, 0);                 // only the left button clicks
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(at), QPointF(a->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(a, &twice);
    EXPECT_EQ(double_clicks, 1);
}

TEST(ConnectPanel, DraggingPastTheVisibleEdgeScrolls) {
    scrolled_panel s;
    s.area.resize(300, 200);
    s.area.show();
    QWidget* a = s.panel->add_managed_object(white_box(200, 50, 50, 20));
    s.panel->resize(1000, 800);
    QScrollBar* h = s.area.horizontalScrollBar();
    ASSERT_EQ(h->value(), 0);
    const int visible_right = s.panel->visible_part().right();
    drag(s.panel, a, {205, 55}, {{6, 0}, {94, 0}}); // the second move ends out of view
    EXPECT_EQ(a->pos(), QPoint(300, 50));
    // The moved box's right edge (349) is just in view again.
    EXPECT_EQ(h->value(), 349 - visible_right);
    EXPECT_EQ(s.panel->visible_part().right(), 349);
}

TEST(ConnectPanel, HidesUnselectedAndShowsThemAgain) {
    TConnectPanel panel;
    QWidget* a = panel.add_managed_object(white_box(20, 20, 50, 20));
    QWidget* b = panel.add_managed_object(white_box(100, 20, 50, 20));
    panel.select_only(a);
    panel.hide_unselected(true);
    EXPECT_FALSE(a->isHidden());
    EXPECT_TRUE(b->isHidden());
    panel.hide_unselected(false);
    EXPECT_FALSE(b->isHidden());
}

TEST(ConnectPanel, PaintsLinesHeadsAndHandles) {
    TConnectPanel panel;
    QWidget* a = panel.add_managed_object(white_box(20, 20, 40, 20));
    QWidget* b = panel.add_managed_object(white_box(120, 20, 40, 20));
    QWidget* c = panel.add_managed_object(white_box(20, 120, 40, 20));
    panel.connect_objects(a, b, TConnectPanel::thick_line, TConnectPanel::closed_arrow);
    panel.connect_objects(a, c, TConnectPanel::thin_line, TConnectPanel::open_arrow);
    panel.recompute_size();

    QImage image = rendered(panel);
    // The line from a's right edge middle (60, 30) to b's left edge middle (120, 30).
    EXPECT_EQ(image.pixel(90, 30), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(90, 29), qRgb(0, 0, 0)); // 3 pixels wide
    EXPECT_EQ(image.pixel(90, 31), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(90, 28), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(90, 32), qRgb(255, 255, 255));
    // The closed head has its base at x = 110; the open one down to c none at y = 110.
    EXPECT_EQ(image.pixel(110, 24), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(115, 30), qRgb(255, 255, 255)); // filled white inside
    EXPECT_EQ(image.pixel(35, 110), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(40, 100), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(16, 16), qRgb(255, 255, 255)); // no handles

    panel.select_only(a);
    image = rendered(panel);
    EXPECT_EQ(image.pixel(90, 30), qRgb(0, 128, 0)); // green from a selected control
    EXPECT_EQ(image.pixel(16, 16), qRgb(0, 0, 0));   // handle on a's top-left corner
    EXPECT_EQ(image.pixel(64, 44), qRgb(0, 0, 0));   // and on its bottom-right one

    panel.select_only(b);
    image = rendered(panel);
    EXPECT_EQ(image.pixel(90, 30), qRgb(0, 0, 0)); // only the from-control turns lines green
}
