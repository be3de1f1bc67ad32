// The one look every colouring shares: white paper, a fixed-width font, and a
// colour and font style per kind of token.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QsciLexer;

namespace quill {

enum class token_kind {
    plain,
    comment,
    identifier,
    keyword,
    number,
    string,
    symbol,
    directive,
    assembler
};

QColor colour_of(token_kind kind);
// The editor's fixed-width family: the first installed of a short list of
// monospace families, else the system's fixed font.
const QString& editor_font_family();
QFont font_of(token_kind kind);
// The kind of a lexer style from the lexer's own name for it ("Double-quoted
// string", "Keyword", "Pre-processor block", ...).
token_kind kind_of_style_name(const QString& description);
// Gives every style of `lexer` that has a name the colours and font of its kind.
void apply_token_colours(QsciLexer& lexer);

} // namespace quill
