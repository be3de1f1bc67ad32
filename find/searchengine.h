// Search and replace in an editor: the option set the Find and Replace
// dialogs produce, and one operation that finds, replaces, or replaces every
// hit (asking before each one when told to), in one undo step.
#pragma once

#include <QString>

#include <functional>

class QsciScintilla;

namespace quill {

// Bits of a search option set.
namespace search_option {
inline constexpr int match_case = 1;
inline constexpr int whole_word = 2;
inline constexpr int backwards = 4;
inline constexpr int entire_scope = 8;   // from the document's start (end when backwards)
inline constexpr int selected_only = 16; // only within the selection (when there is one)
inline constexpr int replace = 32;
inline constexpr int replace_all = 64;
inline constexpr int prompt = 128;             // ask before each replacement
inline constexpr int regular_expression = 256; // ECMAScript syntax, \1 ... \9 in the replacement
} // namespace search_option

enum class replace_answer { replace, skip, all, cancel };

// A hit about to be replaced: its text, the replacement, and where it is (1-based).
struct replace_hit {
    QString text;
    QString replacement;
    int line = 0;
    int column = 0;
};

using replace_question = std::function<replace_answer(const replace_hit&)>;

struct search_outcome {
    int found = 0;    // hits found (a plain search stops at the first)
    int replaced = 0; // hits replaced
    QString error;    // not empty: the pattern is not a valid regular expression; nothing was done
};

// Why `pattern` cannot be searched for with `options`; empty when it can.
QString pattern_error(const QString& pattern, int options);

// Searches `editor` for `pattern` with `options`. A plain search selects the
// hit; a replacement replaces the first hit, or every hit with replace_all,
// asking `ask` before each one with prompt. All replacements are one undo step.
search_outcome search_replace(QsciScintilla& editor, const QString& pattern,
                              const QString& replacement, int options,
                              const replace_question& ask = {});

} // namespace quill
