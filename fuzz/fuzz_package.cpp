// Fuzzes the Office layer's readers with the bytes of a template or stencil:
// the zip package, its content types and relationships, the Visio drawing and
// stencil model, and the placeholders of any document kind.
#include "office/documents.h"
#include "office/visio.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        quill::office::package pkg = quill::office::package::from_bytes(bytes, "fuzz");
        try {
            quill::office::replace_document_placeholders(pkg, {"f.c", "main"});
        } catch (const quill::office::office_error&) {
        }
        try {
            const auto stencil = quill::office::visio_stencil::open(pkg, "fuzz");
            auto drawing = quill::office::visio_drawing::open(pkg, "fuzz");
            drawing.replace_placeholders({"f.c", "main"});
            drawing.set_page_name("f.c:main");
            for (const auto& master : stencil.masters())
                drawing.add_master(master, stencil);
            drawing.measure();
            drawing.to_package().to_bytes();
        } catch (const quill::office::office_error&) {
        }
    } catch (const quill::office::office_error&) {
    }
    return 0;
}
