#include "converters/cpp2xmls.h"

#include <array>

namespace quill {

namespace {

constexpr keyword_entry cpp_keywords[] = {
    {"try", tkTry},           {"__try", tkTryBlock}, {"catch", tkCatch},
    {"__except", tkCatch},    {"throw", tkGoto},     {"__finally", tkFinally},
    {"__leave", tkGoto},      {"return", tkReturn},  {"abort", tkExit},
    {"exit", tkExit},         {"goto", tkGoto},      {"break", tkBreak},
    {"continue", tkContinue}, {"if", tkIf},          {"else", tkElse},
    {"for", tkFor},           {"while", tkWhile},    {"do", tkDo},
    {"switch", tkSwitch},     {"case", tkCase},      {"default", tkDefault},
};

// Character classes of the token reader, one table lookup per character.
enum char_class : std::uint8_t {
    ccSpace = 1,     // blank, tab, line feed, carriage return
    ccWordStart = 2, // "&", "*", "+", "-", "_" and letters
    ccWordPart = 4,  // "*", "-", ".", ">", "_", digits and letters
};

constexpr std::array<std::uint8_t, 256> make_char_classes() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\n', '\r'})
        t[c] |= ccSpace;
    for (unsigned char c : {'&', '*', '+', '-', '_'})
        t[c] |= ccWordStart;
    for (unsigned char c : {'*', '-', '.', '>', '_'})
        t[c] |= ccWordPart;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= ccWordPart;
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] |= ccWordStart | ccWordPart;
        t[c - 'a' + 'A'] |= ccWordStart | ccWordPart;
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> char_classes = make_char_classes();

bool has_class(char c, std::uint8_t cls) {
    return (char_classes[static_cast<unsigned char>(c)] & cls) != 0;
}
bool is_space(char c) {
    return has_class(c, ccSpace);
}
bool starts_word(char c) {
    return has_class(c, ccWordStart);
}
bool continues_word(char c) {
    return has_class(c, ccWordPart);
}
bool ends_line(char c) {
    return c == '\n' || c == '\r' || c == end_marker;
}

} // namespace

Tcppsparser::Tcppsparser() {
    case_sensitive = true;
    set_keywords(cpp_keywords, std::size(cpp_keywords));
}

int Tcppsparser::space_len(int pos) const {
    int p = pos;
    while (is_space(ch(p)))
        ++p;
    return p - pos;
}

int Tcppsparser::word_len(int pos) const {
    if (!starts_word(ch(pos))) return 0;
    int p = pos + 1;
    while (continues_word(ch(p)))
        ++p;
    return p - pos;
}

int Tcppsparser::block_comment_len(int pos) const {
    if (ch(pos) != '/' || ch(pos + 1) != '*') return 0;
    int p = pos + 2;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == '*' && ch(p + 1) == '/') return p + 2 - pos;
        ++p;
    }
}

int Tcppsparser::line_comment_len(int pos) const {
    if (ch(pos) != '/' || ch(pos + 1) != '/') return 0;
    int p = pos + 2;
    for (;;) {
        const char c = ch(p);
        if (ends_line(c)) return p - pos;
        // A backslash before a carriage return carries the comment over the line end.
        if (c == '\\' && ch(p + 1) == '\r')
            p += ch(p + 2) == end_marker ? 2 : 3;
        else
            ++p;
    }
}

int Tcppsparser::directive_len(int pos) const {
    if (ch(pos) != '#') return 0;
    int p = pos + 1;
    while (!ends_line(ch(p)))
        ++p;
    return p - pos;
}

int Tcppsparser::literal_len(int pos) const {
    const char mark = ch(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == mark) return p + 1 - pos;
        p += c == '\\' && (ch(p + 1) == '\\' || ch(p + 1) == mark) ? 2 : 1;
    }
}

// The group is read token by token: strings, comments and directives inside it
// are whole tokens, so their parentheses do not count. Nested groups are
// tracked with a depth counter rather than recursion.
int Tcppsparser::paren_group_len(int pos) const {
    int depth = 0;
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == ')') {
            if (depth == 0) return p + 1 - pos;
            --depth;
            ++p;
            continue;
        }
        if (c == '(') {
            ++depth;
            ++p;
            continue;
        }
        int len = 0;
        if (c == '"' || c == '\'') {
            len = literal_len(p);
        } else if (c == '#') {
            len = directive_len(p);
        } else if (c == '/') {
            len = block_comment_len(p);
            if (len == 0) len = line_comment_len(p);
        } else if (is_space(c)) {
            len = space_len(p);
        } else {
            len = word_len(p);
        }
        if (len < 0) return -(p - len - pos); // unterminated: runs to the end marker
        p += len > 0 ? len : 1;
    }
}

bool Tcppsparser::colon_follows(int pos, int& colon) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        int len = 0;
        if (is_space(c)) {
            len = space_len(p);
        } else if (c == '#') {
            len = directive_len(p);
        } else if (c == '/') {
            len = block_comment_len(p);
            if (len == 0) len = line_comment_len(p);
        }
        if (len <= 0) break;
        p += len;
    }
    colon = p;
    return ch(p) == ':' && ch(p + 1) != ':' && p <= source_len;
}

void Tcppsparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    int len = 0;
    if (c == end_marker) {
        token_kind = tkEof;
        token_len = 1;
        set_error(errUnexpectedEof);
    } else if (is_space(c)) {
        token_kind = tkSpace;
        token_len = space_len(pos);
    } else if (c == '"' || c == '\'') {
        len = literal_len(pos);
        token_kind = len > 0 ? tkString : tkUnclosed;
        token_len = len > 0 ? len : -len;
        if (len < 0) set_error(errNoQuote);
    } else if (c == '#') {
        token_kind = tkDirective;
        token_len = directive_len(pos);
    } else if (starts_word(c)) {
        token_len = word_len(pos);
        if (find_keyword()) return;
        // A word followed by ":" (not "::") is a jump label covering both.
        int colon = 0;
        if (colon_follows(pos + token_len, colon)) {
            token_kind = tkLabel;
            token_len = colon - pos + 1;
        } else {
            token_kind = tkIdent;
        }
    } else if (c == '(') {
        len = paren_group_len(pos);
        token_kind = len > 0 ? tkParenGroup : tkUnclosed;
        token_len = len > 0 ? len : -len;
        if (len < 0) set_error(errNoCloseParen);
    } else if (c == '/' && ch(pos + 1) == '*') {
        len = block_comment_len(pos);
        token_kind = len > 0 ? tkComment : tkOpenComment;
        token_len = len > 0 ? len : -len;
        if (len < 0) set_error(errOpenComment);
    } else if (c == '/' && ch(pos + 1) == '/') {
        token_kind = tkComment;
        token_len = line_comment_len(pos);
    } else if (c == ':') {
        const bool scope = ch(pos + 1) == ':';
        token_kind = scope ? tkScope : tkColon;
        token_len = scope ? 2 : 1;
    } else if (c == ';') {
        token_kind = tkSemicolon;
        token_len = 1;
    } else if (c == '{') {
        token_kind = tkBlockBegin;
        token_len = 1;
    } else if (c == '}') {
        token_kind = tkBlockEnd;
        token_len = 1;
    } else {
        token_kind = tkSymbol;
        token_len = 1;
    }
}

// After "if", "for" or "while": the parenthesised condition, then the body. The
// open tag's range is closed just before the body's first token. A body that
// failed inside fails the statement, so a successful run never carries an
// unfinished list.
bool Tcppsparser::condition_step() {
    next_token();
    if (token_kind != tkParenGroup) {
        set_error(errNoParens);
        return false;
    }
    do {
        next_token_with_comments();
    } while (token_kind == tkComment);
    append_number(token_pos - 1);
    const bool body_ok = parse_block(false);
    if (token_kind != tkBlockEnd && token_kind != tkSemicolon) {
        set_error(errNoSemicolon);
        return false;
    }
    return body_ok;
}

bool Tcppsparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    bool list_mode = true;
    bool case_body = false;
    int depth = 0;   // bare blocks inside the list
    int pending = 0; // end of the open "<code/>" item, 0 when none is open
    if (!top_level) {
        if (token_kind == tkSpace || token_kind == tkBlockBegin) {
            next_token_with_comments();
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
    const auto open_code = [&] {
        if (pending == 0) open_item(tags[xkCode]);
    };
    const auto token_end = [this] { return token_pos + token_len - 1; };
    const auto at_body_end = [this] {
        return token_kind == tkBlockEnd || token_kind == tkSemicolon;
    };

    emit_item(tags[xkStatement]);
    for (;;) {
        switch (token_kind) {
        case tkEof:
            flush();
            emit_item(tags[xkStatementEnd]);
            if (list_mode) return true;
            set_error(errStatement);
            return false;
        case tkBlockEnd:
            if (list_mode && depth > 0) {
                next_token();
                --depth;
                break;
            }
            flush();
            emit_item(tags[xkStatementEnd]);
            return true;
        case tkSemicolon:
            if (!list_mode) {
                flush();
                emit_item(tags[xkStatementEnd]);
                return true;
            }
            next_token_with_comments();
            break;
        case tkBlockBegin:
            next_token();
            ++depth;
            break;
        case tkSpace:
        case tkDirective:
        case tkUnclosed:
        case tkSymbol:
            next_token();
            break;
        case tkComment:
            open_code();
            pending = token_end();
            next_token_with_comments();
            break;
        case tkIdent:
            open_code();
            next_token();
            if (token_kind == tkParenGroup) next_token();
            switch (token_kind) {
            case tkEof:
                pending = token_end();
                return false;
            case tkSemicolon:
                pending = token_end();
                break;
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
                pending = token_pos - 1;
                break;
            default:
                pending = skip_to(10);
                if (pending == 0) return false;
            }
            break;
        case tkParenGroup:
            open_code();
            pending = skip_to(10);
            if (pending == 0) return false;
            break;
        case tkIf: {
            flush();
            open_item(tags[xkIf]);
            if (!condition_step()) return false;
            const int true_end_pos = token_pos;
            const std::uint8_t true_end_kind = token_kind;
            next_token();
            if (token_kind != tkElse) {
                token_pos = true_end_pos;
                token_kind = true_end_kind;
                token_len = 1;
                emit_item(tags[xkIfEnd]);
            } else {
                next_token();
                if (!parse_block(false)) return false;
                if (!at_body_end()) {
                    set_error(errNoSemicolon);
                    return false;
                }
                emit_item(tags[xkIfEnd]);
            }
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
            if (!parse_block(false)) return false;
            if (!at_body_end()) {
                set_error(errNoCloseBrace);
                return false;
            }
            next_token();
            if (token_kind != tkWhile) {
                set_error(errNoWhile);
                return false;
            }
            open_item(tags[xkDoWhileEnd]);
            next_token();
            if (!close_item(10)) return false;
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
                if (!close_item(14)) return false;
                if (!parse_block(false)) return false;
                if (token_kind != tkBlockEnd && token_kind != tkCase && token_kind != tkDefault) {
                    set_error(errNoBlockEnd);
                    return false;
                }
            }
            emit_item(tags[xkSwitchEnd]);
            token_kind = tkSemicolon;
            break;
        case tkCase:
        case tkDefault:
            if (case_body) {
                flush();
                emit_item(tags[xkStatementEnd]);
                return true;
            }
            next_token();
            break;
        case tkTry: {
            flush();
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
            break;
        }
        case tkTryBlock:
            flush();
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
            break;
        case tkCatch:
            flush();
            open_item(tags[xkExcept]);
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
            if (!parse_block(false)) return false;
            if (!at_body_end()) {
                set_error(errNoSemicolon);
                return false;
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
            if (!close_item(10)) return false;
            break;
        }
        case tkLabel:
            flush();
            emit_item(tags[xkLabel]);
            next_token();
            break;
        default:
            // A stray token ("else", a string, "::"): noted and skipped; a later
            // successful end of the run replaces the error.
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

} // namespace quill
