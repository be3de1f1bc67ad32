/*
 * Turns PowerScript text into tokens and then into the statement XML. read_token picks a token
 * kind from the character at token_pos. The length helpers return a negative length for an
 * unterminated string, comment or group, so the token still covers what was scanned and an error
 * is set. read_word joins keyword pairs such as END IF or DO WHILE into one token; it peeks at the
 * next word through next_word_kind, which saves and restores the current token. parse_block walks
 * one statement list, emitting code items and handing compound statements to parse_compound. A
 * one-line IF searches ahead for its ELSE and records that search in else_search_from_ and
 * else_search_stop_, which read_token clears whenever a pass restarts at position 1.
 */
#include "converters/pbtoxmls.h"

#include "converters/char_classes.h"

#include <algorithm>
#include <cstdlib>

namespace quill {

namespace {

// Several words share one kind: EXIT is tkBreak, CHOOSE is tkSelect, EVENT is tkSub, and every SQL
// verb is tkSqlStatement. read_word's merges depend on this: CHOOSE CASE becomes tkChooseCase and
// END EVENT becomes tkExit.
constexpr keyword_entry pbs_keywords[] = {
    {"CALL", tkCall},
    {"DESTROY", tkDestroy},
    {"POST", tkPost},
    {"RETURN", tkReturn},
    {"HALT", tkHalt},
    {"CONSTANT", tkConstant},
    {"EXIT", tkBreak},
    {"CONTINUE", tkContinue},
    {"AND", tkAnd},
    {"NOT", tkNot},
    {"OR", tkOr},
    {"GOTO", tkGoto},
    {"NEXT", tkNext},
    {"STEP", tkStep},
    {"ELSEIF", tkElseIf},
    {"LOOP", tkLoop},
    {"DO", tkDo},
    {"ELSE", tkElse},
    {"CASE", tkCase},
    {"FOR", tkFor},
    {"IF", tkIf},
    {"THEN", tkThen},
    {"TO", tkTo},
    {"ENDIF", tkEndIf},
    {"TRY", tkTry},
    {"CATCH", tkCatch},
    {"WHILE", tkWhile},
    {"UNTIL", tkUntil},
    {"END", tkEnd},
    {"CHOOSE", tkSelect},
    {"EVENT", tkSub},
    {"SELECT", tkSqlStatement},
    {"INSERT", tkSqlStatement},
    {"DELETE", tkSqlStatement},
    {"UPDATE", tkSqlStatement},
    {"DECLARE", tkSqlStatement},
    {"FETCH", tkSqlStatement},
    {"OPEN", tkSqlStatement},
    {"COMMIT", tkSqlStatement},
    {"CONNECT", tkSqlStatement},
    {"DISCONNECT", tkSqlStatement},
    {"EXECUTE", tkSqlStatement},
    {"ROLLBACK", tkSqlStatement},
    {"SELECTBLOB", tkSqlStatement},
    {"UPDATEBLOB", tkSqlStatement},
    {"CLOSE", tkClose},
};

// read_token adds an entry's index to tkOperator2 to get its kind, so this order must match the
// kind numbers declared in the header. For example, "<>" at index 8 becomes kind 178.
constexpr std::string_view operators2[] = {
    "+=", "++", "-=", "--", "*=", "/=", "^=", "<=", "<>", ">="};
// A character's index here is added to tkOperator1, so "," at index 5 becomes kind 185.
// Two-character operators are tried first, so "<=" never splits into "<" and "=".
constexpr std::string_view operators1 = "+-*/^,.<=>";

enum char_class : std::uint8_t {
    ccWordStart = 1,
    ccWordPart = 2, // ":" has a rule of its own
    ccDigit = 4,
};

// Because ".", "-", "#", "$" and "%" are word parts, "dw_1.Retrieve" reads as one identifier. A
// digit is a word part but not a word start, so "1a" starts a number token.
constexpr char_class_table char_classes = {
    {ascii_letters, ccWordStart | ccWordPart},
    {"_", ccWordStart | ccWordPart},
    {ascii_digits, ccWordPart | ccDigit},
    {"#$%-.", ccWordPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

// Converts ASCII letters only; any other byte comes back unchanged.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

Tpbsparser::Tpbsparser() {
    set_keywords(pbs_keywords, std::size(pbs_keywords));
}

// A string ends at the next quote of its kind on the same line. "~" escapes the
// character after it, so "~"" is a quote inside the string and "~~" a tilde.
int Tpbsparser::string_len(int pos) const {
    const char quote = ch(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == quote) return p + 1 - pos;
        // The negative result counts the opening quote and the characters scanned. For a quote at
        // pos followed by "ab" and a line end, this returns -3.
        if (is_line_end(c) || c == end_marker) return -(p - pos);
        // A "~" just before a line end or the end marker takes only one step, so the string still
        // stops there instead of escaping it.
        p += c == '~' && !is_line_end(ch(p + 1)) && ch(p + 1) != end_marker ? 2 : 1;
    }
}

int Tpbsparser::block_comment_len(int pos) const {
    int p = pos + 2;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (c == '*' && ch(p + 1) == '/') return p + 2 - pos;
        ++p;
    }
}

int Tpbsparser::line_comment_len(int pos) const {
    int p = pos + 2;
    while (!is_line_end(ch(p)) && ch(p) != end_marker)
        ++p;
    // A comment on the last line with no line end after it counts as unterminated; read_token then
    // reports errNoEnter.
    return ch(p) == end_marker ? -(p - pos) : p - pos;
}

// Only the first `close` character that lies outside a string or block comment ends the group. A
// line end or ";" reached first makes the group unterminated, so a group never spans lines or
// statements.
int Tpbsparser::group_len(int pos, char close) const {
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == close) return p + 1 - pos;
        if (is_line_end(c) || c == ';' || c == end_marker) return -(p - pos);
        int len = 1;
        if (c == '"' || c == '\'')
            len = string_len(p);
        else if (c == '/' && ch(p + 1) == '*')
            len = block_comment_len(p);
        // The unterminated length stops where the inner string or comment started, not where it
        // ran out.
        if (len < 0) return -(p - pos); // an unterminated string or comment inside
        p += len;
    }
}

// Reads digits, then an optional "." with more digits. "12.5" gives length 4 with real set, and
// "12." gives length 3, also real.
int Tpbsparser::number_len(int pos, bool& real) const {
    int p = pos;
    real = false;
    while (has_class(ch(p), ccDigit))
        ++p;
    if (ch(p) == '.') {
        real = true;
        ++p;
        while (has_class(ch(p), ccDigit))
            ++p;
    }
    return p - pos;
}

std::uint8_t Tpbsparser::next_word_kind(int pos, int& word_end) {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        int len = 0;
        if (is_blank(c))
            len = 1;
        else if (c == '&')
            len = continuation_len(p);
        else if (c == '/' && ch(p + 1) == '*')
            len = block_comment_len(p);
        // continuation_len and block_comment_len return zero or less when nothing can be skipped.
        // The scan then stops at that character.
        if (len <= 0) break;
        p += len;
    }
    // When no word follows, word_end is left untouched; read_word merges nothing in that case.
    if (!has_class(ch(p), ccWordStart)) return 0;
    int q = p + 1;
    // A "::" stays inside the word, but a single ":" ends it.
    while (has_class(ch(q), ccWordPart) || (ch(q) == ':' && ch(q + 1) == ':'))
        q += ch(q) == ':' ? 2 : 1;
    // A label or a subscripted name is no keyword.
    if (ch(q) == ':' || ch(q) == '[') return 0;
    // find_keyword_upper works on the current token fields, so they are pointed at the peeked word
    // for the lookup and then put back. The caller's token stays as it was.
    const int saved_pos = token_pos, saved_len = token_len;
    const std::uint8_t saved_kind = token_kind;
    token_pos = p;
    token_len = q - p;
    std::uint8_t kind = 0;
    if (find_keyword_upper()) kind = token_kind;
    token_pos = saved_pos;
    token_len = saved_len;
    token_kind = saved_kind;
    word_end = q;
    return kind;
}

void Tpbsparser::read_word() {
    const int pos = token_pos;
    int p = pos + 1;
    bool subscript = false;
    for (;;) {
        const char c = ch(p);
        // A single ":" turns the word and the colon into one label token, for example "retry:".
        if (c == ':') {
            if (ch(p + 1) == ':') {
                p += 2;
                continue;
            }
            token_kind = tkLabel;
            token_len = p + 1 - pos;
            return;
        }
        if (c == '[') {
            const int len = group_len(p, ']');
            if (len < 0) {
                token_kind = tkUnclosedBracket;
                // len is -n for an unterminated group, so the token runs through the n scanned
                // characters. For a word at 10 with "[" at 12 and a line end at 14, len is -2 and
                // token_len is 12+2-10 = 4.
                token_len = p - len - pos;
                set_error(errNoBracket);
                return;
            }
            p += len;
            subscript = true;
            if (ch(p) != '.') break;
            continue; // a member after the subscript: "a[i].b"
        }
        if (!has_class(c, ccWordPart)) break;
        ++p;
    }
    token_len = p - pos;
    token_kind = tkIdent;
    // A subscripted word is never looked up, so "end[1]" stays an identifier.
    if (subscript || !find_keyword_upper()) {
        token_kind = tkIdent;
        return;
    }
    // Keywords that merge with the word after them.
    const std::uint8_t first = token_kind;
    // Only these six first keywords can merge with the word that follows them.
    if (first != tkDo && first != tkEnd && first != tkHalt && first != tkSelect &&
        first != tkCase && first != tkLoop)
        return;
    int word_end = 0;
    const std::uint8_t next = next_word_kind(pos + token_len, word_end);
    std::uint8_t merged = 0;
    switch (first) {
    case tkDo:
        merged = next == tkWhile ? tkDoWhile : next == tkUntil ? tkDoUntil : 0;
        break;
    case tkEnd:
        merged = next == tkSub      ? tkExit
                 : next == tkIf     ? tkEndIf
                 : next == tkTry    ? tkEndTry
                 : next == tkSelect ? tkEndSelect
                                    : 0;
        break;
    case tkHalt:
        // HALT becomes tkExit whether or not CLOSE follows it. A following CLOSE only widens the
        // token.
        token_kind = tkExit;
        merged = next == tkClose ? tkExit : 0;
        break;
    case tkSelect:
        merged = next == tkCase ? tkChooseCase : 0;
        break;
    case tkCase:
        merged = next == tkElse ? tkCaseElse : 0;
        break;
    case tkLoop:
        merged = next == tkWhile ? tkLoopWhile : next == tkUntil ? tkLoopUntil : 0;
        break;
    default:
        break;
    }
    if (merged != 0) {
        token_kind = merged;
        // The merged token spans both words and anything skipped between them, such as blanks, "&"
        // continuations or comments.
        token_len = word_end - pos;
    }
}

void Tpbsparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    if (pos == 1) {
        // A new pass over the text.
        else_search_from_ = 0;
        else_search_stop_ = 0;
    }
    const char c = ch(pos);
    if (read_blank_token(c)) return;
    token_len = 1;
    int len = 0;
    if (c == '"' || c == '\'') {
        len = string_len(pos);
        token_kind = len > 0 ? tkString : tkOpenString;
        token_len = std::abs(len);
        if (len < 0) set_error(errNoQuote);
    } else if (c == '&') {
        token_kind = tkSpace; // joins the next line
        token_len = continuation_len(pos);
    } else if (c == '(') {
        int scanned = 1;
        len = match_parens(pos, &scanned);
        token_kind = len > 0 ? tkParenGroup : tkUnclosedGroup;
        // On failure the token covers the characters match_parens scanned.
        token_len = len > 0 ? len : scanned;
    } else if (c == '[' || c == '{') {
        len = group_len(pos, c == '[' ? ']' : '}');
        token_len = std::max(std::abs(len), 1);
        if (c == '[') {
            token_kind = len > 0 ? tkBracketGroup : tkUnclosedBracket;
            if (len < 0) set_error(errNoBracket);
        } else {
            token_kind = len > 0 ? tkBraceGroup : tkUnclosedBrace;
            if (len < 0) set_error(errNoCloseBrace);
        }
    } else if (c == '/' && ch(pos + 1) == '*') {
        len = block_comment_len(pos);
        token_kind = len > 0 ? tkComment : tkOpenComment;
        token_len = std::abs(len);
        if (len < 0) set_error(errOpenComment);
    } else if (c == '/' && ch(pos + 1) == '/') {
        len = line_comment_len(pos);
        token_kind = len > 0 ? tkComment : tkOpenComment;
        token_len = std::abs(len);
        if (len < 0) set_error(errNoEnter);
    } else if (has_class(c, ccDigit)) {
        bool real = false;
        token_len = number_len(pos, real);
        token_kind = real ? tkReal : tkNumber;
    } else if (c == ':') {
        token_kind = tkColon;
    } else if (c == ';') {
        token_kind = tkSemicolon;
    } else if (has_class(c, ccWordStart)) {
        read_word();
    } else {
        // The two-character form is tried on this character and the one after it before the
        // one-character forms.
        const char pair[2] = {c, ch(pos + 1)};
        const auto two =
            std::find(std::begin(operators2), std::end(operators2), std::string_view(pair, 2));
        const size_t one = operators1.find(c);
        if (two != std::end(operators2)) {
            token_kind = static_cast<std::uint8_t>(tkOperator2 + (two - std::begin(operators2)));
            token_len = 2;
        } else if (one != std::string_view::npos) {
            token_kind = static_cast<std::uint8_t>(tkOperator1 + one);
        } else {
            token_kind = tkOther;
            set_error(errSyntax);
        }
    }
}

bool Tpbsparser::is_window_call() const {
    int p = token_pos + token_len;
    while (is_blank(ch(p)))
        ++p;
    if (ch(p) != '(') return false;
    // OPEN is a SQL verb in the keyword table, so for OPEN it is the token text that is compared,
    // without regard to case. Only blanks may come between the word and "(".
    if (token_kind == tkClose) return true;
    const std::string_view word = token_text();
    return word.size() == 4 && upper(word[0]) == 'O' && upper(word[1]) == 'P' &&
           upper(word[2]) == 'E' && upper(word[3]) == 'N';
}

bool Tpbsparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    // A nested list that does not start on a new line, such as the body of a one-line IF, ends at
    // the first ";" or line end.
    const bool single_line = !top_level && token_kind != tkNewLine;
    int pending = 0;    // end of the open "<code/>" item, 0 when none is open
    int open_tries = 0; // TRY statements of this block whose END TRY is to come

    emit_item(tags[xkStatement]);
    for (;;) {
        // LOOP also ends the list, which hands it back to the loop that owns the body.
        if (closes_list(token_kind) || token_kind == tkLoop) return end_list(pending);
        switch (token_kind) {
        case tkCatch: {
            // A CATCH or END TRY with no TRY open in this list belongs to an enclosing list, so
            // this list ends there.
            if (open_tries == 0) return end_list(pending);
            close_code(pending);
            open_item(tags[xkExcept]);
            close_item(17);
            if (!parse_block(false)) return false;
            // The handler ends just before the token that ends it (the next
            // CATCH or END TRY), which stays current.
            const int end = std::max(token_pos - 1, 1);
            xml += tags[xkExceptEnd];
            append_number(end);
            xml += '-';
            append_number(end);
            break;
        }
        case tkEndTry:
            if (open_tries == 0) return end_list(pending);
            next_token();
            --open_tries;
            break;
        case tkTry:
            // TRY opens no item of its own. Only the count changes, so CATCH and END TRY can tell
            // that they belong to this list.
            ++open_tries; // the guarded statements stay in this list
            next_token();
            break;
        case tkSemicolon:
        case tkNewLine:
            if (single_line) return end_list(pending);
            next_token();
            break;
        case tkSpace:
        case tkComment:
        case tkOther:
        case tkOpenComment:
        case tkOpenString:
        case tkUnclosedGroup:
        case tkUnclosedBracket:
        case tkUnclosedBrace:
            next_token();
            break;
        case tkSqlStatement:
        case tkClose:
            // SQL that is not a call to Open(...) or Close(...) goes to add_code with 19. The
            // calls fall through and go with 17, as identifiers do.
            if (!is_window_call()) {
                if (!add_code(pending, 19)) return false;
                break;
            }
            [[fallthrough]]; // Open(w) and Close(w) are calls, not SQL
        case tkIdent:
        case tkCall:
        case tkDestroy:
        case tkPost:
        case tkConstant:
            if (!add_code(pending, 17)) return false;
            break;
        case tkExit:
        case tkBreak:
        case tkContinue:
        case tkLabel: {
            // Each of the four token kinds maps to its own XML item, and all four are single-token
            // items.
            const xml_kind item = token_kind == tkExit    ? xkExit
                                  : token_kind == tkBreak ? xkBreak
                                  : token_kind == tkLabel ? xkLabel
                                                          : xkContinue;
            close_code(pending);
            emit_item(tags[item]);
            next_token();
            break;
        }
        case tkReturn:
        case tkGoto:
            close_code(pending);
            open_item(tags[token_kind == tkReturn ? xkReturn : xkGoto]);
            close_item(17);
            break;
        case tkFor:
        case tkDoWhile:
        case tkDoUntil:
        case tkDo:
        case tkChooseCase:
        case tkIf:
            if (!parse_compound(pending)) return false;
            break;
        // A keyword that starts no statement here is passed over by skip_stray_token.
        default: // a lone END, THEN, CHOOSE or AND
            skip_stray_token();
            break;
        }
    }
}

bool Tpbsparser::parse_compound(int& pending) {
    close_code(pending);
    switch (token_kind) {
    case tkFor:
        return parse_loop(xkFor, 18, tkNext, errNoNext);
    case tkDoWhile:
        return parse_loop(xkWhileDo, 18, tkLoop, errNoLoop);
    case tkDoUntil:
        return parse_loop(xkUntilDo, 18, tkLoop, errNoLoop);
    case tkDo:
        // A bare DO has its WHILE or UNTIL after LOOP, so it takes the xkUnknown kind.
        return parse_do_loop(xkUnknown, 17);
    case tkChooseCase:
        return parse_choice();
    default:
        return parse_if();
    }
}

bool Tpbsparser::parse_if() {
    open_item(tags[xkIf]);
    if (!close_item(20)) return false;
    next_token();
    // A line end right after the IF head selects the block form. Anything else on the line selects
    // the one-line form.
    return token_kind == tkNewLine ? parse_block_if() : parse_single_line_if();
}

// IF cond THEN stmt [ELSE stmt] on one line. The first ELSE of the line ends
// the then-part: it is turned into a separator for as long as that part is
// parsed, then put back.
bool Tpbsparser::parse_single_line_if() {
    const int first_pos = token_pos, first_len = token_len;
    const std::uint8_t first_kind = token_kind;
    int else_pos = 0;
    // This covers a nested IF such as "IF a THEN IF b THEN c ELSE d". The inner IF lies inside the
    // outer search, so it reuses the outer result instead of finding the same ELSE again.
    if (first_pos > else_search_from_ && first_pos < else_search_stop_) {
        // Inside the then-part of an IF of the same line whose search ended
        // at else_search_stop_: a separator now (or the ELSE turned into one),
        // so this search would stop there without an ELSE.
    } else {
        // The scan moves the parser forward. The tokens it passes are read again once the first
        // token is restored below.
        for (;;) {
            next_token();
            if (token_kind == tkElse) {
                else_pos = token_pos;
                break;
            }
            if (token_kind == tkSemicolon || token_kind == tkNewLine) break;
            if (token_kind == tkEof) {
                set_error(errUnexpectedEof);
                return false;
            }
        }
        else_search_from_ = first_pos;
        else_search_stop_ = token_pos;
    }
    // Parsing restarts at the first token after THEN. For "IF a THEN b ELSE c", the part "b" is
    // parsed up to the ELSE as if that ELSE were ";", and then "c" runs to the line end.
    token_pos = first_pos;
    token_len = first_len;
    token_kind = first_kind;
    if (else_pos > 0) {
        if (!parse_then_part(else_pos, ';', tkSemicolon)) return false;
        next_token();
    }
    if (!parse_block(false)) return false;
    // The else part, or the then part when there is no ELSE, must stop at a separator. Any other
    // stop means the line held something the list could not take.
    if (token_kind != tkSemicolon && token_kind != tkNewLine) {
        set_error(errNoEnter);
        return false;
    }
    emit_item(tags[xkIfEnd]);
    return true;
}

} // namespace quill
