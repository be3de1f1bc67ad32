// The print preview: the pages of the print job, page by page, in whole-page,
// page-width or percentage scale, with a tool bar and a two-panel status bar.
#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPrintPreviewWidget;
class QToolBar;

namespace quill {

class TPrintJob;

// The scale after a mouse click in the preview: the left button goes from the
// whole page to 100 % and doubles any other scale up to 400 %; any other
// button halves it (toward zero), down to 25 %.
int preview_click_scale(bool whole_page, int scale, bool left_button);

class TTestPrintPreviewDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTestPrintPreviewDlg(TPrintJob& job, QWidget* parent = nullptr);

    QAction* command(const QString& name) const; // "First", "Prev", ..., "Close"
    QMenu* zoom_menu() const { return zoom_menu_; }
    QPrintPreviewWidget* preview() const { return preview_; }
    QString status_text(int panel) const;

    // Lays the pages out anew and shows the first one.
    void refresh();
    int page() const;
    int page_count() const;
    void go_to(int page);
    bool whole_page() const;
    // The current scale in percent (100 in whole-page mode).
    int scale() const;
    void set_scale(int percent);
    void set_whole_page();
    void set_page_width();
    // A click at the preview with the left button or another one.
    void click(bool left_button);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void page_changed();
    void print_now();

    TPrintJob& job_;
    QPrintPreviewWidget* preview_;
    QToolBar* bar_;
    QMenu* zoom_menu_;
    QLabel* panels_[2];
    QList<QAction*> commands_;
    int scale_ = 100;
    bool whole_page_ = true;
};

} // namespace quill
