// Choosing a routine (from the code explorer or the class browser) moves the
// caret to it and puts the begin and end marks around its body, the code
// region that the flowchart shows.
#pragma once

namespace quill {

class TMySynEdit;

// The routine's lines in `document`: goes to the declaration line when it is
// greater than 0 and `goto_declaration` is set; then sets the begin mark at
// column 1 of the first body line (one line further down when the body starts
// on the declaration line and goes on below it) and the end mark at column 1 of
// the last body line. A body line below 1 clears both marks instead. True when
// the marks are set.
bool select_member_lines(TMySynEdit* document, int declaration_line, int first_body_line,
                         int last_body_line, bool goto_declaration);

// Scrolls the caret line into view, centring it when it was outside the view,
// and gives the editor the focus.
void show_caret_line(TMySynEdit* document);

} // namespace quill
