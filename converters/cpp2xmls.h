// The converter for C, C++ and Java function bodies.
#pragma once

#include "converters/brace_converter.h"

namespace quill {

class Tcppsparser : public brace_converter {
public:
    Tcppsparser();

    void read_token() override;

private:
    // The word's length at pos, 0 when no word starts there.
    int word_len(int pos) const;
    // A comment's length at pos, or 0 when none starts there; negative for an
    // unterminated block comment, as the shared measures give it.
    int comment_len(int pos) const;
    // A string or character literal at a quotation mark: a Java text block
    // (three double quotes ending the line) runs to the next three, anything
    // else is a plain literal. Negative when unterminated.
    int quoted_len(int pos) const;
    // A C++ raw string R"delim( ... )delim" whose prefix word of `prefix_len`
    // characters starts at pos, or 0 when the word is no raw-string prefix.
    int raw_string_len(int pos, int prefix_len) const;
    // A preprocessor line from its "#": to the line end, continued over every
    // backslash that stands right before a line break, as the compiler joins
    // the lines of a multi-line #define.
    int directive_len(int pos) const;
    // A number with digit separators (1'000'000) starting at a digit; a number
    // without them reads one digit at a time, so this gives 1.
    int number_len(int pos) const;
    // A parenthesised group's length, or -(length up to the end marker).
    int paren_group_len(int pos) const;
    // Whether the first token after pos that is not blank, comment or directive
    // is a single ":"; `colon` gets its position.
    bool colon_follows(int pos, int& colon) const;
};

} // namespace quill
