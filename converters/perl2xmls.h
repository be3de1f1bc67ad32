// The converter for Perl code: brace-structured, with statement modifiers,
// here-documents, POD blocks, pattern literals and loop labels.
#pragma once

#include "statement/xmls.h"

#include <string>
#include <unordered_map>

namespace quill {

class Tperlparser : public tsparser {
public:
    Tperlparser();

    // Kinds of this converter's own.
    static constexpr std::uint8_t tkHereDoc = 125;
    static constexpr std::uint8_t tkPattern = 160;
    static constexpr std::uint8_t tkSlash = 161;
    static constexpr std::uint8_t tkTilde = 162;
    static constexpr std::uint8_t tkEquals = 163;
    static constexpr std::uint8_t tkBackslash = 164;
    static constexpr std::uint8_t tkUnclosedGroup = 165;
    static constexpr std::uint8_t tkLess = 166;
    static constexpr std::uint8_t tkShiftLeft = 167;

    void read_token() override;
    bool parse_block(bool top_level) override;

    // The terminator of a here-document whose start was read and whose body
    // follows the next line end; empty when none is pending.
    std::string heredoc_terminator;

private:
    // Position of the "/" that closes a pattern whose text starts at pos, or of
    // the end marker when none does.
    int pattern_close(int pos) const;
    int pattern_end(int close) const;
    int string_len(int pos) const; // negative when unterminated
    // The length of a quote-like operator at pos (q, qq, qw, qr, m, s, tr, y
    // with any delimiters, bracketing pairs included, and trailing flags); 0
    // when the word there is none.
    int quote_like_len(int pos) const;
    // From the opening delimiter at pos: the position after its closing one,
    // or of the end marker.
    int delimited_end(int pos) const;
    // "__END__" or "__DATA__" alone at the start of a line: the program ends there.
    bool at_program_end(int pos) const;
    // Whether the token after the current one is a statement modifier.
    bool modifier_follows();
    void read_line_end();
    void read_word();
    void read_paren_group();
    void read_heredoc_start();
    // Whether a ":" (not "::") follows pos after blanks and comments.
    bool colon_follows(int pos, int& colon) const;

    // Makes the current slash token a pattern from the "/" through its closing "/".
    void reread_slash_as_pattern();
    // Makes the current "=" token a POD block comment when it starts a line.
    bool read_pod();

    bool condition_step();
    bool parse_statement(xml_kind item, int& pending);
    bool parse_if();
    bool parse_do(int& pending);

    // Line ends that took in a here-document body, by position, with the
    // token's length: reading such a line end again gives the same token.
    std::unordered_map<int, int> heredoc_line_ends_;
};

} // namespace quill
