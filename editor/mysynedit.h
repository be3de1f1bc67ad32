// The editor control of a document: QScintilla's editor with the fields that
// make it a document of the workspace, the highlight band that shows the code
// of the selected flowchart cell, and bookmarks 0 to 9 with glyphs in the gutter.
#pragma once

#include "layout/chartstate.h"
#include "text/textfile.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <Qsci/qsciscintilla.h>

#include <map>
#include <string>

namespace quill {

struct colouring;

struct text_point {
    int column = 0; // 1-based byte column in the line
    int line = 0;   // 1-based
};

class TMySynEdit : public QsciScintilla {
    Q_OBJECT
public:
    static constexpr int bookmark_count = 10;
    static constexpr int begin_mark = 8;
    static constexpr int end_mark = 9;

    explicit TMySynEdit(QWidget* parent = nullptr);
    ~TMySynEdit() override;

    // Document fields.
    QString file_path;
    bool pairable = false;
    bool changed_since_parse = false;
    int pair_role = 0; // 0 source, 1 header, 3 neither
    QPointer<TMySynEdit> companion;
    document_chart_state chart;
    text_encoding encoding = text_encoding::utf8;

    // The colouring; the editor makes and owns its own lexer for it.
    void set_colouring(const colouring* c);
    const colouring* current_colouring() const { return colouring_; }

    // The whole text as UTF-8 bytes, and replacing it (clears the undo history
    // and the modified flag).
    std::string text_bytes() const;
    void load_text(std::string_view utf8);
    // True while load_text replaces the text: its change is no edit.
    bool loading() const { return loading_; }
    int line_count() const;

    // The highlight band. It follows its code: text inserted or deleted before
    // it moves it, an edit inside it removes it (band_end.line becomes 0).
    QColor band_colour{0, 0, 0};
    text_point band_begin;
    text_point band_end;
    void set_band(text_point begin, text_point end);
    void remove_band();
    bool has_band() const { return band_end.line > 0; }
    // Removes the band when the text was changed without change notices
    // (undo, replace all), which it could not follow.
    void check_band_followed();
    // The columns the band covers on a line, read back from what the editor
    // paints: "" for none, "A-B" for columns A to B, "A-edge" when it reaches
    // the right edge of the text area.
    QString band_cells(int line) const;

    // Bookmarks 0 to 9 at a column and line.
    bool bookmark(int k, int& column, int& line) const;
    bool has_bookmark(int k) const;
    void set_bookmark(int k, int column, int line);
    void clear_bookmark(int k);
    void goto_bookmark(int k);

    // The popup menu shown on a right click (the click moves the caret first).
    void set_popup(QMenu* menu) { popup_ = menu; }

    int caret_line() const;   // 1-based
    int caret_column() const; // 1-based
    void set_caret(int column, int line);

    // Undo and redo without a change notice per step (a replace-all is one step
    // of many thousand changes); one notice follows.
    void undo() override;
    void redo() override;

signals:
    void double_clicked();
    // The left button went down in the text (not for the second press of a
    // double click).
    void pressed();
    // A click in the text (on release, after the caret moved).
    void clicked();
    // A click in the gutter on a 1-based line.
    void gutter_clicked(int line);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void apply_band();
    void apply_band_line(int line);
    void schedule_band();
    // Band positions as offsets into the text, and the columns past the end of
    // their line; kept in step with every edit.
    struct band_anchor {
        long position = 0;
        int past_end = 0;
    };
    band_anchor anchor_of(text_point p) const;
    text_point point_of(band_anchor a) const;
    void band_follow_edit(long position, long length, bool inserted);
    void trim_line_end(int line);
    void insert_line_keep_caret();
    int line_length(int line) const; // bytes without the line break, 0-based line

    const colouring* colouring_ = nullptr;
    QsciLexer* lexer_ = nullptr;
    QMenu* popup_ = nullptr;
    int bookmark_handles_[bookmark_count];
    int bookmark_columns_[bookmark_count];
    std::map<int, std::pair<int, int>> band_tails_; // 0-based line -> first cell past text, cells
    band_anchor band_from_, band_to_;
    long band_text_length_ = 0; // the text length the band positions belong to
    bool band_pending_ = false;
    bool loading_ = false;
    bool press_in_text_ = false;
};

// Caret to column 1 of `line`, that line at the top, focus to the editor.
void GotoLine(TMySynEdit* editor, int line);
// Sets the band from (begin column, begin line) to just before (end column,
// end line), and removes the selection.
void SetHighlightBand(TMySynEdit* editor, int begin_line, int end_line, int begin_column,
                      int end_column);
// The whole text to the clipboard as plain text.
void CopyAllText(TMySynEdit* editor);
// Caret to (column, line), shown in view, focus to the editor.
void PlaceCaretAt(TMySynEdit* editor, int line, int column);

} // namespace quill
