/*
 * Turns report-program text into the statement markup. read_token uses a keyword table and a
 * byte-class table to cut the text into blanks, "!" comments, quoted strings, whole parenthesised
 * groups, labels and words. parse_block walks those tokens and emits list, code, if, while,
 * switch, case, goto, exit, break and label items. It recurses once per nested list, and each
 * inner call returns on the token that ends or splits its list, leaving that token for the caller
 * to check. Bad tokens only record an error and scanning goes on, while a missing END-IF or
 * END-WHILE or a bad EVALUATE branch makes the parse return false.
 */
#include "converters/sqr2xmls.h"

#include <array>

namespace quill {

namespace {

// Words are matched upper-cased through find_keyword_upper, and the kind picks parse_block's
// branch. Hyphenated names such as END-IF and WHEN-OTHER match because "-" is a word character, so
// each is read as one word. The END-… kinds, ELSE, WHEN and WHEN-OTHER end a nested list.
// BEGIN-SELECT or BEGIN-SQL and END-SELECT or END-SQL bracket one code item. A tkSqlStatement word
// is merged into plain code like an unknown identifier.
constexpr keyword_entry sqr_keywords[] = {
    {"END-PROCEDURE", tkEndUnit},
    {"END-PROGRAM", tkEndUnit},
    {"END-IF", tkEndIf},
    {"END-WHILE", tkEndWhile},
    {"END-EVALUATE", tkEndSelect},
    {"IF", tkIf},
    {"ELSE", tkElse},
    {"WHILE", tkWhile},
    {"BREAK", tkBreak},
    {"EVALUATE", tkSwitch},
    {"WHEN", tkCase},
    {"WHEN-OTHER", tkDefault},
    {"GOTO", tkGoto},
    {"STOP", tkExit},
    {"QUIET", tkHalt},
    {"BEGIN-SELECT", tkBegin},
    {"BEGIN-SQL", tkBegin},
    {"END-SELECT", tkEnd},
    {"END-SQL", tkEnd},
    {"BEGIN-PROGRAM", tkSqlStatement},
    {"BEGIN-PROCEDURE", tkSqlStatement},
    {"BEGIN-HEADING", tkSqlStatement},
    {"BEGIN-FOOTING", tkSqlStatement},
    {"BEGIN-SETUP", tkSqlStatement},
    {"BEGIN-DOCUMENT", tkSqlStatement},
    {"BEGIN-EXECUTE", tkSqlStatement},
    {"DECLARE-CHART", tkSqlStatement},
    {"DECLARE-COLOR-MAP", tkSqlStatement},
    {"DECLARE-CONNECTION", tkSqlStatement},
    {"DECLARE-IMAGE", tkSqlStatement},
    {"DECLARE-LAYOUT", tkSqlStatement},
    {"DECLARE-PRINTER", tkSqlStatement},
    {"DECLARE-PROCEDURE", tkSqlStatement},
    {"DECLARE-REPORT", tkSqlStatement},
    {"DECLARE-TOC", tkSqlStatement},
    {"DECLARE-VARIABLE", tkSqlStatement},
    {"#INCLUDE", tkSqlStatement},
    {"#DEFINE", tkSqlStatement},
    {"OPEN", tkSqlStatement},
    {"READ", tkSqlStatement},
    {"CLOSE", tkSqlStatement},
    {"WRITE", tkSqlStatement},
    {"MOVE", tkSqlStatement},
    {"LET", tkSqlStatement},
    {"CONCAT", tkSqlStatement},
    {"EXTRACT", tkSqlStatement},
    {"FIND", tkSqlStatement},
    {"ENCODE", tkSqlStatement},
    {"LOWERCASE", tkSqlStatement},
    {"UPPERCASE", tkSqlStatement},
    {"STRING", tkSqlStatement},
    {"UNSTRING", tkSqlStatement},
    {"MBTOSBS", tkSqlStatement},
    {"SBTOMBS", tkSqlStatement},
    {"ADD", tkSqlStatement},
    {"SUBTRACT", tkSqlStatement},
    {"MULTIPLY", tkSqlStatement},
    {"DIVIDE", tkSqlStatement},
    {"DO", tkSqlStatement},
    {"COMMIT", tkSqlStatement},
    {"CONNECT", tkSqlStatement},
    {"ROLLBACK", tkSqlStatement},
    {"LOOKUP", tkSqlStatement},
    {"EXECUTE", tkSqlStatement},
    {"INPUT", tkSqlStatement},
    {"ASK", tkSqlStatement},
    {"PUT", tkSqlStatement},
    {"COLUMNS", tkSqlStatement},
    {"GRAPHIC", tkSqlStatement},
    {"CALL", tkSqlStatement},
    {"SHOW", tkSqlStatement},
    {"DISPLAY", tkSqlStatement},
    {"DATE-TIME", tkSqlStatement},
    {"EXIT-SELECT", tkSqlStatement},
    {"LOAD-LOOKUP", tkSqlStatement},
    {"LAST-PAGE", tkSqlStatement},
    {"NO-FORMFEED", tkSqlStatement},
    {"GET", tkSqlStatement},
    {"GET-COLOR", tkSqlStatement},
    {"CLEAR-ARRAY", tkSqlStatement},
    {"ALTER-LOCALE", tkSqlStatement},
    {"ALTER-CONNECTION", tkSqlStatement},
    {"ALTER-REPORT", tkSqlStatement},
    {"ALTER-PRINTER", tkSqlStatement},
    {"ALTER-COLOR-MAP", tkSqlStatement},
    {"SET-MEMBERS", tkSqlStatement},
    {"SET-GENERATIONS", tkSqlStatement},
    {"SET-LEVELS", tkSqlStatement},
    {"SET-COLOR", tkSqlStatement},
    {"USE-REPORT", tkSqlStatement},
    {"USE-COLUMN", tkSqlStatement},
    {"USE-PROCEDURE", tkSqlStatement},
    {"USE-PRINTER-TYPE", tkSqlStatement},
    {"NEW-REPORT", tkSqlStatement},
    {"NEW-PAGE", tkSqlStatement},
    {"NEXT-COLUMN", tkSqlStatement},
    {"NEXT-LISTING", tkSqlStatement},
    {"CREATE-COLOR-PALETTE", tkSqlStatement},
    {"CREATE-ARRAY", tkSqlStatement},
    {"ARRAY-ADD", tkSqlStatement},
    {"ARRAY-SUBTRACT", tkSqlStatement},
    {"ARRAY-MULTIPLY", tkSqlStatement},
    {"ARRAY-DIVIDE", tkSqlStatement},
    {"PAGE-NUMBER", tkSqlStatement},
    {"PAGE-SIZE", tkSqlStatement},
    {"PRINT", tkSqlStatement},
    {"PRINT-BAR-CODE", tkSqlStatement},
    {"PRINT-CHART", tkSqlStatement},
    {"PRINT-IMAGE", tkSqlStatement},
    {"PRINT-DIRECT", tkSqlStatement},
    {"PRINT-INIT", tkSqlStatement},
    {"PRINT-DEINIT", tkSqlStatement},
};

enum char_class : std::uint8_t {
    ccSpace = 1,       // tab, line feed, carriage return, blank
    ccLetter = 2,
    ccWordPart = 4,    // letters, digits, "#", "$", "-", ".", ":", "_"
    ccNoLabel = 8,     // "#", "$", "." (and "&" at the start): not a label
};

// Built at compile time. A byte that is not listed, including every byte above 127, has no class,
// so read_token makes it a tkOther token with errSyntax unless it is "!", a quote or "(".
constexpr std::array<std::uint8_t, 256> make_char_classes() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\n', '\r'})
        t[c] |= ccSpace;
    for (unsigned char c : {'#', '$', '-', '.', ':', '_'})
        t[c] |= ccWordPart;
    // "&" gets ccNoLabel but not ccWordPart, so it can start a word but never continues one; such
    // a word cannot be a label anyway, since can_label starts false for any non-letter.
    for (unsigned char c : {'#', '$', '.', '&'})
        t[c] |= ccNoLabel;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= ccWordPart;
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] |= ccLetter | ccWordPart;
        t[c - 'a' + 'A'] |= ccLetter | ccWordPart;
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> char_classes = make_char_classes();

bool has_class(char c, std::uint8_t cls) {
    return (char_classes[static_cast<unsigned char>(c)] & cls) != 0;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

Tsqrparser::Tsqrparser() { set_keywords(sqr_keywords, std::size(sqr_keywords)); }

// Expects pos on the "(". depth counts the inner "(" still open, so only the ")" that matches the
// first one ends the group. Example: for "(f(x))" at 0, the "(" at 2 raises depth to 1, the ")" at
// 4 lowers it to 0, and the ")" at 5 returns 6, a token 6 long. Because the scan starts at pos + 1
// ≥ 1, the negative result cannot look like an end.
int Tsqrparser::paren_group_end(int pos) const {
    int depth = 0;
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -p;
        if (c == ')') {
            if (depth == 0) return p + 1;
            --depth;
        } else if (c == '(') {
            ++depth;
        } else if (c == '\'') {
            ++p;
            while (ch(p) != '\'' && ch(p) != end_marker)
                ++p;
            if (ch(p) == end_marker) continue;
        } else if (c == '!') {
            while (ch(p + 1) != '\n' && ch(p + 1) != '\r' && ch(p + 1) != end_marker)
                ++p;
        }
        ++p;
    }
}

// Any number of blanks and "!" comments are passed, so QUIET may stand on a later line. The match
// ignores case through upper, and the character after the five letters must not be a word
// character, so "QUIETLY" fails. Example: for "STOP  quiet" with pos just after STOP, the two
// blanks are passed and end becomes pos + 7.
bool Tsqrparser::quiet_follows(int pos, int& end) const {
    int p = pos;
    for (;;) {
        if (has_class(ch(p), ccSpace)) {
            ++p;
        } else if (ch(p) == '!') {
            while (ch(p) != '\n' && ch(p) != '\r' && ch(p) != end_marker)
                ++p;
        } else {
            break;
        }
    }
    constexpr std::string_view quiet = "QUIET";
    for (size_t i = 0; i < quiet.size(); ++i)
        if (upper(ch(p + static_cast<int>(i))) != quiet[i]) return false;
    end = p + static_cast<int>(quiet.size());
    return !has_class(ch(end), ccWordPart);
}

// Classifies the token at token_pos by its first character. token_len stays 1 for the end marker
// and for a stray character. An unclosed string or group still becomes a token that reaches the
// end marker, with the error set, so the parse can go on to end of file.
void Tsqrparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    int p = pos + 1;
    token_len = 1;
    if (c == end_marker) {
        token_kind = tkEof;
        set_error(errUnexpectedEof);
    } else if (has_class(c, ccSpace)) {
        while (has_class(ch(p), ccSpace))
            ++p;
        token_kind = tkSpace;
        token_len = p - pos;
    } else if (c == '!') {
        while (ch(p) != '\n' && ch(p) != '\r' && ch(p) != end_marker)
            ++p;
        token_kind = tkComment;
        token_len = p - pos;
    } else if (c == '\'') {
        while (ch(p) != '\'' && ch(p) != end_marker)
            ++p;
        if (ch(p) == '\'') {
            token_kind = tkString;
            token_len = p + 1 - pos;
        } else {
            token_kind = tkOpenString;
            token_len = p - pos;
            set_error(errNoQuote);
        }
    } else if (c == '(') {
        const int end = paren_group_end(pos);
        token_kind = end > 0 ? tkParenGroup : tkUnclosed;
        token_len = (end > 0 ? end : -end) - pos;
        if (end < 0) set_error(errNoCloseParen);
    } else if (has_class(c, ccLetter) || c == '#' || c == '$' || c == '&') {
        bool can_label = has_class(c, ccLetter);
        for (;; ++p) {
            const char w = ch(p);
            if (!has_class(w, ccWordPart)) break;
            if (has_class(w, ccNoLabel)) can_label = false;
            // "name:" before a blank or line break is a label
            if (w == ':' && can_label && has_class(ch(p + 1), ccSpace)) {
                // Example: in "loop1: " the colon at offset 5 is followed by a blank, so the label
                // is 6 characters long, colon included. "a:b" stays one ordinary word.
                token_kind = tkLabel;
                token_len = p + 1 - pos;
                return;
            }
        }
        token_len = p - pos;
        if (!find_keyword_upper()) {
            token_kind = tkIdent;
        } else if (token_kind == tkExit) {
            int end = 0;
            // STOP QUIET becomes one tkExit token. QUIET on its own keeps tkHalt, which
            // parse_block reports as out of place.
            if (quiet_follows(p, end)) token_len = end - pos; // STOP QUIET
        }
    } else {
        token_kind = tkOther;
        set_error(errSyntax);
    }
}

// Emits one statement-list item, then one item per statement, until a token that ends the list;
// top_level is not read. That token is left unread for the calling branch: IF expects END-IF after
// its lists, WHILE expects END-WHILE, and EVALUATE expects WHEN, WHEN-OTHER or END-EVALUATE.
// nesting_scope bounds the recursion, and nesting that is too deep returns false.
bool Tsqrparser::parse_block(bool) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    int pending = 0; // end of the open "<code/>" item, 0 when none is open
    // The code item's end number is written only when a non-code statement or the list's end
    // arrives, so a run of commands becomes one item.
    const auto flush = [&] {
        if (pending > 0) {
            append_number(pending);
            pending = 0;
        }
    };
    emit_item(tags[xkStatement]);
    for (;;) {
        switch (token_kind) {
        case tkEof:
        case tkEndUnit:
        case tkEndWhile:
        case tkEndSelect:
        case tkEndIf:
        case tkElse:
        case tkCase:
        case tkDefault:
            flush();
            emit_item(tags[xkStatementEnd]);
            return true;
        case tkIdent:
        case tkSqlStatement:
            // Only the first command of a run opens the code item; each later one just moves
            // pending to the position that skip_to returns.
            if (pending == 0) open_item(tags[xkCode]);
            pending = skip_to(28);
            next_token();
            break;
        case tkBegin:
            // BEGIN-SELECT and BEGIN-SQL start a code item of their own that
            // their END-SELECT or END-SQL closes.
            flush();
            open_item(tags[xkCode]);
            pending = skip_to(28);
            next_token();
            break;
        case tkEnd:
            // An END-SELECT or END-SQL with no open code item stands alone.
            if (pending == 0) open_item(tags[xkCode]);
            // pending holds an inclusive end: for END-SELECT at 100, which is 10 characters long,
            // the item ends at 109. Commands between BEGIN-SELECT and this token joined the same
            // item, because pending stayed above 0.
            pending = token_pos + token_len - 1;
            flush();
            next_token();
            break;
        case tkIf:
            flush();
            open_item(tags[xkIf]);
            close_item(28);
            next_token();
            if (!parse_block(false)) return false;
            if (token_kind == tkElse) {
                next_token();
                if (!parse_block(false)) return false;
            }
            // The end tag is written before END-IF is checked. A list that stopped on anything
            // else, such as WHEN or end of file, fails the whole parse.
            emit_item(tags[xkIfEnd]);
            if (token_kind != tkEndIf) {
                set_error(13);
                return false;
            }
            next_token();
            break;
        case tkWhile:
            flush();
            open_item(tags[xkWhileDo]);
            close_item(28);
            next_token();
            if (!parse_block(false)) return false;
            emit_item(tags[xkWhileDoEnd]);
            if (token_kind != tkEndWhile) {
                set_error(4);
                return false;
            }
            next_token();
            break;
        case tkSwitch:
            flush();
            open_item(tags[xkSwitch]);
            if (!close_item(27)) return false;
            // Each branch head is either WHEN, a case item closed like IF's condition, or
            // WHEN-OTHER, an else tag with no end. Any other head, end of file included, fails
            // with an error.
            while (token_kind != tkEndSelect) {
                if (token_kind == tkCase) {
                    open_item(tags[xkCase]);
                    close_item(28);
                } else if (token_kind == tkDefault) {
                    emit_item(tags[xkElse]);
                } else {
                    set_error(3);
                    return false;
                }
                next_token();
                if (!parse_block(false)) return false;
                // After each branch list the token must start the next branch or end the EVALUATE,
                // so a stray END-IF or end of file stops the loop with an error.
                if (token_kind != tkCase && token_kind != tkDefault &&
                    token_kind != tkEndSelect) {
                    set_error(3);
                    return false;
                }
            }
            emit_item(tags[xkSwitchEnd]);
            next_token();
            break;
        case tkExit:
        case tkBreak:
        case tkLabel:
            flush();
            emit_item(tags[token_kind == tkExit ? xkExit : token_kind == tkBreak ? xkBreak
                                                                                 : xkLabel]);
            next_token();
            break;
        case tkGoto:
            flush();
            open_item(tags[xkGoto]);
            close_item(26);
            next_token();
            break;
        // These are passed silently: blanks and comments hold no statement, and read_token has
        // already set the error for a stray character, an open string or an unclosed group.
        case tkSpace:
        case tkComment:
        case tkOther:
        case tkOpenString:
        case tkUnclosed:
            next_token();
            break;
        default:
            // a string, a parenthesised group or QUIET out of place
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

} // namespace quill
