// The boxes of the box diagram: light items on the connect panel that show a
// flowchart cell's code in the document's colouring, painted by one hidden
// editor control that takes each box's text in turn.
#pragma once

#include "boxview/connectpanel.h"

#include <QColor>
#include <QPixmap>
#include <QRect>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quill {

struct colouring;
class TCodeBox;
class TMySynEdit;

// The light grey-blue of every flowchart panel.
inline const QColor box_colour(0xEC, 0xE9, 0xD8);

inline constexpr int dot_box_size = 6;
inline constexpr int switch_end_box_size = 10;

// Kinds that get the blue bar at the left and a raised border.
bool is_framed_kind(int kind);

// The size of a character and a line in the boxes of a colouring.
struct box_metrics {
    double char_width = 8; // the average advance of a run of characters
    int line_height = 18;
};

// Paints code boxes exactly as a read-only editor control of the document's
// kind shows them: one hidden editor, set up like a box, takes each box's text,
// kind and size in turn and paints itself. Pictures painted for the screen are
// kept, most recently used first, up to a budget, so repainting what is in
// view (a selection, a drag, scrolling back) does not paint the text again.
class box_painter {
public:
    // Boxes look like children of `look` (its palette and font).
    explicit box_painter(const QWidget* look);
    ~box_painter();
    box_painter(const box_painter&) = delete;
    box_painter& operator=(const box_painter&) = delete;

    // The colouring of the boxes from now on; drops every kept picture.
    void set_colouring(const colouring* c);
    box_metrics metrics() const;
    // Paints `area` (in box coordinates) of the box with the painter's origin
    // at the box's top-left corner.
    void paint(QPainter& p, const TCodeBox& box, const QRect& area, bool on_screen);
    // Drops every kept picture.
    void forget();
    std::int64_t kept_bytes() const { return kept_bytes_; }

    // Pictures above this share of the budget are painted each time instead.
    static constexpr std::int64_t keep_budget = 48LL << 20;

private:
    void show_box(const TCodeBox& box);

    struct kept_picture {
        QPixmap picture;
        std::list<std::string>::iterator use;
    };
    std::unique_ptr<TMySynEdit> editor_;
    std::unordered_map<std::string, kept_picture> kept_;
    std::list<std::string> uses_; // most recent first
    std::int64_t kept_bytes_ = 0;
};

// A box of the diagram: a cell's kind and shown text and the code range it
// highlights when clicked.
class TCodeBox : public TConnectItem {
public:
    TCodeBox(int kind, std::string text, std::string range, QSize size,
             std::shared_ptr<box_painter> painter);

    int kind() const { return kind_; }
    const std::string& text() const { return text_; }
    // The blue bar at the left and the raised border.
    bool framed() const { return is_framed_kind(kind_); }
    // The cell's position range (empty for the dots at bends).
    std::string highlight_range;

    void paint(QPainter& p, const QRect& area, bool on_screen) const override;

private:
    int kind_;
    std::string text_;
    std::shared_ptr<box_painter> painter_;
};

// A box for a cell of `kind` showing `text`, with the cell's range as its
// highlight range; sized for `lines` lines of at most `widest` characters of
// `metrics` (dots and switch ends have fixed sizes and show no text).
TCodeBox* make_code_box(int kind, std::string_view text, int lines, int widest,
                        const box_metrics& metrics, std::string_view range,
                        std::shared_ptr<box_painter> painter);

} // namespace quill
