#include "converters/foxpro2xmls.h"

#include "converters/char_classes.h"

namespace quill {

namespace {

constexpr keyword_entry foxpro_keywords[] = {
    {"ENDFUNC", tkEnd},  {"ENDPROC", tkEnd},       {"RETURN", tkReturn},  {"RETU", tkReturn},
    {"EXIT", tkBreak},   {"LOOP", tkContinue},     {"IF", tkIf},          {"ELSE", tkElse},
    {"ENDIF", tkEndIf},  {"FOR", tkFor},           {"SCAN", tkFor},       {"ENDFOR", tkNext},
    {"ENDSCAN", tkNext}, {"ENDCASE", tkEndSelect}, {"ENDDO", tkEndWhile}, {"OTHERWISE", tkCaseElse},
    {"DO", tkDo},        {"WHILE", tkWhile},       {"CASE", tkCase},
};

enum char_class : std::uint8_t {
    ccWordStart = 1,
    ccWordPart = 2,
};

constexpr char_class_table char_classes = {
    {ascii_letters, ccWordStart | ccWordPart},
    {"_", ccWordStart | ccWordPart},
    {ascii_digits, ccWordPart},
    {"#$%-.:]", ccWordPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

} // namespace

Tfoxproparser::Tfoxproparser() {
    set_keywords(foxpro_keywords, std::size(foxpro_keywords));
}

// "*", "#" or "&&" to the end of the line; ";" before a carriage return carries
// the comment over the line end.
int Tfoxproparser::comment_len(int pos) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        if (is_line_end(c) || c == end_marker) return p - pos;
        if (c == ';' && ch(p + 1) == '\r')
            p += ch(p + 2) == end_marker ? 2 : 3;
        else
            ++p;
    }
}

int Tfoxproparser::word_len(int pos) const {
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    return p - pos;
}

// "DO WHILE" and "DO CASE" are one token each; any other "DO" starts a plain
// statement (DO proc), whose token covers "DO" and the blanks after it. The
// next word is measured here rather than read as a token, so a run of "DO"s
// costs no recursion.
void Tfoxproparser::read_do(int pos, int do_len) {
    const int blanks_end = pos + do_len + blanks_len(pos + do_len);
    int p = blanks_end;
    for (;;) {
        const char c = ch(p);
        if (is_blank(c)) {
            ++p;
        } else if (c == ';') {
            p += continuation_len(p);
        } else if (c == '*' || c == '#' || (c == '&' && ch(p + 1) == '&')) {
            p += comment_len(p);
        } else {
            break;
        }
    }
    std::uint8_t kind = tkIdent;
    int len = blanks_end - pos;
    if (has_class(ch(p), ccWordStart)) {
        token_pos = p;
        token_len = word_len(p);
        token_kind = tkIdent;
        if (find_keyword_upper() && (token_kind == tkWhile || token_kind == tkCase)) {
            kind = token_kind == tkWhile ? tkDoWhile : tkSelect;
            len = p + token_len - pos;
        }
    }
    token_pos = pos;
    token_len = len;
    token_kind = kind;
}

void Tfoxproparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    if (read_blank_token(c)) return;
    token_len = 1;
    if (c == '"' || c == '\'') {
        int p = pos + 1;
        while (ch(p) != c && !is_line_end(ch(p)) && ch(p) != end_marker)
            ++p;
        if (ch(p) == c) {
            token_kind = tkString;
            token_len = p + 1 - pos;
        } else {
            token_kind = tkOpenString;
            token_len = p - pos;
            set_error(errNoQuote);
        }
    } else if (c == '*' || c == '#' || (c == '&' && ch(pos + 1) == '&')) {
        token_kind = tkComment;
        token_len = comment_len(pos);
    } else if (c == '&') {
        token_kind = tkOther; // macro substitution
    } else if (c == ';') {
        token_kind = tkSpace; // joins the next line
        token_len = continuation_len(pos);
    } else if (c == '=' || c == '?') {
        token_kind = tkIdent; // the print and call commands start plain statements
    } else if (has_class(c, ccWordStart)) {
        token_len = word_len(pos);
        if (!find_keyword_upper()) {
            token_kind = tkIdent;
        } else if (token_kind == tkDo) {
            read_do(pos, token_len);
        }
    } else {
        token_kind = tkOther;
        set_error(errSyntax);
    }
}

bool Tfoxproparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    const bool single_line = !top_level && token_kind != tkNewLine;
    int pending = 0; // end of the open "<code/>" item, 0 when none is open

    emit_item(tags[xkStatement]);
    for (;;) {
        if (closes_list(token_kind) || token_kind == tkEnd) return end_list(pending);
        switch (token_kind) {
        case tkSpace:
        case tkComment:
        case tkOther:
        case tkOpenString:
            next_token();
            break;
        case tkNewLine:
            if (single_line) return end_list(pending);
            next_token();
            break;
        case tkIdent:
            if (!add_code(pending, 18)) return false;
            break;
        case tkFor:
        case tkDoWhile:
            if (!parse_compound(pending)) return false;
            break;
        case tkReturn:
            close_code(pending);
            open_item(tags[xkReturn]);
            close_item(18);
            break;
        case tkBreak:
        case tkContinue:
            close_code(pending);
            emit_item(tags[token_kind == tkBreak ? xkBreak : xkContinue]);
            next_token();
            break;
        case tkIf:
        case tkSelect:
            if (!parse_compound(pending)) return false;
            break;
        default: // a lone WHILE, a string at the start of a line
            skip_stray_token();
            break;
        }
    }
}

// IF cond / then-lines / [ELSE / else-lines] / ENDIF. "</if>" is marked over
// the token after ENDIF, normally its line end.
bool Tfoxproparser::parse_if() {
    open_item(tags[xkIf]);
    close_item(18);
    if (!parse_block(false)) return false;
    if (token_kind == tkElse) {
        next_token();
        // ELSE followed by more on its line starts a multi-line block there.
        if (!parse_block(token_kind != tkNewLine)) return false;
    }
    if (token_kind != tkEndIf) {
        set_error(errNoEndIf);
        return false;
    }
    next_token();
    emit_item(tags[xkIfEnd]);
    return true;
}

bool Tfoxproparser::parse_compound(int& pending) {
    close_code(pending);
    switch (token_kind) {
    case tkIf:
        return parse_if();
    case tkSelect:
        return parse_choice();
    case tkFor:
        return parse_for_next(18);
    default:
        return parse_loop(xkWhileDo, 18, tkEndWhile, errNoWend); // DO WHILE
    }
}

} // namespace quill
