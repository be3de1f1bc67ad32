/*
 * Runs the export options dialog for one office application. The constructor builds a General tab
 * and a Keywords tab, then fills them from `extra_`. Values pass between the widgets and an
 * `export_form` through `form()` and `set_form()`. `fields_` maps each `option_field` to its edit
 * or history combo, `boxes_` maps check box names to boxes, and `extra_` holds the font and
 * colours that have no edit. Settings are read at show time (once in the constructor for Visio)
 * and written whenever the dialog closes. Start runs the checks, makes the output folder, then
 * hands a request to the Visio, Word or other drawing export. User interaction goes through the
 * replaceable `message`, `warning_yes_no`, `status`, `open_document`, `choose_font` and
 * `choose_colour` members set in the constructor.
 */
#include "exportui/exportdialog.h"

#include "editor/mysynedit.h"
#include "export/officedrawing.h"
#include "export/wordexport.h"
#include "exportui/outputfolder.h"
#include "find/historycombo.h"
#include "layout/xmls2script.h"
#include "text/inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace quill {

namespace {

// Converts with the view's explicit length, so a view that is not null-terminated converts
// correctly.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Gives the UTF-8 bytes of the text, the encoding `qs` reads back.
std::string ss(const QString& s) {
    return s.toStdString();
}

// One check box the General tab can create: its object name, which is also its key in `boxes_`,
// and its caption.
struct box_def {
    const char* name;
    const char* caption;
};
// `add_box` only creates boxes named in this table; it finds them by name.
const box_def check_boxes[] = {
    {"cb_keyword", "Display keyword"},
    {"cb_lineno", "Display line number"},
    {"cb_statement", "Display source code"},
    {"cb_charlimit", "Maximal code text limit "},
    {"cb_setpheight", "Reset Page height to fit content"},
    {"cb_onlyheight", "Only when Page height not enough"},
    {"cb_setpwidth", "Reset Page width to fit content"},
    {"cb_onlywidth", "Only when Page width not enough"},
    {"cb_centerdraw", "Center Drawing"},
    {"cb_pagesize", "Default Page Size (inch)"},
};

const char* const reset_hint = "Click to set default text";

// Windows colour values (0x00BBGGRR) and Qt colours.
QColor colour_of(std::uint32_t value) {
    // The lowest byte is red, the next green, the third blue. For example, 0x00336699 gives red
    // 0x99, green 0x66 and blue 0x33.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// The inverse of `colour_of`. Alpha is dropped, so the top byte is always zero.
std::uint32_t value_of(const QColor& c) {
    return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
           (static_cast<std::uint32_t>(c.blue()) << 16);
}

// The icon size is set to the pixmap's own size so the swatch shows unscaled at 28 by 14 pixels.
void paint_swatch(QToolButton* button, const QColor& colour) {
    QPixmap swatch(28, 14);
    swatch.fill(colour);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

// Builds a `std::tm` from Qt's local time. The year counts from 1900 and the month from 0, as
// `std::tm` requires. The weekday, day of the year and daylight flag stay zero.
std::tm local_now() {
    const QDateTime now = QDateTime::currentDateTime();
    std::tm t{};
    t.tm_year = now.date().year() - 1900;
    t.tm_mon = now.date().month() - 1;
    t.tm_mday = now.date().day();
    t.tm_hour = now.time().hour();
    t.tm_min = now.time().minute();
    t.tm_sec = now.time().second();
    return t;
}

// The hourglass from the first check until the export returns.
struct busy_cursor {
    // The constructor and destructor pair the override, so every return from `start` restores the
    // cursor.
    busy_cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~busy_cursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TExportOptionsDialog::TExportOptionsDialog(office_app app, ini_file* settings,
                                           const QString& program_folder, txml2script* engine,
                                           QWidget* parent)
    : QDialog(parent), app_(app), settings_(settings), program_folder_(program_folder),
      engine_(engine) {
    // The object name is "fm" followed by the application's settings section.
    setObjectName(QStringLiteral("fm") + qs(section_of(app)));
    setWindowTitle(qs(export_caption(app)));
    setModal(true);
    // Starts from the application's defaults, with the proposed output folder in place of the
    // default one.
    extra_ = default_form(app, ss(program_folder_));
    extra_.outpath = ss(default_output_folder());

    // Each hook below is a member, so callers can replace it before the dialog is used.
    message = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    warning_yes_no = [this](const QString& text) {
        return QMessageBox::warning(this, QStringLiteral("Warning"), text,
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // By default the status text goes nowhere; `finished` is its only caller here.
    status = [](const QString&) {};
    open_document = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    // Returns true only when the user accepts a font; otherwise `font` is left as it was.
    choose_font = [this](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok) font = chosen;
        return ok;
    };
    // A cancelled colour dialog returns an invalid colour, which counts as a refusal and leaves
    // `colour` unchanged.
    choose_colour = [this](QColor& colour, const QString& title) {
        const QColor chosen = QColorDialog::getColor(colour, this, title);
        if (chosen.isValid()) colour = chosen;
        return chosen.isValid();
    };

    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);
    // The pages must exist before `set_form`, because `set_form` reaches the widgets through
    // `fields_` and `boxes_`.
    build_general();
    build_keywords();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* start_button = new QPushButton(QStringLiteral("Start"), this);
    start_button->setObjectName(QStringLiteral("bt_start"));
    start_button->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bt_cancel"));
    buttons->addWidget(start_button);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(start_button, &QPushButton::clicked, this, &TExportOptionsDialog::start);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Shows `extra_`'s values in the widgets just built.
    set_form(extra_);
    // The Visio dialog reads its settings once, the others at every show.
    if (app_ == office_app::visio) read_settings();
}

namespace {

// The General page in a scroll area as wide as the page and at most
// `max_page_height` high, so that every dialog with its Start button fits a
// 1366 x 768 screen; a taller page scrolls.
constexpr int max_page_height = 520;

// Wraps the General page. Horizontal scrolling is off, so the page is always laid out at the
// area's width.
class general_scroll : public QScrollArea {
public:
    explicit general_scroll(QWidget* page) {
        setWidget(page);
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // Adds the scroll bar's width so a vertical bar never covers the page. The height is capped at
    // `max_page_height`.
    QSize sizeHint() const override {
        const QSize page = widget()->sizeHint();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return {page.width() + bar, std::min(page.height(), max_page_height)};
    }
    // Lets the area shrink to at most 200 pixels high, but never narrower than the page.
    QSize minimumSizeHint() const override {
        return {sizeHint().width(), std::min(sizeHint().height(), 200)};
    }
};

} // namespace

// Returns null for a field this application's dialog did not build, such as the stencils outside
// Visio.
QWidget* TExportOptionsDialog::field(option_field f) const {
    return fields_.value(static_cast<int>(f), nullptr);
}

// Builds the General tab. Which groups and fields appear depends on the application, and each
// field created is registered in `fields_`.
void TExportOptionsDialog::build_general() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    const bool visio = app_ == office_app::visio;
    const bool page_size = app_ == office_app::word || app_ == office_app::powerpoint;

    // A second insert under the same field id would replace the first in `fields_`.
    auto add_line = [&](QFormLayout* form, option_field f, const QString& label) {
        auto* edit = new QLineEdit;
        edit->setObjectName(qs(field_name(f)));
        fields_.insert(static_cast<int>(f), edit);
        form->addRow(label, edit);
        return edit;
    };
    // Both stencil combos share the "STENPATH" history section. Each combo is given `settings_`.
    auto add_path = [&](QFormLayout* form, option_field f, const QString& label,
                        const char* history) {
        auto* box = new THistoryComboBox;
        box->setObjectName(qs(field_name(f)));
        box->set_section(QString::fromLatin1(history));
        box->set_settings(settings_);
        box->setMinimumWidth(320);
        fields_.insert(static_cast<int>(f), box);
        form->addRow(label, box);
        return box;
    };
    // Adds a right-aligned Default button that calls the given member function of the dialog.
    auto default_button = [&](QFormLayout* form, const char* name, auto handler) {
        auto* b = new QPushButton(QStringLiteral("Default"));
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, handler);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(b);
        form->addRow(row);
    };
    // Returns null when `name` is not in `check_boxes`, and then nothing is added to the layout.
    auto add_box = [&](QLayout* to, const char* name) {
        for (const auto& def : check_boxes)
            if (qstrcmp(def.name, name) == 0) {
                auto* box = new QCheckBox(QString::fromLatin1(def.caption));
                box->setObjectName(QString::fromLatin1(name));
                boxes_.insert(QString::fromLatin1(name), box);
                to->addWidget(box);
                return box;
            }
        return static_cast<QCheckBox*>(nullptr);
    };

    auto* shapes = new QGroupBox(visio ? QStringLiteral("Stencil and master shapes")
                                       : QStringLiteral("Shapes"));
    auto* upper = new QFormLayout(shapes);
    // Visio takes stencils and master shape limits. The other applications take a shape size, a
    // font and a fill colour instead.
    if (visio) {
        add_path(upper, option_field::stenpath_withcode, QStringLiteral("Stencil with code:"),
                 "STENPATH");
        add_path(upper, option_field::stenpath_withoutcode, QStringLiteral("Stencil without code:"),
                 "STENPATH");
        add_line(upper, option_field::maxwidth,
                 QStringLiteral("Max width of a master shape (inch):"));
        add_line(upper, option_field::maxheight,
                 QStringLiteral("Max height of a master shape (inch):"));
    } else {
        add_line(upper, option_field::maxwidth, QStringLiteral("Width of a shape (inch):"));
        add_line(upper, option_field::maxheight, QStringLiteral("Height of a shape (inch):"));
        // Excel gets its character limit here. The other applications get a limit edit beside a
        // check box in the "Shapes show" group.
        if (app_ == office_app::excel)
            add_line(upper, option_field::charlimit,
                     QStringLiteral("Maximal code characters in a shape:"));
        // These labels and buttons exist only outside Visio, so in the Visio dialog the pointers
        // stay null; `refresh_font_labels` checks for that.
        auto* font_row = new QHBoxLayout;
        font_name_label_ = new QLabel;
        font_name_label_->setObjectName(QStringLiteral("lb_fontname"));
        font_size_label_ = new QLabel;
        font_size_label_->setObjectName(QStringLiteral("lb_fontsize"));
        auto* set_font = new QPushButton(QStringLiteral("Set Font"));
        set_font->setObjectName(QStringLiteral("bt_setfont"));
        font_colour_ = new QToolButton;
        font_colour_->setObjectName(QStringLiteral("bt_fontcolour"));
        font_colour_->setToolTip(QStringLiteral("Font colour"));
        font_row->addWidget(font_name_label_);
        font_row->addWidget(font_size_label_);
        font_row->addStretch(1);
        font_row->addWidget(font_colour_);
        font_row->addWidget(set_font);
        upper->addRow(QStringLiteral("Font:"), font_row);
        colour_box_ = new QToolButton;
        colour_box_->setObjectName(QStringLiteral("ColorBox1"));
        colour_box_->setToolTip(QStringLiteral("Fill colour of the shapes"));
        upper->addRow(QStringLiteral("Fill colour:"), colour_box_);
        // Starts the font dialog from the font in `extra_`, so the dialog opens on the current
        // choice.
        connect(set_font, &QPushButton::clicked, this, [this] {
            QFont font(QString::fromStdString(extra_.font_name), extra_.font_size);
            font.setBold(extra_.font_bold);
            font.setItalic(extra_.font_italic);
            font.setUnderline(extra_.font_underline);
            if (choose_font(font)) set_font_from(font);
        });
        // `extra_` and the swatch change only when the colour dialog is accepted.
        connect(font_colour_, &QToolButton::clicked, this, [this] {
            QColor c = colour_of(extra_.font_colour);
            if (!choose_colour(c, QStringLiteral("Font colour"))) return;
            extra_.font_colour = value_of(c);
            paint_swatch(font_colour_, c);
        });
        connect(colour_box_, &QToolButton::clicked, this, [this] {
            QColor c = colour_of(extra_.fill_colour);
            if (!choose_colour(c, QStringLiteral("Fill colour"))) return;
            extra_.fill_colour = value_of(c);
            paint_swatch(colour_box_, c);
        });
    }
    default_button(upper, "bt_default_upper", &TExportOptionsDialog::upper_defaults);
    column->addWidget(shapes);

    auto* spacing = new QGroupBox(QStringLiteral("Spacing and page"));
    auto* lower = new QFormLayout(spacing);
    // Visio's template sits with the spacing. The other applications place theirs in the Files
    // group.
    if (visio)
        add_path(lower, option_field::temlpath, QStringLiteral("Drawing template:"), "TEMLPATH");
    add_line(lower, option_field::distance,
             QStringLiteral("Vertical space between shapes (inch):"));
    add_line(lower, option_field::cheight, QStringLiteral("Height of the page header (inch):"));
    add_line(lower, option_field::hdistance,
             QStringLiteral("Horizontal space between shapes (inch):"));
    if (visio) {
        add_line(lower, option_field::hfont, QStringLiteral("Height of a text line (inch):"));
        add_line(lower, option_field::wfont, QStringLiteral("Width of a character (inch):"));
    }
    default_button(lower, "bt_default_lower", &TExportOptionsDialog::lower_defaults);
    column->addWidget(spacing);

    // Only Word and PowerPoint have page size fields.
    if (page_size) {
        auto* size = new QGroupBox(QStringLiteral("Page"));
        auto* form = new QFormLayout(size);
        auto* row = new QHBoxLayout;
        add_box(row, "cb_pagesize");
        form->addRow(row);
        add_line(form, option_field::pagewidth, QStringLiteral("Page width (inch):"));
        add_line(form, option_field::pageheight, QStringLiteral("Page height (inch):"));
        column->addWidget(size);
    }

    auto* show = new QGroupBox(QStringLiteral("Shapes show"));
    auto* grid = new QGridLayout(show);
    auto* flags = new QVBoxLayout;
    for (const char* name : {"cb_keyword", "cb_lineno", "cb_statement"})
        add_box(flags, name);
    grid->addLayout(flags, 0, 0);
    // Excel gets neither the limit check box nor the page fitting boxes. For it, `form()` keeps
    // those flags as they are in `extra_`.
    if (app_ != office_app::excel) {
        auto* limit = new QHBoxLayout;
        add_box(limit, "cb_charlimit");
        auto* edit = new QLineEdit;
        edit->setObjectName(qs(field_name(option_field::charlimit)));
        fields_.insert(static_cast<int>(option_field::charlimit), edit);
        limit->addWidget(edit);
        flags->addLayout(limit);
        auto* fit = new QVBoxLayout;
        for (const char* name :
             {"cb_setpheight", "cb_onlyheight", "cb_setpwidth", "cb_onlywidth", "cb_centerdraw"})
            add_box(fit, name);
        grid->addLayout(fit, 0, 1);
    }
    column->addWidget(show);

    auto* files = new QGroupBox(QStringLiteral("Files"));
    auto* output = new QFormLayout(files);
    if (!visio) add_path(output, option_field::temlpath, QStringLiteral("Template:"), "TEMLPATH");
    add_path(output, option_field::outpath, QStringLiteral("Output folder:"), "OUTPATH");
    add_path(output, option_field::outname, QStringLiteral("Output file name:"), "OUTNAME");
    open_after_ = new QCheckBox(QStringLiteral("Open the file when it is written"));
    open_after_->setObjectName(QStringLiteral("cb_openresult"));
    output->addRow(open_after_);
    column->addWidget(files);
    column->addStretch(1);

    pages_->addTab(new general_scroll(page), QStringLiteral("General"));
}

// Lays the keyword groups out four to a row, filling rows left to right. For example, keyword 5
// goes to row 1, column 1.
void TExportOptionsDialog::build_keywords() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    constexpr int columns = 4;
    for (int k = 0; k < keyword_count; ++k) {
        auto* group = new QGroupBox(qs(keyword_group_captions[k]));
        auto* row = new QHBoxLayout(group);
        row->setContentsMargins(4, 2, 4, 2);
        keywords_[k] = new QLineEdit;
        keywords_[k]->setObjectName(QStringLiteral("keyword_%1").arg(k));
        resets_[k] = new QToolButton;
        resets_[k]->setObjectName(QStringLiteral("reset_%1").arg(k));
        resets_[k]->setText(QStringLiteral("D"));
        resets_[k]->setToolTip(QString::fromLatin1(reset_hint));
        row->addWidget(keywords_[k], 1);
        row->addWidget(resets_[k]);
        // `k` is captured by value, so each D button resets only its own keyword to its default.
        connect(resets_[k], &QToolButton::clicked, this,
                [this, k] { keywords_[k]->setText(qs(default_keyword(k))); });
        grid->addWidget(group, k / columns, k % columns);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    pages_->addTab(scroll, app_ == office_app::powerpoint ? QStringLiteral("Kyewords")
                                                          : QStringLiteral("Keywords"));
}

// Collects the form from the widgets on top of `extra_`. A text field with no widget comes back
// empty. A check box with no widget keeps `extra_`'s value. The font and colours always come from
// `extra_`.
export_form TExportOptionsDialog::form() const {
    export_form f = extra_;
    auto text = [this](option_field id) -> std::string {
        QWidget* w = field(id);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return ss(edit->text());
        // History combos are editable, so their current text is what the user typed or picked.
        if (auto* box = qobject_cast<QComboBox*>(w)) return ss(box->currentText());
        return {};
    };
    f.stenpath_withcode = text(option_field::stenpath_withcode);
    f.stenpath_withoutcode = text(option_field::stenpath_withoutcode);
    f.maxwidth = text(option_field::maxwidth);
    f.maxheight = text(option_field::maxheight);
    f.temlpath = text(option_field::temlpath);
    f.distance = text(option_field::distance);
    f.cheight = text(option_field::cheight);
    f.charlimit = text(option_field::charlimit);
    f.hdistance = text(option_field::hdistance);
    f.hfont = text(option_field::hfont);
    f.wfont = text(option_field::wfont);
    f.outpath = text(option_field::outpath);
    f.outname = text(option_field::outname);
    f.pagewidth = text(option_field::pagewidth);
    f.pageheight = text(option_field::pageheight);
    auto checked = [this](const char* name, bool fallback) {
        const QCheckBox* box = boxes_.value(QString::fromLatin1(name));
        return box != nullptr ? box->isChecked() : fallback;
    };
    f.cb_keyword = checked("cb_keyword", f.cb_keyword);
    f.cb_lineno = checked("cb_lineno", f.cb_lineno);
    f.cb_statement = checked("cb_statement", f.cb_statement);
    f.cb_charlimit = checked("cb_charlimit", f.cb_charlimit);
    f.cb_setpheight = checked("cb_setpheight", f.cb_setpheight);
    f.cb_onlyheight = checked("cb_onlyheight", f.cb_onlyheight);
    f.cb_setpwidth = checked("cb_setpwidth", f.cb_setpwidth);
    f.cb_onlywidth = checked("cb_onlywidth", f.cb_onlywidth);
    f.cb_centerdraw = checked("cb_centerdraw", f.cb_centerdraw);
    f.cb_pagesize = checked("cb_pagesize", f.cb_pagesize);
    for (int k = 0; k < keyword_count; ++k)
        f.keywords[k] = ss(keywords_[k]->text());
    return f;
}

// Puts each value into its widget and skips fields with no widget. Of `extra_`, only the font and
// colours are updated here.
void TExportOptionsDialog::set_form(const export_form& f) {
    auto put = [this](option_field id, const std::string& value) {
        QWidget* w = field(id);
        // An edit and a combo cannot both match, so at most one of these two branches applies.
        if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(QString::fromStdString(value));
        if (auto* box = qobject_cast<QComboBox*>(w))
            box->setEditText(QString::fromStdString(value));
    };
    put(option_field::stenpath_withcode, f.stenpath_withcode);
    put(option_field::stenpath_withoutcode, f.stenpath_withoutcode);
    put(option_field::maxwidth, f.maxwidth);
    put(option_field::maxheight, f.maxheight);
    put(option_field::temlpath, f.temlpath);
    put(option_field::distance, f.distance);
    put(option_field::cheight, f.cheight);
    put(option_field::charlimit, f.charlimit);
    put(option_field::hdistance, f.hdistance);
    put(option_field::hfont, f.hfont);
    put(option_field::wfont, f.wfont);
    put(option_field::outpath, f.outpath);
    put(option_field::outname, f.outname);
    put(option_field::pagewidth, f.pagewidth);
    put(option_field::pageheight, f.pageheight);
    auto check = [this](const char* name, bool on) {
        if (QCheckBox* box = boxes_.value(QString::fromLatin1(name))) box->setChecked(on);
    };
    check("cb_keyword", f.cb_keyword);
    check("cb_lineno", f.cb_lineno);
    check("cb_statement", f.cb_statement);
    check("cb_charlimit", f.cb_charlimit);
    check("cb_setpheight", f.cb_setpheight);
    check("cb_onlyheight", f.cb_onlyheight);
    check("cb_setpwidth", f.cb_setpwidth);
    check("cb_onlywidth", f.cb_onlywidth);
    check("cb_centerdraw", f.cb_centerdraw);
    check("cb_pagesize", f.cb_pagesize);
    for (int k = 0; k < keyword_count; ++k)
        keywords_[k]->setText(QString::fromStdString(f.keywords[k]));
    extra_.font_name = f.font_name;
    extra_.font_size = f.font_size;
    extra_.font_bold = f.font_bold;
    extra_.font_italic = f.font_italic;
    extra_.font_underline = f.font_underline;
    extra_.font_colour = f.font_colour;
    extra_.fill_colour = f.fill_colour;
    refresh_font_labels();
}

// Does nothing in the Visio dialog, which has no font or colour widgets.
void TExportOptionsDialog::refresh_font_labels() {
    if (font_name_label_ == nullptr) return;
    font_name_label_->setText(QString::fromStdString(extra_.font_name));
    font_size_label_->setText(QString::number(extra_.font_size));
    paint_swatch(font_colour_, colour_of(extra_.font_colour));
    paint_swatch(colour_box_, colour_of(extra_.fill_colour));
}

void TExportOptionsDialog::set_font_from(const QFont& font) {
    extra_.font_name = ss(font.family());
    // `pointSize()` is -1 for a font sized in pixels; the previous size is then kept.
    extra_.font_size = font.pointSize() > 0 ? font.pointSize() : extra_.font_size;
    extra_.font_bold = font.bold();
    extra_.font_italic = font.italic();
    extra_.font_underline = font.underline();
    refresh_font_labels();
}

// The current form is the starting point that the stored settings are applied to. Without a
// settings object nothing changes.
void TExportOptionsDialog::read_settings() {
    if (settings_ == nullptr) return;
    export_form f = form();
    quill::read_settings(*settings_, app_, ss(program_folder_), f);
    // Until the user picks an output folder, the documents folder's is proposed.
    if (!settings_->has_key(section_of(app_), "output")) f.outpath = ss(default_output_folder());
    set_form(f);
    // The open-after-writing box defaults to on when nothing is stored.
    open_after_->setChecked(settings_->read_bool(open_result_section, open_result_key, true));
}

// Stores the form, the open-after-writing choice and each existing history combo's list, then
// saves the settings last.
void TExportOptionsDialog::write_settings() {
    if (settings_ == nullptr) return;
    quill::write_settings(*settings_, app_, form());
    settings_->write_bool(open_result_section, open_result_key, open_after_->isChecked());
    for (option_field f : {option_field::stenpath_withcode, option_field::stenpath_withoutcode,
                           option_field::temlpath, option_field::outpath, option_field::outname})
        if (auto* box = qobject_cast<THistoryComboBox*>(field(f))) box->save();
    settings_->save();
}

// Round-trips through the form, so only the fields the defaults touch change on screen.
void TExportOptionsDialog::upper_defaults() {
    export_form f = form();
    apply_upper_defaults(app_, ss(program_folder_), f);
    set_form(f);
}

void TExportOptionsDialog::lower_defaults() {
    export_form f = form();
    apply_lower_defaults(app_, ss(program_folder_), f);
    set_form(f);
}

// Every way of closing, whether Start's caller accepts, Cancel rejects or the window closes, goes
// through here and stores the settings.
void TExportOptionsDialog::done(int result) {
    write_settings();
    QDialog::done(result);
}

// Proposes a fresh output file name at every show. It is built from the document's file name, its
// chart's function name, the application and the current time, and it replaces whatever name was
// read from the settings.
void TExportOptionsDialog::show_for(TMySynEdit* document) {
    document_ = document;
    if (app_ != office_app::visio) read_settings();
    pages_->setCurrentIndex(0);
    file_name_ = document != nullptr ? QFileInfo(document->file_path).fileName() : QString();
    function_name_ =
        document != nullptr ? QString::fromStdString(document->chart.function_name) : QString();
    export_form f = form();
    f.outname = propose_output_name(ss(file_name_), ss(function_name_), app_, local_now());
    set_form(f);
    show();
    activateWindow();
    // For Visio, focus goes straight to the output name field.
    if (app_ == office_app::visio) field(option_field::outname)->setFocus();
}

// Shows the message, then, when the event names a field that exists, switches to the General tab
// and focuses that field.
void TExportOptionsDialog::show_event(const check_event& event) {
    if (event.warning_box)
        warning_yes_no(QString::fromStdString(event.message));
    else
        message(QString::fromStdString(event.message));
    if (QWidget* w = field(event.field)) {
        pages_->setCurrentIndex(0);
        w->setFocus();
    }
}

// Runs the checks, shows what they report, prepares the output and runs the export. Any failed
// step stops here after its messages are shown.
void TExportOptionsDialog::start() {
    busy_cursor busy;
    export_form f = form();
    // The proposed folder in the documents folder counts as present: it is
    // made below, once the checks pass, right before the file is written.
    const file_probe files = files_with_default_output_folder();
    // The checks may rewrite the path and name fields of `f`, which the following lines show on
    // screen.
    check_report report = run_start_checks(app_, f, ss(program_folder_), files, local_now());
    // The fields the checks rewrote show what was used.
    export_form shown = form();
    shown.stenpath_withcode = f.stenpath_withcode;
    shown.stenpath_withoutcode = f.stenpath_withoutcode;
    shown.temlpath = f.temlpath;
    shown.outpath = f.outpath;
    shown.outname = f.outname;
    set_form(shown);
    for (const check_event& event : report.events)
        show_event(event);
    // Every event is shown before a failed check ends the start.
    if (!report.passed) return;
    // An empty output path outside Visio means no template is used. The output then goes to a new
    // file named from the same fields.
    if (app_ != office_app::visio && report.output_path.empty()) {
        // No template: a new workbook, presentation or document, saved under
        // the output name all the same.
        const check_report output = prepare_untemplated_output(app_, f, files, local_now());
        shown.outpath = f.outpath;
        shown.outname = f.outname;
        set_form(shown);
        for (const check_event& event : output.events)
            show_event(event);
        if (!output.passed) return;
        report.output_path = output.output_path;
        report.companion_path = output.companion_path;
    }
    // The proposed folder is made only now, once every check has passed.
    if (!make_default_output_folder(qs(f.outpath))) {
        show_event({std::string(option_messages::output_path_missing), option_field::outpath});
        return;
    }
    if (app_ == office_app::visio)
        run_visio(report, f);
    else
        run_drawing(report, f);
}

// Platforms named "offscreen" and "minimal" have no desktop to open the file on.
bool TExportOptionsDialog::may_open() const {
    // Never without a desktop to show it on.
    const QString platform = QGuiApplication::platformName();
    return open_after_->isChecked() && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

// Keeps the written path in `last_output_` and reports it through `status`.
void TExportOptionsDialog::finished(const QString& path) {
    last_output_ = path;
    status(QStringLiteral("Flowchart written to ") + path);
}

namespace {

// What the Visio request and the others share: the document, the texts to
// show, the spacing, the page fitting and the files.
template <class Request>
void fill_request(Request& r, TMySynEdit* document, const export_form& f,
                  const check_report& report, const QString& file_name,
                  const QString& function_name) {
    r.chart = document != nullptr ? &document->chart : nullptr;
    int column = 0, line = 1;
    // The begin bookmark's line is used when that bookmark is set; its column is not used.
    r.begin_line =
        document != nullptr && document->bookmark(TMySynEdit::begin_mark, column, line) ? line : 1;
    r.template_path = report.template_path;
    r.output_path = report.output_path;
    r.vertical_space = read_length(f.distance, false);
    r.horizontal_space = read_length(f.hdistance, false);
    r.header_height = read_length(f.cheight, true);
    r.char_limit = report.char_limit;
    r.show_keyword = f.cb_keyword;
    r.show_line_numbers = f.cb_lineno;
    r.show_code = f.cb_statement;
    r.fit_height = f.cb_setpheight;
    r.only_if_short = f.cb_onlyheight;
    r.fit_width = f.cb_setpwidth;
    r.only_if_narrow = f.cb_onlywidth;
    r.centre = f.cb_centerdraw;
    r.file_name = ss(file_name);
    r.function_name = ss(function_name);
    // Must follow the assignment of `function_name`, which `export_keywords` is given.
    r.keywords = export_keywords(f, r.function_name);
}

} // namespace

// Returns without a word when there is no document or no engine.
void TExportOptionsDialog::run_visio(const check_report& report, const export_form& f) {
    if (document_ == nullptr || engine_ == nullptr) return;
    // In place of connecting to Visio: the template and the stencil must open
    // as a Visio drawing and a Visio stencil.
    const auto cannot_open = [this](const office::office_error& e, option_field where) {
        message(qs(option_messages::visio_connect_failed) + QLatin1Char('\n') +
                QString::fromStdString(e.what()));
        field(where)->setFocus();
    };
    try {
        // The template is tried before the stencil, so a bad template is reported and focused
        // first.
        office::visio_drawing::read_file(report.template_path);
    } catch (const office::office_error& e) {
        return cannot_open(e, option_field::temlpath);
    }
    try {
        office::visio_stencil::read_file(report.stencil_path);
    } catch (const office::office_error& e) {
        // The stencil field focused is the one matching the "Display source code" choice, the same
        // choice that picks between the two stencils.
        return cannot_open(e, f.cb_statement ? option_field::stenpath_withcode
                                             : option_field::stenpath_withoutcode);
    }
    visio_export_request r;
    fill_request(r, document_, f, report, file_name_, function_name_);
    r.stencil_path = report.stencil_path;
    r.max_width = read_length(f.maxwidth, false);
    r.max_height = read_length(f.maxheight, false);
    r.line_height = read_length(f.hfont, true);
    r.char_width = read_length(f.wfont, true);

    const visio_export_result done = export_visio(r, *engine_);
    // The export's messages are shown before a failure's error, so limit messages appear even when
    // nothing was saved.
    for (const std::string& m : done.messages)
        message(QString::fromStdString(m));
    if (!done.saved) {
        message(QString::fromStdString(done.error));
        return;
    }
    const QString path = QString::fromStdString(r.output_path);
    finished(path);
    // The file was saved but holds only the template's page, so it is not opened.
    if (!done.chart_drawn) {
        message(QStringLiteral("The document has no flowchart to draw: %1 holds the template's "
                               "page only.")
                    .arg(path));
        return;
    }
    // Totals are drawn plus skipped. For example, 2 shapes skipped with 10 drawn reads "2 of 12
    // shapes".
    if (done.shapes_skipped > 0 || done.connectors_skipped > 0)
        message(QStringLiteral("The drawing %1 lacks %2 of %3 shapes and %4 of %5 connectors: "
                               "the stencil has no master for them.")
                    .arg(path)
                    .arg(done.shapes_skipped)
                    .arg(done.shapes + done.shapes_skipped)
                    .arg(done.connectors_skipped)
                    .arg(done.connectors + done.connectors_skipped));
    // Opens only when both the export and `may_open` allow it.
    if (done.show && may_open()) open_document(path);
}

// Fills the request shared by Word, Excel and PowerPoint, then sends Word to `run_word` and the
// others to the `drawing_export` hook.
void TExportOptionsDialog::run_drawing(const check_report& report, const export_form& f) {
    drawing_request r;
    fill_request(r, document_, f, report, file_name_, function_name_);
    r.app = app_;
    r.companion_path = report.companion_path;
    r.shape_width = read_length(f.maxwidth, false);
    r.shape_height = read_length(f.maxheight, false);
    r.page_width = report.page_width;
    r.page_height = report.page_height;
    r.font_name = f.font_name;
    r.font_size = f.font_size;
    r.font_bold = f.font_bold;
    r.font_italic = f.font_italic;
    r.font_underline = f.font_underline;
    r.font_colour = f.font_colour;
    r.fill_colour = f.fill_colour;
    if (app_ == office_app::word) return run_word(r);
    // Without a `drawing_export` hook, Excel and PowerPoint write nothing.
    if (!drawing_export) {
        message(QStringLiteral("%1 is not available in this version: nothing was written.")
                    .arg(qs(export_caption(app_))));
        return;
    }
    QString error;
    // `error` carries the reason on failure and an optional note on success.
    if (!drawing_export(r, error)) {
        message(error);
        return;
    }
    if (!error.isEmpty()) message(error); // what the written file lacks
    const QString path = QString::fromStdString(r.output_path);
    finished(path);
    if (!path.isEmpty() && may_open()) open_document(path);
}

// Unlike Visio, the export's messages are shown only once the file is saved; a failure shows just
// its error.
void TExportOptionsDialog::run_word(const drawing_request& r) {
    if (engine_ == nullptr) return;
    const word_export_result done = export_word(r, *engine_);
    if (!done.saved) {
        message(QString::fromStdString(done.error));
        return;
    }
    for (const std::string& m : done.messages)
        message(QString::fromStdString(m));
    const QString path = QString::fromStdString(r.output_path);
    finished(path);
    if (may_open()) open_document(path);
}

} // namespace quill
