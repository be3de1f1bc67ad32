/*
 * Paints code boxes through one hidden, read-only editor that is set up once and then given each
 * box's text, frame and size before it renders itself. Pictures painted for the screen are kept in
 * a map keyed by look, size, pixel ratio and text, with a list of keys ordered by use; when a new
 * picture would pass the byte budget, the least recently used ones are dropped first. Off-screen
 * paints and large pictures go straight through the editor each time. make_code_box sizes a box
 * from the painter's metrics, and each TCodeBox hands its painting to its shared painter.
 */
#include "boxview/codebox.h"

#include "editor/mysynedit.h"
#include "layout/xmls2script.h"

#include <QPainter>
#include <Qsci/qscilexer.h>

#include <cmath>

namespace quill {

namespace {

// The margin that carries the blue bar of framed boxes and switch ends.
constexpr int gutter_margin = 0;

// Dots and switch ends carry no text: make_code_box stores none for them and show_box loads none.
bool shows_text(int kind) {
    return kind != skDot && kind != skSwitchEnd;
}

// The kept picture of a box: boxes that look alike share one (every dot, for one).
std::string picture_key(const TCodeBox& box, qreal ratio) {
    std::string key = std::to_string(box.kind() == skDot || box.kind() == skSwitchEnd
                                         ? box.kind()
                                         : box.framed() ? -1 : -2);
    key += ':' + std::to_string(box.width()) + 'x' + std::to_string(box.height()) + '@' +
           std::to_string(ratio) + ':';
    key += box.text();
    return key;
}

} // namespace

// Relies on the kind numbering: every kind from skReturn through skCatch, inclusive, is framed,
// and so are start and end.
bool is_framed_kind(int kind) {
    return kind == skStart || (kind >= skReturn && kind <= skCatch) || kind == skEnd;
}

// WA_DontShowOnScreen lets the editor be rendered without ever appearing; the five margins are
// closed here and only the gutter margin is reopened per box in show_box, while hidden scroll
// bars, an invisible caret and no caret line leave only the text in the picture.
box_painter::box_painter(const QWidget* look) : editor_(std::make_unique<TMySynEdit>()) {
    TMySynEdit& box = *editor_;
    box.setAttribute(Qt::WA_DontShowOnScreen);
    if (look != nullptr) {
        box.setPalette(look->palette());
        box.setFont(look->font());
    }
    box.setFocusPolicy(Qt::NoFocus);
    box.setPaper(box_colour);
    box.setEdgeColor(box_colour);
    box.setEdgeMode(QsciScintilla::EdgeNone);
    for (int m = 0; m < 5; ++m)
        box.setMarginWidth(m, 0);
    box.setMarginType(gutter_margin, QsciScintilla::SymbolMarginColor);
    box.setMarginBackgroundColor(gutter_margin, Qt::blue);
    box.SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0UL, 0L);
    box.SendScintilla(QsciScintillaBase::SCI_SETMARGINRIGHT, 0UL, 0L);
    box.setTabWidth(1);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The horizontal scroll width follows the widest line shown.
    box.SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1L);
    box.SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE,
                      static_cast<long>(QsciScintillaBase::CARETSTYLE_INVISIBLE));
    box.setCaretLineVisible(false);
    // A selection is painted in the box colour, so it shows nothing.
    box.setSelectionBackgroundColor(box_colour);
    box.resetSelectionForegroundColor();
    box.setFrameStyle(QFrame::NoFrame);
    box.setReadOnly(true);
}

box_painter::~box_painter() = default;

void box_painter::set_colouring(const colouring* c) {
    // Kept pictures were painted with the old colouring, so they are dropped first.
    forget();
    TMySynEdit& box = *editor_;
    box.set_colouring(c);
    // The lexer's papers, -1 meaning every style, are set to the box colour so styled text has no
    // background of its own.
    if (QsciLexer* lexer = box.lexer()) {
        lexer->setDefaultPaper(box_colour);
        lexer->setPaper(box_colour, -1);
    }
    box.setPaper(box_colour);
    // The gutter's own colour; a colouring resets the margins' look.
    box.setMarginBackgroundColor(gutter_margin, Qt::blue);
}

box_metrics box_painter::metrics() const {
    TMySynEdit& box = *editor_;
    // The width of a 100-character run of 'X' in the default style, divided by 100; e.g. a run of
    // 820 pixels gives 8.2 per character.
    static const QByteArray sample(100, 'X');
    box_metrics m;
    m.char_width = box.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                     QsciScintillaBase::STYLE_DEFAULT, sample.constData()) /
                   100.0;
    m.line_height = static_cast<int>(box.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    return m;
}

void box_painter::forget() {
    kept_.clear();
    uses_.clear();
    kept_bytes_ = 0;
}

// Sets the editor up as `box`: its gutter and border, text and size, shown
// from its first character.
void box_painter::show_box(const TCodeBox& box) {
    TMySynEdit& e = *editor_;
    const int kind = box.kind();
    // Switch ends and framed boxes get a one-pixel gutter in the bar colour; others none.
    const bool bar = kind == skSwitchEnd || box.framed();
    e.setMarginWidth(gutter_margin, bar ? 1 : 0);
    if (box.framed()) {
        e.setFrameStyle(QFrame::Panel | QFrame::Raised);
        e.setLineWidth(1);
    } else {
        e.setFrameStyle(QFrame::NoFrame);
    }
    e.load_text(shows_text(kind) ? std::string_view(box.text()) : std::string_view());
    // Coloured before painting: the editor drops a paint that has to colour
    // text beyond the part asked for (a strip of the picture export may show
    // only a box's top rows) and paints again later, which a hidden one never does.
    e.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // Sized after the text is loaded, then scrolled to its origin so an offset left by a previous
    // box cannot shift this one.
    e.resize(box.size());
    e.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, 0L);
    e.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 0L);
}

void box_painter::paint(QPainter& p, const TCodeBox& box, const QRect& area, bool on_screen) {
    // Screen pictures are painted at the device's pixel ratio; off-screen ones at 1.
    const qreal ratio = on_screen ? p.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(box.size()) * ratio).toSize();
    // Four bytes a pixel; e.g. a 200x100 box at ratio 2 gives 400x200x4 = 320000 bytes.
    const std::int64_t bytes = std::int64_t(pixels.width()) * pixels.height() * 4;
    // A picture above an eighth of the budget (6 MiB) would push out many others, so it is painted
    // each time, as is every off-screen paint.
    if (!on_screen || bytes > keep_budget / 8) {
        // The part asked for, in its place: render() puts the region's corner
        // at the offset.
        show_box(box);
        editor_->render(&p, area.topLeft(), QRegion(area),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return;
    }
    std::string key = picture_key(box, ratio);
    auto found = kept_.find(key);
    if (found == kept_.end()) {
        QPixmap picture(pixels);
        picture.setDevicePixelRatio(ratio);
        picture.fill(box_colour);
        show_box(box);
        editor_->render(&picture, QPoint(0, 0), QRegion(),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // Drops from the back of uses_, the least recently used, until the new picture fits; since
        // it is at most an eighth of the budget, it always does.
        while (!uses_.empty() && kept_bytes_ + bytes > keep_budget) {
            const auto oldest = kept_.find(uses_.back());
            kept_bytes_ -= std::int64_t(oldest->second.picture.width()) *
                           oldest->second.picture.height() * 4;
            kept_.erase(oldest);
            uses_.pop_back();
        }
        // The key is pushed before it is moved into the map; the stored list iterator stays valid,
        // as std::list iterators survive other insertions and erasures.
        uses_.push_front(key);
        found = kept_.emplace(std::move(key), kept_picture{picture, uses_.begin()}).first;
        kept_bytes_ += bytes;
    } else if (found->second.use != uses_.begin()) {
        // A hit moves its key to the front; splice keeps the stored iterator valid.
        uses_.splice(uses_.begin(), uses_, found->second.use);
    }
    // Drawn at the origin: the caller has put the painter's origin at the box's top-left and
    // clipped it to the box.
    p.drawPixmap(QPoint(0, 0), found->second.picture);
}

TCodeBox::TCodeBox(int kind, std::string text, std::string range, QSize size,
                   std::shared_ptr<box_painter> painter)
    : TConnectItem(QRect(QPoint(0, 0), size)), highlight_range(std::move(range)), kind_(kind),
      text_(std::move(text)), painter_(std::move(painter)) {}

void TCodeBox::paint(QPainter& p, const QRect& area, bool on_screen) const {
    if (painter_) painter_->paint(p, *this, area, on_screen);
}

TCodeBox* make_code_box(int kind, std::string_view text, int lines, int widest,
                        const box_metrics& metrics, std::string_view range,
                        std::shared_ptr<box_painter> painter) {
    // Text boxes get the character width times the widest line, rounded up, plus 8, and the line
    // height times the lines, plus 4; e.g. 10 characters at 8.2 and 3 lines at 18 give 90x58.
    QSize size;
    if (kind == skDot)
        size = QSize(dot_box_size, dot_box_size);
    else if (kind == skSwitchEnd)
        size = QSize(switch_end_box_size, switch_end_box_size);
    else
        size = QSize(static_cast<int>(std::ceil(metrics.char_width * widest)) + 8,
                     metrics.line_height * lines + 4);
    return new TCodeBox(kind, shows_text(kind) ? std::string(text) : std::string(),
                        std::string(range), size, std::move(painter));
}

} // namespace quill
