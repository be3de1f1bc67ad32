// What the Bourne-family and C shell converters share: the token scanner (both
// dialects read words, strings, comments, operators and here-documents alike)
// and the statement pieces their block parsers have in common: commands joined
// by "&&" and "||", plain commands merged into one code item, braces and jumps.
#pragma once

#include "statement/xmls.h"

namespace quill {

class tshellparser : public tsparser {
protected:
    explicit tshellparser(bool c_shell) : c_shell_(c_shell) {}

    // State of one statement list being parsed.
    struct block {
        int pending = 0; // end of the open "<code/>" item, 0 when none is open
        int depth = 0;   // braces opened inside the list
        bool single_line = false;
    };

    // Reads the token at token_pos as both dialects do; a function word or
    // "name ()" gives tkFunction over just that word, for bash to extend.
    void scan_token();
    // The kind and length of the token at pos, without touching the cursor or
    // the error state (used when a token reader looks ahead).
    void measure(int pos, std::uint8_t& kind, int& len);

    void flush(block& b);
    void open_code(block& b);
    // Appends tag and pos and "-"; the end follows later.
    void open_at(std::string_view tag, int pos);

    enum class step { next, done, failed };
    // The statements both dialects treat alike, and everything else as plain
    // code; returns done when the list ends at the current token.
    step common_statement(block& b);
    // The first token of a nested list after "&&" or "||": passes the operator
    // (and a "{" right after it) and makes the list end at the line's end
    // otherwise. Gives false when the current token is no such operator.
    bool start_after_operator(block& b);

private:
    int keyword_at(int pos, int len);
    int word_len(int pos) const;
    int quoted_len(int pos) const;
    int comment_len(int pos) const;
    int heredoc_len(int pos) const;
    // The length of a group that reads as one word: "$( )" and "$(( ))", "${ }",
    // and (not in the C shell) "(( ))" and "[[ ]]", so that the operators inside
    // never end or split a command; 0 when there is none at pos or it is not closed.
    int group_len(int pos) const;
    // Whether the line text from..to (exclusive) equals `word` once trimmed.
    bool trimmed_equals(int from, int to, int word_from, int word_to) const;

    // A command from the current identifier to its end; a last "&&" or "||"
    // in it makes it a conditional.
    bool command(block& b);
    // At "&&" or "||" followed by "{": reads the brace group as one token.
    void pass_brace_group();

    bool c_shell_;
};

} // namespace quill
