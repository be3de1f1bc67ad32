// Shared checks of the converter tests: a conversion that must succeed with a
// given statement XML, and one that must fail with a given error and position.
#pragma once

#include "stmtxml.h"
#include "xmls.h"

#include <gtest/gtest.h>

#include <string>

namespace quill::testing {

struct xml_case {
    const char* code;
    const char* xml; // without the end marker
};

struct error_case {
    const char* code;
    int error;
    int position;
};

struct token_case {
    const char* code;
    int pos;
    std::uint8_t kind;
    int len;
};

inline void expect_xml(tsparser& parser, const xml_case& c) {
    parser_result result;
    parser.run(result, c.code);
    EXPECT_TRUE(result.ok) << c.code << ": " << result.message;
    EXPECT_TRUE(check_statement_xml(result.xml)) << c.code;
    EXPECT_EQ(result.xml, std::string(c.xml) + end_marker) << c.code;
}

inline void expect_error(tsparser& parser, const error_case& c) {
    parser_result result;
    parser.run(result, c.code);
    EXPECT_FALSE(result.ok) << c.code;
    EXPECT_EQ(result.message, message_of_error(c.error)) << c.code;
    EXPECT_EQ(static_cast<int>(parser.error_code), c.error) << c.code;
    EXPECT_EQ(result.error_position, c.position) << c.code;
}

inline void expect_token(tsparser& parser, const token_case& c) {
    parser_result result;
    parser.run(result, c.code);
    parser.token_pos = c.pos;
    parser.read_token();
    EXPECT_EQ(parser.token_kind, c.kind) << c.code;
    EXPECT_EQ(parser.token_len, c.len) << c.code;
    EXPECT_EQ(parser.token_pos, c.pos) << c.code;
}

} // namespace quill::testing
