// The layout engine as it runs (trial results remembered, cells indexed)
// against the plain step-by-step layout, on thousands of random statement trees.
#include "layout/xmls2script.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

using namespace quill;

namespace {

// Random statement XML of every compound kind, with empty lists, comments and
// else-if chains, nested up to `max_depth` lists.
class tree_writer {
public:
    tree_writer(std::mt19937& rng, int max_depth) : rng_(rng), max_depth_(max_depth) {}

    // Builds one whole random document: a top-level list at depth 1 followed by the end marker.
    std::string document() {
        out_.clear();
        list(1);
        out_ += end_marker;
        return out_;
    }

private:
    // Returns a uniform value in 0..n-1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // Appends a tag and its "start-end" range. Each range begins one past the previous end and
    // spans up to three positions, so ranges rise and never overlap. For example, with pos_ at 4
    // and pick giving 2, this writes "5-7".
    void item(std::string_view tag) {
        out_ += tag;
        const int start = ++pos_;
        pos_ += pick(3);
        out_ += std::to_string(start) + "-" + std::to_string(pos_);
    }
    // A statement list sits between list tags. It holds up to five statements at the top and up to
    // three when nested, and it can be empty.
    void list(int depth) {
        item(tags[xkStatement]);
        const int count = pick(depth == 1 ? 6 : 4);
        for (int i = 0; i < count; ++i)
            statement(depth);
        item(tags[xkStatementEnd]);
    }
    void statement(int depth) {
        static constexpr xml_kind leaves[] = {xkCode,  xkCode,     xkFunction, xkLabel, xkGoto,
                                              xkBreak, xkContinue, xkReturn,   xkExit,  xkComment};
        // A leaf is forced at the depth limit and is otherwise chosen one time in three. xkCode is
        // listed twice so it is drawn twice as often.
        if (depth >= max_depth_ || pick(3) == 0) {
            item(tags[leaves[pick(std::size(leaves))]]);
            return;
        }
        // Cases 0 to 3 each take one draw in eight, so the default loop case takes half of the
        // draws.
        switch (pick(8)) {
        case 0: // conditional, with or without a false branch, sometimes an else-if chain
            item(tags[xkIf]);
            list(depth + 1);
            if (pick(2)) {
                // One false branch in three is a single wrapped statement instead of a list, which
                // yields else-if chains.
                if (pick(3) == 0) {
                    item(tags[xkStatement]);
                    statement(depth + 1);
                    item(tags[xkStatementEnd]);
                } else {
                    list(depth + 1);
                }
            }
            item(tags[xkIfEnd]);
            break;
        case 1: { // switch
            item(tags[xkSwitch]);
            // There are zero to three branches, each a case two times in three and otherwise an
            // else.
            const int branches = pick(4);
            for (int b = 0; b < branches; ++b) {
                item(tags[pick(3) ? xkCase : xkElse]);
                list(depth + 1);
            }
            item(tags[xkSwitchEnd]);
            break;
        }
        case 2: { // guarded block
            item(tags[xkTry]);
            list(depth + 1);
            const int handlers = pick(3);
            for (int h = 0; h < handlers; ++h) {
                item(tags[pick(3) ? xkCatch : xkFinally]);
                list(depth + 1);
            }
            item(tags[xkTryEnd]);
            break;
        }
        case 3: // standalone handler
            item(tags[xkExcept]);
            if (pick(2)) list(depth + 1);
            item(tags[xkExceptEnd]);
            break;
        default: { // loops
            static constexpr xml_kind loops[] = {xkFor,     xkWhileDo, xkUntilDo,
                                                 xkDoWhile, xkDoUntil, xkLoop};
            const xml_kind k = loops[pick(std::size(loops))];
            item(tags[k]);
            list(depth + 1);
            // closing_of gives the end tag that pairs with the chosen loop tag.
            item(tags[closing_of(k)]);
            break;
        }
        }
    }

    std::mt19937& rng_;
    int max_depth_;
    int pos_ = 0;
    std::string out_;
};

// Serialises the success flag, status, grid sizes, column offset, every cell and every connector
// into one string. Two engines can then be compared with a single equality, and a mismatch prints
// both layouts.
std::string tables_of(txml2script& e, int level, bool route) {
    const bool ok = e.build_tables(level, route);
    std::ostringstream out;
    out << ok << " " << int(e.status) << " " << e.col_count << " " << e.row_count << " "
        << e.col_offset << "\n";
    for (const auto& c : e.cells)
        out << c.col << "," << c.row << "," << int(c.kind) << "," << c.range << ";";
    out << "\n";
    for (const auto& x : e.connectors)
        out << x.from_col << "," << x.from_row << "," << int(x.from_side) << "," << x.to_col << ","
            << x.to_row << "," << int(x.to_side) << "," << int(x.kind) << ";";
    return out.str();
}

// Runs the same XML through an engine with trial memory and cell indexing and through one with
// both switched off. It checks that script output, status and tables match at every level 0-6,
// with routing off and on.
void compare(const std::string& xml, int language, const std::string& label) {
    txml2script fast, plain;
    plain.options.remember_trials = false;
    plain.options.index_cells = false;
    fast.language = plain.language = static_cast<std::uint8_t>(language);
    for (int level = 0; level <= 6; ++level) {
        // The XML is assigned again before each build, so every run starts from the same input.
        fast.xml = plain.xml = xml;
        ASSERT_EQ(fast.build_script(level), plain.build_script(level))
            << label << " level " << level << "\n"
            << xml;
        ASSERT_EQ(fast.status, plain.status) << label;
        for (bool route : {false, true}) {
            fast.xml = plain.xml = xml;
            ASSERT_EQ(tables_of(fast, level, route), tables_of(plain, level, route))
                << label << " level " << level << "\n"
                << xml;
        }
    }
}

} // namespace

TEST(LayoutDifferential, RandomTreesLayOutAsTheStepByStepLayout) {
    // A fixed seed makes every failing tree reproducible. Depth limits cycle through 2-6 and the
    // language alternates between 7 and 19.
    std::mt19937 rng(1212);
    for (int i = 0; i < 3000; ++i) {
        tree_writer writer(rng, 2 + i % 5);
        const std::string xml = writer.document();
        compare(xml, i % 2 ? 7 : 19, "tree " + std::to_string(i));
        // Stops at the first fatal mismatch so that only that tree's XML is reported.
        if (HasFatalFailure()) return;
    }
}

// Cut-off trees fail part way; the partial charts must still agree.
TEST(LayoutDifferential, TruncatedTreesFailAlike) {
    std::mt19937 rng(2024);
    for (int i = 0; i < 1500; ++i) {
        tree_writer writer(rng, 2 + i % 4);
        std::string xml = writer.document();
        // The cut length lies in 1..size-1, so the text is never empty and never complete.
        xml.resize(std::uniform_int_distribution<size_t>(1, xml.size() - 1)(rng));
        compare(xml, i % 2 ? 7 : 5, "cut tree " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}
