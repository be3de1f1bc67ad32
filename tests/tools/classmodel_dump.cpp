// Imports files into the class model as the class-diagram module does and
// prints what it found, one line per classifier and member (tab-separated):
//   C kind package.Name visibility | A package.Name attribute visibility |
//   O package.Name operation visibility parameters
// Errors go to stderr. Arguments: files (.java, .class, .jar) or @list files.
#include "classmodel/importers.h"
#include "classmodel/model.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

using namespace quill;

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a[0] == '@') {
            std::ifstream list(a.substr(1));
            for (std::string line; std::getline(list, line);)
                if (!line.empty()) files.push_back(line);
        } else {
            files.push_back(a);
        }
    }
    if (files.empty()) {
        std::cerr << "usage: classmodel_dump FILES|@LIST...\n";
        return 2;
    }
    const integrator_class* kind = integrator_for(files.front());
    if (kind == nullptr) {
        std::cerr << "no importer for " << files.front() << "\n";
        return 2;
    }
    int errors = 0;
    import_hooks hooks;
    hooks.show_message = [&errors](const std::string& m, const std::string& p) {
        ++errors;
        std::cerr << p << ": " << m << "\n";
    };
    TObjectModel model;
    const auto started = std::chrono::steady_clock::now();
    kind->create(model, hooks)->BuildModelFrom(files);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    TModelIterator packages = model.root().all_unit_packages();
    while (packages.has_next()) {
        auto& p = packages.next_as<TUnitPackage>();
        TModelIterator classifiers = p.classifiers();
        while (classifiers.has_next()) {
            TModelEntity& c = classifiers.next();
            const std::string name = p.name() + "." + c.name();
            const char* k = dynamic_cast<TClass*>(&c)       ? "class"
                            : dynamic_cast<TInterface*>(&c) ? "interface"
                                                            : "datatype";
            std::printf("C\t%s\t%s\t%d\n", k, name.c_str(), c.visibility());
            TModelIterator features = static_cast<TClassifier&>(c).features();
            while (features.has_next()) {
                TModelEntity& f = features.next();
                if (auto* o = dynamic_cast<TOperation*>(&f))
                    std::printf("O\t%s\t%s\t%d\t%zu\n", name.c_str(), f.name().c_str(),
                                f.visibility(), o->parameters().count());
                else
                    std::printf("A\t%s\t%s\t%d\n", name.c_str(), f.name().c_str(), f.visibility());
            }
        }
    }
    std::fprintf(stderr, "%zu files, %d errors, %.1f ms\n", files.size(), errors, ms);
    return 0;
}
