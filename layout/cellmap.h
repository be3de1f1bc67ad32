// A flat hash map from grid cells to a pair of integers, for the layout
// canvases: open addressing with linear probing, no allocation per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quill {

inline std::uint64_t cell_key(int col, int row) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(col)) << 32) |
           static_cast<std::uint32_t>(row);
}

class cell_map {
public:
    struct value {
        int first = -1;
        int last = -1;
    };

    // The value of a cell, or nullptr when the cell has none.
    const value* find(std::uint64_t key) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = index_of(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].val;
            if (slots_[i].key == empty_key) return nullptr;
        }
    }
    value* find(std::uint64_t key) {
        return const_cast<value*>(static_cast<const cell_map*>(this)->find(key));
    }
    // The value of a cell, made with -1, -1 when the cell has none.
    value& operator[](std::uint64_t key) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        for (size_t i = index_of(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return slots_[i].val;
            if (slots_[i].key == empty_key) {
                slots_[i].key = key;
                ++size_;
                return slots_[i].val;
            }
        }
    }

private:
    static constexpr std::uint64_t empty_key = ~0ull;
    struct slot {
        std::uint64_t key = empty_key;
        value val;
    };
    size_t index_of(std::uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 24) & mask_;
    }

public:
    // Makes room for about `cells` cells without growing.
    void reserve(size_t cells) {
        size_t want = 64;
        while (want < cells * 2)
            want *= 2;
        if (want > slots_.size()) rehash(want);
    }

private:
    void grow() { rehash(slots_.empty() ? 64 : slots_.size() * 2); }
    void rehash(size_t slot_count) {
        std::vector<slot> old = std::move(slots_);
        slots_.assign(slot_count, slot{});
        mask_ = slots_.size() - 1;
        size_ = 0;
        for (const slot& s : old)
            if (s.key != empty_key) (*this)[s.key] = s.val;
    }

    std::vector<slot> slots_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

} // namespace quill

namespace quill {

// The same map for the cells of a chart, kept row by row: the layout walks
// work down the rows, so the cells they look at stay close together in memory.
// Rows count from the first row used (less a small margin, for lines that
// reach up a little). A row keeps its first few cells in a short list; cells
// beyond those, and rows above the first, go to a hash map, so that wide rows
// (deeply nested charts) stay fast too.
class row_cell_map {
public:
    using value = cell_map::value;

    const value* find(int col, int row) const {
        if (!in_rows(row)) return others_.find(cell_key(col, row));
        const size_t r = static_cast<size_t>(row - base_);
        if (r >= rows_.size()) return nullptr;
        for (int i = rows_[r].head; i >= 0; i = slots_[static_cast<size_t>(i)].next)
            if (slots_[static_cast<size_t>(i)].col == col)
                return &slots_[static_cast<size_t>(i)].val;
        return rows_[r].count < per_row ? nullptr : others_.find(cell_key(col, row));
    }
    value* find(int col, int row) {
        return const_cast<value*>(static_cast<const row_cell_map*>(this)->find(col, row));
    }
    value& at(int col, int row) {
        if (!based_) {
            base_ = row - margin;
            based_ = true;
        }
        if (!in_rows(row)) return others_[cell_key(col, row)];
        if (value* v = find(col, row)) return *v;
        const size_t r = static_cast<size_t>(row - base_);
        if (r >= rows_.size()) rows_.resize(r + 1);
        row_list& list = rows_[r];
        if (list.count >= per_row) return others_[cell_key(col, row)];
        slots_.push_back({col, list.head, {}});
        list.head = static_cast<int>(slots_.size() - 1);
        ++list.count;
        return slots_.back().val;
    }
    void reserve(size_t rows, size_t cells) {
        rows_.reserve(rows);
        slots_.reserve(cells);
    }

private:
    static constexpr int margin = 4;
    static constexpr int per_row = 8;
    bool in_rows(int row) const { return based_ && row >= base_; }
    struct slot {
        int col;
        int next; // the next cell of the same row
        value val;
    };
    struct row_list {
        int head = -1;
        int count = 0;
    };
    int base_ = 0;
    bool based_ = false; // base_ is set by the first cell
    std::vector<row_list> rows_;
    std::vector<slot> slots_;
    cell_map others_;
};

} // namespace quill
