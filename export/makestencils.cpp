// Writes the Office export's stencils and templates into stencil/ under the
// folder given on the command line, and makes the output/ folder beside it.
#include "export/stencils.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makestencils FOLDER\n");
        return 2;
    }
    std::string error;
    if (!quill::write_shipped_files(argv[1], error)) {
        std::fprintf(stderr, "makestencils: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
