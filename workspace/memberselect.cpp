/*
 * Connects a chosen routine to the editor. select_member_lines optionally moves the caret to the
 * declaration, then brackets the body with the editor's begin and end bookmarks at column 1, or
 * clears both when the body lines are unknown. show_caret_line scrolls only when the caret line is
 * off screen and then focuses the editor. Callers pass 1-based line numbers; the scrolling code
 * converts the caret line to the 0-based lines that Scintilla uses.
 */
#include "workspace/memberselect.h"

#include "editor/mysynedit.h"

#include <algorithm>

namespace quill {

bool select_member_lines(TMySynEdit* document, int declaration_line, int first_body_line,
                         int last_body_line, bool goto_declaration) {
    if (declaration_line > 0 && goto_declaration) GotoLine(document, declaration_line);
    if (first_body_line < 1 || last_body_line < 1) {
        document->clear_bookmark(TMySynEdit::begin_mark);
        document->clear_bookmark(TMySynEdit::end_mark);
        return false;
    }
    int begin_line = first_body_line;
    // A body that opens on the declaration line starts below it, unless it ends there too.
    if (begin_line == declaration_line && begin_line < last_body_line) ++begin_line;
    document->set_bookmark(TMySynEdit::begin_mark, 1, begin_line);
    document->set_bookmark(TMySynEdit::end_mark, 1, last_body_line);
    return true;
}

void show_caret_line(TMySynEdit* document) {
    const int line = document->caret_line() - 1;
    const int top = document->firstVisibleLine();
    // SCI_LINESONSCREEN can report 0 for a hidden or tiny editor. The max with 1 keeps the caret
    // line counted as visible only when it equals top.
    const int shown = static_cast<int>(document->SendScintilla(QsciScintilla::SCI_LINESONSCREEN));
    if (line < top || line >= top + std::max(shown, 1))
        document->setFirstVisibleLine(std::max(0, line - shown / 2));
    document->ensureCursorVisible();
    document->setFocus();
}

} // namespace quill
