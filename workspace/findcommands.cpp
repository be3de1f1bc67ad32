/*
 * Runs the Find and Replace dialogs on the current editor and hands each search to search_replace.
 * The last text and options are stored in the data module, so Find Next repeats them without a
 * dialog. Every search passes through run_search, which sends replace prompts, errors and the
 * not-found message to the window's prompts.
 */
#include "workspace/findcommands.h"

#include "editor/mysynedit.h"
#include "find/findreplace.h"
#include "find/historycombo.h"
#include "workspace/datamod.h"
#include "workspace/umainform.h"

#include <QLineEdit>

#include <memory>

namespace quill {

namespace text {
const char* const not_found = "string not found ";
} // namespace text

namespace {

void run_search(TMainform& main, const QString& pattern, const QString& replacement, int options) {
    TMySynEdit* editor = main.CurrentEditor();
    const search_outcome outcome =
        search_replace(*editor, pattern, replacement, options, [&main](const replace_hit& hit) {
            return main.prompts().replace_prompt(&main, hit);
        });
    // An error is shown in place of the not-found message. The not-found message appears only when
    // there was no error and nothing was found.
    if (!outcome.error.isEmpty())
        main.prompts().error(&main, outcome.error);
    else if (outcome.found == 0)
        main.prompts().message(&main, QString::fromLatin1(text::not_found));
}

} // namespace

void EditFind(TMainform& main) {
    TeditorDataModule& data = *main.data();
    auto dialog = std::make_unique<TdlgFind>(data.settings, &main);
    dialog->text_box()->setEditText(search_text_at_caret(*main.CurrentEditor()));
    dialog->text_box()->lineEdit()->selectAll();
    if (main.prompts().run_dialog(*dialog) != QDialog::Accepted) return;
    data.last_search_text = dialog->text_box()->currentText();
    data.last_search_options = dialog->options();
    run_search(main, data.last_search_text, QString(), data.last_search_options);
}

void EditFindNext(TMainform& main) {
    TeditorDataModule& data = *main.data();
    // Find Next drops entire_scope and replace, so it never replaces, even when the last search
    // was a Replace.
    data.last_search_options &= ~(search_option::entire_scope | search_option::replace);
    const QString selected = main.CurrentEditor()->selectedText();
    // A selection of at least two characters becomes the search text. A single character or no
    // selection keeps the remembered text.
    if (selected.size() >= 2) data.last_search_text = selected;
    run_search(main, data.last_search_text, QString(), data.last_search_options);
}

void EditReplace(TMainform& main) {
    TeditorDataModule& data = *main.data();
    auto dialog = std::make_unique<TdlgReplace>(data.settings, &main);
    dialog->find_box()->setEditText(search_text_at_caret(*main.CurrentEditor()));
    dialog->find_box()->lineEdit()->selectAll();
    const int result = main.prompts().run_dialog(*dialog);
    // Both OK and the dialog's All result run the search; All also adds replace_all. The find text
    // itself is not stored for Find Next here.
    if (result != QDialog::Accepted && result != TdlgReplace::All) return;
    int options = search_option::replace | dialog->options();
    if (result == TdlgReplace::All) options |= search_option::replace_all;
    data.last_search_options = options;
    run_search(main, dialog->find_box()->currentText(), dialog->replace_box()->currentText(),
               options);
}

} // namespace quill
