#include "converters/csh2xmls.h"

namespace quill {

namespace {

constexpr keyword_entry csh_keywords[] = {
    {"goto", tkGoto},      {"logout", tkExit},        {"exit", tkExit},
    {"switch", tkSwitch},  {"case", tkCase},          {"default", tkDefault},
    {"endsw", tkEndSelect}, {"breaksw", tkBreak},     {"if", tkIf},
    {"then", tkThen},      {"else", tkElse},          {"endif", tkEndIf},
    {"while", tkWhile},    {"end", tkEndWhile},       {"foreach", tkFor},
    {"break", tkBreak},    {"continue", tkContinue},
};

} // namespace

Tcshparser::Tcshparser() : tshellparser(true) {
    case_sensitive = true;
    set_keywords(csh_keywords, std::size(csh_keywords));
}

void Tcshparser::read_token() { scan_token(); }

// foreach and while: the head is the rest of the line, the body runs to "end".
bool Tcshparser::loop_statement(block& b) {
    const xml_kind open = token_kind == tkFor ? xkFor : xkWhileDo;
    flush(b);
    open_item(tags[open]);
    close_item(18);
    if (!parse_block(false)) return false;
    emit_item(tags[open + 1]);
    if (token_kind == tkEndWhile)
        next_token();
    else
        set_error(33);
    return true;
}

bool Tcshparser::if_statement(block& b, bool if_chain) {
    flush(b);
    open_item(tags[xkIf]);
    next_token();
    int close = 0; // the end of the condition when no "then" follows
    if (token_kind == tkOpenParen) {
        int depth = 0;
        for (;;) {
            next_token();
            if (token_kind == tkOpenParen) {
                ++depth;
            } else if (token_kind == tkCloseParen) {
                if (depth == 0) break;
                --depth;
            } else if (token_kind == tkNewLine || token_kind == tkEof) {
                break;
            }
        }
        if (token_kind != tkCloseParen) {
            // The condition is not closed on its line: the head ends before the
            // line end and the conditional holds an empty branch.
            set_error(23);
            append_number(token_pos - 1);
            emit_item(tags[xkStatement]);
            emit_item(tags[xkStatementEnd]);
            emit_item(tags[xkIfEnd]);
            return true;
        }
        close = token_pos;
        next_token();
    } else {
        while (token_kind != tkThen && token_kind != tkNewLine && token_kind != tkEof)
            next_token();
        close = token_pos - 1;
    }
    if (token_kind == tkThen) {
        append_number(token_pos + token_len - 1);
        next_token();
        if (!parse_block(false)) return false;
        if (token_kind == tkElse) {
            next_token();
            if (!parse_block(false)) return false;
        }
    } else {
        // "if (x) command": the one command that follows
        append_number(close);
        if (!parse_block(false)) return false;
    }
    emit_item(tags[xkIfEnd]);
    if (token_kind == tkEndIf && !if_chain) next_token();
    return true;
}

bool Tcshparser::switch_statement(block& b) {
    flush(b);
    open_item(tags[xkSwitch]);
    close_item(18);
    while (token_kind == tkNewLine)
        next_token();
    // A switch without "endsw" ends with the text.
    while (token_kind != tkEndSelect && token_kind != tkEof) {
        if (token_kind == tkCase || token_kind == tkDefault) {
            open_item(tags[token_kind == tkCase ? xkCase : xkElse]);
            close_item(18);
            if (!parse_block(false)) return false;
        } else {
            next_token();
        }
    }
    emit_item(tags[xkSwitchEnd]);
    if (token_kind == tkEndSelect) next_token();
    return true;
}

bool Tcshparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    block b;
    bool if_chain = false;
    emit_item(tags[xkStatement]);
    // The outermost list always runs to the end of the text. A nested one is
    // a single line unless it starts at a line end ("then", "else" or a loop
    // head before it) or after "&&" or "||" followed by "{".
    if (!top_level && !start_after_operator(b)) {
        if (token_kind == tkNewLine) {
            next_token();
        } else {
            b.single_line = true;
            if_chain = token_kind == tkIf; // "else if": the chain ends at its "endif"
        }
    }
    for (;;) {
        switch (token_kind) {
        case tkEof:
        case tkEndWhile:
        case tkElse:
        case tkEndSelect:
        case tkCase:
        case tkDefault:
        case tkEndIf:
            flush(b);
            emit_item(tags[xkStatementEnd]);
            return true;
        case tkLabel:
            flush(b);
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkFor:
        case tkWhile:
            if (!loop_statement(b)) return false;
            break;
        case tkIf:
            if (!if_statement(b, if_chain)) return false;
            break;
        case tkSwitch:
            if (!switch_statement(b)) return false;
            break;
        default:
            switch (common_statement(b)) {
            case step::next:
                break;
            case step::done:
                return true;
            case step::failed:
                return false;
            }
        }
    }
}

} // namespace quill
