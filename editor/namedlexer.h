// A Scintilla lexer chosen by its name, for languages that QScintilla wraps in no
// class of its own: the kind of each style number and the keyword lists.
#pragma once

#include <Qsci/qscilexer.h>

#include <string_view>

namespace quill {

struct lexer_by_name {
    const char* title;
    const char* lexer_name;
    // The kind of style i is the character at i: '.' plain, 'c' comment,
    // 'i' identifier, 'k' keyword, 'n' number, 's' string, 'o' symbol,
    // 'd' directive, 'a' assembler text.
    std::string_view style_kinds;
    const char* keywords[4]; // keyword sets 1 to 4, nullptr where unused
    bool case_sensitive = false;
};

class TNamedLexer : public QsciLexer {
public:
    TNamedLexer(const lexer_by_name& table, QObject* parent);

    const char* language() const override;
    const char* lexer() const override;
    QString description(int style) const override;
    const char* keywords(int set) const override;
    bool caseSensitive() const override;

private:
    const lexer_by_name& table_;
};

} // namespace quill
