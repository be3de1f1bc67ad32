// The converter for Transact-SQL batches and procedure bodies.
#pragma once

#include "statement/xmls.h"

namespace quill {

class Ttsqlsparser : public tsparser {
public:
    Ttsqlsparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    // Lengths of the sub-tokens at pos; 0 when the text there is not one.
    int space_len(int pos) const;
    int word_len(int pos) const;
    // A string's or block comment's length, or -(length up to the end marker).
    int string_len(int pos) const;
    int block_comment_len(int pos) const;
    int line_comment_len(int pos) const;
    // The length of the blanks and comments at pos.
    int gap_len(int pos) const;
    // The keyword kind of the word at pos, or -1.
    int keyword_at(int pos, int len);
    // The end (exclusive) of the compound token that starts at pos: a
    // parenthesised group to its ")", CASE to its END, UPDATE to its SET, with
    // groups, CASEs and UPDATEs inside read whole; -(position of the end
    // marker) when that comes first.
    int compound_end(int pos, std::uint8_t opening);
    // Moves to the last token of the statement at the current token: the one
    // before the next token that starts a statement or block (BEGIN TRY and
    // BEGIN CATCH included); gives its last position.
    int statement_end();
    void statement_close();
};

} // namespace quill
