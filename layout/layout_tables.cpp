// The first walk of the layout engine: cells and connectors.
#include "layout/cellmap.h"
#include "layout/layout_walk.h"
#include "statement/languages.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace quill {

using layout::measure;
using layout::trial_memory;

namespace {

// The cell and connector tables under construction, with the lookups the walk
// needs: the cell at a position, equal connectors, connectors ending at a cell.
// A discarding canvas keeps nothing; it serves walks that only check reading.
class table_canvas {
public:
    // With indexed set, lookups go through hash maps keyed by cell position; otherwise each add or
    // connect scans the whole vector. Both ways reject the same duplicates.
    table_canvas(bool indexed, bool discard = false) : indexed_(indexed), discard_(discard) {}

    void add_cell(int c, int r, shape_kind kind, const std::string& range) {
        if (discard_) return;
        if (indexed_) {
            cell_map::value& at = cell_at_.at(c, r);
            // An entry whose first is not negative already holds a cell, so the first cell placed
            // at a position wins and later ones there are dropped. first then records the new
            // cell's index in cells.
            if (at.first >= 0) return;
            at.first = static_cast<int>(cells.size());
        } else {
            for (const auto& cell : cells)
                if (cell.col == c && cell.row == r) return;
        }
        cells.push_back({c, r, kind, range});
    }

    void connect(int c1, int r1, side s1, int c2, int r2, side s2, shape_kind kind) {
        if (discard_) return;
        const layout_connector con{c1, r1, s1, c2, r2, s2, kind};
        const int index = static_cast<int>(connectors.size());
        // to_ maps an end cell to a chain of connector indices threaded through next_to_, with the
        // head in first and the tail in last, so the duplicate check visits only connectors with
        // the same end.
        if (indexed_) {
            // Connectors that end at one cell are few: compare with each of them.
            if (const cell_map::value* ending = to_.find(c2, r2))
                for (int i = ending->first; i >= 0; i = next_to_[i])
                    if (same(connectors[i], con)) return;
            // next_to_ stays parallel to connectors: the new index gets a -1 link, then is
            // appended as a one-element chain to its end cell's list.
            next_to_.push_back(-1);
            link_to(c2, r2, index, index);
        } else {
            for (const auto& x : connectors)
                if (same(x, con)) return;
        }
        connectors.push_back(con);
    }

    // Moves the end of every connector that ends at (c, r); true if any did.
    bool redirect(int c, int r, int to_c, int to_r, side to_side) {
        if (discard_) return false;
        if (!indexed_) {
            bool any = false;
            for (auto& x : connectors) {
                if (x.to_col != c || x.to_row != r) continue;
                x.to_col = to_c;
                x.to_row = to_r;
                x.to_side = to_side;
                any = true;
            }
            return any;
        }
        // The whole chain ending at (c, r) is detached, its connectors rewritten and the chain
        // appended in one step to the new end's list, so each connector stays findable under its
        // current end.
        cell_map::value* list = to_.find(c, r);
        if (list == nullptr || list->first < 0) return false;
        const int first = list->first, last = list->last;
        // Clearing the old head and tail first means a redirect onto the same cell relinks the
        // chain onto an empty list, not onto itself.
        list->first = list->last = -1;
        for (int i = first; i >= 0; i = next_to_[i]) {
            connectors[i].to_col = to_c;
            connectors[i].to_row = to_r;
            connectors[i].to_side = to_side;
        }
        link_to(to_c, to_r, first, last);
        return true;
    }

    std::vector<layout_cell> cells;
    std::vector<layout_connector> connectors;

private:
    // Two connectors are the same when their first six fields are.
    static bool same(const layout_connector& a, const layout_connector& b) {
        return a.from_col == b.from_col && a.from_row == b.from_row && a.from_side == b.from_side &&
               a.to_col == b.to_col && a.to_row == b.to_row && a.to_side == b.to_side;
    }
    // Appends the chain first..last to the connectors ending at a cell.
    void link_to(int c, int r, int first, int last) {
        // Precondition: next_to_[last] is -1. That holds both for a fresh index and for a detached
        // chain, whose last element was the old tail.
        cell_map::value& list = to_.at(c, r);
        if (list.last >= 0)
            next_to_[list.last] = first;
        else
            list.first = first;
        list.last = last;
    }

    bool indexed_;
    bool discard_;
    // cell_at_ is filled only in indexed mode and maps a position to its index in cells.
    row_cell_map cell_at_;
    // to_ maps an end position to the head and tail of the chain of connectors ending there.
    row_cell_map to_;
    std::vector<int> next_to_;
};

} // namespace

// place puts a single-cell item on row r and moves the next item to r + 2; connectors join cell
// sides.
struct txml2script::tables_walk : layout::walk_base<tables_walk, table_canvas> {
    tables_walk(txml2script& engine, table_canvas* main, bool route)
        : walk_base(engine, main), route_back_edges(route) {}

    // When set, outermost bottom-tested loops always route their back edge through a dot column on
    // the left, even when the body stays in the loop's column.
    bool route_back_edges;

    // A cell's range is the payload the reader holds when the cell is added, which is why
    // build_tables swaps in "1-2" around the start cell.
    void cell(int c, int r, shape_kind kind) { canvas->add_cell(c, r, kind, e.payload); }
    void connect(int c1, int r1, side s1, int c2, int r2, side s2, shape_kind kind) {
        canvas->connect(c1, r1, s1, c2, r2, s2, kind);
    }
    // Joins a cell's bottom to the top of the cell two rows below, where the next item of the
    // column goes.
    void down_connect(int c, int r) { connect(c, r, Alignbottom, c, r + 2, Aligntop, skConnector); }
    void place(int c, int r, xml_kind k) {
        const layout::single_cell look = layout::single_cell_of(k);
        cell(c, r, look.shape);
        if (look.flows_down) down_connect(c, r);
        e.row = r + 2;
    }
    // This canvas needs no setup before a trial, and this walk puts nothing over a list's first
    // cell, so trials and checks pass 0 as `above`.
    void prepare_trial(table_canvas&, int, int, int) {}
    bool trial(int c, int r, int level, measure& m) { return walk_base::trial(c, r, level, 0, m); }
    bool check(int c, int r, int level) { return walk_base::check(c, r, level, 0); }

    bool lay_if(int D, int F, int level, int& run_min, int& run_max);
    bool lay_top_loop(int D, int F, int level, int& run_min, int& run_max);
    bool lay_bottom_loop(int D, int F, int level, bool outermost, int& run_min, int& run_max);
    bool lay_branches(int D, int F, int level, bool is_try, int& run_min, int& run_max) {
        return is_try ? lay_try(D, F, level, run_min, run_max)
                      : lay_switch(D, F, level, run_min, run_max);
    }
    bool lay_switch(int D, int F, int level, int& run_min, int& run_max);
    bool lay_try(int D, int F, int level, int& run_min, int& run_max);
};

bool txml2script::tables_walk::lay_if(int D, int F, int level, int& run_min, int& run_max) {
    cell(D, F, skIf);
    const read_mark start = mark();
    const int inner = layout::inner_level(level);
    measure t;
    // The true list is first read one column left of the conditional, to learn whether a false
    // list follows.
    if (!read_true_list(D - 1, F + 1, inner, 0, t)) return false;
    if (e.item_kind == xkIfEnd) {
        // Without a false list the true list is laid again, from the mark, straight below the
        // conditional in column D.
        go_back(start);
        connect(D, F, Alignbottom, D, F + 2, Aligntop, skTrueLine);
        e.advance();
        if (!lay_nested(D, F + 2, inner, run_min, run_max)) return false;
        if (!closed(xkIf)) return false;
        const int R = e.row, M = e.max_col;
        run_max = std::max(run_max, M + 1);
        // With D = 100, F = 3 and a one-statement list, e.row is 7 and max_col 100. The dot goes
        // at (101, 6), and the false line runs from the conditional's right to it and back into
        // (100, 7).
        cell(M + 1, R - 1, skDot);
        connect(D, F, Alignright, M + 1, R - 1, Aligntop, skFalseLine);
        connect(M + 1, R - 1, Alignleft, D, R, Aligntop, skFalseLine);
        e.row = R;
        return true;
    }
    measure f;
    if (!trial(D + 1, F + 1, inner, f)) return false;
    // Mt is the rightmost column the true list reached at D - 1, and Mf the leftmost column of the
    // false list at D + 1. Lt and Lf are each list's end row minus one, and G is the later.
    const int Mt = D - 1 + t.max_rel, Lt = F + t.rows;
    const int Mf = D + 1 + f.min_rel, Lf = F + f.rows;
    const int G = std::max(Lt, Lf);
    go_back(start);
    // These shifts put the true list's rightmost column on D - 1 and the false list's leftmost on
    // D + 1. With D = 100 and t.max_rel = 2, Mt = 101 and Ct = 97, and 97 + 2 = 99.
    const int Ct = 2 * D - Mt - 2, Cf = 2 * D - Mf + 2;

    connect(D, F, Alignleft, Ct, F + 1, Aligntop, skTrueLine);
    e.advance();
    if (!lay_nested(Ct, F + 1, inner, run_min, run_max)) return false;
    // The down connectors of the true list's last items end at (Ct, e.row). They are moved to the
    // join row G + 1 under the conditional; the false list's are moved the same way below.
    canvas->redirect(Ct, e.row, D, G + 1, Aligntop);

    connect(D, F, Alignright, Cf, F + 1, Aligntop, skFalseLine);
    if (!next_list()) return false;
    if (!lay_nested(Cf, F + 1, inner, run_min, run_max)) return false;
    canvas->redirect(Cf, e.row, D, G + 1, Aligntop);

    if (!closed(xkIf)) return false;
    e.col = D;
    e.row = G + 1;
    return true;
}

bool txml2script::tables_walk::lay_top_loop(int D, int F, int level, int& run_min, int& run_max) {
    const xml_kind k = e.item_kind;
    // An until-do enters its body on the false line and leaves on the true line; for and while-do
    // do the reverse.
    const shape_kind T = k == xkFor ? skFor : k == xkWhileDo ? skWhile : skUntil;
    const shape_kind E = k == xkUntilDo ? skFalseLine : skTrueLine;
    const shape_kind X = k == xkUntilDo ? skTrueLine : skFalseLine;
    cell(D, F, T);
    connect(D, F, Alignbottom, D, F + 2, Aligntop, E);
    if (!next_list()) return false;
    if (!lay_nested(D, F + 2, layout::inner_level(level), run_min, run_max)) return false;
    if (!closed(k)) return false;
    const int R = e.row, m = e.min_col, M = e.max_col;
    // Connectors ending below the body belong to its last items. If there are any, they become a
    // back edge up a dot column left of the body into the test's left side. A body ending in a
    // jump leaves none, so no back edge is drawn.
    if (canvas->redirect(D, R, m - 1, R - 1, Alignright)) {
        run_min = std::min(run_min, m - 1);
        cell(m - 1, R - 1, skDot);
        connect(m - 1, R - 1, Aligntop, D, F, Alignleft, skConnector);
    }
    // The exit dot sits right of the body on its end row R, and the next item goes on R + 1.
    cell(M + 1, R, skDot);
    connect(D, F, Alignright, M + 1, R, Aligntop, X);
    connect(M + 1, R, Alignleft, D, R + 1, Aligntop, X);
    run_max = std::max(run_max, M + 1);
    e.row = R + 1;
    return true;
}

bool txml2script::tables_walk::lay_bottom_loop(int D, int F, int level, bool outermost,
                                               int& run_min, int& run_max) {
    const xml_kind k = e.item_kind;
    const shape_kind T = k == xkDoUntil ? skUntil : k == xkDoWhile ? skWhile : skLoop;
    const shape_kind B = k == xkDoUntil ? skFalseLine : k == xkDoWhile ? skTrueLine : skConnector;
    const shape_kind X = k == xkDoUntil ? skTrueLine : skFalseLine;
    if (!next_list()) return false;
    // A bottom-tested loop has no cell above its body: the body starts at (D, F) and the test cell
    // takes the body's end row R.
    if (!lay_nested(D, F, layout::inner_level(level), run_min, run_max)) return false;
    if (!closed(k)) return false;
    const int R = e.row, m = e.min_col;
    cell(D, R, T);
    // When the body reached left of D, the back edge passes it through a dot at m - 1. Otherwise
    // it runs from the test's left side straight to the first body cell.
    if (m != D || (route_back_edges && outermost)) {
        cell(m - 1, R, skDot);
        connect(D, R, Alignleft, m - 1, R, Alignright, B);
        connect(m - 1, R, Aligntop, D, F, Aligntop, B);
    } else {
        connect(D, R, Alignleft, D, F, Aligntop, B);
    }
    // run_min takes in m - 1 even when no dot is placed there.
    run_min = std::min(run_min, m - 1);
    // A plain loop has no exit line; only the tested kinds continue down to R + 2.
    if (k != xkLoop) connect(D, R, Alignbottom, D, R + 2, Aligntop, X);
    e.row = R + 2;
    return true;
}

bool txml2script::tables_walk::lay_switch(int D, int F, int level, int& run_min, int& run_max) {
    // The language decides the layout. Either each branch closes at its own switch-end cell, or
    // branches run on into the next case cell and share one switch-end cell at the bottom.
    const bool second_group = is_second_switch_group(e.language);
    cell(D, F, skSwitch);
    e.row = F + 2;
    std::vector<int> branch_rows;
    int W = D;
    for (;;) {
        e.advance();
        if (e.item_kind == xkSwitchEnd) break;
        // Anything but a case or else between the switch and its end fails the walk with
        // lsNotABranch.
        if (e.item_kind != xkCase && e.item_kind != xkElse) {
            e.set_status(lsNotABranch);
            return false;
        }
        const int Rb = e.row;
        branch_rows.push_back(Rb);
        cell(D, Rb, e.item_kind == xkCase ? skCase : skDefault);
        down_connect(D, Rb);
        if (!next_list()) return false;
        if (!lay_nested(D, Rb + 2, layout::inner_level(level), run_min, run_max)) return false;
        W = std::max(W, e.max_col);
        // Here a switch-end cell closes each branch on the row its body ends, and the next case
        // starts two rows lower.
        if (!second_group) {
            const int R = e.row;
            cell(D, R, skSwitchEnd);
            e.row = R + 2;
        }
    }
    const int R = e.row;
    // Here each body ends on the row the next case cell takes, so its down connectors land on that
    // cell.
    if (second_group) {
        cell(D, R, skSwitchEnd);
        down_connect(D, R);
        e.row = R + 2;
    } else {
        // Only the last branch's end cell connects down. With no branches, R is F + 2, so this
        // joins the switch cell itself to F + 2.
        down_connect(D, R - 2);
        e.row = R;
    }
    // The dispatch dot sits right of the widest branch on row F + 1. It is fed from the switch's
    // bottom and feeds each case cell's right side.
    cell(W + 1, F + 1, skDot);
    connect(D, F, Alignbottom, W + 1, F + 1, Alignleft, skConnector);
    for (int Rb : branch_rows)
        connect(W + 1, F + 1, Alignbottom, D, Rb, Alignright, skConnector);
    run_max = std::max(run_max, W + 1);
    return true;
}

bool txml2script::tables_walk::lay_try(int D, int F, int level, int& run_min, int& run_max) {
    cell(D, F, skTry);
    down_connect(D, F);
    if (!next_list()) return false;
    const int inner = layout::inner_level(level);
    if (!lay_nested(D, F + 2, inner, run_min, run_max)) return false;
    int W = std::max(D, e.max_col);
    // C is the row after the try body. A dot there gathers the body's down connectors, and
    // handlers start on C + 1.
    const int C = e.row;
    cell(D, C, skDot);
    e.row = C + 1;
    std::vector<int> handler_rows;
    for (;;) {
        e.advance();
        if (e.item_kind == xkTryEnd) break;
        if (e.item_kind != xkCatch && e.item_kind != xkFinally) {
            e.set_status(lsNotABranch);
            return false;
        }
        const int Rb = e.row;
        handler_rows.push_back(Rb);
        cell(D, Rb, e.item_kind == xkCatch ? skCatch : skFinally);
        down_connect(D, Rb);
        if (!next_list()) return false;
        if (!lay_nested(D, Rb + 2, inner, run_min, run_max)) return false;
        W = std::max(W, e.max_col);
        const int R = e.row;
        cell(D, R, skSwitchEnd);
        e.row = R + 2;
    }
    const int R = e.row;
    // Only the last handler's end cell connects down to R.
    down_connect(D, R - 2);
    // A second dot, right of the widest part on row C, links the body's end dot to each handler's
    // right side.
    cell(W + 1, C, skDot);
    connect(D, C, Alignright, W + 1, C, Alignleft, skConnector);
    for (int Rb : handler_rows)
        connect(W + 1, C, Alignbottom, D, Rb, Alignright, skConnector);
    run_max = std::max(run_max, W + 1);
    e.row = R;
    return true;
}

bool txml2script::build_tables(int level, bool route_back_edges) {
    cells.clear();
    connectors.clear();
    if (!start_walk()) return false;
    table_canvas canvas(options.index_cells);
    tables_walk walk(*this, &canvas, route_back_edges);
    // Columns start at 100 so lists can extend left; col_offset records min_col - 1.
    min_col = max_col = col = 100;
    row = 1;
    const std::string outer_payload = payload;
    // The start cell gets the range "1-2" instead of the reader's payload, which is restored for
    // the rest of the walk.
    payload = "1-2";
    walk.cell(100, 1, skStart);
    payload = outer_payload;
    walk.connect(100, 1, Alignbottom, 100, 3, Aligntop, skConnector);
    row = 3;
    walk.lay_list(100, 3, level, true);
    // lay_items leaves e.col at 100 after the outermost list, so the end cell closes the main
    // column on the row after the list.
    walk.cell(col, row, skEnd);
    // For example, min_col 98 and max_col 102 give col_count 8 and col_offset 97, a span of
    // columns 97 to 104.
    col_count = max_col - min_col + 4;
    row_count = row + 3;
    col_offset = min_col - 1;
    // The tables move out of the canvas, which is not used again.
    cells = std::move(canvas.cells);
    connectors = std::move(canvas.connectors);
    advance();
    // The reader must stand at the document end; any further item sets lsTrailingText.
    if (item_kind == xkEnd) {
        status = lsOk;
        return true;
    }
    set_status(lsTrailingText);
    return false;
}

} // namespace quill
