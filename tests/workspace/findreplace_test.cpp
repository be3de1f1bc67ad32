// Find, Find Next and Replace: the option set against a fixture text, the
// replace prompt, the dialogs and their remembered options, and the history boxes.
#include "workspace/datamod.h"
#include "find/findreplace.h"
#include "find/historycombo.h"
#include "workspace/findcommands.h"
#include "text/inifile.h"
#include "editor/mysynedit.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace quill;

namespace {

// Answers the dialogs, the replace prompt and the message boxes, and records them.
struct search_prompts : TPrompts {
    // Called by run_dialog with the dialog about to run. It must set the controls and press a
    // button, because run_dialog then returns whatever result that button left.
    std::function<void(QDialog&)> fill; // sets the dialog up and closes it
    // Answers for the replace prompt, taken from the front. Once the queue is empty, every further
    // question gets cancel, as if the prompt were closed.
    std::deque<replace_answer> answers;
    // Every hit the prompt was asked about, in order, so a test can count the questions.
    QList<replace_hit> asked;
    QStringList messages;
    QStringList errors;

    // Runs no modal loop; the fill callback drives the dialog. Without fill, the dialog's current
    // result is returned unchanged.
    int run_dialog(QDialog& dialog) override {
        if (fill) fill(dialog);
        return dialog.result();
    }
    replace_answer replace_prompt(QWidget*, const replace_hit& hit) override {
        asked << hit;
        if (answers.empty()) return replace_answer::cancel;
        const replace_answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void message(QWidget*, const QString& text) override { messages << text; }
    void error(QWidget*, const QString& text) override { errors << text; }
};

// Finds a position's 1-based (line, column) text "L:C" for readable failures.
QString selection_of(TMySynEdit& ed) {
    // Returns "none" when nothing is selected. Otherwise it returns the 1-based start and end, so
    // a selection from (0,0) to (0,5) reads "1:1-1:6".
    if (!ed.hasSelectedText()) return QStringLiteral("none");
    int l1, c1, l2, c2;
    ed.getSelection(&l1, &c1, &l2, &c2);
    return QStringLiteral("%1:%2-%3:%4").arg(l1 + 1).arg(c1 + 1).arg(l2 + 1).arg(c2 + 1);
}

// Three lines used by every search test. The case and whole-word checks rely on "Alpha", "ALPHA",
// "alphabet" and "alpha_x" sitting beside plain "alpha".
const char* const fixture = "Alpha beta alphabet\n"
                            "ALPHA gamma alpha\n"
                            "beta alpha_x alpha\n";

// Swaps in search_prompts and starts from an empty settings file, so dialog options and history
// stored by earlier runs cannot leak in.
class FindReplace : public ::testing::Test {
protected:
    void SetUp() override {
        main = new TMainform;
        auto owned = std::make_unique<search_prompts>();
        prompts = owned.get();
        main->set_prompts(std::move(owned));
        new TeditorDataModule(main);
        data = main->data();
        // The settings file is removed before the settings object is re-created over that path, so
        // nothing old is read back.
        QFile::remove(data->settings_file);
        data->settings = ini_file(data->settings_file.toStdString());
        // The window's initial editor receives the fixture text; no file is opened.
        ed = main->CurrentEditor();
        ed->load_text(fixture);
    }
    void TearDown() override {
        for (int i = 0; i < main->EditorCount(); ++i)
            main->EditorAt(i)->setModified(false);
        delete main;
    }
    // Selects from (line, column) to (line, column), all 1-based; the caret at the end.
    void select(int l1, int c1, int l2, int c2) {
        // Converts to the editor's 0-based positions. When both ends are equal the result is a
        // plain caret with no selection.
        ed->setSelection(l1 - 1, c1 - 1, l2 - 1, c2 - 1);
    }
    // Places the caret using the same 1-based coordinates as select.
    void caret(int line, int column) { ed->setCursorPosition(line - 1, column - 1); }
    // Sets the controls named in `checked` and the text boxes, then presses `button`.
    void answer_dialog(const QString& find, const QString& replacement, QStringList checked,
                       const char* button) {
        // The lambda copies find, replacement, checked and button, because it runs later inside
        // EditFind or EditReplace, after this call has returned.
        prompts->fill = [=, this](QDialog& dialog) {
            auto& d = static_cast<TSearchDialog&>(dialog);
            // Exactly the named boxes checked; the other radios at their defaults.
            for (auto* c : dialog.findChildren<QAbstractButton*>())
                if (c->objectName().startsWith(QLatin1String("cb"))) c->setChecked(false);
            // Radios in a group exclude each other, so a radio named in checked later replaces the
            // default of its group, as rbEntireScope does.
            for (const char* name : {"rbForward", "rbGlobal", "rbFromCursor"})
                d.control(QString::fromLatin1(name))->setChecked(true);
            for (const QString& name : checked) {
                // An ASSERT here returns only from the lambda, so a missing control stops the
                // filling and fails the test without leaving the test body.
                ASSERT_NE(d.control(name), nullptr) << name.toStdString();
                d.control(name)->setChecked(true);
            }
            // The text the dialog opened with is saved in seen_text before the new search text is
            // typed over it.
            if (auto* f = qobject_cast<TdlgFind*>(&dialog)) {
                seen_text = f->text_box()->currentText();
                f->text_box()->setEditText(find);
            }
            if (auto* r = qobject_cast<TdlgReplace*>(&dialog)) {
                seen_text = r->find_box()->currentText();
                r->find_box()->setEditText(find);
                r->replace_box()->setEditText(replacement);
            }
            // Pressing the named button closes the dialog and leaves the result that run_dialog
            // returns.
            dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        };
    }

    TMainform* main = nullptr;
    TeditorDataModule* data = nullptr;
    search_prompts* prompts = nullptr;
    TMySynEdit* ed = nullptr;
    QString seen_text; // the text a dialog opened with
};

} // namespace

TEST_F(FindReplace, EveryOptionOfASearch) {
    using namespace search_option;
    // Each row searches once in fresh fixture text, must select at most one hit, and must leave
    // the text unchanged. Example: from the caret at 1:3, "alpha" skips Alpha and matches inside
    // alphabet at 1:12-1:17. With whole word it skips alphabet and finds ALPHA at 2:1, since case
    // is ignored.
    struct row {
        const char* what;
        const char* pattern;
        int options;
        int from[4]; // selection before (line, column, line, column); a caret when both ends match
        const char* hit; // the selection afterwards, or "none"
    } rows[] = {
        {"ignores case", "alpha", 0, {1, 1, 1, 1}, "1:1-1:6"},
        {"from the caret", "alpha", 0, {1, 3, 1, 3}, "1:12-1:17"},
        {"match case", "ALPHA", match_case, {1, 1, 1, 1}, "2:1-2:6"},
        {"match case misses", "ALPHa", match_case, {1, 1, 1, 1}, "none"},
        {"whole word", "alpha", whole_word, {1, 3, 1, 3}, "2:1-2:6"},
        {"whole word and case", "alpha", whole_word | match_case, {1, 3, 1, 3}, "2:13-2:18"},
        {"backwards from the caret", "beta", backwards, {3, 1, 3, 1}, "1:7-1:11"},
        {"backwards, entire document",
         "alpha",
         backwards | entire_scope,
         {1, 1, 1, 1},
         "3:14-3:19"},
        {"entire document", "alpha", entire_scope, {3, 1, 3, 1}, "1:1-1:6"},
        {"after a selected hit", "alpha", 0, {1, 1, 1, 6}, "1:12-1:17"},
        {"within the selection", "alpha", selected_only, {2, 3, 3, 13}, "2:13-2:18"},
        {"within the selection, backwards",
         "alpha",
         selected_only | backwards,
         {2, 3, 3, 13},
         "3:6-3:11"},
        {"nothing in the selection", "gamma", selected_only, {3, 1, 3, 19}, "none"},
        {"selection scope without a selection", "gamma", selected_only, {1, 1, 1, 1}, "2:7-2:12"},
        {"regular expression", "al[a-z]+t", regular_expression, {1, 1, 1, 1}, "1:12-1:20"},
        {"regular expression and case",
         "A[A-Z]+",
         regular_expression | match_case,
         {1, 1, 1, 1},
         "2:1-2:6"},
        {"regular expression, whole word",
         "alpha\\w*",
         regular_expression | whole_word,
         {2, 2, 2, 2},
         "2:13-2:18"},
        {"regular expression, alternatives",
         "gamma|beta",
         regular_expression,
         {1, 12, 1, 12},
         "2:7-2:12"},
        {"no regular expression", "al[a-z]+t", 0, {1, 1, 1, 1}, "none"},
        {"an empty text finds nothing", "", entire_scope, {1, 1, 1, 1}, "none"},
    };
    // Reloading the text for each row also drops the previous row's selection and caret.
    for (const auto& r : rows) {
        ed->load_text(fixture);
        select(r.from[0], r.from[1], r.from[2], r.from[3]);
        // An empty replacement without the replace option makes this a pure search.
        const search_outcome out =
            search_replace(*ed, QString::fromLatin1(r.pattern), {}, r.options);
        const bool none = std::strcmp(r.hit, "none") == 0;
        // found counts hits, so it is either 0 or 1 here.
        EXPECT_EQ(out.found, none ? 0 : 1) << r.what;
        if (!none) {
            EXPECT_EQ(selection_of(*ed), QString::fromLatin1(r.hit)) << r.what;
        }
        EXPECT_TRUE(out.error.isEmpty()) << r.what;
        EXPECT_EQ(ed->text_bytes(), fixture) << r.what;
    }
}

TEST_F(FindReplace, ReplacingWithEveryOption) {
    using namespace search_option;
    // text is the whole document expected afterwards and replaced is the count reported. "all
    // hits" replaces six case-insensitive "alpha", including those inside alphabet and alpha_x. In
    // "longer", the selection "ALPHA gamma" holds four a or A, each becoming "aa", and the
    // inserted text is not searched again. "^" matches at all four line starts, including the
    // empty line after the final newline.
    struct row {
        const char* what;
        const char* pattern;
        const char* replacement;
        int options;
        int from[4];
        const char* text;
        int replaced;
    } rows[] = {
        {"the first hit from the caret",
         "alpha",
         "X",
         replace,
         {1, 3, 1, 3},
         "Alpha beta Xbet\nALPHA gamma alpha\nbeta alpha_x alpha\n",
         1},
        {"all hits",
         "alpha",
         "X",
         replace | replace_all,
         {1, 1, 1, 1},
         "X beta Xbet\nX gamma X\nbeta X_x X\n",
         6},
        {"all whole words with case",
         "alpha",
         "omega",
         replace | replace_all | whole_word | match_case,
         {1, 1, 1, 1},
         "Alpha beta alphabet\nALPHA gamma omega\nbeta alpha_x omega\n",
         2},
        {"all from the caret on",
         "beta",
         "B",
         replace | replace_all,
         {1, 8, 1, 8},
         "Alpha beta alphabet\nALPHA gamma alpha\nB alpha_x alpha\n",
         1},
        {"all from the caret back",
         "beta",
         "B",
         replace | replace_all | backwards,
         {3, 2, 3, 2},
         "Alpha B alphabet\nALPHA gamma alpha\nbeta alpha_x alpha\n",
         1},
        {"all in the entire document",
         "beta",
         "B",
         replace | replace_all | entire_scope,
         {3, 2, 3, 2},
         "Alpha B alphabet\nALPHA gamma alpha\nB alpha_x alpha\n",
         2},
        {"all in the selection, longer",
         "a",
         "aa",
         replace | replace_all | selected_only,
         {2, 1, 2, 12},
         "Alpha beta alphabet\naaLPHaa gaammaa alpha\nbeta alpha_x alpha\n",
         4},
        {"regular expression with groups",
         "(\\w+)_(\\w)",
         "\\2-\\1",
         replace | replace_all | regular_expression,
         {1, 1, 1, 1},
         "Alpha beta alphabet\nALPHA gamma alpha\nbeta x-alpha alpha\n",
         1},
        {"empty matches advance",
         "^",
         "> ",
         replace | replace_all | regular_expression,
         {1, 1, 1, 1},
         "> Alpha beta alphabet\n> ALPHA gamma alpha\n> beta alpha_x alpha\n> ",
         4},
        {"nothing found", "delta", "X", replace | replace_all, {1, 1, 1, 1}, fixture, 0},
    };
    for (const auto& r : rows) {
        ed->load_text(fixture);
        select(r.from[0], r.from[1], r.from[2], r.from[3]);
        const search_outcome out = search_replace(*ed, QString::fromLatin1(r.pattern),
                                                  QString::fromLatin1(r.replacement), r.options);
        EXPECT_EQ(ed->text_bytes(), r.text) << r.what;
        EXPECT_EQ(out.replaced, r.replaced) << r.what;
        // All the replacements are one step of the undo history.
        if (r.replaced > 0) {
            EXPECT_TRUE(ed->isModified()) << r.what;
            // A single undo restoring the fixture proves the whole batch was one undo step.
            ed->undo();
            EXPECT_EQ(ed->text_bytes(), fixture) << r.what;
        }
    }
}

TEST_F(FindReplace, ThePromptAnswersEveryHit) {
    using namespace search_option;
    using A = replace_answer;
    // Each row answers questions from its queue, and asked counts the questions. In "skip, then
    // all", Alpha is skipped and answering all at alphabet replaces the remaining hits without
    // asking again, so there are 2 questions. An empty queue cancels at the first question and
    // replaces nothing.
    struct row {
        const char* what;
        int options;
        std::vector<A> answers;
        const char* text;
        int asked;
    } rows[] = {
        {"replace, skip, replace",
         replace | replace_all | prompt,
         {A::replace, A::skip, A::replace, A::skip, A::skip, A::skip},
         "X beta alphabet\nX gamma alpha\nbeta alpha_x alpha\n",
         6},
        {"skip, then all",
         replace | replace_all | prompt,
         {A::skip, A::all},
         "Alpha beta Xbet\nX gamma X\nbeta X_x X\n",
         2},
        {"cancel stops",
         replace | replace_all | prompt,
         {A::replace, A::cancel},
         "X beta alphabet\nALPHA gamma alpha\nbeta alpha_x alpha\n",
         2},
        {"closing the prompt stops", replace | replace_all | prompt, {}, fixture, 1},
        {"one replacement asks once",
         replace | prompt,
         {A::replace},
         "X beta alphabet\nALPHA gamma alpha\nbeta alpha_x alpha\n",
         1},
        {"one replacement, skipped", replace | prompt, {A::skip}, fixture, 1},
        {"one replacement, then all",
         replace | prompt,
         {A::all},
         "X beta Xbet\nX gamma X\nbeta X_x X\n",
         1},
    };
    for (const auto& r : rows) {
        ed->load_text(fixture);
        caret(1, 1);
        std::deque<A> answers(r.answers.begin(), r.answers.end());
        QList<replace_hit> asked;
        // This callback is used instead of the window's prompts and answers from the row's queue.
        search_replace(*ed, QStringLiteral("alpha"), QStringLiteral("X"), r.options,
                       [&](const replace_hit& hit) {
                           asked << hit;
                           // The hit is selected while the question is asked.
                           EXPECT_EQ(ed->selectedText(), hit.text) << r.what;
                           // Running out of answers behaves like closing the prompt.
                           if (answers.empty()) return A::cancel;
                           const A a = answers.front();
                           answers.pop_front();
                           return a;
                       });
        EXPECT_EQ(ed->text_bytes(), r.text) << r.what;
        EXPECT_EQ(asked.size(), r.asked) << r.what;
    }
    // The question names the hit, its replacement and its place.
    ed->load_text(fixture);
    caret(2, 2);
    QList<replace_hit> asked;
    search_replace(*ed, QStringLiteral("alpha"), QStringLiteral("X"), replace | prompt,
                   [&](const replace_hit& hit) {
                       asked << hit;
                       return A::skip;
                   });
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("alpha"));
    EXPECT_EQ(asked[0].replacement, QStringLiteral("X"));
    EXPECT_EQ(asked[0].line, 2);
    EXPECT_EQ(asked[0].column, 13);
}

TEST_F(FindReplace, AnInvalidRegularExpressionChangesNothing) {
    using namespace search_option;
    // Four patterns the regular expression engine rejects. Each must give an error that names the
    // pattern, with no replacement and no undo step.
    for (const char* pattern : {"alpha(", "[a-", "a{2,1}", "*x"}) {
        ed->load_text(fixture);
        caret(1, 3);
        const search_outcome out =
            search_replace(*ed, QString::fromLatin1(pattern), QStringLiteral("X"),
                           replace | replace_all | regular_expression);
        EXPECT_FALSE(out.error.isEmpty()) << pattern;
        EXPECT_TRUE(out.error.contains(QString::fromLatin1(pattern))) << out.error.toStdString();
        EXPECT_EQ(out.replaced, 0);
        EXPECT_EQ(ed->text_bytes(), fixture);
        EXPECT_FALSE(ed->isUndoAvailable());
    }
    // Through the Replace command: one clear message, no "not found".
    answer_dialog(QStringLiteral("alpha("), QStringLiteral("X"),
                  {QStringLiteral("cbRegularExpression")}, "btnReplaceAll");
    // The dialog is filled through prompts->fill. The error goes to errors and never to messages.
    EditReplace(*main);
    ASSERT_EQ(prompts->errors.size(), 1);
    EXPECT_TRUE(prompts->errors[0].startsWith(QStringLiteral("The regular expression \"alpha(\"")));
    EXPECT_TRUE(prompts->messages.isEmpty());
    EXPECT_EQ(ed->text_bytes(), fixture);
}

TEST_F(FindReplace, TheFindCommand) {
    // Before any search Find Next is off; after the first search it is on.
    main->UpdateCommandStates();
    EXPECT_FALSE(data->action(QStringLiteral("EditFindNext"))->isEnabled());
    // The caret in a word, no selection: the dialog opens with that word and the
    // selection stays as it was.
    caret(2, 9);
    answer_dialog(QStringLiteral("alpha"), {}, {QStringLiteral("rbEntireScope")}, "btnfind");
    EditFind(*main);
    // The caret at 2:9 lies inside "gamma", which is the word the dialog offers.
    EXPECT_EQ(seen_text, QStringLiteral("gamma"));
    EXPECT_EQ(data->last_search_text, QStringLiteral("alpha"));
    // Only the entire-scope radio was chosen, and that is the option remembered.
    EXPECT_EQ(data->last_search_options, search_option::entire_scope);
    // The find box stores its history under FINDTXT, with the newest text at Brin_0.
    EXPECT_EQ(data->settings.read_string("FINDTXT", "Brin_0"), "alpha"); // the box's history
    EXPECT_EQ(selection_of(*ed), QStringLiteral("1:1-1:6"));
    main->UpdateCommandStates();
    EXPECT_TRUE(data->action(QStringLiteral("EditFindNext"))->isEnabled());
    // Find Next goes on from the caret, not from the document's start.
    caret(2, 9);
    // From 2:9 the next "alpha" is at 2:13. Find Next also drops entire scope, leaving the options
    // at 0.
    EditFindNext(*main);
    EXPECT_EQ(selection_of(*ed), QStringLiteral("2:13-2:18"));
    EXPECT_EQ(data->last_search_options, 0);
    // A one-character selection: the word at the caret instead.
    select(3, 1, 3, 2);
    // "zeta" is not in the text, which produces the single not-found message.
    answer_dialog(QStringLiteral("zeta"), {}, {}, "btnfind");
    EditFind(*main);
    EXPECT_EQ(seen_text, QStringLiteral("beta"));
    EXPECT_EQ(prompts->messages, QStringList{QStringLiteral("string not found ")});
    // A longer selection is taken as it is; Cancel searches nothing.
    select(1, 7, 1, 15);
    answer_dialog(QStringLiteral("beta"), {}, {}, "btnCancel");
    EditFind(*main);
    // The 1:7-1:15 selection is offered as the text "beta alp".
    EXPECT_EQ(seen_text, QStringLiteral("beta alp"));
    // Cancel leaves the remembered text as "zeta".
    EXPECT_EQ(data->last_search_text, QStringLiteral("zeta"));
    // Find Next takes a selection of two characters or more as its text.
    select(3, 1, 3, 5);
    // The selected "beta" becomes the search text. With no later "beta" the selection stays, and a
    // second not-found message is added.
    EditFindNext(*main);
    EXPECT_EQ(data->last_search_text, QStringLiteral("beta"));
    EXPECT_EQ(selection_of(*ed), QStringLiteral("3:1-3:5")); // no later "beta"
    EXPECT_EQ(prompts->messages.size(), 2);
}

TEST_F(FindReplace, TheReplaceCommand) {
    caret(1, 1);
    answer_dialog(QStringLiteral("alpha"), QStringLiteral("X"),
                  {QStringLiteral("cbWholeWord"), QStringLiteral("cbPrompt")}, "btnReplaceAll");
    // The whole-word, case-insensitive hits are Alpha, ALPHA, 2:13 and 3:14. The answers replace
    // Alpha, skip ALPHA, then all replaces the last two, so three questions are asked.
    prompts->answers = {replace_answer::replace, replace_answer::skip, replace_answer::all};
    // Set beforehand to show that Replace does not overwrite the remembered search text.
    data->last_search_text = QStringLiteral("gamma");
    EditReplace(*main);
    // With the caret at 1:1 and no selection, the dialog offers the word at the caret.
    EXPECT_EQ(seen_text, QStringLiteral("Alpha"));
    EXPECT_EQ(ed->text_bytes(), "X beta alphabet\nALPHA gamma X\nbeta alpha_x X\n");
    EXPECT_EQ(prompts->asked.size(), 3);
    EXPECT_EQ(data->last_search_options, search_option::replace | search_option::replace_all |
                                             search_option::whole_word | search_option::prompt);
    // Replace leaves the search text alone; Find Next then only searches and
    // keeps the replace-all and prompt bits.
    EXPECT_EQ(data->last_search_text, QStringLiteral("gamma"));
    caret(1, 1);
    EditFindNext(*main);
    // Find Next searches for the kept "gamma", still whole word, and finds it at 2:7-2:12 without
    // changing the text.
    EXPECT_EQ(selection_of(*ed), QStringLiteral("2:7-2:12"));
    EXPECT_EQ(data->last_search_options,
              search_option::replace_all | search_option::whole_word | search_option::prompt);
    EXPECT_EQ(ed->text_bytes(), "X beta alphabet\nALPHA gamma X\nbeta alpha_x X\n");
    // OK replaces one hit; nothing found says so.
    caret(1, 1);
    // OK replaces one hit from the caret, the first "beta" at 1:7.
    answer_dialog(QStringLiteral("beta"), QStringLiteral("B"), {}, "btnFind");
    EditReplace(*main);
    EXPECT_EQ(ed->text_bytes(), "X B alphabet\nALPHA gamma X\nbeta alpha_x X\n");
    answer_dialog(QStringLiteral("delta"), QStringLiteral("B"), {}, "btnFind");
    EditReplace(*main);
    // The list holds only this message, so the earlier replacements reported nothing.
    EXPECT_EQ(prompts->messages, QStringList{QStringLiteral("string not found ")});
    answer_dialog(QStringLiteral("X"), QStringLiteral("B"), {}, "btnCancel");
    EditReplace(*main);
    EXPECT_EQ(ed->text_bytes(), "X B alphabet\nALPHA gamma X\nbeta alpha_x X\n");
}

TEST_F(FindReplace, DialogsRememberTheirOptions) {
    // Each row checks the listed controls in a new dialog and expects options() to return the
    // row's value. The states are stored in the row's section of the settings.
    struct row {
        const char* section;
        QStringList checked;
        int options;
    } rows[] = {
        {"FindOptions",
         {"cbMatchCase", "cbWholeWord", "rbBackward", "rbSelectedOnly", "rbEntireScope",
          "cbRegularExpression"},
         1 | 2 | 4 | 16 | 8 | 256},
        {"ReplaceOptions", {"cbMatchCase", "cbPrompt", "rbEntireScope"}, 1 | 128 | 8},
    };
    for (const auto& r : rows) {
        const bool find = QString::fromLatin1(r.section) == QStringLiteral("FindOptions");
        // Both dialogs read from and write to the shared settings object.
        auto make = [&]() -> std::unique_ptr<TSearchDialog> {
            if (find) return std::make_unique<TdlgFind>(data->settings);
            return std::make_unique<TdlgReplace>(data->settings);
        };
        auto fresh = make();
        // A new dialog with no stored states has options 0 and its default radios on.
        EXPECT_EQ(fresh->options(), 0) << r.section;
        for (const char* on : {"rbForward", "rbGlobal", "rbFromCursor"})
            EXPECT_TRUE(fresh->control(QString::fromLatin1(on))->isChecked()) << on;
        for (const QString& name : r.checked)
            fresh->control(name)->setChecked(true);
        EXPECT_EQ(fresh->options(), r.options) << r.section;
        fresh->reject(); // closing stores the states, also on Cancel
        fresh.reset();
        EXPECT_TRUE(data->settings.read_bool(r.section, "cbMatchCase", false));
        // Every row checks rbEntireScope, which turns rbFromCursor off. Reading false against a
        // default of true proves the key was written.
        EXPECT_FALSE(data->settings.read_bool(r.section, "rbFromCursor", true));
        // Read back from the file by a new dialog.
        data->settings.load();
        auto again = make();
        EXPECT_EQ(again->options(), r.options) << r.section;
    }
}

TEST_F(FindReplace, DialogCaptions) {
    TdlgFind find(data->settings);
    EXPECT_EQ(find.windowTitle(), QStringLiteral("Find"));
    const std::pair<const char*, const char*> find_texts[] = {
        {"cbMatchCase", "C&ase sensetive"},
        {"cbWholeWord", "&Whole Word"},
        {"rbForward", "Forwar&d"},
        {"rbBackward", "&Backward"},
        {"rbGlobal", "&Globle"},
        {"rbSelectedOnly", "&Selection Text"},
        {"rbFromCursor", "&From Cursor"},
        {"rbEntireScope", "&Entire document"},
        {"btnfind", "&OK"},
        {"btnCancel", "&Cancel"},
    };
    // Each listed button, found by its object name, must carry that caption, mnemonic ampersand
    // included.
    for (const auto& [name, caption] : find_texts)
        EXPECT_EQ(find.findChild<QAbstractButton*>(QString::fromLatin1(name))->text(),
                  QString::fromLatin1(caption));
    TdlgReplace replace(data->settings);
    EXPECT_EQ(replace.windowTitle(), QStringLiteral("Replace"));
    const std::pair<const char*, const char*> replace_texts[] = {
        {"cbMatchCase", "Case Sense&tive"},
        {"cbPrompt", "&Prompt when Replace"},
        {"rbEntireScope", "&Entire Document"},
        {"btnReplaceAll", "Replace &All"},
        {"btnFind", "&OK"},
        {"cbRegularExpression", "Regular e&xpression"},
    };
    for (const auto& [name, caption] : replace_texts)
        EXPECT_EQ(replace.findChild<QAbstractButton*>(QString::fromLatin1(name))->text(),
                  QString::fromLatin1(caption));
    // The prompt: each button gives its answer; closing it cancels.
    TdlgReplacePrompt prompt;
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Replace Prompt"));
    const std::pair<replace_answer, const char*> buttons[] = {
        {replace_answer::replace, "&Replace"},
        {replace_answer::skip, "&Skip"},
        {replace_answer::all, "Replace &All"},
        {replace_answer::cancel, "&Cancel"},
    };
    // set_hit is called before each click, and the click must leave the answer matching its
    // button.
    for (const auto& [a, caption] : buttons) {
        prompt.set_hit({QStringLiteral("a"), QStringLiteral("b"), 1, 1});
        EXPECT_EQ(prompt.button(a)->text(), QString::fromLatin1(caption));
        prompt.button(a)->click();
        EXPECT_EQ(prompt.answer(), a);
    }
    prompt.set_hit({QStringLiteral("a"), QStringLiteral("b"), 1, 1});
    // Closing the prompt without a button counts as cancel.
    prompt.reject();
    EXPECT_EQ(prompt.answer(), replace_answer::cancel);
}

TEST_F(FindReplace, FindCommandsInMenusAndToolBar) {
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
        QKeySequence key;
    } rows[] = {
        {"EditFind", "&Find...", "Find", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"EditFindNext", "Find &Next", "Search again", QKeySequence(Qt::Key_F3)},
        {"EditReplace", "&Replace...", "Replace...", QKeySequence(Qt::CTRL | Qt::Key_R)},
    };
    for (const auto& r : rows) {
        QAction* a = data->action(QString::fromLatin1(r.name));
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(r.caption));
        EXPECT_EQ(a->toolTip(), QString::fromLatin1(r.hint));
        EXPECT_EQ(a->shortcut(), r.key);
        EXPECT_EQ(a->property("category").toString(), QStringLiteral("Edit"));
        // The action must have at least three associated objects.
        EXPECT_GE(a->associatedObjects().size(), 3) << r.name; // window, menu, tool bar
    }
}

// ---- history boxes ----------------------------------------------------------------

TEST(HistoryComboBox, OrderLimitAndRoundTrip) {
    QTemporaryDir dir;
    ini_file settings((dir.path() + QStringLiteral("/h.ini")).toStdString());
    THistoryComboBox box;
    box.set_section(QStringLiteral("findtxt"));
    // Section names are stored in upper case.
    EXPECT_EQ(box.section(), QStringLiteral("FINDTXT"));
    box.set_settings(&settings);
    // Eleven texts go into a box capped at ten. t11 ends on top and t1 falls off the end.
    for (int i = 1; i <= 11; ++i)
        box.add_text(QStringLiteral("t%1").arg(i));
    ASSERT_EQ(box.count(), 10);
    EXPECT_EQ(box.itemText(0), QStringLiteral("t11"));
    EXPECT_EQ(box.itemText(9), QStringLiteral("t2"));
    box.add_text(QStringLiteral("t5")); // an existing text moves to the top
    EXPECT_EQ(box.count(), 10);
    EXPECT_EQ(box.itemText(0), QStringLiteral("t5"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("t11"));
    EXPECT_EQ(box.itemText(9), QStringLiteral("t2"));
    EXPECT_EQ(box.currentText(), QStringLiteral("t5"));
    box.add_text(QString()); // nothing
    EXPECT_EQ(box.itemText(0), QStringLiteral("t5"));
    box.setEditText(QStringLiteral("typed"));
    // save writes the edit text first, then the list, as typed, t5, t11, t10, t9, t8, t7, t6, t4,
    // t3. That puts t3 at Brin_9, and there is no Brin_10.
    box.save();
    EXPECT_EQ(settings.read_string("FINDTXT", "Brin_0"), "typed");
    EXPECT_EQ(settings.read_string("FINDTXT", "Brin_9"), "t3");
    EXPECT_EQ(settings.read_string("FINDTXT", "Brin_1"), "t5");
    EXPECT_FALSE(settings.has_key("FINDTXT", "Brin_10"));

    // Another box of the same section shares the history, also through the file.
    ini_file reread(settings.path());
    ASSERT_TRUE(reread.load());
    THistoryComboBox other;
    other.set_section(QStringLiteral("FINDTXT"));
    // Setting the settings loads the section's history at once.
    other.set_settings(&reread);
    ASSERT_EQ(other.count(), 10);
    EXPECT_EQ(other.itemText(0), QStringLiteral("typed"));
    EXPECT_EQ(other.itemText(1), QStringLiteral("t5"));
    // A box of another section does not.
    THistoryComboBox third;
    third.set_section(QStringLiteral("REPLACE"));
    third.set_settings(&reread);
    EXPECT_EQ(third.count(), 0);
}

TEST(HistoryComboBox, MissingKeysGiveEmptyEntries) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/h.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[FIND]\nBrin_0=first\nBrin_2=third\n");
    file.close();
    ini_file settings(path.toStdString());
    ASSERT_TRUE(settings.load());
    THistoryComboBox box;
    box.set_section(QStringLiteral("FIND"));
    box.set_settings(&settings);
    // The file has Brin_0 and Brin_2 but no Brin_1. The box holds two items, the second empty, and
    // "third" never appears.
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("first"));
    EXPECT_EQ(box.itemText(1), QString());
    // Without a section nothing is read or written.
    THistoryComboBox unbound;
    unbound.set_settings(&settings);
    EXPECT_EQ(unbound.count(), 0);
    unbound.setEditText(QStringLiteral("x"));
    unbound.save();
    // The unbound box wrote no keys.
    EXPECT_EQ(settings.keys("").size(), 0u);
}
