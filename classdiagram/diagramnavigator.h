// Getting around a class diagram on its page: zoom (Ctrl+wheel around the
// mouse, Ctrl++ / Ctrl+- around the view's centre, Ctrl+0 for 100 %, fit to
// window), a find box that selects and shows a class by part of its name
// (Ctrl+F, Enter for the next one), and Up from a package's diagram to the
// package overview (Backspace, Alt+Up). Keys and wheel act while the diagram
// is on the panel and the panel has the focus; the panel keeps them from the
// window's shortcuts of the same keys (the editor's Ctrl+F).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLineEdit;
class QScrollArea;

namespace quill::uml {

class TRtfdDiagram;

inline constexpr double zoom_step = 1.25;
inline constexpr const char* zoom_message = "Zoom: %1 %";
inline constexpr const char* fit_too_large =
    "The whole diagram does not fit the window at the smallest zoom (%1 %)";

class TDiagramNavigator : public QObject {
    Q_OBJECT
public:
    // `page` is the scroll area that shows the diagram's panel.
    TDiagramNavigator(TRtfdDiagram& diagram, QScrollArea* page, QObject* parent = nullptr);
    ~TDiagramNavigator() override;

    // The diagram is on the panel: the commands have something to act on.
    bool active() const;

    void zoom_in();
    void zoom_out();
    void zoom_reset();
    // The largest zoom up to 100 % that shows every box, scrolled to them.
    void fit_to_window();
    // Zooms by `factor` keeping the viewport point `anchor` on its place.
    void zoom_by(double factor, QPoint anchor);
    // Shows the find box over the diagram's top right corner and focuses it.
    void show_find_box();
    QLineEdit* find_box() const { return find_box_; }
    bool go_up();

    // Status-bar messages (the diagram's own when not set).
    std::function<void(const QString&)> show_status;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void status(const QString& text);
    void place_find_box();
    void hide_find_box();
    // The navigator's command for a key, or nullptr.
    std::function<void()> command_for(int key, Qt::KeyboardModifiers modifiers);

    TRtfdDiagram& diagram_;
    QPointer<QScrollArea> page_;
    QPointer<QObject> page_object_;
    QLineEdit* find_box_ = nullptr;
};

} // namespace quill::uml
