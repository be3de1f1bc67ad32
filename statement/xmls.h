// The converter base: every language converter derives from tsparser, supplies
// a keyword table, a token reader and a block parser, and gets the token cursor,
// the skip modes, the XML writers, the error state and the run from here.
#pragma once

#include "statement/stmtxml.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// Token kinds, one byte shared by all converters.
inline constexpr std::uint8_t tkEndWhile = 0;
inline constexpr std::uint8_t tkCatch = 1;
inline constexpr std::uint8_t tkEndTry = 2;
inline constexpr std::uint8_t tkSub = 3;
inline constexpr std::uint8_t tkProperty = 4;
inline constexpr std::uint8_t tkFunctionDef = 7;
inline constexpr std::uint8_t tkScope = 8;
inline constexpr std::uint8_t tkBlockEnd = 10;
inline constexpr std::uint8_t tkWhere = 11;
inline constexpr std::uint8_t tkElseWhere = 12;
inline constexpr std::uint8_t tkUnclosed = 13;
inline constexpr std::uint8_t tkOther = 14;
inline constexpr std::uint8_t tkOpenComment = 15;
inline constexpr std::uint8_t tkBadNumber = 16;
inline constexpr std::uint8_t tkBadQuote = 17;
inline constexpr std::uint8_t tkSymbol = 18;
inline constexpr std::uint8_t tkEof = 19;
inline constexpr std::uint8_t tkSpace = 20;
inline constexpr std::uint8_t tkComment = 21;
inline constexpr std::uint8_t tkIdent = 22;
inline constexpr std::uint8_t tkNumber = 23;
inline constexpr std::uint8_t tkSemicolon = 24;
inline constexpr std::uint8_t tkColon = 27;
inline constexpr std::uint8_t tkOpenParen = 28;
inline constexpr std::uint8_t tkCloseParen = 29;
inline constexpr std::uint8_t tkBlockBegin = 30;
inline constexpr std::uint8_t tkRightBrace = 31;
inline constexpr std::uint8_t tkStar = 39;
inline constexpr std::uint8_t tkString = 45;
inline constexpr std::uint8_t tkAnd = 48;
inline constexpr std::uint8_t tkBegin = 49;
inline constexpr std::uint8_t tkDo = 52;
inline constexpr std::uint8_t tkElse = 54;
inline constexpr std::uint8_t tkEnd = 55;
inline constexpr std::uint8_t tkFor = 56;
inline constexpr std::uint8_t tkFunction = 57;
inline constexpr std::uint8_t tkIf = 58;
inline constexpr std::uint8_t tkIn = 59;
inline constexpr std::uint8_t tkNot = 61;
inline constexpr std::uint8_t tkOf = 62;
inline constexpr std::uint8_t tkOn = 63;
inline constexpr std::uint8_t tkOr = 64;
inline constexpr std::uint8_t tkRepeat = 67;
inline constexpr std::uint8_t tkSet = 68;
inline constexpr std::uint8_t tkThen = 72;
inline constexpr std::uint8_t tkTo = 74;
inline constexpr std::uint8_t tkUntil = 76;
inline constexpr std::uint8_t tkWhile = 79;
inline constexpr std::uint8_t tkWith = 80;
inline constexpr std::uint8_t tkExit = 82;
inline constexpr std::uint8_t tkBreak = 83;
inline constexpr std::uint8_t tkEndUnit = 84;
inline constexpr std::uint8_t tkTry = 85;
inline constexpr std::uint8_t tkFinally = 86;
inline constexpr std::uint8_t tkQuit = 87;
inline constexpr std::uint8_t tkTryBlock = 88;
inline constexpr std::uint8_t tkCatchBlock = 89;
inline constexpr std::uint8_t tkTransaction = 90;
inline constexpr std::uint8_t tkUpdate = 91;
inline constexpr std::uint8_t tkEndLoop = 92;
inline constexpr std::uint8_t tkExitIf = 93;
inline constexpr std::uint8_t tkOpenString = 94;
inline constexpr std::uint8_t tkDirective = 98;
inline constexpr std::uint8_t tkForAll = 100;
inline constexpr std::uint8_t tkParenGroup = 107;
inline constexpr std::uint8_t tkNewLine = 109;
inline constexpr std::uint8_t tkCall = 119;
inline constexpr std::uint8_t tkDestroy = 120;
inline constexpr std::uint8_t tkPost = 121;
inline constexpr std::uint8_t tkReturn = 122;
inline constexpr std::uint8_t tkHalt = 123;
inline constexpr std::uint8_t tkConstant = 125;
inline constexpr std::uint8_t tkContinue = 126;
inline constexpr std::uint8_t tkRedo = 127;
inline constexpr std::uint8_t tkLabel = 128;
inline constexpr std::uint8_t tkGoto = 129;
inline constexpr std::uint8_t tkSelect = 130;
inline constexpr std::uint8_t tkEndSelect = 132;
inline constexpr std::uint8_t tkCaseElse = 133;
inline constexpr std::uint8_t tkSwitch = 134;
inline constexpr std::uint8_t tkCase = 135;
inline constexpr std::uint8_t tkDefault = 136;
inline constexpr std::uint8_t tkCaseEnd = 137;
inline constexpr std::uint8_t tkStep = 138;
inline constexpr std::uint8_t tkNext = 139;
inline constexpr std::uint8_t tkEndIf = 140;
inline constexpr std::uint8_t tkElseIf = 141;
inline constexpr std::uint8_t tkDoUntil = 142;
inline constexpr std::uint8_t tkLoop = 143;
inline constexpr std::uint8_t tkDoWhile = 144;
inline constexpr std::uint8_t tkLoopUntil = 145;
inline constexpr std::uint8_t tkLoopWhile = 146;
inline constexpr std::uint8_t tkEndDo = 147;
inline constexpr std::uint8_t tkRaise = 148;
inline constexpr std::uint8_t tkWhen = 149;
inline constexpr std::uint8_t tkSqlStatement = 151;
inline constexpr std::uint8_t tkClose = 152;

// Error codes used by the framework itself.
inline constexpr std::uint8_t errNoIn = 0;
inline constexpr std::uint8_t errNoWend = 2;
inline constexpr std::uint8_t errNoDo = 5;
inline constexpr std::uint8_t errNoOf = 6;
inline constexpr std::uint8_t errNoColon = 7;
inline constexpr std::uint8_t errNoUntil = 8;
inline constexpr std::uint8_t errNoWhile = 9;
inline constexpr std::uint8_t errNoBlockBegin = 10;
inline constexpr std::uint8_t errNoBlockEnd = 11;
inline constexpr std::uint8_t errOpenQuote = 12; // has no message
inline constexpr std::uint8_t errNoEndIf = 13;
inline constexpr std::uint8_t errNoEnter = 14;
inline constexpr std::uint8_t errNoNext = 15;
inline constexpr std::uint8_t errNoCase = 16;
inline constexpr std::uint8_t errNoEndChoose = 17;
inline constexpr std::uint8_t errNoEndSelect = 17;
inline constexpr std::uint8_t errOpenComment = 18;
inline constexpr std::uint8_t errNoLoop = 19;
inline constexpr std::uint8_t errNoSql = 20;
inline constexpr std::uint8_t errNoQuote = 21;
inline constexpr std::uint8_t errNoBracket = 22;
inline constexpr std::uint8_t errNoCloseParen = 23;
inline constexpr std::uint8_t errNoCloseBrace = 24;
inline constexpr std::uint8_t errNoParens = 25;
inline constexpr std::uint8_t errNoThen = 26;
inline constexpr std::uint8_t errUnexpectedEof = 28;
inline constexpr std::uint8_t errStatement = 29;
inline constexpr std::uint8_t errNone = 31;
inline constexpr std::uint8_t errUnknown = 32;
inline constexpr std::uint8_t errSyntax = 36;
inline constexpr std::uint8_t errNoSemicolon = 37;
inline constexpr std::uint8_t errIndent = 39;  // a line between two blocks' indentations
inline constexpr std::uint8_t errNoBlock = 40; // a head's ":" with no indented lines after it

// The message of an error code; code 12 and codes outside the table give "".
std::string_view message_of_error(int code);

// The outcome of one converter run.
struct parser_result {
    bool ok = false;
    std::string message;
    std::string xml;          // statement XML followed by the end marker
    std::string code_text;    // the converted text with comments blanked
    std::string comment_text; // the converted text with all but comments blanked
    int error_position = 0;
    int error_length = 0;
    // When the run succeeded but the outermost statement list closed before the
    // end of the region while code (not blanks or comments) remains: the 1-based
    // position of the first such character, the first code the chart leaves out.
    // 0 when the chart covers the whole region.
    int chart_end = 0;
};

struct keyword_entry {
    std::string_view word; // at most 20 characters; upper case unless case-sensitive
    std::uint8_t kind;
};

class tsparser {
public:
    virtual ~tsparser() = default;

    // Converts one code region; fills every field of `result`. Returns result.ok.
    // The statement XML, code text and comment text move into the result; the
    // working text `source` and the cursor and error state stay until the next run.
    bool run(parser_result& result, std::string_view code);

    // Reads the token at token_pos and sets token_kind and token_len. This base
    // only turns a position outside the text into the end of file; readers
    // call it first (inline: it runs once per token).
    virtual void read_token() {
        if (token_pos < 1 || token_pos > source_len) read_past_end();
    }
    // Parses one statement list at the current token and appends its XML.
    virtual bool parse_block(bool top_level);

    void next_token();
    void next_token_with_comments();
    bool find_keyword();
    bool find_keyword_upper();
    void open_item(std::string_view tag);
    void emit_item(std::string_view tag);
    void emit_item_to_next(std::string_view tag);
    bool close_item(int mode);
    int skip_to(int mode);
    void set_error(int code);
    std::string_view error_message() const { return message_of_error(error_code); }
    void split_comments();
    int match_parens(int pos, int* scanned = nullptr);
    // The first code from pos that the chart leaves out, or 0 (see chart_end).
    virtual int first_code_from(int pos) const;

    // The character at a 1-based position; the end marker outside the text.
    char ch(int pos) const {
        return pos >= 1 && pos <= source_len ? source[static_cast<size_t>(pos) - 1] : end_marker;
    }
    // The current token's text.
    std::string_view token_text() const;
    // Appends a decimal number to xml.
    void append_number(int value);

    char line_break = '\r';
    int line_break_len = 2;
    bool case_sensitive = false;
    int keyword_high = -1;
    std::vector<keyword_entry> keywords;

    std::uint8_t token_kind = tkEof;
    int token_len = 1;
    int token_pos = 1;
    std::string source;
    std::string comment_text;
    std::string code_text;
    int source_len = 0;
    std::uint8_t error_code = errNone;
    int error_pos = 0;
    std::string xml;

    // Depth of nested statement lists being parsed. Block parsers recurse once per
    // nested list; past max_nesting they stop with "Error In Statement" instead
    // of running out of stack.
    static constexpr int max_nesting = 1000;
    int nesting = 0;

protected:
    // Set by converters whose read_token gives the same token at a position
    // whatever was read before it (a function of the text alone): run() then
    // keeps the tokens the comment split reads, and next_token hands them out
    // again instead of reading the text a second time.
    bool reuse_tokens = false;
    // Whether the token just read at pos (len characters) may be kept: a reader
    // whose token depends on the comment-blanked code text past the token's
    // end says no, since the split blanks the comments there only later.
    virtual bool token_keepable(int pos, int len) const {
        (void)pos;
        (void)len;
        return true;
    }
    // Changes whenever the code text may change under the reader: at the
    // start of the comment split and of the parse. Readers that remember
    // measures between tokens forget those of another pass.
    std::uint32_t text_pass() const { return text_pass_; }

    // Counts one level of nesting for the lifetime of a parse_block call.
    class nesting_scope {
    public:
        explicit nesting_scope(tsparser& parser) : parser_(parser) { ++parser_.nesting; }
        ~nesting_scope() { --parser_.nesting; }
        nesting_scope(const nesting_scope&) = delete;
        nesting_scope& operator=(const nesting_scope&) = delete;
        // True when this level is one too many; the error is then recorded.
        bool too_deep() {
            if (parser_.nesting <= max_nesting) return false;
            parser_.set_error(errStatement);
            return true;
        }

    private:
        tsparser& parser_;
    };

    // Copies a constant keyword table; called by each subclass constructor after
    // setting case_sensitive.
    void set_keywords(const keyword_entry* table, size_t count);

private:
    void read_past_end();
    // read_token, or the token kept at token_pos while the comments were split.
    void read_next_token();
    bool take_kept_token();

    // A token read while splitting the comments, with the error its reading
    // recorded (no_error when none).
    struct kept_token {
        int pos;
        int len;
        std::uint8_t kind;
        std::uint8_t error;
    };
    static constexpr std::uint8_t no_error = 0xFF;
    std::vector<kept_token> kept_;
    size_t kept_next_ = 0; // where the search for the next position starts
    bool keeping_ = false; // the comment split of run() keeps its tokens
    bool replaying_ = false; // next_token takes kept tokens
    std::uint32_t text_pass_ = 0;
    bool lookup_keyword(bool upper);
    // Keyword indexes bucketed by a hash of length, first and last character,
    // each bucket in table order so that the first entry of a word wins. The
    // buckets lie one after another in bucket_entries_: bucket b holds the
    // entries from bucket_starts_[b] to bucket_starts_[b + 1].
    static constexpr size_t bucket_count = 256;
    static size_t bucket_of(std::string_view word);
    std::vector<std::uint16_t> bucket_starts_;
    std::vector<std::uint16_t> bucket_entries_;
    std::uint32_t keyword_lengths_ = 0; // bit n set when some keyword has n characters
};

} // namespace quill
