// The converter for PHP code.
#pragma once

#include "converters/brace_converter.h"

#include <string_view>
#include <vector>

namespace quill {

class Tphpparser : public brace_converter {
public:
    Tphpparser();

    void read_token() override;

protected:
    // The head of a class, interface, trait, enum or namespace is a statement
    // that ends before its "{", so that the members in the braces join the
    // list (methods as function elements).
    int statement_end() override;

private:
    int word_len(int pos) const;
    // The length of a heredoc or nowdoc ("<<<ID" ... "ID") at pos, negative
    // when unterminated, 0 when none starts there.
    int heredoc_len(int pos) const;
    // A string, comment or heredoc at pos: its length, negative when
    // unterminated, 0 when none starts there.
    int literal_or_comment_len(int pos) const;
    // A function definition whose head starts at pos and whose keyword ends
    // before pos + head_len: the length through the "}" that closes its body
    // (negative: unterminated), or through the head when a ";" ends it
    // (`has_body` false).
    int definition_len(int pos, int head_len, bool& has_body) const;
    // "{" through its matching "}"; negative when unterminated.
    int braced_len(int pos) const;
    // The length of the words from pos through "function" (modifiers and the
    // keyword), or of "new class", or 0 when the word at pos starts neither.
    int definition_head(int pos, int len) const;
    // Whether the ":" at pos opens a block of the alternative syntax (after
    // the condition of if, elseif, while, for, foreach, switch, or "else").
    bool opens_alternative_block(int pos) const;
    // Whether the `len` characters at pos spell `upper` in any case.
    bool word_is(int pos, int len, std::string_view upper) const;
    template <size_t N> bool word_in(int pos, int len, const std::string_view (&words)[N]) const {
        for (std::string_view w : words)
            if (word_is(pos, len, w)) return true;
        return false;
    }
    // Sets the current token to the parenthesised group at pos, or to the part
    // of it that cannot be read.
    void read_group(int pos);
    // Whether the first token after pos that is not blank or comment is a
    // single ":"; `colon` gets its position.
    bool colon_follows(int pos, int& colon) const;

    std::vector<int> open_groups_; // positions of the "(" read_group has open
};

} // namespace quill
