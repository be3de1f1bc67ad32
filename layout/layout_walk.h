// What the two layout walks (tables and grid script) share: level rules,
// failure statuses, the memory of trial layouts, and the dispatch over the
// items of a statement list.
#pragma once

#include "layout/cellmap.h"
#include "layout/xmls2script.h"
#include "statement/stmtxml.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace quill::layout {

inline void append_number(std::string& out, int value) {
    char buf[16];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

// The level of the lists inside an expanded compound statement.
inline int inner_level(int level) {
    return level == 0 ? 0 : level - 1;
}

bool is_compound(xml_kind k);

// How each walk draws an item that takes a single cell: a plain item, a jump, a
// standalone handler, a collapsed list or a collapsed compound statement.
struct single_cell {
    shape_kind shape;
    picture pic;
    bool flows_down; // false for jumps: nothing follows them in the column
};

constexpr single_cell single_cell_of(xml_kind k) {
    switch (k) {
    case xkStatement:
        return {skStatement, p_statement, true};
    case xkCode:
        return {skCode, P_code, true};
    case xkFunction:
        return {skFunction, P_function, true};
    case xkLabel:
        return {skLabel, p_label, true};
    case xkExcept:
        return {skCatch, p_except, true};
    case xkBreak:
        return {skBreak, P_break, false};
    case xkContinue:
        return {skContinue, P_continue, false};
    case xkReturn:
        return {skReturn, P_return, false};
    case xkExit:
        return {skExit, P_exit, false};
    case xkGoto:
        return {skGoto, p_goto, false};
    case xkIf:
        return {skIf2, p_if2, true};
    case xkSwitch:
        return {skSwitch2, p_switch2, true};
    case xkFor:
        return {skFor2, p_for2, true};
    case xkDoUntil:
        return {skDoUntil, p_dountil, true};
    case xkUntilDo:
        return {skUntilDo, p_untildo, true};
    case xkDoWhile:
        return {skDoWhile, p_dowhile, true};
    case xkWhileDo:
        return {skWhileDo, p_whiledo, true};
    case xkLoop:
        return {skLoop2, p_loop2, true};
    default:
        return {skTry2, P_try2, true}; // xkTry
    }
}

// Status when a collapsed compound statement has no closing tag.
std::uint8_t collapse_failure(xml_kind opening);

// Where a trial list ended and how far it reached, relative to where it was laid.
struct measure {
    int min_rel = 0;
    int max_rel = 0;
    int rows = 0; // row after the list minus its first row
    int end_read_pos = 0;
    std::string end_payload;
};

// Trial results of one walk. A trial depends only on the list (its read
// position), its level and the picture above its first cell, so each is laid
// out once. Whether a list lays out at all depends only on what it reads.
class trial_memory {
public:
    const measure* find(int read_pos, int level, int above) const {
        return lookup(measures_, key(read_pos, level, above));
    }
    void remember(int read_pos, int level, int above, measure m) {
        keep(measures_, key(read_pos, level, above), std::move(m));
    }
    // The end of a list known to lay out, or nullptr.
    const measure* find_success(int read_pos, int level) const {
        return lookup(successes_, key(read_pos, level, 0));
    }
    void remember_success(int read_pos, int level, measure m) {
        keep(successes_, key(read_pos, level, 0), std::move(m));
    }

private:
    static std::uint64_t key(int read_pos, int level, int above) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(read_pos)) << 24) |
               (static_cast<std::uint64_t>(level & 0xffff) << 8) | static_cast<std::uint8_t>(above);
    }
    const measure* lookup(const cell_map& index, std::uint64_t k) const {
        const cell_map::value* at = index.find(k);
        return at == nullptr ? nullptr : &kept_[static_cast<size_t>(at->first)];
    }
    void keep(cell_map& index, std::uint64_t k, measure m) {
        cell_map::value& at = index[k];
        if (at.first >= 0) return;
        at.first = static_cast<int>(kept_.size());
        kept_.push_back(std::move(m));
    }
    cell_map measures_;
    cell_map successes_;
    std::vector<measure> kept_;
};

// What both walks do the same way: reading the next list, trial layouts and
// their memory, the check that a list lays out, the nesting guard, and the
// dispatch over a list's items. Derived supplies place(c, r, kind) for an item
// that takes a single cell, lay_if, lay_top_loop, lay_bottom_loop and
// lay_branches for expanded compound statements, and prepare_trial(canvas, c,
// r, above).
template <class Derived, class Canvas> struct walk_base {
    walk_base(txml2script& engine, Canvas* main) : e(engine), canvas(main) {}

    txml2script& e;
    Canvas* canvas;
    int nesting = 0;
    bool dry = false; // only checking that lists lay out
    trial_memory memo;

    // Advances to the next item, which must open a statement list.
    bool next_list() {
        e.advance();
        if (e.item_kind == xkStatement) return true;
        e.set_status(lsNoList);
        return false;
    }

    // A place in the statement XML to come back to.
    struct read_mark {
        int pos;
        std::string payload;
    };
    read_mark mark() const { return {e.read_pos, e.payload}; }
    void go_back(const read_mark& m) { read_at(m.pos, m.payload); }
    void read_at(int pos, const std::string& payload) {
        e.read_pos = pos;
        e.read_item();
        e.payload = payload;
    }

    // Puts the reader at the end of a list laid out before.
    void skip_to_end(const measure& m) { read_at(m.end_read_pos, m.end_payload); }

    // Lays the list at the reader and widens the run of the enclosing list to
    // the columns it reaches.
    bool lay_nested(int c, int r, int level, int& run_min, int& run_max) {
        if (!lay_list(c, r, level, false)) return false;
        run_min = std::min(run_min, e.min_col);
        run_max = std::max(run_max, e.max_col);
        return true;
    }

    // Advances to the closing tag of compound statement k; without it the walk
    // fails with the status of its missing end (a plain loop records none).
    bool closed(xml_kind k) {
        e.advance();
        if (e.item_kind == closing_of(k)) return true;
        if (k != xkLoop) e.set_status(collapse_failure(k));
        return false;
    }

    // Reads the true list of a conditional, laid at (c, r), and advances to
    // what follows it: the conditional's end or its false list. The list's
    // extent `t` matters only when a false list follows, so only then is it
    // measured.
    bool read_true_list(int c, int r, int level, int above, measure& t) {
        if (!next_list()) return false;
        const int start = e.read_pos;
        if (!check(c, r, level, above)) return false;
        e.advance();
        if (e.item_kind == xkIfEnd) return true;
        // A false list follows, or the walk fails here: either way the walk
        // goes on from the state the full trial of the true list leaves.
        e.read_pos = start;
        e.read_item();
        if (!trial(c, r, level, above, t)) return false;
        e.advance();
        if (e.item_kind == xkIfEnd || e.item_kind == xkStatement) return true;
        e.set_status(lsNoIfEnd);
        return false;
    }

    // Lays the list at the reader on a canvas of its own, to learn its extent.
    // `above` names what the walk puts over the list's first cell (the grid
    // walk's picture; 0 when there is nothing).
    bool trial(int c, int r, int level, int above, measure& m) {
        if (dry) return lay_list(c, r, level, false);
        const int start = e.read_pos;
        if (e.options.remember_trials) {
            if (const measure* known = memo.find(start, level, above)) {
                m = *known;
                skip_to_end(m);
                return true;
            }
        }
        Canvas scratch(e.options.index_cells);
        static_cast<Derived*>(this)->prepare_trial(scratch, c, r, above);
        Canvas* saved = canvas;
        canvas = &scratch;
        const bool ok = lay_list(c, r, level, false);
        canvas = saved;
        if (!ok) return false;
        m = {e.min_col - c, e.max_col - c, e.row - r, e.read_pos, e.payload};
        if (e.options.remember_trials) memo.remember(start, level, above, m);
        return true;
    }

    // A trial whose extent is not needed: only whether the list lays out, and
    // where it ends. Checked by a walk that keeps nothing; a list that fails is
    // laid out in full so that the walk stops exactly where it would.
    bool check(int c, int r, int level, int above) {
        measure m;
        if (dry || !e.options.remember_trials) return trial(c, r, level, above, m);
        const int start = e.read_pos;
        Canvas* saved = canvas;
        Canvas nothing(false, true);
        canvas = &nothing;
        dry = true;
        const bool ok = lay_list(c, r, level, false);
        dry = false;
        canvas = saved;
        if (ok) return true;
        e.read_pos = start;
        e.read_item();
        return trial(c, r, level, above, m);
    }

    // Lays one statement list, entered at its "<statement>". A walk that only
    // checks reading skips lists it has read before.
    bool lay_list(int c, int r, int level, bool outermost) {
        if (++nesting > max_layout_nesting) {
            --nesting;
            e.set_status(lsEndInList);
            return false;
        }
        const int start = e.read_pos;
        bool ok = true;
        const measure* known = dry ? memo.find_success(start, level) : nullptr;
        if (known != nullptr) {
            skip_to_end(*known);
        } else {
            ok = lay_items(c, r, level, outermost);
            if (ok && dry) memo.remember_success(start, level, {0, 0, 0, e.read_pos, e.payload});
        }
        --nesting;
        return ok;
    }

    // The items of a list up to its "</statement>". At level 1 the list is one
    // cell; at level 2 each compound statement in it is.
    bool lay_items(int c, int r, int level, bool outermost) {
        Derived& walk = *static_cast<Derived*>(this);
        e.col = c;
        e.row = r;
        if (level == 1) {
            if (!e.collapse(xkStatementEnd)) {
                e.set_status(lsNoListEnd);
                return false;
            }
            walk.place(c, r, xkStatement);
            e.min_col = e.max_col = c;
            return true;
        }
        int run_min = c, run_max = c;
        for (;;) {
            e.advance();
            const int F = e.row;
            const xml_kind k = e.item_kind;
            switch (k) {
            case xkStatementEnd:
                e.min_col = run_min;
                e.max_col = run_max;
                return true;
            case xkCode:
            case xkFunction:
            case xkLabel:
            case xkBreak:
            case xkContinue:
            case xkReturn:
            case xkExit:
            case xkGoto:
                walk.place(c, F, k);
                break;
            case xkExcept:
                if (!e.collapse(xkExceptEnd)) {
                    e.set_status(lsNoExceptEnd);
                    return false;
                }
                walk.place(c, F, k);
                break;
            case xkComment:
            case xkUnknown:
            case xkStray:
                break;
            case xkEnd:
                e.set_status(lsEndInList);
                return false;
            default:
                if (!is_compound(k)) {
                    e.set_status(lsOutOfPlace);
                    break;
                }
                if (level == 2) {
                    if (!e.collapse(closing_of(k))) {
                        e.set_status(collapse_failure(k));
                        return false;
                    }
                    walk.place(c, F, k);
                    break;
                }
                if (!lay_compound(c, F, level, outermost, run_min, run_max)) return false;
                e.col = c;
                break;
            }
        }
    }

    // An expanded compound statement at column D, row F; run_min and run_max
    // take in the columns it reaches.
    bool lay_compound(int D, int F, int level, bool outermost, int& run_min, int& run_max) {
        Derived& walk = *static_cast<Derived*>(this);
        const xml_kind k = e.item_kind;
        if (k == xkIf) return walk.lay_if(D, F, level, run_min, run_max);
        if (k == xkFor || k == xkWhileDo || k == xkUntilDo)
            return walk.lay_top_loop(D, F, level, run_min, run_max);
        if (k == xkDoUntil || k == xkDoWhile || k == xkLoop)
            return walk.lay_bottom_loop(D, F, level, outermost, run_min, run_max);
        return walk.lay_branches(D, F, level, k == xkTry, run_min, run_max);
    }
};

} // namespace quill::layout
