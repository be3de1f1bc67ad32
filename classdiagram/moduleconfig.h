// The class-diagram module's own settings: what to do with a changed layout,
// the member filter and association lines of new diagrams, and the recent
// imported files. They live in an INI file of the organisation "brindle" and
// the application "qmu" in the user's settings folder.
#pragma once

#include <QString>
#include <QStringList>

namespace quill::uml {

// What happens to a changed layout when its diagram is left.
enum class save_rule { save = 0, ask = 1, discard = 2 };

class TConfig {
public:
    static constexpr int recent_capacity = 10;

    int DiSave = 1;
    bool DiShowAssoc = false;
    int DiVisibilityFilter = 0;
    // The automatic layout refines its result (fewer crossings, packed
    // layers, interfaces above their implementors); off: the plain passes.
    bool DiRefineLayout = true;
    // Saved diagram pictures are black and white (every name stays black).
    bool DiMonochromePictures = false;
    QStringList RecentFiles; // newest first
    // True when the screen shows 256 colours or fewer.
    bool low_colour = false;

    // Reads the settings; an empty `file` reads the user's settings of the
    // module, another names an INI file (tests).
    void load(const QString& file = {});
    // Writes them back where they were read from.
    void save() const;

    // Larger values than 2 count as 2.
    save_rule layout_save_rule() const;
    // Puts a file at the front of the recent files (moved there when listed).
    void add_recent_file(const QString& path);

    // The settings of the running module, as switches of this run left them
    // (nullptr when no module runs): what diagrams drawn off screen use, so
    // that "-v" and "-a" apply to the pictures of the same run.
    static const TConfig* current();
    static void set_current(const TConfig* config);

private:
    QString file_;
};

} // namespace quill::uml
