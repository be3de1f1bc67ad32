// The converter for Python: blocks by indentation. A logical line is a
// statement or a compound statement's head; bracket groups and strings are
// whole tokens, so line breaks inside them never end a line.
#pragma once

#include "statement/xmls.h"

#include <vector>

namespace quill {

class Tpythonparser : public tsparser {
public:
    Tpythonparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // The code run of a list: open while `code_end` > 0.
    struct code_run {
        int end = 0;
    };

    // Lengths of texts at pos; negative when unterminated (runs -n characters).
    int blanks_len(int pos) const;
    int line_end_len(int pos) const;
    int word_len(int pos) const;
    // A string with its prefix at pos (0 when none starts there), or a bracket
    // group; both pass over nested strings, comments and f-string fields.
    int string_len(int pos) const;
    int group_len(int pos) const;
    int scan(int pos, char opener, int prefix) const;
    // Whether a string at pos..pos+len-1 stands alone on its line (a docstring
    // or a string used as a comment).
    bool lone_string(int pos, int len) const;

    // The column of the token at pos when it is the first on its line, or -1.
    int column_of(int pos) const;
    // Its last answer: a line's first token is asked for several times (by the
    // list, then by each clause keyword that may follow a block).
    mutable std::uint32_t column_pass_ = 0;
    mutable int column_pos_ = 0;
    mutable int column_ = -1;

    // Token steps: to the next token that is not blank or comment (line ends
    // are tokens), remembering the last significant token passed.
    void advance();
    void skip_line_ends();
    bool at_line_end() const {
        return token_kind == tkNewLine || token_kind == tkEof;
    }
    bool word_is(std::string_view word) const { return token_kind == tkIdent && token_text() == word; }

    // One statement list at `indent` (nested lists: the first token after the
    // head's line), written with its "<statement>" and "</statement>".
    bool parse_list(int indent, bool top_level);
    // The statements at `indent` up to a line less indented, into `run`.
    bool parse_statements(int indent, code_run& run);
    // A statement that starts at the current token, at column `indent`.
    bool parse_statement(int indent, code_run& run);
    // Simple statements separated by ";" up to the line end.
    bool parse_simple_line(code_run& run);
    bool parse_simple(code_run& run);
    // The body of a compound statement whose head ends at the current ":".
    bool parse_suite(int indent);
    // A head from its keyword through its ":"; the ":" stays current.
    bool head_end(int& end);
    void open_code(code_run& run);
    void close_code(code_run& run);
    // Writes a tag over start..end.
    void write_item(std::string_view tag, int start, int end);
    // Passes over a definition (decorators, def or class, its body) and
    // gives its last position.
    bool skip_definition(int indent, int& end);
    // Passes over the body after a head's ":" without charting it.
    bool skip_suite(int indent);
    // Passes over the rest of the logical line.
    bool skip_line();
    bool match_statement() const;
    // Records the error of the unterminated string or group that is current.
    void unclosed_error();

    int last_pos_ = 1;
    int last_len_ = 1;
    int last_end() const { return last_pos_ + last_len_ - 1; }

    struct scan_state {
        char kind;   // '(' '[' '{' a bracket, 's' string text, 'e' f-string field, 'f' its format spec
        char quote;  // string: its quotation mark
        bool triple; // string: triple-quoted
        bool raw;    // string: raw
        bool fmt;    // string: an f-string
    };
    mutable std::vector<scan_state> stack_;
};

} // namespace quill
