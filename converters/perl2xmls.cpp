#include "converters/perl2xmls.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quill {

namespace {

// "elsif" is what Perl writes; "elseif" is kept for code that spells it so.
constexpr keyword_entry perl_keywords[] = {
    {"BEGIN", tkBegin}, {"return", tkReturn},      {"die", tkExit},      {"exit", tkExit},
    {"if", tkIf},       {"else", tkElse},          {"elseif", tkElseIf}, {"unless", tkIf},
    {"for", tkFor},     {"foreach", tkFor},        {"do", tkDo},         {"until", tkUntil},
    {"while", tkWhile}, {"goto", tkGoto},          {"last", tkBreak},    {"next", tkContinue},
    {"redo", tkRedo},   {"continue", tkLoopWhile}, {"elsif", tkElseIf},
};

enum char_class : std::uint8_t {
    ccBlank = 1,     // blank, tab
    ccLineEnd = 2,   // line feed, carriage return
    ccWordStart = 4, // "$", "%", "@", letters
    ccWordPart = 8,  // letters, digits, "#", "_"
    ccLetter = 16,
};

constexpr std::array<std::uint8_t, 256> make_char_classes() {
    std::array<std::uint8_t, 256> t{};
    t[' '] |= ccBlank;
    t['\t'] |= ccBlank;
    t['\n'] |= ccLineEnd;
    t['\r'] |= ccLineEnd;
    for (unsigned char c : {'$', '%', '@'})
        t[c] |= ccWordStart;
    t['#'] |= ccWordPart;
    t['_'] |= ccWordPart;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= ccWordPart;
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] |= ccWordStart | ccWordPart | ccLetter;
        t[c - 'a' + 'A'] |= ccWordStart | ccWordPart | ccLetter;
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> char_classes = make_char_classes();

bool has_class(char c, std::uint8_t cls) {
    return (char_classes[static_cast<unsigned char>(c)] & cls) != 0;
}
bool is_blank(char c) {
    return has_class(c, ccBlank);
}
bool is_line_end(char c) {
    return has_class(c, ccLineEnd);
}

} // namespace

Tperlparser::Tperlparser() {
    case_sensitive = true;
    set_keywords(perl_keywords, std::size(perl_keywords));
}

int Tperlparser::pattern_close(int pos) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker || c == '/') return p;
        p += c == '\\' && (ch(p + 1) == '/' || ch(p + 1) == '\\') ? 2 : 1;
    }
}

// The last position of a pattern token whose closing "/" search stopped at
// `close`: that "/", or the character before the end marker.
int Tperlparser::pattern_end(int close) const {
    return ch(close) == end_marker ? close - 1 : close;
}

int Tperlparser::string_len(int pos) const {
    const char quote = ch(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == quote) return p + 1 - pos;
        p += c == '\\' && ch(p + 1) != end_marker ? 2 : 1;
    }
}

int Tperlparser::delimited_end(int pos) const {
    const char open = ch(pos);
    const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : open == '<' ? '>' : open;
    int depth = 0;
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return p;
        if (c == '\\' && ch(p + 1) != end_marker) {
            p += 2;
            continue;
        }
        if (c == close) {
            if (depth == 0) return p + 1;
            --depth;
        } else if (c == open && close != open) {
            ++depth;
        }
        ++p;
    }
}

int Tperlparser::quote_like_len(int pos) const {
    int w = pos;
    while (has_class(ch(w), ccLetter))
        ++w;
    const std::string_view word = std::string_view(source).substr(pos - 1, w - pos);
    const bool two_parts = word == "s" || word == "tr" || word == "y";
    if (!two_parts && word != "q" && word != "qq" && word != "qw" && word != "qr" && word != "m")
        return 0;
    if (has_class(ch(w), ccWordPart)) return 0; // a longer word
    // Not a variable, a method, a file test ("-s") or part of a name.
    const char before = ch(pos - 1);
    if (pos > 1 && (has_class(before, ccWordPart) || before == '$' || before == '@' ||
                    before == '%' || before == '&' || before == '*' || before == '-' ||
                    before == '>' || before == ':'))
        return 0;
    int p = w;
    while (is_blank(ch(p)))
        ++p;
    const char d = ch(p);
    const bool spaced = p > w;
    // "y()" and "s()" with nothing between are calls of subs so named
    if (d == '(' && ch(p + 1) == ')') return 0;
    if (d == end_marker || is_line_end(d) || has_class(d, ccWordPart) || (d == ',' && spaced) ||
        d == ';' ||
        d == ')' || d == ']' || d == '}' || (d == '=' && (spaced || ch(p + 1) == '>')) ||
        (d == '#' && spaced))
        return 0;
    p = delimited_end(p);
    if (two_parts && ch(p) != end_marker) {
        if (d == '(' || d == '[' || d == '{' || d == '<') {
            // s{...}{...}: the replacement has delimiters of its own, maybe after blanks
            while (is_blank(ch(p)) || is_line_end(ch(p)))
                ++p;
            if (ch(p) != end_marker) p = delimited_end(p);
        } else {
            p = delimited_end(p - 1); // the closing delimiter opens the replacement
        }
    }
    while (has_class(ch(p), ccLetter)) // flags
        ++p;
    return p - pos;
}

bool Tperlparser::at_program_end(int pos) const {
    if (pos > 1 && !is_line_end(ch(pos - 1))) return false;
    for (const std::string_view mark : {std::string_view("__END__"), std::string_view("__DATA__")}) {
        if (std::string_view(source).substr(pos - 1, mark.size()) != mark) continue;
        const char after = ch(pos + int(mark.size()));
        return after == end_marker || is_line_end(after) || is_blank(after);
    }
    return false;
}

bool Tperlparser::modifier_follows() {
    const int pos = token_pos, len = token_len;
    const std::uint8_t kind = token_kind;
    const std::uint8_t code = error_code;
    const int at = error_pos;
    do
        next_token();
    while (token_kind == tkOther && ch(token_pos) >= '0' && ch(token_pos) <= '9');
    const bool modifier = token_kind == tkIf || token_kind == tkUntil || token_kind == tkWhile;
    token_pos = pos;
    token_len = len;
    token_kind = kind;
    error_code = code;
    error_pos = at;
    return modifier;
}

// A run of line ends; with a here-document pending, its body too, through the
// line that equals the terminator.
void Tperlparser::read_line_end() {
    const int pos = token_pos;
    int p = pos;
    while (is_line_end(ch(p)))
        ++p;
    token_kind = tkSpace;
    if (!heredoc_terminator.empty()) {
        int line_start = p;
        for (;;) {
            const char c = ch(p);
            if (c == end_marker) break;
            if (!is_line_end(c)) {
                ++p;
                continue;
            }
            const bool last = std::string_view(source).substr(line_start - 1, p - line_start) ==
                              heredoc_terminator;
            while (is_line_end(ch(p)))
                ++p;
            if (last) break;
            line_start = p;
        }
        heredoc_terminator.clear();
        heredoc_line_ends_[pos] = p - pos;
    } else if (const auto it = heredoc_line_ends_.find(pos); it != heredoc_line_ends_.end()) {
        p = pos + it->second;
    }
    token_len = p - pos;
}

bool Tperlparser::colon_follows(int pos, int& colon) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        if (is_blank(c) || (is_line_end(c) && heredoc_terminator.empty())) {
            ++p;
        } else if (c == '#') {
            while (!is_line_end(ch(p)) && ch(p) != end_marker)
                ++p;
        } else {
            break;
        }
    }
    colon = p;
    return ch(p) == ':' && ch(p + 1) != ':';
}

// A word: a keyword, a label (the word through a ":" after it) or an identifier.
void Tperlparser::read_word() {
    const int pos = token_pos;
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    token_len = p - pos;
    if (find_keyword()) return;
    int colon = 0;
    if (colon_follows(p, colon)) {
        token_kind = tkLabel;
        token_len = colon + 1 - pos;
    } else {
        token_kind = tkIdent;
    }
}

// "(" to its ")", read token by token so that strings, patterns and comments
// inside are whole. A "/" after an opening "(" starts a pattern. Nesting is
// tracked with a stack of open positions rather than recursion; when the end
// marker comes first, the token is the innermost group still open.
void Tperlparser::read_paren_group() {
    const int pos = token_pos;
    std::vector<int> open;
    int p = pos;
    const auto unclosed = [&](int error) {
        token_pos = open.empty() ? pos : open.back();
        token_kind = tkUnclosedGroup;
        token_len = std::max(p - token_pos, 1);
        set_error(error);
    };
    for (;;) {
        const char c = ch(p);
        if (c == '(') {
            open.push_back(p);
            ++p;
            int q = p;
            while (is_blank(ch(q)))
                ++q;
            if (ch(q) == '/') {
                p = pattern_close(q + 1);
                if (ch(p) == end_marker) return unclosed(errNoQuote);
                ++p;
            }
            continue;
        }
        if (c == ')') {
            open.pop_back();
            ++p;
            if (open.empty()) {
                token_pos = pos;
                token_kind = tkParenGroup;
                token_len = p - pos;
                return;
            }
            continue;
        }
        if (c == end_marker) return unclosed(errNoCloseParen);
        token_pos = p;
        read_token();
        p = token_pos + std::max(token_len, 1);
    }
}

// "<<" and a word or string: the word, or the string without its quotes,
// becomes the terminator of the here-document that follows the line.
void Tperlparser::read_heredoc_start() {
    const int pos = token_pos;
    token_pos = pos + 2;
    read_token();
    if (token_pos != pos + 2) return;
    if (token_kind == tkIdent) {
        heredoc_terminator = std::string(token_text());
    } else if (token_kind == tkString && token_len >= 2) {
        heredoc_terminator = std::string(token_text().substr(1, token_len - 2));
    } else {
        return; // the token after "<<" stands for itself
    }
    token_len += 2;
    token_pos = pos;
    token_kind = tkHereDoc;
}

void Tperlparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    if (pos == 1) {
        // A new pass over the text.
        heredoc_terminator.clear();
        heredoc_line_ends_.clear();
    }
    const char c = ch(pos);
    const char next = ch(pos + 1);
    token_len = 1;
    if (c == end_marker) {
        token_kind = tkEof;
        set_error(errUnexpectedEof);
    } else if (is_blank(c)) {
        int p = pos + 1;
        while (is_blank(ch(p)))
            ++p;
        token_kind = tkSpace;
        token_len = p - pos;
    } else if (is_line_end(c)) {
        read_line_end();
    } else if (c == '"' || c == '\'' || c == '`') {
        const int len = string_len(pos);
        token_kind = len > 0 ? tkString : tkOpenString;
        token_len = len > 0 ? len : -len;
        if (len < 0) set_error(errNoQuote);
    } else if (c == '#') {
        int p = pos + 1;
        while (!is_line_end(ch(p)) && ch(p) != end_marker)
            ++p;
        token_kind = tkComment;
        token_len = p - pos;
    } else if (c == 'm' && next == '/') {
        token_kind = tkPattern;
        token_len = pattern_end(pattern_close(pos + 2)) - pos + 1;
    } else if ((c == 's' && next == '/') || (c == 't' && next == 'r' && ch(pos + 2) == '/')) {
        // Pattern and replacement: through the third "/".
        int p = c == 's' ? pos + 1 : pos + 2;
        for (int slashes = 1; slashes < 3 && ch(p) != end_marker; ++slashes)
            p = pattern_close(p + 1);
        token_kind = tkPattern;
        token_len = pattern_end(p) - pos + 1;
    } else if (has_class(c, ccLetter) && quote_like_len(pos) > 0) {
        token_kind = tkPattern;
        token_len = quote_like_len(pos);
        if (ch(pos + token_len) == end_marker) set_error(errNoQuote);
    } else if (c == '$' && next != end_marker &&
               std::string_view(";\\\"'`,./!@&+|?<>-^").find(next) != std::string_view::npos) {
        // a punctuation variable ("$;", "$\\", "$/", "$'"): its character
        // neither ends a statement nor starts a string
        token_kind = tkIdent;
        token_len = 2;
    } else if (has_class(c, ccWordStart)) {
        read_word();
    } else if (c == '_' && at_program_end(pos)) {
        // What follows is data, not code: it reads as a comment to the end.
        int p = pos;
        while (ch(p) != end_marker)
            ++p;
        token_kind = tkComment;
        token_len = p - pos;
    } else if (c == '(') {
        read_paren_group();
    } else if (c == '/') {
        token_kind = tkSlash;
    } else if (c == '~') {
        int p = pos + 1;
        while (is_blank(ch(p)))
            ++p;
        if (ch(p) == '/') {
            token_kind = tkPattern;
            token_len = pattern_end(pattern_close(p + 1)) - pos + 1;
        } else {
            token_kind = tkTilde;
        }
    } else if (c == ':') {
        token_kind = next == ':' ? tkScope : tkColon;
        token_len = next == ':' ? 2 : 1;
    } else if (c == ';') {
        token_kind = tkSemicolon;
    } else if (c == '<' && next == '<') {
        const char after = ch(pos + 2);
        if (after == '"' || after == '\'' || after == '`' || has_class(after, ccLetter)) {
            read_heredoc_start();
        } else {
            token_kind = tkShiftLeft;
            token_len = 2;
        }
    } else if (c == '<') {
        token_kind = tkLess;
    } else if (c == '=') {
        token_kind = tkEquals;
    } else if (c == '\\') {
        token_kind = tkBackslash;
        token_len = is_line_end(next) || next == end_marker ? 1 : 2;
    } else if (c == '{') {
        token_kind = tkBlockBegin;
    } else if (c == '}') {
        token_kind = tkBlockEnd;
    } else {
        token_kind = tkOther;
        set_error(errSyntax);
    }
}

void Tperlparser::reread_slash_as_pattern() {
    token_kind = tkPattern;
    token_len = pattern_end(pattern_close(token_pos + 1)) - token_pos + 1;
}

// POD: from an "=" at the start of a line through the line that starts with
// "=cut", or to the end of the text.
bool Tperlparser::read_pod() {
    const char before = ch(token_pos - 1);
    if (token_pos > 1 && !is_line_end(before)) return false;
    int p = token_pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) break;
        if (c == '\n' && ch(p + 1) == '=' && ch(p + 2) == 'c' && ch(p + 3) == 'u' &&
            ch(p + 4) == 't') {
            p += 5;
            while (!is_line_end(ch(p)) && ch(p) != end_marker)
                ++p;
            break;
        }
        ++p;
    }
    token_kind = tkComment;
    token_len = p - token_pos;
    return true;
}

// After "if", "unless", "while" and "until": the parenthesised condition, then
// the body, which must end with "}" or ";".
bool Tperlparser::condition_step() {
    next_token();
    if (token_kind != tkParenGroup) {
        set_error(errNoParens);
        return false;
    }
    append_number(token_pos + token_len - 1);
    next_token();
    if (!parse_block(false)) return false;
    if (token_kind != tkBlockEnd && token_kind != tkSemicolon) {
        set_error(errNoSemicolon);
        return false;
    }
    return true;
}

bool Tperlparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    bool list_mode = true;
    int depth = 0;   // bare blocks inside the list
    int pending = 0; // end of the open "<code/>" item, 0 when none is open
    if (!top_level) {
        if (token_kind == tkSpace || token_kind == tkBlockBegin || token_kind == tkColon)
            next_token();
        else
            list_mode = false;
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
        switch (token_kind) {
        case tkEof:
            if (!list_mode) set_error(errStatement);
            end_list();
            return list_mode;
        case tkBlockEnd: {
            if (!list_mode) return end_list();
            if (depth > 0) {
                next_token();
                --depth;
                break;
            }
            // A "continue" block after the body joins the body's list.
            const int end_pos = token_pos, end_len = token_len;
            next_token();
            if (token_kind == tkLoopWhile) {
                flush();
                emit_item(tags[xkLabel]);
                next_token();
                next_token();
                break;
            }
            token_pos = end_pos;
            token_len = end_len;
            token_kind = tkBlockEnd;
            return end_list();
        }
        case tkSemicolon:
            if (!list_mode) return end_list();
            next_token();
            break;
        case tkBlockBegin:
            next_token();
            ++depth;
            break;
        case tkBegin:
            next_token(); // a BEGIN block is a bare block
            break;
        case tkOther:
            // "1 while s/a/b/;": a number with a modifier is the statement
            if (ch(token_pos) >= '0' && ch(token_pos) <= '9' && modifier_follows()) {
                if (!parse_statement(xkCode, pending)) return false;
                break;
            }
            next_token();
            break;
        case tkSpace:
        case tkComment:
        case tkDirective:
        case tkOpenString:
        case tkOpenComment:
        case tkUnclosedGroup:
            next_token();
            break;
        case tkEquals:
            if (!read_pod()) {
                set_error(errStatement);
                next_token();
            }
            break;
        case tkSlash:
            reread_slash_as_pattern();
            break;
        case tkIdent:
        case tkParenGroup:
        case tkPattern:
            if (!parse_statement(xkCode, pending)) return false;
            break;
        case tkExit:
        case tkBreak:
        case tkReturn:
        case tkContinue:
        case tkRedo:
        case tkGoto: {
            const xml_kind item = token_kind == tkExit       ? xkExit
                                  : token_kind == tkBreak    ? xkBreak
                                  : token_kind == tkReturn   ? xkReturn
                                  : token_kind == tkContinue ? xkContinue
                                  : token_kind == tkRedo     ? xkLabel
                                                             : xkGoto;
            if (!parse_statement(item, pending)) return false;
            break;
        }
        case tkLabel:
            flush();
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkDo:
            if (!parse_do(pending)) return false;
            break;
        case tkIf:
            flush();
            if (!parse_if()) return false;
            token_kind = tkSemicolon;
            break;
        case tkFor: {
            flush();
            open_item(tags[xkFor]);
            const int head_end = skip_to(22);
            if (head_end == 0) return false;
            append_number(head_end);
            next_token();
            if (!parse_block(false)) return false;
            if (token_kind != tkBlockEnd && token_kind != tkSemicolon) {
                set_error(errNoSemicolon);
                return false;
            }
            emit_item(tags[xkForEnd]);
            token_kind = tkSemicolon;
            break;
        }
        case tkWhile:
        case tkUntil: {
            const bool is_while = token_kind == tkWhile;
            flush();
            open_item(tags[is_while ? xkWhileDo : xkUntilDo]);
            if (!condition_step()) return false;
            emit_item(tags[is_while ? xkWhileDoEnd : xkUntilDoEnd]);
            token_kind = tkSemicolon;
            break;
        }
        default:
            // A stray "else", a string or an operator: noted and skipped; a
            // later successful end of the run replaces the error.
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

// One simple statement, written as `item`: up to its ";" or an unmatched "}",
// or up to a statement modifier (if, unless, while, until), which makes it the
// body of a conditional or loop. Braces inside the statement (anonymous hashes,
// subs, eval blocks) are passed over whole. A sub definition ends before the
// "{" of its body, which the list then takes as a bare block, as it does for
// BEGIN blocks.
bool Tperlparser::parse_statement(xml_kind item, int& pending) {
    const auto flush = [&] {
        if (pending > 0) {
            append_number(pending);
            pending = 0;
        }
    };
    if (item != xkCode) flush();
    const int start = token_pos;
    const int first_end = token_pos + token_len - 1;
    const bool is_sub = item == xkCode && token_kind == tkIdent && token_text() == "sub";
    int last_pos = start, last_end = first_end; // the last token before the stop
    next_token();
    if ((item == xkContinue || item == xkBreak) && token_kind != tkBlockEnd &&
        token_kind != tkSemicolon && token_kind != tkIf && token_kind != tkUntil &&
        token_kind != tkWhile)
        item = xkLabel; // "next LINE", "last OUTER"

    int depth = 0;
    bool unclosed = false; // a string or group the text ends in
    for (;;) {
        // The end of the text ends the last statement as a "}" would, when
        // nothing in it is left open.
        if (token_kind == tkEof) {
            if (depth == 0 && !unclosed) break;
            set_error(errNoSemicolon);
            return false;
        }
        unclosed = unclosed || token_kind == tkUnclosedGroup || token_kind == tkOpenString;
        const bool modifier = token_kind == tkIf || token_kind == tkUntil || token_kind == tkWhile;
        if (depth == 0 && (token_kind == tkSemicolon || modifier)) break;
        if (depth == 0 && token_kind == tkBlockBegin && is_sub) break;
        if (token_kind == tkBlockBegin) {
            ++depth;
        } else if (token_kind == tkBlockEnd) {
            if (depth == 0) break;
            --depth;
        }
        last_pos = token_pos;
        last_end = token_pos + token_len - 1;
        next_token();
    }

    if (token_kind == tkSemicolon || token_kind == tkBlockEnd || token_kind == tkBlockBegin ||
        token_kind == tkEof) {
        const int end = token_kind == tkEof ? last_end : token_pos - 1;
        if (item == xkCode) {
            if (pending == 0) {
                xml += tags[xkCode];
                append_number(start);
                xml += '-';
            }
            pending = end;
        } else {
            xml += tags[item];
            append_number(start);
            xml += '-';
            append_number(end);
        }
        return true;
    }

    // A statement modifier: the statement becomes the single statement of a
    // conditional or loop whose head runs from the modifier to the ";".
    const xml_kind open_tag = token_kind == tkIf      ? xkIf
                              : token_kind == tkUntil ? xkUntilDo
                                                      : xkWhileDo;
    flush();
    open_item(tags[open_tag]);
    // The head runs to the ";", or without one to the "}" of the block or the
    // end of the text; its last token starts as the modifier itself.
    int head_pos = token_pos, head_end = token_pos + token_len - 1;
    next_token();
    if (token_kind == tkSlash) reread_slash_as_pattern(); // "if /^#/"
    for (int braces = 0; token_kind != tkSemicolon && token_kind != tkEof; next_token()) {
        if (token_kind == tkBlockBegin) {
            ++braces;
        } else if (token_kind == tkBlockEnd) {
            if (braces == 0) break;
            --braces;
        }
        head_pos = token_pos;
        head_end = token_pos + token_len - 1;
    }
    const bool closed = token_kind == tkSemicolon;
    append_number(closed ? token_pos - 1 : head_end);
    xml += tags[xkStatement];
    append_number(start);
    xml += '-';
    append_number(first_end);
    xml += tags[item];
    append_number(start);
    xml += '-';
    append_number(last_end);
    xml += tags[xkStatementEnd];
    append_number(last_pos);
    xml += '-';
    append_number(last_end);
    if (closed) {
        emit_item(tags[closing_of(open_tag)]);
    } else {
        xml += tags[closing_of(open_tag)];
        append_number(head_pos);
        xml += '-';
        append_number(head_end);
    }
    return true;
}

// if (cond) body [else body | elsif (cond) body ...]: an elsif is the single
// statement of the else branch, a conditional of its own.
bool Tperlparser::parse_if() {
    open_item(tags[xkIf]);
    if (!condition_step()) return false;
    const int end_pos = token_pos;
    const std::uint8_t end_kind = token_kind;
    next_token();
    if (token_kind == tkElse) {
        next_token();
        if (!parse_block(false)) return false;
    } else if (token_kind == tkElseIf) {
        token_pos += token_text() == "elsif" ? 3 : 4;
        token_len = 2;
        token_kind = tkIf;
        if (!parse_block(false)) return false;
    } else {
        token_pos = end_pos;
        token_len = 1;
        token_kind = end_kind;
        emit_item(tags[xkIfEnd]);
        return true;
    }
    if (token_kind != tkBlockEnd && token_kind != tkSemicolon) {
        set_error(errNoSemicolon);
        return false;
    }
    emit_item(tags[xkIfEnd]);
    return true;
}

// do BLOCK while/until cond; is a bottom-tested loop whose opening tag is put in
// front of the body once the keyword after it is known; "do FILE;" and
// "do EXPR;" are plain statements.
bool Tperlparser::parse_do(int& pending) {
    const int do_pos = token_pos;
    const int do_end = token_pos + token_len;
    next_token();
    if (token_kind != tkBlockBegin) {
        if (pending == 0) {
            xml += tags[xkCode];
            append_number(do_pos);
            xml += '-';
        }
        pending = skip_to(19);
        return pending != 0;
    }
    if (pending > 0) {
        append_number(pending);
        pending = 0;
    }
    const size_t body_at = xml.size();
    if (!parse_block(false)) return false;
    if (token_kind != tkBlockEnd && token_kind != tkSemicolon) {
        set_error(errNoCloseBrace);
        return false;
    }
    next_token();
    if (token_kind != tkWhile && token_kind != tkUntil) {
        set_error(errNoWhile);
        return false;
    }
    const bool is_while = token_kind == tkWhile;
    std::string head(tags[is_while ? xkDoWhile : xkDoUntil]);
    head += std::to_string(do_pos);
    head += '-';
    head += std::to_string(do_end);
    xml.insert(body_at, head);
    open_item(tags[is_while ? xkDoWhileEnd : xkDoUntilEnd]);
    next_token();
    return close_item(10);
}

} // namespace quill
