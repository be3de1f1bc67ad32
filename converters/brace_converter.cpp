#include "converters/brace_converter.h"

namespace quill {

namespace {

bool ends_line(char c) {
    return c == '\n' || c == '\r' || c == end_marker;
}

} // namespace

int brace_converter::literal_len(int pos) const {
    const char mark = ch(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == mark) return p + 1 - pos;
        p += c == '\\' && (ch(p + 1) == '\\' || ch(p + 1) == mark) ? 2 : 1;
    }
}

int brace_converter::block_comment_len(int pos) const {
    int p = pos + 2;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == '*' && ch(p + 1) == '/') return p + 2 - pos;
        ++p;
    }
}

int brace_converter::line_rest_len(int pos, bool backslash_continues) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        if (ends_line(c)) return p - pos;
        if (backslash_continues && c == '\\' && ch(p + 1) == '\r')
            p += ch(p + 2) == end_marker ? 2 : 3;
        else
            ++p;
    }
}

int brace_converter::space_len(int pos) const {
    int p = pos;
    for (char c = ch(p); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = ch(++p)) {
    }
    return p - pos;
}

bool brace_converter::skipped(std::uint8_t kind) const {
    switch (kind) {
    case tkSpace:
    case tkDirective:
    case tkUnclosed:
        return true;
    case tkComment:
        return !rules_.c_family;
    case tkSymbol:
        return !rules_.php;
    case tkOther:
    case tkOpenComment:
    case tkOpenString:
        return rules_.php;
    default:
        return false;
    }
}

void brace_converter::next_list_token() {
    if (rules_.c_family)
        next_token_with_comments();
    else
        next_token();
}

bool brace_converter::body_step(std::uint8_t error) {
    if (!parse_block(false)) return false;
    if (at_body_end()) return true;
    set_error(error);
    return false;
}

// The open tag's range ends at the ")", or in the C family just before the
// body's first token. A body that failed inside fails the statement, so a
// successful run never carries an unfinished list.
bool brace_converter::condition_step() {
    next_token();
    if (token_kind != tkParenGroup) {
        set_error(errNoParens);
        return false;
    }
    if (!rules_.c_family) {
        append_number(token_end());
        next_token();
        return body_step(errNoSemicolon);
    }
    do {
        next_token_with_comments();
    } while (token_kind == tkComment);
    append_number(token_pos - 1);
    const bool body_ok = parse_block(false);
    if (!at_body_end()) {
        set_error(errNoSemicolon);
        return false;
    }
    return body_ok;
}

// A name, optionally its argument list, and then a keyword or a brace is a
// statement of its own (a macro call without ";"), ending before that token.
int brace_converter::name_statement_end(bool head_only) {
    const std::string_view first = token_text();
    const bool definition_head = first != "new" && first != "record";
    // Java's "assert cond : message;" is one statement, whatever its ":" looks like.
    if (rules_.expression_bodies && first == "assert") return expression_statement_end(false);
    next_token();
    if (token_kind == tkParenGroup) next_token();
    if (head_only) {
        if (token_kind == tkEof) return 0;
        return token_kind == tkSemicolon ? token_end() : token_pos - 1;
    }
    switch (token_kind) {
    case tkEof:
        return 0;
    case tkSemicolon:
        return token_end();
    case tkCatch:
    case tkBlockEnd:
    case tkBlockBegin:
    case tkDo:
    case tkFor:
    case tkIf:
    case tkExit:
    case tkBreak:
    case tkReturn:
    case tkContinue:
    case tkLabel:
    case tkGoto:
    case tkSwitch:
    case tkCase:
    case tkDefault:
        return token_pos - 1;
    default:
        return rules_.expression_bodies ? expression_statement_end(definition_head)
                                        : skip_to(rules_.statement_end_mode);
    }
}

int brace_converter::statement_end() {
    return rules_.expression_bodies ? expression_statement_end(false)
                                    : skip_to(rules_.statement_end_mode);
}

// Runs to the ";" outside braces. A "}" that closes a body at the statement's
// own level ends the statement there unless the statement goes on after it
// (";", an operator, a call or member access); the token after it is then the
// current one.
//
// With `after_name`, the statement started with a name: a "{" right after a
// name and its argument list, with no "=" or "new" before it, is then a
// routine's head and body (a header line marked with the body), and the
// statement runs on to the first ";" inside it, as plain statements always did.
int brace_converter::expression_statement_end(bool after_name) {
    int depth = 0;
    std::uint8_t last = tkIdent, before_last = 0;
    bool assigned = false;
    for (;;) {
        switch (token_kind) {
        case tkEof:
            set_error(errNoSemicolon);
            return 0;
        case tkSemicolon:
            if (depth == 0) return token_end();
            break;
        case tkBlockBegin:
            if (depth == 0 && after_name && !assigned && last == tkParenGroup &&
                before_last == tkIdent)
                return head_statement_end();
            ++depth;
            break;
        case tkSymbol:
            if (after_name && !assigned && depth == 0 && ch(token_pos) == '=') assigned = true;
            break;
        case tkIdent:
            if (after_name && !assigned && depth == 0 && token_text() == "new") assigned = true;
            break;
        case tkBlockEnd:
            if (depth > 0 && --depth == 0) {
                const int close = token_end();
                next_list_token();
                if (token_kind == tkSemicolon) return token_end();
                if (!continues_statement()) return close;
                before_last = last;
                last = tkBlockEnd;
                continue;
            }
            break;
        default:
            break;
        }
        before_last = last;
        last = token_kind;
        next_token();
    }
}

// From the "{" of a routine's head: up to the first ";", or through the "}"
// of a body without one.
int brace_converter::head_statement_end() {
    int depth = 0;
    for (;;) {
        switch (token_kind) {
        case tkEof:
            set_error(errNoSemicolon);
            return 0;
        case tkSemicolon:
            return token_end();
        case tkBlockBegin:
            ++depth;
            break;
        case tkBlockEnd:
            if (--depth == 0) {
                const int close = token_end();
                next_list_token();
                return close;
            }
            break;
        default:
            break;
        }
        next_token();
    }
}

bool brace_converter::continues_statement() const {
    switch (token_kind) {
    case tkSymbol:
    case tkParenGroup:
    case tkColon:
    case tkScope:
        return true;
    case tkIdent: {
        // Words that start with an operator character ("+ x", "->y").
        const char c = ch(token_pos);
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '@' ||
                 c == '$');
    }
    default:
        return false;
    }
}

bool brace_converter::case_label_end(bool& arrow) {
    for (;;) {
        if (token_kind == tkColon || token_kind == tkLabel) {
            arrow = false;
            return true;
        }
        if (token_kind == tkIdent && token_len >= 2 && ch(token_pos) == '-' &&
            ch(token_pos + 1) == '>') {
            arrow = true;
            return true;
        }
        if (token_kind == tkSemicolon || token_kind == tkEof) {
            set_error(errNoColon);
            return false;
        }
        next_token();
    }
}

bool brace_converter::close_statement() {
    const int end = statement_end();
    if (end == 0) return false;
    append_number(end);
    return true;
}

bool brace_converter::parse_try() {
    open_item(tags[xkTry]);
    close_item(29);
    if (!parse_block(false)) return false;
    // With no handler at all, "</try>" takes the guarded body's end.
    int end_pos = token_pos, end_len = token_len;
    next_token();
    while (token_kind == tkCatch) {
        open_item(tags[xkCatch]);
        close_item(29);
        if (!parse_block(false)) return false;
        end_pos = token_pos;
        end_len = token_len;
        next_token();
    }
    xml += tags[xkTryEnd];
    append_number(end_pos);
    xml += '-';
    append_number(end_pos + end_len - 1);
    return true;
}

bool brace_converter::parse_try_block() {
    open_item(tags[xkTry]);
    close_item(29);
    if (!parse_block(false)) return false;
    next_token();
    if (token_kind == tkCatch || token_kind == tkFinally) {
        open_item(tags[token_kind == tkCatch ? xkCatch : xkFinally]);
        close_item(29);
        if (!parse_block(false)) return false;
    }
    emit_item(tags[xkTryEnd]);
    next_token();
    return true;
}

int brace_converter::first_code_from(int pos) const {
    const int first = tsparser::first_code_from(pos);
    if (first == 0 || !rules_.outer_closers_end_quietly) return first;
    // Closers with nothing opened after them can only close what began before
    // the region: the region's code is all charted. An empty "()" (the call
    // of a function expression, "}());") holds no code either.
    const int region_end = source_len - 1 - 2 * line_break_len;
    for (int p = first; p <= region_end; ++p) {
        const char c = code_text[static_cast<size_t>(p) - 1];
        if (c == '(') {
            int close = p + 1;
            while (close <= region_end &&
                   static_cast<unsigned char>(code_text[static_cast<size_t>(close) - 1]) <= ' ')
                ++close;
            if (close > region_end || code_text[static_cast<size_t>(close) - 1] != ')')
                return first;
            p = close;
            continue;
        }
        if (static_cast<unsigned char>(c) > ' ' && c != '}' && c != ')' && c != ']' &&
            c != ';' && c != ',')
            return first;
    }
    return 0;
}

bool brace_converter::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    bool list_mode = true;
    bool case_body = false;
    int depth = 0;   // bare blocks inside the list
    int pending = 0; // end of the open "<code/>" item, 0 when none is open
    if (!top_level) {
        if (token_kind == tkSpace || token_kind == tkBlockBegin) {
            next_list_token();
        } else if (token_kind == tkColon || token_kind == tkLabel) {
            case_body = true;
            next_token();
        } else {
            list_mode = false;
        }
    }
    const auto flush = [&] {
        if (pending > 0) {
            append_number(pending);
            pending = 0;
        }
    };
    const auto end_list = [&] {
        flush();
        emit_item(tags[xkStatementEnd]);
        return true;
    };
    emit_item(tags[xkStatement]);
    for (;;) {
        if (skipped(token_kind)) {
            next_token();
            continue;
        }
        switch (token_kind) {
        case tkEof:
            if (!list_mode) set_error(errStatement);
            end_list();
            return list_mode;
        case tkBlockEnd:
            if (list_mode && depth > 0) {
                next_token();
                --depth;
                break;
            }
            if (rules_.expression_bodies && depth > 1) {
                next_token();
                --depth;
                break;
            }
            return end_list();
        case tkSemicolon:
            if (!list_mode && (depth == 0 || !rules_.expression_bodies)) return end_list();
            next_list_token();
            break;
        case tkBlockBegin:
            next_token();
            ++depth;
            break;
        case tkComment: // reached only in the C family
            if (pending == 0) open_item(tags[xkCode]);
            pending = token_end();
            next_token_with_comments();
            break;
        case tkTry:
            if (rules_.c_family) {
                flush();
                if (!parse_try()) return false;
                break;
            }
            next_token();
            break;
        case tkTryBlock:
            flush();
            if (!parse_try_block()) return false;
            break;
        case tkFinally:
            if (rules_.c_family) {
                set_error(errStatement); // a "__finally" without "__try"
            }
            next_token();
            break;
        case tkFunctionDef:
            flush();
            emit_item(tags[xkFunction]);
            next_token();
            break;
        case tkIdent:
        case tkParenGroup:
            if (pending == 0) open_item(tags[xkCode]);
            if (token_kind == tkIdent && rules_.c_family)
                pending = name_statement_end();
            else if (token_kind == tkIdent && at_block_head())
                pending = name_statement_end(true);
            else
                pending = statement_end();
            if (pending == 0) return false;
            break;
        case tkIf: {
            flush();
            open_item(tags[xkIf]);
            if (!condition_step()) return false;
            const int true_end = token_pos;
            const int true_end_len = token_len;
            const std::uint8_t true_end_kind = token_kind;
            // PHP's alternative syntax: the true branch ends at its "else".
            if (!at_else()) next_token();
            if (rules_.php && token_kind == tkElseIf) {
                // "elseif": the else branch is a conditional over its "if" part.
                token_pos += 4;
                token_len = 2;
                token_kind = tkIf;
                if (!body_step(errNoSemicolon)) return false;
            } else if (token_kind == tkElse) {
                next_token();
                if (!body_step(errNoSemicolon)) return false;
            } else {
                token_pos = true_end;
                token_kind = true_end_kind;
                // PHP's "endif" keeps its length.
                token_len = rules_.php ? true_end_len : 1;
            }
            emit_item(tags[xkIfEnd]);
            token_kind = tkSemicolon;
            break;
        }
        case tkFor:
        case tkWhile: {
            const bool is_for = token_kind == tkFor;
            flush();
            open_item(tags[is_for ? xkFor : xkWhileDo]);
            if (!condition_step()) return false;
            emit_item(tags[is_for ? xkForEnd : xkWhileDoEnd]);
            token_kind = tkSemicolon;
            break;
        }
        case tkDo:
            flush();
            emit_item(tags[xkDoWhile]);
            next_token();
            if (!body_step(errNoCloseBrace)) return false;
            next_token();
            if (token_kind != tkWhile) {
                set_error(errNoWhile);
                return false;
            }
            open_item(tags[xkDoWhileEnd]);
            next_token();
            if (!close_statement()) return false;
            break;
        case tkSwitch:
            flush();
            open_item(tags[xkSwitch]);
            if (!close_item(29)) return false;
            next_token();
            while (token_kind != tkBlockEnd) {
                if (token_kind != tkCase && token_kind != tkDefault) {
                    set_error(errNoCase);
                    return false;
                }
                open_item(tags[token_kind == tkCase ? xkCase : xkElse]);
                bool arrow = false;
                if (!rules_.arrow_cases) {
                    if (!close_item(14)) return false;
                } else if (!case_label_end(arrow)) {
                    return false;
                } else if (arrow) {
                    // "case X -> body": the label runs through the arrow, and the
                    // body is one statement or a block.
                    append_number(token_pos + 1);
                    token_len = 2;
                    next_token();
                    if (!body_step(errNoSemicolon)) return false;
                    next_token();
                } else {
                    append_number(token_end());
                }
                if (!arrow && !parse_block(false)) return false;
                if (token_kind != tkBlockEnd && token_kind != tkCase && token_kind != tkDefault) {
                    set_error(errNoBlockEnd);
                    return false;
                }
            }
            emit_item(tags[xkSwitchEnd]);
            token_kind = tkSemicolon;
            break;
        case tkElse:
        case tkElseIf:
            // PHP's alternative syntax: a branch's list ends at the next branch.
            if (at_else() && list_mode && !top_level) return end_list();
            set_error(errStatement);
            next_token();
            break;
        case tkCase:
        case tkDefault:
            if (case_body) return end_list();
            next_token();
            break;
        case tkCatch:
            flush();
            open_item(tags[xkExcept]);
            if (rules_.php) {
                if (!condition_step()) return false;
            } else {
                next_token();
                if (token_kind == tkParenGroup) {
                    append_number(token_end());
                    next_token();
                } else if (token_kind == tkBlockBegin) {
                    append_number(token_pos - 1);
                } else {
                    set_error(errNoParens);
                    return false;
                }
                if (!body_step(errNoSemicolon)) return false;
            }
            emit_item(tags[xkExceptEnd]);
            token_kind = tkSemicolon;
            break;
        case tkExit:
        case tkBreak:
        case tkReturn:
        case tkContinue:
        case tkGoto: {
            const xml_kind jump = token_kind == tkExit       ? xkExit
                                  : token_kind == tkBreak    ? xkBreak
                                  : token_kind == tkReturn   ? xkReturn
                                  : token_kind == tkContinue ? xkContinue
                                                             : xkGoto;
            flush();
            open_item(tags[jump]);
            if (!close_statement()) return false;
            break;
        }
        case tkLabel:
            flush();
            emit_item(tags[xkLabel]);
            next_token();
            break;
        default:
            // A stray token (a string, an "else" without "if"): noted and
            // skipped; a later successful end of the run replaces the error.
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

} // namespace quill
