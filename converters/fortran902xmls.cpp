#include "converters/fortran902xmls.h"

namespace quill {

namespace {

constexpr keyword_entry f90_keywords[] = {
    {"ENDBLOCK", tkEndUnit},
    {"ENDBLOCKDATA", tkEndUnit},
    {"ENDFUNCTION", tkEndUnit},
    {"ENDPROGRAM", tkEndUnit},
    {"ENDSUBROUTINE", tkEndUnit},
    {"ENDMODULE", tkEndUnit},
    {"RETURN", tkReturn},
    {"GOTO", tkGoto},
    {"GO", tkGoto},
    {"STOP", tkExit},
    {"IF", tkIf},
    {"THEN", tkThen},
    {"ELSE", tkElse},
    {"ELSEIF", tkElseIf},
    {"SELECT", tkSelect},
    {"SELECTCASE", tkSelect},
    {"CASE", tkCase},
    {"DEFAULT", tkDefault},
    {"ENDSELECT", tkEndSelect},
    {"FORALL", tkFor},
    {"WHERE", tkWhere},
    {"ELSEWHERE", tkElseWhere},
    {"DO", tkDo},
    {"WHILE", tkWhile},
    {"END", tkEnd},
    {"ENDIF", tkEnd},
    {"ENDWHERE", tkEnd},
    {"ENDFORALL", tkEnd},
    {"ENDDO", tkEnd},
};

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

} // namespace

Tfortran90parser::Tfortran90parser() : fortran_converter(false) {
    set_keywords(f90_keywords, std::size(f90_keywords));
}

int Tfortran90parser::skip_blanks(int pos) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        if (c == ' ' || c == '\t') {
            ++p;
        } else if (c == '!' || c == '#') {
            while (!ends_line(ch(p)))
                ++p;
        } else {
            return p;
        }
    }
}

void Tfortran90parser::read_token() {
    tsparser::read_token();
    if (ch(token_pos) != '&') {
        read_plain_token();
        return;
    }
    // A continuation: the next significant token stands for the "&"; a line
    // end there becomes a blank, so the statement goes on in the next line.
    // A run of "&" is passed in one loop.
    int p = token_pos;
    while (ch(p) == '&')
        p = skip_blanks(p + 1);
    token_pos = p;
    read_plain_token();
    if (token_kind == tkNewLine) token_kind = tkSpace;
}

void Tfortran90parser::read_plain_token() {
    const int pos = token_pos;
    const char c = ch(pos);
    const auto set = [this](std::uint8_t kind, int len) {
        token_kind = kind;
        token_len = len;
    };
    if (c == end_marker) {
        set(tkEof, 1);
        set_error(errUnexpectedEof);
    } else if (c == ' ' || c == '\t') {
        int p = pos + 1;
        while (ch(p) == ' ' || ch(p) == '\t')
            ++p;
        set(tkSpace, p - pos);
    } else if (is_line_end(c)) {
        set(tkNewLine, line_end_len(pos));
    } else if (c == '!' || c == '#') {
        int p = pos + 1;
        while (!ends_line(ch(p)))
            ++p;
        set(c == '!' ? tkComment : tkDirective, p - pos);
    } else if (c == '"' || c == '\'') {
        read_string(pos);
    } else if (c == '(') {
        set(tkOpenParen, 1);
    } else if (c == ')') {
        set(tkCloseParen, 1);
    } else if (c == ';') {
        set(tkSemicolon, 1);
    } else if (c == '.' || is_letter(c)) {
        int p = pos + 1;
        while (is_letter(ch(p)) || is_digit(ch(p)) || ch(p) == '.' || ch(p) == '_')
            ++p;
        // A construct name: the word directly followed by ":" (but not "::",
        // which ends a declaration's attributes).
        if (ch(p) == ':' && ch(p + 1) != ':') {
            set(tkLabel, p + 1 - pos);
            return;
        }
        set(tkIdent, p - pos);
        if (!find_keyword() || token_kind != tkCase || reading_after_case_) return;
        // CASE takes the token after it: CASE DEFAULT is the default branch.
        // That token is read without this step, so a run of CASE words cannot
        // nest the reading.
        reading_after_case_ = true;
        next_token();
        reading_after_case_ = false;
        const std::uint8_t next_kind = token_kind;
        const int next_end = token_pos + token_len - 1;
        token_pos = pos;
        set(next_kind == tkDefault ? tkCaseElse : tkCase, next_end - pos + 1);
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
