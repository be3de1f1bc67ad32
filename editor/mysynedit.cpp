/*
 * Extends a QsciScintilla editor with bookmark markers, a grey highlight band, a lexer chosen per
 * colouring and caret helpers that count lines and columns from 1. The band is kept both as
 * 1-based text_points (band_begin, band_end) and as band_anchors (a byte position plus columns
 * past the line end). SCN_MODIFIED edits shift those anchors or drop the band, and apply_band
 * redraws it from the points using a line-background marker, two indicators and band_tails_
 * painted in paintEvent. Undo and redo run with modification notices off, so the band is checked
 * afterwards by comparing text length. The free functions at the end combine these steps for
 * callers.
 */
#include "editor/mysynedit.h"

#include <QMouseEvent>

#include "editor/colourings.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

#include <algorithm>
#include <array>

namespace quill {

namespace {

// Markers 0 to bookmark_count - 1 are the bookmarks. The band marker is left out of both margin
// masks set in the constructor, so it only colours line backgrounds.
constexpr int band_marker = 20;
constexpr int band_indicator = 10;   // band cells inside the text
constexpr int unband_indicator = 11; // cells before the band on a line otherwise filled
constexpr int bookmark_margin = 1;
const QColor band_grey(208, 208, 208);

// Draws an 11 by 11 rounded square, orange for begin_mark and above and blue below, labelled "B",
// "E" or k + 1, so bookmark 0 shows "1".
QImage bookmark_glyph(int k) {
    QImage image(11, 11, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool mark = k >= TMySynEdit::begin_mark;
    p.setPen(QColor(40, 40, 40));
    p.setBrush(mark ? QColor(255, 200, 80) : QColor(120, 170, 255));
    p.drawRoundedRect(QRectF(0.5, 0.5, 10, 10), 2, 2);
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    const QString text = k == TMySynEdit::begin_mark ? QStringLiteral("B")
                         : k == TMySynEdit::end_mark ? QStringLiteral("E")
                                                     : QString::number(k + 1);
    p.drawText(QRect(0, 0, 11, 11), Qt::AlignCenter, text);
    return image;
}

// Drawn once: every editor, and every box of the box diagram, shows the same ones.
const std::array<QImage, TMySynEdit::bookmark_count>& bookmark_glyphs() {
    // A function-local static is built once, on first use, and then shared.
    static const auto glyphs = [] {
        std::array<QImage, TMySynEdit::bookmark_count> images;
        for (int k = 0; k < TMySynEdit::bookmark_count; ++k)
            images[k] = bookmark_glyph(k);
        return images;
    }();
    return glyphs;
}

} // namespace

TMySynEdit::TMySynEdit(QWidget* parent) : QsciScintilla(parent) {
    std::fill(std::begin(bookmark_handles_), std::end(bookmark_handles_), -1);
    std::fill(std::begin(bookmark_columns_), std::end(bookmark_columns_), 0);
    // Both calls make positions and lengths throughout this class UTF-8 byte counts.
    setUtf8(true);
    SendScintilla(SCI_SETCODEPAGE, SC_CP_UTF8);

    // Bookmarks in the symbol margin; the band's line background is a marker
    // that no margin shows.
    for (int k = 0; k < bookmark_count; ++k)
        markerDefine(bookmark_glyphs()[k], k);
    setMarginType(bookmark_margin, SymbolMargin);
    setMarginMarkerMask(0, 0);
    setMarginMarkerMask(bookmark_margin, (1 << bookmark_count) - 1);
    setMarginWidth(bookmark_margin, 13);
    SendScintilla(SCI_MARKERDEFINE, band_marker, SC_MARK_BACKGROUND);
    SendScintilla(SCI_MARKERSETBACK, band_marker, band_grey);

    // Both indicators are drawn under the text at full opacity so they look like background. The
    // white one covers the cells before the band start on a first band line that the grey line
    // marker otherwise fills completely.
    for (int indicator : {band_indicator, unband_indicator}) {
        SendScintilla(SCI_INDICSETSTYLE, indicator, INDIC_FULLBOX);
        SendScintilla(SCI_INDICSETUNDER, indicator, 1L);
        SendScintilla(SCI_INDICSETALPHA, indicator, 255L);
        SendScintilla(SCI_INDICSETOUTLINEALPHA, indicator, 255L);
    }
    SendScintilla(SCI_INDICSETFORE, band_indicator, band_grey);
    SendScintilla(SCI_INDICSETFORE, unband_indicator, QColor(Qt::white));

    // apply_band skips lines holding the selection, so a selection change redraws the band at
    // once. band_end.line of 0 means no band is set.
    connect(this, &QsciScintilla::selectionChanged, this, [this] {
        if (band_end.line != 0) apply_band();
    });
    // A text change redraws the band later, once the change is finished.
    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (band_end.line != 0) schedule_band();
    });
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int, int, int, int, int, int) {
                if (type & SC_MOD_INSERTTEXT) band_follow_edit(position, length, true);
                if (type & SC_MOD_DELETETEXT) band_follow_edit(position, length, false);
            });
    // After Enter the caret is on the new line, so caret_line() - 1 is the 1-based number of the
    // line just left, which is the numbering trim_line_end takes. A '\r' counts only in EolMac
    // mode.
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) {
        if (ch == '\n' || (ch == '\r' && eolMode() == EolMac)) trim_line_end(caret_line() - 1);
    });
    connect(this, &QsciScintillaBase::SCN_DOUBLECLICK, this,
            [this](int, int, int) { emit double_clicked(); });
    setMarginSensitivity(0, true);
    setMarginSensitivity(bookmark_margin, true);
    connect(this, &QsciScintilla::marginClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { emit gutter_clicked(line + 1); });

    // Ctrl+E deletes the caret line; Ctrl+I breaks the line but leaves the caret.
    if (QsciCommand* del = standardCommands()->find(QsciCommand::LineDelete))
        del->setKey(QKeyCombination(Qt::CTRL | Qt::Key_E).toCombined());
    auto* insert_line = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    insert_line->setContext(Qt::WidgetShortcut);
    connect(insert_line, &QShortcut::activated, this, [this] { insert_line_keep_caret(); });
}

// A press counts as being in the text when its x lies beyond the summed widths of margins 0 to 4.
// pressed is emitted before the base class handles the press; clicked follows on release only for
// a left press that started in the text.
void TMySynEdit::mousePressEvent(QMouseEvent* event) {
    int margins = 0;
    for (int m = 0; m < 5; ++m)
        margins += marginWidth(m);
    press_in_text_ = event->position().x() >= margins;
    if (press_in_text_ && event->button() == Qt::LeftButton) emit pressed();
    QsciScintilla::mousePressEvent(event);
}

void TMySynEdit::mouseReleaseEvent(QMouseEvent* event) {
    QsciScintilla::mouseReleaseEvent(event);
    if (press_in_text_ && event->button() == Qt::LeftButton) {
        press_in_text_ = false;
        emit clicked();
    }
}

TMySynEdit::~TMySynEdit() {
    // The companion's back-pointer is cleared only while it still points here.
    if (companion && companion->companion == this) companion->companion = nullptr;
}

// Nothing is done when the colouring is unchanged and a lexer exists. A null colouring removes the
// lexer. The new lexer is installed before the old one is deleted, so the editor never holds a
// deleted lexer.
void TMySynEdit::set_colouring(const colouring* c) {
    if (c == colouring_ && lexer_ != nullptr) return;
    colouring_ = c;
    QsciLexer* old = lexer_;
    lexer_ = c != nullptr ? make_lexer(c, this) : nullptr;
    // Enter copies the previous line's indentation and nothing more; the
    // lexers' own rules add levels after braces and keywords.
    if (lexer_ != nullptr) lexer_->setAutoIndentStyle(QsciScintilla::AiMaintain);
    setLexer(lexer_);
    delete old;
    // The lexer's margin and caret defaults must not hide the gutter look.
    setMarginsBackgroundColor(QColor(236, 233, 216));
}

std::string TMySynEdit::text_bytes() const {
    auto* self = const_cast<TMySynEdit*>(this);
    const long length = self->SendScintilla(SCI_GETLENGTH);
    // The character pointer gives the whole document as one contiguous byte buffer; a null pointer
    // yields an empty string.
    const char* data = reinterpret_cast<const char*>(self->SendScintilla(SCI_GETCHARACTERPOINTER));
    return data != nullptr ? std::string(data, static_cast<std::size_t>(length)) : std::string();
}

// Read-only is lifted for the load and restored afterwards. The line-break mode follows the first
// break: "\r\n" gives EolWindows, "\r" gives EolMac and anything else gives EolUnix. Emptying the
// undo buffer keeps the load itself from being undone.
void TMySynEdit::load_text(std::string_view utf8) {
    const bool read_only = isReadOnly();
    setReadOnly(false);
    loading_ = true;
    SendScintilla(SCI_CLEARALL);
    if (!utf8.empty())
        SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    const std::string_view brk = first_line_break(utf8);
    setEolMode(brk == "\r\n" ? EolWindows : brk == "\r" ? EolMac : EolUnix);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_GOTOPOS, 0L);
    setModified(false);
    setReadOnly(read_only);
    loading_ = false;
}

int TMySynEdit::line_count() const {
    return lines();
}

int TMySynEdit::caret_line() const {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return line + 1;
}

int TMySynEdit::caret_column() const {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    return index + 1;
}

namespace {
// With the event mask at 0, no SCN_MODIFIED is sent during the step, so band_follow_edit is not
// called. If the step changed anything, textChanged is emitted by hand afterwards, and
// linesChanged too when the line count differs.
template <typename F> void without_change_notices(TMySynEdit& ed, bool changes, F&& step) {
    const long mask = ed.SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    const int lines = ed.lines();
    ed.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    step();
    ed.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(mask));
    if (!changes) return;
    emit ed.textChanged();
    if (ed.lines() != lines) emit ed.linesChanged();
}
} // namespace

void TMySynEdit::undo() {
    // Undo moves text without band_follow_edit, so check_band_followed drops the band if the
    // length changed.
    without_change_notices(*this, isUndoAvailable(), [this] { QsciScintilla::undo(); });
    check_band_followed();
}

void TMySynEdit::redo() {
    without_change_notices(*this, isRedoAvailable(), [this] { QsciScintilla::redo(); });
    check_band_followed();
}

// Takes a 1-based column and line and clamps both; on a 5-byte line, column 9 puts the caret at
// index 5, the line end.
void TMySynEdit::set_caret(int column, int line) {
    const int last = std::max(0, lines() - 1);
    const int l = std::clamp(line - 1, 0, last);
    const int c = std::clamp(column - 1, 0, line_length(l));
    setCursorPosition(l, c);
}

// Counts bytes without the line break; a negative start position gives 0.
int TMySynEdit::line_length(int line) const {
    auto* self = const_cast<TMySynEdit*>(this);
    const long start = self->SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = self->SendScintilla(SCI_GETLINEENDPOSITION, line);
    return start < 0 ? 0 : static_cast<int>(end - start);
}

void TMySynEdit::trim_line_end(int line) {
    if (line < 1) return;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line - 1);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line - 1);
    long cut = end;
    while (cut > start) {
        const int ch = static_cast<int>(SendScintilla(SCI_GETCHARAT, cut - 1));
        if (ch != ' ' && ch != '\t') break;
        --cut;
    }
    if (cut == end) return;
    SendScintilla(SCI_SETTARGETSTART, cut);
    SendScintilla(SCI_SETTARGETEND, end);
    SendScintilla(SCI_REPLACETARGET, 0UL, "");
}

// Inserts the break that matches the EOL mode at the caret, then puts the caret back at its old
// position.
void TMySynEdit::insert_line_keep_caret() {
    if (isReadOnly()) return;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const QByteArray brk = eolMode() == EolWindows ? "\r\n" : eolMode() == EolMac ? "\r" : "\n";
    SendScintilla(SCI_INSERTTEXT, pos, brk.constData());
    SendScintilla(SCI_GOTOPOS, pos);
}

// ---- highlight band -------------------------------------------------------------

void TMySynEdit::set_band(text_point begin, text_point end) {
    // The current text length is recorded so that check_band_followed can tell whether a later
    // change went unfollowed.
    band_begin = begin;
    band_end = end;
    band_colour = band_grey;
    band_from_ = anchor_of(begin);
    band_to_ = anchor_of(end);
    band_text_length_ = SendScintilla(SCI_GETLENGTH);
    apply_band();
}

void TMySynEdit::remove_band() {
    band_begin = band_end = text_point{};
    band_from_ = band_to_ = band_anchor{};
    apply_band();
}

TMySynEdit::band_anchor TMySynEdit::anchor_of(text_point p) const {
    auto* self = const_cast<TMySynEdit*>(this);
    const int l = std::clamp(p.line - 1, 0, std::max(0, lines() - 1));
    const int length = line_length(l);
    const int offset = std::max(0, p.column - 1);
    return {self->SendScintilla(SCI_POSITIONFROMLINE, l) + std::min(offset, length),
            std::max(0, offset - length)};
}

text_point TMySynEdit::point_of(band_anchor a) const {
    auto* self = const_cast<TMySynEdit*>(this);
    const long l = self->SendScintilla(SCI_LINEFROMPOSITION, a.position);
    const long start = self->SendScintilla(SCI_POSITIONFROMLINE, l);
    return {static_cast<int>(a.position - start) + 1 + a.past_end, static_cast<int>(l) + 1};
}

void TMySynEdit::band_follow_edit(long position, long length, bool inserted) {
    if (!has_band()) return;
    const long from = band_from_.position, to = band_to_.position;
    // end is where the edit stops in the old text: the insert point for an insertion, and past the
    // removed bytes for a deletion. An insertion exactly at the band start therefore shifts it.
    // Example: a band from 100 to 120 with 4 bytes inserted at 50 becomes 104 to 124. An edit
    // starting at or after 120 leaves the anchors alone.
    const long end = inserted ? position : position + length;
    if (end <= from) {
        // Before the band: its code moves.
        const long shift = inserted ? length : -length;
        band_from_.position += shift;
        band_to_.position += shift;
    } else if (position < to) {
        // Inside it: the band no longer shows the code it was set for.
        remove_band();
        return;
    }
    // The recorded length is updated so that check_band_followed does not drop a band that was
    // followed.
    band_text_length_ = SendScintilla(SCI_GETLENGTH);
    band_begin = point_of(band_from_);
    band_end = point_of(band_to_);
}

void TMySynEdit::check_band_followed() {
    if (has_band() && SendScintilla(SCI_GETLENGTH) != band_text_length_) remove_band();
}

// Several changes within one event turn share one zero-delay timer.
void TMySynEdit::schedule_band() {
    if (band_pending_) return;
    band_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        band_pending_ = false;
        check_band_followed();
        apply_band();
    });
}

// Clears both indicators over the whole text, every band marker and all tails, then redraws each
// band line that holds no selection.
void TMySynEdit::apply_band() {
    const long length = SendScintilla(SCI_GETLENGTH);
    for (int indicator : {band_indicator, unband_indicator}) {
        SendScintilla(SCI_SETINDICATORCURRENT, indicator);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0L, length);
    }
    SendScintilla(SCI_MARKERDELETEALL, band_marker);
    band_tails_.clear();
    if (band_end.line > 0 && band_begin.line <= band_end.line) {
        // Lines holding any part of the selection show the selection only.
        int sel_first = 0, sel_last = -1;
        if (hasSelectedText()) {
            int l1, i1, l2, i2;
            getSelection(&l1, &i1, &l2, &i2);
            sel_first = l1 + 1;
            sel_last = i2 == 0 && l2 > l1 ? l2 : l2 + 1;
        }
        const int first = std::max(1, band_begin.line);
        const int last = std::min(lines(), band_end.line);
        for (int line = first; line <= last; ++line)
            if (line < sel_first || line > sel_last) apply_band_line(line);
    }
    viewport()->update();
}

// Every band line before the last gets the full-line marker, with the cells before the start
// column covered white. On the last line the indicator covers the text up to the end column, which
// is excluded, and band_tails_ keeps the rest. Example: length 5, from 3, to 9 covers columns 3 to
// 5 and stores the tail {0, 3}, meaning columns 6 to 8.
void TMySynEdit::apply_band_line(int line) {
    const int l = line - 1;
    const int length = line_length(l);
    const long start = SendScintilla(SCI_POSITIONFROMLINE, l);
    const int from = line == band_begin.line ? std::max(1, band_begin.column) : 1;
    // A band that starts after the text of its line shows nothing there.
    if (line == band_begin.line && from > std::max(length, 1)) return;
    if (line < band_end.line) {
        SendScintilla(SCI_MARKERADD, l, band_marker);
        if (from > 1) {
            SendScintilla(SCI_SETINDICATORCURRENT, unband_indicator);
            SendScintilla(SCI_INDICATORFILLRANGE, start,
                          static_cast<long>(std::min(from - 1, length)));
        }
        return;
    }
    const int to = band_end.column; // not included
    if (to <= from) return;
    const int text_to = std::min(to, length + 1);
    if (text_to > from) {
        SendScintilla(SCI_SETINDICATORCURRENT, band_indicator);
        SendScintilla(SCI_INDICATORFILLRANGE, start + from - 1, static_cast<long>(text_to - from));
    }
    if (to > length + 1) {
        const int first_cell = std::max(from, length + 1) - (length + 1);
        band_tails_[l] = {first_cell, to - std::max(from, length + 1)};
    }
}

// Reads the band back from the editor's markers, indicators and tails. A marker-filled line gives
// "first-edge", and other lines give "first-last". With the example in apply_band_line, indicator
// columns 3 to 5 and tail {0, 3} give last = 5 + 0 + 3 = 8, so the result is "3-8". A line without
// band cells, or out of range, gives an empty string.
QString TMySynEdit::band_cells(int line) const {
    auto* self = const_cast<TMySynEdit*>(this);
    const int l = line - 1;
    if (l < 0 || l >= lines()) return {};
    const int length = line_length(l);
    const long start = self->SendScintilla(SCI_POSITIONFROMLINE, l);
    auto covered = [&](int indicator, int column) {
        return self->SendScintilla(SCI_INDICATORVALUEAT, indicator, start + column - 1) != 0;
    };
    const bool filled = (self->SendScintilla(SCI_MARKERGET, l) & (1 << band_marker)) != 0;
    if (filled) {
        int first = 1;
        while (first <= length && covered(unband_indicator, first))
            ++first;
        return QStringLiteral("%1-edge").arg(first);
    }
    int first = 0, last = 0;
    for (int column = 1; column <= length; ++column)
        if (covered(band_indicator, column)) {
            if (first == 0) first = column;
            last = column;
        }
    const auto tail = band_tails_.find(l);
    if (tail != band_tails_.end()) {
        if (first == 0) first = length + 1 + tail->second.first;
        last = length + tail->second.first + tail->second.second;
    }
    return first == 0 ? QString() : QStringLiteral("%1-%2").arg(first).arg(last);
}

void TMySynEdit::paintEvent(QPaintEvent* event) {
    QsciScintilla::paintEvent(event);
    if (band_tails_.empty()) return;
    // Band cells past the end of a line's text, where the editor paints only
    // background.
    QPainter painter(viewport());
    // A tail is measured in cells the width of a blank in the default style, starting at the
    // line-end position on screen.
    const int cell = static_cast<int>(SendScintilla(SCI_TEXTWIDTH, STYLE_DEFAULT, " "));
    for (const auto& [l, tail] : band_tails_) {
        const long eol = SendScintilla(SCI_GETLINEENDPOSITION, l);
        const int x = static_cast<int>(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, eol));
        const int y = static_cast<int>(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, eol));
        const int height = static_cast<int>(SendScintilla(SCI_TEXTHEIGHT, l));
        painter.fillRect(QRect(x + tail.first * cell, y, tail.second * cell, height), band_colour);
    }
}

void TMySynEdit::contextMenuEvent(QContextMenuEvent* event) {
    if (popup_ == nullptr) {
        QsciScintilla::contextMenuEvent(event);
        return;
    }
    // When a popup is set, a mouse right-click outside the selection, or with no selection, first
    // moves the caret to the click. A click inside the selection, or a menu opened from the
    // keyboard, keeps the caret.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const long pos = SendScintilla(SCI_POSITIONFROMPOINT, event->pos().x(), event->pos().y());
        const long sel_start = SendScintilla(SCI_GETSELECTIONSTART);
        const long sel_end = SendScintilla(SCI_GETSELECTIONEND);
        if (pos >= 0 && (pos < sel_start || pos > sel_end || sel_start == sel_end))
            SendScintilla(SCI_GOTOPOS, pos);
    }
    popup_->exec(event->globalPos());
}

// ---- bookmarks ----------------------------------------------------------------------

bool TMySynEdit::bookmark(int k, int& column, int& line) const {
    // The marker handle follows its line through edits, but the stored column does not change. A
    // bookmark index out of range, an unset bookmark or a handle whose line cannot be found gives
    // false.
    if (k < 0 || k >= bookmark_count || bookmark_handles_[k] < 0) return false;
    auto* self = const_cast<TMySynEdit*>(this);
    const long l = self->SendScintilla(SCI_MARKERLINEFROMHANDLE, bookmark_handles_[k]);
    if (l < 0) return false;
    line = static_cast<int>(l) + 1;
    column = bookmark_columns_[k];
    return true;
}

bool TMySynEdit::has_bookmark(int k) const {
    int column, line;
    return bookmark(k, column, line);
}

void TMySynEdit::set_bookmark(int k, int column, int line) {
    // A bookmark needs a line from 1 to lines() and replaces any earlier one with the same index.
    // The column is not checked here; set_caret clamps it when the bookmark is used.
    if (k < 0 || k >= bookmark_count || line < 1 || line > lines()) return;
    clear_bookmark(k);
    bookmark_handles_[k] = markerAdd(line - 1, k);
    bookmark_columns_[k] = column;
}

void TMySynEdit::clear_bookmark(int k) {
    if (k < 0 || k >= bookmark_count || bookmark_handles_[k] < 0) return;
    markerDeleteHandle(bookmark_handles_[k]);
    bookmark_handles_[k] = -1;
}

void TMySynEdit::goto_bookmark(int k) {
    int column, line;
    if (!bookmark(k, column, line)) return;
    set_caret(column, line);
    ensureCursorVisible();
}

// ---- editor routines ------------------------------------------------------------

void GotoLine(TMySynEdit* editor, int line) {
    // Puts the caret at column 1 and scrolls so that the line is the first one visible.
    editor->set_caret(1, line);
    editor->setFirstVisibleLine(std::max(0, line - 1));
    editor->setFocus();
}

void SetHighlightBand(TMySynEdit* editor, int begin_line, int end_line, int begin_column,
                      int end_column) {
    // The selection is collapsed to the caret first; otherwise apply_band would skip the lines it
    // covers. Parameters come as lines then columns, while text_point takes the column first.
    const long caret = editor->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    editor->SendScintilla(QsciScintilla::SCI_SETEMPTYSELECTION, caret);
    editor->set_band({begin_column, begin_line}, {end_column, end_line});
}

void CopyAllText(TMySynEdit* editor) {
    QApplication::clipboard()->setText(editor->text());
}

void PlaceCaretAt(TMySynEdit* editor, int line, int column) {
    // The second call decides the result: the caret ends at 1-based `column` on `line`, both
    // clamped by set_caret.
    editor->set_caret(column + 1, line);
    editor->set_caret(column, line);
    editor->ensureCursorVisible();
    editor->setFocus();
}

} // namespace quill
