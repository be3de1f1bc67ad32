// Fuzzes the statement XML reader: reading, collapsing and the grammar check.
#include "statement/stmtxml.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    quill::check_statement_xml(text);
    quill::xml_reader r(text);
    r.read();
    std::string range;
    // The step cap ends the walk after 100000 advances, so input whose reader never reaches xkEnd
    // cannot hang a fuzz run.
    for (int steps = 0; r.kind != quill::xkEnd && steps < 100000; ++steps) {
        const quill::xml_kind closing = quill::closing_of(r.kind);
        if (closing != quill::xkUnknown) {
            // Collapsing works on a copy, so the walk's own reader keeps its place and still
            // advances one item at a time.
            quill::xml_reader copy = r;
            copy.collapse(closing, range);
        }
        r.advance();
    }
    return 0;
}
