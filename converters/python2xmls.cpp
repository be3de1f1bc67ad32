/*
 * Tokenizes Python source and turns its indentation-structured statements into tagged position
 * ranges. read_token reads a bracketed group or a string, f-strings included, as one token through
 * scan, so line breaks and colons inside brackets never reach the parser. parse_block measures the
 * first statement's column and descends through parse_list, parse_statements and parse_statement.
 * parse_statement writes items for if, loops, try, match and definitions, calls parse_suite for
 * each indented body, and lets with statements and simple lines share one code run. advance keeps
 * the last token before a line end in last_pos_ and last_len_, and every end item takes its range
 * from them.
 */
#include "converters/python2xmls.h"

#include "converters/char_classes.h"

namespace quill {

namespace {

// 'def' and 'class' map to the two definition kinds, and skip_definition passes either one whole
// as a single item. match, case and async are not keywords; they are recognised by their text
// where a statement may start.
constexpr keyword_entry python_keywords[] = {
    {"if", tkIf},           {"elif", tkElseIf},     {"else", tkElse},        {"for", tkFor},
    {"while", tkWhile},     {"try", tkTry},         {"except", tkCatch},     {"finally", tkFinally},
    {"with", tkWith},       {"return", tkReturn},   {"break", tkBreak},      {"continue", tkContinue},
    {"raise", tkRaise},     {"def", tkFunction},    {"class", tkFunctionDef},
};

// Bit flags, so one character can carry several classes, as digits carry both ccName and ccDigit.
enum char_class : std::uint8_t {
    ccBlank = 1,   // blank, tab, form feed
    ccName = 2,    // letters, digits, "_" and the bytes of non-ASCII letters
    ccDigit = 4,
    ccPrefix = 8,  // the letters of string prefixes
    ccOpener = 16, // "(", "[", "{"
    ccCloser = 32, // ")", "]", "}"
};

constexpr char_class_table char_classes = {
    {" \t\f", ccBlank},
    {ascii_letters, ccName},
    {ascii_digits, ccName | ccDigit},
    {"_", ccName},
    {"rRbBuUfF", ccPrefix},
    {"([{", ccOpener},
    {")]}", ccCloser},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

// Bytes of 0x80 and above count as name characters, so a multi-byte identifier reads as one word
// without decoding.
bool is_name_char(char c) {
    return has_class(c, ccName) || static_cast<unsigned char>(c) >= 0x80;
}

bool is_line_end(char c) {
    return c == '\n' || c == '\r';
}

// Python's columns: a tab moves to the next multiple of 8.
constexpr int tab_width = 8;

// The pattern of a match statement's default branch.
constexpr std::string_view wildcard = "_";

} // namespace

Tpythonparser::Tpythonparser() {
    case_sensitive = true;
    set_keywords(python_keywords, std::size(python_keywords));
    reuse_tokens = true; // a token depends on the text alone
}

int Tpythonparser::blanks_len(int pos) const {
    int p = pos;
    while (has_class(ch(p), ccBlank))
        ++p;
    return p - pos;
}

// Length of one line break: '\r\n' is 2, a lone '\r' or '\n' is 1, and anything else is 0, so the
// result also serves as a test.
int Tpythonparser::line_end_len(int pos) const {
    if (ch(pos) == '\r') return ch(pos + 1) == '\n' ? 2 : 1;
    return ch(pos) == '\n' ? 1 : 0;
}

int Tpythonparser::word_len(int pos) const {
    int p = pos;
    while (is_name_char(ch(p)))
        ++p;
    return p - pos;
}

// A string prefix is one or two of r, b, u, f (any case) directly before a
// quotation mark; the caller checks that no name character stands before it.
int Tpythonparser::string_len(int pos) const {
    // At most two prefix letters are taken. Example: for rb'x' the quote is found at pos + 2; for
    // foo the character after 'f' is 'o', the result is 0, and the caller reads a name.
    int quote = pos;
    while (quote - pos < 2 && has_class(ch(quote), ccPrefix))
        ++quote;
    if (ch(quote) != '"' && ch(quote) != '\'') return 0;
    // scan gets the quote character as opener and the prefix length, so it knows where the quote
    // stands and which prefix letters apply.
    return scan(pos, ch(quote), quote - pos);
}

// For an opening bracket, scan returns the length through the closer that ends it, or minus the
// length read when the text ends first.
int Tpythonparser::group_len(int pos) const {
    return scan(pos, ch(pos), 0);
}

// One pass with a stack of open brackets, strings, f-string fields and their
// format specs, so that nesting costs no recursion. A single-quoted string
// ends at its line end: as the outermost token it is unterminated; inside a
// group the group goes on.
int Tpythonparser::scan(int pos, char opener, int prefix) const {
    // stack_ is a member cleared on each call. Each entry's kind is 's' for a string, 'e' for an
    // f-string field, 'f' for a field's format spec, or the opening bracket character.
    stack_.clear();
    // Sets raw from r or R and fmt from f or F in the prefix, notes whether the quote is tripled,
    // and moves p past the opening quote or quotes.
    const auto push_string = [this](int at, int prefix_len, int& p) {
        bool raw = false, fmt = false;
        for (int i = 0; i < prefix_len; ++i) {
            const char c = ch(at + i);
            raw = raw || c == 'r' || c == 'R';
            fmt = fmt || c == 'f' || c == 'F';
        }
        const char quote = ch(at + prefix_len);
        const bool triple = ch(at + prefix_len + 1) == quote && ch(at + prefix_len + 2) == quote;
        stack_.push_back({'s', quote, triple, raw, fmt});
        p = at + prefix_len + (triple ? 3 : 1);
    };
    int p = pos;
    if (opener == '"' || opener == '\'') {
        push_string(pos, prefix, p);
    } else {
        stack_.push_back({opener, 0, false, false, false});
        p = pos + 1;
    }
    const auto pop = [this]() -> bool { // true when the token ends
        stack_.pop_back();
        return stack_.empty();
    };
    // Example: f"a{x:{w}}" pushes the string, pushes a field at '{', turns it into a spec at ':',
    // pushes and pops an inner field around w, pops the spec at the next '}' and the string at the
    // quote, and returns 11.
    for (;;) {
        const char c = ch(p);
        // end_marker ends the text only at or past source_len, so the same byte inside the text is
        // read as text. The negative result is minus the length read.
        if (c == end_marker && p >= source_len) return -(p - pos);
        scan_state& top = stack_.back();
        if (top.kind == 's') {
            if (c == '\\') {
                // A backslash passes the next character, or a whole '\r\n' pair, so an escaped
                // quote or line break never ends the string.
                p += line_end_len(p + 1) == 2 ? 3 : 2;
            } else if (is_line_end(c) && !top.triple) {
                // A line break ends a single-quoted string. The outermost string is then
                // unterminated; a nested one is dropped, and the enclosing entry reads the break.
                if (stack_.size() == 1) return -(p - pos);
                if (pop()) return p - pos;
            } else if (c == top.quote) {
                if (!top.triple) {
                    ++p;
                    if (pop()) return p - pos;
                } else if (ch(p + 1) == c && ch(p + 2) == c) {
                    p += 3;
                    if (pop()) return p - pos;
                } else {
                    ++p;
                }
            } else if (top.fmt && c == '{') {
                // '{{' is a literal brace; a single '{' opens a replacement field, whose contents
                // are read like bracket contents.
                if (ch(p + 1) == '{') {
                    p += 2;
                } else {
                    stack_.push_back({'e', 0, false, false, false});
                    ++p;
                }
            } else if (top.fmt && c == '}' && ch(p + 1) == '}') {
                p += 2;
            } else {
                ++p;
            }
            continue;
        }
        if (top.kind == 'f') { // a format spec: text with nested fields
            if (c == '{') {
                stack_.push_back({'e', 0, false, false, false});
            } else if (c == '}') {
                // This '}' also closes the field, since the field's entry was turned into this
                // spec.
                if (pop()) return p + 1 - pos;
            }
            ++p;
            continue;
        }
        // Inside brackets or an f-string field.
        if (is_name_char(c)) {
            const int len = word_len(p);
            const bool before_name = p > 1 && is_name_char(ch(p - 1));
            // A word of one or two prefix letters right before a quote starts a prefixed string,
            // as rb in (rb'x'); any other word is passed whole.
            if (!before_name && len <= 2 && has_class(c, ccPrefix) &&
                (len == 1 || has_class(ch(p + 1), ccPrefix)) &&
                (ch(p + len) == '"' || ch(p + len) == '\'')) {
                push_string(p, len, p);
            } else {
                p += len;
            }
        } else if (c == '"' || c == '\'') {
            push_string(p, 0, p);
        } else if (c == '#' && top.kind != 'e') {
            while (!is_line_end(ch(p)) && !(ch(p) == end_marker && p >= source_len))
                ++p;
        } else if (has_class(c, ccOpener)) {
            stack_.push_back({c, 0, false, false, false});
            ++p;
        } else if (has_class(c, ccCloser)) {
            ++p;
            // Any closer ends the innermost bracket. Inside an f-string field only '}' does, and
            // other closers are passed.
            if (top.kind != 'e' || c == '}')
                if (pop()) return p - pos;
        } else if (c == ':' && top.kind == 'e') {
            top.kind = 'f';
            ++p;
        } else if (c == '\\') {
            p += 2;
        } else {
            ++p;
        }
    }
}

// A string is read as a comment when it is the only token on its line: only blanks stand before it
// back to the line start, and after it only blanks, then a line end, '#', ';' or the end of the
// text. This covers docstrings. Position 1 starts the text, so p reaching 0 counts as a line
// start.
bool Tpythonparser::lone_string(int pos, int len) const {
    int p = pos - 1;
    while (p >= 1 && has_class(ch(p), ccBlank))
        --p;
    if (p >= 1 && !is_line_end(ch(p))) return false;
    p = pos + len;
    p += blanks_len(p);
    const char c = ch(p);
    return is_line_end(c) || c == '#' || c == ';' || c == end_marker;
}

// Returns -1 when a non-blank character stands before pos on its line, and the visual column
// otherwise. The answer is cached by position and text_pass(), because the same token's column is
// asked for by parse_statements and again by the compound-statement checks.
int Tpythonparser::column_of(int pos) const {
    if (pos == column_pos_ && column_pass_ == text_pass()) return column_;
    column_pass_ = text_pass();
    column_pos_ = pos;
    int start = pos;
    bool plain = true; // blanks only: the column is their count
    while (start > 1 && has_class(ch(start - 1), ccBlank)) {
        plain = plain && ch(start - 1) == ' ';
        --start;
    }
    if (start > 1 && !is_line_end(ch(start - 1))) return column_ = -1;
    // With spaces only, the column is their count. Otherwise a tab moves to the next multiple of
    // tab_width and a form feed resets to 0. Example: space, tab, space before pos give 1, then 8,
    // then 9.
    if (plain) return column_ = pos - start;
    int col = 0;
    for (int p = start; p < pos; ++p) {
        const char c = ch(p);
        if (c == '\t')
            col = (col / tab_width + 1) * tab_width;
        else if (c == '\f')
            col = 0;
        else
            ++col;
    }
    return column_ = col;
}

// The order of the tests matters: a string is tried before a name because prefix letters are name
// characters, so b'x' is one string token rather than b followed by a string.
void Tpythonparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    const auto set = [this](std::uint8_t kind, int len) {
        token_kind = kind;
        token_len = len;
    };
    if (c == end_marker && pos >= source_len) {
        set(tkEof, 1);
        set_error(errUnexpectedEof);
        return;
    }
    if (has_class(c, ccBlank)) return set(tkSpace, blanks_len(pos));
    // A backslash before a line break joins the lines: both are read as space, so no tkNewLine
    // ends the statement.
    if (c == '\\' && line_end_len(pos + 1) > 0) return set(tkSpace, 1 + line_end_len(pos + 1));
    if (is_line_end(c)) return set(tkNewLine, line_end_len(pos));
    if (c == '#') {
        int p = pos;
        while (!is_line_end(ch(p)) && p < source_len)
            ++p;
        return set(tkComment, p - pos);
    }
    int string = 0;
    if (c == '"' || c == '\'' || has_class(c, ccPrefix)) string = string_len(pos);
    if (string < 0) {
        set(tkUnclosed, -string);
        set_error(errNoQuote);
        return;
    }
    if (string > 0) return set(lone_string(pos, string) ? tkComment : tkString, string);
    // Numbers run over name characters and dots, so 0x1F, 1_000, 3.14 and 1e5 are each one token;
    // a leading '.' counts when a digit follows, as in .5.
    if (has_class(c, ccDigit) || (c == '.' && has_class(ch(pos + 1), ccDigit))) {
        int p = pos + 1;
        while (is_name_char(ch(p)) || ch(p) == '.')
            ++p;
        return set(tkNumber, p - pos);
    }
    if (is_name_char(c)) {
        token_len = word_len(pos);
        if (!find_keyword()) token_kind = tkIdent;
        return;
    }
    // A bracket and everything up to its closer form one tkParenGroup token. An unclosed group
    // covers the rest of the text as tkUnclosed, with the error chosen by its bracket.
    if (has_class(c, ccOpener)) {
        const int len = group_len(pos);
        if (len > 0) return set(tkParenGroup, len);
        set(tkUnclosed, -len);
        set_error(c == '(' ? errNoCloseParen : c == '[' ? errNoBracket : errNoCloseBrace);
        return;
    }
    // ':=' is a symbol, so the walrus in 'while chunk := f.read():' is not taken by head_end as
    // the head's colon.
    if (c == ':') return set(ch(pos + 1) == '=' ? tkSymbol : tkColon, ch(pos + 1) == '=' ? 2 : 1);
    if (c == ';') return set(tkSemicolon, 1);
    set(tkSymbol, 1);
}

// Records the current token as the last one before moving on, except at a line end. last_pos_ and
// last_len_ therefore keep the final real token of a line for end items.
void Tpythonparser::advance() {
    if (!at_line_end()) {
        last_pos_ = token_pos;
        last_len_ = token_len;
    }
    next_token();
}

void Tpythonparser::skip_line_ends() {
    while (token_kind == tkNewLine)
        advance();
}

void Tpythonparser::write_item(std::string_view tag, int start, int end) {
    xml += tag;
    append_number(start);
    xml += '-';
    append_number(end);
}

// run.end is 0 when no code item is open, -1 right after opening, and the item's last position
// once a statement sets it. A code item opens only when none is open, so adjacent simple
// statements share it.
void Tpythonparser::open_code(code_run& run) {
    if (run.end == 0) open_item(tags[xkCode]);
    run.end = -1;
}

// Writes the pending end only when one is set, and leaves the run closed either way.
void Tpythonparser::close_code(code_run& run) {
    if (run.end > 0) append_number(run.end);
    run.end = 0;
}

// Moves from the head's keyword to the colon that ends the head and sets end to that colon. Each
// 'lambda' claims the next colon: in 'if lambda: 0:' the count is 1, the first colon lowers it to
// 0, and the second ends the head. Colons inside brackets are hidden in group tokens.
bool Tpythonparser::head_end(int& end) {
    int lambdas = 0;
    for (;;) {
        advance();
        // A line end or ';' before the colon means the head has no colon.
        if (at_line_end() || token_kind == tkSemicolon) {
            set_error(errNoColon);
            return false;
        }
        if (token_kind == tkUnclosed) {
            unclosed_error();
            return false;
        }
        if (token_kind == tkIdent && token_text() == "lambda") ++lambdas;
        if (token_kind == tkColon && lambdas-- == 0) {
            end = token_pos + token_len - 1;
            return true;
        }
    }
}

// 'match' is a soft keyword, so a look-ahead tells a match statement from a use of the name.
// Before returning, the token and error state are put back, so the caller still stands at 'match'.
bool Tpythonparser::match_statement() const {
    // "match" names a variable or function when an operator, a call's
    // argument list on the same line without a ":" at its end, or nothing
    // follows; the statement's line ends with the ":" of its head.
    int p = token_pos + token_len;
    p += blanks_len(p);
    const char next = ch(p);
    if (next == '=' || next == '.' || next == ',' || next == ')' || next == ':' || next == ';' ||
        next == ']' || next == '}' || is_line_end(next) || next == end_marker)
        return false;
    // A character followed by '=' marks an augmented assignment such as 'match -= 1'. The
    // exceptions are '!=', '<=' and '>=', which go on to the look-ahead.
    if (ch(p + 1) == '=' && next != '=' && next != '!' && next != '<' && next != '>') return false;
    // The look-ahead moves the shared token reader, hence the cast in this const method.
    auto& self = const_cast<Tpythonparser&>(*this);
    const int saved_pos = token_pos, saved_len = token_len;
    const std::uint8_t saved_kind = token_kind, saved_error = error_code;
    const int saved_error_pos = error_pos;
    // Reads the rest of the line. A match head is recognised when its last token is ':', as in
    // 'match (x):', while 'match(x)' ends with a group.
    std::uint8_t last = tkIdent;
    for (;;) {
        self.next_token();
        if (token_kind == tkNewLine || token_kind == tkEof || token_kind == tkSemicolon) break;
        last = token_kind;
    }
    self.token_pos = saved_pos;
    self.token_len = saved_len;
    self.token_kind = saved_kind;
    self.error_code = saved_error;
    self.error_pos = saved_error_pos;
    return last == tkColon;
}

// Each call starts the last-token record afresh at position 1. The first statement's column sets
// the list's indent; a column of -1, for a token that is not first on its line, is taken as 0.
bool Tpythonparser::parse_block(bool top_level) {
    last_pos_ = 1;
    last_len_ = 1;
    if (token_kind == tkSpace || token_kind == tkComment) next_token();
    skip_line_ends();
    const int indent = token_kind == tkEof ? 0 : column_of(token_pos);
    return parse_list(indent < 0 ? 0 : indent, top_level);
}

bool Tpythonparser::parse_list(int indent, bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;
    emit_item(tags[xkStatement]);
    code_run run;
    if (!parse_statements(indent, run)) return false;
    close_code(run);
    // A top-level list closes at the current token; a nested one closes at the last token of its
    // final line.
    if (top_level)
        emit_item(tags[xkStatementEnd]);
    else
        write_item(tags[xkStatementEnd], last_pos_, last_end());
    return true;
}

// Reads statements at exactly `indent`. A line at a smaller column ends the list so the enclosing
// one goes on, while a deeper or mid-line start is errIndent. Example: in a list at 4, a line at 0
// returns true and one at 6 fails.
bool Tpythonparser::parse_statements(int indent, code_run& run) {
    for (;;) {
        skip_line_ends();
        if (token_kind == tkEof) return true;
        const int col = column_of(token_pos);
        if (col >= 0 && col < indent) return true;
        if (col != indent) {
            set_error(errIndent);
            return false;
        }
        if (!parse_statement(indent, run)) return false;
    }
}

// The body after a head's colon. Statements on the same line form a one-line list. Otherwise the
// next non-blank line must be deeper than the head, and its column becomes the list's indent, as 8
// for a head at 4; a body at 4 or less, or the end of the text, is errNoBlock.
bool Tpythonparser::parse_suite(int indent) {
    if (!at_line_end()) {
        emit_item(tags[xkStatement]);
        code_run run;
        if (!parse_simple_line(run)) return false;
        close_code(run);
        write_item(tags[xkStatementEnd], last_pos_, last_end());
        // The next line's first token is current, where "elif", "else" or a
        // handler may follow.
        skip_line_ends();
        return true;
    }
    skip_line_ends();
    const int col = token_kind == tkEof ? -1 : column_of(token_pos);
    if (col <= indent) {
        set_error(errNoBlock);
        return false;
    }
    return parse_list(col, false);
}

// Passes the rest of the line token by token, failing on an unclosed group or string.
bool Tpythonparser::skip_line() {
    while (!at_line_end()) {
        if (token_kind == tkUnclosed) {
            unclosed_error();
            return false;
        }
        advance();
    }
    return true;
}

// Passes a body without writing items. A same-line body is just its line; an indented one runs
// over every line until one at `indent` or less, with blank lines skipped between.
bool Tpythonparser::skip_suite(int indent) {
    if (!at_line_end()) return skip_line();
    for (;;) {
        skip_line_ends();
        if (token_kind == tkEof) return true;
        const int col = column_of(token_pos);
        if (col >= 0 && col <= indent) return true;
        if (!skip_line()) return false;
    }
}

// The token's first character names the error; any other character, such as a string prefix, means
// a missing quote.
void Tpythonparser::unclosed_error() {
    const char c = ch(token_pos);
    set_error(c == '(' ? errNoCloseParen : c == '[' ? errNoBracket : c == '{' ? errNoCloseBrace : errNoQuote);
}

// Each decorator line is passed, and the next line must start at the definition's own indent. The
// body, class bodies included, is skipped unparsed, and end becomes its last token, so the caller
// writes one function item for the whole definition.
bool Tpythonparser::skip_definition(int indent, int& end) {
    while (token_kind == tkSymbol && ch(token_pos) == '@') {
        if (!skip_line()) return false;
        skip_line_ends();
        if (token_kind == tkEof || column_of(token_pos) != indent) {
            set_error(errSyntax);
            return false;
        }
    }
    if (word_is("async")) advance();
    if (token_kind != tkFunction && token_kind != tkFunctionDef) {
        set_error(errSyntax);
        return false;
    }
    int colon = 0;
    if (!head_end(colon)) return false;
    advance();
    if (!skip_suite(indent)) return false;
    end = last_end();
    return true;
}

bool Tpythonparser::parse_statement(int indent, code_run& run) {
    const int start = token_pos;
    int end = 0;
    // "async" before "def", "for" or "with".
    std::uint8_t kind = token_kind;
    // 'async' is checked one token ahead. Then token_pos and token_len are put back and read_token
    // reads 'async' again to restore its kind. kind takes the next keyword only for def, for and
    // with, so 'async' used as a name stays plain code.
    if (word_is("async")) {
        const int saved_pos = token_pos, saved_len = token_len;
        next_token();
        kind = token_kind;
        token_pos = saved_pos;
        token_len = saved_len;
        read_token();
        if (kind != tkFunction && kind != tkFor && kind != tkWith) kind = tkIdent;
    }
    if ((token_kind == tkSymbol && ch(token_pos) == '@') || kind == tkFunction ||
        kind == tkFunctionDef) {
        close_code(run);
        if (!skip_definition(indent, end)) return false;
        write_item(tags[xkFunction], start, end);
        return true;
    }
    switch (kind) {
    case tkIf: {
        close_code(run);
        if (!head_end(end)) return false;
        write_item(tags[xkIf], start, end);
        advance();
        if (!parse_suite(indent)) return false;
        // open counts the if items written. Each elif adds a statement list holding a nested if,
        // and all of them close at the last token. Example: if, elif, elif gives 3: two
        // if-end/statement-end pairs, then the last if-end.
        int open = 1;
        // Only an elif at the if's own column continues it; after a suite the current token is the
        // next line's first, which may belong to an outer list.
        while (token_kind == tkElseIf && column_of(token_pos) == indent) {
            emit_item(tags[xkStatement]);
            const int elif = token_pos;
            if (!head_end(end)) return false;
            write_item(tags[xkIf], elif, end);
            advance();
            if (!parse_suite(indent)) return false;
            ++open;
        }
        if (token_kind == tkElse && column_of(token_pos) == indent) {
            advance();
            // 'else' must be followed directly by its colon.
            if (token_kind != tkColon) {
                set_error(errNoColon);
                return false;
            }
            advance();
            if (!parse_suite(indent)) return false;
        }
        for (; open > 1; --open) {
            write_item(tags[xkIfEnd], last_pos_, last_end());
            write_item(tags[xkStatementEnd], last_pos_, last_end());
        }
        write_item(tags[xkIfEnd], last_pos_, last_end());
        return true;
    }
    case tkFor:
    case tkWhile: {
        close_code(run);
        if (!head_end(end)) return false;
        write_item(tags[kind == tkFor ? xkFor : xkWhileDo], start, end);
        advance();
        if (!parse_suite(indent)) return false;
        write_item(tags[kind == tkFor ? xkForEnd : xkWhileDoEnd], last_pos_, last_end());
        // The "else:" clause runs when the loop ends without "break": a branch
        // on the loop's normal exit.
        if (token_kind == tkElse && column_of(token_pos) == indent) {
            const int at = token_pos;
            if (!head_end(end)) return false;
            write_item(tags[xkIf], at, end);
            advance();
            if (!parse_suite(indent)) return false;
            write_item(tags[xkIfEnd], last_pos_, last_end());
        }
        return true;
    }
    case tkTry: {
        close_code(run);
        if (!head_end(end)) return false;
        write_item(tags[xkTry], start, end);
        advance();
        if (!parse_suite(indent)) return false;
        for (;;) {
            // Handlers must stand at the try's column. except and the try's else are written with
            // the catch tag and finally with its own; any other token ends the chain.
            if (column_of(token_pos) != indent) break;
            std::uint8_t tag = xkCatch;
            if (token_kind == tkFinally)
                tag = xkFinally;
            else if (token_kind != tkCatch && token_kind != tkElse)
                break;
            const int at = token_pos;
            if (!head_end(end)) return false;
            write_item(tags[tag], at, end);
            advance();
            if (!parse_suite(indent)) return false;
        }
        write_item(tags[xkTryEnd], last_pos_, last_end());
        return true;
    }
    case tkWith: {
        // A block: its head is plain code, and its statements join this list.
        open_code(run);
        if (!head_end(end)) return false;
        // The head's colon becomes the run's end, and the body's simple statements then extend the
        // same code item. Example: 'with open(p) as f:' followed by an indented 'data = f.read()'
        // gives one code item from 'with' to the end of f.read().
        run.end = end;
        advance();
        if (!at_line_end()) return parse_simple_line(run);
        skip_line_ends();
        const int col = token_kind == tkEof ? -1 : column_of(token_pos);
        if (col <= indent) {
            set_error(errNoBlock);
            return false;
        }
        // nesting_scope bounds depth here because this body does not pass through parse_list.
        nesting_scope scope(*this);
        if (scope.too_deep()) return false;
        return parse_statements(col, run);
    }
    default:
        break;
    }
    if (word_is("match") && match_statement()) {
        close_code(run);
        if (!head_end(end)) return false;
        write_item(tags[xkSwitch], start, end);
        advance();
        skip_line_ends();
        // The case lines take the column of the first line after the head, which must be deeper
        // than the match.
        const int col = token_kind == tkEof ? -1 : column_of(token_pos);
        if (col <= indent) {
            set_error(errNoBlock);
            return false;
        }
        for (;;) {
            skip_line_ends();
            if (token_kind == tkEof) break;
            const int at = column_of(token_pos);
            if (at >= 0 && at < col) break;
            if (at != col) {
                set_error(errIndent);
                return false;
            }
            if (!word_is("case")) {
                set_error(errNoCase);
                return false;
            }
            const int case_pos = token_pos;
            advance();
            if (at_line_end() || token_kind == tkColon) {
                set_error(errSyntax);
                return false;
            }
            // "case _:" is the default branch; "case _ if ...:" is not.
            const bool wild = token_kind == tkIdent && token_text() == wildcard;
            const int wild_pos = token_pos;
            if (!head_end(end)) return false;
            // last_pos_ is the token just before the colon, so the branch is the default only when
            // that token is the '_' itself; in 'case _ if x:' it is x.
            write_item(tags[wild && last_pos_ == wild_pos ? xkElse : xkCase], case_pos, end);
            advance();
            if (!parse_suite(col)) return false;
        }
        write_item(tags[xkSwitchEnd], last_pos_, last_end());
        return true;
    }
    return parse_simple_line(run);
}

// Reads simple statements separated by ';'. A trailing ';' before the line end is allowed;
// anything else left on the line is errSyntax.
bool Tpythonparser::parse_simple_line(code_run& run) {
    for (;;) {
        if (!parse_simple(run)) return false;
        if (token_kind == tkSemicolon) {
            advance();
            if (at_line_end()) return true;
            continue;
        }
        if (at_line_end()) return true;
        set_error(errSyntax);
        return false;
    }
}

// return, break and continue get their own items, and raise gets the goto tag. A compound keyword,
// ':' or ';' here is errSyntax, as the if in 'x = 1; if y: pass'. Plain code extends the run and
// moves its end to the statement's last token; a jump closes the run first and takes an item of
// its own.
bool Tpythonparser::parse_simple(code_run& run) {
    std::uint8_t tag = xkCode;
    switch (token_kind) {
    case tkReturn: tag = xkReturn; break;
    case tkBreak: tag = xkBreak; break;
    case tkContinue: tag = xkContinue; break;
    case tkRaise: tag = xkGoto; break;
    case tkIf:
    case tkElseIf:
    case tkElse:
    case tkFor:
    case tkWhile:
    case tkTry:
    case tkCatch:
    case tkFinally:
    case tkWith:
    case tkFunction:
    case tkFunctionDef:
    case tkColon:
    case tkSemicolon:
        set_error(errSyntax);
        return false;
    default:
        break;
    }
    const int start = token_pos;
    if (tag == xkCode) open_code(run);
    while (!at_line_end() && token_kind != tkSemicolon) {
        if (token_kind == tkUnclosed) {
            unclosed_error();
            return false;
        }
        advance();
    }
    if (tag == xkCode) {
        run.end = last_end();
        return true;
    }
    close_code(run);
    write_item(tags[tag], start, last_end());
    return true;
}

} // namespace quill
