/*
 * Reads tokens for the C, C++ and Java bodies that brace_converter parses: read_token classifies
 * the text at token_pos by its first character and measures it with the helpers here. Each helper
 * gives a length, 0 when nothing of its kind starts there, or a negative length for text that runs
 * unterminated to the end marker. The keyword table and the rules passed to the base class in the
 * constructor switch on the block parser's C-family, expression-body and arrow-case behaviour.
 */
#include "converters/cpp2xmls.h"

#include "converters/char_classes.h"

namespace quill {

namespace {

// Matched case-sensitively: throw and __leave become tkGoto jumps, abort and exit tkExit, and
// __except another tkCatch handler, so the block parser treats them like those kinds.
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

// Since "-", "*" and "&" start words and ">" continues them, "->", "p->next" and "*p" each read as
// one word, while "&&" is two one-character words.
constexpr char_class_table char_classes = {
    {" \t\n\r", ccSpace},   {ascii_letters, ccWordStart | ccWordPart},
    {"&*+-_", ccWordStart}, {ascii_digits, ccWordPart},
    {"*-.>_", ccWordPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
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

} // namespace

Tcppsparser::Tcppsparser()
    : brace_converter(rules{.c_family = true, .expression_bodies = true, .arrow_cases = true}) {
    case_sensitive = true;
    set_keywords(cpp_keywords, std::size(cpp_keywords));
}

int Tcppsparser::word_len(int pos) const {
    if (!starts_word(ch(pos))) return 0;
    int p = pos + 1;
    while (continues_word(ch(p)))
        ++p;
    return p - pos;
}

int Tcppsparser::quoted_len(int pos) const {
    // A Java text block needs three quotes, then only blanks or tabs, then a line break;
    // otherwise, as for """x, the plain literal rule applies from the first quote.
    if (ch(pos) == '"' && ch(pos + 1) == '"' && ch(pos + 2) == '"') {
        int p = pos + 3;
        while (ch(p) == ' ' || ch(p) == '\t')
            ++p;
        if (ch(p) == '\n' || ch(p) == '\r') {
            for (;;) {
                const char c = ch(p);
                if (c == end_marker) return -(p - pos);
                if (c == '"' && ch(p + 1) == '"' && ch(p + 2) == '"') return p + 3 - pos;
                p += c == '\\' ? 2 : 1;
            }
        }
    }
    return literal_len(pos);
}

int Tcppsparser::raw_string_len(int pos, int prefix_len) const {
    const int quote = pos + prefix_len;
    if (ch(quote) != '"' || ch(quote - 1) != 'R') return 0;
    const std::string_view prefix(source.data() + pos - 1, prefix_len);
    if (prefix != "R" && prefix != "LR" && prefix != "uR" && prefix != "UR" && prefix != "u8R")
        return 0;
    // The delimiter: up to 16 characters before "(".
    int open = quote + 1;
    // A blank, quote, backslash or end marker cannot be part of the delimiter; without a "(" the
    // result is 0 and read_token keeps the word as an ordinary word.
    while (open - quote <= 17 && ch(open) != '(' && ch(open) != end_marker && ch(open) != ' ' &&
           ch(open) != '"' && ch(open) != '\\')
        ++open;
    if (ch(open) != '(') return 0;
    const std::string_view delim(source.data() + quote, open - quote - 1);
    for (int p = open + 1;; ++p) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        // Only ")" followed by the delimiter and a quote closes the string: for R"ab(x)ab" the ")"
        // is 6 past pos, so the result is 6 + 2 + 2 = 10, the whole text.
        if (c == ')' && source.compare(p, delim.size(), delim) == 0 &&
            ch(p + 1 + static_cast<int>(delim.size())) == '"')
            return p + 2 + static_cast<int>(delim.size()) - pos;
    }
}

int Tcppsparser::directive_len(int pos) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        if (c == '\r' || c == '\n' || c == end_marker) return p - pos;
        if (c == '\\' && (ch(p + 1) == '\r' || ch(p + 1) == '\n')) {
            // A CRLF after the backslash is passed as three characters, a lone CR or LF as two, so
            // the next line joins the directive.
            p += ch(p + 1) == '\r' && ch(p + 2) == '\n' ? 3 : 2;
            continue;
        }
        ++p;
    }
}

int Tcppsparser::number_len(int pos) const {
    if (!continues_word(ch(pos + 1)) && ch(pos + 1) != '\'') return 1;
    int p = pos;
    bool separated = false;
    for (;;) {
        const char c = ch(p);
        // Letters, digits, "." and "_" extend the number but not "*", "-" or ">"; an apostrophe
        // counts only after the first character and before such a character.
        const bool alnum = has_class(c, ccWordPart) && c != '*' && c != '-' && c != '>';
        if (alnum) {
            ++p;
        } else if (c == '\'' && p > pos && has_class(ch(p + 1), ccWordPart) && ch(p + 1) != '*' &&
                   ch(p + 1) != '-' && ch(p + 1) != '>') {
            separated = true;
            ++p;
        } else {
            break;
        }
    }
    // "1'000" gives 5, but "1000" gives 1 and its other digits follow as further one-digit tokens.
    return separated ? p - pos : 1;
}

int Tcppsparser::comment_len(int pos) const {
    if (ch(pos) != '/') return 0;
    if (ch(pos + 1) == '*') return block_comment_len(pos);
    if (ch(pos + 1) == '/') return line_rest_len(pos, true);
    return 0;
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
            len = quoted_len(p);
        } else if (c >= '0' && c <= '9') {
            len = number_len(p);
        } else if (c == '#') {
            // Here "#" takes only the rest of its line, without directive_len's backslash joins.
            len = line_rest_len(p);
        } else if (c == '/') {
            len = comment_len(p);
        } else if (is_space(c)) {
            len = space_len(p);
        } else {
            len = word_len(p);
            // A word that prefixes a raw string takes the whole string, so a ")" inside R"(...)"
            // cannot end the group.
            const int raw = len > 0 ? raw_string_len(p, len) : 0;
            if (raw != 0) len = raw;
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
            len = line_rest_len(p);
        } else if (c == '/') {
            len = comment_len(p);
        }
        if (len <= 0) break;
        p += len;
    }
    colon = p;
    // A "::" after the word is scope, not a label.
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
        len = quoted_len(pos);
        token_kind = len > 0 ? tkString : tkUnclosed;
        token_len = len > 0 ? len : -len;
        if (len < 0) set_error(errNoQuote);
    } else if (c == '#') {
        token_kind = tkDirective;
        token_len = directive_len(pos);
    } else if (starts_word(c)) {
        token_len = word_len(pos);
        // This test comes before the keyword lookup, or a prefix word such as R or u8R would be
        // read as an identifier.
        if (const int raw = raw_string_len(pos, token_len); raw != 0) {
            token_kind = raw > 0 ? tkString : tkUnclosed;
            token_len = raw > 0 ? raw : -raw;
            if (raw < 0) set_error(errNoQuote);
            return;
        }
        if (find_keyword()) {
            // "if constexpr (...)" and "if consteval": the word belongs to the "if".
            if (token_kind == tkIf) {
                // after is the position past the blanks following "if": "if  constexpr (" gives
                // token_len 2 + 2 + 9 = 13; the continues_word test keeps a longer word such as
                // "constexprx" out.
                const int after = pos + token_len + space_len(pos + token_len);
                for (const std::string_view word : {"constexpr", "consteval"}) {
                    const int n = static_cast<int>(word.size());
                    if (source.compare(after - 1, n, word) == 0 && !continues_word(ch(after + n)))
                        token_len = after + n - pos;
                }
            }
            return;
        }
        // A word followed by ":" (not "::") is a jump label covering both.
        int colon = 0;
        if (colon_follows(pos + token_len, colon)) {
            token_kind = tkLabel;
            token_len = colon - pos + 1;
        } else {
            token_kind = tkIdent;
        }
    } else if (c >= '0' && c <= '9') {
        token_kind = tkSymbol;
        token_len = number_len(pos);
    } else if (c == '(') {
        // The whole parenthesised group is one token, so the block parser takes a condition or
        // argument list at once.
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
        token_len = line_rest_len(pos, true);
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

} // namespace quill
