/*
 * Turns the statement XML of one document into a flowchart layout, either as tables of cells and
 * connectors (build_tables) or as a text grid script of named pictures (build_script).
 * load_document fills xml, language and the level count first. Each build then trims the text,
 * appends end_marker and walks the items from position 1 through reader state shared by every
 * method here: read_pos, item_kind and payload. Each walk lays statement lists recursively and
 * collapses compound statements into single boxes below a chosen level. A branch is first laid on
 * a scratch canvas to measure it, then laid for real, and status with status_pos tells where and
 * why a walk stopped.
 */
#include "xmls2script.h"

#include "languages.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace quill {

namespace {

// Packs a column into the high 32 bits and a row into the low 32. Negative values keep their bit
// patterns, so every (column, row) pair gets its own key; (100, 3) becomes 100 << 32 | 3.
std::uint64_t cell_key(int c, int r) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(c)) << 32) |
           static_cast<std::uint32_t>(r);
}

// Writes the decimal form of value. Sixteen bytes hold the longest 32-bit int, eleven characters
// with its sign.
void append_number(std::string& out, int value) {
    char buf[16];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

// The list level of the lists inside an expanded compound statement.
int inner_level(int level) { return level == 0 ? 0 : level - 1; }

// These are the nine kinds that open a statement with lists inside; lay_list expands them, or
// collapses them into one box at level 2. xkExcept is not among them and is always drawn as one
// collapsed cell.
bool is_compound(xml_kind k) {
    switch (k) {
    case xkIf:
    case xkSwitch:
    case xkFor:
    case xkDoUntil:
    case xkUntilDo:
    case xkDoWhile:
    case xkWhileDo:
    case xkLoop:
    case xkTry:
        return true;
    default:
        return false;
    }
}

// Status when a collapsed compound statement has no closing tag.
std::uint8_t collapse_failure(xml_kind opening) {
    // Every compound opening except xkTry has its own missing-end status. xkTry, like any kind not
    // listed, gives lsOutOfPlace, while xkExcept has a status of its own although it is not
    // compound.
    switch (opening) {
    case xkIf: return lsNoIfEnd;
    case xkSwitch: return lsNoSwitchEnd;
    case xkFor: return lsNoForEnd;
    case xkDoUntil: return lsNoDoUntilEnd;
    case xkUntilDo: return lsNoUntilDoEnd;
    case xkDoWhile: return lsNoDoWhileEnd;
    case xkWhileDo: return lsNoWhileDoEnd;
    case xkLoop: return lsNoLoopEnd;
    case xkExcept: return lsNoExceptEnd;
    default: return lsOutOfPlace;
    }
}

// Where a trial list ended and how far it reached, relative to where it was laid.
struct measure {
    // Columns of the leftmost and rightmost cell, relative to the column the list was laid at. A
    // list laid at 97 that reached columns 95..99 gives -2 and 2.
    int min_rel = 0;
    int max_rel = 0;
    int rows = 0; // row after the list minus its first row
    // Reader position and payload after the list, so a remembered trial can leave the reader where
    // a real trial would have.
    int end_read_pos = 0;
    std::string end_payload;
};

// Passes the packed key straight to std::hash.
struct memo_key_hash {
    size_t operator()(std::uint64_t k) const { return std::hash<std::uint64_t>()(k); }
};

// Packs the read position into bits 24 and up, the level's low 16 bits into bits 8..23 and the
// picture above into bits 0..7; keys stay distinct only while the level fits in 16 bits. Example:
// read_pos 5, level 2, above 0 gives 5 << 24 | 2 << 8 = 83886592.
std::uint64_t memo_key(int read_pos, int level, int above) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(read_pos)) << 24) |
           (static_cast<std::uint64_t>(level & 0xffff) << 8) | static_cast<std::uint8_t>(above);
}

} // namespace

txml2script::txml2script() = default;
txml2script::~txml2script() = default;

// Every failure records the reader position along with the code, so status_pos points at the item
// where the walk stopped.
void txml2script::set_status(std::uint8_t code) {
    status = code;
    status_pos = read_pos;
}

// Trims every byte at or below the space character from both ends, then appends end_marker; an
// all-blank text becomes end_marker alone.
void txml2script::prepare_xml() {
    size_t first = 0, last = xml.size();
    while (first < last && static_cast<unsigned char>(xml[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(xml[last - 1]) <= ' ')
        --last;
    xml = xml.substr(first, last - first);
    xml += end_marker;
}

// Reads one item at read_pos with a fresh reader over xml. For an end or stray item payload keeps
// its previous value, so callers still see the last real payload there.
void txml2script::read_item() {
    xml_reader r(xml);
    r.read_pos = read_pos;
    r.read();
    item_kind = r.kind;
    item_len = r.len;
    if (r.kind != xkEnd && r.kind != xkStray) payload.assign(r.payload);
}

// Steps past the current item and reads the next one, skipping comment items, so callers of
// advance never stop on xkComment. item_len must belong to the item at read_pos, which read_item
// ensures.
void txml2script::advance() {
    do {
        read_pos += item_len;
        read_item();
    } while (item_kind == xkComment);
}

// Skips from an opening item to its matching closing item and makes payload span both: the
// opening's text before its first '-', then '-', then the closing's text after its first '-'.
// Opening '12-15' with closing '40-41' gives '12-41'. Returns false without setting status when
// input ends first.
bool txml2script::collapse(xml_kind closing) {
    const xml_kind opening = opening_of(closing);
    // A closing kind with no opening counterpart cannot be matched, so it fails as out of place.
    if (opening == xkUnknown) {
        set_status(lsOutOfPlace);
        return false;
    }
    const size_t dash = payload.find('-');
    // An opening payload without '-' contributes an empty start.
    const std::string start = dash == std::string::npos ? std::string() : payload.substr(0, dash);
    // Nested openings of the same kind are counted, so only the closing at depth zero ends the
    // skip; items of other kinds are passed over.
    int depth = 0;
    for (;;) {
        advance();
        if (item_kind == xkEnd) return false;
        if (item_kind == opening) {
            ++depth;
        } else if (item_kind == closing) {
            if (depth == 0) break;
            --depth;
        }
    }
    const size_t end_dash = payload.find('-');
    // A closing payload without '-' is used whole as the end.
    std::string end = end_dash == std::string::npos ? payload : payload.substr(end_dash + 1);
    payload = start + "-" + end;
    return true;
}

// Gives the deepest nesting of statement lists, never less than 1, reading from position 1 as the
// builds do. A list holding one inner list gives 2, and an empty text gives 1; an end item at
// depth zero is ignored.
int txml2script::count_levels() {
    xml_reader r(xml);
    r.read_pos = 1;
    r.read();
    int depth = 0, deepest = 0;
    while (r.kind != xkEnd) {
        if (r.kind == xkStatement) deepest = std::max(deepest, ++depth);
        if (r.kind == xkStatementEnd && depth > 0) --depth;
        r.advance();
    }
    return std::max(deepest, 1);
}

// level_count is stored before the validity check, so it is set even when this returns false
// because the converter code is zero or the XML is empty.
bool txml2script::load_document(document_chart_state& document) {
    language = static_cast<std::uint8_t>(document.converter_code);
    xml = document.statement_xml;
    document.level_count = count_levels();
    return document.converter_code != 0 && !xml.empty();
}

// ---------------------------------------------------------------------------
// Layout tables

namespace {

// The cell and connector tables under construction, with the lookups the walk
// needs: the cell at a position, equal connectors, connectors ending at a cell.
class table_canvas {
public:
    // indexed chooses hash lookups over linear scans. Both modes keep the same cells and
    // connectors in the same order.
    explicit table_canvas(bool indexed) : indexed_(indexed) {}

    // The first cell placed at a position wins. Later cells at the same column and row are
    // dropped, whatever their kind.
    void add_cell(int c, int r, shape_kind kind, const std::string& range) {
        if (indexed_) {
            if (!cell_at_.emplace(cell_key(c, r), static_cast<int>(cells.size())).second) return;
        } else {
            for (const auto& cell : cells)
                if (cell.col == c && cell.row == r) return;
        }
        cells.push_back({c, r, kind, range});
    }

    // Connectors are compared by end cells and sides only, not by kind, so a second line between
    // the same sides is dropped even when its kind differs. same_ counts connectors per signature,
    // and ending_at_ lists, for each end cell, the indices of the connectors that end there.
    void connect(int c1, int r1, side s1, int c2, int r2, side s2, shape_kind kind) {
        const layout_connector con{c1, r1, s1, c2, r2, s2, kind};
        if (indexed_) {
            if (same_[signature(con)]++ > 0) return;
            ending_at_[cell_key(c2, r2)].push_back(static_cast<int>(connectors.size()));
        } else {
            for (const auto& x : connectors)
                if (signature(x) == signature(con)) return;
        }
        connectors.push_back(con);
    }

    // Moves the end of every connector that ends at (c, r); true if any did.
    bool redirect(int c, int r, int to_c, int to_r, side to_side) {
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
        // An end cell with no list moves nothing, and the call returns false.
        auto it = ending_at_.find(cell_key(c, r));
        if (it == ending_at_.end() || it->second.empty()) return false;
        std::vector<int> moved = std::move(it->second);
        ending_at_.erase(it);
        std::vector<int>& target = ending_at_[cell_key(to_c, to_r)];
        for (int i : moved) {
            layout_connector& x = connectors[i];
            // Each moved connector's signature count is shifted from its old end to its new one,
            // so a later connect treats the moved line as a duplicate.
            --same_[signature(x)];
            x.to_col = to_c;
            x.to_row = to_r;
            x.to_side = to_side;
            ++same_[signature(x)];
        }
        // Keep the list in table order so that later redirects stay ordered.
        target.insert(target.end(), moved.begin(), moved.end());
        std::sort(target.begin(), target.end());
        return true;
    }

    std::vector<layout_cell> cells;
    std::vector<layout_connector> connectors;

private:
    // Identity of a connector for duplicate checks: both cells and both sides, but not the kind.
    struct sig {
        int c1, r1, c2, r2;
        side s1, s2;
        bool operator==(const sig&) const = default;
    };
    struct sig_hash {
        size_t operator()(const sig& s) const {
            // Mixes the two packed cell keys and the two sides into one hash; equal signatures
            // always hash alike, which is all the map needs.
            std::uint64_t h = cell_key(s.c1, s.r1) * 0x9E3779B97F4A7C15ull;
            h ^= cell_key(s.c2, s.r2) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
            return static_cast<size_t>(h ^ (static_cast<std::uint64_t>(s.s1) << 3 | s.s2));
        }
    };
    static sig signature(const layout_connector& x) {
        return {x.from_col, x.from_row, x.to_col, x.to_row, x.from_side, x.to_side};
    }

    bool indexed_;
    // Used only in indexed mode; maps a position to the index of its cell.
    std::unordered_map<std::uint64_t, int> cell_at_;
    // How many connectors in the table have each signature; a count above zero makes connect drop
    // a new equal one.
    std::unordered_map<sig, int, sig_hash> same_;
    // Connector indices by end cell, kept in ascending table order.
    std::unordered_map<std::uint64_t, std::vector<int>> ending_at_;
};

} // namespace

// State of one build_tables pass. e is the converter whose reader and cursor (col, row, min_col,
// max_col) every method moves, and canvas is the table being drawn, swapped for a scratch one
// during trials. nesting bounds the recursion, and memo keeps trial results by read position and
// level.
struct txml2script::tables_walk {
    txml2script& e;
    // When set, every bottom-tested loop in the outermost list routes its back line through a dot
    // left of its body.
    bool route_back_edges;
    table_canvas* canvas;
    int nesting = 0;
    std::unordered_map<std::uint64_t, measure, memo_key_hash> memo;

    // A cell's range is whatever payload holds at the call, so a cell must be placed while payload
    // belongs to its item or to its collapsed span.
    void cell(int c, int r, shape_kind kind) { canvas->add_cell(c, r, kind, e.payload); }
    void connect(int c1, int r1, side s1, int c2, int r2, side s2, shape_kind kind) {
        canvas->connect(c1, r1, s1, c2, r2, s2, kind);
    }
    // Rows step by two per box in the tables, so the box below (c, r) sits at r + 2.
    void down_connect(int c, int r) { connect(c, r, Alignbottom, c, r + 2, Aligntop, skConnector); }

    // Advances to the next item, which must open a statement list.
    bool next_list() {
        e.advance();
        if (e.item_kind == xkStatement) return true;
        e.set_status(lsNoList);
        return false;
    }

    // Lays the list at the reader on a canvas of its own, to learn its extent.
    bool trial(int c, int r, int level, measure& m) {
        // A trial here depends only on where the list starts in the XML and on its level, so the
        // picture part of the key is zero.
        const std::uint64_t key = memo_key(e.read_pos, level, 0);
        // A remembered trial leaves the reader exactly where laying the list would: on its end
        // item, with that item's payload.
        if (e.options.remember_trials) {
            auto it = memo.find(key);
            if (it != memo.end()) {
                m = it->second;
                e.read_pos = m.end_read_pos;
                e.read_item();
                e.payload = m.end_payload;
                return true;
            }
        }
        // The scratch canvas throws away the trial's cells; only the extent and the reader's end
        // position are kept.
        table_canvas scratch(e.options.index_cells);
        table_canvas* saved = canvas;
        canvas = &scratch;
        const bool ok = lay_list(c, r, level, false);
        canvas = saved;
        // Failed trials are not remembered, so they run again on the next request.
        if (!ok) return false;
        // Extent relative to c; rows is the row after the list minus r.
        m = {e.min_col - c, e.max_col - c, e.row - r, e.read_pos, e.payload};
        if (e.options.remember_trials) memo.emplace(key, m);
        return true;
    }

    bool lay_list(int c, int r, int level, bool outermost);
    bool lay_if(int D, int F, int level, int& run_min, int& run_max);
    bool lay_top_loop(int D, int F, int level, int& run_min, int& run_max);
    bool lay_bottom_loop(int D, int F, int level, bool outermost, int& run_min, int& run_max);
    bool lay_switch(int D, int F, int level, int& run_max);
    bool lay_try(int D, int F, int level, int& run_max);
};

// Lays one statement list from (c, r). It leaves the reader on the list's end item, e.row on the
// row below it, and e.min_col and e.max_col on its column extent. Level 1 draws the whole list as
// one cell and level 2 draws each compound statement as one cell. Any other level expands
// compounds and passes inner_level(level) down, so level 0 never collapses anything and level 3
// collapses one level deeper.
bool txml2script::tables_walk::lay_list(int c, int r, int level, bool outermost) {
    // Once more than max_layout_nesting lists are open, the walk stops with lsEndInList.
    if (++nesting > max_layout_nesting) {
        e.set_status(lsEndInList);
        return false;
    }
    // Decrements nesting on every return from here, failed ones included.
    struct leave {
        int& n;
        ~leave() { --n; }
    } guard{nesting};

    e.col = c;
    e.row = r;
    // Widest extent reached by this list's compound statements; simple statements stay in column
    // c.
    int run_min = c, run_max = c;
    if (level == 1) {
        // The reader is on the list's opening item. collapse runs to its end item and widens
        // payload to the whole list before the cell takes it.
        if (!e.collapse(xkStatementEnd)) {
            e.set_status(lsNoListEnd);
            return false;
        }
        cell(c, r, skStatement);
        down_connect(c, r);
        e.row = r + 2;
        e.min_col = e.max_col = c;
        return true;
    }
    for (;;) {
        e.advance();
        // F is the row for this item's cell; each case below moves e.row past whatever it drew.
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
            cell(c, F, k == xkCode ? skCode : k == xkFunction ? skFunction : skLabel);
            down_connect(c, F);
            e.row = F + 2;
            break;
        case xkBreak:
        case xkContinue:
        case xkReturn:
        case xkExit:
        case xkGoto:
            // Jumps get a cell but no connector below it, so a later redirect finds nothing ending
            // under them and draws no line onward.
            cell(c, F,
                 k == xkBreak      ? skBreak
                 : k == xkContinue ? skContinue
                 : k == xkReturn   ? skReturn
                 : k == xkExit     ? skExit
                                   : skGoto);
            e.row = F + 2;
            break;
        // A handler block met inside an ordinary list is drawn as one catch cell spanning to its
        // end item.
        case xkExcept:
            if (!e.collapse(xkExceptEnd)) {
                e.set_status(lsNoExceptEnd);
                return false;
            }
            cell(c, F, skCatch);
            down_connect(c, F);
            e.row = F + 2;
            break;
        // Ignored items leave the row unchanged.
        case xkComment:
        case xkUnknown:
        case xkStray:
            break;
        case xkEnd:
            e.set_status(lsEndInList);
            return false;
        // Any other kind that is not compound, such as a closing item out of its place, is
        // recorded as lsOutOfPlace, and the walk carries on with the next item.
        default: {
            if (!is_compound(k)) {
                e.set_status(lsOutOfPlace);
                break;
            }
            // At level 2 the compound statement collapses to one cell that spans to its closing
            // item, with the shape the table gives its opening kind.
            if (level == 2) {
                if (!e.collapse(closing_of(k))) {
                    e.set_status(collapse_failure(k));
                    return false;
                }
                static constexpr std::pair<xml_kind, shape_kind> collapsed[] = {
                    {xkIf, skIf2},         {xkSwitch, skSwitch2},   {xkFor, skFor2},
                    {xkDoUntil, skDoUntil}, {xkUntilDo, skUntilDo}, {xkDoWhile, skDoWhile},
                    {xkWhileDo, skWhileDo}, {xkLoop, skLoop2},      {xkTry, skTry2},
                };
                for (const auto& [x, s] : collapsed)
                    if (x == k) cell(c, F, s);
                down_connect(c, F);
                e.row = F + 2;
                break;
            }
            // The nested layouts move e.col, so it is reset to c afterwards for the next
            // statement. switch and try only widen the list to the right, so run_min is not passed
            // to them.
            bool ok = false;
            if (k == xkIf) ok = lay_if(c, F, level, run_min, run_max);
            else if (k == xkFor || k == xkWhileDo || k == xkUntilDo)
                ok = lay_top_loop(c, F, level, run_min, run_max);
            else if (k == xkDoUntil || k == xkDoWhile || k == xkLoop)
                ok = lay_bottom_loop(c, F, level, outermost, run_min, run_max);
            else if (k == xkSwitch) ok = lay_switch(c, F, level, run_max);
            else ok = lay_try(c, F, level, run_max);
            if (!ok) return false;
            e.col = c;
            break;
        }
        }
    }
}

// Lays an if at (D, F). The true list is first laid as a trial, only to learn its width and
// whether an else list follows. The reader is then rewound to the if item and the lists are laid
// for real.
bool txml2script::tables_walk::lay_if(int D, int F, int level, int& run_min, int& run_max) {
    cell(D, F, skIf);
    const int saved_pos = e.read_pos;
    const std::string saved_payload = e.payload;
    // Rewinds the reader to the if item with its payload, so the lists can be read a second time
    // after the trials.
    const auto restore = [&] {
        e.read_pos = saved_pos;
        e.read_item();
        e.payload = saved_payload;
    };
    const int inner = inner_level(level);
    if (!next_list()) return false;
    measure t;
    if (!trial(D - 1, F + 1, inner, t)) return false;
    e.advance();
    // With no else, the body goes straight below the if, and the false path is a line round its
    // right side to the row after it.
    if (e.item_kind == xkIfEnd) {
        restore();
        connect(D, F, Alignbottom, D, F + 2, Aligntop, skTrueLine);
        e.advance();
        if (!lay_list(D, F + 2, inner, false)) return false;
        run_min = std::min(run_min, e.min_col);
        run_max = std::max(run_max, e.max_col);
        e.advance();
        if (e.item_kind != xkIfEnd) {
            e.set_status(lsNoIfEnd);
            return false;
        }
        // Example: a body of one cell at F + 2 ends with R = F + 4 and M = D, so the dot sits at
        // (D + 1, F + 3) and the false line rejoins at (D, F + 4).
        const int R = e.row, M = e.max_col;
        run_max = std::max(run_max, M + 1);
        cell(M + 1, R - 1, skDot);
        connect(D, F, Alignright, M + 1, R - 1, Aligntop, skFalseLine);
        connect(M + 1, R - 1, Alignleft, D, R, Aligntop, skFalseLine);
        e.row = R;
        return true;
    }
    if (e.item_kind != xkStatement) {
        e.set_status(lsNoIfEnd);
        return false;
    }
    measure f;
    if (!trial(D + 1, F + 1, inner, f)) return false;
    // Mt is the true list's rightmost column if laid at D - 1, and Mf the false list's leftmost
    // column if laid at D + 1. Lt and Lf are each list's row after minus one, so G + 1 is the
    // later of the two rows after the lists.
    const int Mt = D - 1 + t.max_rel, Lt = F + t.rows;
    const int Mf = D + 1 + f.min_rel, Lf = F + f.rows;
    const int G = std::max(Lt, Lf);
    restore();
    // Ct shifts the true list so its rightmost column lands on D - 1, and Cf shifts the false list
    // so its leftmost lands on D + 1. With t.max_rel 2, Ct = D - 3; with f.min_rel -2, Cf = D + 3.
    const int Ct = 2 * D - Mt - 2, Cf = 2 * D - Mf + 2;

    connect(D, F, Alignleft, Ct, F + 1, Aligntop, skTrueLine);
    e.advance();
    if (!lay_list(Ct, F + 1, inner, false)) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    // The connector below the true list's last cell now ends at the merge row under the if. A list
    // ending in a jump has no such connector, and nothing is redirected.
    canvas->redirect(Ct, e.row, D, G + 1, Aligntop);

    connect(D, F, Alignright, Cf, F + 1, Aligntop, skFalseLine);
    if (!next_list()) return false;
    if (!lay_list(Cf, F + 1, inner, false)) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    canvas->redirect(Cf, e.row, D, G + 1, Aligntop);

    e.advance();
    if (e.item_kind != xkIfEnd) {
        e.set_status(lsNoIfEnd);
        return false;
    }
    // The walk continues below the merge point, back in the if's column.
    e.col = D;
    e.row = G + 1;
    return true;
}

// Lays a loop tested at its head: the test cell, the body below it, a back line from the body's
// end round its left side to the test, and an exit line round its right side to the row after the
// body. An until-do enters its body on the false line and leaves on the true one; for and while-do
// do the reverse.
bool txml2script::tables_walk::lay_top_loop(int D, int F, int level, int& run_min, int& run_max) {
    const xml_kind k = e.item_kind;
    const shape_kind T = k == xkFor ? skFor : k == xkWhileDo ? skWhile : skUntil;
    const shape_kind E = k == xkUntilDo ? skFalseLine : skTrueLine;
    const shape_kind X = k == xkUntilDo ? skTrueLine : skFalseLine;
    const std::uint8_t missing = k == xkFor ? lsNoForEnd : k == xkWhileDo ? lsNoWhileDoEnd
                                                                         : lsNoUntilDoEnd;
    cell(D, F, T);
    connect(D, F, Alignbottom, D, F + 2, Aligntop, E);
    if (!next_list()) return false;
    if (!lay_list(D, F + 2, inner_level(level), false)) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    e.advance();
    if (e.item_kind != closing_of(k)) {
        e.set_status(missing);
        return false;
    }
    const int R = e.row, m = e.min_col, M = e.max_col;
    // The body's final connector, if there is one, is sent to a dot left of the body's leftmost
    // column, and from there up to the test's left side. A body ending in a jump has no such
    // connector and gets no back line.
    if (canvas->redirect(D, R, m - 1, R - 1, Alignright)) {
        run_min = std::min(run_min, m - 1);
        cell(m - 1, R - 1, skDot);
        connect(m - 1, R - 1, Aligntop, D, F, Alignleft, skConnector);
    }
    // The exit dot sits one column right of the body on the row after it, and the next statement
    // starts one row lower, at R + 1.
    cell(M + 1, R, skDot);
    connect(D, F, Alignright, M + 1, R, Aligntop, X);
    connect(M + 1, R, Alignleft, D, R + 1, Aligntop, X);
    run_max = std::max(run_max, M + 1);
    e.row = R + 1;
    return true;
}

// Lays a loop tested at its foot: the body starts at F with no head cell, the test cell goes on
// the row after it, and a back line runs from the test's left side to the top of the body's first
// cell. Do-until loops back on false and do-while on true; a plain loop uses a plain connector and
// has no exit line.
bool txml2script::tables_walk::lay_bottom_loop(int D, int F, int level, bool outermost,
                                               int& run_min, int& run_max) {
    const xml_kind k = e.item_kind;
    const shape_kind T = k == xkDoUntil ? skUntil : k == xkDoWhile ? skWhile : skLoop;
    const shape_kind B = k == xkDoUntil ? skFalseLine : k == xkDoWhile ? skTrueLine : skConnector;
    const shape_kind X = k == xkDoUntil ? skTrueLine : skFalseLine;
    if (!next_list()) return false;
    if (!lay_list(D, F, inner_level(level), false)) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    e.advance();
    if (e.item_kind != closing_of(k)) {
        if (k == xkDoUntil) e.set_status(lsNoDoUntilEnd);
        if (k == xkDoWhile) e.set_status(lsNoDoWhileEnd);
        return false;
    }
    const int R = e.row, m = e.min_col;
    cell(D, R, T);
    // The back line goes straight up only when the body stays in column D. A body reaching further
    // left, or such a loop in the outermost list when route_back_edges is set, routes the line
    // through a dot at m - 1.
    if (m != D || (route_back_edges && outermost)) {
        cell(m - 1, R, skDot);
        connect(D, R, Alignleft, m - 1, R, Alignright, B);
        connect(m - 1, R, Aligntop, D, F, Aligntop, B);
    } else {
        connect(D, R, Alignleft, D, F, Aligntop, B);
    }
    // The left margin grows by one column even when the back line goes straight up.
    run_min = std::min(run_min, m - 1);
    if (k != xkLoop) connect(D, R, Alignbottom, D, R + 2, Aligntop, X);
    e.row = R + 2;
    return true;
}

// Lays a switch. It places the switch cell, then for each case or default a label cell with its
// list below, then a dot right of the widest list with connectors from the switch to every label.
// Languages for which is_second_switch_group holds share one end cell after all branches; the
// others get an end cell after each branch.
bool txml2script::tables_walk::lay_switch(int D, int F, int level, int& run_max) {
    const bool second_group = is_second_switch_group(e.language);
    cell(D, F, skSwitch);
    e.row = F + 2;
    std::vector<int> branch_rows;
    int W = D;
    for (;;) {
        e.advance();
        // Any item other than a case, a default or the switch's end stops the walk with
        // lsNotABranch.
        if (e.item_kind == xkSwitchEnd) break;
        if (e.item_kind != xkCase && e.item_kind != xkElse) {
            e.set_status(lsNotABranch);
            return false;
        }
        const int Rb = e.row;
        branch_rows.push_back(Rb);
        cell(D, Rb, e.item_kind == xkCase ? skCase : skDefault);
        down_connect(D, Rb);
        if (!next_list()) return false;
        if (!lay_list(D, Rb + 2, inner_level(level), false)) return false;
        run_max = std::max(run_max, e.max_col);
        W = std::max(W, e.max_col);
        if (!second_group) {
            const int R = e.row;
            cell(D, R, skSwitchEnd);
            e.row = R + 2;
        }
    }
    const int R = e.row;
    if (second_group) {
        cell(D, R, skSwitchEnd);
        down_connect(D, R);
        e.row = R + 2;
    } else {
        // R - 2 is the last end cell. With no branches at all it is the switch cell itself, so the
        // connector runs from (D, F) to F + 2.
        down_connect(D, R - 2);
        e.row = R;
    }
    // The bus dot sits on the row below the switch, one column right of the widest list W.
    cell(W + 1, F + 1, skDot);
    connect(D, F, Alignbottom, W + 1, F + 1, Alignleft, skConnector);
    for (int Rb : branch_rows)
        connect(W + 1, F + 1, Alignbottom, D, Rb, Alignright, skConnector);
    run_max = std::max(run_max, W + 1);
    return true;
}

// Lays a guarded block: the try cell and its body, then a dot on the row after the body, where the
// body's final connector ends. Each catch or finally label follows with its list and an end cell,
// and a dot right of the widest list links the body's dot to every handler label.
bool txml2script::tables_walk::lay_try(int D, int F, int level, int& run_max) {
    cell(D, F, skTry);
    down_connect(D, F);
    if (!next_list()) return false;
    const int inner = inner_level(level);
    if (!lay_list(D, F + 2, inner, false)) return false;
    run_max = std::max(run_max, e.max_col);
    int W = std::max(D, e.max_col);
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
        if (!lay_list(D, Rb + 2, inner, false)) return false;
        run_max = std::max(run_max, e.max_col);
        W = std::max(W, e.max_col);
        const int R = e.row;
        cell(D, R, skSwitchEnd);
        e.row = R + 2;
    }
    const int R = e.row;
    down_connect(D, R - 2);
    cell(W + 1, C, skDot);
    connect(D, C, Alignright, W + 1, C, Alignleft, skConnector);
    for (int Rb : handler_rows)
        connect(W + 1, C, Alignbottom, D, Rb, Alignright, skConnector);
    run_max = std::max(run_max, W + 1);
    e.row = R;
    return true;
}

// Builds cells and connectors for the whole document at the given level. A start cell with the
// fixed range '1-2' sits at (100, 1), the outer list is laid from row 3, and an end cell goes
// wherever the walk's cursor stopped. Column 100 is only an origin: col_offset records the
// leftmost column minus one, and col_count adds three columns to the width. Returns true only when
// the end of input follows the outer list.
bool txml2script::build_tables(int level, bool route_back_edges) {
    cells.clear();
    connectors.clear();
    prepare_xml();
    status = lsOk;
    read_pos = 1;
    read_item();
    if (item_kind != xkStatement) {
        set_status(lsNoList);
        return false;
    }
    // nesting starts at zero and the memo empty, so no trial result carries over between builds.
    table_canvas canvas(options.index_cells);
    tables_walk walk{*this, route_back_edges, &canvas, 0, {}};
    min_col = max_col = col = 100;
    row = 1;
    const std::string outer_payload = payload;
    // The start cell takes its own range, and the outer list's payload is put back before laying.
    payload = "1-2";
    walk.cell(100, 1, skStart);
    payload = outer_payload;
    walk.connect(100, 1, Alignbottom, 100, 3, Aligntop, skConnector);
    row = 3;
    walk.lay_list(100, 3, level, true);
    walk.cell(col, row, skEnd);
    // Example: a walk that stayed in column 100 gives col_count 4 and col_offset 99.
    col_count = max_col - min_col + 4;
    row_count = row + 3;
    col_offset = min_col - 1;
    cells = std::move(canvas.cells);
    connectors = std::move(canvas.connectors);
    // Steps past the outer list's end item; anything there but the end of input is trailing text.
    advance();
    if (item_kind == xkEnd) {
        status = lsOk;
        return true;
    }
    set_status(lsTrailingText);
    return false;
}

// ---------------------------------------------------------------------------
// Grid script

namespace {

// The entries of a grid script under construction. Lookups and edits act on
// the first live entry of a cell; an index keeps them constant-time.
class script_canvas {
public:
    // In indexed mode each cell keeps the indices of its live entries in put order; otherwise
    // lookups scan. Both modes find the same first live entry.
    explicit script_canvas(bool indexed) : indexed_(indexed) {}

    // Unlike the table canvas, put never drops a duplicate. Every entry is written, but lookups
    // see only the earliest live entry at a cell.
    void put(int c, int r, picture pic, const std::string& range) {
        const int i = static_cast<int>(entries_.size());
        entries_.push_back({c, r, pic, false, range});
        if (indexed_) first_[cell_key(c, r)].push_back(i);
    }
    // no_picture marks a cell with no live entry.
    picture at(int c, int r) const {
        const int i = first(c, r);
        return i < 0 ? no_picture : entries_[i].pic;
    }
    bool occupied(int c, int r) const { return first(c, r) >= 0; }
    // replace keeps the entry's range; replace_with_range also sets it to the current payload.
    void replace(int c, int r, picture pic) {
        const int i = first(c, r);
        if (i >= 0) entries_[i].pic = pic;
    }
    void replace_with_range(int c, int r, picture pic, const std::string& range) {
        const int i = first(c, r);
        if (i < 0) return;
        entries_[i].pic = pic;
        entries_[i].range = range;
    }
    // Removing marks the first live entry deleted and drops it from the index, so the next entry
    // at that cell, if any, becomes visible.
    void remove(int c, int r) {
        const int i = first(c, r);
        if (i < 0) return;
        entries_[i].deleted = true;
        if (indexed_) {
            auto& list = first_[cell_key(c, r)];
            list.erase(list.begin());
        }
    }
    // Writes each live entry in put order as (column,row,name,range); the start box, for example,
    // becomes (100,1,p_start,1-2).
    void write(std::string& out) const {
        for (const auto& x : entries_) {
            if (x.deleted) continue;
            out += '(';
            append_number(out, x.col);
            out += ',';
            append_number(out, x.row);
            out += ',';
            out += picture_names[x.pic];
            out += ',';
            out += x.range;
            out += ')';
        }
    }

private:
    struct entry {
        int col, row;
        picture pic;
        bool deleted;
        std::string range;
    };
    // An index list loses its front on each remove, so its front is always the earliest live
    // entry, as the scan below finds.
    int first(int c, int r) const {
        if (indexed_) {
            auto it = first_.find(cell_key(c, r));
            return it == first_.end() || it->second.empty() ? -1 : it->second.front();
        }
        for (size_t i = 0; i < entries_.size(); ++i)
            if (!entries_[i].deleted && entries_[i].col == c && entries_[i].row == r)
                return static_cast<int>(i);
        return -1;
    }

    bool indexed_;
    std::vector<entry> entries_;
    // Cell key to entry indices in put order; kept only in indexed mode.
    std::unordered_map<std::uint64_t, std::vector<int>> first_;
};

} // namespace

// State of one build_script pass, shaped like the tables walk but drawing pictures one cell at a
// time. Rows step by one here: a box takes its row and puts a down arrow on the row below. The
// line helpers depend on e.min_col and e.max_col as left by the last list laid.
struct txml2script::script_walk {
    txml2script& e;
    script_canvas* canvas;
    int nesting = 0;
    std::unordered_map<std::uint64_t, measure, memo_key_hash> memo;

    void put(int c, int r, picture pic) { canvas->put(c, r, pic, e.payload); }
    void box(int c, int r, picture pic) {
        put(c, r, pic);
        put(c, r + 1, P_downarrow);
        e.row = r + 2;
    }
    // Both line helpers cover inclusive ranges and draw nothing when the first bound passes the
    // second.
    void hline(int c1, int c2, int r) {
        for (int c = c1; c <= c2; ++c)
            put(c, r, P_hline);
    }
    void vline(int c, int r1, int r2) {
        for (int r = r1; r <= r2; ++r)
            put(c, r, P_vline);
    }
    // cross only fills empty cells and turns a turn into a junction, so lines already drawn there
    // survive.
    void cross(int c1, int c2, int r) {
        for (int c = c1; c <= c2; ++c)
            edit_cell(c, r, 6, 0);
    }
    // After the first cell that answers 3, later cells are edited as lying beyond that turn.
    void first_turn_line(int c1, int c2, int r) {
        bool after = false;
        for (int c = c1; c <= c2; ++c)
            if (edit_cell(c, r, 8, after) == 3) after = true;
    }
    // These use the extent of the list just laid: the right helpers run from c + 1 to e.max_col,
    // the left ones from e.min_col to c - 1.
    void right_line(int c, int r) { hline(c + 1, e.max_col, r); }
    void right_cross(int c, int r) { cross(c + 1, e.max_col, r); }
    void left_line(int c, int r) { hline(e.min_col, c - 1, r); }
    void left_cross(int c, int r) { cross(e.min_col, c - 1, r); }

    int edit_cell(int c, int r, int mode, int v);
    int edit_merge(int c, int r, bool left_branch, bool same_row);

    bool next_list() {
        e.advance();
        if (e.item_kind == xkStatement) return true;
        e.set_status(lsNoList);
        return false;
    }

    // Lays the list at the reader on a canvas of its own that holds only the
    // picture `above` over its first cell, to learn its extent.
    bool trial(int c, int r, int level, picture above, measure& m) {
        // The picture above is part of the key, because edit_cell reads the cell above a list's
        // first cell when a bottom-tested loop opens that list.
        const std::uint64_t key = memo_key(e.read_pos, level, above);
        if (e.options.remember_trials) {
            auto it = memo.find(key);
            if (it != memo.end()) {
                m = it->second;
                e.read_pos = m.end_read_pos;
                e.read_item();
                e.payload = m.end_payload;
                return true;
            }
        }
        script_canvas scratch(e.options.index_cells);
        // The scratch canvas gets only that one picture, on the row above the list's first cell.
        if (above != no_picture) scratch.put(c, r - 1, above, e.payload);
        script_canvas* saved = canvas;
        canvas = &scratch;
        const bool ok = lay_list(c, r, level);
        canvas = saved;
        if (!ok) return false;
        m = {e.min_col - c, e.max_col - c, e.row - r, e.read_pos, e.payload};
        if (e.options.remember_trials) memo.emplace(key, m);
        return true;
    }

    bool lay_list(int c, int r, int level);
    bool lay_if(int D, int F, int level, int& run_min, int& run_max);
    bool lay_top_loop(int D, int F, int level, int& run_min, int& run_max);
    bool lay_bottom_loop(int D, int F, int level, int& run_min, int& run_max);
    bool lay_branches(int D, int F, int level, bool is_try, int& run_max);
    void branch_bus(int D, int bus_row, int W, const std::vector<int>& rows);
};

// Rewrites the picture at (c, r) so that a new line can join it, choosing by the picture already
// there, and draws any line the join needs along the row. The mode says what joins. The result is
// 0 for an empty cell in the modes that check for one, and in mode 4 it tells which case applied.
int txml2script::script_walk::edit_cell(int c, int r, int mode, int v) {
    const picture pic = canvas->at(c, r);
    switch (mode) {
    case 0: // a line arrives from the right at the last cell of a true branch
        switch (pic) {
        case P_downarrow:
            canvas->replace_with_range(c, r, p_leftanddownarrow, e.payload);
            right_line(c, r);
            break;
        // An empty cell still receives a turning arrow and the line from the right.
        case no_picture:
            put(c, r, p_leftdownturnarrow);
            right_line(c, r);
            break;
        // Cells that already take a line from the left keep their picture, and the row to the
        // right is only crossed.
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
        // v carries the merge row, so same_row tells whether the branch's last cell already lies
        // on it.
        return edit_merge(c, r, mode == 1, r == v);
    case 3: // the last cell of a loop body turns left toward the back line
        switch (pic) {
        case P_downarrow: canvas->replace(c, r, P_rightturn); left_line(c, r); break;
        // A body ending in a jump leaves this cell empty, and 0 tells lay_top_loop to draw no back
        // line.
        case no_picture: return 0;
        case p_leftdownturnarrow: canvas->replace(c, r, P_hline); left_line(c, r); break;
        case p_leftanddownarrow: canvas->replace(c, r, p_connect); left_line(c, r); break;
        case p_rightdownturnarrow: canvas->remove(c, r); left_cross(c, r); break;
        case p_threearrow: canvas->replace(c, r, P_hline); left_cross(c, r); break;
        case P_truearrow: canvas->replace(c, r, p_rightturnuptrue); left_line(c, r); break;
        case P_falsearrow: canvas->replace(c, r, p_rightturnupfalse); left_line(c, r); break;
        case P_lefttruearrow: canvas->replace(c, r, p_connecttrue); left_line(c, r); break;
        case P_leftfalsearrow: canvas->replace(c, r, p_connecfalse); left_line(c, r); break;
        default: break;
        }
        return 1;
    case 4: // the cell above a bottom-tested loop joins its back line
        // Returns 0 when the cell was empty and got a turning arrow, 1 when the existing picture
        // took the join, 2 when the cell became a pass-through and the join moves to the loop's
        // own first row, and 3 when the start box is directly above.
        switch (pic) {
        case P_downarrow: canvas->replace(c, r, p_rightanddownarrow); return 1;
        case no_picture: put(c, r, p_rightdownturnarrow); return 0;
        case p_leftdownturnarrow: canvas->replace(c, r, p_connectarrow); return 1;
        case p_leftanddownarrow: canvas->replace(c, r, p_threearrow); return 1;
        case p_rightdownturnarrow: canvas->replace(c, r, P_rightdownturn); return 2;
        case p_threearrow: canvas->replace(c, r, p_leftandrightarrow); return 2;
        case P_truearrow: canvas->replace(c, r, p_truehline); return 2;
        case P_falsearrow: canvas->replace(c, r, p_falsehline); return 2;
        case P_lefttruearrow: canvas->replace(c, r, p_lefttruehline); return 2;
        case P_leftfalsearrow: canvas->replace(c, r, p_leftfalsehline); return 2;
        case p_rightanddownarrow: canvas->replace(c, r, p_rightarrowhline); return 2;
        case p_leftdownturntruearrow: canvas->replace(c, r, p_connecttruearrow); return 1;
        // The start box is left unchanged; the caller draws the top of the back line on the start
        // row.
        case p_start: return 3;
        default: return 1;
        }
    case 6: // a horizontal line crosses the cell
        if (pic == no_picture) put(c, r, P_hline);
        else if (pic == P_leftturn || pic == P_rightturn) canvas->replace(c, r, p_connect);
        return 1;
    case 8: // first-turn line
        if (pic == no_picture) {
            put(c, r, P_hline);
        } else if (!v) {
            // Before the first turn, horizontal pieces are removed and the first right turn
            // becomes a left turn, reported with 3; a junction there also reports 3, unchanged.
            if (pic == P_hline) canvas->remove(c, r);
            else if (pic == P_rightturn) {
                canvas->replace(c, r, P_leftturn);
                return 3;
            } else if (pic == p_connect) {
                return 3;
            }
        } else if (pic == P_rightturn) {
            // Beyond the first turn, a right turn becomes a junction.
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
    // An empty last cell means the branch ended in a jump; 0 makes lay_if draw no line from it to
    // the merge point.
    if (pic == no_picture) return 0;
    const auto set = [&](picture p) { canvas->replace(c, r, p); };
    // Off the merge row the cell only takes its pass-through form; lay_if then draws the vertical
    // run and the turn itself.
    if (!same_row) {
        switch (pic) {
        case P_downarrow: set(P_vline); break;
        case p_leftdownturnarrow: set(P_leftupturn); break;
        case p_leftanddownarrow: set(p_rightcrossarrow); break;
        case p_rightdownturnarrow: set(P_rightdownturn); break;
        case p_threearrow: set(p_leftandrightarrow); break;
        case P_truearrow: set(p_truehline); break;
        case P_falsearrow: set(p_falsehline); break;
        case P_lefttruearrow: set(p_lefttruehline); break;
        case P_leftfalsearrow: set(p_leftfalsehline); break;
        default: break;
        }
        return 1;
    }
    // On the merge row, the left (true) branch's line runs right to e.max_col, which lay_if placed
    // at D - 1. The right branch's line runs left from e.min_col, placed at D + 1.
    if (left) {
        switch (pic) {
        case P_downarrow: set(P_leftturn); right_line(c, r); break;
        case p_leftdownturnarrow:
            // The cell is removed, and the row up to the branch's right edge is redrawn with
            // first_turn_line, so the first existing right turn becomes the join.
            canvas->remove(c, r);
            first_turn_line(c + 1, e.max_col, r);
            break;
        case p_leftanddownarrow: set(P_leftturn); right_cross(c, r); break;
        case p_rightdownturnarrow: set(P_hline); right_line(c, r); break;
        case p_threearrow: set(P_hline); right_cross(c, r); break;
        case P_truearrow: set(p_leftturntrue); right_line(c, r); break;
        case P_falsearrow: set(p_leftturnfalse); right_line(c, r); break;
        case P_lefttruearrow: set(p_leftturntrue); right_cross(c, r); break;
        case P_leftfalsearrow: set(p_leftturnfalse); right_cross(c, r); break;
        default: break;
        }
        return 1;
    }
    switch (pic) {
    case P_downarrow: set(P_rightturn); left_line(c, r); break;
    case p_leftdownturnarrow: set(P_hline); left_line(c, r); break;
    case p_leftanddownarrow: set(p_connect); left_line(c, r); break;
    // Walks left from c, removing horizontal pieces until the first other picture, which becomes a
    // right turn. Cells left of where the walk stopped are crossed, and with nothing left of c,
    // last stays c.
    case p_rightdownturnarrow: {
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
    case p_threearrow: set(P_hline); left_cross(c, r); break;
    case P_truearrow: set(p_rightturnuptrue); left_line(c, r); break;
    case P_falsearrow: set(p_rightturnupfalse); left_line(c, r); break;
    case P_lefttruearrow: set(p_connecttrue); left_line(c, r); break;
    case P_leftfalsearrow: set(p_connecfalse); left_line(c, r); break;
    default: break;
    }
    return 1;
}

// Same contract as the tables walk's lay_list, in grid rows: a box uses two rows, while a jump
// takes one row and leaves the row below it empty, which edit_cell reads as a branch that goes no
// further.
bool txml2script::script_walk::lay_list(int c, int r, int level) {
    if (++nesting > max_layout_nesting) {
        e.set_status(lsEndInList);
        return false;
    }
    struct leave {
        int& n;
        ~leave() { --n; }
    } guard{nesting};

    e.col = c;
    e.row = r;
    int run_min = c, run_max = c;
    if (level == 1) {
        if (!e.collapse(xkStatementEnd)) {
            e.set_status(lsNoListEnd);
            return false;
        }
        // The collapsed list becomes one statement box spanning the whole list.
        box(c, r, p_statement);
        e.min_col = e.max_col = c;
        return true;
    }
    for (;;) {
        e.advance();
        const int F = e.row;
        const xml_kind k = e.item_kind;
        switch (k) {
        case xkStatementEnd:
            e.min_col = run_min;
            e.max_col = run_max;
            return true;
        case xkCode: box(c, F, P_code); break;
        case xkFunction: box(c, F, P_function); break;
        case xkLabel: box(c, F, p_label); break;
        case xkBreak:
        case xkContinue:
        case xkReturn:
        case xkExit:
        case xkGoto:
            put(c, F,
                k == xkBreak      ? P_break
                : k == xkContinue ? P_continue
                : k == xkReturn   ? P_return
                : k == xkExit     ? P_exit
                                  : p_goto);
            e.row = F + 2;
            break;
        case xkExcept:
            if (!e.collapse(xkExceptEnd)) {
                e.set_status(lsNoExceptEnd);
                return false;
            }
            box(c, F, p_except);
            break;
        case xkComment:
        case xkUnknown:
        case xkStray:
            break;
        case xkEnd:
            e.set_status(lsEndInList);
            return false;
        default: {
            if (!is_compound(k)) {
                e.set_status(lsOutOfPlace);
                break;
            }
            if (level == 2) {
                if (!e.collapse(closing_of(k))) {
                    e.set_status(collapse_failure(k));
                    return false;
                }
                static constexpr std::pair<xml_kind, picture> collapsed[] = {
                    {xkIf, p_if2},          {xkSwitch, p_switch2},  {xkFor, p_for2},
                    {xkDoUntil, p_dountil}, {xkUntilDo, p_untildo}, {xkDoWhile, p_dowhile},
                    {xkWhileDo, p_whiledo}, {xkLoop, p_loop2},      {xkTry, P_try2},
                };
                for (const auto& [x, p] : collapsed)
                    if (x == k) box(c, F, p);
                break;
            }
            bool ok = false;
            if (k == xkIf) ok = lay_if(c, F, level, run_min, run_max);
            else if (k == xkFor || k == xkWhileDo || k == xkUntilDo)
                ok = lay_top_loop(c, F, level, run_min, run_max);
            else if (k == xkDoUntil || k == xkDoWhile || k == xkLoop)
                ok = lay_bottom_loop(c, F, level, run_min, run_max);
            else ok = lay_branches(c, F, level, k == xkTry, run_max);
            if (!ok) return false;
            e.col = c;
            break;
        }
        }
    }
}

// Lays an if at (D, F) in grid pictures, with the same order as the tables walk: trials first,
// then a rewind. With no else, the false line runs along row F to column M + 1, down that column
// and back left into the body's last row.
bool txml2script::script_walk::lay_if(int D, int F, int level, int& run_min, int& run_max) {
    put(D, F, p_if);
    const int saved_pos = e.read_pos;
    const std::string saved_payload = e.payload;
    const auto restore = [&] {
        e.read_pos = saved_pos;
        e.read_item();
        e.payload = saved_payload;
    };
    const int inner = inner_level(level);
    if (!next_list()) return false;
    measure t;
    if (!trial(D - 1, F + 1, inner, no_picture, t)) return false;
    e.advance();
    if (e.item_kind == xkIfEnd) {
        restore();
        put(D, F + 1, P_truearrow);
        e.advance();
        if (!lay_list(D, F + 2, inner)) return false;
        run_min = std::min(run_min, e.min_col);
        run_max = std::max(run_max, e.max_col);
        e.advance();
        if (e.item_kind != xkIfEnd) {
            e.set_status(lsNoIfEnd);
            return false;
        }
        const int R = e.row, M = e.max_col;
        // Mode 0 joins the false line into the body's last row, R - 1.
        edit_cell(D, R - 1, 0, 0);
        run_max = std::max(run_max, M + 1);
        // Example: one box at F + 2 gives R = F + 4 and M = D. The result is a single turn at (D +
        // 1, F), a line down rows F + 1..F + 2 and a turn back at (D + 1, F + 3).
        if (M == D) {
            put(D + 1, F, p_rightturnfalse);
        } else {
            put(D + 1, F, P_falseline);
            hline(D + 2, M, F);
            put(M + 1, F, P_rightdownturn);
        }
        put(M + 1, R - 1, P_rightturn);
        vline(M + 1, F + 1, R - 2);
        e.row = R;
        return true;
    }
    if (e.item_kind != xkStatement) {
        e.set_status(lsNoIfEnd);
        return false;
    }
    measure f;
    if (!trial(D + 1, F + 1, inner, p_rightdownturnarrow, f)) return false;
    // It and If are the rows after each list. V, the merge row, is the later of their last rows,
    // and at least F + 1 when both lists are empty.
    const int Mt = D - 1 + t.max_rel, It = F + 1 + t.rows;
    const int Mf = D + 1 + f.min_rel, If = F + 1 + f.rows;
    int V = std::max(If - 1, It - 1);
    if (F >= V) V = F + 1;
    restore();
    const int Ct = 2 * D - Mt - 2, Cf = 2 * D - Mf + 2;

    // When the true list's right edge already touches D - 1, one picture both leaves the if and
    // turns down; otherwise a line runs left along row F to Ct.
    if (Ct == D - 1) {
        put(D - 1, F, p_leftdownturntruearrow);
    } else {
        put(D - 1, F, P_trueline);
        hline(Ct + 1, D - 2, F);
        put(Ct, F, p_leftdownturnarrow);
    }
    e.advance();
    if (!lay_list(Ct, F + 1, inner)) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    int R = e.row;
    // A branch that does not end on V is extended down its column to V and turned toward D.
    const bool true_reaches = edit_cell(Ct, R - 1, 1, V) != 0;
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
    if (!lay_list(Cf, F + 1, inner)) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    R = e.row;
    const bool false_reaches = edit_cell(Cf, R - 1, 2, V) != 0;
    if (false_reaches && R != V + 1) {
        vline(Cf, R, V - 1);
        put(Cf, V, P_rightturn);
        hline(D + 1, Cf - 1, V);
    }

    e.advance();
    if (e.item_kind != xkIfEnd) {
        e.set_status(lsNoIfEnd);
        return false;
    }
    // The merge cell below the if shows which branches arrive. When neither does, it stays empty,
    // and the walk still resumes at V + 1.
    if (true_reaches && false_reaches) put(D, V, p_threearrow);
    else if (true_reaches) put(D, V, p_rightdownturnarrow);
    else if (false_reaches) put(D, V, p_leftdownturnarrow);
    e.col = D;
    e.row = V + 1;
    return true;
}

// Lays a head-tested loop. The back line runs from the body's last row up column m - 1 to row F
// and into the test's left side. The exit line runs from the test's right along row F, down column
// M + 1 and back into row R under the test.
bool txml2script::script_walk::lay_top_loop(int D, int F, int level, int& run_min,
                                            int& run_max) {
    const xml_kind k = e.item_kind;
    const bool until = k == xkUntilDo;
    const picture T = k == xkFor ? P_for : k == xkWhileDo ? P_WHILE : P_until;
    const std::uint8_t missing = k == xkFor ? lsNoForEnd : k == xkWhileDo ? lsNoWhileDoEnd
                                                                         : lsNoUntilDoEnd;
    put(D, F, T);
    put(D, F + 1, until ? P_falsearrow : P_truearrow);
    if (!next_list()) return false;
    if (!lay_list(D, F + 2, inner_level(level))) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    e.advance();
    if (e.item_kind != closing_of(k)) {
        e.set_status(missing);
        return false;
    }
    const int R = e.row, m = e.min_col, M = e.max_col;
    // Mode 3 returns 0 when the body ends in a jump, and then no back line is drawn.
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

// Lays a foot-tested loop: the body starts at F and the test goes on the row after it. The back
// line runs up column m - 1 into the row above the body, where edit_cell mode 4 has joined it into
// the picture already there.
bool txml2script::script_walk::lay_bottom_loop(int D, int F, int level, int& run_min,
                                               int& run_max) {
    const xml_kind k = e.item_kind;
    const picture T = k == xkDoUntil ? P_until : k == xkDoWhile ? P_WHILE : P_loop;
    const picture B1 = k == xkDoUntil ? p_leftturnfalse : k == xkDoWhile ? p_leftturntrue
                                                                         : P_leftturn;
    const picture B2 = k == xkDoUntil ? P_falseline : k == xkDoWhile ? P_trueline : P_hline;
    // entry 2 means the cell above could not take the join. The join is then placed on F and the
    // body moves one row lower; E is the row the back line enters.
    const int entry = edit_cell(D, F - 1, 4, 0);
    int body_row = F, E = F - 1;
    if (entry == 2) {
        put(D, F, p_rightanddownarrow);
        body_row = F + 1;
        E = F;
    }
    const bool start_above = entry == 3;
    if (!next_list()) return false;
    if (!lay_list(D, body_row, inner_level(level))) return false;
    run_min = std::min(run_min, e.min_col);
    run_max = std::max(run_max, e.max_col);
    e.advance();
    if (e.item_kind != closing_of(k)) {
        if (k == xkDoUntil) e.set_status(lsNoDoUntilEnd);
        if (k == xkDoWhile) e.set_status(lsNoDoWhileEnd);
        return false;
    }
    const int R = e.row, m = e.min_col;
    put(D, R, T);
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
    // With the start box above, the back line comes in from the left on the start row and points
    // right at it.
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
    // A plain loop has no exit arrow, so its row R + 1 stays empty.
    if (k == xkDoUntil) put(D, R + 1, P_truearrow);
    if (k == xkDoWhile) put(D, R + 1, P_falsearrow);
    e.row = R + 2;
    return true;
}

// Switches and guarded blocks: branch labels down the column, bodies below
// them, and a bus line on the right that feeds every branch.
bool txml2script::script_walk::lay_branches(int D, int F, int level, bool is_try, int& run_max) {
    const int inner = inner_level(level);
    std::vector<int> rows;
    int W = D, bus_row = F + 1;
    // A try's body starts right under it with no arrow, and the bus leaves from the row after the
    // body.
    if (is_try) {
        put(D, F, P_try);
        if (!next_list()) return false;
        if (!lay_list(D, F + 1, inner)) return false;
        run_max = std::max(run_max, e.max_col);
        W = std::max(D, e.max_col);
        bus_row = e.row;
        put(D, bus_row, P_leftturn);
        e.row = bus_row + 1;
    } else {
        put(D, F, P_switch);
        put(D, F + 1, P_leftturn);
        e.row = F + 2;
    }
    // Guarded blocks, and switches of languages outside the second group, put the closing diamond
    // on the row before e.row; second-group switches put it on e.row.
    const bool own_end_marks = is_try || !is_second_switch_group(e.language);
    const xml_kind end_kind = is_try ? xkTryEnd : xkSwitchEnd;
    for (;;) {
        e.advance();
        const xml_kind k = e.item_kind;
        if (k == end_kind) break;
        const bool branch = is_try ? (k == xkCatch || k == xkFinally) : (k == xkCase || k == xkElse);
        if (!branch) {
            e.set_status(lsNotABranch);
            return false;
        }
        const int Rb = e.row;
        rows.push_back(Rb);
        box(D, Rb, k == xkCase ? P_case : k == xkElse ? p_else : k == xkCatch ? p_except : p_finally);
        if (!next_list()) return false;
        if (!lay_list(D, Rb + 2, inner)) return false;
        run_max = std::max(run_max, e.max_col);
        W = std::max(W, e.max_col);
        const int R = e.row;
        // When the body's last row holds its arrow, one row is skipped, so that the row before
        // e.row is free for the diamond if this branch is the last.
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
    // The row after the diamond is kept aside and restored around the bus drawing.
    const int next_row = e.row;
    branch_bus(D, bus_row, W, rows);
    run_max = std::max(run_max, W + 1);
    e.row = next_row;
    return true;
}

// Draws the bus: a line along bus_row to column W + 1, down that column, and into each branch
// label from the right. The last label gets the closing turn and the others a junction that passes
// the line on. When W equals D, a single arrow sits right beside the label.
void txml2script::script_walk::branch_bus(int D, int bus_row, int W, const std::vector<int>& rows) {
    hline(D + 1, W, bus_row);
    put(W + 1, bus_row, P_rightdownturn);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int Rb = rows[i];
        hline(D + 2, W, Rb);
        const bool last = i + 1 == rows.size();
        if (W == D) {
            put(W + 1, Rb, last ? p_rightarrowturn : p_leftcrossarrow);
        } else {
            put(D + 1, Rb, P_leftarrow);
            put(W + 1, Rb, last ? P_rightturn : p_leftcross);
        }
        if (!last) vline(W + 1, Rb + 1, rows[i + 1] - 1);
    }
}

// Builds the grid script text for the whole document at the given level. The text is 'colcount'
// and the width, 'rowcount' and the height, 'script' and the column offset, then every live
// picture as (column,row,name,range), then end_marker. The start box at (100, 1) is followed
// directly by the outer list from row 2. Returns a copy of script, or an empty string when the
// text does not open with a list.
std::string txml2script::build_script(int level) {
    std::string result;
    prepare_xml();
    status = lsOk;
    read_pos = 1;
    read_item();
    if (item_kind != xkStatement) {
        set_status(lsNoList);
        script.clear();
        return result;
    }
    script_canvas canvas(options.index_cells);
    script_walk walk{*this, &canvas, 0, {}};
    min_col = max_col = col = 100;
    row = 1;
    script.clear();
    const std::string outer_payload = payload;
    payload = "1-2";
    walk.put(100, 1, p_start);
    payload = outer_payload;
    row = 2;
    walk.lay_list(100, 2, level);
    walk.put(col, row, p_end);
    ++row;
    // Example: an empty outer list at level 0 leaves row 2, puts the end box at (100, 2) and gives
    // colcount 4, rowcount 5 and offset 99.
    script = "colcount";
    append_number(script, max_col - min_col + 4);
    script += "rowcount";
    append_number(script, row + 2);
    script += "script";
    append_number(script, min_col - 1);
    canvas.write(script);
    script += end_marker;
    advance();
    // The status is set from the item after the outer list, replacing any status the walk set.
    status = item_kind == xkEnd ? lsOk : lsTrailingText;
    result = script;
    return result;
}

} // namespace quill
