/*
 * Builds and drives the page setup dialog for a print job. The first tab holds a unit choice, ten
 * margin number fields and six option checks. The second tab holds a toolbar and, for both header
 * and footer, three text boxes for left, centre and right text, plus frame checks and two colour
 * swatches. set_job fills every widget from a TPrintJob, and apply_to writes them back into a job,
 * refusing on an unparsable number. margins_ holds the margins in the unit being shown, so that
 * unit_chosen can redisplay the fields in a new unit. Toolbar commands act on current_, the header
 * or footer box that last had focus, and are enabled only while it has focus.
 */
#include "printing/pagesetup.h"

#include "printing/printtexts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace quill {

namespace {

// Listed in the order of margin_unit, since combo indexes are cast straight to that enum.
const char* const units_items[] = {"mm", "cm", "Inches", "Thousandths Of Inches"};
// Number boxes in the order of margin_field.
const char* const number_labels[margin_field_count] = {"Left:",
                                                       "Right:",
                                                       "Top:",
                                                       "Bottom:",
                                                       "Gutter",
                                                       "Header:",
                                                       "Footer:",
                                                       "LeftHFTextIndent:",
                                                       "RightHFTextIndent:",
                                                       "HFInternalMargin:"};
// Option boxes: mirror margins first, then the five print options.
const char* const option_captions[] = {
    "Mirror margins", "Line numbers", "Print line numbers in margin",
    "Syntax print",   "Use colors",   "Wrap lines"};
// part_captions, frame_line_captions and the member arrays are all indexed by part: 0 is the
// header, 1 the footer.
const char* const part_captions[] = {"Header", "Footer"};
const char* const frame_line_captions[] = {"Line under", "Line above"};
// Box 0, 1 and 2 hold left, centre and right text; make_part, fill_part and read_part all rely on
// this order.
const char* const box_captions[] = {"Left", "Center", "Right"};
// Alignment of the text in box 0, 1 and 2.
const int box_alignments[] = {align_left, align_centre, align_right};
const char* const invalid_number = "Invalid number!";

struct hf_command {
    const char* caption;
    const char* placeholder; // nullptr: a font command
};
// The order is fixed: make_header_footer_tab wires the font commands by index, 5 to 8, so an entry
// added before them would shift which action does what.
const hf_command hf_commands[] = {
    {"Page number", placeholder::page_number},
    {"Num. pages", placeholder::page_count},
    {"Time", placeholder::time},
    {"Date", placeholder::date},
    {"Title", placeholder::title},
    {"Font", nullptr},
    {"Bold", nullptr},
    {"Italic", nullptr},
    {"Underline", nullptr},
};

// Numbers are written without group separators, so 1234.5 shows as "1234.5" with the default
// locale's decimal point. The same locale parses the fields back.
QLocale number_locale() {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// The font of a line: that of its first character.
QFont line_font(const QTextBlock& block) {
    const QTextBlock::iterator it = block.begin();
    // An empty line has no fragment, so its font comes from the block's char format, which
    // fill_part and line_style set for this reason.
    if (!it.atEnd()) return it.fragment().charFormat().font();
    return block.charFormat().font();
}

} // namespace

TColourSwatch::TColourSwatch(QWidget* parent) : QWidget(parent) {
    setFixedSize(24, 18);
}

void TColourSwatch::set_colour(const QColor& c) {
    colour_ = c;
    update();
}

// The dotted frame is drawn one pixel in from the right and bottom edges so that it stays inside
// the widget's rectangle.
void TColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), colour_);
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TPageSetupDlg::TPageSetupDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPageSetupDlg"));
    setWindowTitle(QString::fromLatin1(messages::page_setup));
    // Error reports and the font and colour choices go through these function members, and every
    // other method calls them rather than the Qt dialogs directly.
    report_error = [this](const QString& text) {
        QMessageBox::critical(this, windowTitle(), text, QMessageBox::Ok);
    };
    choose_font = [this](QFont& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, this);
        if (ok) font = chosen;
        return ok;
    };
    choose_colour = [this](QColor& colour) {
        const QColor chosen = QColorDialog::getColor(colour, this);
        if (chosen.isValid()) colour = chosen;
        return chosen.isValid();
    };

    auto* column = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->addTab(make_margins_tab(), QStringLiteral("Margins && Options"));
    tabs_->addTab(make_header_footer_tab(), QStringLiteral("Header && Footer"));
    column->addWidget(tabs_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    connect(tabs_, &QTabWidget::currentChanged, this, [this] { update_commands(); });
    // Focus is followed only inside this dialog. A box taking focus becomes current_; focus on any
    // other control in the dialog keeps current_ but disables the commands through
    // update_commands.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr || !isAncestorOf(now)) return;
        for (auto& part : boxes_)
            for (QTextEdit* box : part)
                if (box == now) current_ = box;
        update_commands();
    });
    // current_ starts at the header's left box so that commands always have a target, even though
    // they stay disabled until a box has focus.
    current_ = boxes_[0][0];
    update_commands();
}

QWidget* TPageSetupDlg::make_margins_tab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    units_ = new QComboBox(page);
    for (const char* item : units_items)
        units_->addItem(QString::fromLatin1(item));
    grid->addWidget(units_, 0, 0, 1, 4);
    for (int f = 0; f < margin_field_count; ++f) {
        auto* label = new QLabel(QString::fromLatin1(number_labels[f]), page);
        numbers_[f] = new QLineEdit(page);
        numbers_[f]->setMaximumWidth(90);
        label->setBuddy(numbers_[f]);
        // Fields 0 to 4 go in columns 0 and 1, and fields 5 to 9 in columns 2 and 3. Example:
        // field 7 gives row 1 + 7 % 5 = 3, with its label in column 2 and its edit in column 3.
        grid->addWidget(label, 1 + f % 5, (f / 5) * 2);
        grid->addWidget(numbers_[f], 1 + f % 5, (f / 5) * 2 + 1);
    }
    auto* options = new QVBoxLayout;
    for (const char* caption : option_captions) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), page);
        options->addWidget(box);
        // checks_ follows option_captions, so index 0 is mirror margins and 1 to 5 are the print
        // options that set_job and apply_to address by index.
        checks_ << box;
    }
    options->addStretch();
    grid->addLayout(options, 0, 4, 6, 1);
    connect(units_, &QComboBox::currentIndexChanged, this, &TPageSetupDlg::unit_chosen);
    return page;
}

QWidget* TPageSetupDlg::make_header_footer_tab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* bar = new QToolBar(page);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const auto& c : hf_commands) {
        QAction* action = bar->addAction(QString::fromLatin1(c.caption));
        commands_ << action;
        if (c.placeholder != nullptr) {
            const QString text = QString::fromLatin1(c.placeholder);
            // Placeholder commands insert their text at the caret of the box that last had focus.
            // The text is read back as it is and expanded only when printing.
            connect(action, &QAction::triggered, this, [this, text] {
                if (current_ != nullptr) current_->textCursor().insertText(text);
            });
        }
    }
    // Font asks for a whole font through choose_font; Bold, Italic and Underline each flip one
    // property of the current line's font.
    connect(commands_[5], &QAction::triggered, this, [this] { line_style({}, true); });
    connect(commands_[6], &QAction::triggered, this,
            [this] { line_style([](QFont& f) { f.setBold(!f.bold()); }, false); });
    connect(commands_[7], &QAction::triggered, this,
            [this] { line_style([](QFont& f) { f.setItalic(!f.italic()); }, false); });
    connect(commands_[8], &QAction::triggered, this,
            [this] { line_style([](QFont& f) { f.setUnderline(!f.underline()); }, false); });
    column->addWidget(bar);
    column->addWidget(make_part(0));
    column->addWidget(make_part(1));
    return page;
}

QWidget* TPageSetupDlg::make_part(int part) {
    auto* group = new QGroupBox(QString::fromLatin1(part_captions[part]));
    auto* grid = new QGridLayout(group);
    for (int b = 0; b < 3; ++b) {
        grid->addWidget(new QLabel(QString::fromLatin1(box_captions[b])), 0, b);
        auto* box = new QTextEdit(group);
        box->setAcceptRichText(false);
        // Each line of a box is one item of the header or footer, so wrapping would change what
        // the user sees, not the text itself.
        box->setLineWrapMode(QTextEdit::NoWrap); // a line of the box is a line of the part
        box->setMinimumSize(150, 60);
        box->document()->setDefaultTextOption(QTextOption(b == 0   ? Qt::AlignLeft
                                                          : b == 1 ? Qt::AlignHCenter
                                                                   : Qt::AlignRight));
        grid->addWidget(box, 1, b);
        boxes_[part][b] = box;
    }
    mirror_position_[part] = new QCheckBox(QStringLiteral("Mirror position"), group);
    grid->addWidget(mirror_position_[part], 2, 0);
    auto* look = new QGroupBox(QStringLiteral("Appearance"), group);
    auto* row = new QGridLayout(look);
    frame_line_[part] = new QCheckBox(QString::fromLatin1(frame_line_captions[part]), look);
    frame_box_[part] = new QCheckBox(QStringLiteral("Box"), look);
    frame_shadow_[part] = new QCheckBox(QStringLiteral("Shadow"), look);
    row->addWidget(frame_line_[part], 0, 0);
    row->addWidget(frame_box_[part], 0, 1);
    row->addWidget(frame_shadow_[part], 0, 2);
    const char* const colour_captions[] = {"Line color", "Shadow color"};
    for (int s = 0; s < 2; ++s) {
        swatches_[part][s] = new TColourSwatch(look);
        auto* button = new QPushButton(QString::fromLatin1(colour_captions[s]), look);
        colour_buttons_[part][s] = button;
        row->addWidget(swatches_[part][s], 1, s * 2);
        row->addWidget(button, 1, s * 2 + 1);
        TColourSwatch* swatch = swatches_[part][s];
        // The swatch is captured by pointer and keeps its colour when choose_colour is cancelled.
        connect(button, &QPushButton::clicked, this, [this, swatch] {
            QColor colour = swatch->colour();
            if (choose_colour(colour)) swatch->set_colour(colour);
        });
    }
    grid->addWidget(look, 2, 1, 1, 2);
    return group;
}

QCheckBox* TPageSetupDlg::check_box(const QString& caption) const {
    // This searches every check box in the dialog by caption. "Mirror position", "Box" and
    // "Shadow" appear in both parts, so only the first one findChildren yields is returned.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        if (box->text() == caption) return box;
    return nullptr;
}

QAction* TPageSetupDlg::command(const QString& caption) const {
    for (QAction* a : commands_)
        if (a->text() == caption) return a;
    return nullptr;
}

QAbstractButton* TPageSetupDlg::colour_button(int part, bool shading) const {
    // `shading` serves as the index: false is the line colour button and true the shadow colour
    // button.
    return colour_buttons_[part][shading];
}

void TPageSetupDlg::update_commands() {
    const bool on = current_ != nullptr && current_->hasFocus();
    for (QAction* a : commands_)
        a->setEnabled(on);
}

void TPageSetupDlg::line_style(const std::function<void(QFont&)>& change, bool ask_font) {
    if (current_ == nullptr) return;
    // Styles apply per line: the font is taken from the first character and written over the whole
    // block. Example: toggling Bold on "Page 1" when "P" is bold makes the entire line not bold.
    QTextCursor cursor = current_->textCursor();
    const int caret = cursor.position();
    QTextBlock block = cursor.block();
    QFont font = line_font(block);
    if (ask_font) {
        if (!choose_font(font)) return;
    } else {
        change(font);
    }
    cursor.setPosition(block.position());
    // length() counts the block separator, so the selection ends one position earlier and covers
    // only the line's characters.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setFont(font);
    cursor.setCharFormat(format);
    // The block format is set too, so an empty line keeps the font and line_font can read it back.
    // The caret is then put back where it was.
    cursor.setBlockCharFormat(format);
    cursor.setPosition(caret);
    current_->setTextCursor(cursor);
}

// ---- filling and reading --------------------------------------------------------

void TPageSetupDlg::show_margins() {
    const QLocale locale = number_locale();
    for (int f = 0; f < margin_field_count; ++f)
        numbers_[f]->setText(locale.toString(margins_.value(margin_field(f)), 'g', 10));
}

void TPageSetupDlg::unit_chosen(int index) {
    // A negative index means the combo has no selection, and the same index means no change, so
    // neither converts anything.
    if (index < 0 || index == shown_unit_) return;
    unit_changing_ = true;
    const QLocale locale = number_locale();
    // The typed values belong to the unit still on screen, so they are stored under shown_unit_
    // before switching to the new one.
    margins_.unit = margin_unit(shown_unit_);
    for (int f = 0; f < margin_field_count; ++f) {
        bool ok = false;
        const double v = locale.toDouble(numbers_[f]->text(), &ok);
        // The first unparsable field gets focus and reading stops. Later fields keep the values
        // margins_ already held, and the unit still switches.
        if (!ok) {
            numbers_[f]->setFocus();
            break;
        }
        margins_.set_value(margin_field(f), v);
    }
    // Once margins_ carries the new unit, show_margins rewrites every field from margins_.value in
    // that unit.
    margins_.unit = margin_unit(index);
    shown_unit_ = index;
    show_margins();
    // apply_to reads unit_changing_ and leaves the job's unit alone while this conversion is in
    // progress.
    unit_changing_ = false;
}

void TPageSetupDlg::fill_part(int part, const hf_part& from) {
    // Items are renumbered on a copy because `from` is const.
    hf_part items = from;
    items.renumber();
    for (QTextEdit* box : boxes_[part]) {
        QTextCharFormat format;
        format.setFont(from.default_font);
        box->setCurrentCharFormat(format);
        // The default font applies to text typed into a box later; each item below carries its own
        // font.
        box->document()->setDefaultFont(from.default_font);
    }
    frame_line_[part]->setChecked(from.frame_line);
    frame_box_[part]->setChecked(from.frame_box);
    frame_shadow_[part]->setChecked(from.frame_shading);
    swatches_[part][0]->set_colour(from.line_colour);
    swatches_[part][1]->set_colour(from.shading_colour);
    mirror_position_[part]->setChecked(from.mirror_position);
    for (const hf_item& item : items.items) {
        // Any alignment other than left or centre lands in the right box.
        const int b = item.alignment == align_left ? 0 : item.alignment == align_centre ? 1 : 2;
        QTextEdit* box = boxes_[part][b];
        QTextCursor cursor(box->document());
        cursor.movePosition(QTextCursor::End);
        // The first item goes into the empty block every document starts with; each later item
        // starts a new line. Example: left items "A" then "B" give two lines, "A" and "B".
        if (!box->document()->isEmpty()) cursor.insertBlock();
        QTextCharFormat format;
        format.setFont(item.font);
        cursor.setBlockCharFormat(format);
        cursor.insertText(item.text, format);
    }
}

void TPageSetupDlg::set_job(const TPrintJob& job) {
    // Boxes are cleared first because fill_part appends lines after any existing text.
    for (auto& part : boxes_)
        for (QTextEdit* box : part)
            box->clear();
    margins_ = job.margins;
    shown_unit_ = static_cast<int>(job.margins.unit);
    {
        // Blocking signals keeps unit_chosen from running here, since it would read the old field
        // text as numbers in the job's unit.
        const QSignalBlocker block(units_);
        units_->setCurrentIndex(shown_unit_);
    }
    show_margins();
    checks_[0]->setChecked(job.margins.mirror);
    checks_[1]->setChecked(job.line_numbers);
    checks_[2]->setChecked(job.line_numbers_in_margin);
    checks_[3]->setChecked(job.syntax_print);
    checks_[4]->setChecked(job.colours);
    checks_[5]->setChecked(job.wrap);
    fill_part(0, job.header);
    fill_part(1, job.footer);
    current_ = boxes_[0][0];
    update_commands();
}

void TPageSetupDlg::read_part(int part, hf_part& to) const {
    to.frame_line = frame_line_[part]->isChecked();
    to.frame_box = frame_box_[part]->isChecked();
    to.frame_shading = frame_shadow_[part]->isChecked();
    to.line_colour = swatches_[part][0]->colour();
    to.shading_colour = swatches_[part][1]->colour();
    to.mirror_position = mirror_position_[part]->isChecked();
    to.items.clear();
    // Left, centre, right: a line of text is an item on that line of the part.
    const int order[] = {0, 1, 2};
    for (int b : order) {
        const QTextDocument* doc = boxes_[part][b]->document();
        if (doc->isEmpty()) continue;
        int line = 0;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            ++line;
            // The empty line after a last line break is no line of the text.
            if (!block.next().isValid() && block.text().isEmpty() && line > 1) break;
            to.add(block.text(), line_font(block), box_alignments[b], line);
        }
    }
}

bool TPageSetupDlg::apply_to(TPrintJob& job) {
    // The unit comes from the combo. The margin values follow it because unit_chosen has already
    // rewritten the fields in that unit.
    if (!unit_changing_) job.margins.unit = margin_unit(units_->currentIndex());
    const QLocale locale = number_locale();
    for (int f = 0; f < margin_field_count; ++f) {
        bool ok = false;
        const double v = locale.toDouble(numbers_[f]->text(), &ok);
        if (!ok) {
            // On failure, job.margins already holds the unit and every field before the bad one,
            // while the options and the header and footer are untouched.
            report_error(QString::fromLatin1(invalid_number));
            return false;
        }
        job.margins.set_value(margin_field(f), v);
    }
    job.margins.mirror = checks_[0]->isChecked();
    job.line_numbers = checks_[1]->isChecked();
    job.line_numbers_in_margin = checks_[2]->isChecked();
    job.syntax_print = checks_[3]->isChecked();
    job.colours = checks_[4]->isChecked();
    job.wrap = checks_[5]->isChecked();
    // Header and footer are rebuilt from scratch, since read_part clears each part's items first.
    read_part(0, job.header);
    read_part(1, job.footer);
    return true;
}

} // namespace quill
