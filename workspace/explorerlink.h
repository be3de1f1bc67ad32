// Joins the code explorer to the main window: it sits in the left panel's
// "Function" tab, follows the current document, is refreshed every 5000 ms and
// when the mouse enters the left panel, and a routine chosen in it is marked in
// the editor and handed to the flowchart through `chart_requested`.
#pragma once

#include <QObject>

#include <functional>

class QTimer;

namespace quill {

class TMainform;
class TMySynEdit;
class TfrmCodeExplorer;

class TExplorerLink : public QObject {
    Q_OBJECT
public:
    static constexpr int refresh_interval_ms = 5000;

    explicit TExplorerLink(TMainform* main);

    TfrmCodeExplorer* explorer() const { return explorer_; }
    QTimer* refresh_timer() const { return timer_; }

    // The flowchart's part of choosing a routine: chart the marked region of
    // the document, or clear its chart when the routine has no body lines.
    std::function<void(TMySynEdit*)> chart_requested;
    std::function<void(TMySynEdit*)> chart_cleared;
    // The class browser's part of the refresh: true when it parsed something.
    std::function<bool()> class_refresh;

    // The workspace's events.
    void tab_changed(TMySynEdit* document);
    void text_changed(TMySynEdit* document);
    void language_changed(TMySynEdit* document);
    // Runs a pending exploration and the class browser's parse; true when
    // either ran.
    bool refresh();

    // A routine chosen in the explorer: function name, caret and marks, chart.
    void routine_chosen(const QString& name, int declaration_line, int first_body_line,
                        int last_body_line, bool from_tree);

signals:
    // Something was refreshed: the routine at the begin mark may be selected again.
    void refreshed();
    // The document the side panels show has changed (tab change, open, close).
    void document_changed(TMySynEdit* document);

private:
    TMainform* main_;
    TfrmCodeExplorer* explorer_;
    QTimer* timer_;
};

} // namespace quill
