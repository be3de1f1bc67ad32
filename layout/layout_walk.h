// What the two layout walks (tables and grid script) share: level rules,
// failure statuses, and the memory of trial layouts.
#pragma once

#include "layout/cellmap.h"
#include "statement/stmtxml.h"
#include "layout/xmls2script.h"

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
// their memory, the check that a list lays out, and the nesting guard. Derived
// supplies lay_items(c, r, level, outermost) and prepare_trial(canvas, c, r, above).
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

    // Puts the reader at the end of a list laid out before.
    void skip_to_end(const measure& m) {
        e.read_pos = m.end_read_pos;
        e.read_item();
        e.payload = m.end_payload;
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
            ok = static_cast<Derived*>(this)->lay_items(c, r, level, outermost);
            if (ok && dry) memo.remember_success(start, level, {0, 0, 0, e.read_pos, e.payload});
        }
        --nesting;
        return ok;
    }
};

} // namespace quill::layout
