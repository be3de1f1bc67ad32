// The Find, Find Next and Replace commands: they run the find dialogs on the
// current document and remember the last search.
#pragma once

namespace quill {

class TMainform;

void EditFind(TMainform& main);
void EditFindNext(TMainform& main);
void EditReplace(TMainform& main);

} // namespace quill
