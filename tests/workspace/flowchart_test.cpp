// The flowchart beside the code: the grid view and the driver that links it to
// the editor, on real widgets with the real converters, layout engine and
// procedure lexer.
#include "workspace/collapsepanel.h"
#include "boxview/codebox.h"
#include "layout/layouttypes.h"
#include "workspace/messages.h"
#include "explorer/codeexplorer.h"
#include "boxview/connectpanel.h"
#include "workspace/datamod.h"
#include "boxview/flowchartpage.h"
#include "workspace/explorerlink.h"
#include "workspace/flowdriver.h"
#include "flowchart/flowgrid.h"
#include "layout/gridscript.h"
#include "layout/gui/flowpictures.h"
#include "editor/mysynedit.h"
#include "exportui/outputfolder.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>


using namespace quill;

namespace {

struct recorded_prompts : TPrompts {
    QStringList messages;
    void message(QWidget*, const QString& text) override { messages << text; }
    answer confirm(QWidget*, const QString&) override { return answer::no; }
    QString image;
    QStringList proposed; // the names the picture dialog proposed
    QString image_file(QWidget*, const QString& name) override {
        proposed << name;
        return image;
    }
};

const QString sample = QStringLiteral(QUILL_SAMPLES "/c++.cpp");

// ---- grid view ----------------------------------------------------------------------

class Grid : public ::testing::Test {
protected:
    void SetUp() override {
        grid.resize(400, 300);
        grid.set_painting(true, false);
    }
    QColor pixel(int column, int row, int dx, int dy) {
        const QImage image = grid.viewport()->grab().toImage();
        const QRect r = grid.cell_rect(column, row);
        return image.pixelColor(r.left() + dx, r.top() + dy);
    }
    TFlowGrid grid;
};

TEST_F(Grid, PictureFolderDecidesTheSizeOfPicturesAndLabelText) {
    EXPECT_EQ(grid.col_count(), 55);
    EXPECT_EQ(grid.row_count(), 56);
    EXPECT_EQ(grid.x, -1);
    for (const auto& [folder, small] :
         {std::pair{"/opt/q/photo2/", true}, {"/opt/q/photo1/", false}, {"/opt/photo2/x/", false}}) {
        grid.set_path(QString::fromLatin1(folder));
        EXPECT_EQ(grid.small_pictures(), small) << folder;
    }
    // A big label cell prints its text with a green frame; a small one shows the bitmap.
    grid.set_path(QStringLiteral("/nowhere/photo1/"));
    grid.set_cell(2, 2, QStringLiteral("p_label"));
    grid.set_cell(3, 3, QStringLiteral("p_goto"));
    grid.set_script("(2,2,retry:)");
    EXPECT_EQ(pixel(2, 2, 0, 5), QColor(Qt::darkGreen));
    EXPECT_EQ(pixel(3, 3, 0, 5), QColor(Qt::white)); // no label entry: blank
    grid.set_path(QStringLiteral("/nowhere/photo2/"));
    grid.set_cell_size(27, 21);
    EXPECT_NE(pixel(3, 3, 0, 5), QColor(Qt::darkGreen));
    EXPECT_NE(pixel(3, 3, 13, 10), QColor(Qt::white)); // the goto picture itself
}

// A label or jump text too long for its cell is shortened at a token
// boundary with an ellipsis, never cut inside a word; the cell's hint shows
// the whole text.
TEST_F(Grid, LongLabelTextsEndWithAnEllipsisAndShowWholeAsHint) {
    const QFont font = gui::label_font();
    const QSizeF box(61, 31); // a big cell inside its margins
    const QFontMetricsF metrics(font);
    EXPECT_EQ(gui::fitted_label_text(font, box, QStringLiteral("retry:")), QStringLiteral("retry:"));
    EXPECT_EQ(gui::fitted_label_text(font, box, QStringLiteral("goto a;")), QStringLiteral("goto a;"));
    const QString ellipsis(QChar(0x2026));
    for (const QString text :
         {QStringLiteral("throw OrderError(\"order \" + std::to_string(order.id));"),
          QStringLiteral("goto retry_the_whole_batch_again;"),
          QStringLiteral("return a + b + c + d + e + f + g + h;")}) {
        const QString shown = gui::fitted_label_text(font, box, text);
        const std::string name = text.toStdString();
        ASSERT_TRUE(shown.endsWith(ellipsis)) << name << " -> " << shown.toStdString();
        const QStringList lines = shown.split(QLatin1Char('\n'));
        EXPECT_LE(lines.size() * metrics.lineSpacing(), box.height() + 1) << name;
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), box.width()) << name;
        // What is shown is the text's start, ending at a token boundary.
        QString kept = lines.join(QLatin1Char(' '));
        kept.chop(1);
        kept = kept.trimmed();
        ASSERT_FALSE(kept.isEmpty()) << name;
        EXPECT_TRUE(text.simplified().startsWith(kept)) << name << " -> " << kept.toStdString();
        const QChar after = text.simplified().at(kept.size());
        const QChar last = kept.back();
        EXPECT_FALSE((after.isLetterOrNumber() || after == u'_') &&
                     (last.isLetterOrNumber() || last == u'_'))
            << name << ": cut inside a word after " << kept.toStdString();
    }

    grid.set_path(QStringLiteral("/nowhere/photo1/"));
    grid.set_cell(2, 2, QStringLiteral("p_goto"));
    grid.set_cell(3, 3, QStringLiteral("P_code"));
    const QString whole = QStringLiteral("throw OrderError(\"o\")");
    grid.set_script("(2,2,throw OrderError(\"o\"))");
    EXPECT_EQ(grid.cell_tooltip(2, 2), whole);
    EXPECT_EQ(grid.cell_tooltip(3, 3), QString());
    grid.show();
    QHelpEvent help(QEvent::ToolTip, grid.cell_rect(2, 2).center(),
                    grid.viewport()->mapToGlobal(grid.cell_rect(2, 2).center()));
    QApplication::sendEvent(grid.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), whole);
    QToolTip::hideText();
}

TEST_F(Grid, ClicksRaiseTheEventOnlyForFilledCellsAndNeverSelect) {
    grid.set_cell(1, 1, QStringLiteral("p_start"));
    QSignalSpy clicks(&grid, &TFlowGrid::Oncellclick);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cell_rect(2, 2).center());
    EXPECT_EQ(clicks.count(), 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cell_rect(1, 1).center());
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);
    EXPECT_EQ(clicks[0][1].toInt(), 1);
    EXPECT_EQ(grid.x, -1); // only the handler marks a cell
    EXPECT_FALSE(grid.select_cell(1, 1));
}

TEST_F(Grid, RedFrameStaysUntilMovedAndCellZeroIsBlank) {
    grid.set_cell(0, 0, QStringLiteral("P_code"));
    grid.set_cell(2, 1, QStringLiteral("P_code"));
    grid.x = 2;
    grid.y = 1;
    EXPECT_EQ(pixel(2, 1, 1, 10), QColor(Qt::red));
    EXPECT_EQ(pixel(0, 0, 30, 15), QColor(Qt::white));
    // A new chart keeps the frame where it was.
    grid.resize_and_clear(20, 20);
    grid.set_cell(2, 1, QStringLiteral("p_if"));
    EXPECT_EQ(pixel(2, 1, 1, 10), QColor(Qt::red));
    grid.set_painting(false, true);
    EXPECT_EQ(pixel(2, 1, 1, 10), QColor(Qt::white));
}

// The red frame lies inside its cell: 3 pixels on the left and top, 6 on the
// bottom and right, closed at every corner, and nothing of it over the
// neighbouring cells. The same for the green frame of a label.
TEST_F(Grid, FramesStayInsideTheirCell) {
    struct frame_case {
        const char* picture;
        bool selected;
        QColor colour;
        int thin, thick;
    } cases[] = {{"P_code", true, Qt::red, 3, 6}, {"p_label", false, Qt::darkGreen, 1, 2}};
    grid.set_path(QStringLiteral("/nowhere/photo1/"));
    grid.set_script("(3,3,retry:)");
    for (const auto& f : cases) {
        grid.resize_and_clear(10, 10);
        grid.set_cell(3, 3, QString::fromLatin1(f.picture));
        grid.x = f.selected ? 3 : -1;
        grid.y = f.selected ? 3 : -1;
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.cell_rect(3, 3);
        int outside = 0;
        for (int y = cell.top() - 8; y <= cell.bottom() + 8; ++y)
            for (int x = cell.left() - 8; x <= cell.right() + 8; ++x)
                if (!cell.contains(x, y) && image.pixelColor(x, y) == f.colour) ++outside;
        EXPECT_EQ(outside, 0) << f.picture;
        // Each side at its width, and the four corner pixels.
        auto at = [&](int x, int y) { return image.pixelColor(cell.left() + x, cell.top() + y); };
        const int w = cell.width(), h = cell.height();
        EXPECT_EQ(at(f.thin - 1, h / 2), f.colour) << f.picture;
        EXPECT_NE(at(f.thin, h / 2), f.colour) << f.picture;
        EXPECT_EQ(at(w / 2, f.thin - 1), f.colour) << f.picture;
        EXPECT_EQ(at(w - f.thick, h / 2), f.colour) << f.picture;
        EXPECT_NE(at(w - f.thick - 1, h / 2), f.colour) << f.picture;
        EXPECT_EQ(at(w / 2, h - f.thick), f.colour) << f.picture;
        for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_EQ(at(x, y), f.colour) << f.picture << " corner " << x << "," << y;
    }
}

TEST_F(Grid, ScrollingCentringWheelAndResize) {
    grid.resize_and_clear(0, 10); // ignored
    EXPECT_EQ(grid.col_count(), 55);
    grid.resize_and_clear(100, 200);
    grid.set_cell(5, 5, QStringLiteral("p_end"));
    grid.resize_and_clear(100, 200);
    EXPECT_EQ(grid.cell(5, 5), QString());
    const int cols = grid.visible_cols(), rows = grid.visible_rows();
    grid.centre_on(50, 100);
    EXPECT_EQ(grid.left_col(), 50 - cols / 2);
    EXPECT_EQ(grid.top_row(), 100 - rows / 2);
    grid.centre_on(1, 1);
    EXPECT_EQ(grid.left_col(), 0);
    EXPECT_EQ(grid.top_row(), 0);
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(10, 10), grid.mapToGlobal(QPointF(10, 10)), {}, {0, delta},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    wheel(120);
    EXPECT_EQ(grid.top_row(), 0);
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(grid.top_row(), 2);
    grid.set_top_row(200 - rows);
    wheel(-120);
    EXPECT_EQ(grid.top_row(), 200 - rows);
    // Everything visible: centring leaves the view alone.
    grid.resize_and_clear(3, 3);
    grid.centre_on(2, 2);
    EXPECT_EQ(grid.left_col(), 0);
}

// ---- driver -------------------------------------------------------------------------

class Driver : public ::testing::Test {
protected:
    void SetUp() override {
        main = new TMainform;
        auto owned = std::make_unique<recorded_prompts>();
        prompts = owned.get();
        main->set_prompts(std::move(owned));
        new TeditorDataModule(main);
        data = main->data();
        main->resize(1200, 800);
        main->show();
        driver = main->driver();
        grid = main->flowchart_grid();
        // The routines come from the code explorer, which reads each opened file.
    }
    void TearDown() override {
        for (int i = 0; i < main->EditorCount(); ++i)
            main->EditorAt(i)->setModified(false);
        delete main;
    }
    TMySynEdit* open_sample(const QString& path = sample) {
        TMySynEdit* ed = main->OpenFile(path, 1);
        main->TabChanged();
        wait_explorer();
        return ed;
    }
    // The explorer reads the file on its thread; the user clicks once it is done.
    void wait_explorer() {
        while (main->explorer_link()->explorer()->is_updating())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // A click with the mouse on the first cell that shows `name`.
    bool click_cell(const char* name) {
        int column, row;
        if (!find_cell(name, column, row)) return false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->cell_rect(column, row).center());
        return true;
    }
    // A click in the editor at a line, as the user makes it.
    void click_line(TMySynEdit* ed, int line, int column = 5) {
        ed->set_caret(column, line);
        driver->editor_click(ed);
    }
    // The first grid cell that shows `name`.
    bool find_cell(const char* name, int& column, int& row) {
        for (row = 0; row < grid->row_count(); ++row)
            for (column = 0; column < grid->col_count(); ++column)
                if (grid->cell_name(column, row) == name) return true;
        return false;
    }
    // The start picture sits in row 1.
    bool shows_chart() {
        int column, row;
        return find_cell("p_start", column, row) && row == 1;
    }
    std::string region(TMySynEdit* ed) {
        marked_region r;
        return TFlowDriver::region_of(ed, r) ? r.text : std::string();
    }

    TMainform* main = nullptr;
    TeditorDataModule* data = nullptr;
    TFlowDriver* driver = nullptr;
    TFlowGrid* grid = nullptr;
    recorded_prompts* prompts = nullptr;
};

TEST_F(Driver, ClickInAFunctionChartsItAndCellsAndCodeFollowEachOther) {
    TMySynEdit* ed = open_sample();
    click_line(ed, 170);
    // The body between its braces is marked and charted at the document's level.
    int column, line;
    ASSERT_TRUE(ed->bookmark(TMySynEdit::begin_mark, column, line));
    EXPECT_EQ(line, 158);
    ASSERT_TRUE(ed->bookmark(TMySynEdit::end_mark, column, line));
    EXPECT_EQ(line, 222);
    EXPECT_EQ(ed->chart.function_name, "process_orders");
    EXPECT_TRUE(shows_chart());
    EXPECT_EQ(ed->chart.chart_level, 4);
    EXPECT_GT(ed->chart.level_count, 3);
    EXPECT_EQ(main->level_selector()->itemText(0), QStringLiteral("All"));
    EXPECT_EQ(main->level_selector()->count(), ed->chart.level_count + 2);
    EXPECT_EQ(main->level_selector()->currentIndex(), 4);
    EXPECT_FALSE(main->right_panel()->collapsed());
    EXPECT_GE(grid->width(), 200);

    // A click on the while cell puts the band over the loop's test.
    int c, r;
    ASSERT_TRUE(find_cell("P_WHILE", c, r));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cell_rect(c, r).center());
    EXPECT_EQ(grid->x, c);
    EXPECT_EQ(grid->y, r);
    EXPECT_EQ(main->status_text(2), QStringLiteral("%1:%2").arg(c).arg(r));
    EXPECT_EQ(ed->band_begin.line, 163);
    EXPECT_EQ(ed->band_end.line, 163);
    EXPECT_TRUE(data->highlighted_code_text.startsWith(QStringLiteral("while (index < orders.size())")))
        << data->highlighted_code_text.toStdString();
    marked_region mr;
    ASSERT_TRUE(TFlowDriver::region_of(ed, mr, false));
    const QString range = QString::fromStdString(ed->chart.highlight_range);
    const int s = range.section(QLatin1Char('-'), 0, 0).toInt();
    const int e = range.section(QLatin1Char('-'), 1, 1).toInt();
    EXPECT_EQ(main->status_text(3), QStringLiteral("%1:%2").arg(s + mr.start_offset).arg(e + mr.start_offset));
    EXPECT_EQ(ed->caret_line(), 163); // the caret follows the band
    driver->copy_highlighted();
    EXPECT_EQ(QApplication::clipboard()->text(), data->highlighted_code_text);

    // A click in the code inside the region selects its cell without moving the caret.
    ed->set_caret(9, 171);
    driver->editor_click(ed);
    EXPECT_EQ(ed->caret_line(), 171);
    EXPECT_EQ(ed->caret_column(), 9);
    ASSERT_GE(grid->x, 0);
    const QString picture = grid->cell(grid->x, grid->y);
    EXPECT_TRUE(picture == QStringLiteral("p_label")) << picture.toStdString();
    EXPECT_EQ(ed->band_begin.line, 171);
}

// Languages without an explorer tree chart the routine under a click too:
// their routine finder marks its body.
TEST_F(Driver, ClickInARoutineOfAFinderLanguageChartsIt) {
    struct click_case {
        const char* file;
        int line;              // clicked
        int begin, end;        // the marks
    };
    const click_case cases[] = {
        {"js.js", 16, 15, 21},     {"perl.pm", 60, 50, 82},  {"bash.bash", 20, 19, 25},
        {"vb.bas", 25, 23, 32},    {"Fortran.f90", 152, 150, 157},
        {"foxpro.prg", 110, 101, 123}, {"PowerScript.pb", 125, 120, 140},
    };
    for (const click_case& c : cases) {
        TMySynEdit* ed = open_sample(QStringLiteral(QUILL_SAMPLES "/") + QLatin1String(c.file));
        ASSERT_NE(ed, nullptr) << c.file;
        click_line(ed, c.line);
        int column = 0, begin = 0, end = 0;
        EXPECT_TRUE(ed->bookmark(TMySynEdit::begin_mark, column, begin)) << c.file;
        EXPECT_TRUE(ed->bookmark(TMySynEdit::end_mark, column, end)) << c.file;
        EXPECT_EQ(begin, c.begin) << c.file;
        EXPECT_EQ(end, c.end) << c.file;
        EXPECT_TRUE(shows_chart()) << c.file;
        EXPECT_FALSE(ed->chart.function_name.empty()) << c.file;
    }
    // Outside every routine, a click marks nothing new.
    TMySynEdit* ed = open_sample(QStringLiteral(QUILL_SAMPLES "/js.js"));
    ed->clear_bookmark(TMySynEdit::begin_mark);
    click_line(ed, 6);
    int column = 0, begin = 0;
    EXPECT_FALSE(ed->bookmark(TMySynEdit::begin_mark, column, begin));
}

TEST_F(Driver, LevelsFromSelectorMenuAndRefresh) {
    TMySynEdit* ed = open_sample();
    click_line(ed, 170);
    const std::string level4 = ed->chart.grid_script;
    // The selector's "1" lays out level 2: only the outermost statements.
    main->level_selector()->setCurrentIndex(2);
    emit main->level_selector()->activated(2);
    EXPECT_EQ(ed->chart.chart_level, 2);
    EXPECT_NE(ed->chart.grid_script, level4);
    int c, r;
    EXPECT_FALSE(find_cell("p_if", c, r));
    EXPECT_TRUE(find_cell("p_whiledo", c, r));
    // The popup's entries: "Expand level &1" .. up to the level count, the current one checked.
    QMenu* popup = main->flowchart_popup();
    QAction* level3 = nullptr;
    int visible = 0;
    for (QAction* a : popup->actions()) {
        if (a->text().startsWith(QStringLiteral("Expand level"))) {
            if (a->isVisible()) ++visible;
            if (a->text() == QStringLiteral("Expand level &3")) level3 = a;
            if (a->text() == QStringLiteral("Expand level &1")) {
                EXPECT_TRUE(a->isChecked());
            }
        }
    }
    EXPECT_EQ(visible, ed->chart.level_count);
    ASSERT_NE(level3, nullptr);
    level3->trigger();
    EXPECT_EQ(ed->chart.chart_level, 4);
    EXPECT_EQ(ed->chart.grid_script, level4);
    // Refresh keeps the level, but never above the level count + 1.
    driver->make_chart(choice_refresh, true);
    EXPECT_EQ(ed->chart.chart_level, 4);
    ed->chart.chart_level = 40;
    driver->make_chart(choice_refresh, true);
    EXPECT_EQ(ed->chart.chart_level, ed->chart.level_count + 1);
    // "All" through the menu entry.
    for (QAction* a : popup->actions())
        if (a->text() == QStringLiteral("&Expand All Flowchart levels")) a->trigger();
    EXPECT_EQ(ed->chart.chart_level, 0);
}

TEST_F(Driver, ExpandingAHighlightedBoxSelectsTheFirstCellInsideIt) {
    TMySynEdit* ed = open_sample();
    click_line(ed, 170);
    driver->make_chart(2, true); // level "1": the loop is one collapsed box
    int c, r;
    ASSERT_TRUE(find_cell("p_whiledo", c, r));
    driver->cell_click(c, r);
    const std::string box = ed->chart.highlight_range;
    driver->make_chart(choice_all, true);
    // The first cell of the expanded loop lies inside the box's range.
    const std::string now = ed->chart.highlight_range;
    EXPECT_NE(now, box);
    const int bs = std::stoi(box), be = std::stoi(box.substr(box.find('-') + 1));
    const int ns = std::stoi(now), ne = std::stoi(now.substr(now.find('-') + 1));
    EXPECT_LE(bs, ns);
    EXPECT_LE(ne, be);
    EXPECT_EQ(grid->cell(grid->x, grid->y), QStringLiteral("P_WHILE"));
}

TEST_F(Driver, MarkingLinesByHandAndTheMessages) {
    TMySynEdit* ed = open_sample();
    // One mark only: no chart yet.
    ed->set_caret(1, 159);
    driver->mark_line(TMySynEdit::begin_mark);
    EXPECT_TRUE(ed->chart.grid_script.empty());
    // Setting the begin mark again on its line removes it.
    driver->mark_line(TMySynEdit::begin_mark);
    EXPECT_FALSE(ed->has_bookmark(TMySynEdit::begin_mark));
    driver->mark_line(TMySynEdit::begin_mark);
    ed->set_caret(1, 170);
    driver->mark_line(TMySynEdit::end_mark);
    EXPECT_FALSE(ed->chart.grid_script.empty());
    EXPECT_EQ(region(ed).substr(0, 21), "    int processed = 0");
    EXPECT_EQ(ed->chart.function_name, "process_orders");

    // Begin and end on the same line: no region, and the user is told.
    ed->set_caret(1, 170);
    driver->mark_line(TMySynEdit::begin_mark); // moves the begin mark onto the end line
    prompts->messages.clear();
    driver->make_chart(choice_refresh, true);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].startsWith(QStringLiteral("Please use popup menu of editor")));
    EXPECT_TRUE(ed->chart.grid_script.empty());
    EXPECT_FALSE(shows_chart());

    // No converter for the document's language.
    ed->chart.converter_code = 0;
    driver->make_chart(choice_refresh, true);
    EXPECT_EQ(prompts->messages.last(),
              QStringLiteral("Please select your programming language in combobox on toolbar "));
    // An edit-only language closes the panel.
    ed->chart.converter_code = 1;
    ed->chart.language_index = 30;
    driver->make_chart(choice_refresh, true);
    EXPECT_EQ(main->status_text(4),
              QStringLiteral(" This language does not support flowcharting feature yet"));
    EXPECT_TRUE(main->right_panel()->collapsed());
    // A closed panel and an internal request: only the status text.
    ed->chart.language_index = 2;
    driver->make_chart(choice_refresh, false);
    EXPECT_EQ(main->status_text(4), QStringLiteral(" Auto Flowcharting feature is closed "));
    EXPECT_TRUE(main->right_panel()->collapsed());
}

TEST_F(Driver, EditsRefreshLazilyAndTabsShowTheirOwnCharts) {
    TMySynEdit* a = open_sample();
    click_line(a, 170);
    const std::string chart_a = a->chart.grid_script;
    // Typing marks the chart stale; a press on the grid rebuilds it.
    a->set_caret(1, 160);
    a->insert(QStringLiteral("    if (x) y();\n"));
    EXPECT_TRUE(a->chart.chart_stale);
    EXPECT_EQ(a->chart.grid_script, chart_a);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(a->chart.chart_stale);
    EXPECT_NE(a->chart.grid_script, chart_a);
    const std::string edited_a = a->chart.grid_script;

    // A second document with its own chart.
    TMySynEdit* b = main->NewEditor();
    main->LanguageChosen(2);
    b->setText(QStringLiteral("void f()\n{\n  while (a) b();\n}\n"));
    b->set_bookmark(TMySynEdit::begin_mark, 1, 2);
    b->set_bookmark(TMySynEdit::end_mark, 1, 4);
    driver->make_chart(choice_all, true);
    const std::string chart_b = b->chart.grid_script;
    EXPECT_NE(chart_b, edited_a);

    // Back to the first: its stored chart comes back without a conversion.
    a->chart.statement_xml = "kept";
    main->document_tabs()->setCurrentWidget(a);
    main->TabChanged();
    EXPECT_EQ(a->chart.statement_xml, "kept");
    EXPECT_EQ(a->chart.grid_script, edited_a);
    EXPECT_TRUE(shows_chart());
    EXPECT_EQ(main->language_selector()->currentIndex(), 2);
    grid_header header;
    ASSERT_TRUE(read_grid_header(edited_a, header));
    EXPECT_EQ(grid->col_count(), header.col_count);
    EXPECT_EQ(grid->row_count(), header.row_count);
    main->document_tabs()->setCurrentWidget(b);
    main->TabChanged();
    ASSERT_TRUE(read_grid_header(chart_b, header));
    EXPECT_EQ(grid->row_count(), header.row_count);
}

TEST_F(Driver, ConversionErrorShowsMessageStatusAndBand) {
    TMySynEdit* ed = main->NewEditor();
    main->LanguageChosen(2);
    ed->setText(QStringLiteral("void f()\n{\n  a = 1;\n  while (a {\n  c();\n}\n"));
    ed->set_bookmark(TMySynEdit::begin_mark, 1, 3);
    ed->set_bookmark(TMySynEdit::end_mark, 1, 6);
    prompts->messages.clear();
    driver->make_chart(choice_refresh, true);
    ASSERT_EQ(prompts->messages.size(), 1);
    EXPECT_TRUE(prompts->messages[0].startsWith(QStringLiteral("There are errors.\r\n")));
    const QString message = prompts->messages[0].mid(19);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(main->status_text(4), QLatin1Char(' ') + message);
    // The band sits at the error, inside the region.
    EXPECT_GE(ed->band_begin.line, 3);
    EXPECT_LE(ed->band_end.line, 7);
    EXPECT_NE(ed->band_end.line, 0);
}

TEST_F(Driver, GutterClicksSetAndRemoveBookmarks) {
    TMySynEdit* ed = main->NewEditor();
    ed->setText(QStringLiteral("a\nb\nc\nd\n"));
    driver->gutter_click(ed, 2);
    driver->gutter_click(ed, 3);
    int column, line;
    ASSERT_TRUE(ed->bookmark(0, column, line));
    EXPECT_EQ(line, 2);
    ASSERT_TRUE(ed->bookmark(1, column, line));
    EXPECT_EQ(line, 3);
    driver->gutter_click(ed, 2); // removes bookmark 0 only
    EXPECT_FALSE(ed->has_bookmark(0));
    EXPECT_TRUE(ed->has_bookmark(1));
    // A line with the begin mark: nothing is set and the mark stays.
    ed->set_bookmark(TMySynEdit::begin_mark, 1, 4);
    driver->gutter_click(ed, 4);
    EXPECT_FALSE(ed->has_bookmark(0));
    EXPECT_TRUE(ed->has_bookmark(TMySynEdit::begin_mark));
}

TEST_F(Driver, MarkAllChartsTheWholeTextAndParseSelection) {
    TMySynEdit* ed = main->NewEditor();
    main->LanguageChosen(2);
    ed->setText(QStringLiteral("a = 1;\nwhile (a) {\n  a--;\n}\nb();\n"));
    driver->mark_all();
    driver->mark_all(); // twice keeps the marks
    int column, line;
    ASSERT_TRUE(ed->bookmark(TMySynEdit::begin_mark, column, line));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(region(ed), ed->text_bytes());
    int c, r;
    EXPECT_TRUE(find_cell("P_WHILE", c, r));
    // Parse the selection of lines 2 to 4: only the loop.
    ed->setSelection(1, 0, 3, 1);
    driver->parse_selection(false);
    EXPECT_EQ(region(ed), "while (a) {\n  a--;\n}\n");
    EXPECT_TRUE(find_cell("P_WHILE", c, r));
}

} // namespace

namespace {

TEST_F(Driver, CommandsMenusShortcutsAndStates) {
    // The Flowchart menu in its order, with its keys.
    QMenu* chart = nullptr;
    for (QAction* a : main->menuBar()->actions())
        if (a->text() == QStringLiteral("Flow&chart")) chart = a->menu();
    ASSERT_NE(chart, nullptr);
    QStringList captions;
    for (QAction* a : chart->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text() + a->shortcut().toString());
    EXPECT_EQ(captions.join(QLatin1Char('|')),
              QStringLiteral("&Mark begin line of code|Mar&k end line of code|"
                             "G&oto begin line of code" "Alt+A|Goto e&nd line of code" "Alt+S|"
                             "Mark all code in editor|-|Highlight related flowchart" "F4|-|"
                             "Parse highlighted co&de" "Ctrl+D|Parse &selected code" "Ctrl+Q|-|"
                             "Create or Refresh &flowchart " "F2"));
    EXPECT_EQ(data->action(QStringLiteral("CopyHighlighted"))->shortcut().toString(),
              QStringLiteral("Ctrl+W"));

    // States follow the document: marks, selection, band and caret.
    TMySynEdit* ed = open_sample();
    main->UpdateCommandStates();
    auto on = [this](const char* name) { return data->action(QString::fromLatin1(name))->isEnabled(); };
    EXPECT_TRUE(on("MarkBegin"));
    EXPECT_FALSE(on("GotoBegin"));
    EXPECT_FALSE(on("CopyHighlighted"));
    EXPECT_FALSE(on("ParseSelected"));
    ed->setSelection(10, 0, 12, 0);
    main->UpdateCommandStates();
    EXPECT_TRUE(on("ParseSelected"));

    // A real click in the text charts the routine under it.
    ed->setSelection(0, 0, 0, 0);
    ed->setFirstVisibleLine(160);
    const long pos = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 169) + 6;
    const QPoint at(int(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos)),
                    int(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos)) + 3);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(ed->caret_line(), 170);
    EXPECT_TRUE(shows_chart());
    main->UpdateCommandStates();
    EXPECT_TRUE(on("GotoBegin"));
    EXPECT_TRUE(on("HighlightRelated"));
    EXPECT_TRUE(data->action(QStringLiteral("MarkBegin"))->isChecked());
    EXPECT_TRUE(on("ParseHighlighted") || ed->band_begin.line == ed->band_end.line);
    // The Goto commands and the refresh key.
    data->action(QStringLiteral("GotoEnd"))->trigger();
    EXPECT_EQ(ed->caret_line(), 222);
    ed->chart.chart_stale = true;
    data->action(QStringLiteral("MakeChart"))->trigger();
    EXPECT_FALSE(ed->chart.chart_stale);
    // Outside the marks the highlight command is off.
    ed->set_caret(1, 100);
    main->UpdateCommandStates();
    EXPECT_FALSE(on("HighlightRelated"));
}

} // namespace

namespace {

TEST_F(Driver, BoxPageShowsTheChartInItsTextModesAndFollowsClicks) {
    TMySynEdit* ed = open_sample();
    click_line(ed, 170);
    TFlowchartBoxPage* page = main->box_page();
    // Display mode 1 brings the box page to front, built in that text mode.
    emit main->display_selector()->activated(1);
    EXPECT_EQ(main->flowchart_tabs()->currentIndex(), 0);
    EXPECT_EQ(ed->chart.display_text_mode, 1);
    EXPECT_EQ(page->module()->built_for(), ed);
    EXPECT_GT(page->panel()->managed_objects().size(), 10);
    EXPECT_EQ(main->display_selector()->currentIndex(), 1);
    // Mode 4 goes back to the grid with big pictures; the selector follows the page.
    emit main->display_selector()->activated(4);
    EXPECT_EQ(main->flowchart_tabs()->currentIndex(), 1);
    EXPECT_EQ(main->display_selector()->currentIndex(), 4);
    main->flowchart_tabs()->setCurrentIndex(0);
    EXPECT_EQ(main->display_selector()->currentIndex(), 1);

    // A click in the code inside the region selects that code's box.
    ed->set_caret(9, 163);
    driver->highlight_related();
    TConnectItem* selected = page->panel()->first_selected();
    ASSERT_NE(selected, nullptr);
    // A click on another box highlights its code and the grid's cell of it.
    int c, r;
    ASSERT_TRUE(find_cell("p_label", c, r));
    driver->cell_click(c, r);
    const std::string label_range = ed->chart.highlight_range;
    page->select_highlighted(ed);
    TConnectItem* label_box = page->panel()->first_selected();
    ASSERT_NE(label_box, nullptr);
    driver->cell_click(1, 1);
    QTest::mouseClick(page->panel(), Qt::LeftButton, {}, label_box->pos() + QPoint(3, 3));
    QApplication::processEvents();
    EXPECT_EQ(ed->chart.highlight_range, label_range);
    EXPECT_EQ(grid->cell(grid->x, grid->y), QStringLiteral("p_label"));
    EXPECT_EQ(ed->band_begin.line, 171);

    // The picture of the diagram. The dialog proposes the documents folder's
    // Quillpad, made for it and gone again when the picture goes elsewhere;
    // the next time it proposes the folder the picture went to.
    QDir(default_output_folder()).removeRecursively();
    QTemporaryDir dir;
    prompts->image = dir.filePath(QStringLiteral("chart.PNG"));
    main->UpdateCommandStates();
    ASSERT_TRUE(data->action(QStringLiteral("ExportImage"))->isEnabled());
    data->action(QStringLiteral("ExportImage"))->trigger();
    QImage image(prompts->image);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), page->panel()->size());
    EXPECT_EQ(image.depth(), 8);
    ASSERT_EQ(prompts->proposed.size(), 1);
    EXPECT_EQ(prompts->proposed[0], default_output_folder() +
                                       QString::fromStdString(ed->chart.function_name) + ".png");
    EXPECT_FALSE(QFileInfo::exists(default_output_folder()));
    data->action(QStringLiteral("ExportImage"))->trigger();
    ASSERT_EQ(prompts->proposed.size(), 2);
    EXPECT_EQ(prompts->proposed[1], dir.filePath(QString::fromStdString(ed->chart.function_name) + ".png"));
}

} // namespace

// ---- the user's caret, selection and scroll position -----------------------------

namespace {

// Where the user left the editor: caret, selection and the first shown line.
struct editor_view {
    int caret = 0;
    long anchor = 0;
    int top = 0;
    static editor_view of(TMySynEdit* ed) {
        return {int(ed->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)),
                ed->SendScintilla(QsciScintillaBase::SCI_GETANCHOR), ed->firstVisibleLine()};
    }
    bool operator==(const editor_view&) const = default;
};

std::ostream& operator<<(std::ostream& out, const editor_view& v) {
    return out << "caret " << v.caret << " anchor " << v.anchor << " top " << v.top;
}

// The mouse leaves the code for the tool bar: a stale chart is made again.
void leave_code(TMainform* main) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(main->document_tabs(), &leave);
}

struct sample_routine {
    const char* file;
    int routine_line; // a line inside the routine
    int typed_line;   // where the user types a comment after clicking a cell
    const char* cell; // the picture of the cell the user clicks
};

// Click a cell, click into another line and type, move the mouse out of the
// code: the chart is made again and the caret stays where the user typed, so
// the next keystroke lands there too.
TEST_F(Driver, RefreshAfterAnEditKeepsCaretSelectionAndScroll) {
    const sample_routine routines[] = {
        {"c++.cpp", 170, 200, "P_WHILE"},
        {"java.java", 40, 37, "P_continue"},
    };
    for (const auto& r : routines) {
        TMySynEdit* ed = open_sample(QStringLiteral(QUILL_SAMPLES "/") + r.file);
        click_line(ed, r.routine_line);
        ASSERT_TRUE(shows_chart()) << r.file;
        ASSERT_TRUE(click_cell(r.cell)) << r.file;
        ASSERT_NE(ed->band_end.line, 0) << r.file;

        // A click into another line, and a comment typed there.
        ed->setCursorPosition(r.typed_line - 1, 0);
        driver->editor_click(ed);
        QTest::keyClicks(ed, QStringLiteral("/* note */ "));
        ed->setFirstVisibleLine(r.typed_line - 5);
        const editor_view typed = editor_view::of(ed);
        leave_code(main);
        EXPECT_FALSE(ed->chart.chart_stale) << r.file;
        EXPECT_EQ(editor_view::of(ed), typed) << r.file;
        QTest::keyClicks(ed, QStringLiteral("x"));
        const std::string line = ed->text(r.typed_line - 1).toStdString();
        EXPECT_EQ(line.substr(0, 12), "/* note */ x") << r.file;

        // A selection survives a refresh as well.
        ed->setSelection(r.typed_line - 1, 0, r.typed_line + 1, 4);
        ed->chart.chart_stale = true;
        const editor_view selected = editor_view::of(ed);
        leave_code(main);
        EXPECT_EQ(editor_view::of(ed), selected) << r.file;
        EXPECT_TRUE(ed->hasSelectedText()) << r.file;
    }
}

// "Mark all code in editor" charts the whole file and leaves the caret, the
// selection and the view alone, also right after another file's chart had a
// cell selected.
TEST_F(Driver, MarkAllLeavesTheViewAlone) {
    TMySynEdit* cpp = open_sample();
    click_line(cpp, 170);
    ASSERT_TRUE(click_cell("P_WHILE"));
    for (const char* file : {"plsql.sql", "vb.bas", "perl.pm"}) {
        TMySynEdit* ed = main->OpenFile(QStringLiteral(QUILL_SAMPLES "/") + file, 1);
        ASSERT_NE(ed, nullptr) << file;
        ed->setCursorPosition(4, 2);
        ed->setFirstVisibleLine(2);
        const editor_view before = editor_view::of(ed);
        data->action(QStringLiteral("MarkAll"))->trigger();
        EXPECT_TRUE(shows_chart()) << file;
        EXPECT_EQ(editor_view::of(ed), before) << file;
        EXPECT_EQ(grid->x, -1) << file << ": no cell of this chart was chosen";
        ed->setSelection(3, 0, 6, 0);
        const editor_view selected = editor_view::of(ed);
        data->action(QStringLiteral("MarkAll"))->trigger();
        EXPECT_EQ(editor_view::of(ed), selected) << file;
    }
}

// The band follows its code through edits elsewhere, goes with an edit inside
// it, and a refresh frames the cell of the code the band still covers.
TEST_F(Driver, BandFollowsEditsAndTheFrameFollowsTheBand) {
    TMySynEdit* ed = open_sample();
    click_line(ed, 170);
    ASSERT_TRUE(click_cell("P_WHILE"));
    ASSERT_EQ(ed->band_begin.line, 163);
    const text_point begin = ed->band_begin, end = ed->band_end;

    // Two lines typed above the loop: the band moves down with its code.
    ed->setCursorPosition(159, 0);
    QTest::keyClicks(ed, QStringLiteral("    a();"));
    QTest::keyClick(ed, Qt::Key_Return);
    QTest::keyClicks(ed, QStringLiteral("b();"));
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(ed->band_begin.line, begin.line + 2);
    EXPECT_EQ(ed->band_begin.column, begin.column);
    EXPECT_EQ(ed->band_end.line, end.line + 2);
    const editor_view typed = editor_view::of(ed);
    driver->stale_refresh(true);
    EXPECT_EQ(editor_view::of(ed), typed);
    EXPECT_EQ(grid->cell(grid->x, grid->y), QStringLiteral("P_WHILE"));
    EXPECT_EQ(ed->band_begin.line, begin.line + 2);
    EXPECT_TRUE(data->highlighted_code_text.startsWith(QStringLiteral("while (index")));

    // A change inside the band's code removes the band; the refresh frames nothing.
    ed->setCursorPosition(ed->band_begin.line - 1, ed->band_begin.column + 3);
    QTest::keyClicks(ed, QStringLiteral("x"));
    EXPECT_EQ(ed->band_end.line, 0);
    driver->stale_refresh(true);
    EXPECT_EQ(grid->x, -1);
    EXPECT_EQ(ed->band_end.line, 0);
}

// A failed conversion shows the band and puts the caret at the error, which
// the editor scrolls into view, wherever the user was. An error the converter
// finds only at the end of the marked code stays inside it.
TEST_F(Driver, ConversionErrorPutsBandAndCaretAtTheError) {
    struct row {
        const char* faulty_line;
        int error_line; // 0: the last line of the routine
    } rows[] = {{"    do { c(); } d;", 63}, {"    while (a {", 0}};
    for (const auto& r : rows) {
        TMySynEdit* ed = main->NewEditor();
        main->LanguageChosen(2);
        std::string text = "void f()\n{\n";
        for (int i = 0; i < 60; ++i)
            text += "    a = " + std::to_string(i) + ";\n";
        text += std::string(r.faulty_line) + "\n";
        for (int i = 0; i < 100; ++i)
            text += "    b = " + std::to_string(i) + ";\n";
        text += "}\n"; // line 164
        for (int i = 0; i < 100; ++i)
            text += "void g" + std::to_string(i) + "()\n{\n    h();\n}\n";
        ed->load_text(text);
        ed->resize(500, 300);
        ed->setCursorPosition(250, 3);
        ed->setFirstVisibleLine(240);
        ed->set_bookmark(TMySynEdit::begin_mark, 1, 3);
        ed->set_bookmark(TMySynEdit::end_mark, 1, 163);
        prompts->messages.clear();
        driver->make_chart(choice_refresh, true);
        ASSERT_EQ(prompts->messages.size(), 1) << r.faulty_line;
        EXPECT_TRUE(prompts->messages[0].startsWith(QStringLiteral("There are errors.\r\n")));
        const int line = r.error_line != 0 ? r.error_line : 163;
        EXPECT_EQ(ed->band_begin.line, line) << r.faulty_line;
        EXPECT_LE(ed->band_end.line, 164) << r.faulty_line;
        EXPECT_EQ(ed->caret_line(), line) << r.faulty_line;
        const int top = ed->firstVisibleLine();
        const int shown = int(ed->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
        EXPECT_LE(top, line - 1) << r.faulty_line;
        EXPECT_GT(top + shown, line - 1) << r.faulty_line;
    }
}

// ---- every document change shows that document's state -----------------------

// The explorer, both chart pages, the selectors, the caption and the status
// panels belong to the current document after Ctrl+N, open, close and a tab
// switch.
TEST_F(Driver, NewOpenCloseAndSwitchShowTheDocumentsOwnState) {
    TMySynEdit* cpp = open_sample();
    click_line(cpp, 170);
    ASSERT_TRUE(click_cell("P_WHILE"));
    const QString cpp_grid_pos = main->status_text(2), cpp_range = main->status_text(3);
    TfrmCodeExplorer* explorer = main->explorer_link()->explorer();
    int c, row;
    auto listed = [explorer](const char* name) {
        return !explorer->tree()
                    ->findItems(QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive)
                    .isEmpty();
    };
    auto empty_chart = [this] {
        int column, r;
        return !find_cell("p_start", column, r) && grid->x == -1;
    };
    ASSERT_TRUE(listed("process_orders"));

    // Ctrl+N: nothing of the C++ sample is left.
    main->flowchart_tabs()->setCurrentIndex(0); // the box page in front
    ASSERT_FALSE(main->box_page()->panel()->managed_objects().empty());
    main->FileNew();
    TMySynEdit* fresh = main->CurrentEditor();
    wait_explorer();
    EXPECT_EQ(explorer->document(), fresh);
    EXPECT_FALSE(listed("process_orders"));
    EXPECT_TRUE(empty_chart());
    EXPECT_TRUE(main->box_page()->panel()->managed_objects().empty());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillpad V2.7 Build 1030 - "));
    for (int panel = 2; panel <= 4; ++panel)
        EXPECT_EQ(main->status_text(panel), QString()) << panel;
    EXPECT_EQ(main->level_selector()->itemText(10), QStringLiteral("9")) << "the start list";
    EXPECT_EQ(main->language_selector()->currentIndex(), fresh->chart.language_index);

    // A small function typed in the new document is charted by a click into it.
    main->flowchart_tabs()->setCurrentIndex(1);
    fresh->setText(QStringLiteral("int twice(int a)\n{\n    while (a < 10)\n        a = a * 2;\n"
                                  "    return a;\n}\n"));
    fresh->setCursorPosition(3, 4);
    QTest::mouseClick(fresh->viewport(), Qt::LeftButton, {},
                      QPoint(int(fresh->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION,
                                                      0UL, fresh->positionFromLineIndex(3, 4))),
                             int(fresh->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION,
                                                      0UL, fresh->positionFromLineIndex(3, 4))) +
                                 3));
    wait_explorer();
    EXPECT_TRUE(listed("twice"));
    EXPECT_EQ(fresh->chart.function_name, "twice");
    EXPECT_TRUE(shows_chart());
    EXPECT_TRUE(find_cell("P_WHILE", c, row));

    // Choosing a listed routine marks it in the document the explorer shows.
    int column, line;
    cpp->bookmark(TMySynEdit::begin_mark, column, line);
    const int cpp_begin = line;
    explorer->tree()->setCurrentItem(
        explorer->tree()
            ->findItems(QStringLiteral("twice"), Qt::MatchExactly | Qt::MatchRecursive)
            .first());
    explorer->choose_routine(true);
    ASSERT_TRUE(cpp->bookmark(TMySynEdit::begin_mark, column, line));
    EXPECT_EQ(line, cpp_begin);
    ASSERT_TRUE(fresh->bookmark(TMySynEdit::begin_mark, column, line));
    EXPECT_EQ(line, 2);

    // Back to the sample: its chart, frame, panels and routines come back.
    main->document_tabs()->setCurrentWidget(cpp);
    wait_explorer();
    EXPECT_EQ(explorer->document(), cpp);
    EXPECT_TRUE(listed("process_orders"));
    EXPECT_EQ(grid->cell(grid->x, grid->y), QStringLiteral("P_WHILE"));
    EXPECT_EQ(main->status_text(2), cpp_grid_pos);
    EXPECT_EQ(main->status_text(3), cpp_range);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillpad V2.7 Build 1030 - ") + cpp->file_path);
    EXPECT_EQ(main->level_selector()->count(), cpp->chart.level_count + 2);

    // Open: the opened file's state, nothing charted yet.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.java"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("class Other {\n    void run() {\n        go();\n    }\n}\n");
    }
    TMySynEdit* other = main->OpenFile(path, 1);
    wait_explorer();
    EXPECT_EQ(explorer->document(), other);
    EXPECT_TRUE(listed("run"));
    EXPECT_TRUE(empty_chart());
    EXPECT_EQ(main->status_text(2), QString());
    EXPECT_EQ(main->language_selector()->currentIndex(), 9);

    // Close: the document that comes to front shows its own state.
    main->document_tabs()->setCurrentWidget(fresh);
    main->document_tabs()->setCurrentWidget(other);
    main->FileClose();
    wait_explorer();
    TMySynEdit* now = main->CurrentEditor();
    EXPECT_EQ(explorer->document(), now);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Quillpad V2.7 Build 1030 - ") + now->file_path);
    if (now == fresh) {
        EXPECT_TRUE(listed("twice"));
        EXPECT_TRUE(find_cell("P_WHILE", c, row));
    } else {
        EXPECT_TRUE(listed("process_orders"));
        EXPECT_EQ(grid->cell(grid->x, grid->y), QStringLiteral("P_WHILE"));
    }
}

} // namespace

namespace {

// A chart that ends before the marked code does says where, in the status bar
// and with the band on the first code left out; the message box comes once for
// each chart the user asks for, never for the refreshes that follow edits. The
// caret, the selection and the view stay the user's.
TEST_F(Driver, ChartThatEndsEarlySaysWhereOncePerRequest) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.sqr"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("begin-program\n  do main\nend-program\n\nbegin-procedure main\n"
                  "  show 'x'\nend-procedure\n");
    }
    TMySynEdit* ed = main->OpenFile(path, 1);
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->chart.language_index, 12);
    const QString warning = QStringLiteral(
        "The chart ends at line 3: the code after it could not be read as PeopleSoft SQR.");
    // Marks elsewhere first: marking all moves both, and says it once.
    ed->set_bookmark(TMySynEdit::begin_mark, 1, 5);
    ed->set_bookmark(TMySynEdit::end_mark, 1, 6);
    ed->setSelection(4, 0, 5, 3);
    const editor_view before = editor_view::of(ed);
    prompts->messages.clear();
    data->action(QStringLiteral("MarkAll"))->trigger();
    EXPECT_TRUE(shows_chart());
    EXPECT_EQ(prompts->messages, QStringList{warning});
    EXPECT_EQ(main->status_text(4), QLatin1Char(' ') + warning); // the panel's own margin
    EXPECT_EQ(ed->band_begin.line, 3);
    EXPECT_EQ(ed->band_begin.column, 1);
    EXPECT_EQ(ed->band_end.line, 3);
    EXPECT_EQ(ed->band_end.column, 12); // just after "end-program"
    EXPECT_EQ(editor_view::of(ed), before);
    EXPECT_EQ(grid->x, -1);

    // A refresh after an edit: the status bar and the band only.
    ed->chart.chart_stale = true;
    driver->stale_refresh(true);
    EXPECT_EQ(prompts->messages.size(), 1);
    EXPECT_EQ(main->status_text(4), QLatin1Char(' ') + warning); // the panel's own margin
    EXPECT_EQ(ed->band_begin.line, 3);
    EXPECT_EQ(editor_view::of(ed), before);

    // A level the user picks and F2 are charts asked for: the message again.
    main->level_selector()->activated(2);
    EXPECT_EQ(prompts->messages.size(), 2);
    data->action(QStringLiteral("MakeChart"))->trigger();
    EXPECT_EQ(prompts->messages, (QStringList{warning, warning, warning}));
    EXPECT_EQ(editor_view::of(ed), before);

    // Marked code that is charted whole says nothing.
    ed->set_bookmark(TMySynEdit::end_mark, 1, 2);
    prompts->messages.clear();
    data->action(QStringLiteral("MakeChart"))->trigger();
    EXPECT_TRUE(shows_chart());
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(main->status_text(4), QString());
}

} // namespace

namespace {

// The editor viewport point over a 1-based line and column.
QPoint point_at(TMySynEdit* ed, int line, int column) {
    const long pos =
        ed->SendScintilla(QsciScintillaBase::SCI_FINDCOLUMN, line - 1, long(column - 1));
    const int x = int(ed->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(ed->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos));
    const int height = int(ed->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, long(line - 1)));
    return {x + 2, y + height / 2};
}

// A click with the mouse in the text, as the user makes it.
void mouse_click(TMySynEdit* ed, int line, int column) {
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, point_at(ed, line, column));
}

// A double click as the window system delivers it: press and release, then the
// double-click press and its release.
void mouse_double_click(TMySynEdit* ed, int line, int column) {
    const QPoint p = point_at(ed, line, column);
    QTest::mouseClick(ed->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(ed->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(ed->viewport(), Qt::LeftButton, {}, p);
}

// Typing at the end of a line and clicking into the marked code without
// leaving the editor: the click first charts the text as it is now (quietly,
// keeping caret and view), then frames the clicked code's cell and bands it;
// label cells print their own code. The same for a click on a cell.
TEST_F(Driver, AClickAfterTypingUsesTheChartOfTheTextAsItIsNow) {
    TMySynEdit* ed = open_sample();
    click_line(ed, 170);
    ASSERT_TRUE(shows_chart());
    ed->setFirstVisibleLine(150);
    const long line_end = ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 158L);
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, line_end);
    QTest::keyClicks(ed, QStringLiteral("//xyz"));
    ASSERT_TRUE(ed->chart.chart_stale);
    prompts->messages.clear();

    mouse_click(ed, 168, 13); // "continue;"
    EXPECT_FALSE(ed->chart.chart_stale);
    EXPECT_EQ(ed->caret_line(), 168);
    EXPECT_EQ(ed->caret_column(), 13);
    EXPECT_EQ(ed->firstVisibleLine(), 150);
    EXPECT_TRUE(prompts->messages.isEmpty());
    ASSERT_GE(grid->x, 0) << "no red frame";
    EXPECT_EQ(grid->cell(grid->x, grid->y), QStringLiteral("P_continue"));
    EXPECT_EQ(ed->band_begin.line, 168);
    EXPECT_EQ(ed->band_end.line, 168);
    EXPECT_EQ(data->highlighted_code_text, QStringLiteral("continue;"));
    int column, row;
    ASSERT_TRUE(find_cell("p_label", column, row));
    std::string label;
    ASSERT_TRUE(label_text_at(grid->script(), column, row, label));
    EXPECT_EQ(label, "retry:");

    // Typed again, then a click on the while cell: its code, not one shifted by the edit.
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                      ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 158L));
    QTest::keyClicks(ed, QStringLiteral("abc"));
    ASSERT_TRUE(ed->chart.chart_stale);
    ASSERT_TRUE(click_cell("P_WHILE"));
    EXPECT_FALSE(ed->chart.chart_stale);
    EXPECT_TRUE(data->highlighted_code_text.startsWith(QStringLiteral("while (index < orders.size())")))
        << data->highlighted_code_text.toStdString();
    EXPECT_TRUE(prompts->messages.isEmpty());
}

// A double click on a word selects the word and opens or closes the chart
// panel once, from the state it had before the double click's first click.
TEST_F(Driver, DoubleClickSelectsTheWordAndTogglesThePanelOnce) {
    TMySynEdit* ed = open_sample();
    click_line(ed, 170);
    ASSERT_TRUE(shows_chart());
    ed->setFirstVisibleLine(150);
    TCollapsePanel* panel = main->right_panel();
    panel->collapse();
    // Each double click on another line than the last, so that none of them
    // continues the one before as a triple click.
    struct double_click_case {
        int line, column;
        const char* word;
        bool open_after;
    } cases[] = {{159, 10, "processed", true},
                 {160, 19, "index", false},
                 {159, 10, "processed", true},
                 {160, 19, "index", false}};
    for (const double_click_case& c : cases) {
        mouse_double_click(ed, c.line, c.column);
        EXPECT_EQ(!panel->collapsed(), c.open_after) << c.word;
        EXPECT_EQ(ed->selectedText(), QString::fromLatin1(c.word));
    }
    // Outside the marked code as well.
    mouse_double_click(ed, 157, 10);
    EXPECT_FALSE(panel->collapsed());
    EXPECT_EQ(ed->selectedText(), QStringLiteral("process_orders"));
}

// Nested conditionals ten deep: the chart is wide, its Start cell far right.
std::string deep_routine() {
    std::string body;
    std::function<void(int, std::string)> nest = [&](int depth, const std::string& pad) {
        if (depth == 0) {
            body += pad + "a--;\n";
            return;
        }
        body += pad + "if (a > " + std::to_string(depth) + ") {\n";
        nest(depth - 1, pad + "    ");
        body += pad + "} else {\n" + pad + "    a += " + std::to_string(depth) + ";\n" + pad +
                "}\n";
    };
    nest(10, "    ");
    return "void deep(int a)\n{\n" + body + "}\n";
}

// A new chart opens with its Start cell (or box) in view, on both pages; a
// refresh after an edit keeps the view where the user scrolled it.
TEST_F(Driver, AWideChartOpensWithItsStartInView) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.cpp"));
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(deep_routine().c_str());
    }
    TMySynEdit* ed = open_sample(path);
    ASSERT_NE(ed, nullptr);
    ed->set_bookmark(TMySynEdit::begin_mark, 1, 3);
    ed->set_bookmark(TMySynEdit::end_mark, 1, ed->lines() - 2);
    ed->chart.chart_level = 0; // all levels open: the whole width
    driver->make_chart(choice_refresh, true);
    int column, row;
    ASSERT_TRUE(find_cell("p_start", column, row));
    ASSERT_GT(column, grid->visible_cols()) << "the chart is wider than the view";
    EXPECT_TRUE(grid->cell_in_view(column, row));

    // A refresh after an edit keeps the view.
    grid->set_left_col(2);
    grid->set_top_row(3);
    const int top = grid->top_row(); // 0 when every row is in view
    ed->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                      ed->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 3L));
    QTest::keyClicks(ed, QStringLiteral(" // note"));
    driver->stale_refresh(true);
    EXPECT_FALSE(ed->chart.chart_stale);
    EXPECT_EQ(grid->left_col(), 2);
    EXPECT_EQ(grid->top_row(), top);

    // The box page: the Start box is in the scroll area's view.
    driver->display_mode(0);
    TFlowchartBoxPage* page = main->box_page();
    page->module()->finish_build();
    QApplication::processEvents();
    const QRect shown = page->panel()->visible_part();
    bool found = false;
    for (TConnectItem* item : page->panel()->managed_objects()) {
        auto* box = dynamic_cast<TCodeBox*>(item);
        if (box == nullptr || box->kind() != skStart) continue;
        found = true;
        EXPECT_TRUE(shown.contains(box->geometry())) << "start box off the view";
        EXPECT_GT(box->x(), page->viewport()->width()) << "the diagram is wider than the view";
    }
    EXPECT_TRUE(found);
}

// While a page shows no chart, it says in one line how to get one.
TEST_F(Driver, EmptyChartPagesSayHowToGetAChart) {
    const QString hint = QString::fromLatin1(messages::chart_hint);
    EXPECT_TRUE(hint.contains(QStringLiteral("Ctrl+Q")));
    TMySynEdit* ed = open_sample();
    EXPECT_EQ(grid->shown_hint(), hint);
    QApplication::processEvents();
    // Painted: dark pixels along the top of the empty grid.
    const QImage empty = grid->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 8; y < 8 + grid->row_height(); ++y)
        for (int x = 8; x < 300 && x < empty.width(); ++x)
            dark += empty.pixelColor(x, y).lightness() < 200;
    EXPECT_GT(dark, 50);
    driver->display_mode(0);
    EXPECT_EQ(main->box_page()->panel()->shown_hint(), hint);
    driver->display_mode(4);

    click_line(ed, 170);
    ASSERT_TRUE(shows_chart());
    EXPECT_EQ(grid->shown_hint(), QString());
    driver->display_mode(0);
    main->box_page()->module()->finish_build();
    EXPECT_EQ(main->box_page()->panel()->shown_hint(), QString());
    driver->display_mode(4);

    // A new document has no chart again.
    main->NewEditor();
    EXPECT_EQ(grid->shown_hint(), hint);
}

// JavaScript and PHP bodies marked from the line after "{" to the closing
// line, where the "}" goes on with ")" or "," of the code around the routine:
// the chart is complete and says nothing; code really left out still warns.
TEST_F(Driver, ClosersAfterARoutinesBraceAreNoDroppedCode) {
    struct body_case {
        const char* file;
        const char* text;
        int first_line, last_line;
        bool warns;
    };
    const body_case cases[] = {
        {"app.js", "app.get('/', function (req, res) {\n  if (a) {\n    b();\n  }\n});\n", 2, 5,
         false},
        {"obj.js", "var o = {\n  f: function () {\n    return 1;\n  },\n  g: 2\n};\n", 3, 4,
         false},
        {"cb.php", "<?php\nusort($list, function ($x, $y) {\n    return $x <=> $y;\n});\n", 3, 4,
         false},
        {"arg.php", "<?php\n$f = array_map(function ($x) {\n    return $x + 1;\n}, $list);\n", 3,
         4, true},
        {"more.js", "run(function () {\n  a();\n}); b();\n", 2, 3, true},
    };
    QTemporaryDir dir;
    for (const body_case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.text);
        }
        TMySynEdit* ed = main->OpenFile(path, 1);
        ASSERT_NE(ed, nullptr);
        ed->set_bookmark(TMySynEdit::begin_mark, 1, c.first_line);
        ed->set_bookmark(TMySynEdit::end_mark, 1, c.last_line);
        prompts->messages.clear();
        driver->make_chart(choice_refresh, true);
        EXPECT_TRUE(shows_chart()) << c.file;
        EXPECT_EQ(prompts->messages.size(), c.warns ? 1 : 0) << c.file;
        EXPECT_EQ(main->status_text(4).contains(QStringLiteral("The chart ends")), c.warns)
            << c.file << ": " << main->status_text(4).toStdString();
    }
}

} // namespace
