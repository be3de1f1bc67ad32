/*
 * Serves a Scintilla lexer straight from a lexer_by_name table: the language title, lexer name,
 * keyword sets and case rule are read from it, and each style number gets a name made from its
 * kind character.
 */
#include "editor/namedlexer.h"

namespace quill {

TNamedLexer::TNamedLexer(const lexer_by_name& table, QObject* parent)
    : QsciLexer(parent), table_(table) {}

const char* TNamedLexer::language() const {
    return table_.title;
}

const char* TNamedLexer::lexer() const {
    return table_.lexer_name;
}

QString TNamedLexer::description(int style) const {
    // Styles past the end of the kinds string get an empty name, which apply_token_colours skips;
    // a 'd' at style 5 becomes "Preprocessor 5", which kind_of_style_name sorts as a directive.
    if (style < 0 || static_cast<std::size_t>(style) >= table_.style_kinds.size()) return {};
    // Names that the common token colouring sorts into the right kind.
    switch (table_.style_kinds[static_cast<std::size_t>(style)]) {
    case 'c':
        return QStringLiteral("Comment %1").arg(style);
    case 'i':
        return QStringLiteral("Identifier %1").arg(style);
    case 'k':
        return QStringLiteral("Keyword %1").arg(style);
    case 'n':
        return QStringLiteral("Number %1").arg(style);
    case 's':
        return QStringLiteral("String %1").arg(style);
    case 'o':
        return QStringLiteral("Operator %1").arg(style);
    case 'd':
        return QStringLiteral("Preprocessor %1").arg(style);
    case 'a':
        return QStringLiteral("Label %1").arg(style);
    default:
        return QStringLiteral("Default %1").arg(style);
    }
}

const char* TNamedLexer::keywords(int set) const {
    // Sets 1 to 4 map to keywords[0] to keywords[3]; any other set has none.
    return set >= 1 && set <= 4 ? table_.keywords[set - 1] : nullptr;
}

bool TNamedLexer::caseSensitive() const {
    return table_.case_sensitive;
}

} // namespace quill
