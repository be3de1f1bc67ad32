// The print job: how the current document goes onto paper (margins, colours,
// wrapping, line numbers) with a header and a footer of several lines of
// left, centred and right texts, where $PAGENUM$, $PAGECOUNT$, $TIME$, $DATE$
// and $TITLE$ are filled in on every page. Printing and pagination are
// QScintilla's printer; the job draws the header and footer around its pages.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QPointer>
#include <QString>
#include <Qsci/qsciscintilla.h>

#include <array>
#include <memory>
#include <vector>

class QPrinter;
class QsciPrinter;

namespace quill {

enum class margin_unit { mm, cm, inches, thousandths };

// The ten margins in the order the Page Setup dialog reads them.
enum margin_field {
    m_left,
    m_right,
    m_top,
    m_bottom,
    m_gutter,
    m_header,
    m_footer,
    m_left_hf_indent,
    m_right_hf_indent,
    m_hf_internal,
    margin_field_count
};

struct print_margins {
    margin_unit unit = margin_unit::mm;
    bool mirror = false;
    // A margin in `unit` (in millimetres inside).
    double value(margin_field f) const { return from_mm(mm_[f], unit); }
    void set_value(margin_field f, double v) { mm_[f] = to_mm(v, unit); }
    double mm(margin_field f) const { return mm_[f]; }

    static double to_mm(double value, margin_unit unit);
    static double from_mm(double mm, margin_unit unit);
    bool operator==(const print_margins&) const = default;

private:
    std::array<double, margin_field_count> mm_{25, 15, 25, 25, 0, 15, 15, 2, 2, 0.5};
};

// Alignment of a header or footer item.
enum hf_alignment { align_left = 0, align_right = 1, align_centre = 2 };

struct hf_item {
    QString text;
    QFont font;
    int alignment = align_left;
    int line = 1; // 1-based line of the header or footer
    bool operator==(const hf_item&) const = default;
};

// A header or a footer.
struct hf_part {
    std::vector<hf_item> items;
    QFont default_font;
    bool frame_line = false; // a line under the header, above the footer
    bool frame_box = false;
    bool frame_shading = false; // filled with the shading colour
    QColor line_colour = Qt::black;
    QColor shading_colour{192, 192, 192};
    bool mirror_position = false; // left and right items change sides on even pages

    void add(const QString& text, const QFont& font, int alignment, int line);
    // Renumbers the lines so that they run 1, 2, 3 without gaps.
    void renumber();
    int line_count() const;
    bool operator==(const hf_part&) const = default;
};

// The texts of the placeholders on one page.
struct page_facts {
    int page = 1;
    int page_count = 1;
    QDateTime printed;
    QString title;
};
QString expand_placeholders(const QString& text, const page_facts& facts);

// The placeholders, as the header and footer editor inserts them.
namespace placeholder {
inline constexpr const char* page_number = "$PAGENUM$";
inline constexpr const char* page_count = "$PAGECOUNT$";
inline constexpr const char* time = "$TIME$";
inline constexpr const char* date = "$DATE$";
inline constexpr const char* title = "$TITLE$";
} // namespace placeholder

class TPrintJob {
public:
    TPrintJob();
    ~TPrintJob();

    int copies = 1;
    print_margins margins;
    bool mirror_margins() const { return margins.mirror; }
    bool colours = true;
    bool syntax_print = true;
    bool wrap = true;
    bool line_numbers = false;
    bool line_numbers_in_margin = false;
    int tab_width = 8;
    QColor paper{Qt::white};
    hf_part header;
    hf_part footer;
    QString title;

    // The header and footer items the program starts with.
    void set_default_header_footer();

    // The document to print.
    void set_editor(QsciScintilla* editor) { editor_ = editor; }
    QsciScintilla* editor() const { return editor_; }

    // The printer the job prints on (also the one the printer dialogs set up).
    QsciPrinter& printer();

    // Prints the editor's text on the job's printer: all pages, one copy.
    // The number of pages printed; -1 when the printer cannot be painted on.
    int print();
    // The number of pages of the last print.
    int page_count() const { return page_count_; }

private:
    class printer_type;
    friend class printer_type;

    QPointer<QsciScintilla> editor_;
    std::unique_ptr<printer_type> printer_;
    int page_count_ = 0;
};

} // namespace quill
