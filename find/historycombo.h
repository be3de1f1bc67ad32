// An editable drop-down box whose list is the history of the texts entered in
// it, newest first, kept in a section of the settings file under the keys
// "Brin_0", "Brin_1", ... Every box bound to the same section shares one history.
#pragma once

#include <QComboBox>
#include <QString>

namespace quill {

class ini_file;

class THistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit THistoryComboBox(QWidget* parent = nullptr);

    // The settings file the history lives in; setting a different one loads the history.
    void set_settings(ini_file* settings);
    ini_file* settings() const { return settings_; }
    // The section name, kept in upper case.
    void set_section(const QString& section) { section_ = section.toUpper(); }
    const QString& section() const { return section_; }
    int max_length() const { return max_length_; }
    void set_max_length(int length) { max_length_ = length; }

    // Replaces the list with the entries of the section.
    void load();
    // Puts a text at the top of the list, once, keeping at most max_length() entries.
    void add_text(const QString& text);
    // Adds the box's text and writes the list into the section and the file.
    void save();

    // The key of entry n.
    static QString key_of(int n);

private:
    bool bound() const;

    ini_file* settings_ = nullptr;
    QString section_;
    int max_length_ = 10;
};

} // namespace quill
