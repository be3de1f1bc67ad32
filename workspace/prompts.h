// The questions, messages and file dialogs the workspace shows, behind one
// interface so that tests can answer them. Without a user to answer (see
// no_user), none of them opens a window: each writes its text to standard
// error and takes its default answer, so no headless run waits on a dialog.
#pragma once

#include "find/searchengine.h"

#include <QString>
#include <QStringList>

class QDialog;
class QFileDialog;
class QWidget;

namespace quill {

enum class answer { yes, no, cancel };

// True when no one can answer a window: on Qt's offscreen platform, or while
// no event loop runs (a test or a benchmark driving the program itself).
bool no_user();
// The same rule for a platform name and the depth of running event loops.
bool no_user(const QString& platform, int loop_level);

// Writes what a prompt would have asked, and the answer it took, to standard error.
void report_unasked(const QString& kind, const QString& text, const QString& taken);

// The defaults taken without a user: Cancel, No, the dialog rejected, no file,
// no folder, Cancel for the Replace Prompt; messages and errors are only written.
class TPrompts {
public:
    virtual ~TPrompts() = default;
    // Yes, No and Cancel.
    virtual answer confirm(QWidget* parent, const QString& text);
    // Yes and No, captioned `caption`.
    virtual bool yes_no(QWidget* parent, const QString& caption, const QString& text);
    virtual void message(QWidget* parent, const QString& text);
    // An error box with an OK button.
    virtual void error(QWidget* parent, const QString& text);
    // Shows a modal dialog; its result.
    virtual int run_dialog(QDialog& dialog);
    // The Replace Prompt before replacing one hit.
    virtual replace_answer replace_prompt(QWidget* parent, const replace_hit& hit);
    // The Open dialog: several files; `entry` gets the chosen filter entry (1-based).
    virtual QStringList open_files(QWidget* parent, const QStringList& filters, int& entry);
    // The Save As dialog starting at `start`; empty when cancelled.
    virtual QString save_file(QWidget* parent, const QStringList& filters, const QString& start);
    // The Save dialog of a code export: its one filter and the proposed file
    // name; empty when cancelled.
    virtual QString code_export_file(QWidget* parent, const QString& filter,
                                     const QString& proposed);
    // The file of a flowchart picture (PNG or BMP); empty when cancelled.
    virtual QString image_file(QWidget* parent, const QString& proposed_name);
    // A folder chosen in the folder dialog; empty when cancelled.
    virtual QString folder(QWidget* parent, const QString& caption);
    // Hands a file or web address to the desktop (the help, the home page).
    virtual bool shell_open(const QString& target);
};

// The file-type filter as Qt dialogs read it: each label as it is, followed by
// its patterns in the form Qt parses (hidden from the user).
QStringList dialog_filters();

// The Open dialog (several files, no read-only box, resizable) and the Save As
// dialog, both with the file-type filter.
QFileDialog* make_open_dialog(QWidget* parent);
QFileDialog* make_save_dialog(QWidget* parent, const QString& start);
// The Save dialog of a code export, with only `filter` and `proposed` as the name.
QFileDialog* make_code_export_dialog(QWidget* parent, const QString& filter,
                                     const QString& proposed);
// The filter entry (1-based) chosen in such a dialog.
int chosen_filter_entry(const QFileDialog& dialog);

} // namespace quill
