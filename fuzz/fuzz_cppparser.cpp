// Fuzzes the class browser's parser: the input, split into a header and a
// source text, must parse without a crash or a hang, and every statement must
// belong to a class the parser knows, or to none.
#include "explorer/cppparser.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t half = text.size() / 2;
    quill::TCppParser parser;
    parser.parse_pair("/fuzz/input.cpp", text.substr(half), text.substr(0, half), true);
    // Again, as the refresh does after an edit: the first parse's items go first.
    parser.parse_pair("/fuzz/input.cpp", text.substr(0, half), text.substr(half), true);
    for (const quill::cpp_statement& s : parser.statements()) {
        if (s.parent_id >= 0) {
            const quill::cpp_statement* parent = parser.find(s.parent_id);
            if (parent == nullptr || parent->kind != quill::statement_kind::class_kind) std::abort();
        }
        if (s.first_body_line > 0 && s.last_body_line < s.first_body_line) std::abort();
        parser.ancestors(s.id);
    }
    parser.member_at_line("/fuzz/input.cpp", 1);
    return 0;
}
