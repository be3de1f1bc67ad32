/*
 * Turns SQL batch text into the statement markup. read_token cuts the text into blanks, quoted
 * strings, comments, whole parenthesised groups, labels and words. It folds BEGIN TRY, BEGIN
 * CATCH, END TRY and END CATCH into single tokens, and it reads a CASE expression on to its END
 * and an UPDATE on to its SET. parse_block walks the tokens and recurses once per nested list.
 * statement_end finds where a plain statement stops and puts the cursor back on that statement's
 * last token. Several helpers save and restore token_pos, token_len and token_kind around their
 * look-aheads.
 */
#include "converters/tsql2xmls.h"

#include <array>
#include <vector>

namespace quill {

namespace {

// Words are matched upper-cased. TRY, CATCH, TRANSACTION, TRAN and DISTRIBUTED are joined to a
// BEGIN or END right before them by read_token. CASE, UPDATE, END and SET drive compound_end. The
// kinds listed in statement_end's switch start a new statement, while tkSqlStatement words and
// identifiers become plain code.
constexpr keyword_entry tsql_keywords[] = {
    {"BEGIN", tkBegin},
    {"END", tkEnd},
    {"IF", tkIf},
    {"ELSE", tkElse},
    {"WHILE", tkWhile},
    {"BREAK", tkBreak},
    {"CONTINUE", tkContinue},
    {"RETURN", tkReturn},
    {"TRY", tkTryBlock},
    {"CATCH", tkCatchBlock},
    {"GOTO", tkGoto},
    {"RAISERROR", tkRaise},
    {"TRANSACTION", tkTransaction},
    {"TRAN", tkTransaction},
    {"DISTRIBUTED", tkTransaction},
    {"UPDATE", tkUpdate},
    {"SET", tkSet},
    {"CASE", tkCase},
    {"BACKUP", tkSqlStatement},
    {"BULK", tkSqlStatement},
    {"CHECKPOINT", tkSqlStatement},
    {"CREATE", tkSqlStatement},
    {"COMMIT", tkSqlStatement},
    {"DECLARE", tkSqlStatement},
    {"DBCC", tkSqlStatement},
    {"DENY", tkSqlStatement},
    {"DUMP", tkSqlStatement},
    {"GRANT", tkSqlStatement},
    {"KILL", tkSqlStatement},
    {"LOAD", tkSqlStatement},
    {"READTEXT", tkSqlStatement},
    {"FETCH", tkSqlStatement},
    {"OPEN", tkSqlStatement},
    {"CLOSE", tkSqlStatement},
    {"DEALLOCATE", tkSqlStatement},
    {"GO", tkSqlStatement},
    {"DROP", tkSqlStatement},
    {"DELETE", tkSqlStatement},
    {"PRINT", tkSqlStatement},
    {"EXEC", tkSqlStatement},
    {"EXECUTE", tkSqlStatement},
    {"ROLLBACK", tkSqlStatement},
    {"WAITFOR", tkSqlStatement},
    {"ALTER", tkSqlStatement},
    {"BACKUP", tkSqlStatement},
    {"BULK", tkSqlStatement},
    {"CHECKPOINT", tkSqlStatement},
    {"RECONFIGURE", tkSqlStatement},
    {"RESTORE", tkSqlStatement},
    {"REVOKE", tkSqlStatement},
    {"SAVE", tkSqlStatement},
    {"SELECT", tkSqlStatement},
    {"SETUSER", tkSqlStatement},
    {"SHUTDOWN", tkSqlStatement},
    {"TRUNCATE", tkSqlStatement},
    {"UPDATETEXT", tkSqlStatement},
    {"USE", tkSqlStatement},
    {"WRITETEXT", tkSqlStatement},
    {"UPDATE", tkSqlStatement},
    {"INSERT", tkSqlStatement},
};

// Bit flags, so letters carry both word classes. With these sets "@total" and "dbo.orders" each
// read as one word, and "-" is left to comments and the operator token.
enum char_class : std::uint8_t {
    ccSpace = 1,     // tab, line feed, carriage return, blank
    ccWordStart = 2, // "@", "_" and letters
    ccWordPart = 4,  // letters, digits, "#", "$", ".", "@", "_"
};

constexpr std::array<std::uint8_t, 256> make_char_classes() {
    std::array<std::uint8_t, 256> t{};
    for (unsigned char c : {' ', '\t', '\n', '\r'})
        t[c] |= ccSpace;
    for (unsigned char c : {'@', '_'})
        t[c] |= ccWordStart;
    for (unsigned char c : {'#', '$', '.', '@', '_'})
        t[c] |= ccWordPart;
    for (int c = '0'; c <= '9'; ++c)
        t[c] |= ccWordPart;
    for (int c = 'a'; c <= 'z'; ++c) {
        t[c] |= ccWordStart | ccWordPart;
        t[c - 'a' + 'A'] |= ccWordStart | ccWordPart;
    }
    return t;
}

constexpr std::array<std::uint8_t, 256> char_classes = make_char_classes();

bool has_class(char c, std::uint8_t cls) {
    return (char_classes[static_cast<unsigned char>(c)] & cls) != 0;
}

// "-" and "/" on their own.
constexpr std::uint8_t tkOperator = tkSymbol;

} // namespace

Ttsqlsparser::Ttsqlsparser() { set_keywords(tsql_keywords, std::size(tsql_keywords)); }

int Ttsqlsparser::space_len(int pos) const {
    int p = pos;
    while (has_class(ch(p), ccSpace))
        ++p;
    return p - pos;
}

int Ttsqlsparser::word_len(int pos) const {
    if (!has_class(ch(pos), ccWordStart)) return 0;
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    return p - pos;
}

// pos is on the opening quote, and the same character closes the string. The result is the length
// with both quotes, or minus the length up to the end marker when the string is not closed; for
// example, 'ab' gives 4.
int Ttsqlsparser::string_len(int pos) const {
    const char quote = ch(pos);
    int p = pos + 1;
    while (ch(p) != quote && ch(p) != end_marker)
        ++p;
    return ch(p) == quote ? p + 1 - pos : -(p - pos);
}

int Ttsqlsparser::block_comment_len(int pos) const {
    if (ch(pos) != '/' || ch(pos + 1) != '*') return 0;
    int p = pos + 2;
    while (!(ch(p) == '*' && ch(p + 1) == '/') && ch(p) != end_marker)
        ++p;
    return ch(p) == end_marker ? -(p - pos) : p + 2 - pos;
}

int Ttsqlsparser::line_comment_len(int pos) const {
    if (ch(pos) != '-' || ch(pos + 1) != '-') return 0;
    int p = pos + 2;
    while (ch(p) != '\n' && ch(p) != '\r' && ch(p) != end_marker)
        ++p;
    return p - pos;
}

// Adds up blanks, "--" comments and closed block comments. An unclosed block comment has a
// negative length and ends the gap before it. Used to look past such filler for a label's ":" or
// for the word after BEGIN or END.
int Ttsqlsparser::gap_len(int pos) const {
    int p = pos;
    for (;;) {
        int len = space_len(p);
        if (len == 0) len = line_comment_len(p);
        if (len == 0) len = block_comment_len(p);
        if (len <= 0) return p - pos;
        p += len;
    }
}

// find_keyword_upper works on the current token and overwrites token_kind, so this points the
// token at pos and len, looks up the word and then puts all three fields back. A result of -1
// means no keyword, and no token kind can equal it.
int Ttsqlsparser::keyword_at(int pos, int len) {
    const int saved_pos = token_pos, saved_len = token_len;
    const std::uint8_t saved_kind = token_kind;
    token_pos = pos;
    token_len = len;
    const int kind = find_keyword_upper() ? token_kind : -1;
    token_pos = saved_pos;
    token_len = saved_len;
    token_kind = saved_kind;
    return kind;
}

// Returns the exclusive end of the part that opening starts at pos, or minus the end marker's
// position when it is not closed. open is a stack: "(" pushes a group, CASE and UPDATE push
// themselves, a ")" pops only a group, and the part ends when the stack is empty. Example: for
// "CASE WHEN (a) THEN 1 END" at 0, the group is pushed and popped, END pops CASE, and the result
// is 24, just past END.
int Ttsqlsparser::compound_end(int pos, std::uint8_t opening) {
    // What closes each open part: ")" for a group, END for CASE, SET for UPDATE.
    std::vector<std::uint8_t> open{opening};
    int p = pos + (opening == tkParenGroup ? 1 : word_len(pos));
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -p;
        int len = 0;
        if (c == '(') {
            open.push_back(tkParenGroup);
            len = 1;
        } else if (c == ')') {
            len = 1;
            if (open.back() == tkParenGroup) {
                open.pop_back();
                if (open.empty()) return p + 1;
            }
        } else if (c == '"' || c == '\'') {
            len = string_len(p);
        } else if ((len = line_comment_len(p)) != 0 || (len = block_comment_len(p)) != 0) {
        } else if ((len = word_len(p)) > 0) {
            const int kind = keyword_at(p, len);
            if (kind == tkCase || kind == tkUpdate) {
                open.push_back(static_cast<std::uint8_t>(kind));
            } else if ((kind == tkEnd && open.back() == tkCase) ||
                       (kind == tkSet && open.back() == tkUpdate)) {
                open.pop_back();
                if (open.empty()) return p + len;
            }
        } else {
            len = space_len(p);
        }
        p += len > 0 ? len : len < 0 ? -len : 1; // an open string or comment ends at the marker
    }
}

void Ttsqlsparser::read_token() {
    tsparser::read_token();
    const int pos = token_pos;
    const char c = ch(pos);
    int len = 0;
    token_len = 1;
    if (c == end_marker) {
        token_kind = tkEof;
        set_error(errUnexpectedEof);
    } else if (has_class(c, ccSpace)) {
        token_kind = tkSpace;
        token_len = space_len(pos);
    } else if (c == '"' || c == '\'') {
        len = string_len(pos);
        token_kind = len > 0 ? tkString : tkOpenString;
        token_len = len > 0 ? len : -len;
        if (len < 0) set_error(errNoQuote);
    } else if (c == '(') {
        const int end = compound_end(pos, tkParenGroup);
        token_kind = end > 0 ? tkParenGroup : tkUnclosed;
        token_len = end > 0 ? end - pos : -end - pos;
        if (end < 0) set_error(errNoCloseParen);
    } else if ((len = line_comment_len(pos)) > 0) {
        token_kind = tkComment;
        token_len = len;
    } else if ((len = block_comment_len(pos)) != 0) {
        token_kind = len > 0 ? tkComment : tkOpenComment;
        token_len = len > 0 ? len : -len;
        if (len < 0) set_error(errOpenComment);
    } else if (c == '-' || c == '/') {
        token_kind = tkOperator;
    } else if (c == ':') {
        token_kind = tkColon;
    } else if ((len = word_len(pos)) > 0) {
        token_len = len;
        if (!find_keyword_upper()) {
            // a word followed by ":" is a label covering both
            const int after = pos + len + gap_len(pos + len);
            // Example: in "retry :" the gap after the five letters is one blank and the colon is
            // at 6, so the label is 7 characters long. The source_len test keeps the colon within
            // the source text.
            if (ch(after) == ':' && after < source_len) {
                token_kind = tkLabel;
                token_len = after + 1 - pos;
            } else {
                token_kind = tkIdent;
            }
        } else if (token_kind == tkBegin) {
            // BEGIN TRY, BEGIN CATCH and BEGIN TRAN[SACTION] are read as one token
            const int next = pos + len + gap_len(pos + len);
            const int next_len = word_len(next);
            const int kind = next_len > 0 ? keyword_at(next, next_len) : -1;
            // The pair becomes one token over both words and the filler between them. BEGIN TRY
            // gives tkTry and BEGIN CATCH gives tkCatch, while BEGIN TRAN or BEGIN TRANSACTION
            // becomes a plain identifier, that is ordinary code rather than a block.
            if (kind == tkTryBlock || kind == tkCatchBlock || kind == tkTransaction) {
                token_kind = kind == tkTryBlock     ? tkTry
                             : kind == tkCatchBlock ? tkCatch
                                                    : tkIdent;
                token_len = next + next_len - pos;
            }
        } else if (token_kind == tkEnd) {
            // END TRY and END CATCH close their block like END, as one token
            const int next = pos + len + gap_len(pos + len);
            const int next_len = word_len(next);
            const int kind = next_len > 0 ? keyword_at(next, next_len) : -1;
            // The kind stays tkEnd, so parse_block closes a TRY or CATCH block like any END; only
            // the token's length grows over the second word.
            if (kind == tkTryBlock || kind == tkCatchBlock) token_len = next + next_len - pos;
        } else if (token_kind == tkCase || token_kind == tkUpdate) {
            // CASE reads on to its END, UPDATE to its SET, so that neither the
            // branches of a CASE expression nor SET start a statement.
            const int end = compound_end(pos, token_kind);
            // When CASE or UPDATE is not closed, the token becomes end of file at the marker's
            // position, so the parse stops there.
            if (end > 0) {
                token_len = end - pos;
            } else {
                token_pos = -end;
                token_kind = tkEof;
                token_len = 1;
                set_error(errUnexpectedEof);
            }
        }
    } else {
        token_kind = tkOther;
        set_error(errSyntax);
    }
}

// Reads ahead until the next token has one of the kinds listed and returns the inclusive end of
// the token before it. The cursor is put back on that token, so the caller's next_token reaches
// the new statement. Example: for "PRINT 1 GOTO x", the GOTO stops the scan, the cursor goes back
// to the blank at 7, and 7 is returned. Any other kind also stops the scan when next_token did not
// move the cursor.
int Ttsqlsparser::statement_end() {
    for (;;) {
        const int pos = token_pos, len = token_len;
        const std::uint8_t kind = token_kind;
        next_token();
        switch (token_kind) {
        case tkEof:
        case tkBegin:
        case tkTry:
        case tkCatch:
        case tkElse:
        case tkEnd:
        case tkIf:
        case tkSet:
        case tkWhile:
        case tkBreak:
        case tkUpdate:
        case tkReturn:
        case tkContinue:
        case tkLabel:
        case tkGoto:
        case tkRaise:
        case tkSqlStatement:
            break;
        default:
            if (token_pos != pos || token_len != len) continue;
            break;
        }
        token_pos = pos;
        token_len = len;
        token_kind = kind;
        return pos + len - 1;
    }
}

void Ttsqlsparser::statement_close() { append_number(statement_end()); }

// Reads one statement list. A nested list is a sequence when BEGIN, TRY, CATCH or a blank is at
// the cursor, and then it runs to its END. Otherwise it is a single statement, and the list ends
// as soon as that statement is complete. At the top level the list is a sequence that runs to end
// of file, and an END with no open BEGIN ends it there too. The END, ELSE or last token that ends
// a list is left at the cursor for the caller.
bool Ttsqlsparser::parse_block(bool top_level) {
    nesting_scope scope(*this);
    if (scope.too_deep()) return false;

    bool sequence = true;
    // A list that BEGIN TRY opens takes in the CATCH block after END TRY.
    bool try_block = !top_level && token_kind == tkTry;
    if (!top_level) {
        if (token_kind == tkCatch || token_kind == tkBegin || token_kind == tkTry ||
            token_kind == tkSpace)
            next_token();
        else
            sequence = false;
    }
    int pending = 0; // end of the open "<code/>" item, 0 when none is open
    int depth = 0;   // BEGIN blocks opened inside the list
    const auto flush = [&] {
        if (pending > 0) {
            append_number(pending);
            pending = 0;
        }
    };
    const auto end_list = [&] {
        flush();
        emit_item(tags[xkStatementEnd]);
    };
    // After a statement: a single-statement list ends over its last token.
    const auto statement_done = [&] {
        // In a sequence the statement's last token is passed and the list goes on. A
        // single-statement list ends with the cursor still on that token, which the caller's
        // next_token then passes.
        if (sequence) {
            next_token();
            return false;
        }
        end_list();
        return true;
    };

    emit_item(tags[xkStatement]);
    for (;;) {
        switch (token_kind) {
        case tkEof:
            end_list();
            return true;
        case tkBegin:
        case tkTry:
        case tkCatch:
            // BEGIN TRY and BEGIN CATCH open a block that END TRY or END CATCH closes
            next_token();
            ++depth;
            break;
        case tkElse:
            if (!sequence) {
                end_list();
                return true;
            }
            next_token();
            break;
        case tkEnd:
            // depth counts BEGIN, BEGIN TRY and BEGIN CATCH opened inside the sequence, so the END
            // that matches each of them is passed and only a further END closes the list.
            if (sequence && depth > 0) {
                next_token();
                --depth;
                break;
            }
            // A list opened by BEGIN TRY does not end at END TRY when the token right after it is
            // a CATCH. try_block is then cleared and the CATCH block is read into the same list,
            // so the next END closes both. Otherwise the END is put back for the caller.
            if (try_block) {
                const int end_pos = token_pos, end_len = token_len;
                next_token();
                if (token_kind == tkCatch) {
                    try_block = false;
                    next_token();
                    break;
                }
                token_pos = end_pos;
                token_len = end_len;
                token_kind = tkEnd;
            }
            end_list();
            return true;
        case tkIdent:
        case tkSet:
        case tkUpdate:
        case tkRaise:
        case tkSqlStatement:
            // Consecutive plain statements in a sequence share one code item, which flush closes
            // before the next control statement.
            if (pending == 0) open_item(tags[xkCode]);
            pending = statement_end();
            if (statement_done()) return true;
            break;
        case tkIf: {
            flush();
            open_item(tags[xkIf]);
            // The if item spans the condition: statement_close ends it on the token just before
            // the branch's first statement or its BEGIN.
            statement_close();
            next_token();
            if (!parse_block(false)) return false;
            // The token that ended the then-list is saved so the look-ahead for ELSE can be
            // undone. Without an ELSE it is restored, and statement_done passes it in a sequence.
            const int end_pos = token_pos, end_len = token_len;
            const std::uint8_t end_kind = token_kind;
            next_token();
            if (token_kind == tkElse) {
                next_token();
                if (!parse_block(false)) return false;
            } else {
                token_pos = end_pos;
                token_len = end_len;
                token_kind = end_kind;
            }
            emit_item(tags[xkIfEnd]);
            if (statement_done()) return true;
            break;
        }
        case tkWhile:
            flush();
            open_item(tags[xkWhileDo]);
            statement_close();
            next_token();
            if (!parse_block(false)) return false;
            emit_item(tags[xkWhileDoEnd]);
            if (statement_done()) return true;
            break;
        case tkBreak:
        case tkContinue:
            flush();
            emit_item(tags[token_kind == tkBreak ? xkBreak : xkContinue]);
            if (statement_done()) return true;
            break;
        case tkReturn:
            flush();
            open_item(tags[xkReturn]);
            statement_close();
            if (statement_done()) return true;
            break;
        case tkGoto:
            flush();
            open_item(tags[xkGoto]);
            close_item(26);
            if (statement_done()) return true;
            break;
        // A label emits its tag and is passed without calling statement_done, so a
        // single-statement list goes on to the statement after it.
        case tkLabel:
            flush();
            emit_item(tags[xkLabel]);
            next_token();
            break;
        case tkSpace:
        case tkComment:
        case tkOther:
        case tkOpenComment:
        case tkOpenString:
        case tkUnclosed:
            next_token();
            break;
        default:
            // a stray CASE, TRY or CATCH, a string or group out of place
            set_error(errStatement);
            next_token();
            break;
        }
    }
}

} // namespace quill
