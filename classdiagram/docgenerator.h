// Where the HTML documentation generator plugs into the class-diagram module.
// Until a generator is registered, the menu's report entries stay hidden and
// "-d" reports that documentation output is not available.
#pragma once

#include "classmodel/model.h"

#include <QString>

#include <functional>

namespace quill::uml {

inline constexpr const char* documentation_unavailable =
    "Documentation output is not available in this build of the program.";

struct documentation_generator {
    // Writes the documentation of the model into `folder`; false with the
    // reason in `error` when it failed.
    std::function<bool(TObjectModel& model, const QString& folder, QString& error)> generate;
    // Writes it to a folder of its own and opens its first page; false with
    // the reason in `error` when it failed. May be left empty.
    std::function<bool(TObjectModel& model, QString& error)> preview;
};

// Registers the generator (an empty `generate` removes it).
void set_documentation_generator(documentation_generator generator);
const documentation_generator& registered_documentation_generator();
inline bool documentation_available() {
    return static_cast<bool>(registered_documentation_generator().generate);
}

} // namespace quill::uml
