// Table-driven checks shared by the converter tests: a converter class runs
// each row's code text and is compared with the row's statement XML, error or
// token.
#pragma once

#include "stmtxml.h"
#include "xmls.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quill::testing {

// Code text and its statement XML without the end marker.
struct xml_case {
    std::string_view code;
    std::string_view xml;
};

// Code text, error code and error position of a failing run.
struct error_case {
    std::string_view code;
    int error;
    int position;
};

// The token read at `pos` of the prepared code text: its kind, length and
// where it starts (some tokens stand in for the text before them).
struct token_case {
    std::string_view code;
    int pos;
    std::uint8_t kind;
    int len;
    int start;
};

template <class Converter> parser_result convert(std::string_view code) {
    Converter parser;
    parser_result result;
    parser.run(result, code);
    return result;
}

template <class Converter, size_t N> void expect_xml(const xml_case (&rows)[N]) {
    for (const auto& r : rows) {
        const parser_result result = convert<Converter>(r.code);
        EXPECT_TRUE(result.ok) << r.code << ": " << result.message;
        EXPECT_TRUE(check_statement_xml(result.xml)) << r.code;
        EXPECT_EQ(result.xml, std::string(r.xml) + end_marker) << r.code;
    }
}

template <class Converter, size_t N> void expect_errors(const error_case (&rows)[N]) {
    for (const auto& r : rows) {
        const parser_result result = convert<Converter>(r.code);
        EXPECT_FALSE(result.ok) << r.code;
        EXPECT_EQ(result.message, message_of_error(r.error)) << r.code;
        EXPECT_EQ(result.error_position, r.position) << r.code;
        EXPECT_GE(result.error_length, 5) << r.code;
    }
}

// Runs the code text first, so that the working text is prepared as for a
// conversion, then reads one token.
template <class Converter, size_t N> void expect_tokens(const token_case (&rows)[N]) {
    for (const auto& r : rows) {
        Converter p;
        parser_result result;
        p.run(result, r.code);
        p.token_pos = r.pos;
        p.read_token();
        EXPECT_EQ(p.token_kind, r.kind) << r.code;
        EXPECT_EQ(p.token_len, r.len) << r.code;
        EXPECT_EQ(p.token_pos, r.start) << r.code;
    }
}

// Reads one token of the code text and gives the error the reader recorded.
template <class Converter> int reader_error(std::string_view code, int pos) {
    Converter p;
    parser_result result;
    p.run(result, code);
    p.error_code = errNone;
    p.token_pos = pos;
    p.read_token();
    return p.error_code;
}

} // namespace quill::testing
