#include "converters/bash2xmls.h"

#include <vector>

namespace quill {

namespace {

constexpr keyword_entry bash_keywords[] = {
    {"return", tkReturn}, {"logout", tkExit},     {"exit", tkExit},      {"function", tkFunction},
    {"!_", tkFunction},   {"case", tkCase},       {"in", tkIn},          {"esac", tkEndSelect},
    {"if", tkIf},         {"then", tkThen},       {"else", tkElse},      {"elif", tkElseIf},
    {"fi", tkEndIf},      {"while", tkWhile},     {"do", tkDo},          {"done", tkEndWhile},
    {"until", tkUntil},   {"for", tkFor},         {"select", tkFor},     {"break", tkBreak},
    {"continue", tkContinue},
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

} // namespace

Tbashparser::Tbashparser() : tshellparser(false) {
    case_sensitive = true;
    set_keywords(bash_keywords, std::size(bash_keywords));
}

// A definition runs from its first word to the "}" that closes its first "{";
// definitions met inside are read whole, so their braces do not count. One met
// before any "{" ends the definition with it, and the end of the text ends
// every open one. Nested definitions are tracked on a stack, not by recursion.
int Tbashparser::function_end(int pos, int len) {
    std::vector<int> depths{0}; // brace depth of each open definition, 0 before its "{"
    int p = pos + len;
    for (;;) {
        std::uint8_t kind;
        int n;
        measure(p, kind, n);
        if (kind == tkEof) return p - 1;
        int end = 0; // set when the innermost open definition ends here
        if (kind == tkFunction) {
            depths.push_back(0);
        } else if (kind == tkBlockBegin) {
            ++depths.back();
        } else if (kind == tkRightBrace && depths.back() > 0) {
            if (--depths.back() == 0) end = p;
        }
        p += n;
        if (end == 0) continue;
        depths.pop_back();
        while (!depths.empty() && depths.back() == 0)
            depths.pop_back();
        if (depths.empty()) return end;
    }
}

void Tbashparser::read_token() {
    scan_token();
    if (token_kind == tkFunction) {
        token_len = function_end(token_pos, token_len) - token_pos + 1;
        token_kind = tkFunctionDef;
    }
}

bool Tbashparser::default_pattern(int& end) const {
    int p = token_pos;
    if (ch(p) == '(') {
        ++p;
        while (is_blank(ch(p)))
            ++p;
    }
    if (ch(p) != '*') return false;
    ++p;
    while (is_blank(ch(p)))
        ++p;
    end = p;
    return ch(p) == ')';
}

// for/select, while and until: the head runs to "do", the body to "done".
bool Tbashparser::loop_statement(block& b) {
    const std::uint8_t kind = token_kind;
    const xml_kind open = kind == tkFor ? xkFor : kind == tkWhile ? xkWhileDo : xkUntilDo;
    flush(b);
    open_item(tags[open]);
    if (!close_item(2)) return false;
    next_token();
    if (!parse_block(false)) return false;
    emit_item(tags[open + 1]);
    if (token_kind == tkEndWhile) {
        next_token();
        return true;
    }
    set_error(1);
    return kind != tkUntil;
}

bool Tbashparser::if_statement(block& b, bool from_elif) {
    flush(b);
    open_item(tags[xkIf]);
    if (!close_item(0)) return false;
    next_token();
    if (!parse_block(false)) return false;
    if (token_kind == tkElse) {
        next_token();
        if (!parse_block(false)) return false;
    } else if (token_kind == tkElseIf) {
        // the rest of the chain is the else branch, holding a conditional
        if (!parse_block(false)) return false;
    }
    emit_item(tags[xkIfEnd]);
    if (token_kind != tkEndIf) {
        set_error(13); // no "fi": the conditional ends here and the list goes on
        return true;
    }
    // An "elif" chain leaves its "fi" to the conditional that holds it.
    if (!from_elif) next_token();
    return true;
}

bool Tbashparser::case_statement(block& b) {
    flush(b);
    open_item(tags[xkSwitch]);
    if (!close_item(1)) return false;
    next_token();
    while (token_kind == tkNewLine)
        next_token();
    // A case without "esac" ends with the text.
    while (token_kind != tkEndSelect && token_kind != tkEof) {
        int close = 0;
        if ((token_kind == tkOpenParen || token_kind == tkStar) && default_pattern(close)) {
            token_len = close - token_pos + 1;
            emit_item(tags[xkElse]);
            next_token();
            if (!parse_block(false)) return false;
        } else if (token_kind == tkCaseEnd) {
            next_token();
            while (token_kind == tkNewLine)
                next_token();
        } else {
            open_item(tags[xkCase]);
            close_item(4);
            next_token();
            if (!parse_block(false)) return false;
        }
    }
    emit_item(tags[xkSwitchEnd]);
    if (token_kind == tkEndSelect) next_token();
    return true;
}

bool Tbashparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    block b;
    bool from_elif = false;
    emit_item(tags[xkStatement]);
    // The outermost list always runs to the end of the text.
    if (top_level || !start_after_operator(b)) {
        if (token_kind == tkElseIf) {
            token_pos += token_len - 2; // "elif" becomes its "if"
            token_len = 2;
            token_kind = tkIf;
            from_elif = true;
        }
    }
    for (;;) {
        switch (token_kind) {
        case tkEof:
        case tkEndWhile:
        case tkElse:
        case tkEndSelect:
        case tkCaseEnd:
        case tkEndIf:
        case tkElseIf:
            flush(b);
            emit_item(tags[xkStatementEnd]);
            return true;
        case tkFunctionDef:
            flush(b);
            emit_item(tags[xkFunction]);
            next_token();
            break;
        case tkFor:
        case tkWhile:
        case tkUntil:
            if (!loop_statement(b)) return false;
            break;
        case tkIf:
            if (!if_statement(b, from_elif)) return false;
            break;
        case tkCase:
            if (!case_statement(b)) return false;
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
