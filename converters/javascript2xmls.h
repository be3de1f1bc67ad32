// The converter for JavaScript and JScript function bodies, and for
// TypeScript: the same reader, which then also passes over type syntax.
#pragma once

#include "converters/brace_converter.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quill {

class Tjavascriptparser : public brace_converter {
public:
    enum dialect { javascript, typescript };
    explicit Tjavascriptparser(dialect d = javascript);

    void read_token() override;

protected:
    // Whether failed measures are remembered (see failed_scans); off only to
    // compare with reading without them.
    bool remember_failed_scans = true;

    // Plain statements and jumps also end at a line break where the code
    // before it can end a statement and the code after it cannot go on with
    // it (automatic semicolons); the line break then reads as ";".
    int statement_end() override;

private:
    int word_len(int pos) const;
    // The length of a regular-expression literal at pos ("/" where an operand
    // is expected, up to its closing "/" and flags on the same line), or 0
    // when the "/" is not one.
    int regex_len(int pos) const;
    // A template literal with its `${...}` parts; negative when unterminated.
    int template_len(int pos) const;
    // A "{" through its matching "}"; negative when unterminated.
    int braced_len(int pos) const;
    // The length of a string, comment, regular expression or template at pos,
    // or 0 when none starts there.
    int literal_or_comment_len(int pos) const;
    // The position of the last character before pos that is not blank or line
    // break (0 at the start); `line_start` tells whether a line break lies
    // between.
    int previous_code(int pos, bool& line_start) const;
    // Whether the word that ends at `last` is one after which an operand
    // follows ("return", "typeof", ...).
    bool operand_follows_word(int last) const;
    // Whether the ":" at `colon` ends a case or jump label (a block may
    // follow) rather than the middle of a conditional expression.
    bool label_colon(int colon) const;
    // Whether an operand (a literal) is expected at pos.
    bool operand_expected(int pos, bool regex) const;
    // The length of the head words before a definition's keyword ("export
    // default async function"), or 0 when the word at pos starts no definition.
    int definition_head(int pos, int len) const;
    // The first line break outside comments between from and to, or 0.
    int line_break_in(int from, int to) const;
    // The length of a token at pos that holds no other tokens; negative when it
    // is unterminated and runs up to the end marker. `definition` is set when
    // it is the keyword that starts a function definition.
    int simple_len(int pos, bool& definition) const;
    // Measures the parenthesised group or function definition that starts at
    // pos and sets the current token to it.
    void read_compound(int pos, bool definition, int head_len = 0);
    // Whether the first token after pos that is not blank, comment or directive
    // is a single ":"; `colon` gets its position.
    bool colon_follows(int pos, int& colon) const;

    // Open groups and definitions of read_compound, innermost last: a group,
    // or a definition with the depth of braces in its body (0 in its head).
    struct frame {
        bool group;
        int depth;
    };
    std::vector<frame> frames_;

    // TypeScript: a JSX element (or fragment) at pos, where an operand is
    // expected, through its closing tag; 0 when the text there is none (a
    // type assertion "<T>x" or a generic arrow's "<T,>").
    int jsx_len(int pos) const;
    // TypeScript: whether the "{" at pos in a definition's head opens a type
    // literal ("): { a: number } {") rather than the body.
    bool type_brace(int pos, int angles) const;
    int element_len(int pos) const;
    bool ts_ = false;
    mutable bool in_jsx_ = false;

    // Measures that failed ("{" without its "}", an element without its
    // closing tag) leave the brackets they left open. A measure from one of
    // those later is the same scan with less depth, so it fails at the same
    // place: it is answered from here, and a run of unclosed brackets costs
    // one scan instead of one to the end of the text per bracket. A "<" inside
    // braces reads differently within elements (in_jsx_), so the braces keep
    // one table for each; the code text changes between passes, so the tables
    // hold for one pass only.
    struct failed_scans {
        std::uint32_t pass = 0;
        std::unordered_map<int, int> braces[2]; // "{" position -> where its scan failed
        std::unordered_set<int> elements;       // "<" positions
    };
    void forget_other_passes() const;
    mutable failed_scans failed_;
    mutable std::vector<int> unclosed_;     // "{" left open by the braced scan in progress
    mutable std::vector<int> element_open_; // elements left open by the element scan
    mutable bool measuring_braces_ = false; // an outer braced_len is scanning

    // The furthest position of the code text that reading the current token
    // looked at (previous_code reads it, with the comments read so far blank).
    mutable int code_text_reach_ = 0;
    bool token_keepable(int pos, int len) const override;
};

} // namespace quill
