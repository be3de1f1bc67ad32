// The import integrators of the class-diagram module, chosen by the extension
// of the first file of an import.
#pragma once

#include "classmodel/integrator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quill {

struct integrator_class {
    std::vector<import_file_type> file_types;
    std::function<std::unique_ptr<TImportIntegrator>(TObjectModel&, import_hooks)> create;
};

// The Java source importer and the Java class-file importer.
const std::vector<integrator_class>& import_integrators();

// The integrator for a file by its extension in lower case; nullptr for none.
const integrator_class* integrator_for(const std::string& path);

} // namespace quill
