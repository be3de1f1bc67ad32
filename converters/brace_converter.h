// The block parser shared by the converters of brace-structured languages
// whose bodies are read the same way (C#, JavaScript, PHP): plain statements
// run to their end token, "try" and "finally" are passed over so a guarded
// block's statements stay in the enclosing list, and a "catch" becomes a
// standalone handler.
#pragma once

#include "statement/xmls.h"

namespace quill {

class brace_converter : public tsparser {
public:
    bool parse_block(bool top_level) override;

protected:
    // How a language's bodies differ from the common plan.
    struct rules {
        // Skip mode that ends plain statements, jumps and the closing condition
        // of a do-while loop: 10 ends at the next ";", 9 also at "}" or the end
        // of the text.
        int statement_end_mode = 10;
        // PHP: "elseif" chains, a "catch" that needs a parenthesised group, and
        // its own set of skipped tokens.
        bool php = false;
    };
    explicit brace_converter(rules r) : rules_(r) {}

    // Lengths of the texts at pos that the token readers share; a negative
    // result -n means the text is unterminated and runs n characters up to the
    // end marker.
    // A string or character literal: up to the next same quotation mark; a
    // backslash followed by a backslash or by that mark skips both.
    int literal_len(int pos) const;
    // "/*" through "*/".
    int block_comment_len(int pos) const;
    // Up to, not including, the next line feed, carriage return or end marker;
    // with `backslash_continues`, a backslash directly before a carriage return
    // carries the text over the backslash, the return and the next character.
    int line_rest_len(int pos, bool backslash_continues = false) const;
    int space_len(int pos) const;

private:
    bool skipped(std::uint8_t kind) const;
    // The parenthesised condition and the body after "if", "for", "while" (and
    // PHP's "catch"): the open tag's range ends at the ")".
    bool condition_step();
    bool at_body_end() const { return token_kind == tkBlockEnd || token_kind == tkSemicolon; }

    rules rules_;
};

} // namespace quill
