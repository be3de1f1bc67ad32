/*
 * Tokenizes PL/SQL text and turns its statement lists into tagged position ranges in the xml
 * output. read_token sorts each character run into a token kind, with keywords taken from
 * pl_keywords. parse_block walks one statement list and hands IF, the loops, EXIT, CASE, FORALL
 * and exception sections to their own methods, which call parse_block again for their nested
 * lists. Runs of plain statements and program-unit heads share one open code item, whose end is
 * kept in a block's pending field and written by flush before any structured item. BEGIN ... END
 * inside a list adds no item of its own and is only counted in block::depth. The handlers_next_
 * flag carries one bit from an exception section into the next parse_block call.
 */
#include "converters/pl2xmls.h"

#include <array>

namespace quill {

namespace {

// Keyword lookup through find_keyword uses this table, which the constructor installs. FUNCTION,
// PROCEDURE, PACKAGE, IS and AS are not in it, so they arrive as identifiers that unit_head checks
// by their text.
constexpr keyword_entry pl_keywords[] = {
    {"BEGIN", tkBegin}, {"END", tkEnd},       {"EXCEPTION", tkCatch}, {"IF", tkIf},
    {"THEN", tkThen},   {"ELSE", tkElse},     {"ELSIF", tkElseIf},    {"LOOP", tkLoop},
    {"EXIT", tkBreak},  {"WHEN", tkWhen},     {"WHILE", tkWhile},     {"FOR", tkFor},
    {"FORALL", tkForAll}, {"CASE", tkCase},   {"RAISE", tkRaise},     {"RETURN", tkReturn},
    {"GOTO", tkGoto},
};

// Bit flags, so one table entry can hold several classes; a letter carries both ccLetter and
// ccWordPart.
enum char_class : std::uint8_t {
    ccSpace = 1,  // tab, line feed, carriage return, blank
    ccLetter = 2,
    ccWordPart = 4, // letters, digits, "#", "$", ".", "_"
};

// Built at compile time. Every byte outside the listed sets keeps 0 and has no class, and this
// includes every byte of 0x80 and above.
constexpr std::array<std::uint8_t, 256> make_char_classes() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\n', '\r'})
        t[c] |= ccSpace;
    for (unsigned char c : {'#', '$', '.', '_'})
        t[c] |= ccWordPart;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= ccWordPart;
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] |= ccLetter | ccWordPart;
        t[c - 'a' + 'A'] |= ccLetter | ccWordPart;
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> char_classes = make_char_classes();

// The cast through unsigned char makes bytes above 127 index the table rather than go negative.
bool has_class(char c, std::uint8_t cls) {
    return (char_classes[static_cast<unsigned char>(c)] & cls) != 0;
}

// Operators read as one token ("<<" without a closing ">>", "-", "/", "<").
constexpr std::uint8_t tkOperator = tkSymbol;

// The words that can follow a FORALL head.
constexpr std::string_view dml_words[] = {"INSERT", "UPDATE", "DELETE", "MERGE", "EXECUTE"};

} // namespace

Tplsparser::Tplsparser() { set_keywords(pl_keywords, std::size(pl_keywords)); }

// Reads one token at token_pos; every branch sets token_kind, and token_len starts at 1 for the
// one-character kinds. An unterminated string or comment still becomes a token (tkOpenString,
// tkOpenComment) reaching to the end of the text, so the parser can go on after set_error.
void Tplsparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    const char next = ch(pos + 1);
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
    } else if (c == '"' || c == '\'') {
        // No escape is recognised: the string ends at the next matching quote, so a doubled quote
        // reads as two adjacent strings.
        while (ch(p) != c && ch(p) != end_marker)
            ++p;
        if (ch(p) == c) {
            token_kind = tkString;
            token_len = p + 1 - pos;
        } else {
            token_kind = tkOpenString;
            token_len = p - pos;
            set_error(errNoQuote);
        }
    } else if (c == '-' && next == '-') {
        while (ch(p) != '\n' && ch(p) != '\r' && ch(p) != end_marker)
            ++p;
        token_kind = tkComment;
        token_len = p - pos;
    } else if (c == '/' && next == '*') {
        p = pos + 2;
        while (!(ch(p) == '*' && ch(p + 1) == '/') && ch(p) != end_marker)
            ++p;
        if (ch(p) == end_marker) {
            token_kind = tkOpenComment;
            token_len = p - pos;
            set_error(errOpenComment);
        } else {
            token_kind = tkComment;
            token_len = p + 2 - pos;
        }
    } else if (c == '<' && next == '<') {
        // "<<name>>" on one line is a label. A search that found no ">>" up to
        // the line end holds for every later "<<" before that end, so a line
        // full of "<<" is searched once.
        if (pos == 1) label_miss_from_ = label_miss_end_ = 0;
        // The miss cache is cleared when reading starts again at position 1, so a span from an
        // earlier text is never reused.
        p = pos + 2;
        // When pos lies inside the last failed span, the search resumes at that span's end, a line
        // end or the end of the text, and stops at once. Example: in 'a << b << c' the first '<<'
        // at 3 fails at the line end 12, so the '<<' at 8 starts at 12 and becomes an operator.
        if (pos > label_miss_from_ && pos < label_miss_end_) p = label_miss_end_;
        while (!(ch(p) == '>' && ch(p + 1) == '>') && ch(p) != '\n' && ch(p) != '\r' &&
               ch(p) != end_marker)
            ++p;
        // Only a miss is cached; a label that is found leaves the earlier miss span in place.
        if (ch(p) != '>') {
            label_miss_from_ = pos;
            label_miss_end_ = p;
        }
        if (ch(p) == '>') {
            token_kind = tkLabel;
            token_len = p + 2 - pos;
        } else {
            // Without '>>' only the two '<' form the token, so the text after them is read
            // normally.
            token_kind = tkOperator;
            token_len = 2;
        }
    } else if (c == ';') {
        token_kind = tkSemicolon;
    } else if (c == '(') {
        token_kind = tkOpenParen;
    } else if (c == ')') {
        token_kind = tkCloseParen;
    } else if (c == '-' || c == '/' || c == '<') {
        token_kind = tkOperator;
    } else if (has_class(c, ccLetter)) {
        while (has_class(ch(p), ccWordPart))
            ++p;
        token_len = p - pos;
        if (!find_keyword()) token_kind = tkIdent;
    } else {
        // Anything else, including digits and characters such as '=', ',' or ':', is one tkOther
        // character with errSyntax recorded; parse_block passes tkOther over.
        token_kind = tkOther;
        set_error(errSyntax);
    }
}

// Closes the open code item by writing its end. A block with pending 0 has no item open, so a
// second call writes nothing.
void Tplsparser::flush(block& b) {
    if (b.pending > 0) {
        append_number(b.pending);
        b.pending = 0;
    }
}

// Only ASCII a to z in the token text are upper-cased, so `upper` must already be upper case. The
// lengths must match exactly, so 'IS' does not match 'ISX'.
bool Tplsparser::word_is(std::string_view upper) const {
    const std::string_view text = token_text();
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < upper.size(); ++i) {
        char c = text[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

bool Tplsparser::at_dml() const {
    if (token_kind != tkIdent) return false;
    for (const std::string_view word : dml_words)
        if (word_is(word)) return true;
    return false;
}

// Reads ahead with next_token. On any failure give_up puts back the token and the error code and
// position seen on entry, so errors raised during the look-ahead do not stay.
bool Tplsparser::unit_head(bool& package) {
    const int pos = token_pos, len = token_len;
    const std::uint8_t kind = token_kind;
    const std::uint8_t code = error_code;
    const int at = error_pos;
    const auto give_up = [&] {
        token_pos = pos;
        token_len = len;
        token_kind = kind;
        error_code = code;
        error_pos = at;
        return false;
    };
    if (word_is("CREATE")) {
        next_token();
        if (word_is("OR")) {
            next_token();
            if (!word_is("REPLACE")) return give_up();
            next_token();
        }
        if (word_is("EDITIONABLE") || word_is("NONEDITIONABLE")) next_token();
    }
    package = false;
    if (word_is("PACKAGE")) {
        package = true;
        next_token();
        if (word_is("BODY")) next_token();
    } else if (word_is("TYPE")) {
        package = true;
        next_token();
        // TYPE counts only as TYPE BODY; a plain 'TYPE t IS TABLE OF ...' is a declaration ended
        // by ';' and gives up here.
        if (!word_is("BODY")) return give_up();
        next_token();
    } else if (word_is("PROCEDURE") || word_is("FUNCTION")) {
        next_token();
    } else {
        return give_up();
    }
    // The head runs to IS or AS outside parentheses.
    for (int parens = 0;; next_token()) {
        switch (token_kind) {
        case tkOpenParen:
            ++parens;
            break;
        case tkCloseParen:
            --parens;
            break;
        case tkIdent:
            if (parens <= 0 && (word_is("IS") || word_is("AS"))) return true;
            break;
        // A ';' before IS or AS marks a forward declaration such as 'PROCEDURE p(a NUMBER);',
        // which the caller then reads as plain code; BEGIN, END and the end of the text give up
        // the same way.
        case tkSemicolon:
        case tkEof:
        case tkBegin:
        case tkEnd:
            return give_up();
        default:
            break;
        }
    }
}

// Example: for 'END my_proc;' the ';' becomes the current token, which the caller's list then
// passes. In any other case the identifier is made current again, and its kind is set again
// because next_token changed it.
void Tplsparser::pass_end_name() {
    if (token_kind != tkIdent) return;
    const int pos = token_pos, len = token_len;
    next_token();
    if (token_kind == tkSemicolon) return;
    token_pos = pos;
    token_len = len;
    token_kind = tkIdent;
}

// IF ... THEN ... {ELSIF ... THEN ...} [ELSE ...] END IF: each ELSIF opens a
// list (marked from its "IF") holding a nested conditional; all of them close
// over the IF of END IF.
bool Tplsparser::if_statement(block& b) {
    // Each branch list read by parse_block(false) stops without consuming ELSE, ELSIF, WHEN or
    // END, so the token that stopped it shows which part comes next.
    const auto at_branch_end = [this] {
        return token_kind == tkElse || token_kind == tkEnd || token_kind == tkElseIf;
    };
    flush(b);
    open_item(tags[xkIf]);
    if (!close_item(11)) return false;
    next_token();
    if (!parse_block(false)) return false;
    if (!at_branch_end()) {
        set_error(13);
        return false;
    }
    // Counts the ELSIF lists left open, so that END IF can write the same number of closing pairs.
    // Example: IF a THEN x; ELSIF b THEN y; ELSIF c THEN z; END IF gives 2: two
    // if-end/statement-end pairs, then the outer if-end.
    int chained = 0;
    while (token_kind == tkElseIf) {
        // The position of the 'IF' inside 'ELSIF', three characters in.
        const int at = token_pos + 3;
        xml += tags[xkStatement];
        append_number(at);
        xml += '-';
        append_number(at + 2);
        xml += tags[xkIf];
        append_number(at);
        xml += '-';
        if (!close_item(11)) return false;
        next_token();
        if (!parse_block(false)) return false;
        ++chained;
        if (!at_branch_end()) {
            set_error(13);
            return false;
        }
    }
    if (token_kind == tkElse) {
        next_token();
        if (!parse_block(false)) return false;
        // After ELSE only END may follow; a second ELSE or an ELSIF here is an error.
        if (token_kind != tkEnd) {
            set_error(13);
            return false;
        }
    }
    next_token();
    if (token_kind != tkIf) {
        set_error(13);
        return false;
    }
    for (int i = 0; i < chained; ++i) {
        emit_item(tags[xkIfEnd]);
        emit_item(tags[xkStatementEnd]);
    }
    emit_item(tags[xkIfEnd]);
    next_token();
    return true;
}

// FOR and WHILE: the head runs to LOOP; "</for>" and "</whiledo>" cover the
// LOOP of END LOOP.
bool Tplsparser::loop_statement(block& b) {
    // The closing tag is taken as tags[open + 1], the kind right after the opening one.
    const xml_kind open = token_kind == tkFor ? xkFor : xkWhileDo;
    flush(b);
    open_item(tags[open]);
    if (!close_item(23)) return false;
    next_token();
    if (!parse_block(false)) return false;
    if (token_kind != tkSemicolon && token_kind != tkElse && token_kind != tkEnd &&
        token_kind != tkElseIf) {
        set_error(33);
        return false;
    }
    next_token();
    if (token_kind != tkLoop) {
        set_error(errNoLoop);
        return false;
    }
    // Written while the current token is the LOOP of END LOOP.
    emit_item(tags[open + 1]);
    next_token();
    return true;
}

// LOOP ... END LOOP: "</loop>" covers END LOOP.
bool Tplsparser::plain_loop(block& b) {
    flush(b);
    emit_item(tags[xkLoop]);
    next_token();
    if (!parse_block(false)) return false;
    if (token_kind != tkSemicolon && token_kind != tkElse && token_kind != tkEnd &&
        token_kind != tkElseIf) {
        set_error(errNoSemicolon);
        return false;
    }
    // The loop-end item runs from END to the last character of LOOP. Example: END at 100 and LOOP
    // at 104 give 100-107.
    xml += tags[xkLoopEnd];
    append_number(token_pos);
    xml += '-';
    next_token();
    if (token_kind != tkLoop) {
        set_error(errNoLoop);
        return false;
    }
    append_number(token_pos + token_len - 1);
    next_token();
    return true;
}

// EXIT is a break; EXIT WHEN c is a conditional holding the break.
bool Tplsparser::exit_statement(block& b) {
    flush(b);
    // The span of the EXIT word itself, used by every item written here.
    const int start = token_pos, end = token_pos + token_len - 1;
    const auto write_exit = [&](xml_kind kind) {
        xml += tags[kind];
        append_number(start);
        xml += '-';
        append_number(end);
    };
    next_token();
    // Without WHEN, the token after EXIT (normally the ';') stays current for the caller's list to
    // pass.
    if (token_kind != tkWhen) {
        write_exit(xkBreak);
        return true;
    }
    // With WHEN, the conditional opens at the current WHEN and close_item reads its condition. It
    // holds a one-statement list whose break covers the EXIT word.
    open_item(tags[xkIf]);
    if (!close_item(10)) return false;
    write_exit(xkStatement);
    write_exit(xkBreak);
    write_exit(xkStatementEnd);
    emit_item(tags[xkIfEnd]);
    return true;
}

// CASE (also the handlers of an exception section): the head runs up to the
// first WHEN; each WHEN ... THEN is a branch, ELSE the default one.
bool Tplsparser::case_statement(block& b) {
    flush(b);
    open_item(tags[xkSwitch]);
    if (!close_item(8)) return false;
    // Branches repeat until END. Each WHEN body is its own list, and an ELSE branch is the last
    // one read.
    while (token_kind != tkEnd) {
        if (token_kind == tkElse) {
            emit_item(tags[xkElse]);
            next_token();
            if (!parse_block(false)) return false;
            if (token_kind == tkSemicolon) next_token();
            break;
        }
        if (token_kind == tkWhen) {
            open_item(tags[xkCase]);
            if (!close_item(11)) return false;
            next_token();
            if (!parse_block(false)) return false;
            if (token_kind == tkSemicolon) next_token();
            continue;
        }
        // The end of the text, or a branch that ended at something other than
        // WHEN, ELSE or END.
        set_error(token_kind == tkEof ? errUnexpectedEof : 3);
        return false;
    }
    if (token_kind != tkEnd) {
        set_error(token_kind == tkEof ? errUnexpectedEof : 33);
        return false;
    }
    // The switch-end starts at END and reaches the end of CASE for END CASE, or the end of the END
    // word alone when no CASE follows, as after exception handlers.
    xml += tags[xkSwitchEnd];
    append_number(token_pos);
    xml += '-';
    const int end_last = token_pos + token_len - 1;
    next_token();
    append_number(token_kind == tkCase ? token_pos + token_len - 1 : end_last);
    if (token_kind != tkSemicolon) skip_to(10);
    return true;
}

// FORALL ... DML statement;: a loop whose body is that one statement.
bool Tplsparser::forall_statement(block& b) {
    flush(b);
    open_item(tags[xkFor]);
    // Everything from FORALL up to the first DML word is the loop head; a ';' or the end of the
    // text before one gives errNoSql.
    for (;;) {
        if (at_dml()) break;
        if (token_kind == tkSemicolon || token_kind == tkEof) {
            set_error(errNoSql);
            return false;
        }
        next_token();
    }
    // Ends the head one position before the DML word. Example: with INSERT at 40 in 'FORALL i IN
    // 1..n INSERT ...', the head ends at 39.
    append_number(token_pos - 1);
    emit_item(tags[xkStatement]);
    // The body is one code item from the DML word through what close_item reads, wrapped in its
    // own statement list.
    open_item(tags[xkCode]);
    if (!close_item(10)) return false;
    emit_item(tags[xkStatementEnd]);
    emit_item(tags[xkForEnd]);
    return true;
}

// The bool is ignored, so top-level and nested lists are read alike. Every list emits a statement
// item first and ends through end_list. nesting_scope bounds the recursion that runs through the
// statement methods.
bool Tplsparser::parse_block(bool) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    block b;
    // Only the list parsed right after the tkCatch case is a handler list. The flag is cleared at
    // once, so lists nested inside the handlers are ordinary.
    const bool handlers = handlers_next_ && token_kind == tkCase;
    handlers_next_ = false;
    const auto end_list = [&] {
        flush(b);
        emit_item(tags[xkStatementEnd]);
    };
    emit_item(tags[xkStatement]);
    for (;;) {
        switch (token_kind) {
        // At the end of the text an ordinary list ends normally, but a handler list fails.
        case tkEof:
            if (handlers) set_error(errStatement);
            end_list();
            return !handlers;
        case tkSemicolon:
            // A handler list ends at the ';' after its END without consuming it. The exception end
            // item is then written before the enclosing list passes the ';'.
            if (handlers) {
                end_list();
                return true;
            }
            next_token();
            break;
        case tkElse:
        case tkElseIf:
        case tkWhen:
            // Inside a handler list these words are skipped instead of ending it.
            if (handlers) {
                next_token();
                break;
            }
            end_list();
            return true;
        case tkEnd:
            // An END with depth above zero closes a BEGIN or package head opened in this list and
            // is consumed. With depth 0 the END belongs to the enclosing construct, so the list
            // ends there.
            if (b.depth > 0) {
                next_token();
                --b.depth;
                pass_end_name(); // "END name;" of a procedure or package
                break;
            }
            end_list();
            return true;
        // BEGIN adds no item: the block's statements join this list, and only depth records it.
        case tkBegin:
            next_token();
            ++b.depth;
            break;
        case tkSpace:
        case tkComment:
        case tkOther:
        case tkOpenComment:
        case tkOpenString:
            next_token();
            break;
        case tkIdent:
        case tkRaise: {
            // The head of a procedure, function or package joins the code
            // before its declarations; a package's END closes it like a BEGIN.
            bool package = false;
            const int head = token_pos;
            // Example: in 'CREATE OR REPLACE PROCEDURE p(a NUMBER) IS x NUMBER; BEGIN ... END p;'
            // the code item opens at CREATE with its end at IS. The declaration x NUMBER then
            // extends the same item, since pending is no longer 0.
            if (token_kind == tkIdent && unit_head(package)) {
                if (b.pending == 0) {
                    xml += tags[xkCode];
                    append_number(head);
                    xml += '-';
                }
                b.pending = token_pos + token_len - 1;
                if (package) ++b.depth;
                next_token();
                break;
            }
            // Consecutive plain statements share one code item: a new one opens only when none is
            // pending, and each statement moves its end. Example: 'x := 1; y := 2;' gives one item
            // from x to where skip_to stops after the second statement.
            if (b.pending == 0) open_item(tags[xkCode]);
            b.pending = skip_to(10);
            // skip_to returns 0 on failure, which ends the list with false.
            if (b.pending == 0) return false;
            break;
        }
        case tkLabel:
            flush(b);
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkGoto:
        case tkReturn:
            flush(b);
            open_item(tags[token_kind == tkGoto ? xkGoto : xkReturn]);
            if (!close_item(10)) return false;
            break;
        case tkBreak:
            if (!exit_statement(b)) return false;
            break;
        case tkIf:
            if (!if_statement(b)) return false;
            break;
        case tkFor:
        case tkWhile:
            if (!loop_statement(b)) return false;
            break;
        case tkLoop:
            if (!plain_loop(b)) return false;
            break;
        case tkCase:
            if (!case_statement(b)) return false;
            break;
        case tkCatch:
            // The handlers are parsed as a CASE statement that takes the END of
            // the enclosing BEGIN block and ends at the ";" after it.
            flush(b);
            emit_item(tags[xkExcept]);
            // Setting the kind makes the nested parse_block see tkCase with handlers_next_ set. It
            // then starts a handler list whose first statement is a case_statement headed at
            // EXCEPTION.
            token_kind = tkCase;
            handlers_next_ = true;
            if (!parse_block(false)) return false;
            emit_item(tags[xkExceptEnd]);
            // The END read as the handlers' end also closes the BEGIN that this list counted, so
            // depth drops here and not in the tkEnd case.
            if (b.depth >= 1) --b.depth;
            break;
        case tkForAll:
            if (!forall_statement(b)) return false;
            break;
        // Other tokens at a statement start, such as THEN, a string or an operator, record
        // errStatement and are skipped, so the list goes on.
        default:
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

} // namespace quill
