/*
 * Turns shell scripts, bash or C shell when c_shell_ is set, into positioned items for the chart.
 * measure sorts the text at a position into a token kind and length, and its helpers make a word,
 * quoted string, comment, here-document or "$( )", "(( ))" or "[[ ]]" group one token each;
 * scan_token applies it to the base reader's position. common_statement acts on the current token,
 * and command reads a command to its end. A command with "&&" or "||" becomes an if whose right
 * side parse_block reads; other code widens the pending code item, whose end flush writes.
 * Positions are 1-based, so position p is source[p - 1].
 */
#include "converters/shellparser.h"

#include <array>

namespace quill {

namespace {

// A word begins with a start character and goes on with part characters, so digits continue a word
// but never begin one, and "$", "/", "!" and "[" begin a word but end any word they follow.
enum char_class : std::uint8_t {
    ccWordStart = 1, // "!", "$", "/", "[", "_" and letters
    ccWordPart = 2,  // letters, digits and "_"
    ccDigit = 4,
    ccBlank = 8, // tab and space
};

// Built at compile time; every byte in no class, including each byte above 127, keeps the entry 0.
constexpr std::array<std::uint8_t, 256> make_char_classes() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {'!', '$', '/', '[', '_'})
        t[c] |= ccWordStart;
    t['_'] |= ccWordPart;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= ccWordPart | ccDigit;
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] |= ccWordStart | ccWordPart;
        // The uppercase letter at the same offset from "A" gets the same classes.
        t[c - 'a' + 'A'] |= ccWordStart | ccWordPart;
    }
    t[' '] |= ccBlank;
    t['\t'] |= ccBlank;
    return t;
}

constexpr std::array<std::uint8_t, 256> char_classes = make_char_classes();

// The cast keeps bytes above 127 inside the 0..255 index range instead of going negative.
bool has_class(char c, std::uint8_t cls) {
    return (char_classes[static_cast<unsigned char>(c)] & cls) != 0;
}
bool is_blank(char c) { return has_class(c, ccBlank); }
// Trimming drops blanks, line breaks and other control characters.
bool is_trimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

} // namespace

// find_keyword reads the current token fields, so the span is put there for the lookup and the
// caller's token is restored; the result is the keyword's kind, or -1 for a plain word.
int tshellparser::keyword_at(int pos, int len) {
    const int saved_pos = token_pos, saved_len = token_len;
    const std::uint8_t saved_kind = token_kind;
    token_pos = pos;
    token_len = len;
    const bool found = find_keyword();
    const int kind = found ? token_kind : -1;
    token_pos = saved_pos;
    token_len = saved_len;
    token_kind = saved_kind;
    return kind;
}

// The first character is counted unchecked, so the length is at least 1; "$HOME-x" gives 5.
int tshellparser::word_len(int pos) const {
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    return p - pos;
}

// A double-quoted or backquoted string up to the next unescaped same quote, or a
// single-quoted one up to the next "'"; one that is not closed ends before the
// end marker.
int tshellparser::quoted_len(int pos) const {
    const char quote = ch(pos);
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return p - pos;
        if (c == quote) return p + 1 - pos;
        // A backslash passes the next character so an escaped quote does not end the string; in
        // single quotes it is ordinary, and it never jumps past the end marker.
        if (c == '\\' && quote != '\'' && ch(p + 1) != end_marker)
            p += 2;
        else
            ++p;
    }
}

// A comment runs to the line break; a backslash before the break continues it.
int tshellparser::comment_len(int pos) const {
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == line_break || c == end_marker) return p - pos;
        p += c == '\\' && ch(p + 1) == line_break ? 2 : 1;
    }
}

// Compares from..to-1, cut of blanks and control characters at both ends, with
// word_from..word_to-1 exactly; " EOF\t" matches the delimiter "EOF".
bool tshellparser::trimmed_equals(int from, int to, int word_from, int word_to) const {
    while (from < to && is_trimmed(ch(from)))
        ++from;
    while (to > from && is_trimmed(ch(to - 1)))
        --to;
    if (to - from != word_to - word_from) return false;
    for (int i = 0; i < to - from; ++i)
        if (ch(from + i) != ch(word_from + i)) return false;
    return true;
}

// From "<<" through the line that holds only the delimiter, or up to the end
// marker, so that the lines of a here-document are never read as commands.
int tshellparser::heredoc_len(int pos) const {
    int p = pos + 2;
    // In bash "<<-" and "<<\" put one more character before the delimiter word; C shell keeps it
    // in the word.
    if (!c_shell_ && (ch(p) == '-' || ch(p) == '\\')) ++p;
    while (is_blank(ch(p)))
        ++p;
    const char first = ch(p);
    const bool quoted = first == '"' || first == '\'';
    int word_from = p;
    if (quoted) {
        ++p;
        if (!c_shell_) word_from = p; // bash compares the word without its quotes
    }
    for (;;) {
        const char c = ch(p);
        if (is_blank(c) || c == '>' || c == line_break || c == end_marker) break;
        if (quoted && c == first) break;
        // In C shell the token ends just past an unquoted ")" met in the word, with no body lines
        // taken.
        if (c_shell_ && !quoted && c == ')') return p + 1 - pos;
        ++p;
    }
    int word_to = p;
    // C shell keeps the closing quote, so its delimiter is compared with both quotes.
    if (c_shell_ && quoted && ch(p) == first) word_to = ++p;
    // trim the delimiter
    while (word_from < word_to && is_trimmed(ch(word_from)))
        ++word_from;
    while (word_to > word_from && is_trimmed(ch(word_to - 1)))
        --word_to;
    // The rest of the "<<" line belongs to the token too; the body starts on the next line.
    while (ch(p) != line_break && ch(p) != end_marker) {
        if (c_shell_ && ch(p) == ')') return p + 1 - pos;
        ++p;
    }
    while (ch(p) != end_marker) {
        const int line = p + 1;
        int q = line;
        while (ch(q) != line_break && ch(q) != end_marker)
            ++q;
        if (trimmed_equals(line, q, word_from, word_to)) return q - pos;
        p = q;
    }
    return p - pos;
}

// Gives 0 when no group starts at pos or when it is not closed before the end marker, and measure
// then reads the text as ordinary tokens.
int tshellparser::group_len(int pos) const {
    const char c = ch(pos), next = ch(pos + 1);
    char open = 0, close = 0;
    int depth = 1;
    if (c == '$' && (next == '(' || next == '{')) {
        open = next;
        close = next == '(' ? ')' : '}';
        if (c_shell_ && next == '(') return 0;
    } else if (!c_shell_ && c == '(' && next == '(') {
        open = '(';
        close = ')';
        // "((" opens two levels at once, so "((1+2))" at pos 1 closes only at 7, length 7.
        depth = 2;
    } else if (!c_shell_ && c == '[' && next == '[' && is_blank(ch(pos + 2))) {
        // "[[" keeps close at 0 and counts no depth; only the "]]" check below ends it.
        open = '[';
    } else {
        return 0;
    }
    int cases = 0; // case statements open inside a "$( )"
    int p = pos + 2;
    for (;;) {
        const char d = ch(p);
        if (d == end_marker) return 0;
        // An escaped character is passed without a look, so "\)" never closes the group.
        if (d == '\\') {
            p += 2;
            continue;
        }
        if (d == '\'' || d == '"' || d == '`') {
            p += quoted_len(p);
            continue;
        }
        if (open == '[') {
            // "]]" as a word of its own ends the test
            if (d == ']' && ch(p + 1) == ']' && is_trimmed(ch(p - 1))) return p + 2 - pos;
        } else if (open == '(' && has_class(d, ccWordStart) && !has_class(ch(p - 1), ccWordPart)) {
            // the patterns of a case statement inside end with a ")" of their own
            const int len = word_len(p);
            // p - 1 turns the 1-based position into the source index.
            const std::string_view word = std::string_view(source).substr(p - 1, len);
            if (word == "case") ++cases;
            if (word == "esac" && cases > 0) --cases;
            p += len;
            continue;
        } else if (d == open) {
            ++depth;
        } else if (d == close && !(cases > 0 && depth == 1) && --depth == 0) {
            return p + 1 - pos;
        }
        ++p;
    }
}

// len starts at 1 so each branch sets only what differs; every kind gets a length of at least 1.
void tshellparser::measure(int pos, std::uint8_t& kind, int& len) {
    const char c = ch(pos);
    const char next = ch(pos + 1);
    len = 1;
    if (c == end_marker) {
        kind = tkEof;
    } else if (is_blank(c)) {
        kind = tkSpace;
        while (is_blank(ch(pos + len)))
            ++len;
    } else if (c == '\n') {
        kind = tkNewLine;
    } else if (c == '\r') {
        kind = next == '\n' ? tkNewLine : tkSymbol;
        len = next == '\n' ? 2 : 1;
    } else if (const int group = group_len(pos); group > 0) {
        // read like the word that starts a command or stands in one
        kind = tkIdent;
        len = group;
    } else if (has_class(c, ccWordStart) || (c_shell_ && c == '@')) {
        len = word_len(pos);
        const int keyword = keyword_at(pos, len);
        // A keyword's kind ends the reading here, so a keyword never becomes a label or a function
        // head.
        if (keyword >= 0) {
            kind = static_cast<std::uint8_t>(keyword);
            return;
        }
        kind = tkIdent;
        int p = pos + len;
        if (c_shell_) {
            // "name:" before a blank or the line break is a jump label
            const char after = ch(p + 1);
            if (ch(p) == ':' && (is_blank(after) || after == line_break)) {
                kind = tkLabel;
                len += 1;
            }
            return;
        }
        // In bash blanks may stand between a name and "()": "f ()" becomes one function token of
        // length 4.
        while (is_blank(ch(p)))
            ++p;
        if (ch(p) == '(' && ch(p + 1) == ')') {
            kind = tkFunction;
            len = p + 2 - pos;
        }
    } else if (c == '"' || c == '`' || c == '\'') {
        kind = tkString;
        len = quoted_len(pos);
    } else if (c == '#') {
        const char before = ch(pos - 1);
        // A "#" inside a word, as in "a#b", is a symbol, not a comment.
        const bool starts_comment = pos == 1 || before == '\t' || before == '\n' || before == ' ';
        kind = starts_comment ? tkComment : tkSymbol;
        if (starts_comment) len = comment_len(pos);
    } else if (c == '&') {
        kind = next == '&' ? tkAnd : tkSymbol;
        len = next == '&' ? 2 : 1;
    } else if (c == '|') {
        // A single "|" separates commands like ";".
        kind = next == '|' ? tkOr : tkSemicolon;
        len = next == '|' ? 2 : 1;
    } else if (c == ';') {
        // In bash ";;" ends a case branch and so a command; C shell gets the same kind, but
        // command reads on past it.
        kind = next == ';' ? tkCaseEnd : tkSemicolon;
        len = next == ';' ? 2 : 1;
    } else if (c == '(') {
        kind = tkOpenParen;
    } else if (c == ')') {
        kind = tkCloseParen;
    } else if (c == '*') {
        kind = tkStar;
    } else if (c == '{') {
        kind = tkBlockBegin;
    } else if (c == '}') {
        kind = tkRightBrace;
    } else if (has_class(c, ccDigit)) {
        kind = tkNumber;
        while (has_class(ch(pos + len), ccDigit))
            ++len;
    } else if (c == ':') {
        kind = tkIdent; // the null command
    } else if (c == '\\') {
        // a backslash before a line break continues the line
        if (next == '\n') {
            kind = tkSpace;
            len = 2;
        } else if (next == '\r') {
            kind = tkSpace;
            // A backslash, "\r" and "\n" form one three-character blank; when the "\r" is last
            // only two are taken.
            len = ch(pos + 2) == end_marker ? 2 : 3;
        } else {
            kind = tkSymbol;
            len = next == end_marker ? 1 : 2;
        }
    } else if (c == '<') {
        kind = tkSymbol;
        // "<<<" is a three-character symbol, so it never starts a here-document.
        if (next == '<' && ch(pos + 2) == '<') {
            len = 3;
        } else if (next == '<') {
            kind = tkString;
            len = heredoc_len(pos);
        }
    } else {
        kind = tkOther;
    }
}

void tshellparser::scan_token() {
    tsparser::read_token();
    // measure works on the token_pos the base reader leaves and replaces its kind and length with
    // the shell's own.
    measure(token_pos, token_kind, token_len);
    if (token_kind == tkEof)
        set_error(errUnexpectedEof);
    else if (token_kind == tkOther)
        set_error(errSyntax);
}

// pending holds the last position of the open code item, 0 when none; flush writes that end number
// once and clears it.
void tshellparser::flush(block& b) {
    if (b.pending > 0) {
        append_number(b.pending);
        b.pending = 0;
    }
}

// Consecutive code joins one item: a new one opens only when no end is pending.
void tshellparser::open_code(block& b) {
    if (b.pending == 0) open_item(tags[xkCode]);
}

// Writes the tag and the start followed by "-", leaving the end number for flush to write.
void tshellparser::open_at(std::string_view tag, int pos) {
    xml += tag;
    append_number(pos);
    xml += '-';
}

// After "&&" or "||", a "{" starts a group that a "}" ends; without it single_line makes the next
// ";" or line end finish the block.
bool tshellparser::start_after_operator(block& b) {
    if (token_kind != tkAnd && token_kind != tkOr) return false;
    next_token();
    if (token_kind == tkBlockBegin)
        next_token();
    else
        b.single_line = true;
    return true;
}

void tshellparser::pass_brace_group() {
    // The token after the operator is peeked at, then the current token is put back.
    const int pos = token_pos, len = token_len;
    const std::uint8_t kind = token_kind;
    next_token();
    const bool brace = token_kind == tkBlockBegin;
    token_pos = pos;
    token_len = len;
    token_kind = kind;
    if (!brace) return;
    // The operator stands as "!_" while the group is read as a function
    // definition, which runs to the "}" that closes it.
    const size_t at = static_cast<size_t>(pos) - 1;
    const char first = source[at], second = source[at + 1];
    source[at] = '!';
    source[at + 1] = '_';
    read_token();
    source[at] = first;
    source[at + 1] = second;
}

bool tshellparser::command(block& b) {
    const int first = token_pos;
    int op_pos = 0;
    std::uint8_t op = 0;
    for (;;) {
        next_token();
        const std::uint8_t k = token_kind;
        // Every token up to the command's end is passed, so op keeps the last "&&" or "||" in it.
        if (k == tkEof || k == tkSemicolon || k == tkNewLine || (!c_shell_ && k == tkCaseEnd))
            break;
        if (k == tkAnd || k == tkOr) {
            op_pos = token_pos;
            op = k;
            if (!c_shell_) pass_brace_group();
        }
    }
    if (op == 0) {
        if (b.pending == 0) open_at(tags[xkCode], first);
        // The code ends at a ";" it includes, or just before a line break, ";;" or the end.
        b.pending = token_kind == tkSemicolon ? token_pos : token_pos - 1;
        return true;
    }
    // The left side up to the last operator is the condition; the right side
    // is the branch taken when it holds ("&&") or fails ("||").
    flush(b);
    // For "a && b" at pos 1 the if starts at 1 and the condition ends at 4, the operator's second
    // character.
    open_at(tags[xkIf], first);
    append_number(op_pos + 1);
    // The operator becomes current again, so parse_block reads the right side from just after it.
    token_pos = op_pos;
    token_len = 2;
    token_kind = op;
    if (op == tkOr) {
        // For "||" an empty first branch is written, so the right side lands in the second.
        emit_item(tags[xkStatement]);
        emit_item(tags[xkStatementEnd]);
    }
    if (!parse_block(false)) return false;
    emit_item(tags[xkIfEnd]);
    // A "}" left current by the block, which ends a brace group after the operator, is passed
    // here.
    if (token_kind == tkRightBrace) next_token();
    return true;
}

tshellparser::step tshellparser::common_statement(block& b) {
    const auto token_end = [this] { return token_pos + token_len - 1; };
    switch (token_kind) {
    case tkSemicolon:
    case tkNewLine:
        // In a one-line block after an operator, a line end or ";" ends the block.
        if (b.single_line) {
            flush(b);
            emit_item(tags[xkStatementEnd]);
            return step::done;
        }
        next_token();
        return step::next;
    case tkSpace:
    case tkComment:
    case tkOther:
        next_token();
        return step::next;
    case tkSymbol:
    case tkOpenParen:
        open_code(b);
        b.pending = token_end();
        next_token();
        return step::next;
    case tkBlockBegin:
        open_code(b);
        b.pending = token_end();
        // depth counts each "{" opened in the block, so its "}" joins the code instead of ending
        // the block.
        ++b.depth;
        next_token();
        return step::next;
    case tkRightBrace:
        open_code(b);
        b.pending = token_end();
        if (b.depth > 0) {
            next_token();
            --b.depth;
            return step::next;
        }
        // The "}" joins the code but stays current, so the caller passes it.
        flush(b);
        emit_item(tags[xkStatementEnd]);
        return step::done;
    case tkIdent:
        return command(b) ? step::next : step::failed;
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
        // Pending code is written first, so the jump follows it as an item of its own.
        flush(b);
        open_item(tags[jump]);
        close_item(3);
        return step::next;
    }
    default:
        // Anything else (a number, a string, "then" out of place) is plain code
        // up to the command's end. A stray operator that would itself end that
        // skip is taken into the code first, so the list always moves on.
        open_code(b);
        if (token_kind == tkAnd || token_kind == tkOr || token_kind == tkCaseEnd) next_token();
        b.pending = skip_to(3) - 1;
        return step::next;
    }
}

} // namespace quill
