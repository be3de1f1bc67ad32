// The documentation generator base: the order of a run over the class model,
// with the folder chosen first and every unit package visited in name order.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "classmodel/integrator.h"
#include "classmodel/model.h"
#include "docgen/docfolder.h"

namespace quill {

inline constexpr std::string_view docgen_progress_caption = "Generating documentation...";

// The window side of a run; every callback may be empty (a run without
// windows): no folder browser, no progress window, nothing opened at the end.
struct doc_hooks {
    // The folder browser, starting in `start`; nothing when cancelled.
    std::function<std::optional<std::string>(const std::string& start)> choose_folder;
    // The progress window with one step per package.
    std::function<std::unique_ptr<import_progress>(const std::string& caption, int steps)>
        start_progress;
    // Opens the finished start page with the desktop's program.
    std::function<void(const std::string& path)> open_file;
    // Status bar messages of the XMI writer.
    std::function<void(const std::string& text)> show_status;
};

class TDocGen {
public:
    TDocGen(const TObjectModel& model, doc_hooks hooks);
    virtual ~TDocGen();
    TDocGen(const TDocGen&) = delete;
    TDocGen& operator=(const TDocGen&) = delete;

    // A preview writes into a fresh temporary folder.
    bool preview = false;
    // Where previews make their folders (the program's list by default) and
    // the folder that holds them (the system's temporary folder when empty).
    TTempFolders* temp_folders = &TTempFolders::program();
    std::string temp_parent;

    // Prepares the folder (`folder`, a temporary one for a preview, else the
    // folder browser's choice), initialises, writes the start page, visits
    // every unit package but the unknown one in name order (and in each its
    // classes, then its interfaces, by name), and finishes. False when the
    // run ended silently (browser or progress window cancelled); throws
    // docgen_error on failure.
    bool run(const std::string& folder = {});

    // The folder with "/" at its end, once the run has started.
    const std::string& output_folder() const { return folder_; }
    const TObjectModel& model() const { return model_; }

protected:
    virtual void initialise() {}
    virtual void write_start_page() {}
    virtual void visit_package(const TUnitPackage&) {}
    virtual void visit_class(const TClass&) {}
    virtual void visit_interface(const TInterface&) {}
    virtual void finish() {}

    const doc_hooks& hooks() const { return hooks_; }

private:
    // False when the folder browser was cancelled.
    bool prepare(const std::string& folder);

    const TObjectModel& model_;
    doc_hooks hooks_;
    std::string folder_;
};

} // namespace quill
