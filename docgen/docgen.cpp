/*
 * Runs a documentation pass over the model. prepare settles and creates the output folder; run
 * then visits every unit package in alphabetical order, each package's classes before its
 * interfaces, also in alphabetical order, stepping the progress once per package, and calls
 * finish. Nothing is written when prepare returns false. An import_aborted thrown during the
 * visits makes run return false without calling finish.
 */
#include "docgen/docgen.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace quill {

namespace {

// The folder of the root package's settings file, where the browser starts.
std::string settings_folder(const TObjectModel& model) {
    const std::string file = model.root().settings_file();
    const auto slash = file.rfind('/');
    // Keeps the trailing slash; a path without any slash gives an empty folder.
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

std::vector<TModelEntity*> sorted(TModelIterator it) {
    std::vector<TModelEntity*> out;
    while (it.has_next())
        out.push_back(&it.next());
    sort_entities(out, TIteratorOrder::ioAlpha);
    return out;
}

} // namespace

TDocGen::TDocGen(const TObjectModel& model, doc_hooks hooks)
    : model_(model), hooks_(std::move(hooks)) {}

TDocGen::~TDocGen() = default;

bool TDocGen::prepare(const std::string& folder) {
    std::string chosen = folder;
    // A preview always gets a fresh temporary folder and ignores the folder argument.
    if (preview) {
        chosen = temp_folders->create(temp_parent);
    } else if (chosen.empty()) {
        // No folder and no chooser, or a cancelled or empty choice, ends the run before anything
        // is written.
        if (!hooks_.choose_folder) return false;
        std::optional<std::string> answer = hooks_.choose_folder(settings_folder(model_));
        if (!answer || answer->empty()) return false;
        chosen = *answer;
    }
    folder_ = with_folder_end(chosen);
    // A folder named on the command line may not exist yet.
    std::error_code error;
    // An existing folder is not an error; only a failure to create one throws.
    std::filesystem::create_directories(folder_, error);
    if (error) throw docgen_error("Cannot create the folder " + folder_ + ": " + error.message());
    return true;
}

bool TDocGen::run(const std::string& folder) {
    if (!prepare(folder)) return false;
    const std::vector<TModelEntity*> packages = sorted(model_.root().all_unit_packages());
    initialise();
    write_start_page();
    std::unique_ptr<import_progress> progress;
    if (hooks_.start_progress)
        progress = hooks_.start_progress(std::string(docgen_progress_caption),
                                         static_cast<int>(packages.size()));
    try {
        for (TModelEntity* entity : packages) {
            // The reference cast throws std::bad_cast on any entity that is not a unit package.
            const auto& package = dynamic_cast<const TUnitPackage&>(*entity);
            visit_package(package);
            const std::vector<TModelEntity*> classifiers = sorted(package.classifiers());
            for (TModelEntity* c : classifiers)
                if (auto* class_ = dynamic_cast<const TClass*>(c)) visit_class(*class_);
            for (TModelEntity* i : classifiers)
                if (auto* interface = dynamic_cast<const TInterface*>(i)) visit_interface(*interface);
            if (progress) progress->step();
        }
    } catch (const import_aborted&) {
        return false;
    }
    // The progress is released before finish; on the abort path the unique_ptr releases it when
    // run returns.
    progress.reset();
    finish();
    return true;
}

} // namespace quill
