// What the converters of line-oriented languages with keyword-closed blocks
// share (FoxPro, PowerScript and the Basic family): measures of blanks, line
// ends and continued lines for their token readers, and the block forms they
// spell alike (the branches of a multi-way choice, the ELSEIF chain of a block
// IF, and a DO whose LOOP line decides the loop kind).
#pragma once

#include "statement/xmls.h"

namespace quill {

class line_converter : public tsparser {
protected:
    static bool is_blank(char c) { return c == ' ' || c == '\t'; }
    static bool is_line_end(char c) { return c == '\n' || c == '\r'; }

    // Lengths of the texts at pos.
    // A run of blanks and tabs.
    int blanks_len(int pos) const;
    // A line end: one character, or two when another line-end character follows.
    int line_end_len(int pos) const;
    // A continuation mark joins the next line: the rest of this line and its
    // line end count as blank.
    int continuation_len(int pos) const;
    // Reads the end of the text, a run of blanks or a line end at token_pos,
    // where the reader found `c`; false when the text there is none of them.
    bool read_blank_token(char c);

    // Consecutive plain statements of a list make one "<code/>" item: `pending`
    // holds its end while it is open (0 when none is), and the end is written
    // once something else follows.
    void close_code(int& pending) {
        if (pending > 0) {
            append_number(pending);
            pending = 0;
        }
    }
    // Adds the plain statement at the current token, up to skip mode `mode`,
    // to the open "<code/>" item, opening one if none is; false when the
    // statement does not end.
    bool add_code(int& pending, int mode) {
        if (pending == 0) open_item(tags[xkCode]);
        pending = skip_to(mode);
        return pending > 0;
    }
    // Ends a list at the current token.
    bool end_list(int& pending) {
        close_code(pending);
        emit_item(tags[xkStatementEnd]);
        return true;
    }

    // Whether a token of this kind ends a statement list in every language
    // of the family; the construct that owns the list checks which one came.
    static bool closes_list(std::uint8_t kind);
    // A token that starts no statement: noted and skipped; a later successful
    // end of the run replaces the error.
    void skip_stray_token();

    // A choice whose head runs to the line end (DO CASE, CHOOSE CASE), with
    // its branches.
    bool parse_choice();
    // The branches of a choice, from the first CASE on: each CASE with its
    // head up to `head_mode` and its list, an optional CASE ELSE (OTHERWISE)
    // list, and the closing keyword.
    bool parse_case_branches(int head_mode);
    // A block IF after its THEN: the true branch, any ELSEIF branches, each a
    // conditional inside the false branch of the one before, the ELSE branch
    // and END IF.
    bool parse_block_if();
    // DO on a line of its own, the body, and the LOOP line that ends it, which
    // decides the loop kind: LOOP WHILE, LOOP UNTIL, or a plain LOOP where
    // `plain_loop` is not xkUnknown. The closing line runs to `end_mode`.
    bool parse_do_loop(xml_kind plain_loop, int end_mode);
    // A loop whose head runs to `head_mode` and whose body ends at `end_kind`
    // (else the error `missing`); the closing tag covers that token.
    bool parse_loop(xml_kind open, int head_mode, std::uint8_t end_kind, int missing);
    // FOR ... NEXT, with the head and the NEXT line each running to `mode`.
    bool parse_for_next(int mode);
    // The true branch of a single-line IF whose ELSE stands at else_pos: the
    // ELSE is turned into a `separator` character, which the reader reads as
    // `separator_kind`, for as long as the branch is parsed, so that its
    // statements stop there. The ELSE is then the current token.
    bool parse_then_part(int else_pos, char separator, std::uint8_t separator_kind);

private:
    // The head and the body of a loop: parse_loop without the closing tag.
    bool parse_loop_body(xml_kind open, int head_mode, std::uint8_t end_kind, int missing);
};

// The measures and checks every token costs, inline for the readers.
inline int line_converter::blanks_len(int pos) const {
    int p = pos;
    while (is_blank(ch(p)))
        ++p;
    return p - pos;
}

inline int line_converter::line_end_len(int pos) const {
    return is_line_end(ch(pos + 1)) ? 2 : 1;
}

inline bool line_converter::read_blank_token(char c) {
    if (is_blank(c)) {
        token_kind = tkSpace;
        token_len = 1 + blanks_len(token_pos + 1);
        return true;
    }
    if (is_line_end(c)) {
        token_kind = tkNewLine;
        token_len = line_end_len(token_pos);
        return true;
    }
    if (c != end_marker) return false;
    token_kind = tkEof;
    token_len = 1;
    set_error(errUnexpectedEof);
    return true;
}

inline bool line_converter::closes_list(std::uint8_t kind) {
    switch (kind) {
    case tkEof:
    case tkEndWhile:
    case tkElse:
    case tkEndSelect:
    case tkCaseElse:
    case tkCase:
    case tkNext:
    case tkEndIf:
    case tkElseIf:
    case tkLoopUntil:
    case tkLoopWhile:
        return true;
    default:
        return false;
    }
}

} // namespace quill
