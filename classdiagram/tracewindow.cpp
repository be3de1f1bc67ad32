/*
 * Builds a read-only tool window that stays on top, and points the trace sink at it when the
 * command line asks for tracing. Otherwise the sink is cleared, so trace lines are dropped. The
 * sink holds the window's raw pointer, so the destructor clears the sink before the window goes.
 */
#include "classdiagram/tracewindow.h"

#include "classmodel/trace.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace quill {

TTraceWindow::TTraceWindow()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), text_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Trace"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // On a 1920x1080 screen at 0,0, width is 1820 and height is 360. left = max(0, min(1620,
        // 100)) = 100, and top = min(720, 720) = 720.
        const int width = s.width() - 100;
        const int height = s.height() / 3;
        // 300 pixels from the right edge at two thirds of the height, moved
        // back onto the screen where the window would stand out of it.
        const int left = std::max(s.left(), std::min(s.right() + 1 - 300, s.right() + 1 - width));
        const int top = std::min(s.top() + s.height() * 2 / 3, s.bottom() + 1 - height);
        setGeometry(left, top, width, height);
    }
}

TTraceWindow::~TTraceWindow() {
    set_trace_sink(nullptr);
}

void TTraceWindow::add_line(const QString& line) {
    text_->appendPlainText(line);
}

std::unique_ptr<TTraceWindow> open_trace_window_if_asked(const QStringList& arguments) {
    std::vector<std::string> args;
    for (const QString& a : arguments)
        args.push_back(a.toStdString());
    if (!trace_switch_given(args)) {
        set_trace_sink(nullptr);
        return nullptr;
    }
    auto window = std::make_unique<TTraceWindow>();
    TTraceWindow* w = window.get();
    // Each line arrives as a UTF-8 view, and its bytes are copied into a QString before the view's
    // owner can drop them.
    set_trace_sink([w](std::string_view line) {
        w->add_line(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    });
    window->show();
    return window;
}

} // namespace quill
