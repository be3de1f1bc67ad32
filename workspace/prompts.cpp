/*
 * Implements TPrompts and the file-dialog builders. Each prompt first asks no_user(). When no one
 * can answer, it writes a line through report_unasked and returns its default; otherwise it shows
 * the Qt box or dialog. The Open and Save As builders share one filter list from dialog_filters,
 * and chosen_filter_entry maps the dialog's chosen filter back to a 1-based entry.
 */
#include "workspace/prompts.h"

#include "find/findreplace.h"
#include "boxview/imageexport.h"

#include "statement/languages.h"
#include "workspace/umainform.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QThread>

#include <cstdio>
#include <memory>

namespace quill {

// loopLevel is the number of event loops running in the calling thread. 0 means nothing is
// processing events, so a modal box would have no one to answer it.
bool no_user(const QString& platform, int loop_level) {
    return platform == QLatin1String("offscreen") || loop_level == 0;
}

bool no_user() {
    return no_user(QApplication::platformName(), QThread::currentThread()->loopLevel());
}

// Example of the output: "App: question (no one to ask, taken: Cancel): Save?" The ", taken:" part
// is left out when taken is empty. The flush makes the line appear even if the process ends right
// after.
void report_unasked(const QString& kind, const QString& text, const QString& taken) {
    QString line = QApplication::applicationName() + QStringLiteral(": ") + kind +
                   QStringLiteral(" (no one to ask");
    if (!taken.isEmpty()) line += QStringLiteral(", taken: ") + taken;
    line += QStringLiteral("): ") + text;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool TPrompts::shell_open(const QString& target) {
    return TMainform::ShellOpen(target);
}

answer TPrompts::confirm(QWidget* parent, const QString& text) {
    if (no_user()) {
        report_unasked(QStringLiteral("question"), text, QStringLiteral("Cancel"));
        return answer::cancel;
    }
    // Yes and No map directly. Anything else, including Escape or closing the box, comes back as
    // Cancel through the default branch.
    switch (QMessageBox::question(parent, QApplication::applicationName(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return answer::yes;
    case QMessageBox::No:
        return answer::no;
    default:
        return answer::cancel;
    }
}

bool TPrompts::yes_no(QWidget* parent, const QString& caption, const QString& text) {
    if (no_user()) {
        report_unasked(caption, text, QStringLiteral("No"));
        return false;
    }
    // A warning box with only Yes and No. Closing it counts as No, because only Yes returns true.
    return QMessageBox::warning(parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TPrompts::message(QWidget* parent, const QString& text) {
    // Returning the void call ends the function after the report, so no box is shown.
    if (no_user()) return report_unasked(QStringLiteral("message"), text, QString());
    QMessageBox::information(parent, QApplication::applicationName(), text);
}

void TPrompts::error(QWidget* parent, const QString& text) {
    if (no_user()) return report_unasked(QStringLiteral("error"), text, QString());
    QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
}

int TPrompts::run_dialog(QDialog& dialog) {
    if (no_user()) {
        report_unasked(QStringLiteral("dialog"), dialog.windowTitle(), QStringLiteral("Cancel"));
        return QDialog::Rejected;
    }
    return dialog.exec();
}

replace_answer TPrompts::replace_prompt(QWidget* parent, const replace_hit& hit) {
    if (no_user()) {
        report_unasked(QStringLiteral("replace prompt"),
                       QStringLiteral("%1:%2 %3").arg(hit.line).arg(hit.column).arg(hit.text),
                       QStringLiteral("Cancel"));
        return replace_answer::cancel;
    }
    TdlgReplacePrompt dialog(parent);
    dialog.set_hit(hit);
    // The exec result is not used; the prompt's own answer() carries which of its buttons was
    // pressed.
    dialog.exec();
    return dialog.answer();
}

QStringList TPrompts::open_files(QWidget* parent, const QStringList&, int& entry) {
    if (no_user()) {
        report_unasked(QStringLiteral("dialog"), QStringLiteral("Open"), QStringLiteral("Cancel"));
        return {};
    }
    // The dialog has a parent but is owned by the unique_ptr, so it is deleted on every return
    // path once it has been used.
    std::unique_ptr<QFileDialog> dialog(make_open_dialog(parent));
    if (dialog->exec() != QDialog::Accepted) return {};
    // entry changes only when the dialog is accepted; after a cancel the caller's value stays as
    // it was.
    entry = chosen_filter_entry(*dialog);
    return dialog->selectedFiles();
}

QString TPrompts::save_file(QWidget* parent, const QStringList&, const QString& start) {
    if (no_user()) {
        report_unasked(QStringLiteral("dialog"), QStringLiteral("Save As ") + start,
                       QStringLiteral("Cancel"));
        return {};
    }
    std::unique_ptr<QFileDialog> dialog(make_save_dialog(parent, start));
    // An accepted dialog with no selected file is treated like a cancel.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

QFileDialog* make_open_dialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(dialog_filters());
    dialog->setSizeGripEnabled(true);
    return dialog;
}

QFileDialog* make_save_dialog(QWidget* parent, const QString& start) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The workspace asks its own overwrite question.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(dialog_filters());
    // An empty start leaves the dialog at its default folder and name.
    if (!start.isEmpty()) dialog->selectFile(start);
    return dialog;
}

QFileDialog* make_code_export_dialog(QWidget* parent, const QString& filter,
                                     const QString& proposed) {
    auto* dialog = new QFileDialog(parent);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters({filter});
    if (!proposed.isEmpty()) dialog->selectFile(proposed);
    return dialog;
}

QString TPrompts::code_export_file(QWidget* parent, const QString& filter,
                                   const QString& proposed) {
    std::unique_ptr<QFileDialog> dialog(make_code_export_dialog(parent, filter, proposed));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

// Matches the chosen filter either exactly or against the label before " (". Example: with filters
// "C (*.c)" and "C++ (*.cpp *.h)", a choice reported as "C++" matches the second one and gives 2.
// A label without " (" compares whole, because left(-1) returns the full string.
int chosen_filter_entry(const QFileDialog& dialog) {
    // The dialog keeps its filters with blanks simplified and, hiding the
    // patterns it filters by, may report the choice without them.
    const QString chosen = dialog.selectedNameFilter();
    const QStringList filters = dialog.nameFilters();
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen ||
            filters[i].left(filters[i].lastIndexOf(QLatin1String(" ("))) == chosen)
            return static_cast<int>(i) + 1;
    // No match falls back to the first entry.
    return 1;
}

QStringList dialog_filters() {
    QStringList filters;
    for (const auto& entry : filter_entries) {
        QString patterns = QString::fromLatin1(entry.patterns.data(),
                                               static_cast<qsizetype>(entry.patterns.size()));
        // The table separates patterns with ';', but Qt name filters expect blanks. Example: label
        // L with patterns "*.c;*.h" becomes "L (*.c *.h)".
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QString::fromLatin1(entry.label.data(),
                                       static_cast<qsizetype>(entry.label.size())) +
                       QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

} // namespace quill

namespace quill {

QString TPrompts::image_file(QWidget* parent, const QString& proposed_name) {
    if (no_user()) {
        report_unasked(QStringLiteral("dialog"),
                       QStringLiteral("Save flowchart picture ") + proposed_name,
                       QStringLiteral("Cancel"));
        return {};
    }
    // The picture's file dialog itself lives with the image export code.
    return ask_image_file_name(parent, proposed_name);
}

QString TPrompts::folder(QWidget* parent, const QString& caption) {
    if (no_user()) {
        report_unasked(QStringLiteral("dialog"), caption, QStringLiteral("Cancel"));
        return {};
    }
    // getExistingDirectory returns an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(parent, caption);
}

} // namespace quill
