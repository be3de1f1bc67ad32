/*
 * Reads tokens for the C# bodies that brace_converter parses: read_token picks a token kind by the
 * first character and measures strings, groups and comments with the helpers here, each giving a
 * length, 0 for none, or a negative length up to the end marker. string_len covers regular,
 * verbatim, raw and interpolated strings, recursing into the holes of interpolated ones, and
 * at_block_head tells the block parser which words head blocks whose statements join the enclosing
 * list.
 */
#include "converters/cs2xmls.h"

#include "converters/char_classes.h"

namespace quill {

namespace {

// FOREACH shares tkFor with FOR; read_token looks these upper-case entries up through
// find_keyword_upper.
constexpr keyword_entry cs_keywords[] = {
    {"RETURN", tkReturn}, {"TRY", tkTry},       {"CATCH", tkCatch},       {"FINALLY", tkFinally},
    {"GOTO", tkGoto},     {"BREAK", tkBreak},   {"CONTINUE", tkContinue}, {"IF", tkIf},
    {"ELSE", tkElse},     {"FOR", tkFor},       {"FOREACH", tkFor},       {"WHILE", tkWhile},
    {"DO", tkDo},         {"SWITCH", tkSwitch}, {"CASE", tkCase},         {"DEFAULT", tkDefault},
};

enum char_class : std::uint8_t {
    ccSpace = 1,     // blank, tab, line feed, carriage return
    ccWordStart = 2, // "+", "-", "@" and letters
    ccWordPart = 4,  // ".", "_", digits and letters
};

// "@" starts a word so that "@class" reads whole once string_len has found no string there.
constexpr char_class_table char_classes = {
    {" \t\n\r", ccSpace}, {ascii_letters, ccWordStart | ccWordPart},
    {"+-@", ccWordStart}, {ascii_digits, ccWordPart},
    {"._", ccWordPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

} // namespace

Tcsparser::Tcsparser() : brace_converter(rules{.expression_bodies = true}) {
    set_keywords(cs_keywords, std::size(cs_keywords));
}

// The first character is taken unchecked, so the result is at least 1; read_token and
// inner_token_len test ccWordStart first.
int Tcsparser::word_len(int pos) const {
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    return p - pos;
}

int Tcsparser::string_len(int pos, int nesting) const {
    int p = pos;
    int dollars = 0;
    bool verbatim = false;
    // The prefix is a run of "$" with at most one "@" among them, so "$@" and "@$" both give an
    // interpolated verbatim string.
    for (;; ++p) {
        if (ch(p) == '$')
            ++dollars;
        else if (ch(p) == '@' && !verbatim)
            verbatim = true;
        else
            break;
    }
    // A "'" opens a character literal only without a prefix; a prefix not followed by a quote, as
    // in "@name", gives 0.
    if (ch(p) == '\'' && p == pos) return literal_len(pos);
    if (ch(p) != '"') return 0;
    int quotes = 0;
    while (ch(p + quotes) == '"')
        ++quotes;
    // Three or more quotes without "@" open a raw string that ends at the first run at least as
    // long: in """a""b""" the run of two is passed over and the run of three closes it.
    if (!verbatim && quotes >= 3) {
        // A raw string: up to a run of as many quotes.
        for (p += quotes;;) {
            const char c = ch(p);
            if (c == end_marker) return -(p - pos);
            if (c != '"') {
                ++p;
                continue;
            }
            int run = 0;
            while (ch(p + run) == '"')
                ++run;
            if (run >= quotes) return p + run - pos;
            p += run;
        }
    }
    if (dollars == 0 && !verbatim) return literal_len(pos);
    for (++p;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == '"') {
            // In a verbatim string a doubled quote stands for one quote; a backslash escapes only
            // outside verbatim strings.
            if (verbatim && ch(p + 1) == '"') {
                p += 2;
                continue;
            }
            return p + 1 - pos;
        }
        if (c == '\\' && !verbatim) {
            p += 2;
            continue;
        }
        if (dollars == 0 || c != '{') {
            ++p;
            continue;
        }
        // "{{" is a literal brace, not a hole.
        if (ch(p + 1) == '{') {
            p += 2;
            continue;
        }
        // A hole: up to its "}", over braces and strings inside.
        int depth = 0;
        for (++p;;) {
            const char h = ch(p);
            if (h == end_marker) return -(p - pos);
            if (h == '{') {
                ++depth;
                ++p;
            } else if (h == '}') {
                ++p;
                // Reaching depth 0 here means this "}" closes the hole, and the outer loop reads
                // on in the string.
                if (depth-- == 0) break;
            } else if (nesting < 16 && (h == '"' || h == '\'' || h == '@' || h == '$')) {
                const int n = string_len(p, nesting + 1);
                if (n < 0) return -(p - n - pos);
                p += n > 0 ? n : 1;
            } else {
                ++p;
            }
        }
    }
}

// Only blanks may lie between the word and the "(" or "{" it needs, so "using var x = ..." is no
// block head; "await" counts only before a whole-word "using" or "foreach".
bool Tcsparser::at_block_head() const {
    const std::string_view word = token_text();
    const int after = token_pos + token_len + space_len(token_pos + token_len);
    if (word == "using" || word == "lock" || word == "fixed") return ch(after) == '(';
    if (word == "unsafe" || word == "checked" || word == "unchecked") return ch(after) == '{';
    if (word != "await") return false;
    for (const std::string_view next : {"using", "foreach"}) {
        const int n = static_cast<int>(next.size());
        if (source.compare(after - 1, n, next) == 0 && !has_class(ch(after + n), ccWordPart))
            return true;
    }
    return false;
}

// Mirrors read_token's choice of string, directive, comment, space and word for paren_group_len,
// and gives 1 for anything else.
int Tcsparser::inner_token_len(int pos) const {
    const char c = ch(pos);
    if (c == '"' || c == '\'' || ((c == '@' || c == '$') && string_len(pos) != 0))
        return string_len(pos);
    if (c == '#') return line_rest_len(pos);
    if (c == '/' && ch(pos + 1) == '*') return block_comment_len(pos);
    if (c == '/' && ch(pos + 1) == '/') return line_rest_len(pos, true);
    if (has_class(c, ccSpace)) return space_len(pos);
    if (has_class(c, ccWordStart)) return word_len(pos);
    return 1;
}

// Strings, comments and directives inside the group are whole tokens, so
// their parentheses do not count. Nested groups are tracked with a depth
// counter rather than recursion.
int Tcsparser::paren_group_len(int pos) const {
    int depth = 0;
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == ')') {
            if (depth == 0) return p + 1 - pos;
            --depth;
            ++p;
        } else if (c == '(') {
            ++depth;
            ++p;
        } else {
            const int len = inner_token_len(p);
            if (len < 0) return -(p - len - pos); // unterminated: runs to the end marker
            p += len > 0 ? len : 1;
        }
    }
}

bool Tcsparser::colon_follows(int pos, int& colon) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        int len = 0;
        if (has_class(c, ccSpace))
            len = space_len(p);
        else if (c == '#')
            len = line_rest_len(p);
        else if (c == '/' && ch(p + 1) == '*')
            len = block_comment_len(p);
        else if (c == '/' && ch(p + 1) == '/')
            len = line_rest_len(p, true);
        // An unterminated block comment measures negative and ends the skip.
        if (len <= 0) break;
        p += len;
    }
    colon = p;
    return ch(p) == ':' && ch(p + 1) != ':' && p <= source_len;
}

void Tcsparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    const auto set = [this](std::uint8_t kind, int len) {
        token_kind = kind;
        token_len = len;
    };
    // An unterminated text becomes an error token up to the end marker.
    const auto set_measured = [&](std::uint8_t kind, int len, int error) {
        if (len > 0) {
            set(kind, len);
        } else {
            set(tkUnclosed, -len);
            set_error(error);
        }
    };
    if (c == end_marker) {
        set(tkEof, 1);
        set_error(errUnexpectedEof);
    } else if (has_class(c, ccSpace)) {
        set(tkSpace, space_len(pos));
    } else if (c == '"' || c == '\'' || ((c == '@' || c == '$') && string_len(pos) != 0)) {
        set_measured(tkString, string_len(pos), errNoQuote);
    } else if (c == '#') {
        set(tkDirective, line_rest_len(pos));
    } else if (c == '(') {
        set_measured(tkParenGroup, paren_group_len(pos), errNoCloseParen);
    } else if (c == '/' && ch(pos + 1) == '*') {
        set_measured(tkComment, block_comment_len(pos), errOpenComment);
    } else if (c == '/' && ch(pos + 1) == '/') {
        set(tkComment, line_rest_len(pos, true));
    } else if (has_class(c, ccWordStart)) {
        token_len = word_len(pos);
        if (find_keyword_upper()) return;
        // A word followed by ":" is a jump or case label covering both.
        int colon = 0;
        if (colon_follows(pos + token_len, colon))
            set(tkLabel, colon - pos + 1);
        else
            token_kind = tkIdent;
    } else if (c == ':') {
        if (ch(pos + 1) == ':')
            set(tkScope, 2);
        else
            set(tkColon, 1);
    } else if (c == ';') {
        set(tkSemicolon, 1);
    } else if (c == '{') {
        set(tkBlockBegin, 1);
    } else if (c == '}') {
        set(tkBlockEnd, 1);
    } else {
        set(tkSymbol, 1);
    }
}

} // namespace quill
