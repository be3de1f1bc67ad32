// Helpers shared by the converter tests: run a converter on a text and check
// its statement XML, its error, or the token its reader measures.
#pragma once

#include "stmtxml.h"
#include "xmls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace quill::testing {

template <class Parser> parser_result convert(std::string_view code) {
    Parser parser;
    parser_result result;
    parser.run(result, code);
    return result;
}

// A text and the statement XML expected for it (without the end marker).
struct xml_case {
    const char* code;
    const char* xml;
};

template <class Parser> void expect_xml(const xml_case& c) {
    const parser_result result = convert<Parser>(c.code);
    EXPECT_TRUE(result.ok) << c.code << ": " << result.message;
    EXPECT_TRUE(check_statement_xml(result.xml)) << c.code;
    EXPECT_EQ(result.xml, std::string(c.xml) + end_marker) << c.code;
}

// A text that cannot be converted, with the error code and position expected.
struct error_case {
    const char* code;
    int error;
    int position;
};

template <class Parser> void expect_error(const error_case& c) {
    const parser_result result = convert<Parser>(c.code);
    EXPECT_FALSE(result.ok) << c.code;
    EXPECT_EQ(result.message, message_of_error(c.error)) << c.code;
    EXPECT_EQ(result.error_position, c.position) << c.code;
}

// The token the reader measures at a position of a converted text.
struct token_case {
    const char* code;
    int pos;
    std::uint8_t kind;
    int len;
};

template <class Parser> void expect_token(const token_case& c) {
    Parser parser;
    parser_result result;
    parser.run(result, c.code);
    parser.token_pos = c.pos;
    parser.read_token();
    EXPECT_EQ(parser.token_kind, c.kind) << c.code;
    EXPECT_EQ(parser.token_len, c.len) << c.code;
    EXPECT_EQ(parser.token_pos, c.pos) << c.code;
}

} // namespace quill::testing
