// The import integrator for compiled Java classes: ".class" files, and .jar
// archives, whose class files are imported together as one list.
#pragma once

#include "classmodel/integrator.h"

namespace quill {

class TJavaClassImporter : public TImportIntegrator {
public:
    using TImportIntegrator::TImportIntegrator;
    const char* class_name() const override { return "TJavaClassImporter"; }
    std::vector<import_file_type> file_types() const override;
    void ImportOneFile(const std::string& path) override;

protected:
    // A .jar archive stands for its class files.
    std::vector<std::string> files_of(const std::vector<std::string>& paths) override;
};

} // namespace quill
