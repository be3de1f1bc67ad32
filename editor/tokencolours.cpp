/*
 * Gives every lexer one look: colour_of and font_of turn a token kind into a colour and a
 * fixed-width font, kind_of_style_name guesses the kind from the lexer's name for a style, and
 * apply_token_colours joins them over the lexer's style numbers. The font family is looked up once
 * and kept for the life of the process.
 */
#include "editor/tokencolours.h"

#include <QFontDatabase>
#include <Qsci/qscilexer.h>

namespace quill {

QColor colour_of(token_kind kind) {
    switch (kind) {
    case token_kind::comment:
        return QColor(0, 128, 128); // teal
    case token_kind::identifier:
        return QColor(0, 0, 128); // navy
    case token_kind::keyword:
        return QColor(0, 0, 255); // blue
    case token_kind::number:
        return QColor(255, 0, 0); // red
    case token_kind::string:
        return QColor(128, 0, 128); // purple
    case token_kind::symbol:
        return QColor(255, 0, 255); // fuchsia
    case token_kind::directive:
        return QColor(0, 128, 0); // green
    case token_kind::assembler:
        return QColor(128, 0, 0); // maroon
    case token_kind::plain:
        break;
    }
    // Plain, and any value outside the cases, is black.
    return QColor(0, 0, 0);
}

namespace {

// Monospace families in order of preference. The system's fixed font comes
// last: on some systems it names a family that is not fixed-width for Qt (or
// not at all), and the lexers would then fall back to a proportional font.
// scripts/deps.sh installs the first family.
const char* const monospace_families[] = {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono",
                                          "Courier New"};

} // namespace

const QString& editor_font_family() {
    // The lambda runs on the first call only; families installed after that are not seen.
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* name : monospace_families) {
            const QString candidate = QString::fromLatin1(name);
            if (installed.contains(candidate, Qt::CaseInsensitive)) return candidate;
        }
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

QFont font_of(token_kind kind) {
    QFont font(editor_font_family());
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    // Keywords are bold, comments italic, and every kind is 10 points.
    font.setBold(kind == token_kind::keyword);
    font.setItalic(kind == token_kind::comment);
    return font;
}

// The tests run in order and the first hit wins, so order decides mixed names: "Comment keyword"
// is a comment, "Tag end" is caught as a symbol before the "tag" test would make it a keyword, and
// "Keyword" is tested before "key" would send it to identifier.
token_kind kind_of_style_name(const QString& description) {
    const QString d = description.toLower();
    auto has = [&](const char* word) { return d.contains(QLatin1String(word)); };
    if (has("comment") || has("pod") || has("javadoc") || has("doc line"))
        return token_kind::comment;
    if (has("pre-processor") || has("preprocessor") || has("directive") || has("pragma") ||
        has("processing instruction"))
        return token_kind::directive;
    if (has("string") || has("character") || has("here document") || has("backtick") ||
        has("regular expression") || has("regex") || has("verbatim") || has("quoted") ||
        has("cdata") || has("uuid"))
        return token_kind::string;
    if (has("number") || has("entity")) return token_kind::number;
    if (has("operator") || has("assignment") || has("tag end") || has("special"))
        return token_kind::symbol;
    if (has("label") || has("register")) return token_kind::assembler;
    if (has("keyword") || has("tag") || has("section") || has("instruction") || has("command") ||
        has("word") || has("class name") || has("function"))
        return token_kind::keyword;
    if (has("identifier") || has("variable") || has("attribute") || has("scalar") || has("array") ||
        has("hash") || has("key") || has("parameter") || has("symbol table"))
        return token_kind::identifier;
    // A name that matches nothing, such as "Default 0" from TNamedLexer, stays plain.
    return token_kind::plain;
}

void apply_token_colours(QsciLexer& lexer) {
    lexer.setDefaultPaper(Qt::white);
    lexer.setDefaultColor(Qt::black);
    lexer.setDefaultFont(font_of(token_kind::plain));
    // Only style numbers 0 to 127 are visited; a style without a name keeps the defaults set
    // above.
    for (int style = 0; style < 128; ++style) {
        const QString name = lexer.description(style);
        if (name.isEmpty()) continue;
        const token_kind kind = kind_of_style_name(name);
        lexer.setColor(colour_of(kind), style);
        lexer.setPaper(Qt::white, style);
        lexer.setFont(font_of(kind), style);
        // Without end-of-line fill a style's paper stops at the last character instead of running
        // on to the edge of the window.
        lexer.setEolFill(false, style);
    }
}

} // namespace quill
