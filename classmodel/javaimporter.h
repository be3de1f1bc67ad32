// The import integrator for Java source files.
#pragma once

#include "classmodel/integrator.h"

namespace quill {

class TJavaImporter : public TImportIntegrator {
public:
    using TImportIntegrator::TImportIntegrator;
    const char* class_name() const override { return "TJavaImporter"; }
    std::vector<import_file_type> file_types() const override;
    // Parses the file into the model and opens it as a document.
    void ImportOneFile(const std::string& path) override;
};

} // namespace quill
