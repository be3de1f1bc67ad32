// A side panel that collapses to its size bar and comes back at its width. The
// size bar (7 wide) sits on the panel's inner edge: dragging it resizes the
// panel, a click on it collapses or restores it.
#pragma once

#include <QWidget>

namespace quill {

class TCollapsePanel : public QWidget {
    Q_OBJECT
public:
    enum side { left, right };
    static constexpr int size_bar_width = 7;

    TCollapsePanel(side s, int width, QWidget* parent = nullptr);

    void set_content(QWidget* content);
    QWidget* content() const { return content_; }

    bool collapsed() const { return collapsed_; }
    void collapse();
    void restore();
    void toggle() { collapsed_ ? restore() : collapse(); }
    // Makes the open panel at least `width` wide.
    void widen_to(int width);
    int panel_width() const { return width_; }

signals:
    void mouse_entered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void set_width(int width);

    side side_;
    int width_;
    bool collapsed_ = false;
    QWidget* bar_;
    QWidget* content_ = nullptr;
    int press_x_ = 0;
    int press_width_ = 0;
    bool dragged_ = false;
};

} // namespace quill
