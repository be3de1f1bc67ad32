// Imports files into the class model as the class-diagram module does and
// prints what it found, one line per classifier and member (tab-separated):
//   C kind package.Name visibility stereotype |
//   A package.Name attribute visibility type |
//   O package.Name operation visibility parameters parameter-types return-type
// (visibility 0 private, 1 protected, 2 public, 4 package; types as shown,
// parameter types joined by ";").
// Errors go to stderr. Arguments: files (.java, .class, .jar) or @list files.
#include "classmodel/importers.h"
#include "classmodel/model.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

using namespace quill;

int main(int argc, char** argv) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An argument starting with "@" names a list file holding one path per line; empty lines
        // are skipped, and a list that cannot be opened adds no files.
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
    // Each file goes to the importer of its kind, as in the program.
    std::vector<std::pair<const integrator_class*, std::vector<std::string>>> groups;
    for (const std::string& f : files) {
        const integrator_class* kind = integrator_for(f);
        // A single file without an importer stops the run with exit code 2 before anything is
        // imported.
        if (kind == nullptr) {
            std::cerr << "no importer for " << f << "\n";
            return 2;
        }
        auto g = std::find_if(groups.begin(), groups.end(),
                              [kind](const auto& x) { return x.first == kind; });
        if (g == groups.end()) g = groups.insert(groups.end(), {kind, {}});
        g->second.push_back(f);
    }
    int errors = 0;
    import_hooks hooks;
    // Every message the importers report counts as an error and is written to stderr as "path:
    // message".
    hooks.show_message = [&errors](const std::string& m, const std::string& p) {
        ++errors;
        std::cerr << p << ": " << m << "\n";
    };
    TObjectModel model;
    // The timing covers only the imports, not the printing below.
    const auto started = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < groups.size(); ++i)
        groups[i].first->create(model, hooks)->BuildModelFrom(groups[i].second, i == 0);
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
            // Any classifier that is neither a TClass nor a TInterface is reported as "datatype".
            const char* k = dynamic_cast<TClass*>(&c)       ? "class"
                            : dynamic_cast<TInterface*>(&c) ? "interface"
                                                            : "datatype";
            std::printf("C\t%s\t%s\t%d\t%s\n", k, name.c_str(), c.visibility(),
                        kind_text(static_cast<TClassifier&>(c).kind()));
            TModelIterator features = static_cast<TClassifier&>(c).features();
            while (features.has_next()) {
                TModelEntity& f = features.next();
                // Any feature that is not a TOperation is treated as a TAttribute.
                if (auto* o = dynamic_cast<TOperation*>(&f)) {
                    std::string types;
                    // With no parameters the types column stays empty and the count column is 0.
                    for (TModelIterator p = o->parameters(); p.has_next();) {
                        const auto& parameter = p.next_as<TParameter>();
                        if (!types.empty()) types += ";";
                        types += shown_type(parameter.type(), parameter.type_text());
                    }
                    std::printf("O\t%s\t%s\t%d\t%zu\t%s\t%s\n", name.c_str(), f.name().c_str(),
                                f.visibility(), o->parameters().count(), types.c_str(),
                                shown_type(o->return_type(), o->return_type_text()).c_str());
                } else {
                    const auto& a = static_cast<TAttribute&>(f);
                    std::printf("A\t%s\t%s\t%d\t%s\n", name.c_str(), f.name().c_str(),
                                f.visibility(), shown_type(a.type(), a.type_text()).c_str());
                }
            }
        }
    }
    // The summary goes to stderr so stdout holds only the C, A and O lines; the exit code is 0
    // even when errors were reported.
    std::fprintf(stderr, "%zu files, %d errors, %.1f ms\n", files.size(), errors, ms);
    return 0;
}
