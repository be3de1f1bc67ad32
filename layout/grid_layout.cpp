// The second walk of the layout engine: the grid script, a picture for every
// grid cell, lines and arrows included.
#include "layout/cellmap.h"
#include "layout/layout_walk.h"
#include "statement/languages.h"

#include <algorithm>
#include <utility>

namespace quill {

using layout::measure;
using layout::trial_memory;

namespace {

// The entries of a grid script under construction, in the order made. Lookups
// and edits act on the first live entry of a cell; each cell keeps its entries
// chained, so that finding the first one takes constant time. A discarding
// canvas keeps nothing; it serves walks that only check reading.
class script_canvas {
public:
    // An indexed canvas finds a cell's first entry through its chain in cells_; an unindexed one
    // scans every entry.
    script_canvas(bool indexed, bool discard = false) : indexed_(indexed), discard_(discard) {}

    size_t size() const { return entries_.size(); }
    void reserve(size_t entries) {
        entries_.reserve(entries);
        if (indexed_) cells_.reserve(entries / 6, entries);
    }

    // Appends in creation order. In indexed mode the entry is linked after the cell's chain tail,
    // so the chain head stays the oldest live entry, which at, replace and remove act on.
    void put(int c, int r, picture pic, const std::string& range) {
        if (discard_) return;
        const int i = static_cast<int>(entries_.size());
        entries_.push_back({c, r, pic, false, -1, range_id(range)});
        if (!indexed_) return;
        cell_map::value& chain = cells_.at(c, r);
        if (chain.last >= 0)
            entries_[chain.last].next = i;
        else
            chain.first = i;
        chain.last = i;
    }
    picture at(int c, int r) const {
        const int i = first(c, r);
        // An empty cell reads as no_picture.
        return i < 0 ? no_picture : entries_[i].pic;
    }
    bool occupied(int c, int r) const { return first(c, r) >= 0; }
    // Only the first live entry changes; an empty cell is left alone.
    void replace(int c, int r, picture pic) {
        const int i = first(c, r);
        if (i >= 0) entries_[i].pic = pic;
    }
    void replace_with_range(int c, int r, picture pic, const std::string& range) {
        const int i = first(c, r);
        if (i < 0) return;
        entries_[i].pic = pic;
        entries_[i].range = range_id(range);
    }
    // Entries are only marked deleted, never erased, so indices in the chains stay valid; when the
    // chain runs out, last is reset to -1 so the next put starts it again.
    void remove(int c, int r) {
        const int i = first(c, r);
        if (i < 0) return;
        entries_[i].deleted = true;
        if (!indexed_) return;
        cell_map::value& chain = *cells_.find(c, r);
        chain.first = entries_[i].next;
        if (chain.first < 0) chain.last = -1;
    }
    // Writes "(col,row,name,range)" for each live entry in creation order, including later entries
    // of a cell that at never returns.
    void write(std::string& out) const {
        for (const auto& x : entries_) {
            if (x.deleted) continue;
            out += '(';
            layout::append_number(out, x.col);
            out += ',';
            layout::append_number(out, x.row);
            out += ',';
            out += picture_names[x.pic];
            out += ',';
            out += ranges_[x.range];
            out += ')';
        }
    }

private:
    struct entry {
        int col, row;
        picture pic;
        bool deleted;
        int next;            // the next entry of the same cell
        std::uint32_t range; // index into ranges_
    };
    // Entries made one after the other mostly share the current range, so
    // ranges are kept once and entries refer to them.
    std::uint32_t range_id(const std::string& range) {
        if (ranges_.empty() || ranges_.back() != range) ranges_.push_back(range);
        return static_cast<std::uint32_t>(ranges_.size() - 1);
    }
    int first(int c, int r) const {
        // A discarding canvas reports every cell as empty.
        if (discard_) return -1;
        if (indexed_) {
            const cell_map::value* chain = cells_.find(c, r);
            return chain == nullptr ? -1 : chain->first;
        }
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].deleted && entries_[i].col == c && entries_[i].row == r)
                return static_cast<int>(i);
        return -1;
    }

    bool indexed_;
    bool discard_;
    std::vector<entry> entries_;
    std::vector<std::string> ranges_;
    row_cell_map cells_;
};

} // namespace

struct txml2script::script_walk : layout::walk_base<script_walk, script_canvas> {
    using walk_base::walk_base;

    // Every entry is tagged with the walk's current payload as its range.
    void put(int c, int r, picture pic) { canvas->put(c, r, pic, e.payload); }
    // Puts the picture with a down arrow under it; the walk continues two rows lower.
    void box(int c, int r, picture pic) {
        put(c, r, pic);
        put(c, r + 1, P_downarrow);
        e.row = r + 2;
    }
    void place(int c, int r, xml_kind k) {
        const layout::single_cell look = layout::single_cell_of(k);
        // Pictures that do not flow down get no arrow, but the walk still skips two rows.
        if (look.flows_down) {
            box(c, r, look.pic);
            return;
        }
        put(c, r, look.pic);
        e.row = r + 2;
    }
    // Both ends are inclusive; when c1 > c2 nothing is drawn.
    void hline(int c1, int c2, int r) {
        for (int c = c1; c <= c2; ++c)
            put(c, r, P_hline);
    }
    void vline(int c, int r1, int r2) {
        for (int r = r1; r <= r2; ++r)
            put(c, r, P_vline);
    }
    // Mode 6 fills empty cells with a horizontal line, turns a left or right turn into a
    // connection, and leaves every other picture as it is.
    void cross(int c1, int c2, int r) {
        for (int c = c1; c <= c2; ++c)
            edit_cell(c, r, 6, 0);
    }
    void first_turn_line(int c1, int c2, int r) {
        // Before the first cell that returns 3, horizontal lines are removed and a right turn
        // becomes a left turn; after it, right turns become connections. Empty cells get a
        // horizontal line either way.
        bool after = false;
        for (int c = c1; c <= c2; ++c)
            if (edit_cell(c, r, 8, after) == 3) after = true;
    }
    // The right helpers cover c + 1 to max_col; the left ones cover min_col to c - 1.
    void right_line(int c, int r) { hline(c + 1, e.max_col, r); }
    void right_cross(int c, int r) { cross(c + 1, e.max_col, r); }
    void left_line(int c, int r) { hline(e.min_col, c - 1, r); }
    void left_cross(int c, int r) { cross(e.min_col, c - 1, r); }

    int edit_cell(int c, int r, int mode, int v);
    int edit_merge(int c, int r, bool left_branch, bool same_row);

    // A trial's canvas holds only the picture its parent put over its first cell.
    void prepare_trial(script_canvas& scratch, int c, int r, int above) {
        if (above != no_picture) scratch.put(c, r - 1, static_cast<picture>(above), e.payload);
    }

    bool lay_list(int c, int r, int level) { return walk_base::lay_list(c, r, level, false); }
    bool lay_if(int D, int F, int level, int& run_min, int& run_max);
    bool lay_top_loop(int D, int F, int level, int& run_min, int& run_max);
    bool lay_bottom_loop(int D, int F, int level, bool outermost, int& run_min, int& run_max);
    bool lay_branches(int D, int F, int level, bool is_try, int& run_min, int& run_max);
    void branch_bus(int D, int bus_row, int W, const std::vector<int>& rows);
};

// Rewrites the picture at (c, r) by mode, and the return value drives the caller. Mode 0 (a line
// arriving from the right) always returns 1. Modes 1 and 2 go to edit_merge. Mode 3 returns 0 when
// the loop body's last cell is empty. Mode 4 returns 0 for an empty cell, 1 for a plain join, 2
// when the cell already holds a turn or line, and 3 above the start picture. Modes 6 and 8 serve
// cross and first_turn_line.
int txml2script::script_walk::edit_cell(int c, int r, int mode, int v) {
    const picture pic = canvas->at(c, r);
    switch (mode) {
    case 0: // a line arrives from the right at the last cell of a true branch
        switch (pic) {
        case P_downarrow:
            canvas->replace_with_range(c, r, p_leftanddownarrow, e.payload);
            right_line(c, r);
            break;
        case no_picture:
            put(c, r, p_leftdownturnarrow);
            right_line(c, r);
            break;
        case p_leftdownturnarrow:
        case p_leftanddownarrow:
        case p_threearrow:
        case P_lefttruearrow:
        case P_leftfalsearrow:
            right_cross(c, r);
            break;
        case p_rightdownturnarrow:
            canvas->replace(c, r, p_threearrow);
            right_line(c, r);
            break;
        case P_truearrow:
            canvas->replace(c, r, P_lefttruearrow);
            right_line(c, r);
            break;
        case P_falsearrow:
            canvas->replace(c, r, P_leftfalsearrow);
            right_line(c, r);
            break;
        default:
            break;
        }
        return 1;
    case 1:
    case 2:
        return edit_merge(c, r, mode == 1, r == v);
    case 3: // the last cell of a loop body turns left toward the back line
        switch (pic) {
        case P_downarrow:
            canvas->replace(c, r, P_rightturn);
            left_line(c, r);
            break;
        case no_picture:
            // Nothing reaches the end of the loop body, so lay_top_loop draws no back line.
            return 0;
        case p_leftdownturnarrow:
            canvas->replace(c, r, P_hline);
            left_line(c, r);
            break;
        case p_leftanddownarrow:
            canvas->replace(c, r, p_connect);
            left_line(c, r);
            break;
        case p_rightdownturnarrow:
            canvas->remove(c, r);
            left_cross(c, r);
            break;
        case p_threearrow:
            canvas->replace(c, r, P_hline);
            left_cross(c, r);
            break;
        case P_truearrow:
            canvas->replace(c, r, p_rightturnuptrue);
            left_line(c, r);
            break;
        case P_falsearrow:
            canvas->replace(c, r, p_rightturnupfalse);
            left_line(c, r);
            break;
        case P_lefttruearrow:
            canvas->replace(c, r, p_connecttrue);
            left_line(c, r);
            break;
        case P_leftfalsearrow:
            canvas->replace(c, r, p_connecfalse);
            left_line(c, r);
            break;
        default:
            break;
        }
        return 1;
    case 4: // the cell above a bottom-tested loop joins its back line
        switch (pic) {
        case P_downarrow:
            canvas->replace(c, r, p_rightanddownarrow);
            return 1;
        case no_picture:
            put(c, r, p_rightdownturnarrow);
            return 0;
        case p_leftdownturnarrow:
            canvas->replace(c, r, p_connectarrow);
            return 1;
        case p_leftanddownarrow:
            canvas->replace(c, r, p_threearrow);
            return 1;
        case p_rightdownturnarrow:
            canvas->replace(c, r, P_rightdownturn);
            // A return of 2 tells lay_bottom_loop to add its own joining row above the body.
            return 2;
        case p_threearrow:
            canvas->replace(c, r, p_leftandrightarrow);
            return 2;
        case P_truearrow:
            canvas->replace(c, r, p_truehline);
            return 2;
        case P_falsearrow:
            canvas->replace(c, r, p_falsehline);
            return 2;
        case P_lefttruearrow:
            canvas->replace(c, r, p_lefttruehline);
            return 2;
        case P_leftfalsearrow:
            canvas->replace(c, r, p_leftfalsehline);
            return 2;
        case p_rightanddownarrow:
            canvas->replace(c, r, p_rightarrowhline);
            return 2;
        case p_leftdownturntruearrow:
            canvas->replace(c, r, p_connecttruearrow);
            return 1;
        case p_start:
            // Above the start picture nothing is changed; lay_bottom_loop then draws its back line
            // into the start row with an arrow.
            return 3;
        default:
            return 1;
        }
    case 6: // a horizontal line crosses the cell
        if (pic == no_picture)
            put(c, r, P_hline);
        else if (pic == P_leftturn || pic == P_rightturn)
            canvas->replace(c, r, p_connect);
        return 1;
    case 8: // first-turn line
        if (pic == no_picture) {
            put(c, r, P_hline);
        } else if (!v) {
            if (pic == P_hline)
                canvas->remove(c, r);
            else if (pic == P_rightturn) {
                canvas->replace(c, r, P_leftturn);
                return 3;
            } else if (pic == p_connect) {
                return 3;
            }
        } else if (pic == P_rightturn) {
            canvas->replace(c, r, p_connect);
        }
        return 1;
    default:
        return 1;
    }
}

// Modes 1 and 2: the last cell of the left (mode 1) or right branch of a
// two-way conditional turns toward the merge row.
int txml2script::script_walk::edit_merge(int c, int r, bool left, bool same_row) {
    const picture pic = canvas->at(c, r);
    // An empty last cell returns 0, so lay_if treats that branch as not reaching the merge row.
    if (pic == no_picture) return 0;
    const auto set = [&](picture p) { canvas->replace(c, r, p); };
    // When the branch ends above the merge row, its cell becomes a straight piece, and lay_if adds
    // the vertical run and the turn at V.
    if (!same_row) {
        switch (pic) {
        case P_downarrow:
            set(P_vline);
            break;
        case p_leftdownturnarrow:
            set(P_leftupturn);
            break;
        case p_leftanddownarrow:
            set(p_rightcrossarrow);
            break;
        case p_rightdownturnarrow:
            set(P_rightdownturn);
            break;
        case p_threearrow:
            set(p_leftandrightarrow);
            break;
        case P_truearrow:
            set(p_truehline);
            break;
        case P_falsearrow:
            set(p_falsehline);
            break;
        case P_lefttruearrow:
            set(p_lefttruehline);
            break;
        case P_leftfalsearrow:
            set(p_leftfalsehline);
            break;
        default:
            break;
        }
        return 1;
    }
    if (left) {
        switch (pic) {
        case P_downarrow:
            set(P_leftturn);
            right_line(c, r);
            break;
        case p_leftdownturnarrow:
            // The corner is removed, and the line toward the right is redrawn by first_turn_line,
            // which also rewrites the turns it meets.
            canvas->remove(c, r);
            first_turn_line(c + 1, e.max_col, r);
            break;
        case p_leftanddownarrow:
            set(P_leftturn);
            right_cross(c, r);
            break;
        case p_rightdownturnarrow:
            set(P_hline);
            right_line(c, r);
            break;
        case p_threearrow:
            set(P_hline);
            right_cross(c, r);
            break;
        case P_truearrow:
            set(p_leftturntrue);
            right_line(c, r);
            break;
        case P_falsearrow:
            set(p_leftturnfalse);
            right_line(c, r);
            break;
        case P_lefttruearrow:
            set(p_leftturntrue);
            right_cross(c, r);
            break;
        case P_leftfalsearrow:
            set(p_leftturnfalse);
            right_cross(c, r);
            break;
        default:
            break;
        }
        return 1;
    }
    switch (pic) {
    case P_downarrow:
        set(P_rightturn);
        left_line(c, r);
        break;
    case p_leftdownturnarrow:
        set(P_hline);
        left_line(c, r);
        break;
    case p_leftanddownarrow:
        set(p_connect);
        left_line(c, r);
        break;
    case p_rightdownturnarrow: {
        // Walks left, removing horizontal lines until the first other picture, which becomes a
        // right turn; the rest is crossed. From c = 10, with hlines at 9 and 8 and another picture
        // at 7: 9 and 8 are removed, 7 becomes a turn, and min_col to 6 is crossed. If c is
        // min_col, nothing is crossed.
        canvas->remove(c, r);
        int last = c; // the last column the walk reached
        for (int x = c - 1; x >= e.min_col; --x) {
            last = x;
            const picture p = canvas->at(x, r);
            if (p == P_hline) {
                canvas->remove(x, r);
                continue;
            }
            canvas->replace(x, r, P_rightturn);
            break;
        }
        cross(e.min_col, last - 1, r);
        break;
    }
    case p_threearrow:
        set(P_hline);
        left_cross(c, r);
        break;
    case P_truearrow:
        set(p_rightturnuptrue);
        left_line(c, r);
        break;
    case P_falsearrow:
        set(p_rightturnupfalse);
        left_line(c, r);
        break;
    case P_lefttruearrow:
        set(p_connecttrue);
        left_line(c, r);
        break;
    case P_leftfalsearrow:
        set(p_connecfalse);
        left_line(c, r);
        break;
    default:
        break;
    }
    return 1;
}

bool txml2script::script_walk::lay_if(int D, int F, int level, int& run_min, int& run_max) {
    put(D, F, p_if);
    const read_mark start = mark();
    const int inner = layout::inner_level(level);
    measure t;
    // The true list is first only read and measured into t; the read position is rewound later,
    // and the list is drawn afterwards.
    if (!read_true_list(D - 1, F + 1, inner, no_picture, t)) return false;
    // When the item after the true list is the if's end, there is no false list: the true list
    // runs straight down column D, and the false path goes around it on the right.
    if (e.item_kind == xkIfEnd) {
        go_back(start);
        put(D, F + 1, P_truearrow);
        e.advance();
        if (!lay_nested(D, F + 2, inner, run_min, run_max)) return false;
        if (!closed(xkIf)) return false;
        const int R = e.row, M = e.max_col;
        // The false path's line arrives from the right at the true list's last cell.
        edit_cell(D, R - 1, 0, 0);
        run_max = std::max(run_max, M + 1);
        // If nothing extends right of D, a single turn picture sits beside the test; otherwise a
        // false line runs across to column M + 1.
        if (M == D) {
            put(D + 1, F, p_rightturnfalse);
        } else {
            put(D + 1, F, P_falseline);
            hline(D + 2, M, F);
            put(M + 1, F, P_rightdownturn);
        }
        // The false path turns into row R - 1 from column M + 1, which is one column wider than
        // the list, so run_max grows to M + 1.
        put(M + 1, R - 1, P_rightturn);
        vline(M + 1, F + 1, R - 2);
        e.row = R;
        return true;
    }
    measure f;
    // The false list is laid on a trial canvas with only the down-turn above its first cell, to
    // measure its extent in f.
    if (!trial(D + 1, F + 1, inner, p_rightdownturnarrow, f)) return false;
    const int Mt = D - 1 + t.max_rel, It = F + 1 + t.rows;
    const int Mf = D + 1 + f.min_rel, If = F + 1 + f.rows;
    // V is the merge row: the later of the two lists' last rows, and at least F + 1.
    int V = std::max(If - 1, It - 1);
    if (F >= V) V = F + 1;
    go_back(start);
    // Both lists are placed so they just clear the test column. The true list starts at Ct = D - 1
    // - t.max_rel, so its rightmost column is D - 1; the false list's leftmost column is D + 1.
    // For example, with t.max_rel 2, Ct = D - 3.
    const int Ct = 2 * D - Mt - 2, Cf = 2 * D - Mf + 2;

    if (Ct == D - 1) {
        put(D - 1, F, p_leftdownturntruearrow);
    } else {
        put(D - 1, F, P_trueline);
        hline(Ct + 1, D - 2, F);
        put(Ct, F, p_leftdownturnarrow);
    }
    e.advance();
    if (!lay_nested(Ct, F + 1, inner, run_min, run_max)) return false;
    int R = e.row;
    // Mode 1 at the true list's last cell returns non-zero only if that cell holds a picture.
    const bool true_reaches = edit_cell(Ct, R - 1, 1, V) != 0;
    // A branch that ended above V is extended down to V and turned back toward D.
    if (true_reaches && R != V + 1) {
        vline(Ct, R, V - 1);
        put(Ct, V, P_leftturn);
        hline(Ct + 1, D - 1, V);
    }

    if (Cf == D + 1) {
        put(D + 1, F, p_rightdownturnfalsearrow);
    } else {
        put(D + 1, F, P_falseline);
        hline(D + 2, Cf - 1, F);
        put(Cf, F, p_rightdownturnarrow);
    }
    if (!next_list()) return false;
    if (!lay_nested(Cf, F + 1, inner, run_min, run_max)) return false;
    R = e.row;
    const bool false_reaches = edit_cell(Cf, R - 1, 2, V) != 0;
    if (false_reaches && R != V + 1) {
        vline(Cf, R, V - 1);
        put(Cf, V, P_rightturn);
        hline(D + 1, Cf - 1, V);
    }

    if (!closed(xkIf)) return false;
    // The merge picture at (D, V) depends on which branches reach it; if neither does, nothing is
    // put there.
    if (true_reaches && false_reaches)
        put(D, V, p_threearrow);
    else if (true_reaches)
        put(D, V, p_rightdownturnarrow);
    else if (false_reaches)
        put(D, V, p_leftdownturnarrow);
    e.col = D;
    e.row = V + 1;
    return true;
}

bool txml2script::script_walk::lay_top_loop(int D, int F, int level, int& run_min, int& run_max) {
    const xml_kind k = e.item_kind;
    const bool until = k == xkUntilDo;
    // A for loop shows P_for, a while-do shows P_WHILE, and the remaining top-tested kind shows
    // P_until.
    const picture T = k == xkFor ? P_for : k == xkWhileDo ? P_WHILE : P_until;
    put(D, F, T);
    // An until loop enters its body on false; the others enter on true.
    put(D, F + 1, until ? P_falsearrow : P_truearrow);
    if (!next_list()) return false;
    if (!lay_nested(D, F + 2, layout::inner_level(level), run_min, run_max)) return false;
    if (!closed(k)) return false;
    const int R = e.row, m = e.min_col, M = e.max_col;
    // When the body's end is reached, a back line runs up column m - 1, left of everything the
    // body drew, and enters the header from the left; run_min widens to that column.
    if (edit_cell(D, R - 1, 3, 0) != 0) {
        run_min = std::min(run_min, m - 1);
        if (m == D) {
            put(D - 1, F, p_rightturnarrow);
        } else {
            put(m - 1, F, P_leftupturn);
            hline(m, D - 2, F);
            put(D - 1, F, P_rightarrow);
        }
        put(m - 1, R - 1, P_leftturn);
        vline(m - 1, F + 1, R - 2);
    }
    run_max = std::max(run_max, M + 1);
    // The exit leaves the header on the right, runs down column M + 1, and at row R turns back
    // left into column D with an arrow down.
    if (M == D) {
        put(D + 1, F, until ? p_rightturntrue : p_rightturnfalse);
    } else {
        put(M + 1, F, P_rightdownturn);
        hline(D + 2, M, F);
        put(D + 1, F, until ? P_trueline : P_falseline);
    }
    put(D, R, p_leftdownturnarrow);
    hline(D + 1, M, R);
    put(M + 1, R, P_rightturn);
    vline(M + 1, F + 1, R - 1);
    e.row = R + 1;
    return true;
}

// The grid draws a loop's back line the same way for the outermost list.
bool txml2script::script_walk::lay_bottom_loop(int D, int F, int level, bool, int& run_min,
                                               int& run_max) {
    const xml_kind k = e.item_kind;
    const picture T = k == xkDoUntil ? P_until : k == xkDoWhile ? P_WHILE : P_loop;
    const picture B1 = k == xkDoUntil   ? p_leftturnfalse
                       : k == xkDoWhile ? p_leftturntrue
                                        : P_leftturn;
    const picture B2 = k == xkDoUntil ? P_falseline : k == xkDoWhile ? P_trueline : P_hline;
    // Mode 4 decides how the back line joins the flow above the loop's first cell.
    const int entry = edit_cell(D, F - 1, 4, 0);
    int body_row = F, E = F - 1;
    // The cell above already held a turn or line, so the loop gets its own joining row at F, and
    // the body starts one row lower.
    if (entry == 2) {
        put(D, F, p_rightanddownarrow);
        body_row = F + 1;
        E = F;
    }
    const bool start_above = entry == 3;
    if (!next_list()) return false;
    if (!lay_nested(D, body_row, layout::inner_level(level), run_min, run_max)) return false;
    if (!closed(k)) return false;
    const int R = e.row, m = e.min_col;
    put(D, R, T);
    // The back line runs left from the test at row R to column m - 1, up through rows E + 1 to R -
    // 1, and right into column D at row E.
    if (m == D) {
        run_min = std::min(run_min, m - 1);
        put(m - 1, R, B1);
    } else {
        put(D - 1, R, B2);
        hline(m, D - 2, R);
        run_min = std::min(run_min, m - 1);
        put(m - 1, R, P_leftturn);
    }
    vline(m - 1, E + 1, R - 1);
    if (start_above) {
        if (m == D) {
            put(m - 1, E, p_rightturnarrow);
        } else {
            put(m - 1, E, P_leftupturn);
            hline(m, D - 2, E);
            put(D - 1, E, P_rightarrow);
        }
    } else {
        put(m - 1, E, P_leftupturn);
        hline(m, D - 1, E);
    }
    // A do-until leaves on true and a do-while on false; a plain loop puts nothing below its test,
    // but the walk still continues at R + 2.
    if (k == xkDoUntil) put(D, R + 1, P_truearrow);
    if (k == xkDoWhile) put(D, R + 1, P_falsearrow);
    e.row = R + 2;
    return true;
}

// Switches and guarded blocks: branch labels down the column, bodies below
// them, and a bus line on the right that feeds every branch.
bool txml2script::script_walk::lay_branches(int D, int F, int level, bool is_try, int& run_min,
                                            int& run_max) {
    const int inner = layout::inner_level(level);
    std::vector<int> rows;
    // W tracks the widest column the branches reach, so the bus can run just right of it in column
    // W + 1.
    int W = D, bus_row = F + 1;
    // A try block first draws its body, and the bus starts in the row under it; a switch starts
    // the bus right under its head.
    if (is_try) {
        put(D, F, P_try);
        if (!next_list()) return false;
        if (!lay_nested(D, F + 1, inner, run_min, run_max)) return false;
        W = std::max(D, e.max_col);
        bus_row = e.row;
        put(D, bus_row, P_leftturn);
        e.row = bus_row + 1;
    } else {
        put(D, F, P_switch);
        put(D, F + 1, P_leftturn);
        e.row = F + 2;
    }
    // Try blocks, and languages outside the second switch group, need a free row above the end
    // diamond.
    const bool own_end_marks = is_try || !is_second_switch_group(e.language);
    const xml_kind end_kind = is_try ? xkTryEnd : xkSwitchEnd;
    for (;;) {
        e.advance();
        const xml_kind k = e.item_kind;
        if (k == end_kind) break;
        const bool branch =
            is_try ? (k == xkCatch || k == xkFinally) : (k == xkCase || k == xkElse);
        // Any item other than a branch ends the walk with lsNotABranch.
        if (!branch) {
            e.set_status(lsNotABranch);
            return false;
        }
        const int Rb = e.row;
        rows.push_back(Rb);
        box(D, Rb,
            k == xkCase    ? P_case
            : k == xkElse  ? p_else
            : k == xkCatch ? p_except
                           : p_finally);
        if (!next_list()) return false;
        if (!lay_nested(D, Rb + 2, inner, run_min, run_max)) return false;
        W = std::max(W, e.max_col);
        const int R = e.row;
        // If the body's last cell is taken, one extra row is left, so the diamond at R - 1 never
        // lands on a body cell.
        if (own_end_marks && canvas->occupied(D, R - 1)) e.row = R + 1;
    }
    const int R = e.row;
    if (own_end_marks) {
        put(D, R - 1, P_diamond);
        put(D, R, P_downarrow);
        e.row = R + 1;
    } else {
        put(D, R, P_diamond);
        put(D, R + 1, P_downarrow);
        e.row = R + 2;
    }
    // The row after the end marks is kept and set again after the bus is drawn, so the walk
    // continues below the block.
    const int next_row = e.row;
    branch_bus(D, bus_row, W, rows);
    run_max = std::max(run_max, W + 1);
    e.row = next_row;
    return true;
}

void txml2script::script_walk::branch_bus(int D, int bus_row, int W, const std::vector<int>& rows) {
    // The bus leaves the head row rightward and turns down in column W + 1. Each branch row gets a
    // line back to an arrow at D + 1 into its label, and the bus runs on downward between branch
    // rows; the last branch ends the bus with a turn.
    hline(D + 1, W, bus_row);
    put(W + 1, bus_row, P_rightdownturn);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int Rb = rows[i];
        hline(D + 2, W, Rb);
        const bool last = i + 1 == rows.size();
        // With W equal to D there is no room between label and bus, so combined pictures are put
        // at W + 1.
        if (W == D) {
            put(W + 1, Rb, last ? p_rightarrowturn : p_leftcrossarrow);
        } else {
            put(D + 1, Rb, P_leftarrow);
            put(W + 1, Rb, last ? P_rightturn : p_leftcross);
        }
        if (!last) vline(W + 1, Rb + 1, rows[i + 1] - 1);
    }
}

std::string txml2script::build_script(int level) {
    // If the walk cannot start, the script is cleared and an empty string is returned.
    if (!start_walk()) {
        script.clear();
        return {};
    }
    script_canvas canvas(options.index_cells);
    canvas.reserve(xml.size() / 3); // about one entry for every three characters of XML
    script_walk walk(*this, &canvas);
    // Columns start at 100 so lists can grow to the left without going negative.
    min_col = max_col = col = 100;
    row = 1;
    script.clear();
    const std::string outer_payload = payload;
    // The start picture always has the range "1-2"; the outer payload is restored after it is put.
    payload = "1-2";
    walk.put(100, 1, p_start);
    payload = outer_payload;
    row = 2;
    walk.lay_list(100, 2, level);
    walk.put(col, row, p_end);
    ++row;
    script = "colcount";
    // Reserves about 24 bytes per entry plus 64 for the header.
    script.reserve(canvas.size() * 24 + 64);
    // The header offset is min_col - 1 and colcount is max_col - min_col + 4. With min_col 98 and
    // max_col 103 this gives offset 97 and 9 columns, i.e. 97 to 105.
    layout::append_number(script, max_col - min_col + 4);
    script += "rowcount";
    layout::append_number(script, row + 2);
    script += "script";
    layout::append_number(script, min_col - 1);
    canvas.write(script);
    script += end_marker;
    advance();
    // The status is ok only if the XML ends right after the walk; otherwise it is lsTrailingText,
    // but the script is still returned.
    status = item_kind == xkEnd ? lsOk : lsTrailingText;
    return script;
}

} // namespace quill
