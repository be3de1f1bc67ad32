#include "converters/fortran772xmls.h"

namespace quill {

namespace {

constexpr keyword_entry f77_keywords[] = {
    {"ENDBLOCK", tkEndUnit},
    {"ENDBLOCKDATA", tkEndUnit},
    {"ENDFUNCTION", tkEndUnit},
    {"ENDPROGRAM", tkEndUnit},
    {"ENDSUBROUTINE", tkEndUnit},
    {"RETURN", tkReturn},
    {"GOTO", tkGoto},
    {"GO", tkGoto},
    {"STOP", tkExit},
    {"IF", tkIf},
    {"THEN", tkThen},
    {"ELSE", tkElse},
    {"ELSEIF", tkElseIf},
    {"ENDIF", tkEndIf},
    {"DO", tkDo},
    {"END", tkEnd},
    {"ENDDO", tkEndDo},
};

// Columns of the fixed layout.
constexpr int continuation_column = 6;
constexpr int ignored_from_column = 73;
// Starts a comment; written into column 73 of long lines.
constexpr char cut_mark = '@';

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}
bool ends_line(char c) {
    return is_line_end(c) || c == end_marker;
}
bool marks_comment_line(char c) {
    return c == '*' || c == 'C' || c == 'c';
}

} // namespace

Tfortran77parser::Tfortran77parser() : fortran_converter(true) {
    set_keywords(f77_keywords, std::size(f77_keywords));
}

bool Tfortran77parser::at_line_start(int pos) const {
    return pos == 1 || is_line_end(ch(pos - 1));
}

// Columns 1 to 6 must all be there; a tab among them starts the statement
// field early (tab layout), so such a line is never a continuation.
bool Tfortran77parser::continues_statement(int pos) const {
    if (marks_comment_line(ch(pos))) return false;
    for (int col = 1; col <= continuation_column; ++col) {
        const char c = ch(pos + col - 1);
        if (ends_line(c) || c == '\t') return false;
    }
    const char mark = ch(pos + continuation_column - 1);
    return mark != ' ' && mark != '0';
}

void Tfortran77parser::cut_long_lines() {
    int line_start = 1;
    for (int p = 1; p <= source_len; ++p) {
        if (!ends_line(ch(p))) continue;
        if (p - line_start >= ignored_from_column)
            source[static_cast<size_t>(line_start + ignored_from_column - 1) - 1] = cut_mark;
        line_start = p + 1;
    }
}

bool Tfortran77parser::parse_block(bool top_level) {
    if (top_level) {
        // The code and comment texts of the run are already made, so they keep
        // the original columns. The first token is read again over the cut text.
        cut_long_lines();
        read_token();
    }
    return fortran_converter::parse_block(top_level);
}

void Tfortran77parser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    const auto set = [this](std::uint8_t kind, int len) {
        token_kind = kind;
        token_len = len;
    };
    if (c == end_marker) {
        set(tkEof, 1);
        set_error(errUnexpectedEof);
    } else if (c == '!' || c == cut_mark || (marks_comment_line(c) && at_line_start(pos))) {
        int p = pos + 1;
        while (!ends_line(ch(p)))
            ++p;
        set(tkComment, p - pos);
    } else if (c == ' ' || c == '\t') {
        int p = pos + 1;
        while (ch(p) == ' ' || ch(p) == '\t')
            ++p;
        set(tkSpace, p - pos);
    } else if (is_line_end(c)) {
        // A continuation line joins the statement: its line end and label
        // columns read as blanks.
        const int len = line_end_len(pos);
        if (continues_statement(pos + len))
            set(tkSpace, len + continuation_column);
        else
            set(tkNewLine, len);
    } else if (c == '"' || c == '\'') {
        read_string(pos);
    } else if (c == '(') {
        set(tkOpenParen, 1);
    } else if (c == ')') {
        set(tkCloseParen, 1);
    } else if (c == '.' || is_letter(c)) {
        int p = pos + 1;
        while (is_letter(ch(p)) || is_digit(ch(p)) || ch(p) == '.')
            ++p;
        set(tkIdent, p - pos);
        find_keyword();
    } else if (is_digit(c)) {
        int p = pos + 1;
        while (is_digit(ch(p)))
            ++p;
        set(tkNumber, p - pos);
    } else {
        set(tkOther, 1);
        set_error(errSyntax);
    }
}

} // namespace quill
