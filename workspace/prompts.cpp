#include "prompts.h"

#include "languages.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace quill {

answer TPrompts::confirm(QWidget* parent, const QString& text) {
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
    return QMessageBox::warning(parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void TPrompts::message(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QApplication::applicationName(), text);
}

QStringList TPrompts::open_files(QWidget* parent, const QStringList& filters, int& entry) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(filters);
    dialog.setSizeGripEnabled(true);
    if (dialog.exec() != QDialog::Accepted) return {};
    entry = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles();
}

QString TPrompts::save_file(QWidget* parent, const QStringList& filters, const QString& start) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The workspace asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    if (!start.isEmpty()) dialog.selectFile(start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

QStringList dialog_filters() {
    QStringList filters;
    for (const auto& entry : filter_entries) {
        QString patterns = QString::fromLatin1(entry.patterns.data(),
                                               static_cast<qsizetype>(entry.patterns.size()));
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QString::fromLatin1(entry.label.data(),
                                       static_cast<qsizetype>(entry.label.size())) +
                       QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

} // namespace quill
