/*
 * Shared parsing for the Fortran converters: it turns a token stream into nested statement-list,
 * code, label, loop, IF, WHERE, FORALL and SELECT items. parse_block reads one statement list and
 * sends each construct keyword to parse_do, parse_if, parse_where, parse_forall or parse_select,
 * which call parse_block again for their bodies. A body ends either at a token that only its
 * caller handles (ELSE, END, CASE and so on), which is left current for that caller, or at a line
 * end or ";" when it is a one-line body. fixed_form_ selects the fixed-layout variants, and
 * do_label_ holds the terminal label of the labelled DO being read.
 */
#include "converters/fortran_converter.h"

namespace quill {

// The token runs from the opening quote to the matching one. For 'it''s' the doubled quote is
// stepped over in one go, so the token is 7 characters long. If the text ends first, the token
// becomes tkOpenString, reaching up to the end marker.
void fortran_converter::read_string(int pos) {
    const char mark = ch(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) {
            token_kind = tkOpenString;
            token_len = p - pos;
            set_error(errNoQuote);
            return;
        }
        if (c == mark) {
            if (ch(p + 1) != mark) break;
            ++p; // a doubled quote stands for one
        }
        ++p;
    }
    token_kind = tkString;
    token_len = p + 1 - pos;
}

// Returns -1 for anything but 1 to 9 digits. Nine digits (at most 999999999) still fit in a 32-bit
// long, so the sum cannot overflow.
long fortran_converter::label_value() const {
    constexpr int max_digits = 9;
    if (token_len > max_digits) return -1;
    long value = 0;
    for (int p = token_pos; p < token_pos + token_len; ++p) {
        const char c = ch(p);
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// b.pending holds the position that ends the open code run, with 0 meaning no run. Writing it
// closes the run exactly once, before any other item is emitted.
void fortran_converter::flush(block_state& b) {
    if (b.pending > 0) {
        append_number(b.pending);
        b.pending = 0;
    }
}

// Starts on the "(" after the keyword and stops on the ")" that brings the depth back to 0. It
// also stops at a line end or the end of the text, so callers must check for tkCloseParen. A ")"
// met at depth 0 stops the scan at once.
void fortran_converter::skip_to_closing_paren() {
    int depth = 0;
    for (;;) {
        if (token_kind == tkNewLine || token_kind == tkEof) return;
        if (token_kind == tkOpenParen)
            ++depth;
        else if (token_kind == tkCloseParen && --depth <= 0)
            return;
        next_token();
    }
}

void fortran_converter::close_at_end(xml_kind tag) {
    open_item(tags[tag]);
    close_item(fixed_form_ ? 6 : 7);
}

// Widens the current token to cover the whole END line and emits it as one item. The token is left
// on that line, so the caller decides whether to move past it.
void fortran_converter::mark_end_line(xml_kind tag) {
    const int start = token_pos;
    const int end = skip_to(7);
    token_pos = start;
    token_len = end - start + 1;
    token_kind = tkEnd;
    emit_item(tags[tag]);
}

bool fortran_converter::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    block_state b;
    emit_item(tags[xkStatement]);
    if (top_level) {
        // The region is one list whatever its first statement is.
        do_label_ = 0;
    } else {
        switch (token_kind) {
        case tkElseWhere: // a masked ELSEWHERE: a WHERE chained to the enclosing one
            b.chain = true;
            // "ELSEWHERE" has 4 letters before "WHERE", so the token narrows to the "WHERE" part.
            // The loop below then reads it as a WHERE chained to the enclosing one.
            token_pos += 4;
            token_len = 5;
            token_kind = tkWhere;
            break;
        case tkNumber:
            // Set only through parse_do, which leaves the DO's label number current. The body is a
            // full list that ends after the line carrying that label.
            b.labelled = true;
            next_token();
            break;
        case tkIf: // ELSE IF written as two words
            b.chain = true;
            b.single_line = true;
            break;
        case tkNewLine:
            next_token();
            break;
        case tkElseIf:
            b.chain = true;
            // Narrows "ELSEIF" to its "IF", starting 4 characters in, so the chained IF is parsed
            // by parse_if.
            token_pos += 4;
            token_len = 2;
            token_kind = tkIf;
            break;
        default:
            // Any other first token, such as the statement of a logical IF, makes a body that ends
            // at the line end or ";".
            b.single_line = true;
            break;
        }
    }

    for (;;) {
        switch (token_kind) {
        case tkEof:
        case tkElse:
        case tkEnd:
        case tkEndUnit:
        case tkElseWhere:
        case tkCase:
        case tkCaseElse:
        case tkEndIf:
        case tkElseIf:
        case tkEndDo:
        case tkEndSelect:
            flush(b);
            emit_item(tags[xkStatementEnd]);
            return true;
        case tkSemicolon:
        case tkNewLine:
            if (b.single_line) {
                flush(b);
                emit_item(tags[xkStatementEnd]);
                return true;
            }
            next_token();
            break;
        case tkSpace:
        case tkComment:
        case tkDirective:
        case tkOther:
        case tkOpenString:
            next_token();
            break;
        case tkIdent:
            if (b.pending == 0) open_item(tags[xkCode]);
            // Consecutive identifiers extend one code item: only the first opens it, and each
            // later one just moves the end position.
            b.pending = skip_to(fixed_form_ ? 18 : 17) - 1;
            break;
        case tkNumber:
            // A statement label; the terminal label of the DO this body belongs
            // to makes its line the last one of the body.
            if (b.labelled) {
                const long value = label_value();
                // The value >= 0 test keeps an unreadable label (-1) from matching a do_label_
                // that is also -1.
                if (value >= 0 && value == do_label_) b.single_line = true;
            }
            flush(b);
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkLabel: // a construct name
            flush(b);
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkExit:
        case tkGoto:
            flush(b);
            open_item(tags[token_kind == tkExit ? xkExit : xkGoto]);
            close_item(fixed_form_ ? 18 : 17);
            break;
        case tkReturn:
            flush(b);
            emit_item(tags[xkReturn]);
            next_token();
            break;
        case tkDo:
            if (!parse_do(b)) return false;
            break;
        case tkIf:
            if (!parse_if(b)) return false;
            break;
        case tkWhere:
            if (!parse_where(b)) return false;
            break;
        case tkFor:
            flush(b);
            if (!parse_forall()) return false;
            break;
        case tkSelect:
            flush(b);
            if (!parse_select()) return false;
            break;
        default:
            // A stray token: noted and skipped; a later successful end of the
            // run replaces the error.
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

bool fortran_converter::parse_do(block_state& b) {
    flush(b);
    const int do_pos = token_pos;
    const auto open_at_do = [&](xml_kind tag) {
        xml += tags[tag];
        append_number(do_pos);
        xml += '-';
    };
    next_token();
    if (token_kind == tkNumber) {
        // DO 10 I = 1, N: the body ends after the line that carries label 10.
        const long saved = do_label_;
        // do_label_ is saved and put back after the body, even when the body fails. That way an
        // enclosing labelled DO still sees its own label.
        const long label = label_value();
        do_label_ = label;
        // This sets b on the enclosing body. For DO 10 inside DO 10, the outer body also ends with
        // the line labelled 10.
        if (label >= 0 && label == saved) b.single_line = true; // nested loops sharing their end
        open_at_do(xkFor);
        close_item(6);
        // Makes the body's parse_block see a label number and take the labelled-body path.
        token_kind = tkNumber;
        const bool ok = parse_block(false);
        do_label_ = saved;
        if (!ok) return false;
        close_at_end(xkForEnd);
        return true;
    }
    // DO WHILE is only recognised in free form.
    if (!fixed_form_ && token_kind == tkWhile) {
        open_at_do(xkWhileDo);
        close_item(18);
        if (!parse_block(false)) return false;
        close_at_end(xkWhileDoEnd);
        return true;
    }
    if (token_kind == tkNewLine) {
        // A bare DO. The body starts at the line end, so it is a full list.
        open_at_do(xkLoop);
        append_number(token_pos + token_len - 1);
        if (!parse_block(false)) return false;
        if (fixed_form_) {
            // In fixed form the loop's end item reaches to the next token, and the rest of that
            // line is then skipped.
            emit_item_to_next(tags[xkLoopEnd]);
            skip_to(18);
        } else {
            close_at_end(xkLoopEnd);
        }
        return true;
    }
    open_at_do(xkFor);
    close_item(6);
    if (!parse_block(false)) return false;
    if (!fixed_form_) {
        close_at_end(xkForEnd);
        return true;
    }
    if (token_kind == tkEnd)
        emit_item_to_next(tags[xkForEnd]); // END DO written as two words
    else
        emit_item(tags[xkForEnd]);
    skip_to(18);
    return true;
}

bool fortran_converter::parse_if(block_state& b) {
    flush(b);
    open_item(tags[xkIf]);
    next_token();
    int depth = 0;
    for (;;) {
        if (token_kind == tkNewLine || token_kind == tkEof) {
            set_error(errNoParens);
            return false;
        }
        if (token_kind == tkThen) break;
        if (token_kind == tkOpenParen)
            ++depth;
        else if (token_kind == tkCloseParen && --depth <= 0)
            break;
        next_token();
    }
    // A THEN before the closing ")" falls through to the block IF below, without the logical-IF
    // check.
    if (token_kind == tkCloseParen) {
        const int close = token_pos;
        next_token();
        if (token_kind != tkThen) {
            // A logical IF: its statement is the rest of the line. The labels
            // of an arithmetic IF read as a plain statement.
            if (token_kind == tkNumber) token_kind = tkIdent;
            append_number(close);
            if (!parse_block(false)) return false;
            emit_item(tags[xkIfEnd]);
            return true;
        }
    }
    close_item(20);
    next_token();
    // Skips any text after THEN on the same line before the body starts.
    if (token_kind != tkNewLine) skip_to(18);
    if (!parse_block(false)) return false;

    switch (token_kind) {
    case tkElse:
        next_token();
        // Free form: a construct name may follow ELSE.
        if (!fixed_form_ && token_kind != tkIf && token_kind != tkNewLine) skip_to(18);
        if (!parse_block(false)) return false;
        break;
    case tkEnd:
    case tkEndIf:
        break;
    case tkElseIf:
        // parse_block turns the ELSEIF into a chained IF, and that IF closes at the same END IF.
        if (!parse_block(false)) return false;
        break;
    // Without an END the IF is still closed, so the items stay balanced. It returns true, so the
    // caller goes on.
    default:
        set_error(errNoEndIf);
        emit_item(tags[xkIfEnd]);
        return true;
    }

    // In a chain (ELSE IF) the END stays current, so that the enclosing IF
    // ends at the same END IF.
    if (!fixed_form_) {
        mark_end_line(xkIfEnd);
        if (!b.chain) next_token();
    } else if (token_kind == tkEndIf) {
        emit_item(tags[xkIfEnd]);
        if (!b.chain) next_token();
    } else if (token_kind == tkEnd) {
        const int end_pos = token_pos, end_len = token_len;
        emit_item_to_next(tags[xkIfEnd]);
        if (b.chain) {
            // The END token is put back after emit_item_to_next, so the enclosing IF of the chain
            // can close on it too.
            token_pos = end_pos;
            token_len = end_len;
            token_kind = tkEnd;
        } else {
            next_token();
        }
    } else {
        set_error(errNoEndIf);
        emit_item(tags[xkIfEnd]);
    }
    return true;
}

bool fortran_converter::parse_where(block_state& b) {
    flush(b);
    open_item(tags[xkIf]);
    next_token();
    skip_to_closing_paren();
    append_number(token_pos);
    // In a masked ELSEWHERE (chain) the rest of the mask line is skipped.
    if (b.chain) skip_to(18);
    if (token_kind == tkCloseParen) {
        next_token();
        if (token_kind != tkNewLine && token_kind != tkEof) {
            // A WHERE statement: its assignment is the rest of the line.
            if (!parse_block(false)) return false;
            emit_item(tags[xkIfEnd]);
            return true;
        }
    }
    if (!parse_block(false)) return false;
    if (token_kind == tkElseWhere) {
        // Peeks one token to tell a masked ELSEWHERE ("(" follows) from a plain one, then restores
        // the ELSEWHERE token.
        const int pos = token_pos, len = token_len;
        next_token();
        const bool masked = token_kind == tkOpenParen;
        token_pos = pos;
        token_len = len;
        token_kind = tkElseWhere;
        if (!masked) skip_to(18);
        // For a masked ELSEWHERE, parse_block narrows the token to WHERE and nests a chained
        // parse_where, which leaves the shared END current for this call.
        if (!parse_block(false)) return false;
    } else if (token_kind != tkEnd) {
        set_error(errNoEndIf);
        emit_item(tags[xkIfEnd]);
        return true;
    }
    mark_end_line(xkIfEnd);
    if (!b.chain) next_token();
    return true;
}

bool fortran_converter::parse_forall() {
    open_item(tags[xkFor]);
    next_token();
    skip_to_closing_paren();
    append_number(token_pos);
    if (token_kind == tkCloseParen) {
        next_token();
        if (token_kind != tkNewLine && token_kind != tkEof) {
            // A FORALL statement: its assignment is the rest of the line.
            if (!parse_block(false)) return false;
            emit_item(tags[xkForEnd]);
            return true;
        }
    }
    if (!parse_block(false)) return false;
    close_at_end(xkForEnd);
    return true;
}

bool fortran_converter::parse_select() {
    open_item(tags[xkSwitch]);
    close_item(6);
    // Tokens before the first CASE, and any other stray tokens at this level, are skipped.
    for (;;) {
        switch (token_kind) {
        case tkEof:
            // A SELECT that reaches the end of the text fails the whole parse. By contrast, a
            // missing END IF only sets an error.
            set_error(errNoEndChoose);
            return false;
        case tkEnd:
        case tkEndSelect:
            mark_end_line(xkSwitchEnd);
            next_token();
            return true;
        case tkCaseElse:
            emit_item(tags[xkElse]);
            skip_to(18);
            if (!parse_block(false)) return false;
            break;
        case tkCase:
            open_item(tags[xkCase]);
            close_item(6);
            if (!parse_block(false)) return false;
            break;
        default:
            next_token();
            break;
        }
    }
}

} // namespace quill
