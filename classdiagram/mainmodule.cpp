/*
 * Implements the class-diagram module, which owns the settings, the model and the diagram drawn on
 * the shared panel. It offers import, diagram text, XMI, SVG and documentation operations, each
 * reporting failure as a bool with an optional reason. The constructor publishes the settings
 * through TConfig::set_current before the diagram is built. The destructor withdraws and saves
 * them, then lets the diagram store its layout while the model still lives. run_command_line calls
 * the others in a fixed order (settings switches, imports, then each requested output) and folds
 * their failures into one exit code.
 */
#include "classdiagram/mainmodule.h"

#include "classdiagram/docgenerator.h"
#include "classmodel/importers.h"
#include "text/textfile.h"
#include "xmi/xmiexporter.h"
#include "boxview/imageexport.h"
#include "classdiagram/diagrampicture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace quill::uml {

TMainModule::TMainModule(TConnectPanel* panel, QObject* parent, const QString& config_file)
    : QObject(parent) {
    // The settings are loaded before they are published and handed to the diagram.
    config_.load(config_file);
    TConfig::set_current(&config_);
    diagram_ = std::make_unique<TRtfdDiagram>(model_, panel, &config_);
}

TMainModule::~TMainModule() {
    // The current settings are cleared only if they are still this module's, so another module's
    // registration is not undone.
    if (TConfig::current() == &config_) TConfig::set_current(nullptr);
    config_.save();
    // The diagram stores a changed layout and frees its boxes while the model lives.
    if (diagram_->on_panel()) diagram_->store_if_changed();
    // The diagram is freed here, in the body, while model_ and config_, which it was given, are
    // still alive.
    diagram_.reset();
}

// Without a show_message callback (no window), messages go to standard error in the local 8-bit
// encoding.
void TMainModule::message(const QString& text) {
    if (show_message)
        show_message(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// Recursively lists the .java, .class and .jar files below the folder. The full paths are sorted
// so the import order does not depend on directory iteration order.
QStringList TMainModule::files_in_folder(const QString& folder) {
    auto collect = [&folder](const QStringList& patterns) {
        QStringList files;
        QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    };
    return collect({QStringLiteral("*.java"), QStringLiteral("*.class"), QStringLiteral("*.jar")});
}

bool TMainModule::import_files(const QStringList& paths) {
    // Failures of an earlier call are dropped, so failed_files_ describes only this call.
    failed_files_.clear();
    QStringList files;
    // Folders expand to their sorted source and archive files. Other paths are kept as given,
    // including paths that do not exist.
    for (const QString& p : paths)
        if (QFileInfo(p).isDir())
            files << files_in_folder(p);
        else
            files << p;
    // Each file goes to the importer of its kind, the kinds in the order they
    // first appear; files of no importer (a document named on the command
    // line) are not the module's business.
    std::vector<std::pair<const integrator_class*, std::vector<std::string>>> groups;
    for (const QString& f : files) {
        const integrator_class* kind = integrator_for(f.toStdString());
        // A nullptr kind means no importer handles this path, and the file is skipped silently.
        if (kind == nullptr) continue;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [kind](const auto& g) { return g.first == kind; });
        // A new kind is appended, so groups keep the order of first appearance. For example,
        // a.java, b.jar, c.java gives a java group {a, c} followed by a jar group {b}.
        if (group == groups.end()) group = groups.insert(groups.end(), {kind, {}});
        group->second.push_back(f.toStdString());
    }
    // No file had an importer: no integrator runs, the recent files and signals are left alone,
    // and the result is false.
    if (groups.empty()) return false;
    // Only the first integrator that runs gets true; every later group gets false.
    bool first = true;
    for (const auto& [kind, chosen] : groups) {
        // The integrator lives for one import: when it goes, it reports how
        // many files it read.
        std::unique_ptr<TImportIntegrator> integrator = kind->create(model_, hooks);
        try {
            integrator->BuildModelFrom(chosen, first);
        } catch (const import_aborted&) {
            // The user cancelled: what was read so far stays.
            for (const std::string& f : integrator->failed_files())
                failed_files_ << QString::fromStdString(f);
            // Cancelling ends the whole import. The remaining groups are skipped and this group's
            // files are not added to the recent list, but the signals and imported_ below are
            // still updated.
            break;
        } catch (const std::exception& e) {
            // Any other error is reported and the loop goes on, so this group's failed files and
            // names are still recorded below.
            message(QString::fromUtf8(e.what()));
        }
        first = false;
        for (const std::string& f : integrator->failed_files())
            failed_files_ << QString::fromStdString(f);
        // Every file of a group that ran is added to the recent files, including the files that
        // failed.
        for (const std::string& f : chosen)
            config_.add_recent_file(QString::fromStdString(f));
    }
    emit recent_files_changed();
    // Success is judged from the classifiers in the whole model after the imports, not from how
    // many files were read.
    imported_ = model_.root().all_classifiers().count() > 0;
    if (imported_) emit model_imported();
    return imported_;
}

bool TMainModule::export_diagram_text(const QString& file, diagram_text_format format,
                                      const QString& package, QString* error) {
    // Every failure, including the empty-name and unknown-package checks, is raised as an
    // exception and turned into the false result, with its message in error.
    try {
        if (file.isEmpty()) throw model_error("No file named for the class-diagram text.");
        const TUnitPackage* unit = nullptr;
        // An empty package name means the whole model (unit stays nullptr).
        if (!package.isEmpty()) {
            unit = find_package_for_text(model_, package.toStdString());
            if (unit == nullptr)
                throw model_error("No package " + package.toStdString() + " in the model.");
        }
        const std::string text = class_diagram_text(model_, unit, format);
        const file_status status = save_file(file.toStdString(), text, false);
        if (!status.ok) throw model_error(status.error);
        return true;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = QString::fromUtf8(e.what());
        return false;
    }
}

bool TMainModule::export_xmi(const QString& file, QString* error) {
    try {
        if (file.isEmpty()) throw xmi_error("No file named for the XMI export.");
        // The exporter is built from the current model and written in one go; an exception from
        // either step becomes the error text.
        TXMIExporterArgoUML exporter(model_);
        exporter.build();
        exporter.save_to_file(file.toStdString());
        return true;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = QString::fromUtf8(e.what());
        return false;
    }
}

bool TMainModule::export_svg(const QString& file, QString* error) {
    try {
        if (file.isEmpty()) throw image_export_error("No file named for the SVG export.");
        save_diagram_svg(model_, nullptr, file);
        return true;
    } catch (const std::exception& e) {
        if (error != nullptr) *error = QString::fromUtf8(e.what());
        return false;
    }
}

bool TMainModule::generate_documentation(const QString& folder, QString* error) {
    const documentation_generator& g = registered_documentation_generator();
    QString reason;
    bool ok = false;
    // The checks run in this order: a missing generator gives the unavailable text, then an empty
    // folder is rejected, and only then does the generator run and supply its own reason.
    if (!g.generate)
        reason = QString::fromLatin1(documentation_unavailable);
    else if (folder.isEmpty())
        reason = QStringLiteral("No folder named for the documentation.");
    else
        ok = g.generate(model_, folder, reason);
    // error is written only on failure; on success the caller's string is left untouched.
    if (!ok && error != nullptr) *error = reason;
    return ok;
}

bool TMainModule::preview_documentation(QString* error) {
    const documentation_generator& g = registered_documentation_generator();
    // The reason starts as the unavailable text. A missing preview, or a preview that fails
    // without setting a reason, therefore reports that text.
    QString reason = QString::fromLatin1(documentation_unavailable);
    const bool ok = g.preview && g.preview(model_, reason);
    if (!ok && error != nullptr) *error = reason;
    return ok;
}

void TMainModule::run_command_line(const QStringList& arguments, const QString& current_folder) {
    // An empty argument list does nothing at all, not even resetting the exit code.
    if (arguments.isEmpty()) return;
    const module_arguments args = parse_module_arguments(arguments, current_folder);
    exit_code_ = 0;
    // Unknown switches are reported but do not change the exit code.
    for (const QString& s : args.unknown_switches)
        message(QString::fromLatin1(unknown_switch_message) + s);
    if (args.show_syntax)
        message(syntax_text(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()));
    // The switches change the settings at once: the pictures of this run
    // are drawn with them (TConfig::current).
    if (args.show_associations) {
        // Each switch changes both the settings, which the destructor saves, and the live diagram.
        config_.DiShowAssoc = *args.show_associations;
        diagram_->set_show_associations(config_.DiShowAssoc);
    }
    if (args.member_filter) {
        config_.DiVisibilityFilter = *args.member_filter;
        diagram_->set_member_filter(config_.DiVisibilityFilter);
    }
    // Only output switches lead to close_requested; a run that merely imports files does not ask
    // to close.
    const bool output = args.documentation_folder || args.xmi_file || args.svg_file ||
                        args.plantuml_file ||
                        args.mermaid_file;
    if (!args.files.isEmpty()) {
        // A failed import fails the run only when output was requested.
        if (!import_files(args.files) && output) exit_code_ = 1;
        if (!failed_files_.isEmpty()) {
            // The rest was imported and the output follows, but the run failed.
            exit_code_ = 1;
            message(QStringLiteral("%1 of the files could not be imported: %2")
                        .arg(failed_files_.size())
                        .arg(failed_files_.join(QStringLiteral(", "))));
        }
    }
    if (args.documentation_folder) {
        QString error;
        if (!generate_documentation(*args.documentation_folder, &error)) {
            message(error);
            // A missing generator gives 2 and any other failure gives 1. This assignment replaces
            // the earlier code, while the later steps only raise it with std::max. For example, an
            // import failure (1) followed by a missing generator ends with 2.
            exit_code_ = registered_documentation_generator().generate ? 1 : 2;
        }
    }
    if (args.xmi_file) {
        QString error;
        if (!export_xmi(*args.xmi_file, &error)) {
            message(error);
            exit_code_ = std::max(exit_code_, 1);
        }
    }
    if (args.svg_file) {
        QString error;
        if (!export_svg(*args.svg_file, &error)) {
            message(error);
            exit_code_ = std::max(exit_code_, 1);
        }
    }
    // Without a package switch, the empty string selects the whole model.
    const QString package = args.text_package.value_or(QString());
    // PlantUML is written before Mermaid, and each format without a file switch is skipped.
    for (const auto& [file, format] :
         {std::pair{args.plantuml_file, diagram_text_format::plantuml},
          std::pair{args.mermaid_file, diagram_text_format::mermaid}}) {
        if (!file) continue;
        QString error;
        if (!export_diagram_text(*file, format, package, &error)) {
            message(error);
            exit_code_ = std::max(exit_code_, 1);
        }
    }
    if (output) {
        // The code is captured by value, so the signal carries this run's result. It is emitted
        // close_delay_ms later from the event loop, with this as the context object, so it is
        // dropped if the module is destroyed first.
        const int code = exit_code_;
        QTimer::singleShot(close_delay_ms, this, [this, code] { emit close_requested(code); });
    }
}

} // namespace quill::uml
