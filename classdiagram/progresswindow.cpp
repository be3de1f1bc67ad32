/*
 * Shows a fixed-size progress dialog during an import, and turns a cancel request into an
 * import_aborted exception at the next step. window_progress owns one such dialog, shows it on
 * construction and forwards each step to it.
 */
#include "classdiagram/progresswindow.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>

namespace quill {

TProgressWindow::TProgressWindow(QWidget* owner, const QString& caption, int steps)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      bar_(new QProgressBar(this)) {
    setWindowTitle(caption);
    setFixedSize(client_width, client_height);
    bar_->setGeometry(0, 0, client_width, client_height);
    bar_->setRange(0, steps);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    centre();
}

void TProgressWindow::centre() {
    QScreen* screen =
        parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // With no screen found, the window stays where Qt placed it.
    if (screen == nullptr) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}

void TProgressWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centre(); // the frame is known now
}

void TProgressWindow::step() {
    // Cancellation is checked before advancing, so it takes effect at the next step call.
    // processEvents is what lets an Escape or a close reach reject between steps.
    if (cancelled_) throw import_aborted();
    bar_->setValue(bar_->value() + 1);
    QApplication::processEvents();
}

window_progress::window_progress(QWidget* owner, const QString& caption, int steps)
    : window_(std::make_unique<TProgressWindow>(owner, caption, steps)) {
    window_->show();
    // Events are processed once so the window appears before the first step.
    QApplication::processEvents();
}

} // namespace quill
