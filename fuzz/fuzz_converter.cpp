// Fuzzes one converter (chosen at build time by its converter code): any input
// must convert or fail cleanly, and a successful run must give grammatical XML.
#include "converters/converters.h"
#include "statement/stmtxml.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    static const quill::converter_registry registry = quill::make_registry();
    quill::tsparser* converter = registry.converter(QUILL_CONVERTER_CODE);
    if (converter == nullptr) std::abort();
    quill::parser_result result;
    const std::string_view code(reinterpret_cast<const char*>(data), size);
    if (converter->run(result, code) && !quill::check_statement_xml(result.xml)) std::abort();
    return 0;
}
