// A side panel that collapses to its size bar and comes back at its width. The
// size bar (7 wide) sits on the panel's inner edge: dragging it resizes the
// panel, a click on it collapses or restores it. The window may limit how wide
// the open panel is shown (a small window shrinks its side panels); the width
// the panel wants stays and comes back when the limit goes.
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
    // The width the panel takes without a limit: its width, or the size bar's.
    int wanted_width() const { return collapsed_ ? size_bar_width : width_; }
    // The open panel is shown at most `limit` wide (at least the size bar).
    void set_limit(int limit);

signals:
    void mouse_entered();
    // wanted_width() changed.
    void wanted_width_changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // Shows the panel at its wanted width within the limit.
    void apply_width();

    side side_;
    int width_;
    int limit_;
    bool collapsed_ = false;
    QWidget* bar_;
    QWidget* content_ = nullptr;
    int press_x_ = 0;
    int press_width_ = 0;
    bool dragged_ = false;
};

} // namespace quill
