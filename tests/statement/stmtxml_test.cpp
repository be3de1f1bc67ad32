/*
 * Checks the statement XML toolkit: the tag table and its case-insensitive inverse, the reader
 * that walks a text item by item, range payloads, joining an opening item with its closing
 * partner, the grammar check and the readable dump. Each item is a tag followed by its payload,
 * and a text ends with the end marker, which the reader returns as its own final item.
 */
#include "statement/stmtxml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quill;

namespace {

// A copy of the reader's fields for one item, so the whole sequence can be compared after reading.
struct read_item {
    xml_kind kind;
    int len;
    std::string payload;
};

// Every item of a text, as read by read() then advance() (comments skipped).
std::vector<read_item> read_all(std::string_view text) {
    std::vector<read_item> items;
    xml_reader r(text);
    r.read();
    // Only leading comments need skipping here; the item count in
    // ReaderItemsKindsLengthsAndPayloads shows advance() passes over later ones itself.
    while (r.kind == xkComment)
        r.advance();
    for (;;) {
        items.push_back({r.kind, r.len, std::string(r.payload)});
        // The end item is kept, so every list ends with xkEnd.
        if (r.kind == xkEnd) break;
        r.advance();
    }
    return items;
}

} // namespace

TEST(StatementXml, TagTableHasTheCodesOfTheVocabulary) {
    EXPECT_EQ(tags[xkStatement], "<statement>");
    EXPECT_EQ(tags[xkIfEnd], "</if>");
    EXPECT_EQ(tags[xkCode], "<code/>");
    EXPECT_EQ(tags[xkFinally], "<finally/>");
    // Every tag maps back to its own index, so the table and kind_of_tag stay inverses.
    for (int k = 0; k < tag_count; ++k)
        EXPECT_EQ(kind_of_tag(tags[k]), k) << tags[k];
    EXPECT_EQ(kind_of_tag("<IF>"), xkIf);
    EXPECT_EQ(kind_of_tag("<Statement>"), xkStatement);
    EXPECT_EQ(kind_of_tag("</WhileDo>"), xkWhileDoEnd);
    // Only letter case is ignored: a space inside the tag or a name outside the vocabulary gives
    // xkUnknown.
    EXPECT_EQ(kind_of_tag("<if >"), xkUnknown);
    EXPECT_EQ(kind_of_tag("<elseif>"), xkUnknown);
}

TEST(StatementXml, ReaderItemsKindsLengthsAndPayloads) {
    const std::string text =
        "<statement>1-2<IF>1-7<comment/>3-4<bogus>9-9x<code/>8-13</statement>30-30\x01";
    const auto items = read_all(text);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].kind, xkStatement);
    // An item's length covers tag and payload: 11 characters of "<statement>" plus 3 of "1-2" make
    // 14.
    EXPECT_EQ(items[0].len, 14);
    EXPECT_EQ(items[0].payload, "1-2");
    EXPECT_EQ(items[1].kind, xkIf); // upper case is the same tag
    EXPECT_EQ(items[1].payload, "1-7");
    EXPECT_EQ(items[2].kind, xkUnknown); // the comment was skipped
    EXPECT_EQ(items[2].payload, "9-9x");
    EXPECT_EQ(items[3].kind, xkCode);
    EXPECT_EQ(items[4].kind, xkStatementEnd);
    EXPECT_EQ(items[4].payload, "30-30");
    EXPECT_EQ(items[5].kind, xkEnd);
    // The end marker is one character long.
    EXPECT_EQ(items[5].len, 1);
}

TEST(StatementXml, StrayTextAndUnclosedTags) {
    // A character other than "<" is one stray item of length 1.
    auto items = read_all("ab\x01");
    // Items "a" and "b", then the end.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].kind, xkStray);
    EXPECT_EQ(items[0].len, 1);
    EXPECT_EQ(items[2].kind, xkEnd);
    // A "<" without ">" before the end marker reaches up to the end marker.
    items = read_all("<code/>1-2<statement 5\x01<x>");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].kind, xkStray);
    // The stray item is "<statement 5", 12 characters; the "<x>" after the marker is never read.
    EXPECT_EQ(items[1].len, 12);
    EXPECT_EQ(items[2].kind, xkEnd);
    // A text without the end marker ends at its last character.
    items = read_all("<code/>1-2");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].payload, "1-2");
    EXPECT_EQ(items[1].kind, xkEnd);
}

TEST(StatementXml, RangesAreValidOnlyInTheirOneForm) {
    struct row {
        const char* payload;
        bool valid;
        int start, end;
    } rows[] = {
        {"12-40", true, 12, 40}, {"5-5", true, 5, 5},   {"40-12", false, 0, 0},
        {"-5", false, 0, 0},     {"5-", false, 0, 0},   {"a-5", false, 0, 0},
        {"5-b", false, 0, 0},    {"", false, 0, 0},     {"5", false, 0, 0},
        {"1-2-3", false, 0, 0},  {"+1-2", false, 0, 0}, {"99999999999-1", false, 0, 0},
    };
    for (const auto& r : rows) {
        position_range range;
        // Only digits, a dash and digits with start not above end are valid; a sign, a missing
        // side, a second dash or a number too large all fail.
        EXPECT_EQ(parse_range(r.payload, range), r.valid) << r.payload;
        if (r.valid) {
            EXPECT_EQ(range.start, r.start);
            EXPECT_EQ(range.end, r.end);
        }
    }
}

TEST(StatementXml, CollapseJoinsOpeningStartAndClosingEnd) {
    const std::string text =
        "<if>1-7<statement>8-8<if>9-12<statement>13-13</statement>14-14</if>14-15"
        "</statement>16-16</if>17-20<code/>21-22\x01";
    xml_reader r(text);
    r.read();
    std::string range;
    // collapse starts from the current opening item and stops on the closing item of the given
    // kind at the same depth, passing the nested if pair; the range joins the opening start 1 with
    // the closing end 20.
    ASSERT_TRUE(r.collapse(xkIfEnd, range));
    EXPECT_EQ(range, "1-20"); // the nested conditional was passed over
    // The reader is left on the closing item, so one advance() reaches what follows.
    EXPECT_EQ(r.kind, xkIfEnd);
    r.advance();
    EXPECT_EQ(r.kind, xkCode);

    xml_reader unfinished("<for>1-3<statement>4-4</statement>5-5\x01");
    unfinished.read();
    // No closing for item comes before the end marker, so collapse fails.
    EXPECT_FALSE(unfinished.collapse(xkForEnd, range));
    xml_reader not_a_pair("<code/>1-3<code/>4-5\x01");
    not_a_pair.read();
    // Two code items do not form a pair, so collapse fails.
    EXPECT_FALSE(not_a_pair.collapse(xkCode, range));
}

// The whole text must be one statement list starting at the first character, with every payload a
// range and nothing but the end marker after the list's closing payload; the accepted forms
// include conditionals with one or two lists, switches with case and else markers, each loop pair,
// try with handlers, and standalone leaves.
TEST(StatementXml, GrammarAcceptsEveryStatementForm) {
    const char* valid[] = {
        "<statement>1-1</statement>2-2\x01",
        // a conditional with one list, and with two
        "<statement>1-2<if>1-7<statement>8-8<code/>8-13</statement>13-13</if>13-13</"
        "statement>18-18\x01",
        "<statement>1-2<if>1-7<statement>8-8<code/>8-13</statement>13-13<statement>20-20<code/"
        ">20-25"
        "</statement>25-25</if>25-25</statement>30-30\x01",
        // switches ending with a case, with a default, and an empty one
        "<statement>1-1<switch>1-2</switch>3-3</statement>5-5\x01",
        "<statement>1-1<switch>1-2<case/>3-4<statement>5-5</statement>6-6</switch>7-7</"
        "statement>9-9\x01",
        "<statement>1-1<switch>1-2<case/>3-4<statement>5-5</statement>6-6<else/>7-8<statement>9-9"
        "</statement>9-9</switch>10-10</statement>12-12\x01",
        // every loop pair, a try with handlers, a standalone handler, leaves and comments
        "<statement>1-1<for>1-2<statement>3-3</statement>4-4</for>4-4<whiledo>5-5<statement>6-6"
        "</statement>6-6</whiledo>6-6<loop>7-7<statement>7-7<break/>7-8</statement>8-8</loop>8-8"
        "<dowhile>9-9<statement>9-9</statement>9-9</dowhile>9-10<dountil>11-11<statement>11-11"
        "</statement>11-11</dountil>11-12<untildo>13-13<statement>13-13</statement>13-13</"
        "untildo>13-13"
        "<try>14-14<statement>15-15</statement>15-15<catch/>16-16<statement>16-16</statement>16-16"
        "<finally/>17-17<statement>17-17</statement>17-17</try>17-17<except>18-18<code/>18-18"
        "<except>18-18</except>18-18</except>19-19<comment/>20-20<label/>21-22<goto/>23-24<return/"
        ">25-26"
        "<exit/>27-28<continue/>29-30<function/>31-32</statement>33-33\x01",
    };
    for (const char* text : valid) {
        std::string why;
        // On failure why holds the reason, printed with the text.
        EXPECT_TRUE(check_statement_xml(text, &why)) << text << "\n" << why;
    }
    const char* invalid[] = {
        "",
        "<code/>1-1\x01",                                             // no list at the start
        " <statement>1-1</statement>2-2\x01",                         // not at the first character
        "<statement>1-1\x01",                                         // unclosed list
        "<statement>1-1</statement>2-2<code/>3-3\x01",                // trailing text
        "<statement>1-1<if>1-2<code/>3-3</if>4-4</statement>5-5\x01", // if without a list
        "<statement>1-1<for>1-2<statement>3-3</statement>3-3</while>4-4</statement>5-5\x01",
        "<statement>1-1<code/>1-x</statement>2-2\x01", // payload not a range
        "<statement>1-1<bogus>1-1</statement>2-2\x01", // unknown tag
        "<statement>1-1</if>1-1</statement>2-2\x01",   // closing tag out of place
    };
    for (const char* text : invalid)
        EXPECT_FALSE(check_statement_xml(text)) << text;
}

TEST(StatementXml, ReadableFormPutsOneItemOnALine) {
    // Each item goes on its own line, and the end marker is written as "\1".
    EXPECT_EQ(readable_xml("<statement>1-2<code/>1-5</statement>9-9\x01"),
              "<statement>1-2\n<code/>1-5\n</statement>9-9\n\\1\n");
}
