// The token reader and block parser shared by the Basic-family converters
// (Visual Basic/VBA and VBScript, VB.NET, QBasic). Each dialect supplies its
// keyword table; the differences between the dialects are switches on `dialect`.
#pragma once

#include "converters/line_converter.h"

namespace quill {

class basic_parser : public line_converter {
public:
    void read_token() override;
    bool parse_block(bool top_level) override;

protected:
    enum class dialect { vb, vbnet, qbasic };

    basic_parser(dialect d, const keyword_entry* table, size_t count);

    // QBasic only: set by every DO form converted and never cleared, so that a
    // LOOP ends blocks instead of opening an endless loop once a DO was seen.
    bool do_seen = false;

private:
    struct token_state {
        int pos;
        int len;
        std::uint8_t kind;
    };
    token_state save() const { return {token_pos, token_len, token_kind}; }
    void restore(const token_state& s) {
        token_pos = s.pos;
        token_len = s.len;
        token_kind = s.kind;
    }
    // The next significant token after the current one; the cursor stays.
    token_state peek_next();

    bool starts_word(char c) const;
    bool continues_word(char c) const;
    int string_len(int pos, bool& closed) const;
    int comment_len(int pos) const;
    void read_word();
    void merge_keyword();

    bool is_terminator(std::uint8_t kind, int open_tries) const;
    // The skip mode that ends a statement (the inclusive one, or QBasic's exclusive one).
    int statement_end_mode() const { return dialect_ == dialect::qbasic ? 5 : 17; }

    bool if_statement();
    bool single_line_if();
    bool select_statement();

    dialect dialect_;
    int lookahead_depth_ = 0;
    // Tokens from no_else_from_ up to the line end at no_else_to_ hold no ELSE:
    // a later single-line IF starting in between has none either. Nested
    // single-line IFs would otherwise each scan the rest of the line again.
    int no_else_from_ = 0;
    int no_else_to_ = 0;
};

} // namespace quill
