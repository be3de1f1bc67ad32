#include "boxview/imageexport.h"

#include "boxview/connectpanel.h"

#include "tests/boxview/filled_item.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quill;

namespace {

TConnectItem* black_box(int x, int y, int w, int h) {
    return new fixtures::filled_item(QRect(x, y, w, h), Qt::black);
}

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
        TConnectItem* b = panel.add_managed_object(black_box(120, c.size.height() - 60, 40, 20));
        panel.connect_objects(a, b, TConnectPanel::thick_line, TConnectPanel::closed_arrow);
        panel.resize(c.size);
        EXPECT_EQ(save_panel_image(panel, path(c.name)), c.depth) << c.name;
        const QByteArray data = read_file(path(c.name));
        EXPECT_TRUE(data.startsWith(c.magic)) << c.name;
        EXPECT_EQ(stored_bits(data), 8) << c.name;

        const QImage back(path(c.name), data.startsWith("BM") ? "BMP" : "PNG");
        ASSERT_EQ(back.size(), c.size) << c.name;
        EXPECT_EQ(back.pixel(40, 30), qRgb(0, 0, 0)) << c.name;        // inside a box
        EXPECT_EQ(back.pixel(200, 10), qRgb(255, 255, 255)) << c.name; // the panel
    }
}

TEST_F(SavedPicture, MonochromeHoldsOnlyBlackAndWhite) {
    TConnectPanel panel;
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
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 0);

    TConnectPanel empty;
    empty.resize(0, 0);
    EXPECT_THROW(save_panel_image(empty, path("empty.png")), image_export_error);
    EXPECT_FALSE(QFile::exists(path("empty.png")));
}
