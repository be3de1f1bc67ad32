// The converter for PowerScript (PowerBuilder) scripts: line-oriented, with
// ";" as a separator and embedded SQL that runs to its ";".
#pragma once

#include "converters/line_converter.h"

namespace quill {

class Tpbsparser : public line_converter {
public:
    Tpbsparser();

    // Kinds of this converter's own.
    static constexpr std::uint8_t tkChooseCase = 131;
    static constexpr std::uint8_t tkUnclosedGroup = 160;
    static constexpr std::uint8_t tkBracketGroup = 161;
    static constexpr std::uint8_t tkUnclosedBracket = 162;
    static constexpr std::uint8_t tkBraceGroup = 163;
    static constexpr std::uint8_t tkUnclosedBrace = 164;
    static constexpr std::uint8_t tkReal = 165;
    // Operators, one kind each: 170 to 179 for "+=" "++" "-=" "--" "*=" "/=" "^="
    // "<=" "<>" ">=", 180 to 189 for "+" "-" "*" "/" "^" "," "." "<" "=" ">".
    static constexpr std::uint8_t tkOperator2 = 170;
    static constexpr std::uint8_t tkOperator1 = 180;

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // Lengths of the sub-tokens at pos; a negative length -n marks an
    // unterminated one of n characters.
    int string_len(int pos) const;
    int block_comment_len(int pos) const;
    int line_comment_len(int pos) const;
    // A "[...]" or "{...}" group; strings and block comments inside are read whole.
    int group_len(int pos, char close) const;
    int number_len(int pos, bool& real) const;
    // Reads the word at token_pos, with its label, subscript and merging rules.
    void read_word();
    // The keyword kind of the plain word that follows pos (after blanks, line
    // continuations and comments), and the end of that word; 0 when none follows.
    std::uint8_t next_word_kind(int pos, int& word_end);

    // Closes the open "<code/>" item, then parses the compound statement at
    // the current token: FOR, DO WHILE, DO UNTIL, DO, CHOOSE CASE or IF.
    bool parse_compound(int& pending);
    bool parse_if();
    bool parse_single_line_if();
    // Whether the current OPEN or CLOSE keyword is a function call ("Open(w)").
    bool is_window_call() const;

    // The last search of a single-line IF for its ELSE: from the token after
    // THEN to the token where it stopped (the ELSE, a separator or a line end).
    int else_search_from_ = 0;
    int else_search_stop_ = 0;
};

} // namespace quill
