/*
 * Holds the path handling, file lookup and import driver shared by the importers. TCodeProvider
 * finds files by name across search folders that it gathers as files are imported or located, and
 * reads them through read_code. TFileProvider reads, tests and lists both plain files and members
 * of jar archives written as "archive.jar!/member", keeping opened archives until refresh.
 * TImportIntegrator::BuildModelFrom locks the model and imports each file once. Whether or not an
 * exception escapes, it then merges unknown duplicates and unlocks the model.
 */
#include "classmodel/integrator.h"

#include "classmodel/jararchive.h"
#include "classmodel/trace.h"
#include "text/textfile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace quill {

namespace fs = std::filesystem;

// Splits at the first "!/" whose preceding four characters fold to ".jar": "lib/a.JAR!/p/C.class"
// gives "lib/a.JAR" and "p/C.class". An earlier "!/" without ".jar" is skipped, and no match gives
// nothing, so the path is read as a plain file.
std::optional<std::pair<std::string, std::string>> split_archive_path(const std::string& path) {
    for (std::size_t at = path.find("!/"); at != std::string::npos; at = path.find("!/", at + 1)) {
        if (at >= 4 && fold_case(std::string_view(path).substr(at - 4, 4)) == ".jar")
            return std::make_pair(path.substr(0, at), path.substr(at + 2));
    }
    return std::nullopt;
}

// Keeps the trailing slash so that a name can be appended directly: "src/a/B.java" gives "src/a/",
// and a bare name gives "./".
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

// ---- code provider ------------------------------------------------------------

TCodeProvider::~TCodeProvider() {
    if (hooks_.show_status) hooks_.show_status(std::to_string(read_count_) + " files read.");
}

// Adds a trailing slash so that "src" and "src/" are one folder; an empty folder becomes "/". A
// repeated folder is ignored, which keeps the first-added order that locate searches.
void TCodeProvider::add_search_folder(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    if (!folder_set_.insert(folder).second) return;
    search_folders_.push_back(std::move(folder));
}

// The count rises before read_code, but the path joins loaded_files_ only after it; a read that
// throws is therefore counted but not listed.
std::optional<std::string> TCodeProvider::load(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (hooks_.show_status) hooks_.show_status("Reading " + path);
    ++read_count_;
    std::string bytes = read_code(path);
    loaded_files_.push_back(path);
    return bytes;
}

// Drops the name index, so the next bare-name locate lists every search folder again.
void TCodeProvider::forget_listings() {
    first_folder_of_.clear();
    listed_folders_ = 0;
}

// A name starting with "/" is checked as given, and a name with a slash is tried under each search
// folder in order. A bare name is looked up in the index. The found file's folder becomes a search
// folder, so its neighbours are found later.
std::string TCodeProvider::locate(const std::string& name) {
    if (name.empty()) return {};
    std::string found;
    if (name[0] == '/') {
        if (code_exists(name)) found = name;
    } else if (name.find('/') != std::string::npos) {
        for (const std::string& folder : search_folders_) {
            if (code_exists(folder + name)) {
                found = folder + name;
                break;
            }
        }
    } else {
        // Each folder is listed once; a name then costs one lookup.
        for (; listed_folders_ < search_folders_.size(); ++listed_folders_) {
            // emplace keeps the first folder for a name, so earlier search folders win. Since
            // listed_folders_ only grows, folders added later are listed on a later call.
            for (std::string& file : folder_listing(search_folders_[listed_folders_]))
                first_folder_of_.emplace(std::move(file), listed_folders_);
        }
        const auto it = first_folder_of_.find(name);
        if (it != first_folder_of_.end()) found = search_folders_[it->second] + name;
    }
    if (!found.empty()) add_search_folder(folder_of(found));
    return found;
}

// ---- file provider ------------------------------------------------------------

TFileProvider::TFileProvider(const import_hooks& hooks) : TCodeProvider(hooks) {}

TFileProvider::~TFileProvider() = default;

// Closes cached archives and listings so that a new import reopens archives and lists folders
// again.
void TFileProvider::refresh() {
    archives_.clear();
    forget_listings();
}

// Opens each archive path once. The unique_ptr keeps the returned reference valid when the map
// grows.
zip_archive& TFileProvider::archive(const std::string& path) {
    auto it = archives_.find(path);
    if (it == archives_.end())
        it = archives_.emplace(path, std::make_unique<zip_archive>(path)).first;
    return *it->second;
}

// Both branches cap the read at max_code_file_size; a failed plain read becomes a model_error.
std::string TFileProvider::read_code(const std::string& path) {
    if (const auto member = split_archive_path(path))
        return archive(member->first).read(member->second, max_code_file_size);
    std::string bytes;
    const file_status status = read_file(path, bytes, max_code_file_size);
    if (!status.ok) throw model_error(status.error);
    return bytes;
}

// An archive that cannot be opened counts as not containing the member, rather than failing the
// search.
bool TFileProvider::code_exists(const std::string& path) {
    if (const auto member = split_archive_path(path)) {
        try {
            return archive(member->first).contains(member->second);
        } catch (const model_error&) {
            return false;
        }
    }
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// An error from the folder iterator ends the listing quietly. Only the names of regular files are
// returned.
std::vector<std::string> TFileProvider::folder_listing(const std::string& folder) {
    if (const auto member = split_archive_path(folder)) {
        try {
            return archive(member->first).listing(member->second);
        } catch (const model_error&) {
            return {};
        }
    }
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code type_error;
        if (it->is_regular_file(type_error)) names.push_back(it->path().filename().string());
    }
    return names;
}

std::vector<std::string> TFileProvider::archive_classes(const std::string& archive_path) {
    std::vector<std::string> classes;
    for (const std::string& name : archive(archive_path).names()) {
        // Needs more than six characters, so a bare ".class" entry is skipped.
        if (name.size() <= 6 || name.compare(name.size() - 6, 6, ".class") != 0) continue;
        // Meta data (and the per-release copies under it) and the module
        // description are no classes of the archive's own.
        if (name.rfind("META-INF/", 0) == 0) continue;
        if (name == "module-info.class") continue;
        classes.push_back(archive_path + "!/" + name);
    }
    return classes;
}

// ---- import integrator ----------------------------------------------------------

TImportIntegrator::TImportIntegrator(TObjectModel& model, import_hooks hooks)
    : hooks_(std::move(hooks)), model_(model), provider_(hooks_) {}

TImportIntegrator::~TImportIntegrator() = default;

std::vector<std::string> TImportIntegrator::files_of(const std::vector<std::string>& paths) {
    return paths;
}

// Each path is recorded in failed_ only once, but the message is shown every time.
void TImportIntegrator::report_failure(const std::string& message, const std::string& path) {
    if (std::find(failed_.begin(), failed_.end(), path) == failed_.end()) failed_.push_back(path);
    if (hooks_.show_message) hooks_.show_message(message, path);
}

void TImportIntegrator::BuildModelFrom(const std::vector<std::string>& paths, bool reset_first) {
    model_.lock();
    try {
        provider_.refresh();
        std::vector<std::string> files;
        // A failure to expand the paths is reported without a path. files then stays empty, and
        // the model is still merged and unlocked.
        try {
            files = files_of(paths);
        } catch (const model_error& e) {
            report_failure(e.what(), {});
        }
        for (const std::string& f : files)
            provider_.add_search_folder(folder_of(f));
        std::unique_ptr<import_progress> progress;
        // A progress display is started only for more than three files.
        if (files.size() > 3 && hooks_.start_progress)
            progress = hooks_.start_progress(std::string(progress_caption),
                                             static_cast<int>(files.size()));
        for (std::size_t i = 0; i < files.size(); ++i) {
            // Only the first file may reset the model; if that file is already parsed, no reset
            // happens.
            if (!is_parsed(files[i]))
                BuildModelFrom(files[i], reset_first && i == 0);
            else
                trace_line("Skipping file, already parsed: " + files[i]);
            if (progress) progress->step();
        }
    } catch (...) {
        merge_unknown_duplicates(model_);
        model_.unlock();
        throw;
    }
    merge_unknown_duplicates(model_);
    model_.unlock();
}

void TImportIntegrator::BuildModelFrom(const std::string& path, bool reset) {
    provider_.add_search_folder(folder_of(path));
    if (reset) {
        model_.clear();
        // A member of an archive keeps its settings beside the archive.
        const auto member = split_archive_path(path);
        model_.root().set_settings_file(
            fs::path(member ? member->first : path).replace_extension(settings_file_extension));
    }
    // Marked as parsed before the import, so a needs_file request that leads back to this file
    // does not read it again.
    parsed_.insert(path);
    try {
        ImportOneFile(path);
    } catch (const model_error& e) {
        report_failure(e.what(), path);
    }
}

// Looks up name plus extension. A missing or already-parsed file gives nothing. The path is marked
// as parsed before loading, so a file that fails to load is reported once and not tried again.
needs_file_callback TImportIntegrator::needs_file(std::string extension) {
    needs_file_callback callback;
    callback.fetch = [this, extension](const std::string& name) -> std::optional<needed_file> {
        const std::string path = provider_.locate(name + extension);
        if (path.empty() || is_parsed(path)) return std::nullopt;
        parsed_.insert(path);
        try {
            std::optional<std::string> bytes = provider_.load(path);
            if (!bytes) return std::nullopt;
            return needed_file{path, std::move(*bytes)};
        } catch (const model_error& e) {
            report_failure(e.what(), path);
            return std::nullopt;
        }
    };
    callback.report = [this](const std::string& message, const std::string& path) {
        report_failure(message, path);
    };
    return callback;
}

} // namespace quill
