// The converter for PL/SQL blocks and procedure bodies.
#pragma once

#include "statement/xmls.h"

namespace quill {

class Tplsparser : public tsparser {
public:
    Tplsparser();

    void read_token() override;
    bool parse_block(bool top_level) override;

private:
    struct block {
        int pending = 0; // end of the open "<code/>" item, 0 when none is open
        int depth = 0;   // BEGIN blocks opened inside the list
    };
    void flush(block& b);
    bool if_statement(block& b);
    bool loop_statement(block& b);
    bool plain_loop(block& b);
    bool exit_statement(block& b);
    bool case_statement(block& b);
    bool forall_statement(block& b);
    // Whether the current token is a word that starts a data-manipulation
    // statement (the body of FORALL).
    bool at_dml() const;
    // Whether the current word is `upper` (an upper-case word), in any case.
    bool word_is(std::string_view upper) const;
    // At the first word of a program unit's head (CREATE [OR REPLACE]
    // PROCEDURE, FUNCTION, PACKAGE [BODY] or TYPE BODY ... IS or AS): moves to
    // its IS or AS and tells whether it is a package, whose END closes it.
    // False, with nothing moved, for anything else (a declaration ended by ";").
    bool unit_head(bool& package);
    // After the END of a block: passes the block's name before its ";".
    void pass_end_name();

    // The last "<<" that found no ">>" before its line end, and that end.
    int label_miss_from_ = 0;
    int label_miss_end_ = 0;
    // Set by the exception section for the one list it parses as its handlers.
    bool handlers_next_ = false;
};

} // namespace quill
