/*
 * Keeps one process-wide documentation generator in a function-local static, which registration
 * overwrites and lookups return by reference.
 */
#include "classdiagram/docgenerator.h"

namespace quill::uml {

namespace {
documentation_generator& slot() {
    static documentation_generator generator;
    return generator;
}
} // namespace

void set_documentation_generator(documentation_generator generator) {
    slot() = std::move(generator);
}

const documentation_generator& registered_documentation_generator() {
    return slot();
}

} // namespace quill::uml
