// The converter base, driven by a small converter whose every character is one
// token of a kind chosen by a table, so that each service can be checked alone.
#include "statement/xmls.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace quill;

namespace {

// Any character missing from the map reads as tkSymbol; line feeds and carriage returns read as
// blanks, as spaces do.
const std::map<char, std::uint8_t> letter_kinds = {
    {'t', tkThen},      {'i', tkIn},         {'d', tkDo},         {';', tkSemicolon},
    {'(', tkOpenParen}, {')', tkCloseParen}, {'e', tkElse},       {'n', tkNewLine},
    {'w', tkWhen},      {'}', tkBlockEnd},   {'{', tkBlockBegin}, {':', tkColon},
    {'L', tkLabel},     {'c', tkCatch},      {'E', tkEnd},        {'u', tkUntil},
    {'f', tkFinally},   {'P', tkParenGroup}, {'l', tkLoop},       {'q', tkSqlStatement},
    {'C', tkCase},      {'D', tkDefault},    {'U', tkEndUnit},    {'a', tkAnd},
    {'o', tkOr},        {'k', tkCaseEnd},    {' ', tkSpace},      {'x', tkIdent},
    {'g', tkGoto},      {'b', tkBreak},      {'r', tkReturn},     {'/', tkComment},
    {'#', tkDirective}, {'I', tkIf},         {'W', tkWhile},      {'B', tkBegin},
    {'O', tkOf},        {'S', tkSwitch},     {'s', tkSet},        {'p', tkUpdate},
    {'R', tkRaise},     {'N', tkEndWhile},   {'X', tkExit},       {'G', tkEndSelect},
    {'F', tkEndIf},     {'\n', tkSpace},     {'\r', tkSpace},
};

class letter_parser : public tsparser {
public:
    letter_parser() {
        // END appears twice with different kinds so the lookup test can show the first entry wins;
        // the last entry is exactly 20 characters, the longest length the test finds.
        static constexpr keyword_entry table[] = {
            {"BEGIN", tkBegin},
            {"END", tkEnd},
            {"END", tkEndUnit},
            {"IF", tkIf},
            {"ABCDEFGHIJKLMNOPQRST", tkLoop},
        };
        set_keywords(table, std::size(table));
    }
    void read_token() override {
        // The base read comes first; as ReadingPastTheEndClampsToTheEndMarker shows, it pulls an
        // out-of-range position back onto the end marker before the character is taken.
        tsparser::read_token();
        const char c = ch(token_pos);
        token_len = 1;
        if (c == end_marker) {
            token_kind = tkEof;
            set_error(errUnexpectedEof);
            return;
        }
        auto it = letter_kinds.find(c);
        token_kind = it == letter_kinds.end() ? tkSymbol : it->second;
    }
    // Accepts everything: the statement list is the whole text.
    bool parse_block(bool) override {
        // The opening item takes the first token's position and the closing item the end marker's,
        // as "<statement>1-1</statement>10-10" in RunFillsTheResult shows.
        emit_item(tags[xkStatement]);
        while (token_kind != tkEof)
            next_token();
        emit_item(tags[xkStatementEnd]);
        return true;
    }
    // Places the cursor on the first token of `text` (the text as run() sets it up).
    void load(const std::string& text) {
        // Pads as run() does, with two CR LF breaks and the end marker, and clears any error from
        // an earlier load so each call starts fresh.
        source = text + std::string("\r\n\r\n") + end_marker;
        source_len = static_cast<int>(source.size());
        error_code = errNone;
        // Positions are 1-based: the first character is at 1.
        token_pos = 1;
        read_token();
    }
};

} // namespace

TEST(ConverterBase, ErrorMessagesAreTheFixedTexts) {
    // Messages are looked up by code; 12, 41 and negative codes give empty text, 31 is the
    // no-error text and 32 the unknown-error text.
    EXPECT_EQ(message_of_error(0), "here should be \"in\"");
    EXPECT_EQ(message_of_error(12), "");
    EXPECT_EQ(message_of_error(20), "here should be \"update,insert or delete \"");
    EXPECT_EQ(message_of_error(25), "here should be \"()\" ");
    EXPECT_EQ(message_of_error(28), "Unexpected End Of File");
    EXPECT_EQ(message_of_error(31), "yeah!! NO error");
    EXPECT_EQ(message_of_error(32), "unknown error");
    EXPECT_EQ(message_of_error(38), "here should be \".\"");
    EXPECT_EQ(message_of_error(39), "here should be the indentation of an enclosing block");
    EXPECT_EQ(message_of_error(40), "here should be an indented block");
    EXPECT_EQ(message_of_error(41), "");
    EXPECT_EQ(message_of_error(-1), "");
}

// skip_to for every mode: text, mode, returned position, position of the token
// left current, error code recorded (31: none; 28: the end marker was read).
TEST(ConverterBase, SkipModes) {
    struct row {
        const char* text;
        int mode;
        int returns;
        int current;
        int error;
    } rows[] = {
        {"xxt", 0, 3, 3, 31},       {"xx", 0, 0, 7, 26},    {"xit", 1, 2, 2, 31},
        {"xx", 1, 0, 7, 0},         {"xd", 2, 2, 2, 31},    {"x", 2, 0, 6, 5},
        {"xxa", 3, 3, 3, 31},       {"xk", 3, 2, 2, 31},    {"x", 3, 6, 6, 28},
        {"x(x(x)))x", 4, 8, 8, 31}, {"x(x", 4, 8, 8, 28},   {"xxe", 5, 2, 3, 31},
        {"xxn;", 6, 2, 3, 31},      {"xx;", 7, 2, 3, 31},   {"xxwx", 8, 2, 3, 31},
        {"xx}", 9, 3, 3, 31},       {"xx;", 10, 3, 3, 31},  {"xx", 10, 0, 7, 37},
        {"xx;", 19, 3, 3, 31},      {"xxt", 11, 3, 3, 31},  {"x;t", 11, 0, 2, 26},
        {"xd", 12, 2, 2, 31},       {"x;d", 12, 0, 2, 5},   {"xO", 13, 2, 2, 31},
        {"x;O", 13, 0, 2, 6},       {"x:", 14, 2, 2, 31},   {"xL", 14, 2, 2, 31},
        {"x;:", 14, 0, 2, 7},       {"xxu", 15, 2, 3, 31},  {"xxn", 16, 2, 3, 31},
        {"xxn", 15, 7, 8, 28},      {"xxL", 17, 3, 3, 31},  {"xxn", 18, 3, 3, 31},
        {"xt", 20, 2, 2, 31},       {"xnt", 20, 0, 2, 26},  {"xg", 21, 2, 2, 31},
        {"x;g", 21, 0, 2, 26},      {"xP", 22, 2, 2, 31},   {"x;P", 22, 0, 2, 25},
        {"xl", 23, 2, 2, 31},       {"x", 23, 0, 6, 19},    {"xxq", 24, 2, 3, 31},
        {"x;q", 24, 0, 2, 20},      {"xxxB", 25, 3, 3, 31}, {"xr", 25, 1, 1, 31},
        {"xxs", 25, 2, 2, 31},      {"xxp", 25, 2, 2, 31},  {"xxR", 25, 2, 2, 31},
        {"xx", 25, 2, 2, 28},       {"xy", 26, 2, 2, 31},   {"xxD", 27, 2, 3, 31},
        {"xxU", 27, 0, 3, 16},      {"xx", 27, 0, 7, 16},   {"xxN", 28, 2, 2, 31},
        {"xxS", 28, 2, 2, 31},      {"xxF", 28, 2, 2, 31},  {"xxG", 28, 2, 2, 31},
        {"xxX", 28, 2, 2, 31},      {"xxs", 28, 3, 3, 28},  {"xx{", 29, 2, 3, 31},
        {"xx", 29, 2, 7, 28},       {"x{", 30, 2, 2, 31},   {"x;{", 30, 0, 2, 10},
        {"x", 31, 0, 1, 32},        {"x", -1, 0, 1, 32},    {"x", 99, 0, 1, 32},
    };
    // A fresh parser per row keeps errors and positions from leaking between rows. In {"xxt", 0,
    // 3, 3, 31} mode 0 stops on 't' at 3; in {"xx", 0, 0, 7, 26} nothing matches, so 0 comes back
    // with the cursor on the end marker at 7, after two letters and four padding characters. Some
    // modes return the token before the stop, as mode 5 on "xxe" returns 2 with 'e' at 3 current,
    // and modes 31, -1 and 99 return 0 without moving, recording 32.
    for (const auto& r : rows) {
        letter_parser p;
        p.load(r.text);
        const int got = p.skip_to(r.mode);
        EXPECT_EQ(got, r.returns) << "mode " << r.mode << " on \"" << r.text << "\"";
        EXPECT_EQ(p.token_pos, r.current) << "mode " << r.mode << " on \"" << r.text << "\"";
        EXPECT_EQ(p.error_code, r.error) << "mode " << r.mode << " on \"" << r.text << "\"";
    }
}

TEST(ConverterBase, SkipModeSeventeenTurnsALabelStopIntoASemicolon) {
    letter_parser p;
    p.load("xxL");
    // Mode 17 stops on the label at 3, then changes the current token's kind to tkSemicolon.
    EXPECT_EQ(p.skip_to(17), 3);
    EXPECT_EQ(p.token_kind, tkSemicolon);
}

TEST(ConverterBase, SkipsBlanksCommentsAndDirectives) {
    letter_parser p;
    p.load("x / #x");
    // In "x / #x" the '/' at 3 is a comment and the '#' at 5 a directive; next_token passes blanks
    // and both of them, landing on the x at 6.
    p.next_token();
    EXPECT_EQ(p.token_pos, 6);
    p.load("x / #x");
    // This variant does not pass comments, so it stops on the one at 3.
    p.next_token_with_comments();
    EXPECT_EQ(p.token_pos, 3);
    EXPECT_EQ(p.token_kind, tkComment);
}

TEST(ConverterBase, WritersAppendTagsAndPositions) {
    letter_parser p;
    p.load("x  xy;");
    p.xml.clear();
    // On "x  xy;" emit_item writes the current token as "1-1"; open_item starts at 1 and
    // close_item(10) ends at the ';' at 6, giving "<if>1-6".
    p.emit_item(tags[xkCode]);
    p.open_item(tags[xkIf]);
    EXPECT_TRUE(p.close_item(10));
    p.load("x  xy;");
    // The goto range ends at 4, the position of the next token after the two blanks.
    p.emit_item_to_next(tags[xkGoto]);
    EXPECT_EQ(p.xml, "<code/>1-1<if>1-6<goto/>1-4");
    // With no ';' in "x", close_item(10) fails.
    p.load("x");
    EXPECT_FALSE(p.close_item(10)); // nothing appended
    EXPECT_EQ(p.xml, "<code/>1-1<if>1-6<goto/>1-4");
}

TEST(ConverterBase, KeywordLookupFollowsCaseAndFirstEntryWins) {
    letter_parser p;
    p.load("end begin IF BEGINx ABCDEFGHIJKLMNOPQRSTU ABCDEFGHIJKLMNOPQRST");
    // Points the token at a window of the loaded text and looks it up, with 255 standing for a
    // miss; "end" is at 1, "begin" at 5, "IF" at 11, "BEGINx" at 14, the 21-letter word at 21 and
    // the 20-letter one at 43.
    const auto kind_of = [&](int pos, int len, bool upper) {
        p.token_pos = pos;
        p.token_len = len;
        p.token_kind = tkIdent;
        const bool found = upper ? p.find_keyword_upper() : p.find_keyword();
        return found ? p.token_kind : 255;
    };
    EXPECT_EQ(kind_of(1, 3, false), tkEnd); // the first of the two END entries
    EXPECT_EQ(kind_of(5, 5, false), tkBegin);
    EXPECT_EQ(kind_of(11, 2, false), tkIf);
    // BEGINx matches no entry; keywords match whole tokens only.
    EXPECT_EQ(kind_of(14, 6, false), 255);
    EXPECT_EQ(kind_of(21, 21, false), 255); // longer than 20 characters
    EXPECT_EQ(kind_of(43, 20, false), tkLoop);
    // With case_sensitive set, plain lookup misses "end", while find_keyword_upper still finds END
    // and sets the kind.
    p.case_sensitive = true;
    EXPECT_EQ(kind_of(1, 3, false), 255);
    EXPECT_EQ(kind_of(1, 3, true), tkEnd);
    EXPECT_EQ(p.token_kind, tkEnd);
    kind_of(5, 5, false);
    EXPECT_EQ(p.token_kind, tkIdent); // a miss leaves the kind alone
}

// Any CR LF pair, no break at all, or carriage returns only give line_break '\r' of length 2; line
// feeds only give '\n' of length 1. The padding is two of the chosen breaks plus the end marker,
// and the code and comment texts match the padded source's length.
TEST(ConverterBase, RunChoosesTheLineBreakAndPadsTheText) {
    struct row {
        std::string code;
        char line_break;
        int line_break_len;
        std::string tail;
    } rows[] = {
        {"x", '\r', 2, "\r\n\r\n\x01"},         // no line break at all
        {"x\ny", '\n', 1, "\n\n\x01"},          // line feeds only
        {"x\ny\r\nz", '\r', 2, "\r\n\r\n\x01"}, // one pair among line feeds
        {"x\ry", '\r', 2, "\r\n\r\n\x01"},      // carriage returns only
        {"", '\r', 2, "\r\n\r\n\x01"},
    };
    for (const auto& r : rows) {
        letter_parser p;
        parser_result result;
        EXPECT_TRUE(p.run(result, r.code));
        EXPECT_EQ(p.line_break, r.line_break) << r.code;
        EXPECT_EQ(p.line_break_len, r.line_break_len) << r.code;
        EXPECT_EQ(p.source, r.code + r.tail);
        EXPECT_EQ(p.source_len, static_cast<int>(p.source.size()));
        EXPECT_EQ(result.code_text.size(), p.source.size());
        EXPECT_EQ(result.comment_text.size(), p.source.size());
        EXPECT_EQ(result.xml.back(), end_marker);
    }
}

TEST(ConverterBase, RunFillsTheResult) {
    letter_parser p;
    parser_result result;
    // "x/x\tx" plus four padding characters makes nine, so the end marker is at 10 and the
    // statement list closes there.
    ASSERT_TRUE(p.run(result, "x/x\tx"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "yeah!! NO error");
    EXPECT_EQ(result.error_length, 5); // the last token is shorter than 5
    EXPECT_EQ(result.error_position, 11);
    EXPECT_EQ(result.xml, "<statement>1-1</statement>10-10\x01");
    // Comments are copied into the comment text and blanked in the code text;
    // line breaks and the end marker stay in both.
    EXPECT_EQ(result.comment_text, std::string(" /   \r\n\r\n\x01"));
    EXPECT_EQ(result.code_text, std::string("x x\tx\r\n\r\n\x01"));
}

// Both 1000 and 0 are out of range and are pulled onto the end marker, and further reads stay
// there.
TEST(ConverterBase, ReadingPastTheEndClampsToTheEndMarker) {
    letter_parser p;
    p.load("x");
    p.token_pos = 1000;
    p.read_token();
    EXPECT_EQ(p.token_kind, tkEof);
    EXPECT_EQ(p.token_pos, p.source_len);
    EXPECT_EQ(p.error_code, errUnexpectedEof);
    p.next_token(); // stays on the end marker
    EXPECT_EQ(p.token_pos, p.source_len);
    p.token_pos = 0;
    p.read_token();
    EXPECT_EQ(p.token_pos, p.source_len);
}

// A reader that measures an empty token must not stall the cursor.
TEST(ConverterBase, EmptyTokensStillAdvance) {
    class empty_parser : public letter_parser {
        void read_token() override {
            letter_parser::read_token();
            if (token_kind == tkSymbol) token_len = 0;
        }
    } p;
    // '?' is not in the table, so it reads as tkSymbol with length 0; skip mode 10 still reaches
    // the ';' at 4.
    p.load("x??;");
    EXPECT_EQ(p.skip_to(10), 4);
}
