// The class diagram on a real connect panel (offscreen): boxes and their
// sizes, the stored layout and its 2-box rule, scroll positions, the module's
// command line, and the off-screen picture for the documentation.
#include "boxview/imageexport.h"
#include "classdiagram/commandline.h"
#include "classdiagram/diagrampicture.h"
#include "classdiagram/docgenerator.h"
#include "classdiagram/mainmodule.h"
#include "classdiagram/rtfddiagram.h"
#include "tests/classdiagram/diagramchecks.h"
#include "text/inifile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace quill;
using namespace quill::uml;

namespace {

// A package "shapes": Base <- Circle, Square; Circle implements Shape;
// Circle has a Shape attribute (an association), and a few members.
struct shapes_model {
    // The model owns all entities; the pointer fields below only point into it and stay valid
    // while the shapes_model lives.
    TObjectModel model;
    TUnitPackage* shapes = nullptr;
    TUnitPackage* other = nullptr;
    TClass* base = nullptr;
    TClass* circle = nullptr;
    TClass* square = nullptr;
    TInterface* shape = nullptr;

    // extra_classes adds subclasses Extra0, Extra1, … of Base; with 5 extra the package holds 9
    // classifiers (Shape, Base, Circle, Square and five extras).
    explicit shapes_model(const QString& folder, int extra_classes = 0) {
        // The settings file is set on the root first, so each layout read or written by the
        // diagram goes to shapes.kexPlan in the test's temporary folder.
        model.root().set_settings_file((folder + QStringLiteral("/shapes.kexPlan")).toStdString());
        shapes = &model.root().add_unit_package("shapes");
        // "other" holds only Elsewhere; it gives the root two packages for the overview and is the
        // package shown when a test leaves the shapes diagram.
        other = &model.root().add_unit_package("other");
        shape = &shapes->add_interface("Shape");
        shape->add_operation("area").set_visibility(viPublic);
        base = &shapes->add_class("Base");
        TAttribute& id = base->add_attribute("id");
        id.set_visibility(viPrivate);
        // The constructor is the member whose label the tests expect in green.
        TOperation& make = base->add_operation("Base");
        make.set_operation_type(TOperationType::otConstructor);
        make.set_visibility(viPublic);
        circle = &shapes->add_class("Circle");
        circle->set_ancestor(base);
        circle->add_implements(*shape);
        circle->add_attribute("radius").set_visibility(viProtected);
        // Typing outline as Shape makes Circle associate with Shape, which appears only as a thin
        // open-arrow line once associations are shown.
        circle->add_attribute("outline").set_type(shape);
        TOperation& area = circle->add_operation("area");
        area.set_operation_type(TOperationType::otFunction);
        area.set_visibility(viPublic);
        square = &shapes->add_class("Square");
        square->set_ancestor(base);
        for (int i = 0; i < extra_classes; ++i)
            shapes->add_class("Extra" + std::to_string(i)).set_ancestor(base);
        other->add_class("Elsewhere");
    }
};

// Returns an empty QRect for an entity without a box, so a missing box fails the comparisons
// instead of dereferencing null.
QRect rect_of(const TRtfdDiagram& d, const TModelEntity& e) {
    const TRtfdBox* box = d.box_of(e);
    return box != nullptr ? box->geometry() : QRect();
}

struct panel_fixture : ::testing::Test {
    QTemporaryDir dir;
    QScrollArea area;
    // Declared after area, so area exists when it is passed as the panel's parent.
    TConnectPanel* panel = new TConnectPanel(&area);
    TConfig config;

    panel_fixture() {
        area.setWidget(panel);
        // With resizing off, the panel keeps its own size inside the 220×160 viewport, so large
        // diagrams give the scroll bars a range.
        area.setWidgetResizable(false);
        area.resize(220, 160);
        // DiSave 0 is the rule under which a changed layout is stored without asking.
        config.DiSave = 0;
    }
};

} // namespace

using ClassDiagram = panel_fixture;

TEST_F(ClassDiagram, PackageBoxesLinesAndTitle) {
    shapes_model m(dir.path());
    TRtfdDiagram d(m.model, panel, &config);
    d.show_package(m.shapes);
    d.rebuild();
    // Four boxes: Shape, Base, Circle and Square; Elsewhere belongs to the other package.
    ASSERT_EQ(d.boxes().size(), 4u);
    EXPECT_FALSE(overlaps(d.bounds()));
    // Ancestors above descendants: the heavy lines run upward from the child.
    EXPECT_LT(rect_of(d, *m.base).bottom(), rect_of(d, *m.circle).top());
    EXPECT_LT(rect_of(d, *m.base).bottom(), rect_of(d, *m.square).top());
    // Heavy lines with closed arrows are inheritance (Circle and Square from Base), dashed ones
    // with closed arrows are Circle implementing Shape, and thin ones are associations.
    int heavy = 0, dashed = 0, thin = 0;
    for (const auto& c : panel->connections()) {
        heavy += c.line == TConnectPanel::thick_line && c.arrow == TConnectPanel::closed_arrow;
        dashed += c.line == TConnectPanel::dashed_line && c.arrow == TConnectPanel::closed_arrow;
        thin += c.line == TConnectPanel::thin_line;
    }
    EXPECT_EQ(heavy, 2);
    EXPECT_EQ(dashed, 1);
    EXPECT_EQ(thin, 0); // associations are off by default

    // Labels: stereotype, name; members sorted by visibility, then name.
    const auto& interface_labels = d.box_of(*m.shape)->labels();
    ASSERT_GE(interface_labels.size(), 2u);
    EXPECT_EQ(interface_labels[0].text, QStringLiteral("<<interface>>"));
    EXPECT_EQ(interface_labels[1].text, QStringLiteral("Shape"));
    EXPECT_TRUE(interface_labels[1].font.bold());
    QStringList circle;
    // Separators are written as "--" so the expected list shows where each member section begins.
    for (const box_label& l : d.box_of(*m.circle)->labels())
        circle << (l.separator ? QStringLiteral("--") : l.text);
    // A typed attribute shows " : " and its type, an untyped one only its name, and an operation
    // its name followed by "(...)".
    EXPECT_EQ(circle,
              (QStringList{"Circle", "--", "outline : Shape", "radius", "--", "area(...)"}));
    // The last label is the last operation: Circle's function area is grey, Base's constructor
    // green.
    EXPECT_EQ(d.box_of(*m.circle)->labels().back().colour, QColor(128, 128, 128));
    EXPECT_EQ(d.box_of(*m.base)->labels().back().colour, QColor(0, 128, 0));

    // The title: three blanks and the package's name.
    bool title = false;
    // The title is one of the panel's managed items; dynamic_cast picks it out among the boxes.
    for (TConnectItem* item : panel->managed_objects())
        if (auto* t = dynamic_cast<TRtfdTitle*>(item))
            title = t->text() == QStringLiteral("   shapes");
    EXPECT_TRUE(title);

    // Turning associations on must redraw the lines without another rebuild; outline gives exactly
    // one thin open-arrow line.
    d.set_show_associations(true);
    thin = 0;
    for (const auto& c : panel->connections())
        thin += c.line == TConnectPanel::thin_line && c.arrow == TConnectPanel::open_arrow;
    EXPECT_EQ(thin, 1);
}

TEST_F(ClassDiagram, HideAllMembersGivesNameOnlyBoxes) {
    shapes_model m(dir.path());
    TRtfdDiagram d(m.model, panel, &config);
    d.show_package(m.shapes);
    d.rebuild();
    d.set_member_filter(filter_hide_all);
    for (const auto& [name, box] : d.boxes()) {
        // The interface keeps its stereotype label besides its name, so it would have two labels.
        if (box->entity().name() == "Shape") continue; // stereotype and name
        ASSERT_EQ(box->labels().size(), 1u) << name;
        // With only the name left, each box shrinks to the minimum size.
        EXPECT_EQ(box->width(), box_min_width) << name;
        EXPECT_EQ(box->height(), box_min_height) << name;
    }
    EXPECT_TRUE(d.layout_changed());
    // Hiding private members keeps the protected radius of Circle.
    d.set_member_filter(filter_hide_private);
    // Hiding private members drops id from Base and outline from Circle; a section left with no
    // members gets no separator, so Base has only 3 labels.
    EXPECT_EQ(d.box_of(*m.circle)->labels().size(), 5u); // name, radius, area, two separators
    EXPECT_EQ(d.box_of(*m.base)->labels().size(), 3u);   // name, separator, constructor
}

TEST_F(ClassDiagram, StoredPositionsAndTheTwoBoxRule) {
    // Nine boxes: positions for all but two are kept; for all but three the
    // automatic layout runs.
    for (int missing : {2, 3}) {
        shapes_model m(dir.path(), 5);
        // Each round starts without a layout file, so sections written in the previous round
        // cannot reach this one.
        QFile::remove(dir.path() + QStringLiteral("/shapes.kexPlan"));
        ini_file ini((dir.path() + QStringLiteral("/shapes.kexPlan")).toStdString());
        std::vector<std::string> names;
        for (TModelIterator c = m.shapes->classifiers(); c.has_next();)
            names.push_back(c.next().full_name());
        ASSERT_EQ(names.size(), 9u);
        // Writes names.size() − missing sections; with missing = 2 that is i = 0..6, at X =
        // 1000..1060 and Y = 7.
        for (std::size_t i = 0; i + missing < names.size(); ++i) {
            const std::string section = "Box: ::shapes - " + names[i];
            ini.write_int(section, "X", 1000 + 10 * static_cast<int>(i));
            ini.write_int(section, "Y", 7);
        }
        ASSERT_TRUE(ini.save());
        TRtfdDiagram d(m.model, panel, &config);
        QString status;
        // Captures the status line the diagram reports after reading a layout.
        d.show_status = [&status](const QString& s) { status = s; };
        d.show_package(m.shapes);
        d.rebuild();
        const QPoint first = d.boxes().at(names[0])->pos();
        if (missing == 2) {
            EXPECT_EQ(first, QPoint(1000, 7));
            EXPECT_EQ(status, QString::fromLatin1(layout_read_message) + d.layout_file());
            // The two without a section stand side by side below the others.
            const QRect a = d.boxes().at(names[7])->geometry(), b = d.boxes().at(names[8])->geometry();
            int bottom = 0;
            for (std::size_t i = 0; i < 7; ++i)
                bottom = std::max(bottom, d.boxes().at(names[i])->geometry().bottom());
            // QRect::bottom() is the last row, so +1 is the first row below the stored boxes and
            // 20 is the gap; the unplaced boxes start at x = 50 with the same 20-pixel gap between
            // them.
            EXPECT_EQ(a.top(), bottom + 1 + 20);
            EXPECT_EQ(b.top(), a.top());
            EXPECT_EQ(a.left(), 50);
            EXPECT_EQ(b.left(), a.right() + 1 + 20);
        } else {
            EXPECT_NE(first, QPoint(1000, 7));
            EXPECT_FALSE(overlaps(d.bounds()));
        }
        // Loading a layout, stored or automatic, must not mark the panel as changed.
        EXPECT_FALSE(panel->modified());
    }
}

TEST_F(ClassDiagram, ScrollPositionsAndHiddenBoxesRoundTrip) {
    // With 12 extra classes the diagram has 16 boxes, enough to outgrow the 220×160 viewport in
    // both directions.
    shapes_model m(dir.path(), 12);
    {
        // The diagram lives in its own block so it is gone before the file is read and a second
        // diagram is built on the same panel.
        TRtfdDiagram d(m.model, panel, &config);
        d.show_package(m.shapes);
        d.rebuild();
        area.show();
        ASSERT_GT(area.horizontalScrollBar()->maximum(), 30);
        ASSERT_GT(area.verticalScrollBar()->maximum(), 40);
        area.horizontalScrollBar()->setValue(30);
        area.verticalScrollBar()->setValue(40);
        panel->select_only(d.box_of(*m.square));
        d.hide_selected();
        EXPECT_TRUE(d.has_hidden_boxes());
        ASSERT_TRUE(d.store_layout());
    }
    ini_file ini((dir.path() + QStringLiteral("/shapes.kexPlan")).toStdString());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.read_int("Diagram: ::shapes", "OffsetX", -1), 40); // vertical
    EXPECT_EQ(ini.read_int("Diagram: ::shapes", "OffsetY", -1), 30); // horizontal
    // Only the hidden box gets a Visible key; visible boxes get none.
    EXPECT_EQ(ini.read_string("Box: ::shapes - ::shapes::Square", "Visible"), "0");
    EXPECT_FALSE(ini.has_key("Box: ::shapes - ::shapes::Circle", "Visible"));

    // Resetting the bars ensures the values checked after the rebuild come from the file.
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
    TRtfdDiagram again(m.model, panel, &config);
    again.show_package(m.shapes);
    again.rebuild();
    EXPECT_EQ(area.horizontalScrollBar()->value(), 30);
    EXPECT_EQ(area.verticalScrollBar()->value(), 40);
    EXPECT_TRUE(again.box_of(*m.square)->is_hidden());
    again.show_hidden();
    EXPECT_FALSE(again.box_of(*m.square)->is_hidden());
}

TEST_F(ClassDiagram, ChangedLayoutIsStoredByTheSaveRule) {
    shapes_model m(dir.path());
    // Each case pairs a DiSave value and the user's answer with whether the question must be asked
    // and whether Square's moved X must be in the file.
    struct rule_case {
        int di_save;
        bool answer;
        bool asked;
        bool stored;
    };
    for (const rule_case& c :
         {rule_case{0, false, false, true}, rule_case{1, true, true, true},
          rule_case{1, false, true, false}, rule_case{5, true, false, false}}) {
        // Without this, Square's stored 400 from an earlier round would satisfy a later round that
        // must not store.
        QFile::remove(dir.path() + QStringLiteral("/shapes.kexPlan"));
        config.DiSave = c.di_save;
        TRtfdDiagram d(m.model, panel, &config);
        QStringList asked;
        // The question hook records each question and answers it with the case's answer, standing
        // in for a dialog.
        d.ask_yes_no = [&](const QString& q) {
            asked << q;
            return c.answer;
        };
        d.show_package(m.shapes);
        d.rebuild();
        d.box_of(*m.square)->move(400, 300);
        // Moving a box alone is not counted; the panel's modified flag is what makes leaving the
        // diagram apply the save rule.
        panel->set_modified(true);
        d.show_package(m.other); // leaving the diagram
        EXPECT_EQ(asked,
                  c.asked ? QStringList{QString::fromLatin1(save_layout_question)} : QStringList{})
            << c.di_save;
        ini_file ini((dir.path() + QStringLiteral("/shapes.kexPlan")).toStdString());
        // The file may not exist when nothing was stored; read_int then falls back to -1.
        ini.load();
        EXPECT_EQ(ini.read_int("Box: ::shapes - ::shapes::Square", "X", -1), c.stored ? 400 : -1)
            << c.di_save;
    }
}

TEST_F(ClassDiagram, OverviewAndOpeningAPackageBox) {
    shapes_model m(dir.path());
    TRtfdDiagram d(m.model, panel, &config);
    // Without a chosen package, rebuild shows the root's overview, with one box for each of shapes
    // and other.
    d.rebuild(); // root with two packages besides the unknown one: the overview
    ASSERT_EQ(d.package(), &m.model.root());
    ASSERT_EQ(d.boxes().size(), 2u);
    EXPECT_EQ(d.box_of(*m.shapes)->height(), package_box_height);
    panel->select_only(d.box_of(*m.shapes));
    // Opening the selected package box replaces the overview with that package's class diagram.
    ASSERT_TRUE(d.open_selected_package());
    EXPECT_EQ(d.package(), m.shapes);
    EXPECT_EQ(d.boxes().size(), 4u);
    const QStringList bounds = d.box_bounds_text();
    ASSERT_EQ(bounds.size(), 4);
    // The first bounds line starts with Base's full name followed by a comma.
    EXPECT_TRUE(bounds[0].startsWith(QStringLiteral("::shapes::Base,")));

    d.copy_to_clipboard();
    const QImage copied = QApplication::clipboard()->image();
    // The clipboard image covers exactly the boxes' rectangle, not the whole panel.
    EXPECT_EQ(copied.size(), d.boxes_rect().size());
}

namespace {

// The pixels of exactly that colour inside `within`.
std::vector<QPoint> pixels_of(const QImage& image, QRgb colour, const QRect& within) {
    std::vector<QPoint> out;
    // Both bounds are inclusive, matching QRect's top()/bottom() and left()/right().
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixel(x, y) == colour) out.push_back({x, y});
    return out;
}

} // namespace

TEST_F(ClassDiagram, SavedPictureKeepsTheNamesColours) {
    shapes_model m(dir.path());
    TRtfdDiagram d(m.model, panel, &config);
    d.show_package(m.shapes);
    d.rebuild();
    const QRect base = rect_of(d, *m.base), circle = rect_of(d, *m.circle);
    panel->select_only(d.box_of(*m.base));
    // picture() covers only boxes_rect(), so box rectangles in panel coordinates are moved by
    // -offset to address it.
    const QImage painted = d.picture(); // the boxes as the panel paints them
    const QPoint offset = d.boxes_rect().topLeft();
    const QRgb green = qRgb(0, 128, 0), grey = qRgb(128, 128, 128);
    // The constructor's name is green, the function's grey.
    ASSERT_FALSE(pixels_of(painted, green, base.translated(-offset)).empty());
    ASSERT_FALSE(pixels_of(painted, grey, circle.translated(-offset)).empty());

    for (const char* name : {"colours.png", "colours.bmp"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        d.save_as_picture(path);
        // Saving clears the selection, so no selection highlight is in the file.
        EXPECT_FALSE(panel->is_selected(d.box_of(*m.base))) << name;
        const QImage saved(path);
        // The saved file has the panel's full size; the region at boxes_rect() must equal
        // picture() pixel for pixel once both share a format.
        ASSERT_EQ(saved.size(), panel->size()) << name;
        EXPECT_EQ(saved.copy(d.boxes_rect()), painted.convertToFormat(saved.format())) << name;
        EXPECT_EQ(pixels_of(saved, green, base).size(),
                  pixels_of(painted, green, base.translated(-offset)).size()) << name;
    }

    // Also beyond 16,000 pixels, where the flowchart pictures turn black and white.
    panel->resize(panel->width(), 17000);
    const QString tall = dir.filePath(QStringLiteral("tall.png"));
    d.save_as_picture(tall);
    const QImage tall_saved(tall);
    // At 17000 rows the saved picture must still match the painted colours exactly.
    ASSERT_EQ(tall_saved.height(), 17000);
    EXPECT_EQ(tall_saved.copy(d.boxes_rect()), painted.convertToFormat(tall_saved.format()));

    // Black and white when the settings ask for it: the grey and green names
    // stay black, where they were.
    config.DiMonochromePictures = true;
    const QString mono = dir.filePath(QStringLiteral("mono.png"));
    d.save_as_picture(mono);
    const QImage saved(mono);
    // Sampling every third pixel in each direction; every sampled pixel must be pure black or pure
    // white.
    for (int y = 0; y < saved.height(); y += 3)
        for (int x = 0; x < saved.width(); x += 3)
            ASSERT_TRUE(saved.pixel(x, y) == qRgb(0, 0, 0) || saved.pixel(x, y) == qRgb(255, 255, 255))
                << x << "," << y;
    for (const auto& [colour, box] : {std::pair{green, base}, std::pair{grey, circle}}) {
        QRect text;
        for (const QPoint& p : pixels_of(painted, colour, box.translated(-offset)))
            text |= QRect(p + offset, QSize(1, 1));
        // Growing the box by one pixel on each side allows for the text's edges; black pixels must
        // be found where the coloured names were.
        EXPECT_FALSE(pixels_of(saved, qRgb(0, 0, 0), text.adjusted(-1, -1, 1, 1)).empty());
    }

    // A picture beyond what a BMP file holds is not written.
    panel->resize(40000, 40000);
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    // Failure is reported by throwing, and no partial file may remain.
    EXPECT_THROW(d.save_as_picture(huge), image_export_error);
    EXPECT_FALSE(QFile::exists(huge));
}

TEST_F(ClassDiagram, TheFlowchartTakingThePanelLeavesTheDiagram) {
    shapes_model m(dir.path());
    TRtfdDiagram d(m.model, panel, &config);
    d.show_package(m.shapes);
    d.rebuild();
    d.box_of(*m.base)->move(500, 500);
    panel->set_modified(true);
    // Clearing the panel detaches the diagram; with DiSave 0 from the fixture, the moved Base is
    // stored without a question.
    panel->clear(); // the box diagram of a flowchart draws
    EXPECT_FALSE(d.on_panel());
    EXPECT_TRUE(d.boxes().empty());
    ini_file ini((dir.path() + QStringLiteral("/shapes.kexPlan")).toStdString());
    ini.load();
    EXPECT_EQ(ini.read_int("Box: ::shapes - ::shapes::Base", "X", -1), 500);
}

TEST(DiagramPicture, BoxesInImagePixels) {
    QTemporaryDir dir;
    shapes_model m(dir.path());
    // Draws off-screen from the model alone, with no panel, giving an image and each box's
    // rectangle in image pixels.
    const diagram_picture picture = draw_diagram_picture(m.model, m.shapes);
    ASSERT_FALSE(picture.image.isNull());
    ASSERT_EQ(picture.boxes.size(), 4u);
    const QRect image_rect = picture.image.rect();
    for (const diagram_picture_box& b : picture.boxes) {
        EXPECT_TRUE(image_rect.contains(b.rect)) << b.entity->name();
        EXPECT_FALSE(b.is_package);
        // The box's body is white, its frame black.
        EXPECT_EQ(picture.image.pixelColor(b.rect.left(), b.rect.center().y()), QColor(Qt::black));
    }
    // Starting from the image size, the minima can only shrink towards the leftmost and topmost
    // boxes.
    int left = picture.image.width(), top = picture.image.height();
    for (const diagram_picture_box& b : picture.boxes) {
        left = std::min(left, b.rect.left());
        top = std::min(top, b.rect.top());
    }
    EXPECT_EQ(QPoint(left, top), QPoint(10, 10)); // the margin

    // A null package gives the overview, with one box per package.
    const diagram_picture overview = draw_diagram_picture(m.model, nullptr);
    ASSERT_EQ(overview.boxes.size(), 2u);
    EXPECT_TRUE(overview.boxes[0].is_package);
    EXPECT_EQ(overview.boxes[0].entity, m.other); // sorted by full name
    // The layout file is only read.
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/shapes.kexPlan")));
}

TEST(DiagramPicture, StoredPositionsAreUsed) {
    QTemporaryDir dir;
    shapes_model m(dir.path());
    ini_file ini((dir.path() + QStringLiteral("/shapes.kexPlan")).toStdString());
    const std::string names[] = {"Base", "Circle", "Square", "Shape"};
    for (int i = 0; i < 4; ++i) {
        const std::string section = "Box: ::shapes - ::shapes::" + names[i];
        // Stored positions 100, 400, 700, 1000 at y 100; the picture moves them so the top-left
        // box sits at the 10-pixel margin, giving 10 + 300·i and 10.
        ini.write_int(section, "X", 100 + 300 * i);
        ini.write_int(section, "Y", 100);
    }
    ASSERT_TRUE(ini.save());
    const diagram_picture picture = draw_diagram_picture(m.model, m.shapes);
    ASSERT_EQ(picture.boxes.size(), 4u);
    for (const diagram_picture_box& b : picture.boxes) {
        const int i = static_cast<int>(
            std::find(std::begin(names), std::end(names), b.entity->name()) - std::begin(names));
        EXPECT_EQ(b.rect.topLeft(), QPoint(10 + 300 * i, 10)) << b.entity->name();
    }
}

// ---- the command line ---------------------------------------------------------------

TEST(CommandLine, ArgumentsInOrder) {
    QTemporaryDir dir;
    // Opening each file for writing creates it empty; the temporary QFile closes it at once.
    for (const char* name : {"A.java", "B.java", "c.txt"})
        QFile(dir.filePath(QString::fromLatin1(name))).open(QIODevice::WriteOnly);
    {
        // The list is written and closed in its own block before it is parsed.
        QFile list(dir.filePath(QStringLiteral("files.lst")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // The list names B.java, then itself, then an empty line.
        list.write("B.java\n@files.lst\n\n");
    }
    // "-dout" carries its path attached, while "-x" takes the next argument; relative paths are
    // resolved against dir.path().
    const module_arguments a = parse_module_arguments(
        {"-dout", "-x", "model.xmi", "-a-", "-v2", "*.java", "@files.lst", "-q", "-traceon", "-?"},
        dir.path());
    EXPECT_EQ(a.documentation_folder, dir.filePath(QStringLiteral("out")));
    EXPECT_EQ(a.xmi_file, dir.filePath(QStringLiteral("model.xmi")));
    EXPECT_EQ(a.show_associations, false);
    EXPECT_EQ(a.member_filter, 2);
    EXPECT_TRUE(a.show_syntax);
    EXPECT_EQ(a.unknown_switches, QStringList{"-q"});
    // The list names itself: it is read again up to the nesting limit, no further.
    ASSERT_GE(a.files.size(), 3);
    // The wildcard gives A.java and B.java but not c.txt; the list then adds B.java again.
    EXPECT_EQ(a.files[0], dir.filePath(QStringLiteral("A.java")));
    EXPECT_EQ(a.files[1], dir.filePath(QStringLiteral("B.java")));
    EXPECT_EQ(a.files[2], dir.filePath(QStringLiteral("B.java")));
    EXPECT_LT(a.files.size(), 40);

    // Both a bare -a and -a+ turn associations on.
    EXPECT_EQ(parse_module_arguments({"-a"}, dir.path()).show_associations, true);
    EXPECT_EQ(parse_module_arguments({"-a+"}, dir.path()).show_associations, true);
    // Only output work needs files together with -d or -x; with files alone, or with -? present,
    // it is false.
    EXPECT_TRUE(only_output_work({"x.java", "-dout"}));
    EXPECT_TRUE(only_output_work({"-xout.xmi", "x.java"}));
    EXPECT_FALSE(only_output_work({"x.java"}));
    EXPECT_FALSE(only_output_work({"-dout", "-?"}));
}

TEST(CommandLine, SyntaxText) {
    // Pinned byte for byte, including the tab separators and the CR LF line ends.
    EXPECT_EQ(syntax_text(QStringLiteral("quillpad")),
              QStringLiteral("Syntax: \tquillpad [options] [@list] [files...]\r\n\r\n"
                             "Valid options are:\r\n\r\n"
                             "    -d[path]\tGenerate documentation to the path specified\r\n"
                             "    -a[+/-]\tShow associations on generated diagrams on/off\r\n"
                             "    -v[0-3]\tVisibilty filter for generated diagrams\r\n"
                             "    -x[file]\tExport model to xmi file"));
}

namespace {

struct module_fixture : ::testing::Test {
    QTemporaryDir dir;
    QScrollArea area;
    TConnectPanel* panel = new TConnectPanel(&area);
    std::unique_ptr<TMainModule> module;
    QStringList messages, opened;

    module_fixture() {
        area.setWidget(panel);
        // The module's settings go to qmu.ini in the temporary folder.
        module =
            std::make_unique<TMainModule>(panel, nullptr, dir.filePath(QStringLiteral("qmu.ini")));
        // Messages and opened documents are collected by the fixture instead of being shown.
        module->show_message = [this](const QString& m) { messages << m; };
        module->hooks.open_document = [this](const std::string& p) {
            opened << QString::fromStdString(p);
        };
    }
    void write(const QString& name, const char* text) {
        // Creates parent folders such as src/zoo before the file is written.
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        std::ofstream(dir.filePath(name).toStdString()) << text;
    }
};

} // namespace

using ModuleCommandLine = module_fixture;

TEST_F(ModuleCommandLine, UnknownSwitchIsReportedAndNotAFile) {
    module->run_command_line({"-k"}, dir.path());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Ignoring unknown switch: -k")});
    EXPECT_FALSE(module->has_model());
    // The unknown switch is not treated as a file, so nothing is added to the recent files.
    EXPECT_TRUE(module->config().RecentFiles.isEmpty());
}

TEST_F(ModuleCommandLine, OneJavaFileShowsItsPackageLaidOut) {
    write(QStringLiteral("src/zoo/Animal.java"),
          "package zoo;\npublic abstract class Animal { protected String name;\n"
          "  public abstract void speak(); public abstract void eat(); public void sleep() {} }\n");
    write(QStringLiteral("src/zoo/Dog.java"),
          "package zoo;\npublic class Dog extends Animal implements Pet {\n"
          "  private int legs; public Dog() {} public void speak() {} }\n");
    write(QStringLiteral("src/zoo/Pet.java"), "package zoo;\npublic interface Pet { }\n");
    const QString dog = dir.filePath(QStringLiteral("src/zoo/Dog.java"));
    // Only Dog.java is named; at least three boxes below means Animal and Pet in the same folder
    // were imported too.
    module->run_command_line({dog}, dir.path());
    ASSERT_TRUE(module->has_model()) << messages.join(QLatin1Char('\n')).toStdString();
    TRtfdDiagram& d = module->diagram();
    ASSERT_NE(d.package(), nullptr);
    EXPECT_EQ(d.package()->name(), "zoo");
    EXPECT_TRUE(d.on_panel());
    EXPECT_GE(d.boxes().size(), 3u);
    EXPECT_FALSE(overlaps(d.bounds()));
    for (const box_bounds& b : d.bounds())
        EXPECT_NE(b.rect.topLeft(), QPoint(50, 50)) << b.entity->name(); // laid out, not stacked
    EXPECT_TRUE(opened.contains(dog));
    EXPECT_EQ(module->config().RecentFiles.value(0), dog);
    // Abstract operations make the name italic.
    for (const auto& [name, box] : d.boxes())
        if (box->entity().name() == "Animal") EXPECT_TRUE(box->labels()[0].font.italic());
}

TEST_F(ModuleCommandLine, OutputSwitchesWriteAndClose) {
    write(QStringLiteral("A.java"), "public class A { }\n");
    // An empty generator makes -d report that documentation is unavailable.
    set_documentation_generator({});
    QSignalSpy closing(module.get(), &TMainModule::close_requested);
    QElapsedTimer clock;
    clock.start();
    module->run_command_line({"A.java", "-xout/a.xmi", "-ddoc"}, dir.path());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out/a.xmi"))) || !messages.isEmpty());
    EXPECT_TRUE(messages.contains(QString::fromLatin1(documentation_unavailable)));
    // close_requested is emitted after a delay and carries the exit code; the first run reports 2.
    ASSERT_TRUE(closing.wait(2000));
    // The 5-millisecond slack allows for timer resolution.
    EXPECT_GE(clock.elapsed(), close_delay_ms - 5);
    EXPECT_EQ(closing.at(0).at(0).toInt(), 2);

    QString written;
    // The generator records the folder it was given and succeeds only if the model has
    // classifiers; this run must exit with 0.
    set_documentation_generator({[&written](TObjectModel& model, const QString& folder, QString&) {
                                     written = folder;
                                     return model.root().all_classifiers().count() > 0;
                                 },
                                 {}});
    messages.clear();
    module->run_command_line({"A.java", "-ddoc"}, dir.path());
    ASSERT_TRUE(closing.wait(2000));
    EXPECT_EQ(closing.at(1).at(0).toInt(), 0);
    EXPECT_EQ(written, dir.filePath(QStringLiteral("doc")));
    // The generator is global, so it is reset for the tests that follow.
    set_documentation_generator({});
}

TEST(ModuleSettings, RoundTripAndRecentFiles) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qmu.ini"));
    TConfig c;
    // Loading a file that does not exist gives the defaults checked below.
    c.load(file);
    EXPECT_EQ(c.DiSave, 1);
    EXPECT_FALSE(c.DiShowAssoc);
    EXPECT_EQ(c.DiVisibilityFilter, 0);
    c.DiSave = 7;
    c.DiShowAssoc = true;
    c.DiVisibilityFilter = 2;
    c.add_recent_file(QStringLiteral("/a/X.java"));
    c.add_recent_file(QStringLiteral("/a/Y.java"));
    // Adding X again leaves one X, and X comes first, ahead of Y.
    c.add_recent_file(QStringLiteral("/a/X.java"));
    c.save();
    TConfig back;
    back.load(file);
    // DiSave 7 reads back as the discard rule.
    EXPECT_EQ(back.layout_save_rule(), save_rule::discard);
    EXPECT_TRUE(back.DiShowAssoc);
    EXPECT_EQ(back.DiVisibilityFilter, 2);
    EXPECT_EQ(back.RecentFiles, (QStringList{"/a/X.java", "/a/Y.java"}));
}

// A long line gets the layout's bends and loses them when a box moves; the
// diagram as SVG (menu and "-s") is a drawing Qt's own SVG reader renders,
// with the boxes' names and the bent line in it.
TEST_F(ClassDiagram, LongLinesBendAndTheDiagramSavesAsSvg) {
    shapes_model m(dir.path());
    // A chain Base <- Circle <- Disc <- Coin and a line from Coin to Base's
    // interface Shape skips layers.
    TClass& disc = m.shapes->add_class("Disc");
    // The chain Base ← Circle ← Disc ← Coin puts Coin three layers below Base, so its line to
    // Shape crosses layers and gets bends.
    disc.set_ancestor(m.circle);
    TClass& coin = m.shapes->add_class("Coin");
    coin.set_ancestor(&disc);
    coin.add_implements(*m.shape);
    TRtfdDiagram d(m.model, panel, &config);
    d.show_package(m.shapes);
    d.rebuild();
    // An explicit layout run must succeed for the bends to exist.
    ASSERT_TRUE(d.layout());
    // Interfaces stand above their implementors.
    EXPECT_LT(rect_of(d, *m.shape).top(), rect_of(d, *m.circle).top());
    const auto& lines = panel->connections();
    auto bent = std::find_if(lines.begin(), lines.end(),
                             [](const TConnectPanel::connection& c) { return !c.bends.empty(); });
    ASSERT_NE(bent, lines.end());
    for (const QPoint& p : bent->bends)
        for (const box_bounds& b : d.bounds())
            EXPECT_FALSE(b.rect.contains(p)) << b.entity->name();
    // The line's position in the list is kept so the same line can be looked up after the move.
    const std::size_t index = static_cast<std::size_t>(bent - lines.begin());

    const QString svg = dir.filePath(QStringLiteral("shapes.svg"));
    d.save_as_svg(svg);
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Circle"));
    EXPECT_TRUE(text.contains("Shape"));
    // The bent line is written as a polyline.
    EXPECT_TRUE(text.contains("polyline"));
    QSvgRenderer renderer(text);
    ASSERT_TRUE(renderer.isValid());
    // tests/tools/svg_in_chromium.sh shows the drawing in a browser.
    if (const QString keep = qEnvironmentVariable("QUILL_KEEP_SVG"); !keep.isEmpty())
        QFile::copy(svg, keep);
    // The view box is the boxes' size plus 20 in each direction.
    EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), d.boxes_rect().size() + QSize(20, 20)));
    EXPECT_THROW(d.save_as_svg(dir.filePath(QStringLiteral("no/such/folder/x.svg"))),
                 image_export_error);

    d.box_of(coin)->move(rect_of(d, coin).topLeft() + QPoint(5, 0));
    // Moving Coin by only 5 pixels is enough to drop that line's bends.
    EXPECT_TRUE(panel->connections()[index].bends.empty());
}

TEST_F(ModuleCommandLine, SvgSwitchWritesTheFirstDiagram) {
    write(QStringLiteral("A.java"), "public class A { }\n");
    write(QStringLiteral("B.java"), "public class B extends A { }\n");
    // The switch takes its path attached or as the next argument; the later one, x.svg, wins.
    const module_arguments args = parse_module_arguments({"-sout.svg", "-s", "x.svg"}, dir.path());
    EXPECT_EQ(args.svg_file, dir.filePath(QStringLiteral("x.svg")));
    EXPECT_TRUE(only_output_work({"A.java", "-sa.svg"}));
    QSignalSpy closing(module.get(), &TMainModule::close_requested);
    module->run_command_line({"A.java", "B.java", "-sout.svg"}, dir.path());
    ASSERT_TRUE(closing.wait(2000));
    // Exit code 0 with both classes imported; the messages are printed if it differs.
    EXPECT_EQ(closing.at(0).at(0).toInt(), 0) << messages.join(QLatin1Char('\n')).toStdString();
    QFile file(dir.filePath(QStringLiteral("out.svg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(QSvgRenderer(text).isValid());
    // The class name must appear as element text, in either form.
    EXPECT_TRUE(text.contains(">A<") || text.contains("A</"));
}

// A folder of broken and good inputs of all three kinds: one message per bad
// file, the rest imported, and the run fails with exit code 1 after writing
// its output. "-v" and "-a" already apply to the output of this run.
TEST_F(ModuleCommandLine, MixedInputsBrokenFilesAndSwitchesOfThisRun) {
    write(QStringLiteral("in/good/Dog.java"), "package zoo; public class Dog { private int legs; }\n");
    write(QStringLiteral("in/bad/Empty.java"), "");
    write(QStringLiteral("in/bad/Cut.java"), "package zoo; class Cut {\n");
    // Four broken inputs in this folder: an empty file, a cut class body, a short binary file and
    // a jar that is not a zip.
    write(QStringLiteral("in/bad/Broken.class"), "\xCA\xFE\xBA\xBE\x00");
    write(QStringLiteral("in/bad/Broken.jar"), "not a zip");
    // A compiled Shape class from the build's class folder is the good binary input.
    QFile::copy(QStringLiteral(QUILL_CLASSES "/shapes/Shape.class"),
                dir.filePath(QStringLiteral("in/good/Shape.class")));
    QSignalSpy closing(module.get(), &TMainModule::close_requested);
    // Passing the folder "in" imports its subfolders; -v4 and -a+ must apply to this run's output.
    module->run_command_line({"in", "-v4", "-a+", "-xout.xmi", "-mout.mmd", "-pout.puml"},
                             dir.path());
    ASSERT_TRUE(closing.wait(2000));
    EXPECT_EQ(closing.at(0).at(0).toInt(), 1);
    // Only the four broken files are listed as failures.
    EXPECT_EQ(module->failed_files().size(), 4) << module->failed_files().join(", ").toStdString();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("4 of the files could not be imported")))
        << messages.join('\n').toStdString();
    // Dog contributes package zoo and the compiled class contributes shapes.
    TModelIterator packages = module->model().root().all_unit_packages();
    QStringList names;
    while (packages.has_next())
        names << QString::fromStdString(packages.next().name());
    names.sort();
    EXPECT_EQ(names, (QStringList{"shapes", "zoo"}));
    for (const char* file : {"out.xmi", "out.mmd", "out.puml"})
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(file))).size() > 0) << file;
    // The switches hold for what this run draws.
    ASSERT_NE(TConfig::current(), nullptr);
    EXPECT_EQ(TConfig::current()->DiVisibilityFilter, 4);
    EXPECT_TRUE(TConfig::current()->DiShowAssoc);
    const diagram_picture picture =
        draw_diagram_picture(module->model(), module->model().root().find_unit_package("zoo"));
    ASSERT_FALSE(picture.boxes.empty());
    // Under filter 4 the zoo boxes show only their names, keeping them under 50 pixels high.
    EXPECT_LT(picture.boxes.front().rect.height(), 50); // "hide all members"
}
