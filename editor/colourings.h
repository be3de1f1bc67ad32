// The syntax colouring of each language index, and a file's language from its
// extension and content.
#pragma once

#include <string_view>

class QObject;
class QsciLexer;

namespace quill {

// One colouring; several language indices may share one.
struct colouring;

// The colouring of a language index; the general colouring for the separator
// entry and every index outside the language list.
const colouring* HighlighterOfIndex(int index);

struct file_language {
    const colouring* highlighter;
    int language_index;
};

// The language and colouring of a file with this extension (leading dot, any
// case) and text; an empty or unknown extension gives `selector_index`.
file_language HighlighterOfFile(std::string_view extension, std::string_view text,
                                int selector_index);

// A display name of the colouring ("C++", "Unix Shell Script", ...).
const char* colouring_name(const colouring* c);

// A new lexer that colours for `c`, owned by `parent`. Each editor has its own.
QsciLexer* make_lexer(const colouring* c, QObject* parent);

} // namespace quill
