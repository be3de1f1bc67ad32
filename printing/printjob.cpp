/*
 * Turns the print job's settings into paper output. Margin unit conversion, header and footer line
 * bookkeeping and placeholder filling all serve the printer subclass, whose formatPage
 * QScintilla's printer calls for each page; it returns the body rectangle and draws the header and
 * footer bands around it. TPrintJob::print prepares the editor and printer, then runs the editor
 * through printRange twice: once to count pages and once to draw them with the count known.
 * Afterwards it puts back the editor's tab width and margin. All margin arithmetic is in
 * millimetres, converted to device pixels only while a page is laid out.
 */
#include "printing/printjob.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace quill {

namespace {

// The header and footer texts the program starts with.
const char* const header_first_line = "This is the first line in the header";
const char* const header_page = "Page: $PAGENUM$ of $PAGECOUNT$";
const char* const header_date = "Print Date: $DATE$. Time: $TIME$";
const char* const footer_page = "$PAGENUM$/$PAGECOUNT$";
const char* const footer_printed_by = "Printed by Quillpad";

constexpr double mm_per_inch = 25.4;

// Fonts given in screen pixels (96 per inch) keep their size on paper.
QFont paper_font(QFont font) {
    // A 13 px font becomes 13 * 72 / 96 = 9.75 pt; fonts already given in points have no pixel
    // size and pass unchanged.
    if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return font;
}

} // namespace

// ---- margins ----------------------------------------------------------------------

double print_margins::to_mm(double value, margin_unit unit) {
    // Each factor is the millimetres in one unit: 2 cm gives 20 mm, 1 inch gives 25.4 mm, and 1
    // thousandth of an inch gives 0.0254 mm.
    switch (unit) {
    case margin_unit::mm:
        return value;
    case margin_unit::cm:
        return value * 10;
    case margin_unit::inches:
        return value * mm_per_inch;
    case margin_unit::thousandths:
        return value * mm_per_inch / 1000;
    }
    // Reached only for a value outside the enum, which is then taken as millimetres.
    return value;
}

double print_margins::from_mm(double mm, margin_unit unit) {
    return mm / to_mm(1, unit);
}

// ---- header and footer ------------------------------------------------------------

void hf_part::add(const QString& text, const QFont& font, int alignment, int line) {
    items.push_back({text, font, alignment, line});
}

void hf_part::renumber() {
    std::vector<int> lines;
    for (const hf_item& item : items)
        lines.push_back(item.line);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    for (hf_item& item : items)
        item.line = static_cast<int>(std::lower_bound(lines.begin(), lines.end(), item.line) -
                                     lines.begin()) +
                    1;
}

// The highest line number, not the count of distinct lines, so gaps left before renumber count as
// blank lines; 0 for a part without items.
int hf_part::line_count() const {
    int n = 0;
    for (const hf_item& item : items)
        n = std::max(n, item.line);
    return n;
}

QString expand_placeholders(const QString& text, const page_facts& facts) {
    // A text without '$' is returned as is, without building the table or reading the locale.
    if (!text.contains(QLatin1Char('$'))) return text;
    // The default locale; time and date appear in its short format.
    const QLocale locale;
    const std::pair<const char*, QString> values[] = {
        {placeholder::page_number, QString::number(facts.page)},
        {placeholder::page_count, QString::number(facts.page_count)},
        {placeholder::time, locale.toString(facts.printed.time(), QLocale::ShortFormat)},
        {placeholder::date, locale.toString(facts.printed.date(), QLocale::ShortFormat)},
        {placeholder::title, facts.title},
    };
    // One pass from left to right, so that a title holding a placeholder stays as it is.
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // At each '$' the keys are tried in table order, ignoring case, so "$pagenum$" is filled
        // in too; the first match is replaced and the scan jumps past it.
        if (text[i] == QLatin1Char('$'))
            for (const auto& [name, value] : values) {
                const QLatin1String key(name);
                if (QStringView(text).mid(i).startsWith(key, Qt::CaseInsensitive)) {
                    out += value;
                    i += key.size();
                    replaced = true;
                    break;
                }
            }
        // Any other character, including a '$' that starts no key, is copied unchanged.
        if (!replaced) out += text[i++];
    }
    return out;
}

// ---- the printer ------------------------------------------------------------------

class TPrintJob::printer_type : public QsciPrinter {
public:
    explicit printer_type(TPrintJob& job) : QsciPrinter(QPrinter::HighResolution), job_(job) {}

    void formatPage(QPainter& painter, bool drawing, QRect& area, int page) override;

    // formatPage raises this to the highest page number it has been called with; print() resets it
    // before counting.
    int pages = 0; // pages laid out so far
    // Read by draw_part to fill placeholders; formatPage sets page for each page, and print() sets
    // the rest.
    page_facts facts;

private:
    // Height of a header or footer in device pixels; 0 without items.
    double part_height(const hf_part& part) const;
    double line_height(const hf_part& part, int line) const;
    void draw_part(QPainter& painter, const hf_part& part, const QRectF& band, bool header,
                   bool even) const;
    // Millimetres to device pixels at the printer's resolution: at 600 dpi, 25.4 mm is 600 px and
    // 10 mm about 236 px.
    double px(double mm) const { return mm * resolution() / mm_per_inch; }

    TPrintJob& job_;
};

// A line is as tall as its tallest item font; the part's default font sets the height only for a
// line number with no items. The first item replaces the default height rather than being compared
// with it, so a small item font gives a short line.
double TPrintJob::printer_type::line_height(const hf_part& part, int line) const {
    double h =
        QFontMetricsF(paper_font(part.default_font), const_cast<printer_type*>(this)).height();
    bool any = false;
    for (const hf_item& item : part.items)
        if (item.line == line) {
            const double ih =
                QFontMetricsF(paper_font(item.font), const_cast<printer_type*>(this)).height();
            h = any ? std::max(h, ih) : ih;
            any = true;
        }
    return h;
}

double TPrintJob::printer_type::part_height(const hf_part& part) const {
    const int lines = part.line_count();
    // A part without items has height 0, which makes formatPage ignore its band and draw_part skip
    // it.
    if (lines == 0) return 0;
    // The internal margin above the first line and below the last, plus the lines: two 50 px lines
    // with 0.5 mm at 600 dpi give about 11.8 + 100 + 11.8 = 123.6 px.
    double h = 2 * px(job_.margins.mm(m_hf_internal));
    for (int line = 1; line <= lines; ++line)
        h += line_height(part, line);
    return h;
}

// Sets area to the body rectangle QScintilla prints the text into; for a page that is only laid
// out (drawing false) it stops there.
void TPrintJob::printer_type::formatPage(QPainter& painter, bool drawing, QRect& area, int page) {
    // Uses max because pages may be formatted more than once in a pass.
    pages = std::max(pages, page);
    const print_margins& m = job_.margins;
    const QRectF paper = paperRect(QPrinter::DevicePixel);
    const bool even = page % 2 == 0;
    double left = m.mm(m_left), right = m.mm(m_right);
    // With mirrored margins, even pages swap the left and right margins and put the gutter on the
    // right.
    if (m.mirror && even) std::swap(left, right);
    // The gutter lies on the binding side.
    if (m.mirror && even)
        right += m.mm(m_gutter);
    else
        left += m.mm(m_gutter);
    // The horizontal body edges, shared by the body, the header and the footer; paperRect is the
    // whole sheet because print() sets full-page mode.
    const double x0 = px(left), x1 = paper.width() - px(right);

    const double header_h = part_height(job_.header);
    const double footer_h = part_height(job_.footer);
    // The header band starts m_header below the paper top; the footer band ends m_footer above the
    // paper bottom and extends upward by its height.
    const QRectF header_band(x0, px(m.mm(m_header)), x1 - x0, header_h);
    const double footer_bottom = paper.height() - px(m.mm(m_footer));
    const QRectF footer_band(x0, footer_bottom - footer_h, x1 - x0, footer_h);
    double top = px(m.mm(m_top));
    // The body starts below the top margin, or lower if the header band reaches further down: a 25
    // mm top margin with a header at 15 mm that is 12 mm tall puts the body at 27 mm. The footer
    // limits the bottom the same way.
    if (header_h > 0) top = std::max(top, header_band.bottom());
    double bottom = paper.height() - px(m.mm(m_bottom));
    if (footer_h > 0) bottom = std::min(bottom, footer_band.top());
    // The height is at least one pixel, so tall header and footer bands cannot give the printer an
    // empty or negative body.
    area = QRectF(x0, top, x1 - x0, std::max(1.0, bottom - top)).toRect();

    if (!drawing) return;
    // The current page for $PAGENUM$ must be set before the header is drawn.
    facts.page = page;
    // save/restore keep the pen, brush and font set here from carrying over into the rest of the
    // page's drawing.
    painter.save();
    draw_part(painter, job_.header, header_band, true, even);
    draw_part(painter, job_.footer, footer_band, false, even);
    painter.restore();
}

void TPrintJob::printer_type::draw_part(QPainter& painter, const hf_part& part, const QRectF& band,
                                        bool header, bool even) const {
    // Nothing is drawn for an empty part, not even its frame.
    if (band.height() <= 0) return;
    // Lines are 0.2 mm wide but never thinner than one device pixel.
    const double pen_width = std::max(1.0, px(0.2));
    // The shading goes first so the box and line are drawn over it.
    if (part.frame_shading) painter.fillRect(band, part.shading_colour);
    painter.setPen(QPen(part.line_colour, pen_width));
    painter.setBrush(Qt::NoBrush);
    if (part.frame_box) painter.drawRect(band);
    if (part.frame_line) {
        // The single frame line runs along the header's bottom edge or the footer's top edge, the
        // side facing the body.
        const double y = header ? band.bottom() : band.top();
        painter.drawLine(QPointF(band.left(), y), QPointF(band.right(), y));
    }
    // Texts sit between the two indents inside the band, starting one internal margin below its
    // top.
    const double xl = band.left() + px(job_.margins.mm(m_left_hf_indent));
    const double xr = band.right() - px(job_.margins.mm(m_right_hf_indent));
    double y = band.top() + px(job_.margins.mm(m_hf_internal));
    painter.setPen(Qt::black);
    for (int line = 1, lines = part.line_count(); line <= lines; ++line) {
        const double h = line_height(part, line);
        for (const hf_item& item : part.items) {
            if (item.line != line) continue;
            int alignment = item.alignment;
            // On even pages with mirror_position, left and right items swap sides; centred items
            // stay put.
            if (part.mirror_position && even && alignment != align_centre)
                alignment = alignment == align_left ? align_right : align_left;
            // Bottom alignment in each line's box lines up items of different font heights along
            // the bottom of the line.
            const Qt::Alignment flags =
                Qt::AlignBottom | (alignment == align_left    ? Qt::AlignLeft
                                   : alignment == align_right ? Qt::AlignRight
                                                              : Qt::AlignHCenter);
            painter.setFont(paper_font(item.font));
            // Placeholders are filled in for this page at drawing time.
            painter.drawText(QRectF(xl, y, xr - xl, h), flags | Qt::TextSingleLine,
                             expand_placeholders(item.text, facts));
        }
        y += h;
    }
}

// ---- the job ----------------------------------------------------------------------

TPrintJob::TPrintJob() : printer_(std::make_unique<printer_type>(*this)) {
    // Defaults: Arial at 13 px for both parts (9.75 pt on paper), a shaded box around the header
    // and no frame on the footer. Items come only from set_default_header_footer.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    header.default_font = font;
    footer.default_font = font;
    header.frame_box = true;
    header.frame_shading = true;
}

TPrintJob::~TPrintJob() = default;

QsciPrinter& TPrintJob::printer() {
    return *printer_;
}

void TPrintJob::set_default_header_footer() {
    const QFont normal = header.default_font;
    QFont small = normal;
    // The small font is the header's default font at 6 pt. Both parts lose their previous items.
    small.setPointSize(6);
    header.items.clear();
    footer.items.clear();
    header.add(QString::fromLatin1(header_first_line), normal, align_left, 1);
    header.add(QString::fromLatin1(header_page), normal, align_right, 1);
    header.add(QString::fromLatin1(placeholder::title), normal, align_left, 2);
    header.add(QString::fromLatin1(header_date), small, align_right, 2);
    footer.add(QString::fromLatin1(footer_page), footer.default_font, align_right, 1);
    footer.add(QString::fromLatin1(footer_printed_by), small, align_left, 1);
}

int TPrintJob::print() {
    QsciScintilla* ed = editor_.data();
    // Without an editor nothing is printed and 0 is returned, unlike the -1 for a printer that
    // cannot be painted on.
    if (ed == nullptr) return 0;
    printer_type& p = *printer_;
    // Full page makes device coordinates start at the paper's edge, which formatPage's margin
    // arithmetic relies on.
    p.setFullPage(true);
    p.setCopyCount(std::max(1, copies));
    p.setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);

    // The editor prints with the job's settings and is put back afterwards.
    using base = QsciScintillaBase;
    // Colours print on white only when both colour and syntax printing are on; otherwise the
    // output is black on white.
    ed->SendScintilla(base::SCI_SETPRINTCOLOURMODE, colours && syntax_print
                                                        ? base::SC_PRINT_COLOURONWHITE
                                                        : base::SC_PRINT_BLACKONWHITE);
    // These editor settings change only for printing and are restored after both passes, whether
    // or not painting started.
    const int old_tab = ed->tabWidth();
    const int old_margin = ed->marginWidth(0);
    const bool old_numbers = ed->marginLineNumbers(0);
    ed->setTabWidth(tab_width);
    if (line_numbers || line_numbers_in_margin) {
        ed->setMarginLineNumbers(0, true);
        // Margin 0 is sized to a row of nines one digit longer than the line count: 1234 lines
        // give "99999".
        ed->setMarginWidth(0, QString(QString::number(ed->lines()).size() + 1, QLatin1Char('9')));
    } else {
        // Without line numbers the margin is hidden by a width of 0, and marginLineNumbers keeps
        // its old value.
        ed->setMarginWidth(0, 0);
    }

    QPainter painter;
    int printed = -1;
    if (painter.begin(&p)) {
        // The page count stays 1 until the first pass has counted the pages.
        p.facts = {1, 1, QDateTime::currentDateTime(), title};
        // First only lay the pages out, to know their number; then print them all.
        p.pages = 0;
        constexpr int beyond_any_page = 1 << 30;
        // A range starting beyond any real page makes the first pass lay pages out without
        // printing them, while formatPage records the highest page; setFromTo(0, 0) then selects
        // all pages for the real pass.
        p.setFromTo(beyond_any_page, beyond_any_page);
        p.printRange(ed, painter);
        page_count_ = p.pages;
        // The second pass uses the counted total for $PAGECOUNT$.
        p.facts.page_count = page_count_;
        p.setFromTo(0, 0);
        p.printRange(ed, painter);
        painter.end();
        // printed stays -1 when painter.begin fails.
        printed = page_count_;
    }
    ed->setTabWidth(old_tab);
    ed->setMarginLineNumbers(0, old_numbers);
    ed->setMarginWidth(0, old_margin);
    return printed;
}

} // namespace quill
