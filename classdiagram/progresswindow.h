// The progress window of an import: a small dialog without border icons,
// centred on the screen, with one progress bar that advances a step per file.
#pragma once

#include "classmodel/integrator.h"

#include <QDialog>

class QProgressBar;

namespace quill {

class TProgressWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int client_width = 390;
    static constexpr int client_height = 22;

    TProgressWindow(QWidget* owner, const QString& caption, int steps);

    // Advances the bar and lets pending events run; raises `import_aborted`
    // once the window was cancelled.
    void step();
    // Marks the window cancelled (Escape and closing it do the same).
    void cancel() { cancelled_ = true; }
    bool cancelled() const { return cancelled_; }
    QProgressBar* bar() const { return bar_; }
    // Escape and closing the window cancel it instead of closing it.
    void reject() override { cancel(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Centres the window with its frame on the screen.
    void centre();

    QProgressBar* bar_;
    bool cancelled_ = false;
};

// A progress window as an importer's progress.
class window_progress : public import_progress {
public:
    window_progress(QWidget* owner, const QString& caption, int steps);
    void step() override { window_->step(); }
    TProgressWindow& window() const { return *window_; }

private:
    std::unique_ptr<TProgressWindow> window_;
};

} // namespace quill
