// A panel that holds controls as its managed objects, draws connection lines
// with arrowheads between them, and lets the user select them (click, Ctrl
// click, rubber band) and drag them. It sits in a scroll area that scrolls it
// when it grows beyond the visible part.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>
#include <unordered_map>
#include <vector>

#include <QScrollArea>

namespace quill {

class TConnectPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 50;
    static constexpr int min_width = 300;
    static constexpr int min_height = 150;
    static constexpr int drag_threshold = 5;
    static constexpr int handle_half_size = 5;

    enum line_style { thin_line = 0, thick_line = 1, dashed_line = 2 };
    enum arrow_style { open_arrow = 0, closed_arrow = 1, no_arrow = 2 };

    struct managed_object {
        std::unique_ptr<QWidget> control;
        bool selected = false;
    };
    struct connection {
        QWidget* from = nullptr;
        QWidget* to = nullptr;
        int line = thin_line;
        int arrow = open_arrow;
    };

    // The scroll area that shows the panel, if any; the panel scrolls it.
    explicit TConnectPanel(QScrollArea* scroll_box = nullptr, QWidget* parent = nullptr);
    ~TConnectPanel() override;

    // Takes ownership of the control and shows it on the panel, growing the
    // panel to hold it. Nullptr when it was managed already.
    QWidget* add_managed_object(QWidget* control);
    // False (and nothing added) for a control to itself or an unmanaged one.
    bool connect_objects(QWidget* from, QWidget* to, int line, int arrow);
    // Frees every control and connection and shrinks the panel to nothing.
    void clear();

    void select_only(QWidget* control);
    void deselect_all();
    void set_selected(QWidget* control, bool selected);
    // Selects every visible managed control lying wholly inside `r`.
    void select_in_rectangle(QRect r);
    // At least 300 x 150, else the children's extent plus the margin.
    void recompute_size();

    const std::vector<connection>& connections() const { return connections_; }
    std::vector<QWidget*> managed_objects() const;
    std::vector<QWidget*> selected_objects() const;
    QWidget* first_selected() const;
    bool is_managed(const QWidget* control) const { return entry_of(control) != nullptr; }
    bool is_selected(const QWidget* control) const;

    // Focuses the panel without moving the scroll area.
    void set_panel_focus();
    // Hides every unselected control (and its lines), or shows them again.
    void hide_unselected(bool on);
    bool hiding_unselected() const { return hide_unselected_; }

    bool modified() const { return modified_; }
    void set_modified(bool m) { modified_ = m; }

    void set_background(const QPixmap& pixmap);
    // Export painting: no background bitmap.
    void set_background_shown(bool shown);

    QScrollArea* scroll_box() const { return scroll_box_; }
    // The part of the panel the scroll area shows, in panel coordinates.
    QRect visible_part() const;

signals:
    void resized();
    void object_clicked(QWidget* control);
    void object_double_clicked(QWidget* control);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class rubber_band;

    managed_object* entry_of(const QWidget* control) const;
    QWidget* managed_at(QPoint p) const;
    void watch(QWidget* w);
    void grow_to_hold(const QRect& r);
    void mouse_press(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void mouse_move(QPoint p, Qt::MouseButtons buttons);
    void mouse_release(QPoint p, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void double_click(QPoint p);
    void drag_selected(int dx, int dy);

    QPointer<QScrollArea> scroll_box_;
    std::vector<std::unique_ptr<managed_object>> objects_;
    std::unordered_map<const QWidget*, managed_object*> index_; // control -> its entry
    std::vector<connection> connections_;
    std::vector<QPointer<QWidget>> hidden_;
    rubber_band* band_ = nullptr;
    QRect band_rect_;
    bool band_active_ = false;
    bool dragging_ = false;
    bool dragged_ = false; // this press moved something: no click at its end
    bool pressed_ = false;
    QPoint last_;
    bool modified_ = false;
    bool hide_unselected_ = false;
    QPixmap background_;
    bool background_shown_ = true;
};

} // namespace quill
