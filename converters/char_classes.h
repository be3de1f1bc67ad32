// Character class tables for the token readers: one byte of class bits for
// each character, built at compile time from strings of members.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace quill {

inline constexpr std::string_view ascii_letters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view ascii_digits = "0123456789";

// Each character of `chars` belongs to the classes `classes`.
struct char_class_members {
    std::string_view chars;
    std::uint8_t classes;
};

class char_class_table {
public:
    constexpr char_class_table(std::initializer_list<char_class_members> members) {
        for (const char_class_members& m : members)
            for (char c : m.chars)
                bits_[static_cast<unsigned char>(c)] |= m.classes;
    }

    constexpr bool has(char c, std::uint8_t classes) const {
        return (bits_[static_cast<unsigned char>(c)] & classes) != 0;
    }

private:
    std::array<std::uint8_t, 256> bits_{};
};

} // namespace quill
