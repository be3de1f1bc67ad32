// What the two layout walks (tables and grid script) share: level rules,
// failure statuses, and the memory of trial layouts.
#pragma once

#include "stmtxml.h"
#include "xmls2script.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace quill::layout {

inline void append_number(std::string& out, int value) {
    char buf[16];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, ptr);
}

// The level of the lists inside an expanded compound statement.
inline int inner_level(int level) { return level == 0 ? 0 : level - 1; }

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
        auto it = measures_.find(key(read_pos, level, above));
        return it == measures_.end() ? nullptr : &it->second;
    }
    void remember(int read_pos, int level, int above, measure m) {
        measures_.emplace(key(read_pos, level, above), std::move(m));
    }
    // The end of a list known to lay out, or nullptr.
    const measure* find_success(int read_pos, int level) const {
        auto it = successes_.find(key(read_pos, level, 0));
        return it == successes_.end() ? nullptr : &it->second;
    }
    void remember_success(int read_pos, int level, measure m) {
        successes_.emplace(key(read_pos, level, 0), std::move(m));
    }

private:
    static std::uint64_t key(int read_pos, int level, int above) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(read_pos)) << 24) |
               (static_cast<std::uint64_t>(level & 0xffff) << 8) |
               static_cast<std::uint8_t>(above);
    }
    std::unordered_map<std::uint64_t, measure> measures_;
    std::unordered_map<std::uint64_t, measure> successes_;
};

} // namespace quill::layout
