#include "boxview/connectpanel.h"

#include "boxview/imageexport.h"
#include "tests/boxview/filled_item.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

using namespace quill;

namespace {

TConnectItem* white_box(int x, int y, int w, int h) {
    return new fixtures::filled_item(QRect(x, y, w, h), Qt::white);
}

// A mouse event at panel point `at`, delivered to the panel.
void send_mouse(TConnectPanel* panel, QEvent::Type type, QPoint at, Qt::MouseButtons held,
                Qt::KeyboardModifiers mods = Qt::NoModifier,
                Qt::MouseButton button = Qt::LeftButton) {
    if (type == QEvent::MouseMove) button = Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(panel->mapToGlobal(at)), button, held, mods);
    QApplication::sendEvent(panel, &event);
}

// Presses at panel point `at`, moves by each step in turn and releases at the end.
void drag(TConnectPanel* panel, QPoint at, std::initializer_list<QPoint> steps,
          Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send_mouse(panel, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
    QPoint p = at;
    for (QPoint step : steps) {
        p += step;
        send_mouse(panel, QEvent::MouseMove, p, Qt::LeftButton, mods);
    }
    send_mouse(panel, QEvent::MouseButtonRelease, p, Qt::NoButton, mods);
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
    TConnectItem* a = panel.add_managed_object(white_box(10, 10, 40, 20));
    TConnectItem* b = panel.add_managed_object(white_box(100, 10, 40, 20));
    fixtures::filled_item loose(QRect(200, 10, 40, 20), Qt::white);
    EXPECT_FALSE(panel.connect_objects(a, a, 1, 1));
    EXPECT_FALSE(panel.connect_objects(a, &loose, 1, 1));
    EXPECT_FALSE(panel.connect_objects(&loose, b, 1, 1));
    EXPECT_TRUE(panel.connect_objects(a, b, 1, 1));
    ASSERT_EQ(panel.connections().size(), 1u);
    EXPECT_EQ(panel.connections()[0].from, a);
    EXPECT_EQ(panel.connections()[0].to, b);

    // Adding a control again keeps its one entry.
    EXPECT_EQ(panel.add_managed_object(a), nullptr);
    EXPECT_EQ(panel.managed_objects(), (std::vector<TConnectItem*>{a, b}));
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

    QPointer<TConnectItem> box = panel.managed_objects().front();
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
    TConnectItem* a = s.panel->add_managed_object(white_box(100, 100, 50, 20));
    std::vector<TConnectItem*> clicked;
    QObject::connect(s.panel, &TConnectPanel::object_clicked,
                     [&](TConnectItem* w) { clicked.push_back(w); });
    drag(s.panel, {105, 105}, {{3, 2}});
    EXPECT_EQ(a->pos(), QPoint(100, 100));
    EXPECT_TRUE(s.panel->is_selected(a));
    EXPECT_FALSE(s.panel->modified());
    EXPECT_EQ(clicked, std::vector<TConnectItem*>{a});

    // Past five pixels the selected controls follow the mouse, and no click ends it.
    drag(s.panel, {105, 105}, {{4, 2}, {10, 0}});
    EXPECT_EQ(a->pos(), QPoint(114, 102));
    EXPECT_TRUE(s.panel->modified());
    EXPECT_EQ(clicked.size(), 1u);
}

TEST(ConnectPanel, DragStopsAtTheLeftAndTopEdges) {
    scrolled_panel s;
    TConnectItem* a = s.panel->add_managed_object(white_box(10, 30, 50, 20));
    TConnectItem* b = s.panel->add_managed_object(white_box(200, 30, 50, 20));
    s.panel->select_only(a);
    s.panel->set_selected(b, true);
    // Ctrl keeps the selection of both; a cannot go left of 0, b can.
    drag(s.panel, {15, 35}, {{6, 0}, {-30, 5}}, Qt::ControlModifier);
    EXPECT_EQ(a->pos(), QPoint(16, 35));
    EXPECT_EQ(b->pos(), QPoint(176, 35));
    drag(s.panel, {180, 40}, {{0, -40}});
    EXPECT_EQ(b->pos(), QPoint(176, 35));
    EXPECT_EQ(a->pos(), QPoint(16, 35));

    // A press that first leaves the visible part moves nothing.
    drag(s.panel, {20, 40}, {{-30, 0}});
    EXPECT_EQ(a->pos(), QPoint(16, 35));
}

TEST(ConnectPanel, RubberBandSelectsWhollyCoveredControls) {
    scrolled_panel s;
    TConnectItem* inside = s.panel->add_managed_object(white_box(20, 20, 50, 20));
    TConnectItem* partly = s.panel->add_managed_object(white_box(100, 40, 50, 20));
    s.panel->recompute_size();
    // The band ends on the second control, which it covers only in part.
    drag(s.panel, {10, 10}, {{60, 20}, {50, 15}});
    EXPECT_TRUE(s.panel->is_selected(inside));
    EXPECT_FALSE(s.panel->is_selected(partly));
    EXPECT_EQ(s.panel->selected_objects(), std::vector<TConnectItem*>{inside});
    EXPECT_EQ(s.panel->first_selected(), inside);

    // Dragged up and left from below the controls works the same.
    s.panel->deselect_all();
    drag(s.panel, {160, 70}, {{-70, -60}});
    EXPECT_TRUE(s.panel->is_selected(partly));
    EXPECT_FALSE(s.panel->is_selected(inside));
}

TEST(ConnectPanel, RightAndDoubleClicks) {
    scrolled_panel s;
    TConnectItem* a = s.panel->add_managed_object(white_box(100, 100, 50, 20));
    int clicks = 0, double_clicks = 0;
    QObject::connect(s.panel, &TConnectPanel::object_clicked, [&](TConnectItem*) { ++clicks; });
    QObject::connect(s.panel, &TConnectPanel::object_double_clicked,
                     [&](TConnectItem*) { ++double_clicks; });
    const QPoint at = a->pos() + QPoint(5, 5);
    send_mouse(s.panel, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::NoModifier,
               Qt::RightButton);
    send_mouse(s.panel, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::NoModifier,
               Qt::RightButton);
    EXPECT_TRUE(s.panel->is_selected(a)); // the press selects
    EXPECT_EQ(clicks, 0);                 // only the left button clicks
    send_mouse(s.panel, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    EXPECT_EQ(double_clicks, 1);
}

TEST(ConnectPanel, DraggingPastTheVisibleEdgeScrolls) {
    scrolled_panel s;
    s.area.resize(300, 200);
    s.area.show();
    TConnectItem* a = s.panel->add_managed_object(white_box(200, 50, 50, 20));
    s.panel->resize(1000, 800);
    QScrollBar* h = s.area.horizontalScrollBar();
    ASSERT_EQ(h->value(), 0);
    const int visible_right = s.panel->visible_part().right();
    drag(s.panel, {205, 55}, {{6, 0}, {94, 0}}); // the second move ends out of view
    EXPECT_EQ(a->pos(), QPoint(300, 50));
    // The moved box's right edge (349) is just in view again.
    EXPECT_EQ(h->value(), 349 - visible_right);
    EXPECT_EQ(s.panel->visible_part().right(), 349);
}

TEST(ConnectPanel, HidesUnselectedAndShowsThemAgain) {
    TConnectPanel panel;
    TConnectItem* a = panel.add_managed_object(white_box(20, 20, 50, 20));
    TConnectItem* b = panel.add_managed_object(white_box(100, 20, 50, 20));
    panel.select_only(a);
    panel.hide_unselected(true);
    EXPECT_FALSE(a->is_hidden());
    EXPECT_TRUE(b->is_hidden());
    panel.hide_unselected(false);
    EXPECT_FALSE(b->is_hidden());
}

TEST(ConnectPanel, PaintsLinesHeadsAndHandles) {
    TConnectPanel panel;
    TConnectItem* a = panel.add_managed_object(white_box(20, 20, 40, 20));
    TConnectItem* b = panel.add_managed_object(white_box(120, 20, 40, 20));
    TConnectItem* c = panel.add_managed_object(white_box(20, 120, 40, 20));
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

namespace {

// An item that counts how often it is painted.
class counted_item : public fixtures::filled_item {
public:
    counted_item(const QRect& r, int* paints) : filled_item(r, Qt::white), paints_(paints) {}
    void paint(QPainter& p, const QRect& area, bool on_screen) const override {
        ++*paints_;
        filled_item::paint(p, area, on_screen);
    }

private:
    int* paints_;
};

} // namespace

TEST(ConnectPanel, PaintsOnlyWhatIsInTheArea) {
    TConnectPanel panel;
    int paints = 0;
    // A column of 2,000 items, 100 pixels apart, each joined to the next, and
    // one line from the first to the last.
    std::vector<TConnectItem*> items;
    for (int i = 0; i < 2000; ++i)
        items.push_back(panel.add_managed_object(new counted_item({100, 100 * i, 40, 20}, &paints)));
    for (int i = 0; i + 1 < 2000; ++i)
        panel.connect_objects(items[i], items[i + 1], TConnectPanel::thin_line,
                              TConnectPanel::no_arrow);
    TConnectItem* right = panel.add_managed_object(new counted_item({900, 0, 40, 20}, &paints));
    TConnectItem* far = panel.add_managed_object(new counted_item({900, 199900, 40, 20}, &paints));
    panel.connect_objects(right, far, TConnectPanel::thick_line, TConnectPanel::no_arrow);
    panel.recompute_size();

    // An area in the middle with two items of the column and the long line,
    // whose ends are both far away.
    const QRect area(0, 100000, 1000, 150);
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter p(&image);
    p.translate(-area.topLeft());
    panel.paint_area(p, area, true);
    p.end();
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(image.pixel(920 - area.x(), 100075 - area.y()), qRgb(0, 0, 0));  // the long line
    EXPECT_EQ(image.pixel(120 - area.x(), 100050 - area.y()), qRgb(0, 0, 0));  // the column's
    EXPECT_EQ(image.pixel(120 - area.x(), 100010 - area.y()), qRgb(255, 255, 255)); // an item
    EXPECT_EQ(image.pixel(500 - area.x(), 100075 - area.y()), qRgb(255, 255, 255));

    // Clicks find the item under the cursor among them all.
    EXPECT_EQ(panel.managed_at(QPoint(105, 100005)), items[1000]);
    EXPECT_EQ(panel.managed_at(QPoint(105, 100030)), nullptr);
    // A moved item is found, and painted, where it went.
    items[1000]->move(500, 100050);
    EXPECT_EQ(panel.managed_at(QPoint(105, 100005)), nullptr);
    EXPECT_EQ(panel.managed_at(QPoint(505, 100055)), items[1000]);
}

// Zoom scales what the panel shows, not the items: their places stay, the
// widget grows with the zoom, paints them scaled, and mouse points map back
// (clicks, drags, rubber band); pictures are painted at 100 %.
TEST(ConnectPanel, ZoomScalesTheViewNotTheItems) {
    scrolled_panel s;
    s.area.resize(300, 200);
    s.area.show();
    TConnectItem* a =
        s.panel->add_managed_object(new fixtures::filled_item(QRect(40, 30, 50, 20), Qt::blue));
    TConnectItem* b = s.panel->add_managed_object(white_box(200, 100, 50, 20));
    s.panel->recompute_size();
    const QSize extent = s.panel->extent();
    ASSERT_EQ(extent, s.panel->size());

    s.panel->set_zoom(2.0, QPoint(0, 0));
    EXPECT_EQ(s.panel->size(), extent * 2);
    EXPECT_EQ(s.panel->extent(), extent);
    EXPECT_EQ(a->geometry(), QRect(40, 30, 50, 20));
    const QImage shown = rendered(*s.panel);
    EXPECT_EQ(shown.pixelColor(2 * 40 + 3, 2 * 30 + 3), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(2 * 89 - 3, 2 * 49 - 3), QColor(Qt::blue));
    EXPECT_NE(shown.pixelColor(2 * 89 + 6, 2 * 30 + 3), QColor(Qt::blue));

    // A drag of 20 x 10 screen pixels moves by 10 x 5 panel points.
    drag(s.panel, {2 * 45, 2 * 35}, {{20, 10}});
    EXPECT_EQ(a->pos(), QPoint(50, 35));
    EXPECT_TRUE(s.panel->is_selected(a));
    // A band from screen point (300, 150) to (520, 260) holds b (200..249, 100..119).
    s.panel->deselect_all();
    drag(s.panel, {300, 150}, {{110, 55}, {110, 55}});
    EXPECT_EQ(s.panel->selected_objects(), std::vector<TConnectItem*>{b});
    EXPECT_EQ(s.panel->managed_at(s.panel->to_panel(QPointF(2 * 210, 2 * 110))), b);

    // Limits, and the point under the anchor stays put.
    s.panel->set_zoom(100.0);
    EXPECT_DOUBLE_EQ(s.panel->zoom(), TConnectPanel::max_zoom);
    s.panel->set_zoom(0.0);
    EXPECT_DOUBLE_EQ(s.panel->zoom(), TConnectPanel::min_zoom);
    s.panel->set_zoom(1.0);
    s.area.resize(180, 200);
    s.area.horizontalScrollBar()->setValue(40);
    ASSERT_EQ(s.area.horizontalScrollBar()->value(), 40);
    s.panel->set_zoom(1.5, QPoint(100, 50));
    EXPECT_EQ(s.area.horizontalScrollBar()->value(),
              static_cast<int>(std::lround(140 * 1.5 - 100)));

    // A saved picture is the whole panel at 100 %; clearing ends the zoom.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("zoomed.png"));
    save_panel_image(*s.panel, file);
    EXPECT_EQ(QImage(file).size(), extent);
    s.panel->clear();
    EXPECT_DOUBLE_EQ(s.panel->zoom(), 1.0);
}
