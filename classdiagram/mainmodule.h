// The class-diagram module: the class model, its diagram on the shared
// connect panel, the module's settings, and the operations that the command
// line and the "Classes" menu both call: import files, export XMI, generate
// documentation.
#pragma once

#include "classdiagram/commandline.h"
#include "classdiagram/moduleconfig.h"
#include "classdiagram/rtfddiagram.h"
#include "classmodel/integrator.h"
#include "classmodel/model.h"
#include "xmi/diagramtext.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quill::uml {

inline constexpr int close_delay_ms = 200;

class TMainModule : public QObject {
    Q_OBJECT
public:
    // `config_file` empty: the user's module settings (tests name a file).
    explicit TMainModule(TConnectPanel* panel, QObject* parent = nullptr,
                         const QString& config_file = {});
    ~TMainModule() override;

    TObjectModel& model() { return model_; }
    TRtfdDiagram& diagram() { return *diagram_; }
    TConfig& config() { return config_; }
    // A model was imported: the diagram, layout, picture, XMI and
    // documentation commands have something to work on.
    bool has_model() const { return imported_; }

    // The window side of imports (message boxes, progress, documents).
    import_hooks hooks;
    // A message for the user: a message box, or standard error without a window.
    std::function<void(const QString&)> show_message;

    // Imports the files, each with the importer of its extension (.java
    // sources, .class files, .jar archives may be mixed); files of other
    // extensions are dropped. A folder stands for all such files below it.
    // False when nothing could be imported; `failed_files` names the files
    // that could not be read (each was reported).
    bool import_files(const QStringList& paths);
    const QStringList& failed_files() const { return failed_files_; }
    // Writes the class-diagram text (PlantUML or Mermaid) of the model, or of
    // the unit package named `package`, to `file`; false with the reason.
    bool export_diagram_text(const QString& file, diagram_text_format format,
                             const QString& package = {}, QString* error = nullptr);
    // False with the reason in `error`.
    bool export_xmi(const QString& file, QString* error = nullptr);
    // The diagram the view opens with, as SVG (the "-s" switch).
    bool export_svg(const QString& file, QString* error = nullptr);
    bool generate_documentation(const QString& folder, QString* error = nullptr);
    bool preview_documentation(QString* error = nullptr);

    // Runs the command line: settings switches, imports, then documentation
    // and XMI output. When output was asked for, close_requested follows
    // 200 ms later with the exit code (0 when every step succeeded).
    void run_command_line(const QStringList& arguments, const QString& current_folder);
    int exit_code() const { return exit_code_; }

    // The files a folder stands for.
    static QStringList files_in_folder(const QString& folder);

signals:
    void close_requested(int exit_code);
    void recent_files_changed();
    void model_imported();

private:
    void message(const QString& text);

    TConfig config_;
    TObjectModel model_;
    QStringList failed_files_;
    std::unique_ptr<TRtfdDiagram> diagram_;
    bool imported_ = false;
    int exit_code_ = 0;
};

} // namespace quill::uml
