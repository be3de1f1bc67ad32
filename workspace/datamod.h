// The main data module: the program's folders and settings file, the command
// list, the recent-file list, the converter registry and the layout engine.
#pragma once

#include "text/inifile.h"
#include "workspace/recentfiles.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

#include <memory>

class QAction;

namespace quill {

class TMainform;
class TPrinting;
class converter_registry;
class txml2script;

extern const char* const window_title; // "Quillpad V2.7 Build 1030"

class TeditorDataModule : public QObject {
    Q_OBJECT
public:
    explicit TeditorDataModule(TMainform* main);
    ~TeditorDataModule() override;

    // Workspace globals.
    QString program_path;
    QString program_folder; // with a trailing "/"
    // The pictures, stencils and templates, samples and help: the program
    // folder in a build, ../share/quillpad/ when installed; trailing "/".
    QString data_folder;
    QString settings_file;
    QString sample_folder; // with a trailing "/"
    QString help_file;
    QString last_search_text;
    int last_search_options = 0; // search_option bits
    QString highlighted_code_text;

    ini_file settings;
    TPrinting* printing = nullptr; // the print job and its dialogs
    TRecentFiles recent_files;

    converter_registry& registry() { return *registry_; }
    txml2script& layout_engine() { return *layout_; }

    // Adds a command to the command list with its caption, hint (nullptr for
    // none) and shortcut, as the menus and tool buttons show them.
    QAction* add_command(const char* name, const char* category, const char* caption,
                         const char* hint, QKeyCombination shortcut = {});

    // The command of a name ("FileNew", "filesave", ...); nullptr for none.
    QAction* action(const QString& name) const { return actions_.value(name); }
    const QHash<QString, QAction*>& actions() const { return actions_; }

    // Writes the recent-file list and the window placement into the settings file.
    void save_settings();

    // Writes the desktop entry that opens any file with this program, unless one exists.
    static bool register_open_verb(const QString& program_path);

private:
    void create_commands(TMainform* main);

    std::unique_ptr<converter_registry> registry_;
    std::unique_ptr<txml2script> layout_;
    QHash<QString, QAction*> actions_;
    TMainform* main_;
};

} // namespace quill
