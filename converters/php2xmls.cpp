#include "converters/php2xmls.h"

#include "converters/char_classes.h"

namespace quill {

namespace {

constexpr keyword_entry php_keywords[] = {
    {"RETURN", tkReturn},
    {"ABORT", tkExit},
    {"EXIT", tkExit},
    {"FOR", tkFor},
    {"IF", tkIf},
    {"ELSE", tkElse},
    {"LABEL", tkLabel},
    {"GOTO", tkGoto},
    {"TRY", tkTry},
    {"ELSEIF", tkElseIf},
    {"FOREACH", tkFor},
    {"CATCH", tkCatch},
    {"_EXCEPT", tkCatch},
    {"__EXCEPT", tkCatch},
    {"FINALLY", tkFinally},
    {"_FINALLY", tkFinally},
    {"__FINALLY", tkFinally},
    {"WHILE", tkWhile},
    {"DO", tkDo},
    {"BREAK", tkBreak},
    {"CONTINUE", tkContinue},
    {"SWITCH", tkSwitch},
    {"CASE", tkCase},
    {"DEFAULT", tkDefault},
};

// Token kinds of this converter's own operators; the block parser treats them
// as stray tokens.
constexpr std::uint8_t tkSlashAssign = 200; // "/="
constexpr std::uint8_t tkSlash = 201;       // "/"
constexpr std::uint8_t tkQuestion = 202;    // "?"

enum char_class : std::uint8_t {
    ccSpace = 1,     // blank, tab, line feed, carriage return
    ccWordStart = 2, // "$", "+", "-", "_" and letters
    ccWordPart = 4,  // "*", ".", "_", digits and letters
};

constexpr char_class_table char_classes = {
    {" \t\n\r", ccSpace},  {ascii_letters, ccWordStart | ccWordPart},
    {"$+-_", ccWordStart}, {ascii_digits, ccWordPart},
    {"*._", ccWordPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

} // namespace

Tphpparser::Tphpparser() : brace_converter(rules{.php = true}) {
    set_keywords(php_keywords, std::size(php_keywords));
}

int Tphpparser::word_len(int pos) const {
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    return p - pos;
}

// Read character by character: nested groups and strings are read whole. A
// string that does not end, or a "{" or the end marker before the ")", stops
// the reading; the unreadable part (the string, or the innermost open group
// up to that point) becomes the token instead. A stack of open positions
// replaces recursion, so nesting depth costs no stack.
void Tphpparser::read_group(int pos) {
    open_groups_.clear();
    open_groups_.push_back(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == '{' || c == end_marker) {
            token_pos = open_groups_.back();
            token_len = p - token_pos;
            token_kind = tkUnclosed;
            set_error(errNoCloseParen);
            return;
        }
        if (c == ')') {
            ++p;
            open_groups_.pop_back();
            if (open_groups_.empty()) {
                token_pos = pos;
                token_len = p - pos;
                token_kind = tkParenGroup;
                return;
            }
        } else if (c == '(') {
            open_groups_.push_back(p);
            ++p;
        } else if (c == '"' || c == '\'') {
            const int len = literal_len(p);
            if (len < 0) {
                token_pos = p;
                token_len = -len;
                token_kind = tkOpenString;
                set_error(errNoQuote);
                return;
            }
            p += len;
        } else {
            ++p;
        }
    }
}

bool Tphpparser::colon_follows(int pos, int& colon) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        int len = 0;
        if (has_class(c, ccSpace))
            len = space_len(p);
        else if (c == '#' || (c == '/' && ch(p + 1) == '/'))
            len = line_rest_len(p);
        else if (c == '/' && ch(p + 1) == '*')
            len = block_comment_len(p);
        if (len <= 0) break;
        p += len;
    }
    colon = p;
    return ch(p) == ':' && ch(p + 1) != ':' && p <= source_len;
}

void Tphpparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    const auto set = [this](std::uint8_t kind, int len) {
        token_kind = kind;
        token_len = len;
    };
    if (c == end_marker) {
        set(tkEof, 1);
        set_error(errUnexpectedEof);
    } else if (has_class(c, ccSpace)) {
        set(tkSpace, space_len(pos));
    } else if (c == '#' || (c == '/' && ch(pos + 1) == '/')) {
        set(tkComment, line_rest_len(pos));
    } else if (c == '/' && ch(pos + 1) == '*') {
        const int len = block_comment_len(pos);
        set(len > 0 ? tkComment : tkOpenComment, len > 0 ? len : -len);
        if (len < 0) set_error(errOpenComment);
    } else if (c == '"' || c == '\'') {
        const int len = literal_len(pos);
        set(len > 0 ? tkString : tkOpenString, len > 0 ? len : -len);
        if (len < 0) set_error(errNoQuote);
    } else if (c == '(') {
        read_group(pos);
    } else if (has_class(c, ccWordStart)) {
        token_len = word_len(pos);
        if (find_keyword_upper()) return;
        // A word followed by ":" (not "::") is a jump or case label covering both.
        int colon = 0;
        if (colon_follows(pos + token_len, colon))
            set(tkLabel, colon - pos + 1);
        else
            token_kind = tkIdent;
    } else if (c == ':') {
        const bool scope = ch(pos + 1) == ':';
        set(scope ? tkScope : tkColon, scope ? 2 : 1);
    } else if (c == '/') {
        const bool assign = ch(pos + 1) == '=';
        set(assign ? tkSlashAssign : tkSlash, assign ? 2 : 1);
    } else if (c == '?') {
        set(tkQuestion, 1);
    } else if (c == ';') {
        set(tkSemicolon, 1);
    } else if (c == '{') {
        set(tkBlockBegin, 1);
    } else if (c == '}') {
        set(tkBlockEnd, 1);
    } else {
        set(tkOther, 1);
        set_error(errSyntax);
    }
}

} // namespace quill
