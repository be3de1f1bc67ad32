// Our own keyword colouring, for the general colouring and every language that
// has no lexer of its own: comments of the chosen kinds, quoted strings,
// numbers, a keyword list, symbols and directive lines.
#pragma once

#include <Qsci/qscilexercustom.h>

#include <string>
#include <string_view>
#include <unordered_set>

namespace quill {

// Comment kinds, combined as flags.
enum comment_style : unsigned {
    cs_ansi = 1u << 0,        // (* ... *)
    cs_pascal = 1u << 1,      // { ... }
    cs_c = 1u << 2,           // /* ... */
    cs_asm = 1u << 3,         // ; to the end of the line
    cs_basic = 1u << 4,       // ' to the end of the line
    cs_cpp = 1u << 5,         // // to the end of the line
    cs_hash = 1u << 6,        // # to the end of the line
    cs_dashes = 1u << 7,      // -- to the end of the line
    cs_star_line = 1u << 8,   // a line starting with *
    cs_bang = 1u << 9,        // ! to the end of the line
    cs_ampersands = 1u << 10, // && to the end of the line
    cs_at = 1u << 11,         // @ to the end of the line
    cs_percent = 1u << 12,    // % to the end of the line
};

struct keyword_language {
    const char* name;
    unsigned comments;
    std::string_view keywords; // blank-separated
    bool case_sensitive = false;
    bool wide_identifiers = false; // every character from "!" up belongs to words
    std::string_view extra_identifier_chars = {};
    std::string_view quotes = "\"";
    char directive = 0; // a line starting with this character is a directive
};

class TKeywordLexer : public QsciLexerCustom {
public:
    enum style {
        Default,
        Comment,
        Identifier,
        Keyword,
        Number,
        String,
        Symbol,
        Directive,
        StyleCount
    };

    TKeywordLexer(const keyword_language& language, QObject* parent);

    const char* language() const override;
    QString description(int style) const override;
    void styleText(int start, int end) override;

    bool is_keyword(std::string_view word) const;
    std::size_t keyword_count() const { return keywords_.size(); }

private:
    bool is_word_char(unsigned char c) const;

    const keyword_language& language_;
    std::unordered_set<std::string> keywords_;
};

} // namespace quill
