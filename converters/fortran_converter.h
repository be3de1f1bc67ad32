// The block parser shared by the fixed-form and free-form Fortran converters.
// Both are line-oriented (a line end ends a statement), know numeric statement
// labels and label-terminated DO loops, and close IF and DO constructs at END.
#pragma once

#include "statement/xmls.h"

namespace quill {

class fortran_converter : public tsparser {
public:
    bool parse_block(bool top_level) override;

protected:
    explicit fortran_converter(bool fixed_form) : fixed_form_(fixed_form) {}

    // A line end token: a carriage return with its line feed, or one character.
    int line_end_len(int pos) const { return ch(pos) == '\r' && ch(pos + 1) == '\n' ? 2 : 1; }
    // A string with doubled quotes standing for one; it may span lines. Sets
    // the current token (tkOpenString and error 21 at the end marker).
    void read_string(int pos);

private:
    struct block_state {
        bool single_line = false; // ends at the first line end
        bool labelled = false;    // body of a label-terminated DO
        bool chain = false;       // started by IF, ELSE IF or ELSEWHERE of an enclosing construct
        int pending = 0;          // end of the open "<code/>" item, 0 when none is open
    };

    void flush(block_state& b);
    bool parse_do(block_state& b);
    bool parse_if(block_state& b);
    bool parse_where(block_state& b);
    bool parse_forall();
    bool parse_select();
    // Advances to the ")" that closes the parenthesis after the keyword, or to
    // the line end (or the end of the text) when there is none.
    void skip_to_closing_paren();
    // Writes tag over the current token through the last token of its line.
    void close_at_end(xml_kind tag);
    // Turns the current token into one END token reaching the last token of
    // its line, and writes tag over it.
    void mark_end_line(xml_kind tag);
    // The value of the current number token; -1 when it does not fit.
    long label_value() const;

    const bool fixed_form_;
    long do_label_ = 0; // terminal label of the innermost label-terminated DO
};

} // namespace quill
