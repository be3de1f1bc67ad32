#include "boxview/codebox.h"

#include "layout/xmls2script.h"

#include <Qsci/qscilexer.h>

#include <cmath>

namespace quill {

namespace {

constexpr int gutter_margin = 0;

void set_gutter(TMySynEdit* box, int width) {
    box->setMarginType(gutter_margin, QsciScintilla::SymbolMarginColor);
    box->setMarginBackgroundColor(gutter_margin, Qt::blue);
    box->setMarginWidth(gutter_margin, width);
}

} // namespace

bool is_framed_kind(int kind) {
    return kind == skStart || (kind >= skReturn && kind <= skCatch) || kind == skEnd;
}

namespace {

void set_box_colouring(TMySynEdit* box, const colouring* c) {
    box->set_colouring(c);
    if (QsciLexer* lexer = box->lexer()) {
        lexer->setDefaultPaper(box_colour);
        lexer->setPaper(box_colour, -1);
    }
}

} // namespace

box_metrics measure_box_font(const colouring* c) {
    TMySynEdit probe;
    set_box_colouring(&probe, c);
    static const QByteArray sample(100, 'X');
    box_metrics m;
    m.char_width = probe.SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                       QsciScintillaBase::STYLE_DEFAULT, sample.constData()) /
                   100.0;
    m.line_height = static_cast<int>(probe.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    return m;
}

TMySynEdit* make_code_box(int kind, std::string_view text, int lines, int widest,
                          const colouring* c, const box_metrics& metrics, std::string_view range,
                          QWidget* parent) {
    auto* box = new TMySynEdit(parent);
    box->hide();
    box->setFocusPolicy(Qt::NoFocus);
    const bool shows_text = kind != skDot && kind != skSwitchEnd;
    if (shows_text) set_box_colouring(box, c);
    box->setPaper(box_colour);
    box->setEdgeColor(box_colour);
    box->setEdgeMode(QsciScintilla::EdgeNone);
    for (int m = 0; m < 5; ++m)
        box->setMarginWidth(m, 0);
    box->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0UL, 0L);
    box->SendScintilla(QsciScintillaBase::SCI_SETMARGINRIGHT, 0UL, 0L);
    box->setTabWidth(1);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->SendScintilla(QsciScintillaBase::SCI_SETSCROLLWIDTHTRACKING, 1L);
    box->SendScintilla(QsciScintillaBase::SCI_SETCARETSTYLE,
                       static_cast<long>(QsciScintillaBase::CARETSTYLE_INVISIBLE));
    box->setCaretLineVisible(false);
    box->setSelectionBackgroundColor(box_colour);
    box->resetSelectionForegroundColor();
    box->setFrameStyle(QFrame::NoFrame);
    box->chart.highlight_range = std::string(range);

    if (kind == skDot) {
        box->resize(dot_box_size, dot_box_size);
    } else if (kind == skSwitchEnd) {
        set_gutter(box, 1);
        box->resize(switch_end_box_size, switch_end_box_size);
    } else {
        if (is_framed_kind(kind)) {
            set_gutter(box, 1);
            box->setFrameStyle(QFrame::Panel | QFrame::Raised);
            box->setLineWidth(1);
        }
        box->load_text(text);
        box->resize(static_cast<int>(std::ceil(metrics.char_width * widest)) + 8,
                    metrics.line_height * lines + 4);
    }
    box->setReadOnly(true);
    return box;
}

} // namespace quill
