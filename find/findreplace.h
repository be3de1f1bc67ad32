// The Find, Replace and Replace Prompt dialogs.
#pragma once

#include "find/searchengine.h"

#include <QDialog>
#include <QList>

class QAbstractButton;
class QGridLayout;
class QPushButton;
class QCheckBox;
class QLabel;

namespace quill {

class TMySynEdit;
class THistoryComboBox;
class ini_file;

// What the Find and Replace dialogs share: option boxes whose check states
// live in a section of the settings file, and history boxes saved on closing.
class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    // The sum of the option bits of the checked boxes.
    int options() const;
    // The box or radio button named `name` ("cbMatchCase", "rbBackward", ...).
    QAbstractButton* control(const QString& name) const;
    void done(int result) override;

    struct control_entry;

protected:
    TSearchDialog(ini_file& settings, const char* caption, const char* options_section,
                  QWidget* parent);
    // Builds the option groups from a table and restores their states.
    void build_options(const control_entry* entries, int count, QGridLayout* grid, int row);
    THistoryComboBox* add_history(const char* section);

    ini_file& settings_;
    const char* options_section_;
    QList<QAbstractButton*> controls_;
    QList<int> bits_;
    QList<THistoryComboBox*> histories_;
};

class TdlgFind : public TSearchDialog {
    Q_OBJECT
public:
    explicit TdlgFind(ini_file& settings, QWidget* parent = nullptr);
    THistoryComboBox* text_box() const { return text_; }

private:
    THistoryComboBox* text_;
};

class TdlgReplace : public TSearchDialog {
    Q_OBJECT
public:
    // The result when the dialog closes with "Replace All".
    static constexpr int All = 2;

    explicit TdlgReplace(ini_file& settings, QWidget* parent = nullptr);
    THistoryComboBox* find_box() const { return find_; }
    THistoryComboBox* replace_box() const { return replace_; }

private:
    THistoryComboBox* find_;
    THistoryComboBox* replace_;
};

// Asks whether to replace one hit.
class TdlgReplacePrompt : public QDialog {
    Q_OBJECT
public:
    explicit TdlgReplacePrompt(QWidget* parent = nullptr);
    void set_hit(const replace_hit& hit);
    replace_answer answer() const { return answer_; }
    // The button of an answer.
    QAbstractButton* button(replace_answer a) const;

private:
    QLabel* question_;
    QList<QPushButton*> buttons_;
    replace_answer answer_ = replace_answer::cancel;
};

// The text a search starts with: the selection, or, when that has fewer than
// two characters, the word at the caret. The selection stays as it is.
QString search_text_at_caret(TMySynEdit& editor);

} // namespace quill
