/*
 * Lists the import integrators and picks one for a file by its path's extension. The extension is
 * passed through fold_case and compared with each integrator's file types, in list order.
 */
#include "classmodel/importers.h"

#include "classmodel/javaclassimporter.h"
#include "classmodel/javaimporter.h"

namespace quill {

namespace {
// Builds a throwaway importer on a scratch model only to read its file types; the stored create
// function makes the real importers on the caller's model.
template <class T> integrator_class integrator_class_of() {
    TObjectModel model;
    return {T(model, {}).file_types(), [](TObjectModel& m, import_hooks hooks) {
                return std::unique_ptr<TImportIntegrator>(std::make_unique<T>(m, std::move(hooks)));
            }};
}
} // namespace

const std::vector<integrator_class>& import_integrators() {
    static const std::vector<integrator_class> list = {integrator_class_of<TJavaImporter>(),
                                                       integrator_class_of<TJavaClassImporter>()};
    return list;
}

const integrator_class* integrator_for(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return nullptr;
    const std::string extension = fold_case(std::string_view(path).substr(dot));
    for (const integrator_class& c : import_integrators())
        for (const import_file_type& t : c.file_types)
            if (t.extension == extension) return &c;
    return nullptr;
}

} // namespace quill
