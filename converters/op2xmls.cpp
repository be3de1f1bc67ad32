/*
 * Reads Pascal-style source into tokens and turns them into statement tags. read_token classifies
 * the token at token_pos: blanks, comments in braces, (* *) or //, quoted strings and #-codes, $
 * hex numbers, decimal numbers, two-character operators and words. read_word looks words up in the
 * keyword table, hides a WITH ... DO header by reading ahead, and joins a word with a following
 * ':' into a label; lookahead_depth_ bounds that reading ahead, and no_do_from_ remembers a failed
 * WITH search until a new text starts at position 1. parse_block consumes the tokens, writing a
 * list of code items and nested constructs, and calls itself and case_statement for the bodies of
 * IF, FOR, WHILE, REPEAT, CASE and EXCEPT.
 */
#include "converters/op2xmls.h"

#include <array>

namespace quill {

namespace {

// '.' counts as a word character, so "END." is read as one keyword; EXCEPT takes the kind tkCatch
// and is parsed as the handler part of a TRY.
constexpr keyword_entry pascal_keywords[] = {
    {"CASE", tkCase},   {"REPEAT", tkRepeat},   {"OF", tkOf},        {"UNTIL", tkUntil},
    {"IF", tkIf},       {"WITH", tkWith},       {"THEN", tkThen},    {"ON", tkOn},
    {"ELSE", tkElse},   {"BREAK", tkBreak},     {"FOR", tkFor},      {"CONTINUE", tkContinue},
    {"WHILE", tkWhile}, {"BEGIN", tkBegin},     {"DO", tkDo},        {"END", tkEnd},
    {"LABEL", tkLabel}, {"EXIT", tkExit},       {"GOTO", tkGoto},    {"END.", tkEndUnit},
    {"TRY", tkTry},     {"FINALLY", tkFinally}, {"EXCEPT", tkCatch},
};

// Kinds of this converter's numbers and punctuation; the block parser treats
// them all as parts of plain statements. "+" takes kind 39, as in the shells.
constexpr std::uint8_t tkPlus = tkStar;
// None of these kinds has a case in parse_block, so as the first token of a statement each falls
// to its default case and is noted as an error.
constexpr std::uint8_t tkReal = 200;
constexpr std::uint8_t tkAssign = 201;
constexpr std::uint8_t tkLessEqual = 202;
constexpr std::uint8_t tkNotEqual = 203;
constexpr std::uint8_t tkGreaterEqual = 204;
constexpr std::uint8_t tkTimes = 205;
constexpr std::uint8_t tkComma = 206;
constexpr std::uint8_t tkMinus = 207;
constexpr std::uint8_t tkPoint = 208;
constexpr std::uint8_t tkSlash = 209;
constexpr std::uint8_t tkLess = 210;
constexpr std::uint8_t tkEqual = 211;
constexpr std::uint8_t tkGreater = 212;
constexpr std::uint8_t tkOpenBracket = 213;
constexpr std::uint8_t tkCloseBracket = 214;

// A WITH header is read up to its DO. Inside a look-ahead words are read
// without that search and without the label check, so that neither can
// recurse or rescan the text more than a fixed number of times.
constexpr int max_lookahead_depth = 1;

// Bit flags, so one table entry can carry several classes: each digit is both ccDigit and ccHex,
// and a-f and A-F are both letter and hex.
enum char_class : std::uint8_t {
    ccSpace = 1,  // tab, line feed, carriage return, blank
    ccLetter = 2, // letters and "_"
    ccDigit = 4,
    ccHex = 8,
};

// Built at compile time; every byte not set here, including all above 127, has no class.
constexpr std::array<std::uint8_t, 256> make_char_classes() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {'\t', '\n', '\r', ' '})
        t[c] |= ccSpace;
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] |= ccLetter;
        t[c - 'a' + 'A'] |= ccLetter;
    }
    t['_'] |= ccLetter;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= ccDigit | ccHex;
    for (int c = 'a'; c <= 'f'; ++c) {
        t[c] |= ccHex;
        t[c - 'a' + 'A'] |= ccHex;
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> char_classes = make_char_classes();

bool has_class(char c, std::uint8_t cls) {
    // The cast makes a negative char index the upper half of the table instead of a place before
    // it.
    return (char_classes[static_cast<unsigned char>(c)] & cls) != 0;
}
bool is_space(char c) {
    return has_class(c, ccSpace);
}
bool is_digit(char c) {
    return has_class(c, ccDigit);
}
bool continues_word(char c) {
    // With '.' continuing a word, dotted names such as a.b read as one word.
    return has_class(c, ccLetter | ccDigit) || c == '.';
}
bool ends_line(char c) {
    // The end marker counts as a line end, so the string and // scans stop at the end of the text
    // too.
    return c == '\n' || c == '\r' || c == end_marker;
}

// Characters outside this list give tkOther, which read_token reports as a syntax error.
std::uint8_t punctuation_kind(char c) {
    switch (c) {
    case '(':
        return tkOpenParen;
    case ')':
        return tkCloseParen;
    case '*':
        return tkTimes;
    case '+':
        return tkPlus;
    case ',':
        return tkComma;
    case '-':
        return tkMinus;
    case '.':
        return tkPoint;
    case '/':
        return tkSlash;
    case '<':
        return tkLess;
    case '=':
        return tkEqual;
    case '>':
        return tkGreater;
    case '[':
        return tkOpenBracket;
    case ']':
        return tkCloseBracket;
    default:
        return tkOther;
    }
}

} // namespace

Topsparser::Topsparser() {
    set_keywords(pascal_keywords, std::size(pascal_keywords));
}

void Topsparser::read_token() {
    tsparser::read_token();
    // Positions start at 1, so a token there begins a new text, and a failed WITH search in the
    // text before must not hold back searches in this one.
    if (token_pos == 1) no_do_from_ = 0; // a new text
    const int pos = token_pos;
    const char c = ch(pos);
    const char next = ch(pos + 1);
    int p = pos + 1;
    // A one-character tkEof token with errUnexpectedEof set; parse_block's tkEof case then returns
    // whether the open list may end there.
    if (c == end_marker) {
        token_kind = tkEof;
        token_len = 1;
        set_error(errUnexpectedEof);
        return;
    }
    if (is_space(c)) {
        while (is_space(ch(p)))
            ++p;
        token_kind = tkSpace;
        token_len = p - pos;
        return;
    }
    if (c == '#') {
        // a character code: #13, #$0D
        token_kind = tkString;
        // After "#$" any letters and digits are taken, and a '_' that stops the run marks the
        // token bad; after "#" only digits are taken, and a letter right after them marks it bad,
        // so "#13x" is a bad three-character "#13" followed by the word x.
        if (next == '$') {
            p = pos + 2;
            while (has_class(ch(p), ccLetter | ccDigit) && ch(p) != '_')
                ++p;
            if (ch(p) == '_') token_kind = tkBadNumber;
        } else {
            while (is_digit(ch(p)))
                ++p;
            if (has_class(ch(p), ccLetter)) token_kind = tkBadNumber;
        }
        token_len = p - pos;
        if (token_kind == tkBadNumber) set_error(errSyntax);
        return;
    }
    if (c == '$') {
        // Hex digits after '$'; a lone '$' is a number of length 1.
        while (has_class(ch(p), ccHex))
            ++p;
        token_kind = tkNumber;
        token_len = p - pos;
        return;
    }
    if (c == '\'') {
        // A quote inside a string is written doubled, and the scan stops at its first half, so
        // 'it''s' reads as two adjacent strings, 'it' of length 4 and 's' of length 3.
        while (ch(p) != '\'' && !ends_line(ch(p)))
            ++p;
        // An unterminated string takes the line end (or end marker) with it.
        token_kind = ch(p) == '\'' ? tkString : tkBadQuote;
        token_len = p - pos + 1;
        if (token_kind == tkBadQuote) set_error(errOpenQuote);
        return;
    }
    // Comments do not nest: the first '}' or '*)' ends one, whatever opened inside it; one that
    // reaches the end marker is tkOpenComment, its length stopping before the marker.
    if ((c == '(' && next == '*') || c == '{') {
        const bool brace = c == '{';
        p = brace ? pos + 1 : pos + 2;
        for (;;) {
            const char d = ch(p);
            if (d == end_marker) {
                token_kind = tkOpenComment;
                token_len = p - pos;
                set_error(errSyntax);
                return;
            }
            if (brace ? d == '}' : d == '*' && ch(p + 1) == ')') break;
            ++p;
        }
        token_kind = tkComment;
        token_len = p - pos + (brace ? 1 : 2);
        return;
    }
    if (c == '/' && next == '/') {
        // The line end is left for the next token.
        while (!ends_line(ch(p)))
            ++p;
        token_kind = tkComment;
        token_len = p - pos;
        return;
    }
    if (is_digit(c)) {
        // At most one decimal point is taken, so "1.5.2" reads as the real "1.5", then a point,
        // then the number 2.
        bool point = false;
        for (;;) {
            if (is_digit(ch(p))) {
                ++p;
            } else if (!point && ch(p) == '.' && is_digit(ch(p - 1))) {
                point = true;
                ++p;
            } else {
                break;
            }
        }
        token_kind = point ? tkReal : tkNumber;
        token_len = p - pos;
        // "10:" is a label, "10:=" is not.
        if (ch(p) == ':' && ch(p + 1) != '=') {
            token_kind = tkLabel;
            token_len = p - pos + 1;
        }
        return;
    }
    // Only these four pairs are read as two characters; a lone ':' falls through to the colon case
    // and a lone '<' or '>' to punctuation_kind.
    if (c == ':' || c == '<' || c == '>') {
        std::uint8_t pair = tkOther;
        if (c == ':' && next == '=') pair = tkAssign;
        if (c == '<' && next == '=') pair = tkLessEqual;
        if (c == '<' && next == '>') pair = tkNotEqual;
        if (c == '>' && next == '=') pair = tkGreaterEqual;
        if (pair != tkOther) {
            token_kind = pair;
            token_len = 2;
            return;
        }
    }
    if (c == ';' || c == ':') {
        token_kind = c == ';' ? tkSemicolon : tkColon;
        token_len = 1;
        return;
    }
    // '@' starts a word, so "@p" is one word token.
    if (c == '@' || has_class(c, ccLetter)) {
        read_word();
        return;
    }
    token_kind = punctuation_kind(c);
    token_len = 1;
    if (token_kind == tkOther) set_error(errSyntax);
}

void Topsparser::read_word() {
    const int pos = token_pos;
    int p = pos + 1;
    while (continues_word(ch(p)))
        ++p;
    token_len = p - pos;
    // When the word is a keyword, token_kind stays as find_keyword left it; only words not found
    // are set to tkIdent or tkLabel below.
    const bool found = find_keyword();
    // Inside a look-ahead, keywords keep their kinds so the WITH search can see tkDo, while other
    // words become identifiers without the label check.
    if (lookahead_depth_ >= max_lookahead_depth) {
        if (!found) token_kind = tkIdent;
        return;
    }
    if (found && token_kind == tkWith) {
        // The header "WITH r DO" vanishes: the statement after DO stands alone.
        // Without a DO the word is read as a plain statement. A search that
        // found no DO up to the end also finds none from any later WITH.
        if (no_do_from_ == 0 || pos < no_do_from_) {
            // Each next_token moves token_pos on; a WITH met during this scan is read at depth 1
            // and starts no search of its own.
            ++lookahead_depth_;
            do {
                next_token();
            } while (token_kind != tkDo && token_kind != tkEof);
            --lookahead_depth_;
            if (token_kind == tkDo) {
                // Example: a WITH at 10 whose DO ends just before 19 becomes one tkSpace token at
                // 10 of length 9, so parse_block passes the header and the statement after DO
                // stands alone.
                const int end = token_pos + token_len;
                token_pos = pos;
                token_kind = tkSpace;
                token_len = end - pos;
                return;
            }
            no_do_from_ = pos;
        }
        // Without a DO the token goes back to the WITH word alone, read as an identifier, so
        // parse_block treats it as the start of a plain statement.
        token_pos = pos;
        token_kind = tkIdent;
        token_len = p - pos;
        return;
    }
    if (found) return;
    // A word followed by ":" (not ":=") is a label covering both.
    ++lookahead_depth_;
    // Read at depth 1; ":=" is a tkAssign token and a blank a tkSpace token, so neither "a := 1"
    // nor "a :" gives a label.
    next_token();
    --lookahead_depth_;
    const bool label = token_kind == tkColon;
    const int colon_end = token_pos + token_len;
    // token_pos goes back to the word, undoing the look-ahead, so a label spans word and colon
    // ("L1:" has length 3) and an identifier spans only the word.
    token_pos = pos;
    token_kind = label ? tkLabel : tkIdent;
    token_len = label ? colon_end - pos : p - pos;
}

// The tokens a nested statement may stop at, which IF, FOR, WHILE, REPEAT's callers, EXCEPT and
// CASE require after their parts; none is consumed here.
bool Topsparser::at_statement_end() const {
    return token_kind == tkSemicolon || token_kind == tkElse || token_kind == tkEnd ||
           token_kind == tkUntil;
}

bool Topsparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    // Guards the recursion depth; past the limit the block fails at once.
    if (scope.too_deep()) return false;

    // A sequence runs over ';'s up to its END (or UNTIL, or the end of text); a block that is not
    // a sequence is one statement and ends at the first ';', ELSE or END without consuming it.
    bool sequence = top_level;
    // BEGIN, or the EXCEPT of a handler, makes the block a sequence and is consumed here; REPEAT
    // and a CASE's ELSE set token_kind to tkBegin before calling to get the same.
    if (!top_level && (token_kind == tkCatch || token_kind == tkBegin)) {
        next_token();
        sequence = true;
    }
    int pending = 0; // end of the open "<code/>" item, 0 when none is open
    int depth = 0;   // BEGIN and FINALLY of this block not yet matched by an END
    const auto flush = [&] {
        if (pending > 0) {
            append_number(pending);
            pending = 0;
        }
    };
    const auto end_block = [&] {
        flush();
        emit_item(tags[xkStatementEnd]);
    };

    emit_item(tags[xkStatement]);
    for (;;) {
        switch (token_kind) {
        // read_token has already set errUnexpectedEof; only a sequence returns true here, a nested
        // one then ending without its END.
        case tkEof:
            if (!sequence) set_error(errStatement);
            end_block();
            return sequence;
        case tkSemicolon:
        case tkElse:
            if (!sequence) {
                end_block();
                return true;
            }
            next_token(); // a stray ELSE is passed
            break;
        case tkEnd:
        case tkEndUnit:
            if (!sequence) {
                end_block();
                return true;
            }
            if (depth > 0) {
                next_token();
                --depth;
                break;
            }
            // The END at depth 0 closes this sequence and is consumed, while a single-statement
            // block leaves END for the sequence that holds it.
            end_block();
            next_token();
            return true;
        // UNTIL ends a sequence without being consumed, so the REPEAT case can check it; inside a
        // single statement it is stray and skipped.
        case tkUntil:
            if (!sequence) {
                set_error(errStatement);
                next_token();
                break;
            }
            end_block();
            return true;
        // A nested BEGIN, or the FINALLY of a TRY, is counted so that its END is passed above; TRY
        // adds nothing, since its END is matched through FINALLY or consumed by the sequence after
        // EXCEPT.
        case tkBegin:
        case tkFinally:
            next_token();
            ++depth;
            break;
        case tkTry:
        case tkSpace:
        case tkComment:
        case tkOther:
        case tkOpenComment:
            next_token();
            break;
        case tkIdent:
            if (pending == 0) open_item(tags[xkCode]);
            // skip_to(15) passes the statement and gives its end, which the open code item holds
            // until something else follows, so consecutive statements share one item.
            pending = skip_to(15);
            break;
        case tkLabel:
            flush();
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkGoto:
            flush();
            open_item(tags[xkGoto]);
            if (!close_item(15)) return false;
            break;
        case tkExit:
        case tkBreak:
        case tkContinue:
            flush();
            emit_item(tags[token_kind == tkExit    ? xkExit
                           : token_kind == tkBreak ? xkBreak
                                                   : xkContinue]);
            next_token();
            break;
        case tkOn:
        case tkWith:
            // an exception handler "on E: T do S": S follows in this block
            flush();
            // The header up to skip mode 12 gets no item of its own, and next_token passes one
            // more token after it.
            if (skip_to(12) == 0) return false;
            next_token();
            break;
        case tkIf: {
            flush();
            open_item(tags[xkIf]);
            // The condition runs to skip mode 11; the THEN branch is one statement, so in "IF a
            // THEN b ELSE c;" it stops at ELSE without consuming it, and the ';' ends the ELSE
            // branch and is left for this block.
            if (!close_item(11)) return false;
            next_token();
            if (!parse_block(false)) return false;
            if (!at_statement_end()) {
                set_error(errNoSemicolon);
                return false;
            }
            if (token_kind == tkElse) {
                next_token();
                if (!parse_block(false)) return false;
                if (!at_statement_end()) {
                    set_error(errNoSemicolon);
                    return false;
                }
            }
            emit_item(tags[xkIfEnd]);
            break;
        }
        case tkFor:
            flush();
            open_item(tags[xkFor]);
            if (!close_item(12)) return false;
            next_token();
            if (!parse_block(false)) return false;
            if (!at_statement_end()) {
                set_error(errNoSemicolon);
                return false;
            }
            emit_item(tags[xkForEnd]);
            break;
        case tkWhile:
            flush();
            open_item(tags[xkWhileDo]);
            if (!close_item(12)) return false;
            next_token();
            if (!parse_block(false)) return false;
            // The end tag is written before the check, so on failure the loop is already closed in
            // xml.
            emit_item(tags[xkWhileDoEnd]);
            if (!at_statement_end()) {
                set_error(errNoSemicolon);
                return false;
            }
            break;
        case tkRepeat:
            flush();
            emit_item(tags[xkDoUntil]);
            // Recast as BEGIN so the nested call takes the REPEAT word as the opening of a
            // sequence, consumes it, and stops at UNTIL.
            token_kind = tkBegin; // the body is a sequence up to UNTIL
            if (!parse_block(false)) return false;
            if (token_kind != tkUntil) {
                set_error(errNoUntil);
                return false;
            }
            // The closing item starts at UNTIL; next_token passes the keyword, and the condition
            // runs to skip mode 15.
            open_item(tags[xkDoUntilEnd]);
            next_token();
            if (!close_item(15)) return false;
            break;
        case tkCase:
            flush();
            if (!case_statement()) return false;
            break;
        case tkCatch:
            // EXCEPT: the handler runs to the END of the TRY and consumes it.
            flush();
            emit_item(tags[xkExcept]);
            // token_kind is still tkCatch, so the nested call starts a sequence and consumes the
            // EXCEPT word.
            if (!parse_block(false)) return false;
            if (!at_statement_end()) {
                set_error(errNoSemicolon);
                return false;
            }
            emit_item(tags[xkExceptEnd]);
            break;
        default:
            // a number, string or operator where a statement should start:
            // noted and skipped; a later successful end replaces the error
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

bool Topsparser::case_statement() {
    const auto branch_ended = [this] {
        return token_kind == tkSemicolon || token_kind == tkElse || token_kind == tkEnd;
    };
    // One "label: statement" branch.
    const auto branch = [&] {
        open_item(tags[xkCase]);
        // The branch label runs to skip mode 14 and a single statement follows; a ';' after it is
        // consumed so the loop below sees the next label, ELSE or END.
        if (!close_item(14)) return false;
        next_token();
        if (!parse_block(false)) return false;
        if (!branch_ended()) {
            set_error(errNoSemicolon);
            return false;
        }
        if (token_kind == tkSemicolon) next_token();
        return true;
    };
    open_item(tags[xkSwitch]);
    // The selector runs to skip mode 13; at least one branch must follow before ELSE or END.
    if (!close_item(13)) return false;
    next_token();
    if (!branch()) return false;
    bool else_branch = false;
    while (token_kind != tkEnd) {
        if (token_kind == tkElse) {
            // the else statements run to the END of the CASE and consume it
            emit_item(tags[xkElse]);
            // Recast as BEGIN so the ELSE statements form a sequence that consumes the CASE's END;
            // else_branch then keeps that END from being passed a second time.
            token_kind = tkBegin;
            if (!parse_block(false)) return false;
            else_branch = true;
            break;
        }
        // The end of text before END fails the CASE here rather than starting another branch.
        if (token_kind == tkEof) {
            set_error(errUnexpectedEof);
            return false;
        }
        if (!branch()) return false;
    }
    // Without an ELSE the END is still the current token and is passed here.
    if (!else_branch) next_token();
    emit_item(tags[xkSwitchEnd]);
    // After the CASE's END the next token must end a statement, such as ';' or the END of an
    // enclosing sequence.
    if (!at_statement_end()) {
        set_error(errNoSemicolon);
        return false;
    }
    return true;
}

} // namespace quill
