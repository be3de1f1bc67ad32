/*
 * Tests for saving a connect panel as a picture. `paint_depth_for` and `is_bmp_name` are checked
 * on sizes and file names. `save_panel_image` is checked on the files it writes, read back as
 * bytes and as images, and on the errors it throws. `write_picture` is checked band by band,
 * together with its progress callback, its colour modes and the size limits reported by
 * `picture_size_problem`. Each file-writing test works in a fresh temporary folder supplied by the
 * `SavedPicture` fixture.
 */
#include "boxview/imageexport.h"

#include "boxview/connectpanel.h"
#include "boxview/picturewriter.h"

#include "tests/boxview/filled_item.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quill;

namespace {

TConnectItem* black_box(int x, int y, int w, int h) {
    return new fixtures::filled_item(QRect(x, y, w, h), Qt::black);
}

// Returns an empty array when the file cannot be opened, so a missing file fails the magic and
// header checks instead of throwing.
QByteArray read_file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bits per pixel written in a PNG's or BMP's header; 0 for anything else.
int stored_bits(const QByteArray& data) {
    if (data.startsWith("\x89PNG") && data.size() > 25) return static_cast<uchar>(data[24]);
    if (data.startsWith("BM") && data.size() > 29)
        return static_cast<uchar>(data[28]) | static_cast<uchar>(data[29]) << 8;
    return 0;
}

} // namespace

TEST(ImageExport, PaintDepthBySize) {
    struct depth_case {
        int w, h;
        paint_depth depth;
    };
    // The cases pin the limits from both sides: a side over 16000 gives monochrome, and so does a
    // 17000-row height. At 32 bits, 2048 x 4000 is 32,768,000 bytes, exactly 32000 kilobytes, and
    // stays full colour; one more row, or 3000 x 3000 (36,000,000 bytes), drops to eight bits.
    const depth_case cases[] = {
        {300, 17000, paint_depth::monochrome},
        {16001, 10, paint_depth::monochrome},
        {16000, 100, paint_depth::full_colour},
        {3000, 3000, paint_depth::eight_bit},   // 35156 kilobytes at 32 bits
        {2048, 4000, paint_depth::full_colour}, // exactly 32000 kilobytes
        {2048, 4001, paint_depth::eight_bit},
        {2000, 2000, paint_depth::full_colour},
    };
    for (const auto& c : cases)
        EXPECT_EQ(paint_depth_for(c.w, c.h), c.depth) << c.w << " x " << c.h;
}

TEST(ImageExport, FormatFromTheName) {
    // The test is on the last extension only and ignores case, so a ".png" folder name in the path
    // does not matter, and neither "a.bmp.png" nor "a.bmpx" counts.
    for (const char* name : {"a.bmp", "a.BMP", "dir.png/a.Bmp"})
        EXPECT_TRUE(is_bmp_name(QString::fromLatin1(name))) << name;
    for (const char* name : {"a", "a.png", "bmp", "a.bmp.png", "a.bmpx"})
        EXPECT_FALSE(is_bmp_name(QString::fromLatin1(name))) << name;
}

class SavedPicture : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(dir_.path()).filePath(name); }
    QTemporaryDir dir_;
};

TEST_F(SavedPicture, FormatsAndDepths) {
    struct save_case {
        const char* name;
        QSize size;
        const char* magic;
        paint_depth depth;
    };
    const save_case cases[] = {
        {"upper.BMP", {400, 300}, "BM", paint_depth::full_colour},
        {"no_extension", {400, 300}, "\x89PNG", paint_depth::full_colour},
        {"chart.png", {400, 300}, "\x89PNG", paint_depth::full_colour},
        {"tall.png", {300, 17000}, "\x89PNG", paint_depth::monochrome},
        {"tall.bmp", {300, 17000}, "BM", paint_depth::monochrome},
        {"large.png", {3000, 3000}, "\x89PNG", paint_depth::eight_bit},
    };
    for (const auto& c : cases) {
        TConnectPanel panel;
        TConnectItem* a = panel.add_managed_object(black_box(20, 20, 40, 20));
        // Placing b 60 rows above the bottom makes the joining line run down most of the picture's
        // height, whatever that height is.
        TConnectItem* b = panel.add_managed_object(black_box(120, c.size.height() - 60, 40, 20));
        panel.connect_objects(a, b, TConnectPanel::thick_line, TConnectPanel::closed_arrow);
        panel.resize(c.size);
        EXPECT_EQ(save_panel_image(panel, path(c.name)), c.depth) << c.name;
        const QByteArray data = read_file(path(c.name));
        EXPECT_TRUE(data.startsWith(c.magic)) << c.name;
        // Each case is expected to store 8 here, whether the returned depth is monochrome,
        // eight-bit or full colour.
        EXPECT_EQ(stored_bits(data), 8) << c.name;

        // The format is named explicitly, so the read does not depend on the file name, which for
        // "no_extension" has none.
        const QImage back(path(c.name), data.startsWith("BM") ? "BMP" : "PNG");
        ASSERT_EQ(back.size(), c.size) << c.name;
        EXPECT_EQ(back.pixel(40, 30), qRgb(0, 0, 0)) << c.name;        // inside a box
        EXPECT_EQ(back.pixel(200, 10), qRgb(255, 255, 255)) << c.name; // the panel
    }
}

TEST_F(SavedPicture, MonochromeHoldsOnlyBlackAndWhite) {
    TConnectPanel panel;
    // The box is a light colour that is not white, so the test shows monochrome mapping it to
    // white rather than keeping it as grey.
    panel.add_managed_object(new fixtures::filled_item(QRect(20, 20, 100, 40), QColor(0xEC, 0xE9, 0xD8)));
    panel.add_managed_object(black_box(20, 16900, 40, 20));
    panel.resize(300, 17000);
    ASSERT_EQ(save_panel_image(panel, path("mono.png")), paint_depth::monochrome);
    const QImage back(path("mono.png"));
    EXPECT_EQ(back.pixel(50, 40), qRgb(255, 255, 255)); // light grey turns white
    EXPECT_EQ(back.pixel(30, 16910), qRgb(0, 0, 0));
}

TEST_F(SavedPicture, LeavesSelectionsOut) {
    TConnectPanel panel;
    TConnectItem* a = panel.add_managed_object(black_box(20, 20, 40, 20));
    panel.recompute_size();
    panel.select_only(a);
    save_panel_image(panel, path("plain.png"));
    // Saving leaves the panel with nothing selected, not just a picture without handles.
    EXPECT_FALSE(panel.is_selected(a));
    const QImage back(path("plain.png"));
    EXPECT_EQ(back.pixel(16, 16), qRgb(255, 255, 255)); // no handle at the corner
}

TEST_F(SavedPicture, FailuresReachTheCaller) {
    TConnectPanel panel;
    panel.add_managed_object(black_box(20, 20, 40, 20));
    panel.recompute_size();
    const QString missing = path("no/such/folder/x.png");
    EXPECT_THROW(save_panel_image(panel, missing), image_export_error);
    EXPECT_FALSE(QFile::exists(missing));

    // A folder of that name cannot be replaced by the picture.
    QDir(dir_.path()).mkdir(QStringLiteral("taken.png"));
    EXPECT_THROW(save_panel_image(panel, path("taken.png")), image_export_error);
    // Counting files checks that the failed save left no partial or temporary file behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 0);

    TConnectPanel empty;
    empty.resize(0, 0);
    // A 0 x 0 panel gives no picture to write, so the save throws before any file is created.
    EXPECT_THROW(save_panel_image(empty, path("empty.png")), image_export_error);
    EXPECT_FALSE(QFile::exists(path("empty.png")));
}

// ---- pictures of any size, band by band ----------------------------------------------

namespace {

// Stripes of the text colours a class diagram uses, crossing the band seams.
void paint_stripes(QPainter& p, const QRect& area) {
    // In the monochrome check below, qGray gives green 64, grey 128, red 87 and black 0, all below
    // 176, so these turn black; silver (192) and the light cream turn white.
    const QColor colours[] = {QColor(0, 128, 0), QColor(128, 128, 128), QColor(255, 0, 0),
                              QColor(192, 192, 192), QColor(248, 244, 234), Qt::black};
    p.fillRect(area, Qt::white);
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRect(10 + 40 * i, 0, 30, 100000), colours[i]);
    // Rows 500 to 529 straddle row 512, where the first band ends, so a seam error would show at
    // rows 511, 512 and 515.
    p.fillRect(QRect(0, 500, 300, 30), Qt::black); // across the first seam
}

} // namespace

TEST_F(SavedPicture, BandsMakeTheWholePictureInItsColours) {
    const QSize size(300, 1300); // three bands of 512 rows
    // At width 300 a band is 512 rows, so 1300 rows take three calls to the progress callback,
    // reporting 512, 1024 and then the last 276 rows.
    ASSERT_EQ(band_rows(size.width()), 512);
    QImage whole(size, QImage::Format_RGB32);
    {
        QPainter p(&whole);
        paint_stripes(p, whole.rect());
    }
    struct colour_case {
        const char* name;
        picture_colours colours;
    };
    for (const colour_case& c : {colour_case{"full.png", picture_colours::full},
                                 colour_case{"full.BMP", picture_colours::full},
                                 colour_case{"mono.png", picture_colours::monochrome},
                                 colour_case{"mono.bmp", picture_colours::monochrome}}) {
        std::vector<int> steps;
        write_picture(path(c.name), size, paint_stripes, c.colours,
                      [&steps](int done, int rows) {
                          EXPECT_EQ(rows, 1300);
                          steps.push_back(done);
                      });
        EXPECT_EQ(steps, (std::vector<int>{512, 1024, 1300})) << c.name;
        const QByteArray data = read_file(path(c.name));
        EXPECT_TRUE(data.startsWith(is_bmp_name(path(c.name)) ? "BM" : "\x89PNG")) << c.name;
        const QImage back(path(c.name), is_bmp_name(path(c.name)) ? "BMP" : "PNG");
        ASSERT_EQ(back.size(), size) << c.name;
        const bool mono = c.colours == picture_colours::monochrome;
        // x = 5 is the white margin and each other x falls inside one stripe; the rows sit on both
        // sides of each seam and at the top and bottom.
        for (int y : {0, 511, 512, 515, 1023, 1024, 1299})
            for (int x : {5, 25, 65, 105, 145, 185, 225})
                if (mono) {
                    // Text colours turn black, shadows and bands white.
                    const QRgb expected = qGray(whole.pixel(x, y)) < 176 ? qRgb(0, 0, 0)
                                                                         : qRgb(255, 255, 255);
                    EXPECT_EQ(back.pixel(x, y), expected) << c.name << " " << x << "," << y;
                } else {
                    EXPECT_EQ(back.pixel(x, y), whole.pixel(x, y)) << c.name << " " << x << "," << y;
                }
        if (mono) {
            EXPECT_EQ(back.pixel(25, 10), qRgb(0, 0, 0));  // green
            EXPECT_EQ(back.pixel(65, 10), qRgb(0, 0, 0));  // grey
            EXPECT_EQ(back.pixel(145, 10), qRgb(255, 255, 255)); // shadow
        }
    }
}

TEST_F(SavedPicture, TooBigForTheFormatSaysSo) {
    struct size_case {
        const char* name;
        QSize size;
        bool fits;
    };
    // The BMP cases bracket its limit: at 3 bytes a pixel, 30000 squared is 2.7e9 bytes and fits,
    // while 40000 squared (4.8e9) and 1000000 x 1500 (4.5e9) do not. PNG is refused only for a
    // zero side.
    const size_case cases[] = {
        {"a.bmp", {30000, 30000}, true},  // 2.7 GB
        {"a.bmp", {40000, 40000}, false}, // 4.8 GB
        {"a.BMP", {1000000, 1500}, false},
        {"a.png", {40000, 40000}, true},
        {"a.png", {2000000000, 1}, true},
        {"a.png", {0, 10}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picture_size_problem(QString::fromLatin1(c.name), c.size).isEmpty(), c.fits)
            << c.name << " " << c.size.width() << " x " << c.size.height();
    // Nothing is painted nor written for a picture the format cannot hold.
    bool painted = false;
    try {
        // The size is rejected before painting starts, so the painter callback must never run.
        write_picture(path("huge.bmp"), {40000, 40000}, [&painted](QPainter&, const QRect&) {
            painted = true;
        });
        ADD_FAILURE() << "no error";
    } catch (const image_export_error& e) {
        EXPECT_NE(std::string(e.what()).find("more than a BMP file holds"), std::string::npos)
            << e.what();
    }
    EXPECT_FALSE(painted);
    EXPECT_FALSE(QFile::exists(path("huge.bmp")));
}

TEST_F(SavedPicture, StoppedSavingLeavesTheOldFile) {
    QFile old(path("kept.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // A throw from the progress callback stands for the user stopping the save partway.
    struct stop {};
    EXPECT_THROW(write_picture(path("kept.png"), {200, 2000}, paint_stripes, picture_colours::full,
                               [](int, int) { throw stop(); }),
                 stop);
    // The old content survives and it is still the only file, so the stopped save replaced nothing
    // and left no temporary file.
    EXPECT_EQ(read_file(path("kept.png")), QByteArray("old"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
}
