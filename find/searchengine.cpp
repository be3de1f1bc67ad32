/*
 * Runs finds and replacements through the editor's target-range search. The options become the
 * editor's search flags and pattern, and pattern_error checks a regular expression with std::regex
 * before the text is touched. search_replace then loops over the range, asking a callback about
 * each hit when prompting. Replacements are wrapped in one undo action. A replace-all without
 * prompting runs under quiet_editing, which turns off change notices and painting until the loop
 * ends.
 */
#include "find/searchengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <Qsci/qsciscintilla.h>

#include <regex>

namespace quill {

namespace {

using base = QsciScintillaBase;

// The editor's search flags for an option set.
long scintilla_flags(int options) {
    long flags = 0;
    if (options & search_option::match_case) flags |= base::SCFIND_MATCHCASE;
    // Whole-word is never passed with a regular expression; search_bytes bounds the pattern with
    // \b instead.
    if (options & search_option::regular_expression)
        flags |= base::SCFIND_REGEXP | base::SCFIND_CXX11REGEX;
    else if (options & search_option::whole_word)
        flags |= base::SCFIND_WHOLEWORD;
    return flags;
}

// The pattern as the editor searches it: a regular expression matches whole
// words only when it is bounded by word boundaries.
QByteArray search_bytes(const QString& pattern, int options) {
    if ((options & search_option::regular_expression) && (options & search_option::whole_word))
        return (QStringLiteral("\\b(?:") + pattern + QStringLiteral(")\\b")).toUtf8();
    return pattern.toUtf8();
}

// Suspends painting and change notices while many replacements are made, and
// tells the editor's users once at the end that the text changed.
class quiet_editing {
public:
    explicit quiet_editing(QsciScintilla& editor) : editor_(editor) {}
    // Restores the editor on any way out of search_replace; calling stop again does nothing.
    ~quiet_editing() { stop(); }
    void start() {
        if (active_) return;
        active_ = true;
        // The old mask is saved so that stop can put it back; a mask of zero makes the editor send
        // no modification notices.
        mask_ = editor_.SendScintilla(base::SCI_GETMODEVENTMASK);
        editor_.SendScintilla(base::SCI_SETMODEVENTMASK, 0UL);
        editor_.viewport()->setUpdatesEnabled(false);
    }
    void stop() {
        if (!active_) return;
        active_ = false;
        editor_.SendScintilla(base::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask_));
        editor_.viewport()->setUpdatesEnabled(true);
        editor_.viewport()->update();
        // A single textChanged stands in for the many notices the zero mask held back, and is sent
        // only if something was replaced.
        if (changed_) emit editor_.textChanged();
    }
    void changed() { changed_ = true; }

private:
    QsciScintilla& editor_;
    long mask_ = 0;
    bool active_ = false;
    bool changed_ = false;
};

void select_hit(QsciScintilla& editor, long start, long end, bool backwards) {
    // Backwards, the anchor goes at the end and the caret at the start, so the caret faces the way
    // the search runs.
    if (backwards)
        editor.SendScintilla(base::SCI_SETSEL, end, start);
    else
        editor.SendScintilla(base::SCI_SETSEL, start, end);
}

} // namespace

QString pattern_error(const QString& pattern, int options) {
    if (!(options & search_option::regular_expression)) return {};
    try {
        auto flags = std::regex_constants::ECMAScript;
        if (!(options & search_option::match_case)) flags |= std::regex_constants::icase;
        // std::regex only validates here; the editor runs the search itself. The check uses the
        // same bracketed pattern the search will use.
        std::regex check(search_bytes(pattern, options).toStdString(), flags);
    } catch (const std::regex_error& e) {
        return QStringLiteral("The regular expression \"%1\" is not valid: %2")
            .arg(pattern, QString::fromLocal8Bit(e.what()));
    }
    return {};
}

search_outcome search_replace(QsciScintilla& editor, const QString& pattern,
                              const QString& replacement, int options,
                              const replace_question& ask) {
    search_outcome outcome;
    // An empty pattern returns zero counts and no error.
    if (pattern.isEmpty()) return outcome;
    outcome.error = pattern_error(pattern, options);
    if (!outcome.error.isEmpty()) return outcome;

    const bool backwards = options & search_option::backwards;
    const bool replacing = options & search_option::replace;
    const bool regex = options & search_option::regular_expression;
    bool all = replacing && (options & search_option::replace_all);
    // Prompting needs a callback; without ask, the replacement goes ahead without asking.
    bool prompt = replacing && (options & search_option::prompt) && ask;

    const QByteArray what = search_bytes(pattern, options);
    const QByteArray with = replacement.toUtf8();
    const long length = editor.SendScintilla(base::SCI_GETLENGTH);
    const long sel_start = editor.SendScintilla(base::SCI_GETSELECTIONSTART);
    const long sel_end = editor.SendScintilla(base::SCI_GETSELECTIONEND);

    // The range searched, and where the search starts in it.
    long range_start = 0;
    long range_end = length;
    long pos;
    // With selected_only but an empty selection, the search falls through to the other cases.
    if ((options & search_option::selected_only) && sel_start != sel_end) {
        range_start = sel_start;
        range_end = sel_end;
        pos = backwards ? range_end : range_start;
    } else if (options & search_option::entire_scope) {
        pos = backwards ? range_end : range_start;
    } else {
        // Otherwise the search starts from the selection: forwards after it, backwards before it,
        // so a hit that is already selected is not found again.
        pos = backwards ? sel_start : sel_end;
    }

    editor.SendScintilla(base::SCI_SETSEARCHFLAGS, scintilla_flags(options));
    quiet_editing quiet(editor);
    if (replacing) {
        editor.SendScintilla(base::SCI_BEGINUNDOACTION);
        if (all && !prompt) quiet.start();
    }
    long last_end = -1; // caret after the last replacement
    // A long replace-all lets the window repaint every 50 ms; input waits
    // until it is done, so nothing else edits the text meanwhile.
    QElapsedTimer since_repaint;
    since_repaint.start();
    for (;;) {
        if (all && !prompt && since_repaint.elapsed() >= 50) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            since_repaint.restart();
        }
        // range_end shifts as replacements change the length, so this bound stays on the same
        // text.
        if (backwards ? pos < range_start : pos > range_end) break;
        // A target running from a higher to a lower position makes the editor search backwards.
        editor.SendScintilla(base::SCI_SETTARGETRANGE, pos, backwards ? range_start : range_end);
        const long hit =
            editor.SendScintilla(base::SCI_SEARCHINTARGET, what.size(), what.constData());
        if (hit < 0) break;
        const long hit_start = editor.SendScintilla(base::SCI_GETTARGETSTART);
        const long hit_end = editor.SendScintilla(base::SCI_GETTARGETEND);
        ++outcome.found;
        if (!replacing) {
            select_hit(editor, hit_start, hit_end, backwards);
            break;
        }
        replace_answer answer = replace_answer::replace;
        if (prompt) {
            select_hit(editor, hit_start, hit_end, backwards);
            long line = editor.SendScintilla(base::SCI_LINEFROMPOSITION, hit_start);
            replace_hit question;
            question.text = editor.text(static_cast<int>(hit_start), static_cast<int>(hit_end));
            question.replacement = replacement;
            question.line = static_cast<int>(line) + 1;
            // The column counts bytes from the line's start, as the editor's positions do.
            question.column = static_cast<int>(hit_start - editor.SendScintilla(
                                                               base::SCI_POSITIONFROMLINE, line)) +
                              1;
            answer = ask(question);
            if (answer == replace_answer::cancel) break;
            if (answer == replace_answer::all) {
                prompt = false;
                all = true;
                // Choosing all at a prompt goes on without asking and goes quiet from this hit on.
                quiet.start();
            }
        }
        long next_start = hit_start, next_end = hit_end; // the hit as it stands now
        if (answer != replace_answer::skip) {
            editor.SendScintilla(base::SCI_SETTARGETRANGE, hit_start, hit_end);
            const long written =
                editor.SendScintilla(regex ? base::SCI_REPLACETARGETRE : base::SCI_REPLACETARGET,
                                     with.size(), with.constData());
            // written is the length actually put in, which with \1 ... \9 can differ from
            // with.size(). For example, a 5-byte hit at 10 replaced by 3 bytes ends at 13 and
            // shrinks range_end by 2.
            next_end = hit_start + written;
            range_end += written - (hit_end - hit_start);
            last_end = next_end;
            ++outcome.replaced;
            quiet.changed();
        }
        if (!all) break;
        // Go on after this hit; an empty hit moves one character on, so that
        // the search always advances.
        if (backwards) {
            if (hit_start == hit_end) {
                // An empty hit at the range's start ends a backward search, as nothing lies before
                // it.
                if (next_start <= range_start) break;
                pos = editor.SendScintilla(base::SCI_POSITIONBEFORE, next_start);
            } else {
                // Backwards, the next search starts at the hit's start, so the replaced text after
                // it is not searched again.
                pos = next_start;
            }
        } else {
            // Forwards, the search resumes after the replacement, so a replacement that contains
            // the pattern is not matched again.
            pos = next_end;
            if (hit_start == hit_end) {
                if (pos >= range_end) break;
                pos = editor.SendScintilla(base::SCI_POSITIONAFTER, pos);
            }
        }
    }
    if (replacing) {
        quiet.stop();
        editor.SendScintilla(base::SCI_ENDUNDOACTION);
        // The caret moves after the last replacement. With none made, the selection is left as the
        // loop left it.
        if (last_end >= 0) editor.SendScintilla(base::SCI_GOTOPOS, last_end);
    }
    return outcome;
}

} // namespace quill
