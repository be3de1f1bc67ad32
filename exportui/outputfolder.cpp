/*
 * Works out the proposed export folder and tests typed folders against it. The folder is only
 * created on demand, while the file probe reports it as present so Start's checks pass beforehand.
 */
#include "exportui/outputfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quill {

QString default_output_folder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) documents = QDir::homePath();
    return QDir::cleanPath(documents + QStringLiteral("/Quillpad")) + QLatin1Char('/');
}

bool is_default_output_folder(const QString& folder) {
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty()) return false;
    // Cleaning the path and appending one slash makes "…/Quillpad" and "…/Quillpad/" both match
    // the default.
    return QDir::cleanPath(trimmed) + QLatin1Char('/') == default_output_folder();
}

bool make_default_output_folder(const QString& folder) {
    // Any other folder, or a default folder that already exists, needs nothing made and counts as
    // success.
    if (!is_default_output_folder(folder) || QFileInfo(folder.trimmed()).isDir()) return true;
    return QDir().mkpath(folder.trimmed());
}

file_probe files_with_default_output_folder() {
    file_probe files = real_files();
    files.is_folder = [real = files.is_folder](const std::string& path) {
        return real(path) || is_default_output_folder(QString::fromStdString(path));
    };
    return files;
}

} // namespace quill
