// The trace window: it shows the trace lines of the class model and its
// importers when the program was started with "-traceon". It stays on top,
// a third of the screen high, in the lower part of the screen.
#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QPlainTextEdit;

namespace quill {

class TTraceWindow : public QWidget {
    Q_OBJECT
public:
    TTraceWindow();
    ~TTraceWindow() override;

    void add_line(const QString& line);
    QPlainTextEdit* text() const { return text_; }

private:
    QPlainTextEdit* text_;
};

// The trace window, shown and receiving every trace line, when the arguments
// hold the trace switch; nullptr (and trace lines dropped) otherwise.
std::unique_ptr<TTraceWindow> open_trace_window_if_asked(const QStringList& arguments);

} // namespace quill
