// Fuzzes the class-file reader and the parser that puts a class into the model.
#include "classmodel/classfile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quill::TObjectModel model;
    try {
        quill::TClassFileParser(model, {}).parse(bytes);
    } catch (const quill::model_error&) {
    }
    return 0;
}
