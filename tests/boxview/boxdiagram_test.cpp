#include "boxview/flowchartpage.h"

#include "export/boxtexts.h"
#include "tests/support/chart_fixture.h"
#include "boxview/codebox.h"
#include "editor/colourings.h"
#include "editor/mysynedit.h"
#include "layout/xmls2script.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>

#include <cmath>

#include <gtest/gtest.h>

using namespace quill;

namespace {

// A routine whose body, lines 2 to 6, is the marked region.
constexpr std::string_view routine_header = "void update_counter(int a) {\n";
constexpr std::string_view routine_body = "    // count up\n"
                                          "    a = a + 1;\n"
                                          "    if (a > 2) {\n"
                                          "        return a; // big\n"
                                          "    }\n";

// A document as the flowchart driver leaves it after making the chart of the
// lines first..last of `text`.
void make_chart(TMySynEdit& doc, std::string_view text, int first, int last,
                std::string_view region) {
    doc.load_text(text);
    doc.chart = fixtures::converted_chart(region);
    doc.set_colouring(HighlighterOfIndex(doc.chart.language_index));
    doc.set_bookmark(TMySynEdit::begin_mark, 1, first);
    doc.set_bookmark(TMySynEdit::end_mark, 1, last);
    txml2script engine;
    ASSERT_TRUE(engine.load_document(doc.chart));
    doc.chart.chart_level = 0;
    doc.chart.grid_script = engine.build_script(0);
}

void make_routine_chart(TMySynEdit& doc) {
    make_chart(doc, std::string(routine_header) + std::string(routine_body) + "}\n", 2, 6,
               routine_body);
}

TCodeBox* box(TFlowchartBoxPage& page, const TMySynEdit& doc, int col, int row) {
    return page.module()->box_at(&doc, col - doc.chart.box_tables.col_offset, row);
}

std::string text_of(const TCodeBox* b) {
    return b != nullptr ? b->text() : "(no box)";
}

void click(TConnectPanel* panel, TConnectItem* target) {
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPoint at = target->pos() + QPoint(2, 2);
        QMouseEvent event(t, QPointF(at), QPointF(panel->mapToGlobal(at)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(panel, &event);
    }
}

struct page_fixture {
    TFlowchartBoxPage page;
    page_fixture() { page.resize(600, 400); }
};

} // namespace

TEST(BoxDiagram, BoxesLinesAndTables) {
    page_fixture f;
    TMySynEdit doc;
    make_routine_chart(doc);
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));

    const layout_tables& tables = doc.chart.box_tables;
    EXPECT_EQ(tables.cells.size(), 7u);
    EXPECT_EQ(tables.connectors.size(), 6u);
    EXPECT_EQ(tables.col_count, 5);
    EXPECT_EQ(tables.row_count, 14);
    EXPECT_EQ(tables.col_offset, 99);

    EXPECT_EQ(text_of(box(f.page, doc, 100, 1)), "Start");
    EXPECT_EQ(text_of(box(f.page, doc, 100, 3)), "a = a + 1;");
    EXPECT_EQ(text_of(box(f.page, doc, 100, 5)), "if (a > 2)");
    EXPECT_EQ(text_of(box(f.page, doc, 100, 11)), "Flowchart END");
    EXPECT_EQ(box(f.page, doc, 100, 3)->highlight_range, "21-30");

    // Seven cells and the two corner dots of the false line around the return.
    TConnectPanel* panel = f.page.panel();
    EXPECT_EQ(panel->managed_objects().size(), 9u);
    TCodeBox* test = box(f.page, doc, 100, 5);
    TCodeBox* corner = box(f.page, doc, 101, 5);
    TCodeBox* junction = box(f.page, doc, 101, 10);
    TCodeBox* below_junction = box(f.page, doc, 100, 10);
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(below_junction, nullptr);
    EXPECT_EQ(corner->size(), QSize(dot_box_size, dot_box_size));
    EXPECT_EQ(below_junction->size(), QSize(dot_box_size, dot_box_size));

    struct line {
        TConnectItem *from, *to;
        int line_style, arrow_style;
    };
    const int thick = TConnectPanel::thick_line, closed = TConnectPanel::closed_arrow;
    const int thin = TConnectPanel::thin_line, open = TConnectPanel::open_arrow;
    const std::vector<line> expected = {
        {box(f.page, doc, 100, 1), box(f.page, doc, 100, 3), thick, closed},
        {box(f.page, doc, 100, 3), test, thick, closed},
        {test, box(f.page, doc, 100, 7), thick, closed}, // true line
        {box(f.page, doc, 100, 9), box(f.page, doc, 100, 11), thick, closed},
        {test, corner, thin, open}, // false line, bent at (101, 5)
        {corner, junction, thin, open},
        {junction, below_junction, thin, open}, // and at (100, 10)
        {below_junction, box(f.page, doc, 100, 11), thin, open},
    };
    const auto& lines = panel->connections();
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].from, expected[i].from) << "line " << i;
        EXPECT_EQ(lines[i].to, expected[i].to) << "line " << i;
        EXPECT_EQ(lines[i].line, expected[i].line_style) << "line " << i;
        EXPECT_EQ(lines[i].arrow, expected[i].arrow_style) << "line " << i;
    }
}

TEST(BoxDiagram, BoxSizesAndPlaces) {
    page_fixture f;
    TMySynEdit doc;
    make_routine_chart(doc);
    ASSERT_TRUE(f.page.build(&doc, 0, QStringLiteral("update_counter"), 0));
    const layout_tables& t = doc.chart.box_tables;
    const box_grid grid =
        size_box_grid(t.cells, compose_box_texts(doc.chart, t.cells, 2, 0, "update_counter"),
                      t.col_count, t.row_count, t.col_offset);
    TCodeBox* start = box(f.page, doc, 100, 1);
    TCodeBox* code = box(f.page, doc, 100, 3);
    EXPECT_EQ(text_of(start), "update_counter");
    // Both one line high; widths follow the longest line, 14 and 10 characters.
    EXPECT_EQ(start->height(), code->height());
    const double advance = (start->width() - 8) / 14.0;
    EXPECT_NEAR(code->width() - 8, advance * 10, 1.0);
    EXPECT_GT(advance, 4.0);
    // Each box is centred on its column and row.
    for (const TCodeBox* b : {start, code}) {
        const layout_cell& cell = b == start ? t.cells[0] : t.cells[1];
        const int c = cell.col - t.col_offset;
        EXPECT_EQ(b->x(), grid.col_centre[c] - b->width() / 2);
        EXPECT_EQ(b->y(), grid.row_centre[cell.row] - b->height() / 2);
    }
    EXPECT_TRUE(start->framed()); // the start is framed
    EXPECT_FALSE(code->framed());
    // Boxes are read-only: painted items, with no editor on the panel to type into.
    EXPECT_TRUE(f.page.panel()->findChildren<QsciScintilla*>().empty());
}

TEST(BoxDiagram, CommentsOnlyTexts) {
    page_fixture f;
    TMySynEdit doc;
    make_routine_chart(doc);
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 2));
    EXPECT_EQ(text_of(box(f.page, doc, 100, 1)), "Start\r\nLine 2-2");
    EXPECT_EQ(text_of(box(f.page, doc, 100, 3)), "Code\r\nLine 3-3");
    EXPECT_EQ(text_of(box(f.page, doc, 100, 7)), "Return\r\nLine 5-5");
    EXPECT_EQ(text_of(box(f.page, doc, 100, 9)), "Code\r\nLine 5-5\r\n// big");
}

TEST(BoxDiagram, LoopBackThroughADotAboveTheTest) {
    page_fixture f;
    TMySynEdit doc;
    const std::string body = "    do {\n        a();\n    } while (b);\n";
    make_chart(doc, "void f() {\n" + body + "}\n", 2, 4, body);
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));
    // The body's call at (100, 3), the test below it at (100, 5), the back
    // line's dot at (99, 5) and the bend at (99, 3).
    const layout_tables& t = doc.chart.box_tables;
    const auto cell_at = [&](int col, int row) {
        for (const auto& c : t.cells)
            if (c.col == col && c.row == row) return int(c.kind);
        return -1;
    };
    ASSERT_EQ(cell_at(100, 3), skCode);
    ASSERT_EQ(cell_at(100, 5), skWhile);
    ASSERT_EQ(cell_at(99, 5), skDot);
    ASSERT_EQ(cell_at(99, 3), -1);
    TCodeBox* call = box(f.page, doc, 100, 3);
    TCodeBox* dot = box(f.page, doc, 99, 5);
    TCodeBox* bend = box(f.page, doc, 99, 3);
    ASSERT_NE(bend, nullptr);
    EXPECT_EQ(bend->size(), QSize(dot_box_size, dot_box_size));
    int into_bend = 0, out_of_bend = 0;
    for (const auto& c : f.page.panel()->connections()) {
        into_bend += c.from == dot && c.to == bend;
        out_of_bend += c.from == bend && c.to == call;
    }
    EXPECT_EQ(into_bend, 1);
    EXPECT_EQ(out_of_bend, 1);
}

TEST(BoxDiagram, ClickAndSelectTheHighlightedBox) {
    page_fixture f;
    TMySynEdit doc, other;
    make_routine_chart(doc);
    make_routine_chart(other);
    doc.chart.highlight_range = "36-46";
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));
    TConnectPanel* panel = f.page.panel();
    EXPECT_EQ(panel->first_selected(), box(f.page, doc, 100, 5));

    std::vector<std::pair<TMySynEdit*, QString>> clicks;
    QObject::connect(&f.page, &TFlowchartBoxPage::box_clicked,
                     [&](TMySynEdit* d, QString r) { clicks.emplace_back(d, r); });
    click(panel, box(f.page, doc, 100, 3));
    EXPECT_EQ(doc.chart.highlight_range, "21-30");
    EXPECT_TRUE(clicks.empty()); // told once the click has been delivered
    QCoreApplication::processEvents();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, &doc);
    EXPECT_EQ(clicks[0].second, QStringLiteral("21-30"));
    EXPECT_EQ(doc.chart.highlight_range, "21-30");
    EXPECT_EQ(panel->first_selected(), box(f.page, doc, 100, 3));

    // A corner dot has no range: the click selects it and asks for nothing.
    click(panel, box(f.page, doc, 101, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks.size(), 1u);

    // Another document's highlight never picks this document's boxes.
    other.chart.highlight_range = "36-46";
    panel->deselect_all();
    f.page.select_highlighted(&other);
    EXPECT_EQ(panel->first_selected(), nullptr);
    EXPECT_EQ(f.page.module()->box_at(&other, 1, 5), nullptr);
    doc.chart.highlight_range = "57-65";
    f.page.select_highlighted(&doc);
    EXPECT_EQ(panel->first_selected(), box(f.page, doc, 100, 7));

    // After clearing, the grid holds no boxes.
    f.page.clear();
    EXPECT_EQ(f.page.module()->box_at(&doc, 1, 5), nullptr);
    f.page.select_highlighted(&doc);
    EXPECT_TRUE(panel->managed_objects().empty());
}

// The diagram opens at its top-left, and selecting a box moves the view only
// when the box is not in view: then it comes to 50 pixels from the view's edges.
TEST(BoxDiagram, SelectingBringsTheBoxIntoView) {
    page_fixture f;
    f.page.resize(200, 150);
    f.page.show();
    TMySynEdit doc;
    make_routine_chart(doc);
    QScrollBar* h = f.page.horizontalScrollBar();
    QScrollBar* v = f.page.verticalScrollBar();
    // A box in view at the top-left: a build that selects it stays there.
    f.page.resize(300, 260);
    doc.chart.highlight_range = "36-46";
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));
    const TCodeBox* highlighted = box(f.page, doc, 100, 5);
    ASSERT_EQ(f.page.panel()->first_selected(), highlighted);
    ASSERT_GT(highlighted->y(), 50);
    ASSERT_LE(highlighted->y() + highlighted->height(), f.page.viewport()->height());
    EXPECT_EQ(h->value(), 0);
    EXPECT_EQ(v->value(), 0);
    f.page.resize(200, 150);
    EXPECT_GT(v->maximum(), 0);
    int moved = 0, kept = 0;
    for (int row : {9, 9, 1, 3, 11, 7}) {
        TCodeBox* b = box(f.page, doc, 100, row);
        ASSERT_NE(b, nullptr) << row;
        const int before = v->value();
        const bool in_view =
            b->y() >= before && b->y() + b->height() <= before + f.page.viewport()->height();
        f.page.module()->selectshape(b);
        EXPECT_EQ(f.page.panel()->first_selected(), b);
        if (in_view) {
            ++kept;
            EXPECT_EQ(v->value(), before) << row;
        } else {
            ++moved;
            EXPECT_EQ(v->value(), std::min(v->maximum(), std::max(0, b->y() - 50))) << row;
        }
        EXPECT_GE(b->y(), v->value()) << row;
        EXPECT_LE(b->y() + b->height(), v->value() + f.page.viewport()->height()) << row;
    }
    EXPECT_GE(moved, 2);
    EXPECT_GE(kept, 1);
}

TEST(BoxDiagram, ClickHandlerMayRebuild) {
    page_fixture f;
    TMySynEdit doc;
    make_routine_chart(doc);
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));
    int rebuilt = 0;
    QObject::connect(&f.page, &TFlowchartBoxPage::box_clicked,
                     [&](TMySynEdit* d, QString) { rebuilt += f.page.build(d, 0, QString(), 0); });
    QPointer<TCodeBox> clicked = box(f.page, doc, 100, 3);
    click(f.page.panel(), clicked);
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_TRUE(clicked.isNull()); // freed by the rebuild, after its click
    // The rebuild selects the clicked cell's new box.
    EXPECT_EQ(f.page.panel()->first_selected(), box(f.page, doc, 100, 3));
}

TEST(BoxDiagram, NothingToShow) {
    page_fixture f;
    TMySynEdit doc;
    make_routine_chart(doc);
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));
    EXPECT_FALSE(f.page.panel()->managed_objects().empty());

    // No chart: the diagram empties.
    doc.chart.grid_script.clear();
    EXPECT_FALSE(f.page.build(&doc, 0, QString(), 0));
    EXPECT_TRUE(f.page.panel()->managed_objects().empty());

    // A closed document's boxes are never looked up.
    auto closing = std::make_unique<TMySynEdit>();
    make_routine_chart(*closing);
    ASSERT_TRUE(f.page.build(closing.get(), 0, QString(), 0));
    closing.reset();
    EXPECT_EQ(f.page.module()->built_for(), nullptr);
}

namespace {

// The share of `colour` in a pixel painted over `paper`: 1 where the ink
// covers it, 0 where it is paper or another colour (smoothed edges blend the
// ink with the paper, along the line between the two).
double ink_of(QRgb pixel, QColor colour, QColor paper) {
    const double d[3] = {double(colour.red() - paper.red()), double(colour.green() - paper.green()),
                         double(colour.blue() - paper.blue())};
    const double p[3] = {double(qRed(pixel) - paper.red()), double(qGreen(pixel) - paper.green()),
                         double(qBlue(pixel) - paper.blue())};
    const double length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length2;
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off += (p[i] - t * d[i]) * (p[i] - t * d[i]);
    return std::sqrt(off) < 40 ? t : 0;
}

// Pixels mostly of `colour` in `r` of the image.
int ink_pixels(const QImage& image, const QRect& r, QColor colour) {
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += ink_of(image.pixel(x, y), colour, box_colour) > 0.6;
    return count;
}

const TCodeBox* box_starting(const TConnectPanel& panel, std::string_view line) {
    for (const TConnectItem* item : panel.managed_objects())
        if (const auto* b = dynamic_cast<const TCodeBox*>(item); b && b->text().starts_with(line))
            return b;
    return nullptr;
}

} // namespace

TEST(BoxDiagram, PaintsKeywordsAndCommentsInTheirColours) {
    page_fixture f;
    TMySynEdit doc;
    const std::string body = "    int total = 0; // sum\n    total = total + 1;\n";
    make_chart(doc, "void f() {\n" + body + "}\n", 2, 3, body);
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));
    // One box for both statements, the comment ending its first line.
    const TCodeBox* b = box_starting(*f.page.panel(), "int total = 0; // sum\r\n");
    ASSERT_NE(b, nullptr);
    const box_metrics m = f.page.module()->painter().metrics();
    // The first line's cells of columns [from, from + count).
    const auto columns = [&](int from, int count) {
        const int left = b->x() + static_cast<int>(from * m.char_width);
        const int right = b->x() + static_cast<int>((from + count) * m.char_width);
        return QRect(QPoint(left, b->y()), QPoint(right - 1, b->y() + m.line_height - 1));
    };
    const QColor keyword(0, 0, 255), comment(0, 128, 128);

    // On screen, and afresh as the picture export paints it.
    QImage screen(f.page.panel()->size(), QImage::Format_RGB32);
    f.page.panel()->render(&screen);
    QImage fresh(f.page.panel()->size(), QImage::Format_RGB32);
    {
        QPainter p(&fresh);
        f.page.panel()->paint_area(p, f.page.panel()->rect(), false);
    }
    for (const QImage* image : {&screen, &fresh}) {
        EXPECT_GT(ink_pixels(*image, columns(0, 3), keyword), 5); // "int"
        EXPECT_EQ(ink_pixels(*image, columns(0, 3), comment), 0);
        EXPECT_GT(ink_pixels(*image, columns(15, 6), comment), 5); // "// sum"
        EXPECT_EQ(ink_pixels(*image, columns(15, 6), keyword), 0);
        // The box's paper around the text.
        EXPECT_EQ(QColor(image->pixel(b->geometry().right() - 1, b->geometry().bottom() - 1)),
                  box_colour);
    }
    // The picture kept for the screen is the box as painted afresh.
    EXPECT_EQ(screen, fresh);

    // Painted in strips that cut through the box, as the export does: the same.
    QImage strips(f.page.panel()->size(), QImage::Format_RGB32);
    {
        QPainter p(&strips);
        int top = 0;
        for (int cut : {b->y() + 2, b->y() + 9, strips.height()}) {
            const QRect strip(0, top, strips.width(), cut - top);
            p.setClipRect(strip);
            f.page.panel()->paint_area(p, strip, false);
            top = cut;
        }
    }
    EXPECT_EQ(strips, fresh);
}

TEST(BoxDiagram, LargeChartsArePlacedBetweenEvents) {
    page_fixture whole, sliced;
    TMySynEdit doc;
    make_routine_chart(doc);
    doc.chart.highlight_range = "36-46";
    ASSERT_TRUE(whole.page.build(&doc, 0, QString(), 0));

    // Five boxes and lines a turn, progress reported from the first turn on.
    TMainModule* module = sliced.page.module();
    module->set_slice(5);
    module->set_progress_delay(0);
    std::vector<int> progress;
    QObject::connect(module, &TMainModule::build_progress,
                     [&](int done, int total) { progress.push_back(done * 100 + total); });
    ASSERT_TRUE(sliced.page.build(&doc, 0, QString(), 0));
    EXPECT_TRUE(module->building());
    EXPECT_TRUE(sliced.page.panel()->isHidden());
    EXPECT_FALSE(sliced.page.progress_bar()->isHidden());
    bool event_ran = false;
    QMetaObject::invokeMethod(
        &sliced.page, [&] { event_ran = module->building(); }, Qt::QueuedConnection);
    while (module->building())
        QCoreApplication::processEvents();
    EXPECT_TRUE(event_ran); // events run while the build goes on
    EXPECT_EQ(progress, (std::vector<int>{5 * 100 + 13, 10 * 100 + 13}));
    EXPECT_TRUE(sliced.page.progress_bar()->isHidden());
    EXPECT_FALSE(sliced.page.panel()->isHidden());

    // The same boxes, lines and selection as built in one go.
    const auto shape = [](TFlowchartBoxPage& page) {
        std::vector<std::string> list;
        const auto name = [](const TConnectItem* item) {
            const auto* b = dynamic_cast<const TCodeBox*>(item);
            const QRect g = item->geometry();
            return b->text() + "@" + std::to_string(g.x()) + "," + std::to_string(g.y()) + "," +
                   std::to_string(g.width()) + "," + std::to_string(g.height());
        };
        for (const TConnectItem* item : page.panel()->managed_objects())
            list.push_back(name(item));
        for (const auto& c : page.panel()->connections())
            list.push_back(name(c.from) + ">" + name(c.to) + "/" + std::to_string(c.line));
        list.push_back("selected " + name(page.panel()->first_selected()));
        return list;
    };
    EXPECT_EQ(shape(sliced.page), shape(whole.page));

    // What needs the whole diagram finishes the build first; clearing drops it.
    ASSERT_TRUE(sliced.page.build(&doc, 0, QString(), 0));
    sliced.page.panel()->deselect_all();
    sliced.page.select_highlighted(&doc);
    EXPECT_FALSE(module->building());
    EXPECT_EQ(shape(sliced.page), shape(whole.page));
    ASSERT_TRUE(sliced.page.build(&doc, 0, QString(), 0));
    sliced.page.clear();
    EXPECT_FALSE(module->building());
    EXPECT_TRUE(sliced.page.progress_bar()->isHidden());
    QCoreApplication::processEvents();
    EXPECT_TRUE(sliced.page.panel()->managed_objects().empty());
}

TEST(BoxDiagram, ScrollingAndResizingKeepTheBuild) {
    page_fixture f;
    f.page.resize(200, 150);
    f.page.show();
    TMySynEdit doc;
    make_routine_chart(doc);
    ASSERT_TRUE(f.page.build(&doc, 0, QString(), 0));
    QCoreApplication::processEvents();
    const QPointer<TCodeBox> start = box(f.page, doc, 100, 1);
    f.page.verticalScrollBar()->setValue(f.page.verticalScrollBar()->maximum());
    f.page.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_FALSE(start.isNull());
    EXPECT_EQ(f.page.panel()->managed_objects().size(), 9u);
}
