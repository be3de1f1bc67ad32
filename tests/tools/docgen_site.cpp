// Writes the documentation site of Java files without a window, with the
// headless diagram pictures: docgen_site FOLDER FILES|@LIST... (.java, .class,
// .jar). Prints the number of packages and classifiers and the time taken.
#include "classmodel/importers.h"
#include "docgen/boxpicturer.h"
#include "docgen/htmldocgen.h"

#include <chrono>
#include <fstream>
#include <iostream>

using namespace quill;

int main(int argc, char** argv) {
    // At least the output folder and one file or list argument are needed.
    if (argc < 3) {
        std::cerr << "usage: docgen_site FOLDER FILES|@LIST...\n";
        return 2;
    }
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Plain arguments are files; an "@" argument is read as a list with one path per line,
        // skipping empty lines.
        if (a[0] != '@') {
            files.push_back(a);
            continue;
        }
        std::ifstream list(a.substr(1));
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) files.push_back(line);
    }
    // Only the first file chooses the importer, and every file is handed to that one importer.
    const integrator_class* kind = integrator_for(files.front());
    if (kind == nullptr) {
        std::cerr << "no importer for " << files.front() << "\n";
        return 2;
    }
    import_hooks hooks;
    // Import messages are only printed here; they are not counted and do not change the exit code.
    hooks.show_message = [](const std::string& m, const std::string& p) {
        std::cerr << p << ": " << m << "\n";
    };
    TObjectModel model;
    kind->create(model, hooks)->BuildModelFrom(files);

    // The timing starts after the import, so it measures page and picture generation only.
    const auto start = std::chrono::steady_clock::now();
    TBoxPicturer picturer;
    THtmlDocGen generator(model, picturer);
    try {
        // argv[1] is the output folder; an exception from generation is printed and ends the run
        // with exit code 1.
        generator.run(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    // The counts walk the model after generation by advancing each iterator until it is exhausted.
    int packages = 0, classifiers = 0;
    for (TModelIterator it = model.root().all_unit_packages(); it.has_next(); it.next())
        ++packages;
    for (TModelIterator it = model.root().all_classifiers(); it.has_next(); it.next())
        ++classifiers;
    std::cout << packages << " packages, " << classifiers << " classifiers, " << ms
              << " ms: " << generator.output_folder() << "overview.html\n";
    return 0;
}
