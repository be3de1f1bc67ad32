// What the converters of line-oriented languages with keyword-closed blocks
// share (FoxPro, PowerScript and the Basic family): measures of blanks, line
// ends and continued lines for their token readers, and the block forms they
// spell alike (the branches of a multi-way choice, the ELSEIF chain of a block
// IF, and a DO whose LOOP line decides the loop kind).
#pragma once

#include "statement/xmls.h"

namespace quill {

class line_converter : public tsparser {
protected:
    // Lengths of the texts at pos.
    // A run of blanks and tabs.
    int blanks_len(int pos) const;
    // A line end: one character, or two when another line-end character follows.
    int line_end_len(int pos) const;
    // A continuation mark joins the next line: the rest of this line and its
    // line end count as blank.
    int continuation_len(int pos) const;

    // A choice whose head runs to the line end (DO CASE, CHOOSE CASE), with
    // its branches.
    bool parse_choice();
    // The branches of a choice, from the first CASE on: each CASE with its
    // head up to `head_mode` and its list, an optional CASE ELSE (OTHERWISE)
    // list, and the closing keyword.
    bool parse_case_branches(int head_mode);
    // A block IF after its THEN: the true branch, any ELSEIF branches, each a
    // conditional inside the false branch of the one before, the ELSE branch
    // and END IF.
    bool parse_block_if();
    // DO on a line of its own, the body, and the LOOP line that ends it, which
    // decides the loop kind: LOOP WHILE, LOOP UNTIL, or a plain LOOP where
    // `plain_loop` is not xkUnknown. The closing line runs to `end_mode`.
    bool parse_do_loop(xml_kind plain_loop, int end_mode);
};

} // namespace quill
