// Table-driven checks shared by the converter tests: a converter runs a row's
// code text and is compared with the row's statement XML, error or token.
// Each check comes for a converter class (a fresh converter per row) and for a
// converter instance (for state that a converter keeps across runs).
#pragma once

#include "statement/stmtxml.h"
#include "statement/xmls.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// The token read at `pos` of the prepared code text: its kind, its length and
// where it starts (-1: at `pos`; some tokens stand in for the text before them).
struct token_case {
    std::string_view code;
    int pos;
    std::uint8_t kind;
    int len;
    int start = -1;
};

template <class Converter> parser_result convert(std::string_view code) {
    Converter parser;
    parser_result result;
    parser.run(result, code);
    return result;
}

inline void expect_xml(tsparser& parser, const xml_case& c) {
    parser_result result;
    parser.run(result, c.code);
    EXPECT_TRUE(result.ok) << c.code << ": " << result.message;
    EXPECT_TRUE(check_statement_xml(result.xml)) << c.code;
    EXPECT_EQ(result.xml, std::string(c.xml) + end_marker) << c.code;
}

template <class Converter> void expect_xml(const xml_case& c) {
    Converter parser;
    expect_xml(parser, c);
}

template <class Converter, size_t N> void expect_xml(const xml_case (&rows)[N]) {
    for (const auto& r : rows)
        expect_xml<Converter>(r);
}

// The failure, its message and its position.
template <class Converter> void expect_error(const error_case& c) {
    const parser_result result = convert<Converter>(c.code);
    EXPECT_FALSE(result.ok) << c.code;
    EXPECT_EQ(result.message, message_of_error(c.error)) << c.code;
    EXPECT_EQ(result.error_position, c.position) << c.code;
}

// The same, and the error code itself.
inline void expect_error(tsparser& parser, const error_case& c) {
    parser_result result;
    parser.run(result, c.code);
    EXPECT_FALSE(result.ok) << c.code;
    EXPECT_EQ(result.message, message_of_error(c.error)) << c.code;
    EXPECT_EQ(static_cast<int>(parser.error_code), c.error) << c.code;
    EXPECT_EQ(result.error_position, c.position) << c.code;
}

// Every row's failure, also with an error length of at least 5.
template <class Converter, size_t N> void expect_errors(const error_case (&rows)[N]) {
    for (const auto& r : rows) {
        expect_error<Converter>(r);
        EXPECT_GE(convert<Converter>(r.code).error_length, 5) << r.code;
    }
}

// Runs the code text first, so that the working text is prepared as for a
// conversion, then reads one token.
inline void expect_token(tsparser& parser, const token_case& c) {
    parser_result result;
    parser.run(result, c.code);
    parser.token_pos = c.pos;
    parser.read_token();
    EXPECT_EQ(parser.token_kind, c.kind) << c.code;
    EXPECT_EQ(parser.token_len, c.len) << c.code;
    EXPECT_EQ(parser.token_pos, c.start < 0 ? c.pos : c.start) << c.code;
}

template <class Converter> void expect_token(const token_case& c) {
    Converter parser;
    expect_token(parser, c);
}

template <class Converter, size_t N> void expect_tokens(const token_case (&rows)[N]) {
    for (const auto& r : rows)
        expect_token<Converter>(r);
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
