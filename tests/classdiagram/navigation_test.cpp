// Getting around a class diagram on a real panel in a shown scroll area
// (offscreen): zoom by keys, wheel and "fit to window", the find box, Up to
// the package overview with its view kept, the package overview's
// dependency arrows, and boxes shown later placed clear of the others.
#include "classdiagram/diagramnavigator.h"
#include "classdiagram/mainmodule.h"
#include "classdiagram/rtfddiagram.h"
#include "tests/classdiagram/diagramchecks.h"
#include "tests/classmodel/usesmodel.h"
#include "text/inifile.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

using namespace quill;
using namespace quill::uml;

namespace {

// A package "big" of a root class with `width` children, each with one child
// of its own: wide enough to scroll in a small window. A second package
// "side" keeps the overview from opening a package by itself.
struct wide_model {
    TObjectModel model;
    TUnitPackage* big = nullptr;
    TUnitPackage* side = nullptr;
    std::vector<TClass*> classes;

    wide_model(const QString& folder, int width) {
        model.root().set_settings_file((folder + QStringLiteral("/wide.kexPlan")).toStdString());
        big = &model.root().add_unit_package("big");
        side = &model.root().add_unit_package("side");
        TClass& root = big->add_class("Root");
        classes.push_back(&root);
        for (int i = 0; i < width; ++i) {
            TClass& child = big->add_class("Child" + std::to_string(i));
            child.set_ancestor(&root);
            TClass& leaf = big->add_class("Leaf" + std::to_string(i));
            leaf.set_ancestor(&child);
            classes.push_back(&child);
            classes.push_back(&leaf);
        }
        side->add_class("Alone");
    }
};

struct view_fixture : ::testing::Test {
    QTemporaryDir dir;
    QScrollArea area;
    TConnectPanel* panel = new TConnectPanel(&area);
    TConfig config;
    QStringList status;

    view_fixture() {
        area.setWidget(panel);
        area.setWidgetResizable(false);
        area.resize(400, 300);
        config.DiSave = 0;
    }
    // The diagram's status messages are kept; the area is shown and focused.
    void attach(TRtfdDiagram& d) {
        d.show_status = [this](const QString& s) { status << s; };
        area.show();
        QApplication::setActiveWindow(&area);
        panel->setFocus();
    }
    QPoint scroll() const {
        return {area.horizontalScrollBar()->value(), area.verticalScrollBar()->value()};
    }
    // The panel point shown at a viewport point.
    QPointF panel_point_at(QPoint viewport_point) const {
        return QPointF(viewport_point + scroll()) / panel->zoom();
    }
    // The wide model's package "big" on the panel, with its navigator.
    struct wide_view {
        wide_model m;
        TRtfdDiagram d;
        TDiagramNavigator nav;
        wide_view(view_fixture& f, int width)
            : m(f.dir.path(), width), d(m.model, f.panel, &f.config), nav(d, &f.area) {
            d.show_package(m.big);
            d.rebuild();
            f.attach(d);
        }
    };
    void wheel(QPoint viewport_point, int delta, Qt::KeyboardModifiers mods) {
        const QPointF at = panel->mapFrom(area.viewport(), viewport_point);
        QWheelEvent e(at, panel->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &e);
    }
};

} // namespace

using DiagramZoom = view_fixture;

// Keys zoom around the view's centre within 10 % to 400 %, the wheel around
// the mouse; boxes keep their places and the selection; clicks find the box
// under the mouse at any zoom; "fit to window" shows every box.
TEST_F(DiagramZoom, KeysWheelAndFitToWindow) {
    wide_view view(*this, 8);
    wide_model& m = view.m;
    TRtfdDiagram& d = view.d;
    TDiagramNavigator& nav = view.nav;
    TRtfdBox* leaf = d.box_of(*m.classes.back());
    panel->select_only(leaf);
    const QRect leaf_place = leaf->geometry();
    const QSize extent = panel->extent();
    area.horizontalScrollBar()->setValue(100);
    area.verticalScrollBar()->setValue(20);

    const QPoint centre = area.viewport()->rect().center();
    const QPointF centre_point = panel_point_at(centre);
    QTest::keyClick(panel, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(panel->zoom(), 1.25);
    EXPECT_EQ(status.value(status.size() - 1), QStringLiteral("Zoom: 125 %"));
    EXPECT_EQ(panel->size(), QSize(static_cast<int>(std::ceil(extent.width() * 1.25)),
                                   static_cast<int>(std::ceil(extent.height() * 1.25))));
    EXPECT_EQ(panel->extent(), extent);
    EXPECT_NEAR(panel_point_at(centre).x(), centre_point.x(), 1.0);
    EXPECT_NEAR(panel_point_at(centre).y(), centre_point.y(), 1.0);
    EXPECT_EQ(leaf->geometry(), leaf_place);
    EXPECT_EQ(panel->selected_objects(), std::vector<TConnectItem*>{leaf});
    QTest::keyClick(panel, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(panel->zoom(), 1.0);
    EXPECT_EQ(panel->size(), extent);

    struct key_case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int presses;
        double zoom;
    };
    for (const key_case& c : {key_case{Qt::Key_Plus, Qt::ControlModifier, 20, 4.0},
                              key_case{Qt::Key_0, Qt::ControlModifier, 1, 1.0},
                              key_case{Qt::Key_Minus, Qt::ControlModifier, 30, 0.1},
                              key_case{Qt::Key_Equal, Qt::ControlModifier, 1, 0.125},
                              key_case{Qt::Key_0, Qt::ControlModifier, 1, 1.0}}) {
        for (int i = 0; i < c.presses; ++i)
            QTest::keyClick(panel, c.key, c.mods);
        EXPECT_NEAR(panel->zoom(), c.zoom, 0.001) << c.key;
    }

    // The wheel with Ctrl zooms around the mouse; without Ctrl it scrolls.
    const QPoint mouse(60, 50);
    const QPointF under_mouse = panel_point_at(mouse);
    wheel(mouse, 240, Qt::ControlModifier);
    EXPECT_NEAR(panel->zoom(), 1.5625, 0.001);
    EXPECT_NEAR(panel_point_at(mouse).x(), under_mouse.x(), 1.0);
    EXPECT_NEAR(panel_point_at(mouse).y(), under_mouse.y(), 1.0);
    wheel(mouse, -120, Qt::NoModifier);
    EXPECT_NEAR(panel->zoom(), 1.5625, 0.001);

    // A click at a zoomed box selects that box.
    TRtfdBox* root = d.box_of(*m.classes.front());
    d.reveal(root);
    const QPoint on_root = panel->to_widget(root->geometry()).center();
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, on_root);
    EXPECT_EQ(panel->selected_objects(), std::vector<TConnectItem*>{root});

    nav.fit_to_window();
    EXPECT_LE(panel->zoom(), 1.0);
    EXPECT_TRUE(panel->visible_part().contains(d.boxes_rect()))
        << panel->zoom() << " " << panel->visible_part().width();
    EXPECT_EQ(root->geometry().topLeft(), d.box_of(*m.classes.front())->pos());

    // Scroll positions are kept in the layout file as at 100 %.
    panel->set_zoom(2.0);
    area.horizontalScrollBar()->setValue(300);
    area.verticalScrollBar()->setValue(100);
    ASSERT_TRUE(d.store_layout());
    ini_file ini((dir.path() + QStringLiteral("/wide.kexPlan")).toStdString());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.read_int("Diagram: ::big", "OffsetY", -1), 150);
    EXPECT_EQ(ini.read_int("Diagram: ::big", "OffsetX", -1), 50);

    // "Show associations" rebuilds the same diagram at the same zoom and place.
    const QPoint before = scroll();
    d.set_show_associations(true);
    EXPECT_DOUBLE_EQ(panel->zoom(), 2.0);
    EXPECT_EQ(scroll(), before);
}

TEST_F(DiagramZoom, FitToWindowSaysWhenTheDiagramStaysTooLarge) {
    wide_view view(*this, 60);
    TRtfdDiagram& d = view.d;
    TDiagramNavigator& nav = view.nav;
    ASSERT_GT(d.boxes_rect().width() * TConnectPanel::min_zoom, 400);
    nav.fit_to_window();
    EXPECT_DOUBLE_EQ(panel->zoom(), TConnectPanel::min_zoom);
    EXPECT_EQ(status.value(status.size() - 1), QString::fromLatin1(fit_too_large).arg(10));
}

using DiagramFind = view_fixture;

// Ctrl+F opens the find box (the window's own Ctrl+F stays quiet); Enter
// selects the next class whose name holds the text and scrolls it into
// view; a text no class holds says so and leaves the selection.
TEST_F(DiagramFind, SelectsScrollsAndSaysNotFound) {
    wide_view view(*this, 8);
    TRtfdDiagram& d = view.d;
    TDiagramNavigator& nav = view.nav;
    int window_find = 0;
    QAction editor_find(&area);
    editor_find.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    area.addAction(&editor_find);
    QObject::connect(&editor_find, &QAction::triggered, [&] { ++window_find; });

    QTest::keyClick(panel, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window_find, 0);
    QLineEdit* box = nav.find_box();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->hasFocus());

    // The leaf furthest right, out of view, by its name in lower case.
    TRtfdBox* far = nullptr;
    for (const auto& [name, b] : d.boxes())
        if (b->entity().name().starts_with("Leaf") && (far == nullptr || b->x() > far->x()))
            far = b;
    ASSERT_NE(far, nullptr);
    ASSERT_FALSE(panel->visible_part().contains(far->geometry()));
    QTest::keyClicks(box, QString::fromStdString(far->entity().name()).toLower());
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(panel->selected_objects(), std::vector<TConnectItem*>{far});
    EXPECT_TRUE(panel->visible_part().contains(far->geometry()));
    EXPECT_GT(scroll().x(), 0);

    // "child" matches eight boxes in one layer: Enter goes left to right and round.
    box->setText(QStringLiteral("child"));
    std::vector<int> lefts;
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(box, Qt::Key_Return);
        ASSERT_EQ(panel->selected_objects().size(), 1u);
        TConnectItem* found = panel->selected_objects().front();
        EXPECT_TRUE(panel->visible_part().contains(found->geometry()));
        lefts.push_back(found->x());
    }
    EXPECT_TRUE(std::is_sorted(lefts.begin(), lefts.begin() + 8));
    EXPECT_EQ(lefts[8], lefts[0]);
    EXPECT_EQ(std::set<int>(lefts.begin(), lefts.end()).size(), 8u);

    // Not found: the status bar says so; selection and view stay.
    const std::vector<TConnectItem*> selected = panel->selected_objects();
    const QPoint shown = scroll();
    box->setText(QStringLiteral("Nowhere"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(status.value(status.size() - 1), QStringLiteral("class not found: Nowhere"));
    EXPECT_EQ(panel->selected_objects(), selected);
    EXPECT_EQ(scroll(), shown);

    // Escape closes the box and gives the panel its focus back.
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(panel->hasFocus());
    EXPECT_EQ(window_find, 0);
}

using DiagramUp = view_fixture;

// Backspace and Alt+Up go from a package's diagram to the package overview
// as it was left: box places, selection, zoom and scroll position. A
// package's own diagram opens with its stored settings and unchanged.
TEST_F(DiagramUp, BackToTheOverviewAsItWasLeft) {
    QTemporaryDir folder;
    wide_model m(folder.path(), 2);
    for (int i = 0; i < 24; ++i)
        m.model.root().add_unit_package("pkg" + std::to_string(i)).add_class("C");
    {
        ini_file ini((folder.path() + QStringLiteral("/wide.kexPlan")).toStdString());
        ini.write_bool("Diagram: ::big", "ShowAssoc", true);
        ASSERT_TRUE(ini.save());
    }
    TRtfdDiagram d(m.model, panel, &config);
    d.rebuild();
    ASSERT_EQ(d.package(), &m.model.root());
    TDiagramNavigator nav(d, &area);
    attach(d);
    EXPECT_EQ(d.overview(), nullptr);
    EXPECT_FALSE(nav.go_up()); // at the top

    TRtfdBox* big = d.box_of(*m.big);
    d.box_of(*m.side)->move(900, 700); // moved by hand
    panel->set_modified(true);
    panel->select_only(big);
    panel->set_zoom(0.8);
    area.horizontalScrollBar()->setValue(40);
    area.verticalScrollBar()->setValue(30);
    std::map<std::string, QRect> places;
    for (const box_bounds& b : d.bounds())
        places.emplace(b.entity->full_name(), b.rect);
    const QPoint view = scroll();

    for (const auto& [key, mods] :
         {std::pair{Qt::Key_Backspace, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_Up, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        ASSERT_TRUE(d.open_selected_package());
        ASSERT_EQ(d.package(), m.big);
        EXPECT_DOUBLE_EQ(panel->zoom(), 1.0);
        EXPECT_TRUE(d.show_associations()); // the package's stored settings
        EXPECT_FALSE(d.layout_changed());
        EXPECT_EQ(d.overview(), &m.model.root());
        panel->setFocus();
        QTest::keyClick(panel, key, mods);
        ASSERT_EQ(d.package(), &m.model.root()) << key;
        EXPECT_FALSE(d.layout_changed()); // stored when it was left
        EXPECT_DOUBLE_EQ(panel->zoom(), 0.8);
        EXPECT_EQ(scroll(), view);
        EXPECT_EQ(panel->selected_objects(), std::vector<TConnectItem*>{d.box_of(*m.big)});
        for (const box_bounds& b : d.bounds())
            EXPECT_EQ(b.rect, places.at(b.entity->full_name())) << b.entity->full_name();
        panel->select_only(d.box_of(*m.big));
    }
}

// A model of one package opens on that package's diagram; Up shows the
// overview with that package's box selected and in view.
TEST_F(DiagramUp, FromTheOnlyPackageSelectsItsBox) {
    TObjectModel model;
    model.root().set_settings_file((dir.path() + QStringLiteral("/one.kexPlan")).toStdString());
    TUnitPackage& only = model.root().add_unit_package("only");
    only.add_class("A");
    TRtfdDiagram d(model, panel, &config);
    d.rebuild();
    ASSERT_EQ(d.package(), &only);
    attach(d);
    ASSERT_TRUE(d.go_up());
    ASSERT_EQ(d.package(), &model.root());
    EXPECT_EQ(panel->selected_objects(), std::vector<TConnectItem*>{d.box_of(only)});
    EXPECT_TRUE(panel->visible_part().contains(d.box_of(only)->geometry()));
}

using PackageOverview = view_fixture;

// An arrow from a package to each package one of its classes uses (by
// inheritance, realization, association or dependency), one per pair, none to
// itself or to types no source defines; long ones follow the layout's route.
TEST_F(PackageOverview, DependencyArrows) {
    quill::testing::uses_model m;
    m.model.root().set_settings_file((dir.path() + QStringLiteral("/deps.kexPlan")).toStdString());
    TRtfdDiagram d(m.model, panel, &config);
    d.rebuild();
    ASSERT_EQ(d.package(), &m.model.root());
    ASSERT_EQ(d.boxes().size(), 7u);
    std::multiset<std::string> arrows;
    for (const auto& c : panel->connections()) {
        const auto& from = static_cast<const TRtfdBox*>(c.from)->entity();
        const auto& to = static_cast<const TRtfdBox*>(c.to)->entity();
        arrows.insert(from.name() + ">" + to.name());
        EXPECT_EQ(c.line, TConnectPanel::dashed_line);
        EXPECT_EQ(c.arrow, TConnectPanel::open_arrow);
        for (const QPoint& bend : c.bends)
            for (const box_bounds& b : d.bounds())
                EXPECT_FALSE(b.rect.contains(bend)) << b.entity->name();
    }
    EXPECT_EQ(arrows, (std::multiset<std::string>{"app>api", "app>base", "app>data", "app>util",
                                                  "data>app", "far>util", "util>base"}));
    EXPECT_FALSE(overlaps(d.bounds()));
}

// Java sources of two packages read by the importer: the overview draws the
// arrow of the one's class that extends the other's.
TEST_F(PackageOverview, DependencyOfImportedSources) {
    auto write = [this](const char* name, const char* text) {
        QDir().mkpath(QFileInfo(dir.filePath(QString::fromLatin1(name))).path());
        std::ofstream(dir.filePath(QString::fromLatin1(name)).toStdString()) << text;
    };
    write("src/zoo/Animal.java", "package zoo;\npublic class Animal { }\n");
    write("src/farm/Cow.java",
          "package farm;\nimport zoo.Animal;\npublic class Cow extends Animal { }\n");
    TMainModule module(panel, nullptr, dir.filePath(QStringLiteral("qmu.ini")));
    ASSERT_TRUE(module.import_files({dir.filePath(QStringLiteral("src"))}));
    TRtfdDiagram& d = module.diagram();
    ASSERT_EQ(d.package(), &module.model().root());
    std::vector<std::string> arrows;
    for (const auto& c : panel->connections())
        arrows.push_back(static_cast<const TRtfdBox*>(c.from)->entity().name() + ">" +
                         static_cast<const TRtfdBox*>(c.to)->entity().name());
    EXPECT_EQ(arrows, std::vector<std::string>{"farm>zoo"});
}

using NewBoxes = view_fixture;

// Boxes that appear in a diagram already placed ("Show associations", a class
// added to the package shown) take places of their own below the others:
// no two box rectangles overlap and the boxes already there stay.
TEST_F(NewBoxes, PlacedWithoutOverlaps) {
    wide_model m(dir.path(), 3);
    TUnitPackage& types = m.model.root().add_unit_package("types");
    TClass& a = types.add_class("Colour");
    TInterface& b = types.add_interface("Shape");
    m.classes[1]->add_attribute("colour").set_type(&a);
    m.classes[2]->add_attribute("shape").set_type(&b);
    TRtfdDiagram d(m.model, panel, &config);
    d.show_package(m.big);
    d.rebuild();
    // Boxes moved by hand to where the automatic layout would not put them.
    d.box_of(*m.classes[0])->move(500, 40);
    d.box_of(*m.classes[3])->move(40, 400);
    std::map<std::string, QRect> before;
    for (const box_bounds& box : d.bounds())
        before.emplace(box.entity->full_name(), box.rect);

    d.set_show_associations(true);
    ASSERT_EQ(d.boxes().size(), before.size() + 2);
    EXPECT_FALSE(overlaps(d.bounds()));
    for (const box_bounds& box : d.bounds()) {
        if (const auto kept = before.find(box.entity->full_name()); kept != before.end()) {
            EXPECT_EQ(box.rect, kept->second) << box.entity->full_name();
        }
    }

    // A class added to the package shown.
    TClass& late = m.big->add_class("Late");
    late.set_ancestor(m.classes[0]);
    ASSERT_NE(d.box_of(late), nullptr);
    EXPECT_FALSE(overlaps(d.bounds()));
    EXPECT_EQ(d.box_of(*m.classes[3])->geometry(), before.at(m.classes[3]->full_name()));
}
