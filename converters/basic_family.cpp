#include "converters/basic_family.h"

#include "converters/char_classes.h"

#include <string>

namespace quill {

namespace {

// Look-aheads of merging keywords (DO WHILE, END IF, EXIT DO, ...) read the next
// token, which may itself be a merging keyword. Past this depth words are read
// as plain keywords, so a run of such keywords costs linear time and no stack.
constexpr int max_lookahead_depth = 2;

enum char_class : std::uint8_t {
    ccLetter = 1,
    ccDigit = 2,
    ccVbPart = 4,     // further word characters of VB: # $ % - . [ ] _
    ccVbNetPart = 8,  // of VB.NET: # $ % - . : < > ] _
    ccQbasicPart = 16 // of QBasic: ! # $ % & . _
};

constexpr char_class_table char_classes = {
    {ascii_letters, ccLetter},   {ascii_digits, ccDigit},   {"#$%-.[]_", ccVbPart},
    {"#$%-.:<>]_", ccVbNetPart}, {"!#$%&._", ccQbasicPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}
bool is_digit(char c) {
    return has_class(c, ccDigit);
}

} // namespace

basic_parser::basic_parser(dialect d, const keyword_entry* table, size_t count) : dialect_(d) {
    set_keywords(table, count);
}

bool basic_parser::starts_word(char c) const {
    if (has_class(c, ccLetter) || c == '[') return true;
    return dialect_ == dialect::qbasic ? c == '#' : c == '_';
}

bool basic_parser::continues_word(char c) const {
    const std::uint8_t part = dialect_ == dialect::vb      ? ccVbPart
                              : dialect_ == dialect::vbnet ? ccVbNetPart
                                                           : ccQbasicPart;
    return has_class(c, ccLetter | ccDigit | part);
}

basic_parser::token_state basic_parser::peek_next() {
    const token_state here = save();
    ++lookahead_depth_;
    next_token();
    --lookahead_depth_;
    const token_state next = save();
    restore(here);
    return next;
}

// A string from the double quote at pos: its length, and whether it was closed
// before the line end. VB skips two quotes right after the opening one.
int basic_parser::string_len(int pos, bool& closed) const {
    int p = pos + 1;
    if (dialect_ == dialect::vb && ch(p) == '"' && ch(p + 1) == '"') p += 2;
    for (;;) {
        const char c = ch(p);
        if (c == '"') {
            closed = true;
            return p - pos + 1;
        }
        if (is_line_end(c) || c == end_marker) {
            closed = false;
            return p - pos;
        }
        ++p;
    }
}

// A comment from pos to the line end. VB carries it over a line end after a
// blank and "_"; QBasic after "_" and optional blanks; VB.NET never.
int basic_parser::comment_len(int pos) const {
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (is_line_end(c) || c == end_marker) return p - pos;
        if (c == '_' && dialect_ == dialect::vb && is_blank(ch(p - 1)) && is_line_end(ch(p + 1))) {
            ++p;
            for (int i = 0; i < 2 && is_line_end(ch(p)); ++i)
                ++p;
            continue;
        }
        if (c == '_' && dialect_ == dialect::qbasic) {
            int q = p + 1;
            while (is_blank(ch(q)))
                ++q;
            if (is_line_end(ch(q))) {
                p = q + (is_line_end(ch(q + 1)) ? 2 : 1);
                continue;
            }
        }
        ++p;
    }
}

void basic_parser::read_token() {
    tsparser::read_token();
    if (token_pos == 1) no_else_from_ = no_else_to_ = 0; // a new text
    const int pos = token_pos;
    const char c = ch(pos);
    if (read_blank_token(c)) return;
    if (c == '"') {
        bool closed = false;
        token_len = string_len(pos, closed);
        token_kind = closed ? tkString : tkOpenString;
        if (!closed) set_error(errNoQuote);
        return;
    }
    if (c == '#' && dialect_ != dialect::qbasic) {
        // A directive (#If, #Const) or a date literal: to the next "#" or the line end.
        int p = pos + 1;
        while (ch(p) != '#' && !is_line_end(ch(p)) && ch(p) != end_marker)
            ++p;
        token_kind = tkDirective;
        token_len = p - pos + (ch(p) == '#' ? 1 : 0);
        return;
    }
    if (c == '\'' || (c == '!' && dialect_ == dialect::qbasic)) {
        token_kind = tkComment;
        token_len = comment_len(pos);
        return;
    }
    if (is_digit(c)) {
        int p = pos + 1;
        while (is_digit(ch(p)))
            ++p;
        if (dialect_ == dialect::vb) {
            const char type = ch(p);
            if (type == '!' || type == '#' || type == '$' || type == '%' || type == '&' ||
                type == '@')
                ++p;
        }
        // VB.NET reads a line number as an identifier, so "10:" is a label.
        token_kind = dialect_ == dialect::vbnet ? tkIdent : tkNumber;
        token_len = p - pos;
        return;
    }
    if (c == ':') {
        const char next = ch(pos + 1);
        const bool pair = dialect_ != dialect::qbasic && (next == ':' || next == '=');
        token_kind = pair ? tkOther : tkSemicolon;
        token_len = pair ? 2 : 1;
        return;
    }
    if (c == '_') {
        if (dialect_ == dialect::qbasic) {
            token_kind = tkSpace; // joins the next line
            token_len = continuation_len(pos);
            return;
        }
        const char next = ch(pos + 1);
        if (is_blank(ch(pos - 1)) && (is_blank(next) || is_line_end(next))) {
            int p = pos + 1;
            while (is_blank(ch(p)))
                ++p;
            if (is_line_end(ch(p))) {
                ++p;
                if (is_line_end(ch(p))) ++p;
            }
            token_kind = tkSpace;
            token_len = p - pos;
            return;
        }
    }
    if (starts_word(c)) {
        read_word();
        return;
    }
    token_kind = tkOther;
    token_len = 1;
    set_error(errSyntax);
}

void basic_parser::read_word() {
    const int pos = token_pos;
    int p = pos + 1;
    while (continues_word(ch(p)))
        ++p;
    token_len = p - pos;
    if (!find_keyword()) {
        token_kind = tkIdent;
        // QBasic: a word directly followed by ":" and a blank is a label when
        // nothing but the line end follows.
        if (dialect_ == dialect::qbasic && lookahead_depth_ < max_lookahead_depth && ch(p) == ':' &&
            ch(p + 1) == ' ') {
            const token_state word = save();
            token_pos = p;
            token_len = 1;
            ++lookahead_depth_;
            next_token();
            --lookahead_depth_;
            const bool label = token_kind == tkNewLine;
            restore(word);
            if (label) {
                token_kind = tkLabel;
                token_len = p - pos + 1;
            }
        }
        return;
    }
    if (token_kind == tkComment) { // REM
        token_len = comment_len(pos);
        return;
    }
    if (lookahead_depth_ < max_lookahead_depth) merge_keyword();
}

// Keywords that merge with the next token: the merged token starts at the
// first word and ends with the next token.
void basic_parser::merge_keyword() {
    const std::uint8_t kind = token_kind;
    if (kind != tkDo && kind != tkEnd && kind != tkExit && kind != tkCase && kind != tkLoop) return;
    const token_state next = peek_next();
    const int both = next.pos + next.len - token_pos;
    const bool ends_statement =
        next.kind == tkEof || next.kind == tkSemicolon || next.kind == tkNewLine;
    const auto merge = [&](std::uint8_t merged) {
        token_kind = merged;
        token_len = both;
    };
    switch (kind) {
    case tkDo:
        if (next.kind == tkWhile) merge(tkDoWhile);
        if (next.kind == tkUntil) merge(tkDoUntil);
        break;
    case tkLoop:
        if (next.kind == tkWhile) merge(tkLoopWhile);
        if (next.kind == tkUntil) merge(tkLoopUntil);
        break;
    case tkCase:
        if (next.kind == tkElse) merge(tkCaseElse);
        break;
    case tkEnd:
        if (next.kind == tkSub || next.kind == tkProperty || next.kind == tkFunction)
            merge(tkExit);
        else if (ends_statement)
            token_kind = tkExit;
        else if (next.kind == tkIf)
            merge(tkEndIf);
        else if (next.kind == tkSelect)
            merge(tkEndSelect);
        else if (dialect_ == dialect::vbnet && next.kind == tkWhile)
            merge(tkEndWhile);
        else if (dialect_ == dialect::vbnet && next.kind == tkTry)
            merge(tkEndTry);
        else if (dialect_ == dialect::qbasic && next.kind == tkLoop)
            merge(tkEndLoop);
        else
            merge(tkIdent); // END WITH, END TYPE, ...
        break;
    case tkExit:
        if (next.kind == tkDo || next.kind == tkFor)
            merge(tkBreak);
        else if (dialect_ == dialect::vbnet && next.kind == tkTry)
            merge(tkGoto);
        else if (dialect_ == dialect::qbasic && next.kind == tkIf)
            token_kind = tkExitIf; // IF stays the next token
        else if (!ends_statement)
            merge(tkExit); // EXIT SUB, EXIT FUNCTION
        break;
    default:
        break;
    }
}

bool basic_parser::is_terminator(std::uint8_t kind, int open_tries) const {
    if (closes_list(kind)) return true;
    switch (kind) {
    case tkLoop:
        return dialect_ != dialect::qbasic || do_seen;
    case tkEndLoop:
        return dialect_ == dialect::qbasic;
    case tkCatch:
    case tkFinally:
    case tkEndTry:
        return dialect_ == dialect::vbnet && open_tries == 0;
    default:
        return false;
    }
}

bool basic_parser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    int pending = 0;    // end of the open "<code/>" item, 0 when none is open
    int open_tries = 0; // VB.NET: Try statements of this block not yet ended
    const int end_mode = statement_end_mode();

    emit_item(tags[xkStatement]);
    bool single_line = !top_level;
    if (token_kind == tkSemicolon || token_kind == tkNewLine ||
        (token_kind == tkLabel && dialect_ != dialect::qbasic)) {
        single_line = false;
        if (dialect_ != dialect::qbasic) next_token();
    }

    for (;;) {
        const std::uint8_t kind = token_kind;
        if (is_terminator(kind, open_tries) || (kind == tkNewLine && single_line))
            return end_list(pending);
        switch (kind) {
        case tkNewLine:
        case tkSpace:
        case tkComment:
        case tkDirective:
        case tkSemicolon:
        case tkOther:
        case tkOpenString:
            next_token();
            break;
        case tkNumber:
        case tkIdent: {
            if (dialect_ == dialect::qbasic) {
                if (kind == tkNumber) {
                    // A GOTO target after THEN or ELSE; otherwise a line number.
                    if (single_line) {
                        close_code(pending);
                        emit_item(tags[xkGoto]);
                    }
                    next_token();
                    break;
                }
                if (!add_code(pending, 5)) return false;
                break;
            }
            const token_state next = peek_next();
            if (next.kind == tkSemicolon) {
                // "name:" is a jump label
                close_code(pending);
                xml += tags[xkLabel];
                append_number(token_pos);
                xml += '-';
                append_number(next.pos + next.len - 1);
                restore(next);
                next_token();
                break;
            }
            if (kind == tkNumber) { // a line number
                next_token();
                break;
            }
            if (pending == 0) open_item(tags[xkCode]);
            pending = skip_to(17) - 1;
            break;
        }
        case tkLabel:
            if (dialect_ != dialect::qbasic) {
                skip_stray_token();
                break;
            }
            close_code(pending);
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkOn: {
            // ON ERROR GOTO x, ON x GOSUB ...: the statement takes the kind of
            // the token two places on, starting at ON. ON twice would come back
            // here at the same place, so that is read as a plain statement.
            const token_state on = save();
            next_token();
            next_token();
            const std::uint8_t as = token_kind;
            restore(on);
            token_kind = as == tkOn ? tkIdent : as;
            break;
        }
        case tkExit:
        case tkQuit:
            close_code(pending);
            if (dialect_ == dialect::vb) {
                open_item(tags[xkExit]);
                if (!close_item(17)) return false;
            } else {
                emit_item(tags[xkExit]);
                next_token();
            }
            break;
        case tkBreak:
            close_code(pending);
            emit_item(tags[xkBreak]);
            next_token();
            break;
        case tkContinue:
            if (dialect_ != dialect::vbnet) {
                skip_stray_token();
                break;
            }
            // Continue For / Do / While: the element takes the whole statement,
            // so that the loop word does not start a statement of its own.
            close_code(pending);
            open_item(tags[xkContinue]);
            if (!close_item(17)) return false;
            break;
        case tkReturn:
            close_code(pending);
            if (dialect_ == dialect::vbnet) {
                open_item(tags[xkReturn]);
                if (!close_item(17)) return false;
            } else {
                emit_item(tags[xkReturn]);
                next_token();
            }
            break;
        case tkGoto:
            close_code(pending);
            open_item(tags[xkGoto]);
            if (!close_item(end_mode)) return false;
            break;
        case tkExitIf: {
            // EXIT IF c: a conditional whose branch is a break.
            close_code(pending);
            const token_state exit = save();
            next_token();
            open_item(tags[xkIf]);
            if (!close_item(5)) return false;
            const token_state end = save();
            restore(exit);
            emit_item(tags[xkStatement]);
            emit_item(tags[xkBreak]);
            emit_item(tags[xkStatementEnd]);
            restore(end);
            emit_item(tags[xkIfEnd]);
            break;
        }
        case tkTry:
        case tkFinally:
        case tkEndTry:
        case tkCatch:
            // Reached only in VB.NET with a Try of this block open.
            if (dialect_ != dialect::vbnet) {
                skip_stray_token();
                break;
            }
            close_code(pending);
            if (kind == tkCatch) {
                open_item(tags[xkExcept]);
                if (!close_item(17)) return false;
                if (!parse_block(false)) return false;
                // The handler is closed just before the token that ended it.
                xml += tags[xkExceptEnd];
                append_number(token_pos - 1);
                xml += '-';
                append_number(token_pos - 1);
                break;
            }
            if (kind == tkTry) ++open_tries;
            if (kind == tkEndTry) --open_tries;
            next_token();
            break;
        case tkFor:
            close_code(pending);
            if (!parse_for_next(end_mode)) return false;
            break;
        case tkWhile:
        case tkDoWhile:
        case tkDoUntil: {
            if (kind != tkWhile && dialect_ == dialect::qbasic) do_seen = true;
            close_code(pending);
            const bool wend = kind == tkWhile; // WHILE ... WEND
            if (!parse_loop(kind == tkDoUntil ? xkUntilDo : xkWhileDo, end_mode,
                            wend ? tkEndWhile : tkLoop, wend ? errNoWend : errNoLoop))
                return false;
            break;
        }
        case tkDo:
            close_code(pending);
            if (dialect_ == dialect::qbasic) do_seen = true;
            if (!parse_do_loop(dialect_ == dialect::qbasic ? xkLoop : xkDoWhile, end_mode))
                return false;
            break;
        case tkLoop: {
            // QBasic before any DO: LOOP opens an endless loop.
            close_code(pending);
            emit_item(tags[xkLoop]);
            next_token();
            if (!parse_block(false)) return false;
            emit_item(tags[xkLoopEnd]);
            next_token();
            break;
        }
        case tkIf:
            close_code(pending);
            if (!if_statement()) return false;
            break;
        case tkSelect:
            close_code(pending);
            if (!select_statement()) return false;
            break;
        default: // SUB, FUNCTION, a string, a stray THEN
            skip_stray_token();
            break;
        }
    }
}

bool basic_parser::if_statement() {
    open_item(tags[xkIf]);
    if (dialect_ == dialect::qbasic) {
        if (!close_item(21)) return false;
        // IF c GOTO 10: the GOTO is the first statement of the branch.
        if (token_kind == tkThen) next_token();
    } else {
        if (!close_item(20)) return false;
        next_token();
        if (dialect_ == dialect::vb && token_kind == tkSemicolon) next_token();
    }
    return token_kind == tkNewLine ? parse_block_if() : single_line_if();
}

// IF ... THEN with statements on the same line: the ELSE that belongs to this
// IF is found first, so that the true branch ends there.
bool basic_parser::single_line_if() {
    const bool qbasic = dialect_ == dialect::qbasic;
    if (!qbasic && token_kind == tkElse) {
        // an empty true branch
        emit_item(tags[xkStatement]);
        emit_item(tags[xkStatementEnd]);
        next_token();
    } else {
        const token_state first = save();
        int else_pos = 0;
        int ifs = 0, elses = 0;
        if (qbasic) next_token();
        const int search_from = token_pos;
        bool else_seen = false;
        while (search_from < no_else_from_ || search_from >= no_else_to_) {
            if (token_kind == tkIf) {
                ++ifs;
            } else if (token_kind == tkElse) {
                else_seen = true;
                if (ifs <= elses) {
                    else_pos = token_pos;
                    break;
                }
                ++elses;
            } else if (token_kind == tkSemicolon) {
                ifs = elses = 0;
            } else if (token_kind == tkNewLine) {
                if (!else_seen) {
                    no_else_from_ = search_from;
                    no_else_to_ = token_pos;
                }
                break;
            } else if (token_kind == tkEof) {
                set_error(errUnexpectedEof);
                return false;
            }
            next_token();
        }
        restore(first);
        if (else_pos > 0) {
            if (qbasic) {
                // ELSE ends the branch by itself in QBasic.
                if (!parse_block(false)) return false;
                if (token_kind != tkElse || token_pos != else_pos) {
                    set_error(errStatement);
                    return false;
                }
            } else {
                // The ELSE reads as a line end while the true branch is parsed.
                const bool ok = parse_then_part(else_pos, '\r', tkNewLine);
                no_else_from_ = no_else_to_ = 0; // the line is whole again
                if (!ok) return false;
            }
            next_token();
        }
    }
    if (!parse_block(false)) return false;
    if (token_kind != tkNewLine && !(qbasic && token_kind == tkSemicolon)) {
        set_error(errNoEnter);
        return false;
    }
    emit_item(tags[xkIfEnd]);
    return true;
}

bool basic_parser::select_statement() {
    const bool qbasic = dialect_ == dialect::qbasic;
    open_item(tags[xkSwitch]);
    if (qbasic) {
        if (!close_item(5)) return false;
        while (token_kind == tkNewLine || token_kind == tkNumber)
            next_token();
    } else {
        if (!close_item(18)) return false;
        do {
            next_token();
        } while (token_kind == tkNewLine);
    }
    return parse_case_branches(statement_end_mode());
}

} // namespace quill
