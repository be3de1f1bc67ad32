// The print job: margins and their units, the header and footer items and
// their placeholders, and a real print of a coloured document into a PDF file
// that poppler's tools read back.
#include "editor/colourings.h"
#include "editor/mysynedit.h"
#include "printing/printjob.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <Qsci/qsciprinter.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace quill;

namespace {

std::string slurp(const QString& path) {
    // The path is encoded for the local file system. The whole file is read as bytes, and the
    // result is empty if the file cannot be opened.
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs one of poppler's tools; its output, or nothing when it is not installed.
std::optional<QString> run_tool(const char* tool, const QStringList& arguments) {
    // nullopt means the tool is not on the PATH. An empty string means it failed, exited non-zero
    // or ran past 60 seconds. Otherwise the result is its standard output as UTF-8.
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST(PrintJob, StartValues) {
    TPrintJob job;
    // This fills in the header and footer items checked below.
    job.set_default_header_footer();
    EXPECT_EQ(job.copies, 1);
    EXPECT_EQ(job.margins.unit, margin_unit::mm);
    // These are the start margins in mm, indexed in margin_field order.
    const double start[] = {25, 15, 25, 25, 0, 15, 15, 2, 2, 0.5};
    for (int f = 0; f < margin_field_count; ++f)
        EXPECT_DOUBLE_EQ(job.margins.value(margin_field(f)), start[f]) << f;
    EXPECT_FALSE(job.margins.mirror);
    EXPECT_TRUE(job.colours);
    EXPECT_TRUE(job.syntax_print);
    EXPECT_TRUE(job.wrap);
    EXPECT_FALSE(job.line_numbers);
    EXPECT_FALSE(job.line_numbers_in_margin);
    EXPECT_EQ(job.tab_width, 8);
    EXPECT_EQ(job.paper, QColor(Qt::white));
    // The header has a box and shading; the footer has no frame at all.
    EXPECT_TRUE(job.header.frame_box && job.header.frame_shading && !job.header.frame_line);
    EXPECT_FALSE(job.footer.frame_box || job.footer.frame_shading || job.footer.frame_line);
    EXPECT_EQ(job.header.default_font.family(), QStringLiteral("Arial"));
    // The header font's size is set in pixels, not points.
    EXPECT_EQ(job.header.default_font.pixelSize(), 13);
    // Each row gives the part, the item index, line, alignment, point size and text. A point size
    // of -1 means QFont reports no point size, as it does for a font sized in pixels.
    const struct {
        const hf_part* part;
        int index, line, alignment, point_size;
        const char* text;
    } items[] = {
        {&job.header, 0, 1, align_left, -1, "This is the first line in the header"},
        {&job.header, 1, 1, align_right, -1, "Page: $PAGENUM$ of $PAGECOUNT$"},
        {&job.header, 2, 2, align_left, -1, "$TITLE$"},
        {&job.header, 3, 2, align_right, 6, "Print Date: $DATE$. Time: $TIME$"},
        {&job.footer, 0, 1, align_right, -1, "$PAGENUM$/$PAGECOUNT$"},
        {&job.footer, 1, 1, align_left, 6, "Printed by Quillpad"},
    };
    EXPECT_EQ(job.header.items.size(), 4u);
    EXPECT_EQ(job.footer.items.size(), 2u);
    for (const auto& i : items) {
        const hf_item& item = i.part->items.at(i.index);
        EXPECT_EQ(item.text, QString::fromLatin1(i.text));
        EXPECT_EQ(item.line, i.line) << i.text;
        EXPECT_EQ(item.alignment, i.alignment) << i.text;
        EXPECT_EQ(item.font.pointSize(), i.point_size) << i.text;
    }
}

TEST(PrintJob, PlaceholderExpansion) {
    // A fixed time makes the expected text known.
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5));
    const page_facts facts{3, 12, when, QStringLiteral("main.cpp *")};
    // The date and time use the current locale's short format, the same as the expansion.
    const QString date = QLocale().toString(when.date(), QLocale::ShortFormat);
    const QString time = QLocale().toString(when.time(), QLocale::ShortFormat);
    const struct {
        const char* text;
        QString expected;
    } rows[] = {
        {"Page: $PAGENUM$ of $PAGECOUNT$", QStringLiteral("Page: 3 of 12")},
        {"$PAGENUM$/$PAGECOUNT$", QStringLiteral("3/12")},
        {"$TITLE$", QStringLiteral("main.cpp *")},
        {"Print Date: $DATE$. Time: $TIME$",
         QStringLiteral("Print Date: ") + date + QStringLiteral(". Time: ") + time},
        {"$pagenum$ in any case", QStringLiteral("3 in any case")},
        {"no placeholder, $5 and $UNKNOWN$", QStringLiteral("no placeholder, $5 and $UNKNOWN$")},
        {"$$PAGENUM$$", QStringLiteral("$3$")},
        {"", QString()},
    };
    // Names match in any case. Unknown names and lone "$" signs stay, and "$$PAGENUM$$" keeps its
    // outer dollars to give "$3$".
    for (const auto& r : rows)
        EXPECT_EQ(expand_placeholders(QString::fromLatin1(r.text), facts), r.expected) << r.text;
    // A title that holds a placeholder is printed as it is.
    const page_facts odd{1, 2, when, QStringLiteral("$PAGECOUNT$.txt")};
    // The inserted title is not expanded again.
    EXPECT_EQ(expand_placeholders(QStringLiteral("$TITLE$ $PAGENUM$"), odd),
              QStringLiteral("$PAGECOUNT$.txt 1"));
}

TEST(PrintJob, MarginUnitsAndLineNumbers) {
    print_margins m;
    const struct {
        margin_unit unit;
        double left; // 25 mm
    } rows[] = {{margin_unit::mm, 25},
                {margin_unit::cm, 2.5},
                {margin_unit::inches, 25 / 25.4},
                {margin_unit::thousandths, 25000 / 25.4}};
    for (const auto& r : rows) {
        m.unit = r.unit;
        EXPECT_NEAR(m.value(m_left), r.left, 1e-9);
    }
    m.unit = margin_unit::inches;
    // set_value reads the number in the current unit, so 1 inch is stored as 25.4 mm.
    m.set_value(m_top, 1);
    EXPECT_DOUBLE_EQ(m.mm(m_top), 25.4);

    hf_part part;
    part.add(QStringLiteral("a"), QFont(), align_left, 2);
    part.add(QStringLiteral("b"), QFont(), align_right, 5);
    part.add(QStringLiteral("c"), QFont(), align_centre, 2);
    // renumber maps the distinct lines in ascending order to 1, 2, and so on: 2 becomes 1 and 5
    // becomes 2. line_count counts the distinct lines.
    part.renumber();
    EXPECT_EQ(part.items[0].line, 1);
    EXPECT_EQ(part.items[1].line, 2);
    EXPECT_EQ(part.items[2].line, 1);
    EXPECT_EQ(part.line_count(), 2);
}

TEST(PrintJob, ColouredDocumentToPdf) {
    // The test is skipped without pdfinfo and pdftotext, since the PDF is checked through them.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    QTemporaryDir dir;
    // Set QUILL_KEEP_PDF to keep the folder and its PDF and PNG files.
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("QUILL_KEEP_PDF"));
    TMySynEdit editor;
    editor.set_colouring(HighlighterOfIndex(2)); // C/C++
    editor.load_text(slurp(QStringLiteral(QUILL_SAMPLES "/c++.cpp")));
    // The sample has more than 300 lines, so it fills several pages.
    ASSERT_GT(editor.lines(), 300);

    TPrintJob job;
    job.set_default_header_footer();
    job.set_editor(&editor);
    job.title = QStringLiteral("c++.cpp *");
    const QString pdf = dir.path() + QStringLiteral("/code.pdf");
    // The job prints to a PDF file on A4 instead of a printer.
    job.printer().setOutputFormat(QPrinter::PdfFormat);
    job.printer().setOutputFileName(pdf);
    job.printer().setPageSize(QPageSize(QPageSize::A4));
    // print returns the number of pages printed, and page_count must agree with it.
    const int pages = job.print();
    ASSERT_GT(pages, 2);
    EXPECT_EQ(job.page_count(), pages);

    const auto info = run_tool("pdfinfo", {pdf});
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))))
        << info->toStdString();

    auto text = run_tool("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text);
    text->replace(QChar(0xFB01), QStringLiteral("fi")); // the font's ligature of "fi"
    // pdftotext separates pages with form feeds. A final form feed leaves an empty last piece,
    // which is dropped.
    QStringList sheets = text->split(QLatin1Char('\f'));
    if (sheets.size() > pages && sheets.last().trimmed().isEmpty()) sheets.removeLast();
    ASSERT_EQ(sheets.size(), pages);
    // The header prints today's date in the locale's short format.
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    // Every page must carry all header and footer lines with its own page number.
    for (int p = 1; p <= pages; ++p) {
        const QString& sheet = sheets[p - 1];
        for (const QString& expected :
             {QStringLiteral("This is the first line in the header"),
              QStringLiteral("Page: %1 of %2").arg(p).arg(pages), QStringLiteral("c++.cpp *"),
              QStringLiteral("Print Date: ") + today, QStringLiteral("%1/%2").arg(p).arg(pages),
              QStringLiteral("Printed by Quillpad")})
            EXPECT_TRUE(sheet.contains(expected))
                << "page " << p << " lacks " << expected.toStdString();
        // No placeholder is left over.
        EXPECT_FALSE(sheet.contains(QLatin1Char('$'))) << "page " << p;
    }
    // The code is all there, from its first line to its last.
    EXPECT_TRUE(
        sheets.first().contains(QStringLiteral("Order processing tool for a small warehouse")));
    EXPECT_TRUE(text->contains(QStringLiteral("namespace {")));

    // The page is printed in the document's colours: a picture of the first page
    // holds coloured (not grey) ink.
    const auto ppm =
        run_tool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                              QStringLiteral("-png"), pdf, dir.path() + QStringLiteral("/page")});
    ASSERT_TRUE(ppm);
    QImage page(dir.path() + QStringLiteral("/page-1.png"));
    // pdftoppm may pad the page number in the file name, so both names are tried.
    if (page.isNull()) page.load(dir.path() + QStringLiteral("/page-01.png"));
    ASSERT_FALSE(page.isNull());
    int coloured = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // A pixel counts as coloured when its channels differ by more than 60. Grey and black
            // have equal channels and never count.
            if (std::max({c.red(), c.green(), c.blue()}) -
                    std::min({c.red(), c.green(), c.blue()}) >
                60)
                ++coloured;
        }
    EXPECT_GT(coloured, 50);

    // Without colours the same text prints in black only.
    job.colours = false;
    const QString grey = dir.path() + QStringLiteral("/grey.pdf");
    job.printer().setOutputFileName(grey);
    EXPECT_EQ(job.print(), pages);
    ASSERT_TRUE(
        run_tool("pdftoppm", {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"),
                              QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                              QStringLiteral("-png"), grey, dir.path() + QStringLiteral("/grey")}));
    QImage plain(dir.path() + QStringLiteral("/grey-1.png"));
    if (plain.isNull()) plain.load(dir.path() + QStringLiteral("/grey-01.png"));
    ASSERT_FALSE(plain.isNull());
    int plain_coloured = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) -
                    std::min({c.red(), c.green(), c.blue()}) >
                60)
                ++plain_coloured;
        }
    // The grey print must have fewer than a tenth as many coloured pixels as the coloured one.
    EXPECT_LT(plain_coloured, coloured / 10);
    // The editor is as it was.
    EXPECT_EQ(editor.tabWidth(), 8);
    EXPECT_EQ(editor.marginWidth(0), 0);
}
