// The block parser shared by the converters of brace-structured languages
// (C/C++ and Java, C#, JavaScript, PHP), with the text measures their token
// readers share. By default plain statements run to their end token, "try"
// and "finally" are passed over so a guarded block's statements stay in the
// enclosing list, and a "catch" becomes a standalone handler; `rules` holds
// what a language does differently.
#pragma once

#include "statement/xmls.h"

#include <vector>

namespace quill {

class brace_converter : public tsparser {
public:
    bool parse_block(bool top_level) override;
    int first_code_from(int pos) const override;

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
        // C, C++ and Java: comments belong to the plain code around them; a
        // statement that starts with a name (and its argument list) ends before
        // a keyword or brace that follows; "try" and "__try" blocks are guarded
        // blocks with their handlers; a condition's tag runs up to the body.
        bool c_family = false;
        // C family and C#: a plain statement or jump runs over the braced bodies
        // it holds (lambdas, anonymous and local classes, initialisers, switch
        // expressions) to its own ";"; a body that nothing of the statement
        // follows (a local function or class) ends it at its "}". A body of one
        // statement that heads a block ("checked { ... }", a macro before "{")
        // takes the whole block.
        bool expression_bodies = false;
        // Java: "case X ->" labels, each with one statement or block as its body.
        bool arrow_cases = false;
        // JavaScript and PHP: closing brackets, ";" and "," after the chart's
        // end only close constructs opened before the region ("});" of a
        // callback, "}," of an object's method), so they leave no code out;
        // nor does an empty "()" among them ("}());").
        bool outer_closers_end_quietly = false;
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
    // A "{" at pos through its matching "}", passing over what `skip(p)`
    // measures at p (the language's strings and comments: a length, negative
    // when unterminated, 0 when none starts there). With `unclosed`, a scan
    // that fails leaves there the positions of the "{" it left open, in order.
    template <class Skip>
    int braced_len(int pos, Skip skip, std::vector<int>* unclosed = nullptr) const {
        int depth = 0;
        int p = pos;
        if (unclosed) unclosed->clear();
        for (;;) {
            const char c = ch(p);
            if (c == end_marker) return -(p - pos);
            if (c == '{') {
                ++depth;
                if (unclosed) unclosed->push_back(p);
                ++p;
            } else if (c == '}') {
                ++p;
                if (unclosed && !unclosed->empty()) unclosed->pop_back();
                if (--depth == 0) return p - pos;
            } else {
                const int len = skip(p);
                if (len < 0) return -(p - pos) + len;
                p += len > 0 ? len : 1;
            }
        }
    }

    // The end of the plain statement, jump or closing do-while condition that
    // the current token belongs to, with the stop token current; 0 after an
    // error. By default the statement runs to the end token of
    // `statement_end_mode`, or with `expression_bodies` over the braced
    // bodies inside it.
    virtual int statement_end();
    int token_end() const { return token_pos + token_len - 1; }
    // Whether the current word heads a block the way C#'s "using (...)" does:
    // the head is a statement of its own and the block's statements join the
    // enclosing list.
    virtual bool at_block_head() const { return false; }

private:
    bool skipped(std::uint8_t kind) const;
    // The next token inside a list: C-family lists keep comments as tokens.
    void next_list_token();
    // The parenthesised condition and the body after "if", "for", "while" (and
    // PHP's "catch").
    bool condition_step();
    // The body of an "if", "else", loop or handler, which must end where a
    // statement ends.
    bool body_step(std::uint8_t error);
    // C family: the end of a statement that starts with a name, or 0 when the
    // text ends first.
    // With `head_only`, the statement ends after the name and its argument
    // list whatever follows.
    int name_statement_end(bool head_only = false);
    // With `expression_bodies`: the end of the statement, passing over braced
    // bodies inside it.
    int expression_statement_end(bool after_name);
    int head_statement_end();
    // After a braced body inside a statement: whether the token goes on with the
    // statement (an operator, an argument list, a member access).
    bool continues_statement() const;
    // Java: the label of a switch branch, "case X:" or "case X ->"; true when it
    // ended with an arrow, which is then the current token.
    bool case_label_end(bool& arrow);
    // C family: "try" with its "catch" handlers, and "__try" with its
    // "__except" or "__finally" handler.
    bool parse_try();
    bool parse_try_block();
    bool at_body_end() const {
        return token_kind == tkBlockEnd || token_kind == tkSemicolon || at_else();
    }
    // PHP: an "else" or "elseif" where a branch of the alternative syntax
    // ("if (...): ... else: ... endif;") ends.
    bool at_else() const { return rules_.php && (token_kind == tkElse || token_kind == tkElseIf); }
    // close_item with the statement's end.
    bool close_statement();

    rules rules_;
};

} // namespace quill
