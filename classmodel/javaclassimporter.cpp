#include "classmodel/javaclassimporter.h"

#include "classmodel/classfile.h"

namespace quill {

std::vector<import_file_type> TJavaClassImporter::file_types() const {
    return {{".class", "Java Class"}, {".jar", "Java Archive"}};
}

std::vector<std::string> TJavaClassImporter::files_of(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& p : paths) {
        if (p.size() > 4 && fold_case(std::string_view(p).substr(p.size() - 4)) == ".jar" &&
            !split_archive_path(p)) {
            try {
                std::vector<std::string> classes = provider_.archive_classes(p);
                files.insert(files.end(), classes.begin(), classes.end());
            } catch (const model_error& e) {
                report_failure(e.what(), p);
            }
        } else {
            files.push_back(p);
        }
    }
    return files;
}

void TJavaClassImporter::ImportOneFile(const std::string& path) {
    std::optional<std::string> bytes = provider_.load(path);
    if (!bytes) return;
    TClassFileParser(model_, needs_file(".class")).parse(*bytes);
}

} // namespace quill
