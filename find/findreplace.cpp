/*
 * Builds the Find and Replace dialogs, the Replace Prompt shown for each hit, and a helper that
 * picks the text to search for. TSearchDialog is the shared base. Each constructor adds history
 * combo boxes and passes a table of control entries to build_options, which creates check boxes
 * and radio buttons in four group boxes and restores each one from the dialog's settings section.
 * options() turns the checked controls into search_option bits. done() writes every control's
 * state and every history back to the settings file before closing. The prompt dialog only records
 * which of its four buttons was pressed.
 */
#include "find/findreplace.h"

#include "find/historycombo.h"
#include "text/inifile.h"
#include "find/findtexts.h"
#include "editor/mysynedit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace quill {

namespace {

// Captions of the two dialogs; the shared ones once.
namespace text {
const char* const find_caption = messages::find;
const char* const replace_caption = "Replace";
const char* const prompt_caption = "Replace Prompt";
const char* const find_label = "F&ind:";
const char* const replace_label = "&Replace with:";
const char* const option_group = " Option ";
const char* const direction_group = " Direction ";
const char* const scope_group = " Scope ";
const char* const position_group = " Position ";
const char* const whole_word = "&Whole Word";
const char* const forward = "Forwar&d";
const char* const backward = "&Backward";
const char* const global = "&Globle";
const char* const selected_only = "&Selection Text";
const char* const from_cursor = "&From Cursor";
const char* const regular_expression = "Regular e&xpression";
const char* const ok = "&OK";
const char* const cancel = "&Cancel";
const char* const replace_all = "Replace &All";
} // namespace text

// Settings sections of the dialogs and their history boxes.
const char* const find_options_section = "FindOptions";
const char* const replace_options_section = "ReplaceOptions";
const char* const find_text_history = "FINDTXT";
const char* const find_history = "FIND";
const char* const replace_history = "REPLACE";

// The enum values index group_captions and the groups array in build_options, so the two must keep
// the same order.
enum group_index { option_group, direction_group, scope_group, position_group };
const char* const group_captions[] = {text::option_group, text::direction_group, text::scope_group,
                                      text::position_group};

} // namespace

// One row per control. A checked control adds its bit to options(). The default radio of each pair
// carries 0, so choosing it adds nothing.
struct TSearchDialog::control_entry {
    const char* name;
    const char* caption;
    int group; // group_index; check boxes in the option group, radios elsewhere
    bool on;   // the state when nothing is stored
    int bit;
};

namespace {

using entry = TSearchDialog::control_entry;
// The table order becomes the index into controls_ and bits_. build_options repairs radio groups
// by comparing neighbouring entries, so the two radios of a group must sit next to each other.
constexpr entry find_controls[] = {
    {"cbMatchCase", "C&ase sensetive", option_group, false, search_option::match_case},
    {"cbWholeWord", text::whole_word, option_group, false, search_option::whole_word},
    {"cbRegularExpression", text::regular_expression, option_group, false,
     search_option::regular_expression},
    {"rbForward", text::forward, direction_group, true, 0},
    {"rbBackward", text::backward, direction_group, false, search_option::backwards},
    {"rbGlobal", text::global, scope_group, true, 0},
    {"rbSelectedOnly", text::selected_only, scope_group, false, search_option::selected_only},
    {"rbFromCursor", text::from_cursor, position_group, true, 0},
    {"rbEntireScope", "&Entire document", position_group, false, search_option::entire_scope},
};
// Same layout as the find table, plus the prompt check box. Object names match the find table, but
// the values are stored under a different settings section.
constexpr entry replace_controls[] = {
    {"cbMatchCase", "Case Sense&tive", option_group, false, search_option::match_case},
    {"cbWholeWord", text::whole_word, option_group, false, search_option::whole_word},
    {"cbRegularExpression", text::regular_expression, option_group, false,
     search_option::regular_expression},
    {"cbPrompt", "&Prompt when Replace", option_group, false, search_option::prompt},
    {"rbForward", text::forward, direction_group, true, 0},
    {"rbBackward", text::backward, direction_group, false, search_option::backwards},
    {"rbGlobal", text::global, scope_group, true, 0},
    {"rbSelectedOnly", text::selected_only, scope_group, false, search_option::selected_only},
    {"rbFromCursor", text::from_cursor, position_group, true, 0},
    {"rbEntireScope", "&Entire Document", position_group, false, search_option::entire_scope},
};

// The button becomes a child of the dialog once the layout holding it is installed on the dialog.
QPushButton* add_button(QVBoxLayout* column, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption));
    button->setObjectName(QString::fromLatin1(name));
    column->addWidget(button);
    return button;
}

} // namespace

// ---- the shared dialog ----------------------------------------------------------

TSearchDialog::TSearchDialog(ini_file& settings, const char* caption, const char* options_section,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), options_section_(options_section) {
    setWindowTitle(QString::fromLatin1(caption));
    // A fixed-size hint with only a title and a close button, so the dialog offers no minimise or
    // maximise.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

// The box is tied to the given settings section. It is also kept in histories_ so that done() can
// save it. It starts with an empty edit field.
THistoryComboBox* TSearchDialog::add_history(const char* section) {
    auto* box = new THistoryComboBox(this);
    box->set_section(QString::fromLatin1(section));
    box->set_settings(&settings_);
    box->setMinimumWidth(260);
    box->setEditText(QString());
    histories_ << box;
    return box;
}

void TSearchDialog::build_options(const control_entry* entries, int count, QGridLayout* grid,
                                  int row) {
    // Group g goes to grid row row + g / 2, column g % 2. With row 1, that places Option at (1,0),
    // Direction at (1,1), Scope at (2,0) and Position at (2,1).
    QVBoxLayout* groups[4];
    for (int g = 0; g < 4; ++g) {
        auto* box = new QGroupBox(QString::fromLatin1(group_captions[g]), this);
        groups[g] = new QVBoxLayout(box);
        grid->addWidget(box, row + g / 2, g % 2);
    }
    const std::string section = options_section_;
    for (int i = 0; i < count; ++i) {
        const control_entry& e = entries[i];
        QAbstractButton* button;
        if (e.group == option_group)
            button = new QCheckBox(QString::fromLatin1(e.caption));
        else
            button = new QRadioButton(QString::fromLatin1(e.caption));
        button->setObjectName(QString::fromLatin1(e.name));
        // The stored value wins; e.on is used only when the settings file has no entry for this
        // name.
        button->setChecked(settings_.read_bool(section, e.name, e.on));
        groups[e.group]->addWidget(button);
        // controls_ and bits_ grow together, so index i in both matches entries[i] and options()
        // can pair them.
        controls_ << button;
        bits_ << e.bit;
    }
    for (auto* g : groups)
        g->addStretch();
    // A settings file that checks both or neither radio of a group keeps the default.
    for (int i = 0; i + 1 < count; ++i) {
        // Option check boxes and unpaired entries are skipped. For a radio pair, when both report
        // the same state, the entry marked on is checked. For example, forward and backward both
        // unchecked ends with forward checked. The ++i below then steps past the second radio of
        // the pair.
        if (entries[i].group == option_group || entries[i].group != entries[i + 1].group) continue;
        if (controls_[i]->isChecked() == controls_[i + 1]->isChecked())
            controls_[entries[i].on ? i : i + 1]->setChecked(true);
        ++i;
    }
}

// Linear search by object name; returns nullptr when no control has that name.
QAbstractButton* TSearchDialog::control(const QString& name) const {
    for (QAbstractButton* c : controls_)
        if (c->objectName() == name) return c;
    return nullptr;
}

// Example: with match case and backward checked, and global and from-cursor on their zero-bit
// defaults, the result is match_case | backwards.
int TSearchDialog::options() const {
    int options = 0;
    for (int i = 0; i < controls_.size(); ++i)
        if (controls_[i]->isChecked()) options |= bits_[i];
    return options;
}

// accept(), reject() and done(All) all end here. That means Cancel also stores the option states,
// and every history is saved on each close.
void TSearchDialog::done(int result) {
    const std::string section = options_section_;
    for (QAbstractButton* c : controls_)
        settings_.write_bool(section, c->objectName().toStdString(), c->isChecked());
    for (THistoryComboBox* box : histories_)
        box->save(); // writes the settings file
    QDialog::done(result);
}

// ---- Find -------------------------------------------------------------------------

TdlgFind::TdlgFind(ini_file& settings, QWidget* parent)
    : TSearchDialog(settings, text::find_caption, find_options_section, parent) {
    setObjectName(QStringLiteral("TdlgFind"));
    auto* row = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* label = new QLabel(QString::fromLatin1(text::find_label));
    text_ = add_history(find_text_history);
    label->setBuddy(text_);
    auto* line = new QHBoxLayout;
    line->addWidget(label);
    line->addWidget(text_, 1);
    grid->addLayout(line, 0, 0, 1, 2);
    // The options start at row 1, beneath the find line that spans both grid columns.
    build_options(find_controls, std::size(find_controls), grid, 1);
    row->addLayout(grid);

    auto* buttons = new QVBoxLayout;
    QPushButton* ok = add_button(buttons, "btnfind", text::ok);
    QPushButton* cancel = add_button(buttons, "btnCancel", text::cancel);
    buttons->addStretch();
    row->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the search box confirms the dialog just as OK does.
    connect(text_->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    // The layout fixes the window to its size hint, matching the fixed-size window flag.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- Replace ----------------------------------------------------------------------

TdlgReplace::TdlgReplace(ini_file& settings, QWidget* parent)
    : TSearchDialog(settings, text::replace_caption, replace_options_section, parent) {
    setObjectName(QStringLiteral("TdlgReplace"));
    auto* row = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* fields = new QGridLayout;
    auto* find_label = new QLabel(QString::fromLatin1(text::find_label));
    auto* replace_label = new QLabel(QString::fromLatin1(text::replace_label));
    find_ = add_history(find_history);
    replace_ = add_history(replace_history);
    find_label->setBuddy(find_);
    replace_label->setBuddy(replace_);
    fields->addWidget(find_label, 0, 0);
    fields->addWidget(find_, 0, 1);
    fields->addWidget(replace_label, 1, 0);
    fields->addWidget(replace_, 1, 1);
    grid->addLayout(fields, 0, 0, 1, 2);
    build_options(replace_controls, std::size(replace_controls), grid, 1);
    row->addLayout(grid);

    auto* buttons = new QVBoxLayout;
    QPushButton* ok = add_button(buttons, "btnFind", text::ok);
    QPushButton* all = add_button(buttons, "btnReplaceAll", text::replace_all);
    QPushButton* cancel = add_button(buttons, "btnCancel", text::cancel);
    buttons->addStretch();
    row->addLayout(buttons);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Replace All closes with its own result code, All, so the caller can tell it apart from OK.
    // The settings are still saved through done().
    connect(all, &QPushButton::clicked, this, [this] { done(All); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(replace_->lineEdit(), &QLineEdit::returnPressed, this, &QDialog::accept);
    // Enter in the find box goes on to the replacement instead of closing.
    connect(find_->lineEdit(), &QLineEdit::returnPressed, this, [this] { replace_->setFocus(); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// ---- Replace Prompt ---------------------------------------------------------------

TdlgReplacePrompt::TdlgReplacePrompt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TdlgReplacePrompt"));
    setWindowTitle(QString::fromLatin1(text::prompt_caption));
    auto* column = new QVBoxLayout(this);
    question_ = new QLabel(this);
    // Plain text, so the found text and replacement are shown literally even if they contain
    // markup.
    question_->setTextFormat(Qt::PlainText);
    column->addWidget(question_);
    auto* row = new QHBoxLayout;
    // Buttons are appended to buttons_ in this order. button() uses the answer's integer value as
    // the index into that list.
    const struct {
        const char* caption;
        replace_answer answer;
    } choices[] = {{"&Replace", replace_answer::replace},
                   {"&Skip", replace_answer::skip},
                   {text::replace_all, replace_answer::all},
                   {text::cancel, replace_answer::cancel}};
    for (const auto& c : choices) {
        auto* button = new QPushButton(QString::fromLatin1(c.caption), this);
        row->addWidget(button);
        buttons_ << button;
        const replace_answer a = c.answer;
        // Every button accepts the dialog, so the exec result alone does not say which was
        // pressed; callers read the stored answer instead.
        connect(button, &QPushButton::clicked, this, [this, a] {
            answer_ = a;
            accept();
        });
    }
    // Enter triggers Replace.
    buttons_.first()->setDefault(true);
    column->addLayout(row);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TdlgReplacePrompt::set_hit(const replace_hit& hit) {
    answer_ = replace_answer::cancel; // closing the dialog stops
    question_->setText(QStringLiteral("Replace \"%1\" with \"%2\" (line %3, column %4)?")
                           .arg(hit.text, hit.replacement)
                           .arg(hit.line)
                           .arg(hit.column));
}

QAbstractButton* TdlgReplacePrompt::button(replace_answer a) const {
    // QList::value returns nullptr for an index outside the four buttons.
    return buttons_.value(static_cast<int>(a));
}

// ---- the commands -----------------------------------------------------------------

QString search_text_at_caret(TMySynEdit& editor) {
    QString text = editor.selectedText();
    // A selection of two or more characters is used as it is. An empty or one-character selection
    // falls back to the word around the caret.
    if (text.size() >= 2) return text;
    using base = QsciScintillaBase;
    const long caret = editor.SendScintilla(base::SCI_GETCURRENTPOS);
    // With only-word-characters set, a caret inside "foobar" yields the whole "foobar". A caret
    // between spaces gives start equal to end, and so an empty string.
    const long start = editor.SendScintilla(base::SCI_WORDSTARTPOSITION, caret, 1L);
    const long end = editor.SendScintilla(base::SCI_WORDENDPOSITION, caret, 1L);
    return editor.text(static_cast<int>(start), static_cast<int>(end));
}

} // namespace quill
