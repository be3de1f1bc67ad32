/*
 * Fills one slot per converter code from the factory, once, at construction. It then hands out raw
 * pointers, while the registry keeps ownership, so each pointer lives only as long as the
 * registry.
 */
#include "statement/registry.h"

#include "statement/languages.h"

namespace quill {

converter_registry::converter_registry(converter_factory factory) {
    for (int code = 1; code < code_count; ++code)
        if (code != 8) converters_[code] = factory(code);
}

tsparser* converter_registry::converter(int converter_code) const {
    if (converter_code < 0 || converter_code >= code_count) return nullptr;
    return converters_[converter_code].get();
}

tsparser* converter_registry::converter_of_language(int language_index) const {
    return converter(converter_code_of(language_index));
}

} // namespace quill
