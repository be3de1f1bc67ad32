// Fuzzes the Java source parser; the input is also offered as the file every
// needed type name is looked for in, once, so nested parsing runs too.
#include "classmodel/javaparser.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    quill::TObjectModel model;
    bool offered = false;
    quill::needs_file_callback callback;
    callback.fetch = [&](const std::string&) -> std::optional<quill::needed_file> {
        if (offered) return std::nullopt;
        offered = true;
        return quill::needed_file{"needed.java", text};
    };
    callback.report = [](const std::string&, const std::string&) {};
    try {
        quill::TJavaParser(model, callback).parse(text);
    } catch (const quill::model_error&) {
    }
    return 0;
}
