/*
 * Tokenizes PHP source for the brace-structured converter. read_token looks at the first character
 * and classifies what starts there: blanks, comments, strings and here-documents, parenthesised
 * groups read whole by read_group, and words. A word may become a whole function definition,
 * closure or anonymous class, the end of an alternative-syntax block, a keyword or a label, and a
 * ":" can open an alternative-syntax block. The length helpers measure from a position and return
 * a negative length when the construct runs into the end marker; callers turn that into an open or
 * unclosed token and record an error. statement_end keeps the "<?php" tag word and the head of a
 * class-like declaration as statements of their own.
 */
#include "converters/php2xmls.h"

#include "converters/char_classes.h"

#include <algorithm>

namespace quill {

namespace {

// Several spellings share one kind: FOREACH reads as tkFor, and _EXCEPT and __EXCEPT read as
// tkCatch. Entries are upper case because the lookup is find_keyword_upper.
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

// Bit flags, so one character can carry several classes.
enum char_class : std::uint8_t {
    ccSpace = 1,     // blank, tab, line feed, carriage return
    ccWordStart = 2, // "$", "+", "-", "_" and letters
    ccWordPart = 4,  // "*", ".", "_", digits and letters
};

// Letters and "_" carry both bits; "$", "+" and "-" can only start a word, and digits, "*" and "."
// can only continue one.
constexpr char_class_table char_classes = {
    {" \t\n\r", ccSpace},  {ascii_letters, ccWordStart | ccWordPart},
    {"$+-_", ccWordStart}, {ascii_digits, ccWordPart},
    {"*._", ccWordPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

// Letters, digits and "_".
bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Words that may stand before "function" in a method head.
constexpr std::string_view modifiers[] = {"PUBLIC", "PROTECTED", "PRIVATE",
                                          "STATIC", "ABSTRACT",  "FINAL"};
// Words that start the head of a class-like declaration or a namespace.
constexpr std::string_view declaration_words[] = {"CLASS",    "INTERFACE", "TRAIT",    "ENUM",
                                                  "ABSTRACT", "FINAL",     "READONLY", "NAMESPACE"};
// Words that close a block of the alternative syntax.
constexpr std::string_view block_end_words[] = {"ENDIF",      "ENDWHILE",  "ENDFOR",
                                                "ENDFOREACH", "ENDSWITCH", "ENDDECLARE"};
// Words whose parenthesised part a ":" of the alternative syntax follows.
constexpr std::string_view alternative_heads[] = {"IF",      "ELSEIF", "WHILE",  "FOR",
                                                  "FOREACH", "SWITCH", "DECLARE"};

// How far back a ":" looks for the "(" of its condition.
constexpr int condition_reach = 10000;

} // namespace

Tphpparser::Tphpparser() : brace_converter(rules{.php = true, .outer_closers_end_quietly = true}) {
    set_keywords(php_keywords, std::size(php_keywords));
}

// The character at pos is taken unchecked, so the length is at least 1. For "$a-b" the length is
// 2, because "-" can only start a word.
int Tphpparser::word_len(int pos) const {
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    return p - pos;
}

// Read character by character: nested groups, strings, comments, closures and
// anonymous classes are read whole. A
// string that does not end, or a "{" or the end marker before the ")", stops
// the reading; the unreadable part (the string, or the innermost open group
// up to that point) becomes the token instead. A stack of open positions
// replaces recursion, so nesting depth costs no stack.
void Tphpparser::read_group(int pos) {
    // The stack is reused between calls; its bottom entry is always the outer "(".
    open_groups_.clear();
    open_groups_.push_back(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        // A "{" outside a closure read whole below cannot belong to the group. For "(a, (b {" the
        // token runs from the second "(" up to the "{".
        if (c == '{' || c == end_marker) {
            token_pos = open_groups_.back();
            token_len = p - token_pos;
            token_kind = tkUnclosed;
            set_error(errNoCloseParen);
            return;
        }
        // Only popping the outermost "(" completes the group.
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
        } else if (c == '"' || c == '\'' || (c == '<' && heredoc_len(p) != 0)) {
            const int len = c == '<' ? heredoc_len(p) : literal_len(p);
            // The negated length reaches the end marker, so the open string becomes the token.
            if (len < 0) {
                token_pos = p;
                token_len = -len;
                token_kind = tkOpenString;
                set_error(errNoQuote);
                return;
            }
            p += len;
        } else if (c == '#' || (c == '/' && (ch(p + 1) == '/' || ch(p + 1) == '*'))) {
            // Brackets and quotes in a comment do not count; an unterminated
            // comment runs to the end marker, which leaves the group open.
            const int len = literal_or_comment_len(p);
            p += len < 0 ? -len : len;
        } else if (has_class(c, ccWordStart) && !has_class(ch(p - 1), ccWordPart)) {
            // A closure or anonymous class in the group is read whole.
            const int len = word_len(p);
            // ASCII lower-casing. Only words starting with f, n or s that are not variables (no
            // "$" before them) are tried as definitions.
            const char first = static_cast<char>(c | 0x20);
            const int head = (first == 'f' || first == 'n' || first == 's') && ch(p - 1) != '$'
                                 ? definition_head(p, len)
                                 : 0;
            bool has_body = false;
            const int whole = head > 0 ? definition_len(p, head, has_body) : len;
            // An unterminated closure or anonymous class ends the reading, and the token starts at
            // its first word.
            if (whole < 0) {
                token_pos = p;
                token_len = -whole;
                token_kind = tkFunctionDef;
                return;
            }
            p += whole;
        } else {
            ++p;
        }
    }
}

// Blanks, line comments and block comments are skipped. A length of zero or less stops the loop,
// so an unterminated block comment leaves p at its "/". colon receives the position reached, which
// read_token uses for the label length.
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

// Case-insensitive for ASCII letters; lengths must match, so "FUNCTIONS" never equals "FUNCTION".
bool Tphpparser::word_is(int pos, int len, std::string_view upper) const {
    if (len != static_cast<int>(upper.size())) return false;
    for (int i = 0; i < len; ++i) {
        const char c = ch(pos + i);
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) !=
            upper[static_cast<size_t>(i)])
            return false;
    }
    return true;
}

// Returns 0 when pos starts no here-document and a negative length when the body reaches the end
// marker. For "<<<EOT\nx\nEOT;" the name is at offset 3, the line "x" fails the comparison and the
// second line matches, giving 12, which stops before the ";".
int Tphpparser::heredoc_len(int pos) const {
    if (ch(pos + 1) != '<' || ch(pos + 2) != '<') return 0;
    int p = pos + 3;
    while (ch(p) == ' ' || ch(p) == '\t')
        ++p;
    const char quote = ch(p) == '\'' || ch(p) == '"' ? ch(p) : 0;
    if (quote != 0) ++p;
    const int name = p;
    // The name must start with a letter or "_".
    if (!is_name_char(ch(p)) || (ch(p) >= '0' && ch(p) <= '9')) return 0;
    while (is_name_char(ch(p)))
        ++p;
    const int name_len = p - name;
    // With a quoted name, the same quote must close it; p steps past that quote.
    if (quote != 0 && ch(p++) != quote) return 0;
    // The opening line must end right after the name. Because scanning starts at this line end,
    // the name is never matched on the opening line itself.
    if (ch(p) != '\n' && ch(p) != '\r') return 0;
    // The body ends at the first line that starts, after blanks, with the name.
    for (;;) {
        while (ch(p) != '\n' && ch(p) != '\r') {
            if (ch(p) == end_marker) return -(p - pos);
            ++p;
        }
        while (ch(p) == '\n' || ch(p) == '\r')
            ++p;
        while (ch(p) == ' ' || ch(p) == '\t')
            ++p;
        // The "- 1" on both offsets turns positions into indexes of source.
        if (source.compare(static_cast<size_t>(p) - 1, static_cast<size_t>(name_len), source,
                           static_cast<size_t>(name) - 1, static_cast<size_t>(name_len)) == 0 &&
            !is_name_char(ch(p + name_len)))
            return p + name_len - pos;
    }
}

// Returns 0 when nothing of these kinds starts at pos; callers then step one character.
int Tphpparser::literal_or_comment_len(int pos) const {
    const char c = ch(pos);
    if (c == '"' || c == '\'') return literal_len(pos);
    if (c == '#' || (c == '/' && ch(pos + 1) == '/')) return line_rest_len(pos);
    if (c == '/' && ch(pos + 1) == '*') return block_comment_len(pos);
    if (c == '<') return heredoc_len(pos);
    return 0;
}

// Braces inside strings, comments and here-documents are skipped by the shared scan.
int Tphpparser::braced_len(int pos) const {
    return brace_converter::braced_len(pos, [this](int p) { return literal_or_comment_len(p); });
}

// Parentheses are counted so a "{" or ";" inside the parameter list does not end the head. The
// first "{" outside them is the body, while a ";" first means there is no body. Negative lengths
// add up: a body at offset 10 with braced_len -5 gives -15.
int Tphpparser::definition_len(int pos, int head_len, bool& has_body) const {
    has_body = true;
    int depth = 0;
    int p = pos + head_len;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == '(') {
            ++depth;
            ++p;
        } else if (c == ')') {
            --depth;
            ++p;
        } else if (c == '{' && depth <= 0) {
            const int body = braced_len(p);
            return body < 0 ? -(p - pos) + body : p - pos + body;
        } else if (c == ';' && depth <= 0) {
            has_body = false;
            return p - pos;
        } else {
            const int len = literal_or_comment_len(p);
            if (len < 0) return -(p - pos) + len;
            p += len > 0 ? len : 1;
        }
    }
}

// Returns the head length through "function", or through "class" after "new", else 0. "public
// static function" passes two modifiers before reaching "function", "new class" is an anonymous
// class head, and "new Foo" gives 0.
int Tphpparser::definition_head(int pos, int len) const {
    // Only "function", "new" and the modifiers start a definition.
    switch (ch(pos) | 0x20) {
    case 'a':
    case 'f':
    case 'n':
    case 'p':
    case 's':
        break;
    default:
        return 0;
    }
    // "$x->function" and "A::function" name members, not definitions.
    if (ch(pos - 1) == '>' || ch(pos - 1) == ':') return 0;
    int p = pos;
    for (bool first = true;; first = false) {
        if (word_is(p, len, "FUNCTION")) return p + len - pos;
        const bool anonymous_class = first && word_is(p, len, "NEW");
        // NEW is accepted only as the first word.
        if (!anonymous_class && !word_in(p, len, modifiers)) return 0;
        p += len;
        p += space_len(p);
        if (!has_class(ch(p), ccWordStart)) return 0;
        len = word_len(p);
        if (anonymous_class) return word_is(p, len, "CLASS") ? p + len - pos : 0;
    }
}

// Looks back from the ":" over blanks. After a ")" it finds the matching "(" and requires one of
// alternative_heads before it; otherwise the word must be ELSE. "if ($a):" and "else:" open a
// block, while "$c ? f($y) :" does not, because f is no head. The scan reaches back at most
// condition_reach characters.
bool Tphpparser::opens_alternative_block(int pos) const {
    const int limit = std::max(1, pos - condition_reach);
    int p = pos - 1;
    while (p >= limit && has_class(ch(p), ccSpace))
        --p;
    bool condition = false;
    if (ch(p) == ')') {
        condition = true;
        int depth = 0;
        for (; p >= limit; --p) {
            if (ch(p) == ')') ++depth;
            if (ch(p) == '(' && --depth == 0) break;
        }
        // No matching "(" within reach means no block.
        if (p < limit) return false;
        --p;
        while (p >= limit && has_class(ch(p), ccSpace))
            --p;
    }
    const int last = p;
    while (p >= limit && is_name_char(ch(p)))
        --p;
    // A "$", "->" or "::" before the word makes it a variable or member, not a head.
    if (p >= 1 && (ch(p) == '$' || ch(p) == '>' || ch(p) == ':')) return false;
    return condition ? word_in(p + 1, last - p, alternative_heads)
                     : word_is(p + 1, last - p, "ELSE");
}

int Tphpparser::statement_end() {
    if (token_kind == tkIdent) {
        // "php" of an opening "<?php" tag stands alone.
        if (word_is(token_pos, token_len, "PHP") && ch(token_pos - 1) == '?' &&
            ch(token_pos - 2) == '<') {
            const int end = token_end();
            next_token();
            return end;
        }
        // Tokens are read up to the "{", and the statement ends after the last token before it, so
        // "class A extends B" is one statement. If a ";" or the end comes first, the shared
        // statement_end takes over from that token.
        if (word_in(token_pos, token_len, declaration_words)) {
            int last = token_end();
            for (;;) {
                next_token();
                if (token_kind == tkBlockBegin) return last;
                if (token_kind == tkSemicolon || token_kind == tkEof) break;
                last = token_end();
            }
        }
    }
    return brace_converter::statement_end();
}

void Tphpparser::read_token() {
    // The base reading runs first and supplies token_pos; everything below reclassifies the token
    // from its first character.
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
    } else if (c == '"' || c == '\'' || (c == '<' && heredoc_len(pos) != 0)) {
        const int len = c == '<' ? heredoc_len(pos) : literal_len(pos);
        set(len > 0 ? tkString : tkOpenString, len > 0 ? len : -len);
        if (len < 0) set_error(errNoQuote);
    } else if (c == '(') {
        read_group(pos);
    } else if (has_class(c, ccWordStart)) {
        token_len = word_len(pos);
        // The head test comes before the keyword lookup. Only a definition with a body reads as
        // tkFunctionDef: a method head without body and "new class" read as tkIdent, with the
        // whole length.
        if (const int head = definition_head(pos, token_len); head > 0) {
            // A function definition, closure or anonymous class reads whole; a
            // method head without body is plain code up to its ";".
            bool has_body = false;
            const int len = definition_len(pos, head, has_body);
            set(!has_body || word_is(pos, 3, "NEW") ? tkIdent : tkFunctionDef,
                len < 0 ? -len : len);
            return;
        }
        // All block-end words start with "e", so other words skip the table search.
        if ((c | 0x20) == 'e' && word_in(pos, token_len, block_end_words)) {
            token_kind = tkBlockEnd;
            return;
        }
        if (find_keyword_upper()) return;
        // A word followed by ":" (not "::") is a jump or case label covering both.
        int colon = 0;
        // The label token spans the word through the colon; "foo :" gives length 5.
        if (colon_follows(pos + token_len, colon))
            set(tkLabel, colon - pos + 1);
        else
            token_kind = tkIdent;
    } else if (c == ':') {
        // "::" is two characters of scope resolution. A lone ":" opens a block only after a head
        // condition or ELSE; otherwise it is a plain colon.
        const bool scope = ch(pos + 1) == ':';
        if (!scope && opens_alternative_block(pos))
            set(tkBlockBegin, 1);
        else
            set(scope ? tkScope : tkColon, scope ? 2 : 1);
    } else if (c == '/') {
        // "/=" is one token, so its "=" is never read apart.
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
        // Any other character becomes a one-character tkOther token, and a syntax error is
        // recorded.
        set_error(errSyntax);
    }
}

} // namespace quill
