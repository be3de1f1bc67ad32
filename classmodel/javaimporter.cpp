#include "classmodel/javaimporter.h"

#include "classmodel/javaparser.h"

namespace quill {

std::vector<import_file_type> TJavaImporter::file_types() const {
    return {{".java", "Java"}};
}

void TJavaImporter::ImportOneFile(const std::string& path) {
    std::optional<std::string> bytes = provider_.load(path);
    if (bytes) TJavaParser(model_, needs_file(".java")).parse(*bytes, path);
    if (hooks_.open_document) hooks_.open_document(path);
}

} // namespace quill
