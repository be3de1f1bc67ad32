#include "editor/mysynedit.h"

#include "editor/colourings.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>

#include <gtest/gtest.h>

using namespace quill;

namespace {

// Twelve lines: line n reads "line n text" except where a test needs more.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += "line " + std::to_string(i) + " text\n";
    return text;
}

struct band_case {
    const char* name;
    int begin_line, end_line, begin_column, end_column;
    std::vector<std::pair<int, const char*>> cells; // line, covered cells
};

} // namespace

TEST(EditorBand, CoveredCells) {
    const band_case cases[] = {
        // (5, 10) to (3, 12): line 10 from column 5 to the right edge, all of
        // line 11 including the space right of its text, columns 1 and 2 of line 12.
        {"three lines",
         10,
         12,
         5,
         3,
         {{9, ""}, {10, "5-edge"}, {11, "1-edge"}, {12, "1-2"}, {13, ""}}},
        // One line from column 4 to column 9 covers the five characters 4 to 8.
        {"one line", 3, 3, 4, 9, {{2, ""}, {3, "4-8"}, {4, ""}}},
        // The end column past the text of the end line: the band reaches it.
        {"end past text", 2, 3, 1, 16, {{2, "1-edge"}, {3, "1-15"}}},
        // A band that starts after the text of its line shows nothing there.
        {"start after text", 4, 5, 30, 3, {{4, ""}, {5, "1-2"}}},
        {"no band", 0, 0, 0, 0, {{1, ""}, {5, ""}}},
        {"end before begin", 6, 6, 5, 5, {{6, ""}}},
    };
    for (const auto& c : cases) {
        TMySynEdit editor;
        editor.load_text(numbered_lines(14));
        SetHighlightBand(&editor, c.begin_line, c.end_line, c.begin_column, c.end_column);
        for (const auto& [line, cells] : c.cells)
            EXPECT_EQ(editor.band_cells(line).toStdString(), cells) << c.name << " line " << line;
    }
}

TEST(EditorBand, NewEditorShowsNone) {
    TMySynEdit editor;
    editor.load_text(numbered_lines(3));
    EXPECT_EQ(editor.band_end.line, 0);
    EXPECT_EQ(editor.band_colour, QColor(QRgb(0)));
    for (int line = 1; line <= 3; ++line)
        EXPECT_EQ(editor.band_cells(line), QString());
    SetHighlightBand(&editor, 1, 1, 1, 3);
    EXPECT_EQ(editor.band_colour, QColor(208, 208, 208));
}

TEST(EditorBand, SelectionComesFirstLineByLine) {
    TMySynEdit editor;
    editor.load_text(numbered_lines(14));
    editor.setSelection(3, 2, 4, 0); // line 4 from column 3 up to the start of line 5
    // Setting the band removes any selection.
    SetHighlightBand(&editor, 3, 6, 2, 4);
    EXPECT_FALSE(editor.hasSelectedText());
    EXPECT_EQ(editor.band_cells(4), QStringLiteral("1-edge"));
    // A selection on band lines hides the band on every line that holds part of it.
    editor.setSelection(3, 2, 4, 1);
    EXPECT_EQ(editor.band_cells(3), QStringLiteral("2-edge"));
    EXPECT_EQ(editor.band_cells(4), QString());
    EXPECT_EQ(editor.band_cells(5), QString());
    EXPECT_EQ(editor.band_cells(6), QStringLiteral("1-3"));
    // Removing the selection shows the band again.
    editor.setCursorPosition(0, 0);
    EXPECT_EQ(editor.band_cells(4), QStringLiteral("1-edge"));
    EXPECT_EQ(editor.band_cells(5), QStringLiteral("1-edge"));
}

// The band follows its code: edits before it move it, edits after it leave it,
// an edit inside it (or one the editor does not report, like an undo) removes it.
TEST(EditorBand, FollowsItsCodeOrGoes) {
    struct edit_case {
        const char* name;
        int line, index; // 0-based place of the edit
        const char* inserted;
        int deleted; // characters deleted there before inserting
        int begin_line, begin_column, end_line, end_column; // afterwards; 0: removed
    } cases[] = {
        {"a line above", 0, 0, "new line\n", 0, 5, 2, 6, 4},
        {"text before it on its line", 3, 0, "ab", 0, 4, 4, 5, 4},
        {"right at its start", 3, 1, "x", 0, 4, 3, 5, 4},
        {"a line deleted above", 1, 0, "", 12, 3, 2, 4, 4},
        {"after it on its last line", 4, 3, "zz", 0, 4, 2, 5, 4},
        {"right at its end", 4, 3, "", 2, 4, 2, 5, 4},
        {"lines below", 8, 0, "more\n", 0, 4, 2, 5, 4},
        {"inside it", 3, 5, "x", 0, 0, 0, 0, 0},
        {"a deletion reaching into it", 2, 5, "", 10, 0, 0, 0, 0},
        {"a deletion of all of it", 3, 0, "", 40, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        TMySynEdit editor;
        editor.load_text(numbered_lines(10));
        SetHighlightBand(&editor, 4, 5, 2, 4); // "ine 4 text" up to "lin" of line 5
        const long at = editor.positionFromLineIndex(c.line, c.index);
        if (c.deleted > 0) {
            editor.SendScintilla(QsciScintilla::SCI_DELETERANGE, at, static_cast<long>(c.deleted));
        }
        if (*c.inserted != 0) editor.insertAt(QString::fromLatin1(c.inserted), c.line, c.index);
        QApplication::processEvents();
        EXPECT_EQ(editor.band_begin.line, c.begin_line) << c.name;
        EXPECT_EQ(editor.band_begin.column, c.begin_column) << c.name;
        EXPECT_EQ(editor.band_end.line, c.end_line) << c.name;
        EXPECT_EQ(editor.band_end.column, c.end_column) << c.name;
        if (c.begin_line == 0) {
            EXPECT_EQ(editor.band_cells(4).toStdString(), "") << c.name;
        } else {
            EXPECT_EQ(editor.band_cells(c.begin_line).toStdString(),
                      std::to_string(c.begin_column) + "-edge")
                << c.name;
            EXPECT_EQ(editor.band_cells(c.end_line).toStdString(), "1-3") << c.name;
        }
    }
    // Undo and redo take back edits the band followed without telling it.
    TMySynEdit editor;
    editor.load_text(numbered_lines(10));
    editor.insertAt(QStringLiteral("x"), 0, 0);
    SetHighlightBand(&editor, 4, 4, 1, 5);
    editor.undo();
    EXPECT_FALSE(editor.has_band());
    // Loading a text removes it too.
    SetHighlightBand(&editor, 4, 4, 1, 5);
    editor.load_text("other\n");
    EXPECT_FALSE(editor.has_band());
}

// The band as painted: grey under the token colours, tabs covered over their
// full width, the right edge reached on every line but the last.
TEST(EditorBand, Painted) {
    TMySynEdit editor;
    editor.set_colouring(HighlighterOfIndex(0)); // a fixed-width font
    editor.resize(500, 200);
    editor.setMarginWidth(1, 0);
    editor.setTabWidth(8);
    editor.load_text("a\tb\nshort\nlast line\n");
    SetHighlightBand(&editor, 1, 3, 1, 3);
    editor.show();
    QApplication::processEvents();
    const QImage image = editor.viewport()->grab().toImage();
    const int cell = static_cast<int>(editor.SendScintilla(QsciScintilla::SCI_TEXTWIDTH, 32, " "));
    const int height = static_cast<int>(editor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0));
    const int left =
        static_cast<int>(editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, 0L));
    const QColor grey(208, 208, 208);
    auto at = [&](int column, int line) {
        return QColor(image.pixel(left + (column - 1) * cell + cell / 2, (line - 1) * height + 1));
    };
    EXPECT_EQ(at(3, 1), grey) << "inside the tab";
    EXPECT_EQ(at(8, 1), grey) << "end of the tab";
    EXPECT_EQ(at(30, 1), grey) << "right of the text";
    EXPECT_EQ(at(20, 2), grey);
    EXPECT_EQ(at(2, 3), grey);
    EXPECT_EQ(at(3, 3), QColor(Qt::white)) << "the end column is not covered";
    EXPECT_EQ(QColor(image.pixel(image.width() - 3, 1)), grey);
    EXPECT_EQ(QColor(image.pixel(image.width() - 3, 2 * height + 1)), QColor(Qt::white));
}

TEST(EditorRoutines, GotoPlaceAndCopy) {
    TMySynEdit editor;
    editor.resize(400, 120);
    editor.load_text(numbered_lines(200));
    GotoLine(&editor, 50);
    EXPECT_EQ(editor.caret_line(), 50);
    EXPECT_EQ(editor.caret_column(), 1);
    EXPECT_EQ(editor.firstVisibleLine(), 49);
    GotoLine(&editor, 1000);
    EXPECT_EQ(editor.caret_line(), editor.lines());
    PlaceCaretAt(&editor, 7, 3);
    EXPECT_EQ(editor.caret_line(), 7);
    EXPECT_EQ(editor.caret_column(), 3);
    editor.load_text("one\r\ntwo");
    CopyAllText(&editor);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\r\ntwo"));
}

TEST(EditorBookmarks, SetMoveClearGoto) {
    TMySynEdit editor;
    editor.load_text(numbered_lines(30));
    int column = 0, line = 0;
    EXPECT_FALSE(editor.bookmark(3, column, line));
    editor.set_bookmark(3, 4, 10);
    ASSERT_TRUE(editor.bookmark(3, column, line));
    EXPECT_EQ(line, 10);
    EXPECT_EQ(column, 4);
    // The glyph sits in the gutter as marker 3 on that line.
    EXPECT_EQ(editor.markersAtLine(9) & (1 << 3), 1u << 3);
    editor.set_bookmark(3, 1, 20);
    EXPECT_EQ(editor.markersAtLine(9) & (1 << 3), 0u);
    ASSERT_TRUE(editor.bookmark(3, column, line));
    EXPECT_EQ(line, 20);
    // Bookmarks follow their line when text is inserted above.
    editor.insertAt(QStringLiteral("x\ny\n"), 0, 0);
    ASSERT_TRUE(editor.bookmark(3, column, line));
    EXPECT_EQ(line, 22);
    editor.set_bookmark(TMySynEdit::begin_mark, 1, 5);
    editor.goto_bookmark(3);
    EXPECT_EQ(editor.caret_line(), 22);
    editor.clear_bookmark(3);
    EXPECT_FALSE(editor.has_bookmark(3));
    EXPECT_TRUE(editor.has_bookmark(TMySynEdit::begin_mark));
    editor.set_bookmark(10, 1, 1);  // no such bookmark
    editor.set_bookmark(2, 1, 500); // no such line
    EXPECT_FALSE(editor.has_bookmark(2));
}

TEST(EditorText, BytesAndLineBreaksSurvive) {
    const std::string texts[] = {
        "a\r\nb\r\n", "a\nb", "a\r\nb\nc\rd", std::string("x\0y\n", 4), "", "caf\xC3\xA9\n"};
    for (const auto& text : texts) {
        TMySynEdit editor;
        editor.load_text(text);
        EXPECT_EQ(editor.text_bytes(), text);
        EXPECT_FALSE(editor.isModified());
        EXPECT_FALSE(editor.isUndoAvailable());
    }
    TMySynEdit editor;
    editor.load_text("a\r\nb");
    EXPECT_EQ(editor.eolMode(), QsciScintilla::EolWindows);
}
