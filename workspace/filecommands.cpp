// The file commands of the main window: New, Open, Save with its backup, Save
// As, Save All, Close and Exit, the unsaved-changes marker, and the pairing of
// C/C++ sources with their headers.
#include "editor/colourings.h"
#include "workspace/busycursor.h"
#include "workspace/classlink.h"
#include "workspace/datamod.h"
#include "workspace/explorerlink.h"
#include "statement/languages.h"
#include "workspace/messages.h"
#include "editor/mysynedit.h"
#include "workspace/pairing.h"
#include "text/textfile.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QTabWidget>

namespace quill {

namespace {

// Messages for the file commands: save_question takes the document's path as %1, or untitled_name
// when the document has never been saved.
const char* const file_not_found = "file not found:";
const char* const save_question = "Save to'%1'?";
const char* const untitled_name = "new file";

// Files up to this size open; larger ones are refused with a message.
constexpr std::size_t open_limit = std::size_t{512} * 1024 * 1024;
// Longer lines take the editor many seconds to lay out, so files with them are refused.
constexpr std::size_t line_limit = std::size_t{4} * 1024 * 1024;

// The extension with its leading dot, as written; empty when the name has none.
std::string file_extension(const QString& path) {
    // Only the file name is searched, so a dot in a folder name never counts: "/a.b/readme" gives
    // an empty result and "x.tar.gz" gives ".gz".
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? std::string() : name.mid(dot).toStdString();
}

} // namespace

void TMainform::FileNew() {
    NewEditor();
}

void TMainform::FileOpen() {
    // entry starts at 1 and is handed to the open dialog, which may change it. Each chosen file is
    // opened with the resulting entry, and OpenFile turns that entry into a language.
    int entry = 1;
    const QStringList files = prompts_->open_files(this, dialog_filters(), entry);
    for (const QString& file : files)
        OpenFile(file, entry);
}

void TMainform::FileSave() {
    SaveDocument(CurrentEditor());
}

void TMainform::FileSaveAs() {
    SaveDocumentAs(CurrentEditor());
}

void TMainform::FileSaveAll() {
    // Every modified document is saved in tab order. The command is disabled only when no document
    // is still modified afterwards, so a cancelled or failed save leaves it enabled.
    bool still_modified = false;
    for (int i = 0; i < EditorCount(); ++i) {
        TMySynEdit* doc = EditorAt(i);
        if (doc->isModified()) SaveDocument(doc);
        still_modified = still_modified || doc->isModified();
    }
    if (!still_modified) data_->action(QStringLiteral("filesaveall"))->setEnabled(false);
}

void TMainform::FileClose() {
    TMySynEdit* doc = CurrentEditor();
    // A cancel, including a save that failed inside AskSave, leaves the tab open. The companion
    // link is cut before the delete, so the other document keeps no pointer to the deleted editor.
    if (AskSave(doc) == answer::cancel) return;
    unlink_companion(doc);
    // changing_tabs_ stays true while the tab is removed and the editor is deleted. Afterwards
    // TabChanged is called explicitly for whichever tab is current.
    changing_tabs_ = true;
    tabs_->removeTab(tabs_->indexOf(doc));
    delete doc;
    changing_tabs_ = false;
    TabChanged();
    if (EditorCount() == 0) CurrentEditor();
}

void TMainform::Quit() {
    close();
}

TMySynEdit* TMainform::OpenFile(const QString& given, int filter_entry) {
    // An empty path opens nothing. A missing path or a folder gets the not-found message with the
    // path appended. Both cases return nullptr.
    if (given.isEmpty()) return nullptr;
    const QFileInfo info(given);
    if (!info.exists() || info.isDir()) {
        prompts_->message(this, QString::fromLatin1(file_not_found) + given);
        return nullptr;
    }
    const QString path = info.absoluteFilePath();
    // A file that is already open is only brought to the front. Its existing editor is returned,
    // and no second tab is made.
    if (ActivateEditorOf(path)) return FindEditor(path);

    TMySynEdit* ed = nullptr;
    bool binary = false;
    {
        // The busy cursor lasts for this block: reading, decoding, the line check and loading the
        // editor.
        busy_cursor busy;
        std::string bytes;
        const file_status read =
            read_file(QFile::encodeName(path).toStdString(), bytes, open_limit);
        if (!read.ok) {
            // No half-opened tab: saving an empty one would wipe the file.
            prompts_->message(this, QString::fromStdString(read.error));
            return nullptr;
        }
        decoded_text decoded = decode_text(bytes);
        // The raw bytes are released once decoded, so only the decoded text stays in memory while
        // the editor loads.
        bytes = std::string();
        // Example: a longest line of 5,242,880 bytes exceeds line_limit (4,194,304). The message
        // then reads "a line of 5.0 MB" and "up to 4 MB".
        if (const std::size_t longest = longest_line(decoded.utf8); longest > line_limit) {
            prompts_->message(this,
                              QStringLiteral("%1 is not opened: it has a line of %2 MB, and "
                                             "lines up to %3 MB can be shown.")
                                  .arg(path)
                                  .arg(static_cast<double>(longest) / (1024 * 1024), 0, 'f', 1)
                                  .arg(line_limit / (1024 * 1024)));
            return nullptr;
        }
        ed = NewEditor();
        set_caption_of(ed, info.fileName());
        ed->file_path = path;
        ed->encoding = decoded.encoding;
        ed->load_text(decoded.utf8);
        // A filter chosen in the dialog decides the language. A negative index means the filter
        // names none; then the extension, the text and the toolbar's current language decide
        // instead.
        int language = IndexOfFilterEntry(filter_entry);
        if (language < 0)
            language =
                HighlighterOfFile(file_extension(path), decoded.utf8, language_box_->currentIndex())
                    .language_index;
        ed->set_colouring(HighlighterOfIndex(language));
        ed->chart.language_index = language;
        ed->chart.converter_code = converter_code_of(language);
        binary = decoded.binary;
    }

    // The pairing fields are reset before link_companion decides whether and with whom this
    // document pairs.
    ed->pairable = true;
    ed->changed_since_parse = false;
    ed->companion = nullptr;
    link_companion(ed);
    // Without its companion open, the class browser reads the file now.
    if (auto* classes = findChild<TClassBrowserLink*>(QStringLiteral("classbrowserlink"),
                                                      Qt::FindDirectChildrenOnly))
        classes->file_opened(ed);

    AddRecentFile(path);
    TabChanged();
    // decoded.binary reports NUL bytes in the text. It is only noted in the status bar, after the
    // tab is shown.
    if (binary)
        ShowStatusMessage(
            QStringLiteral("%1 holds NUL bytes; they are kept as they are").arg(info.fileName()));
    ed->setFocus();
    return ed;
}

void TMainform::link_companion(TMySynEdit* doc) {
    // Pairing applies only to converter code 7. For any other code the pairing fields are left
    // exactly as they were.
    if (doc->chart.converter_code != 7) return;
    // pair_role is 0 for a source and 1 for a header. Any other file is marked unpairable with
    // role 3 and gets no companion.
    if (is_source_file(doc->file_path)) {
        doc->pair_role = 0;
    } else if (is_header_file(doc->file_path)) {
        doc->pair_role = 1;
    } else {
        doc->pairable = false;
        doc->pair_role = 3;
        return;
    }
    const QString name = companion_name(doc->file_path);
    TMySynEdit* other = name.isEmpty() ? nullptr : FindEditor(name);
    // The link is set both ways, and a document never becomes its own companion. When no open
    // editor has the companion's name, the fields stay as they were; after OpenFile that is
    // nullptr.
    if (other != nullptr && other != doc) {
        doc->companion = other;
        other->companion = doc;
    }
}

void TMainform::unlink_companion(TMySynEdit* doc) {
    // The other side is cleared only while it still points back at doc, so a companion that has
    // since paired elsewhere keeps that link.
    if (doc->companion && doc->companion->companion == doc) doc->companion->companion = nullptr;
    doc->companion = nullptr;
}

void TMainform::mark_saved(TMySynEdit* doc) {
    // The modified flag is cleared first. The marker is stripped only when the caption actually
    // ends with it.
    doc->setModified(false);
    QString caption = tab_caption(doc);
    if (caption.endsWith(QLatin1String(messages::modified_marker))) {
        caption.chop(2);
        set_caption_of(doc, caption);
    }
}

void TMainform::show_modified(TMySynEdit* doc) {
    const QString caption = tab_caption(doc);
    const QLatin1String marker(messages::modified_marker);
    // The caption is made to agree with the modified flag in both directions: the marker is added
    // when modified and removed when not.
    if (doc->isModified() && !caption.endsWith(marker))
        set_caption_of(doc, caption + marker);
    else if (!doc->isModified() && caption.endsWith(marker))
        set_caption_of(doc, caption.chopped(marker.size()));
    schedule_idle();
}

void TMainform::text_changed(TMySynEdit* editor) {
    // Text changes made while a file is loading are ignored and mark nothing stale.
    if (editor->loading()) return;
    editor->chart.chart_stale = true;
    // Also an undo back to the saved text changes what the explorer lists.
    explorer_link_->text_changed(editor);
    // The explorer has already been told at this point. An unmodified text, such as one undone
    // back to the saved state, stops here without a marker and without setting
    // changed_since_parse.
    if (!editor->isModified()) return;
    const QString caption = tab_caption(editor);
    if (!caption.endsWith(QLatin1String(messages::modified_marker)))
        set_caption_of(editor, caption + QLatin1String(messages::modified_marker));
    editor->changed_since_parse = true;
    schedule_idle();
}

bool TMainform::SaveDocument(TMySynEdit* doc) {
    // A document that was never saved goes to Save As, which chooses a path and then calls back
    // into this method.
    if (doc->file_path.isEmpty()) return SaveDocumentAs(doc);
    const std::string text = doc->text_bytes();
    std::string bytes;
    text_encoding encoding = doc->encoding;
    // When encoding fails, the editor's bytes are written unchanged as UTF-8. The status bar
    // mentions this only after the write succeeds.
    if (!encode_text(text, encoding, bytes)) {
        // A character the file's encoding cannot hold: the file becomes UTF-8.
        encoding = text_encoding::utf8;
        bytes = text;
    }
    const file_status saved =
        save_file(QFile::encodeName(doc->file_path).toStdString(), bytes, true);
    if (!saved.ok) {
        prompts_->message(this, QStringLiteral("The file was not saved.\n") +
                                    QString::fromStdString(saved.error));
        return false;
    }
    if (encoding != doc->encoding)
        ShowStatusMessage(
            QStringLiteral("%1 was saved as UTF-8").arg(QFileInfo(doc->file_path).fileName()));
    // The new encoding is recorded only after a successful save, so a failed save keeps the
    // document's old encoding.
    doc->encoding = encoding;
    mark_saved(doc);
    schedule_idle();
    return true;
}

bool TMainform::SaveDocumentAs(TMySynEdit* doc) {
    QString chosen;
    // An empty choice or Cancel on the overwrite question ends Save As with false. Yes accepts the
    // chosen name. Any other answer returns to the file dialog for another name.
    for (;;) {
        chosen = prompts_->save_file(this, dialog_filters(), doc->file_path);
        if (chosen.isEmpty()) return false;
        if (!QFileInfo::exists(chosen)) break;
        const answer a =
            prompts_->confirm(this, QString::fromLatin1(messages::overwrite_question) + chosen);
        if (a == answer::cancel) return false;
        if (a == answer::yes) break;
    }
    const QString old_path = doc->file_path;
    const QString old_caption = tab_caption(doc);
    // The path and caption are switched before SaveDocument runs because it writes to
    // doc->file_path. Both are restored if the write fails.
    doc->file_path = chosen;
    set_caption_of(doc,
                   QFileInfo(chosen).fileName() +
                       (doc->isModified() ? QLatin1String(messages::modified_marker) : QLatin1String("")));
    if (!SaveDocument(doc)) {
        // The document still belongs to its old file.
        doc->file_path = old_path;
        set_caption_of(doc, old_caption);
        return false;
    }
    AddRecentFile(chosen);

    // The language is detected again only when the extension changes, for example from ".txt" to
    // ".cpp". A different converter code also marks the chart stale.
    const std::string old_ext = file_extension(old_path);
    const std::string new_ext = file_extension(chosen);
    if (old_ext != new_ext) {
        const file_language found =
            HighlighterOfFile(new_ext, doc->text_bytes(), doc->chart.language_index);
        doc->set_colouring(found.highlighter);
        doc->chart.language_index = found.language_index;
        const int code = converter_code_of(found.language_index);
        if (code != doc->chart.converter_code) {
            doc->chart.converter_code = code;
            doc->chart.chart_stale = true;
        }
    }
    // A code-7 document is paired again under its new name: the old link is cut and the companion
    // of the new name is looked up.
    if (doc->chart.converter_code == 7) {
        doc->pairable = true;
        doc->changed_since_parse = true;
        unlink_companion(doc);
        link_companion(doc);
    }
    TabChanged();
    return true;
}

answer TMainform::AskSave(TMySynEdit* doc) {
    // A null or unmodified document answers "no": there is nothing to save, and the caller goes
    // on.
    if (doc == nullptr || !doc->isModified()) return answer::no;
    const QString name =
        doc->file_path.isEmpty() ? QString::fromLatin1(untitled_name) : doc->file_path;
    const answer a = prompts_->confirm(this, QString::fromLatin1(save_question).arg(name));
    // A save that did not happen (cancelled or failed) keeps the document open.
    if (a == answer::yes && !SaveDocument(doc)) return answer::cancel;
    return a;
}

} // namespace quill
