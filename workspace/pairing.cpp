/*
 * Classifies paths by their lower-cased extension and finds a file's companion. companion_name
 * strips the extension, then tries fixed extensions in order and returns the first candidate that
 * exists on disk as a regular file. A path that is neither a source nor a header has no companion.
 */
#include "workspace/pairing.h"

#include <QFileInfo>

namespace quill {

namespace {

// The extension with its dot, lower case; empty when the name has none.
QString extension_of(const QString& path) {
    // Only the file name is searched, so a dot in a folder name is never taken as the extension.
    // Example: "src/Main.CPP" gives ".cpp"; a name starting with a dot, such as ".cfg", is all
    // extension.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

QString without_extension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // The dot must come after the last slash. Example: "lib.v2/readme" has no extension and is
    // kept whole; "a/b.c" gives "a/b".
    return dot > slash ? path.left(dot) : path;
}

QString first_existing(const QString& stem, std::initializer_list<const char*> extensions) {
    for (const char* ext : extensions) {
        const QString candidate = stem + QLatin1String(ext);
        // isFile rejects folders and missing paths, so a folder named like the stem is never taken
        // as a companion.
        if (QFileInfo(candidate).isFile()) return candidate;
    }
    return {};
}

} // namespace

bool is_source_file(const QString& path) {
    const QString ext = extension_of(path);
    return ext == QLatin1String(".cpp") || ext == QLatin1String(".c") ||
           ext == QLatin1String(".cc");
}

bool is_header_file(const QString& path) {
    const QString ext = extension_of(path);
    // A name with no extension counts as a header, so its companion is looked for among ".c",
    // ".cpp" and ".cc".
    return ext.isEmpty() || ext == QLatin1String(".h") || ext == QLatin1String(".hpp") ||
           ext == QLatin1String(".hh");
}

QString companion_name(const QString& path) {
    const QString stem = without_extension(path);
    if (is_source_file(path)) return first_existing(stem, {".h", ".hpp"});
    if (is_header_file(path)) return first_existing(stem, {".c", ".cpp", ".cc"});
    return {};
}

} // namespace quill
