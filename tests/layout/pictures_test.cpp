// The flowchart pictures and charts, drawn on the offscreen platform.
#include "layout/gui/chartimage.h"
#include "converters/converters.h"
#include "layout/gui/flowpictures.h"
#include "layout/gridscript.h"
#include "layout/xmls2script.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <vector>

using namespace quill;
using namespace quill::gui;

namespace {

bool is_ink(QRgb c) {
    // Any pixel with grey below 200 counts as drawn ink.
    return qGray(c) < 200;
}

QImage picture_image(picture pic, bool small) {
    const QSize size = small ? small_cell : big_cell;
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // The picture fills the whole image, which is sized to the big or small cell.
    paint_picture(painter, QRectF(QPointF(0, 0), QSizeF(size)), pic, small);
    return image;
}

// The pixel just inside the centre of an edge.
QRgb edge_pixel(const QImage& image, unsigned edge) {
    // Reads the outermost row or column at the centre of the edge. Any edge other than top, bottom
    // or left reads the right one.
    const int cx = image.width() / 2, cy = image.height() / 2;
    switch (edge) {
    case join_top:
        return image.pixel(cx, 0);
    case join_bottom:
        return image.pixel(cx, image.height() - 1);
    case join_left:
        return image.pixel(0, cy);
    default:
        return image.pixel(image.width() - 1, cy);
    }
}

// Always converts with converter 7, while the layout language can vary. Returns an empty string
// when conversion fails, and callers skip such code.
std::string chart_script(const std::string& code, int level = 0, int language = 7) {
    const auto registry = make_registry();
    parser_result result;
    if (!registry.converter(7)->run(result, code)) return {};
    txml2script engine;
    engine.language = static_cast<std::uint8_t>(language);
    engine.xml = result.xml;
    return engine.build_script(level);
}

// The bodies of the reference cases: real C, C++ and Java code.
std::vector<std::string> reference_bodies() {
    std::vector<std::string> bodies;
    for (const char* folder : {"cpp", "java"}) {
        QDir dir(QString(QUILL_TEST_DATA) + "/" + folder);
        for (const QString& name : dir.entryList({"*.src"})) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly)) bodies.push_back(file.readAll().toStdString());
        }
    }
    return bodies;
}

// Hand-written cases covering else-if chains, switch fall-through, try/catch with rethrow, goto,
// and nested loops.
const char* const chart_samples[] = {
    "if (a) x = 1; else y = 2;",
    "while (i < n) { if (a[i] < 0) continue; sum += a[i]; ++i; }",
    "do { x(); if (y) break; } while (z);",
    "for (;;) { switch (c) { case 1: a(); break; case 2: b(); default: d(); } }",
    "if (a) x(); else if (b) y(); else if (c) z(); else w();",
    "try { a(); } catch (E e) { b(); } catch (...) { throw; }",
    "again: x(); if (y) goto again; return 0;",
    "while (a) { while (b) { do { c(); } while (d); } if (e) { f(); } }",
};

} // namespace

// Every picture's lines reach exactly the edge centres it joins, in both sizes,
// so that neighbouring pieces meet on the cell centre lines.
TEST(Pictures, LinesReachTheirEdgeCentres) {
    // For every picture in both sizes, an edge pixel must be ink exactly when picture_joins sets
    // that edge's bit.
    for (bool small : {false, true}) {
        for (int i = 0; i < picture_count; ++i) {
            const picture pic = static_cast<picture>(i);
            const QImage image = picture_image(pic, small);
            for (unsigned edge : {join_top, join_bottom, join_left, join_right}) {
                const bool joins = (picture_joins(pic) & edge) != 0;
                EXPECT_EQ(is_ink(edge_pixel(image, edge)), joins)
                    << picture_names[i] << (small ? " small" : " big") << " edge " << edge;
            }
        }
    }
}

TEST(Pictures, FilesHaveEveryNameInBothSizes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // photo1 receives the big pictures and photo2 the small ones.
    ASSERT_TRUE(write_picture_files(dir.filePath("photo1"), false));
    ASSERT_TRUE(write_picture_files(dir.filePath("photo2"), true));
    for (int i = 0; i < picture_count; ++i) {
        const QString name = QString::fromLatin1(picture_names[i].data()) + ".bmp";
        // A missing file loads as a null image, whose size then fails the check.
        const QImage big(QDir(dir.filePath("photo1")).filePath(name));
        const QImage small(QDir(dir.filePath("photo2")).filePath(name));
        EXPECT_EQ(big.size(), big_cell) << picture_names[i];
        EXPECT_EQ(small.size(), small_cell) << picture_names[i];
    }
}

// In charts of real code every line piece meets a neighbour that joins it back:
// no line ends in the middle of nowhere.
TEST(Pictures, LinePiecesOfAChartAllJoin) {
    std::vector<std::string> codes(std::begin(chart_samples), std::end(chart_samples));
    for (auto& body : reference_bodies())
        codes.push_back(std::move(body));
    for (const std::string& code : codes)
        for (int level : {0, 2, 3, 4})
            for (int language : {7, 19}) {
                const std::string script = chart_script(code, level, language);
                if (script.empty()) continue; // code that does not convert
                grid_header header;
                ASSERT_TRUE(read_grid_header(script, header)) << code;
                // Maps each grid position to its picture. at() returns no_picture for a position
                // with no entry.
                std::map<std::pair<int, int>, picture> cells;
                for (const grid_entry& e : read_grid_entries(script))
                    cells[{e.col, e.row}] = picture_of_name(e.picture);
                const auto at = [&](int c, int r) {
                    auto it = cells.find({c, r});
                    return it == cells.end() ? no_picture : it->second;
                };
                for (const auto& [where, pic] : cells) {
                    // Box cells are skipped, since any line may end against any side of a box.
                    if (is_box_picture(pic)) continue;
                    const auto [c, r] = where;
                    const struct {
                        unsigned edge, opposite;
                        int dc, dr;
                    } sides[] = {{join_top, join_bottom, 0, -1},
                                 {join_bottom, join_top, 0, 1},
                                 {join_left, join_right, -1, 0},
                                 {join_right, join_left, 1, 0}};
                    for (const auto& s : sides) {
                        if (!(picture_joins(pic) & s.edge)) continue;
                        const picture next = at(c + s.dc, r + s.dr);
                        // Lines may meet any side of a box (a loop's back line ends beside the
                        // start box). A guarded block's or a first-group switch's branch
                        // ends with its arrow just above the next branch's row.
                        const picture after = at(c, r + 2);
                        // Worked case: a down arrow with nothing below it passes when the cell two
                        // rows down holds an except, finally, case or else picture.
                        const bool before_branch = pic == P_downarrow && next == no_picture &&
                                                   (after == p_except || after == p_finally ||
                                                    after == P_case || after == p_else);
                        // Otherwise the neighbour must be a box or must join back on the opposite
                        // edge.
                        const bool met = (next != no_picture && is_box_picture(next)) ||
                                         (picture_joins(next) & s.opposite) || before_branch;
                        EXPECT_TRUE(met)
                            << code << ": " << picture_names[pic] << " at " << c << "," << r
                            << " edge " << s.edge << " level " << level << " language " << language;
                    }
                }
            }
}

TEST(Pictures, ChartImagesHaveTheGridSize) {
    const std::string script = chart_script("if (a) x = 1; else y = 2;");
    const QImage big = render_chart(script, "", false);
    // This chart is 6 columns by 8 rows, with big cells of 65 by 33 pixels and small cells of 27
    // by 21.
    EXPECT_EQ(big.size(), QSize(6 * 65, 8 * 33));
    const QImage small = render_chart(script, "", true);
    EXPECT_EQ(small.size(), QSize(6 * 27, 8 * 21));
    // A malformed script yields a null image.
    EXPECT_TRUE(render_chart("colcount0rowcount5script99(\x01", "", false).isNull());

    // A label cell shows its code text in big pictures.
    const std::string labelled = chart_script("again: x();");
    // The label entry places "again:" at column 1, row 2.
    const std::string labels = label_script(labelled, "again: x();");
    EXPECT_EQ(labels, "(1,2,again:)");
    const QImage with_text = render_chart(labelled, labels, false);
    bool green = false;
    // Scans cell column 1 (x 65-129) along the last pixel row of grid row 2, which is y = 2*33+32
    // = 98, looking for green frame ink.
    for (int x = 65; x < 130; ++x)
        green |= qGreen(with_text.pixel(x, 2 * 33 + 32)) > 90 &&
                 qRed(with_text.pixel(x, 2 * 33 + 32)) < 60;
    EXPECT_TRUE(green); // the frame's bottom line

    QTemporaryDir dir;
    const QString svg = dir.filePath("chart.svg");
    ASSERT_TRUE(write_chart_svg(svg, script, "", false));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<svg"));
    // The SVG must carry the branch label text as well as the svg element.
    EXPECT_TRUE(text.contains("True"));
}

int main(int argc, char** argv) {
    // The offscreen platform must be set before QGuiApplication is built, so the tests paint
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
