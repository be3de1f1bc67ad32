// The recent-file list: the newest file last, at most ten, kept in the settings file.
#pragma once

#include <QStringList>

namespace quill {

class ini_file;

class TRecentFiles {
public:
    static constexpr int capacity = 10;
    static const char* const section; // "main\TMainform.MRUManager"

    void add(const QString& path);
    const QStringList& items() const { return items_; }

    void load(const ini_file& ini);
    void save(ini_file& ini) const;

private:
    QStringList items_;
};

} // namespace quill
