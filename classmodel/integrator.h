// What every importer of the class-diagram module shares: the file provider,
// which reads files (also members of .jar archives) and finds files by name in
// the folders seen so far, and the import integrator, which builds the model
// from a list of files with a progress window and reports errors per file.
// The window side (progress window, message boxes, status bar, documents) is
// reached through the callbacks of `import_hooks`.
#pragma once

#include "classmodel/model.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quill {

class zip_archive;

// The silent abort: the user cancelled the import in the progress window.
class import_aborted : public std::exception {
public:
    const char* what() const noexcept override { return "Import cancelled"; }
};

// One progress window; step() advances it and raises `import_aborted` once the
// window was cancelled.
class import_progress {
public:
    virtual ~import_progress() = default;
    virtual void step() = 0;
};

inline constexpr std::string_view progress_caption = "Reading files...";

struct import_hooks {
    // A message box for an error of one file.
    std::function<void(const std::string& message, const std::string& path)> show_message;
    // The main window's status bar message.
    std::function<void(const std::string& text)> show_status;
    // Opens an imported source file as a document of the workspace.
    std::function<void(const std::string& path)> open_document;
    // Shows the progress window with `steps` steps.
    std::function<std::unique_ptr<import_progress>(const std::string& caption, int steps)>
        start_progress;
};

// Files larger than this are refused (class and source files are far smaller).
inline constexpr std::size_t max_code_file_size = std::size_t{64} << 20;

// "archive.jar!/folder/Name.class" names a member of a .jar archive. Gives the
// archive path and the member name, or nothing for a plain path.
std::optional<std::pair<std::string, std::string>> split_archive_path(const std::string& path);
// The path up to and with its last "/" ("./" when it has none).
std::string folder_of(const std::string& path);

// Reads code files for the importers and finds them by name.
class TCodeProvider {
public:
    explicit TCodeProvider(const import_hooks& hooks) : hooks_(hooks) {}
    virtual ~TCodeProvider();
    TCodeProvider(const TCodeProvider&) = delete;
    TCodeProvider& operator=(const TCodeProvider&) = delete;

    // Appends "/" when missing; a folder already listed is ignored.
    void add_search_folder(std::string folder);
    // The file's bytes, or nothing for an empty path; raises `model_error`
    // when it cannot be read.
    std::optional<std::string> load(const std::string& path);
    // A relative name is looked for in each search folder in order, an
    // absolute one taken when it exists; "" when not found. The folder of a
    // found file becomes a search folder.
    std::string locate(const std::string& name);

    const std::vector<std::string>& search_folders() const { return search_folders_; }
    const std::vector<std::string>& loaded_files() const { return loaded_files_; }
    int read_count() const { return read_count_; }

protected:
    virtual std::string read_code(const std::string& path) = 0;
    virtual bool code_exists(const std::string& path) = 0;
    // The file names in a folder, for lookups without asking the disk each time.
    virtual std::vector<std::string> folder_listing(const std::string& folder) = 0;
    // Forgets folder listings (files may have come or gone since).
    void forget_listings();

    const import_hooks& hooks_;

private:
    std::vector<std::string> search_folders_;
    std::unordered_set<std::string> folder_set_;
    std::vector<std::string> loaded_files_;
    int read_count_ = 0;
    // The first search folder that holds a file name; folders listed so far.
    std::unordered_map<std::string, std::size_t> first_folder_of_;
    std::size_t listed_folders_ = 0;
};

// Files on disk and members of .jar archives.
class TFileProvider : public TCodeProvider {
public:
    explicit TFileProvider(const import_hooks& hooks);
    ~TFileProvider() override;

    // The ".class" members of an archive, in archive order (meta data and the
    // module description left out); raises `model_error` for a bad archive.
    std::vector<std::string> archive_classes(const std::string& archive_path);
    // Closes archives and forgets listings; the next import sees the disk anew.
    void refresh();

protected:
    std::string read_code(const std::string& path) override;
    bool code_exists(const std::string& path) override;
    std::vector<std::string> folder_listing(const std::string& folder) override;

private:
    zip_archive& archive(const std::string& path);

    std::map<std::string, std::unique_ptr<zip_archive>> archives_;
};

struct import_file_type {
    std::string extension; // with the dot, lower case
    std::string description;
};

// Nested imports (a file pulled in while another is parsed) go at most this
// deep; deeper references are not followed, so a long chain cannot exhaust the
// stack.
inline constexpr int max_nested_imports = 200;

struct needed_file {
    std::string path;
    std::string bytes;
};

// The needs-file callback of the parsers: `fetch` gives the file that defines
// a simple name, when there is one that was not imported yet; `report` shows
// the error of such a file, whose import then ends while the parser that
// asked for it goes on.
struct needs_file_callback {
    std::function<std::optional<needed_file>(const std::string& name)> fetch;
    std::function<void(const std::string& message, const std::string& path)> report;
};

class TImportIntegrator {
public:
    TImportIntegrator(TObjectModel& model, import_hooks hooks);
    virtual ~TImportIntegrator();
    TImportIntegrator(const TImportIntegrator&) = delete;
    TImportIntegrator& operator=(const TImportIntegrator&) = delete;

    virtual const char* class_name() const = 0;
    virtual std::vector<import_file_type> file_types() const = 0;

    // Builds the model from the files, the model locked meanwhile; the first
    // file resets the model unless `reset_first` is false (a second importer
    // adding its files to the same import). A file imported before is skipped.
    void BuildModelFrom(const std::vector<std::string>& paths, bool reset_first = true);
    // Imports one file; an error of the import is shown in a message box.
    void BuildModelFrom(const std::string& path, bool reset);
    virtual void ImportOneFile(const std::string& path) = 0;

    TObjectModel& model() const { return model_; }
    TFileProvider& provider() { return provider_; }
    bool is_parsed(const std::string& path) const { return parsed_.count(path) != 0; }
    const std::set<std::string>& parsed_files() const { return parsed_; }
    // The files whose import failed (each was reported once), in order.
    const std::vector<std::string>& failed_files() const { return failed_; }

protected:
    // The files a list of paths stands for.
    virtual std::vector<std::string> files_of(const std::vector<std::string>& paths);
    // The needs-file callback: locates the simple name with `extension`; when
    // found and not imported yet, loads it and lists it as imported.
    needs_file_callback needs_file(std::string extension);

    // Shows the error of one file and counts the file as failed.
    void report_failure(const std::string& message, const std::string& path);

    import_hooks hooks_;
    TObjectModel& model_;
    TFileProvider provider_;
    std::set<std::string> parsed_;
    std::vector<std::string> failed_;
};

} // namespace quill
