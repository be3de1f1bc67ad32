/*
 * Keeps the box's list in step with a settings section. load replaces the items with the section's
 * entries, add_text moves a text to the top, and save rewrites the whole section from the list.
 * Both load and save do nothing until a settings file with a non-blank path and a non-blank
 * section are set.
 */
#include "find/historycombo.h"

#include "text/inifile.h"

#include <QLineEdit>

namespace quill {

namespace {
const char* const entry_key = "Brin_";
}

THistoryComboBox::THistoryComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // Entered text reaches the list only through add_text, so Qt's own insertion is turned off.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(1000);
}

QString THistoryComboBox::key_of(int n) {
    return QString::fromLatin1(entry_key) + QString::number(n);
}

bool THistoryComboBox::bound() const {
    return settings_ != nullptr && !QString::fromStdString(settings_->path()).trimmed().isEmpty() &&
           !section_.trimmed().isEmpty();
}

void THistoryComboBox::set_settings(ini_file* settings) {
    if (settings == settings_) return;
    settings_ = settings;
    load();
}

void THistoryComboBox::load() {
    if (!bound()) return;
    // clear() also empties the edit text, so the text is kept here and restored after the reload.
    const QString text = currentText();
    clear();
    const std::string section = section_.toStdString();
    const auto pairs = settings_->keys(section).size();
    for (std::size_t n = 0; n < pairs; ++n)
        addItem(QString::fromStdString(
            settings_->read_string(section, key_of(static_cast<int>(n)).toStdString())));
    setEditText(text);
}

void THistoryComboBox::add_text(const QString& text) {
    if (text.isEmpty()) return;
    insertItem(0, text);
    // Drop the older copies first, so that reusing a text never pushes the
    // oldest entry out of a full list.
    for (int i = count() - 1; i >= 1; --i)
        if (itemText(i) == text) removeItem(i);
    // With max_length_ 10 and 11 items, the last item goes. The top entry always stays, even with
    // a limit of zero or less.
    while (count() > max_length_ && count() > 1)
        removeItem(count() - 1);
    setCurrentIndex(0);
    setEditText(itemText(0));
}

void THistoryComboBox::save() {
    if (!bound()) return;
    const std::string section = section_.toStdString();
    // The section is erased first so that entries past the new count do not linger from an older,
    // longer list.
    settings_->erase_section(section);
    add_text(currentText());
    for (int i = 0; i < count(); ++i)
        settings_->write_string(section, key_of(i).toStdString(), itemText(i).toStdString());
    settings_->save(); // a failure to write is dropped
}

} // namespace quill
