/*
 * Reads and writes the module settings through QSettings in INI format, either from a named file
 * or from the user's settings. The file is remembered so that save writes back where load read. A
 * single process-wide pointer names the settings currently in force. The recent-files list is kept
 * newest first, with a fixed capacity.
 */
#include "classdiagram/moduleconfig.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include <memory>

namespace quill::uml {

namespace {

std::unique_ptr<QSettings> open_settings(const QString& file) {
    if (!file.isEmpty()) return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("brindle"), QStringLiteral("qmu"));
}

} // namespace

void TConfig::load(const QString& file) {
    file_ = file;
    const auto s = open_settings(file_);
    // The defaults match the member initialisers, so a missing file gives the same settings as a
    // fresh TConfig.
    DiSave = s->value(QStringLiteral("DiSave"), 1).toInt();
    DiShowAssoc = s->value(QStringLiteral("DiShowAssoc"), 0).toInt() != 0;
    DiVisibilityFilter = s->value(QStringLiteral("DiVisibilityFilter"), 0).toInt();
    DiRefineLayout = s->value(QStringLiteral("DiRefineLayout"), 1).toInt() != 0;
    DiMonochromePictures = s->value(QStringLiteral("DiMonochromePictures"), 0).toInt() != 0;
    // An unquoted comma-separated value comes back as a list of strings.
    const QString recent =
        s->value(QStringLiteral("RecentFiles")).toStringList().join(QLatin1Char(','));
    // Joining and re-splitting turns both a single string and a list into one list. An empty value
    // gives an empty list rather than one empty entry.
    RecentFiles = recent.isEmpty() ? QStringList() : recent.split(QLatin1Char(','));
    // Without a primary screen, low_colour keeps its previous value.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) low_colour = screen->depth() <= 8;
}

void TConfig::save() const {
    const auto s = open_settings(file_);
    s->setValue(QStringLiteral("DiSave"), DiSave);
    s->setValue(QStringLiteral("DiShowAssoc"), DiShowAssoc ? 1 : 0);
    s->setValue(QStringLiteral("DiVisibilityFilter"), DiVisibilityFilter);
    s->setValue(QStringLiteral("DiRefineLayout"), DiRefineLayout ? 1 : 0);
    s->setValue(QStringLiteral("DiMonochromePictures"), DiMonochromePictures ? 1 : 0);
    // Stored as one comma-joined string, which load splits again.
    s->setValue(QStringLiteral("RecentFiles"), RecentFiles.join(QLatin1Char(',')));
    // sync writes the file at once rather than when the settings object goes.
    s->sync();
}

namespace {
const TConfig* current_config = nullptr;
} // namespace

const TConfig* TConfig::current() {
    return current_config;
}

void TConfig::set_current(const TConfig* config) {
    current_config = config;
}

save_rule TConfig::layout_save_rule() const {
    // Zero and negative values save, 1 asks, and 2 or more discard; for example, DiSave 5 gives
    // discard.
    if (DiSave <= 0) return save_rule::save;
    if (DiSave == 1) return save_rule::ask;
    return save_rule::discard;
}

void TConfig::add_recent_file(const QString& path) {
    // Removing first means a path already listed moves to the front instead of appearing twice.
    // Beyond recent_capacity (10), the oldest entries fall off the end.
    RecentFiles.removeAll(path);
    RecentFiles.prepend(path);
    while (RecentFiles.size() > recent_capacity)
        RecentFiles.removeLast();
}

} // namespace quill::uml
