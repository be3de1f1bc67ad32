// Where the programs find their data: beside themselves in a build, in
// ../share/quillpad when installed.
#include "text/datafolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct layout_case {
    const char* name;
    std::vector<const char*> folders; // made under a fresh root
    const char* program;              // the program's folder under the root
    const char* expected;             // the data folder under the root
};

} // namespace

TEST(DataFolder, BuildTreeInstalledTreeOrNeither) {
    const std::vector<layout_case> cases = {
        {"build tree", {"build/app/stencil"}, "build/app/", "build/app/"},
        {"installed", {"usr/bin", "usr/share/quillpad/stencil"}, "usr/bin/", "usr/share/quillpad/"},
        {"build tree wins over a share folder",
         {"p/bin/stencil", "p/share/quillpad/stencil"}, "p/bin/", "p/bin/"},
        {"neither: the program folder", {"opt/q"}, "opt/q/", "opt/q/"},
    };
    for (const layout_case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = fs::temp_directory_path() /
                              ("quill-datafolder-" + std::to_string(::getpid()) + "-" +
                               std::to_string(&c - cases.data()));
        fs::remove_all(root);
        for (const char* folder : c.folders)
            fs::create_directories(root / folder);
        EXPECT_EQ(quill::data_folder_of(root.string() + "/" + c.program),
                  root.string() + "/" + c.expected);
        fs::remove_all(root);
    }
}
