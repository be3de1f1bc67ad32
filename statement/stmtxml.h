// The statement XML: the flat tag text that converters write and the layout
// engine reads. Items are a tag followed directly by a payload (normally a
// position range "S-E"); the text ends with the end marker (character 1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quill {

inline constexpr char end_marker = '\x01';

// Item kinds: the tag codes 0..34, then the end marker, unknown tags and stray text.
enum xml_kind : std::uint8_t {
    xkStatement = 0,
    xkStatementEnd = 1,
    xkBreak = 2,
    xkComment = 3,
    xkLabel = 4,
    xkGoto = 5,
    xkContinue = 6,
    xkReturn = 7,
    xkExit = 8,
    xkIf = 9,
    xkIfEnd = 10,
    xkSwitch = 11,
    xkCase = 12,
    xkElse = 13,
    xkSwitchEnd = 14,
    xkFor = 15,
    xkForEnd = 16,
    xkDoUntil = 17,
    xkDoUntilEnd = 18,
    xkUntilDo = 19,
    xkUntilDoEnd = 20,
    xkDoWhile = 21,
    xkDoWhileEnd = 22,
    xkWhileDo = 23,
    xkWhileDoEnd = 24,
    xkExcept = 25,
    xkExceptEnd = 26,
    xkCode = 27,
    xkFunction = 28,
    xkLoop = 29,
    xkLoopEnd = 30,
    xkTry = 31,
    xkTryEnd = 32,
    xkCatch = 33,
    xkFinally = 34,
    xkEnd = 35,
    xkUnknown = 36,
    xkStray = 37,
};

inline constexpr int tag_count = 35;

// The tag texts, indexed by tag code, exactly as converters write them.
inline constexpr std::string_view tags[tag_count] = {
    "<statement>", "</statement>", "<break/>",   "<comment/>", "<label/>",    "<goto/>",
    "<continue/>", "<return/>",    "<exit/>",    "<if>",       "</if>",       "<switch>",
    "<case/>",     "<else/>",      "</switch>",  "<for>",      "</for>",      "<dountil>",
    "</dountil>",  "<untildo>",    "</untildo>", "<dowhile>",  "</dowhile>",  "<whiledo>",
    "</whiledo>",  "<except>",     "</except>",  "<code/>",    "<function/>", "<loop>",
    "</loop>",     "<try>",        "</try>",     "<catch/>",   "<finally/>",
};

// Kind of a tag text from "<" to ">" inclusive, matched case-insensitively.
xml_kind kind_of_tag(std::string_view tag_text);

// For a closing tag of a compound statement or list, its opening tag; xkUnknown otherwise.
xml_kind opening_of(xml_kind closing);
// For an opening tag of a compound statement or list, its closing tag; xkUnknown otherwise.
xml_kind closing_of(xml_kind opening);

// A payload read as a position range. Valid only when the first hyphen is at the
// second character or later and not the last, both numbers parse and end >= start.
struct position_range {
    int start = 0;
    int end = 0;
};
bool parse_range(std::string_view payload, position_range& range);

// Reads one item at a time from a 1-based read position. Positions past the end
// of the text read as the end marker, so a text without one is still safe to read.
class xml_reader {
public:
    explicit xml_reader(std::string_view text) : text_(text) {}

    std::string_view text() const { return text_; }

    // Reads the item at read_pos.
    void read();
    // Moves past the current item and reads the next one, skipping comments.
    void advance();
    // Starting at an opening item, moves to its matching closing item of kind
    // `closing` (nested items of the same pair are passed over) and gives the
    // range from the opening payload's start to the closing payload's end.
    // Returns false when the end marker comes first.
    bool collapse(xml_kind closing, std::string& range);

    int read_pos = 1;
    xml_kind kind = xkEnd;
    int len = 1;
    std::string_view payload;

private:
    char at(int pos) const {
        return pos >= 1 && pos <= static_cast<int>(text_.size()) ? text_[pos - 1] : end_marker;
    }
    std::string_view text_;
};

// Checks a whole text against the statement grammar: one statement list starting
// at the first character, followed by the end marker. Strict: unknown tags and
// stray text are refused and every payload must be a position range.
bool check_statement_xml(std::string_view text, std::string* why = nullptr);

// The XML with the end marker shown as "\1" and a line break after each item,
// for people reading it.
std::string readable_xml(std::string_view text);

} // namespace quill
