// The box diagram of a flowchart: one code box per cell of the layout tables
// on a connect panel, joined by arrows, and the operations the workspace's
// diagram module offers for it.
#pragma once

#include "boxview/codebox.h"
#include "boxview/connectpanel.h"
#include "editor/mysynedit.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

#include <QScrollArea>

namespace quill {

class txml2script;

// The diagram on the panel: connections by kind, selection with scrolling,
// and the start and end of a rebuild.
class TRtfdDiagram : public QObject {
    Q_OBJECT
public:
    TRtfdDiagram(TConnectPanel* panel, QScrollArea* scroll_box, QObject* parent = nullptr);

    TConnectPanel* panel() const { return panel_; }
    QScrollArea* scroll_box() const { return scroll_box_; }

    // False lines (kind 29) are thin with open heads, all others thick with closed ones.
    bool connect(int kind, TConnectItem* from, TConnectItem* to);
    void addshape(TConnectItem* box);
    void clear();
    void setPanelFocus();
    // Scrolls a new diagram so that the box is in view, centred across.
    void show_box(TConnectItem* box);
    // Selects only the box and scrolls it to 50 pixels from the visible area's edges.
    void selectshape(TConnectItem* box);
    void initstart();
    void initend();
    void center();

    bool modified = false;

private:
    TConnectPanel* panel_;
    QPointer<QScrollArea> scroll_box_;
};

// The diagram module: the flowchart operations forwarded to the diagram, the
// build of the box diagram, and the box grid of the last build.
class TMainModule : public QObject {
    Q_OBJECT
public:
    // Boxes and lines placed per turn of the event loop: a chart of more is
    // finished between events, so the window stays responsive.
    static constexpr int default_slice = 20000;
    // A build running longer than this reports its progress (milliseconds).
    static constexpr int default_progress_delay = 500;

    explicit TMainModule(TRtfdDiagram* diagram, QObject* parent = nullptr);
    ~TMainModule() override;

    TRtfdDiagram* diagram() const { return diagram_; }

    bool connect(int kind, TConnectItem* from, TConnectItem* to) {
        return diagram_->connect(kind, from, to);
    }
    void addshape(TConnectItem* box) { diagram_->addshape(box); }
    void clear();
    void setPanelFocus() { diagram_->setPanelFocus(); }
    void selectshape(TConnectItem* box) { diagram_->selectshape(box); }
    void initstart() { diagram_->initstart(); }
    void initend() { diagram_->initend(); }
    void center() { diagram_->center(); }
    // Saves the whole panel as a PNG or BMP picture; throws image_export_error.
    void savefile(const QString& path);
    // The box-click handler: the box's range becomes the document's highlight
    // range and box_clicked asks for the chart and code to follow.
    void onflowchart1shapeclick(TConnectItem* box);

    // Builds the diagram of the document's chart at `level` with the texts of
    // `display_mode` (0 all code, 1 without comments, 2 comments only). The
    // result is the layout engine's; when true, the box of the highlighted
    // range is selected once the diagram is complete. A chart of more than a
    // slice of boxes and lines is completed between events (see building()).
    bool build(TMySynEdit* doc, txml2script& engine, int level, const QString& function_name,
               int display_mode);
    // A build is placing boxes between events.
    bool building() const { return job_ != nullptr; }
    // Places what a build has left, now.
    void finish_build();
    void set_slice(int boxes_and_lines) { slice_ = std::max(1, boxes_and_lines); }
    void set_progress_delay(int milliseconds) { progress_delay_ = milliseconds; }
    // Selects the box of the document's highlighted range, when the last
    // build was for this document and the box still exists.
    void select_highlighted(TMySynEdit* doc);

    // The box of a grid position (column index, row) of the last build, for
    // `doc` only; nullptr otherwise.
    TCodeBox* box_at(const TMySynEdit* doc, int col_index, int row) const;
    TMySynEdit* built_for() const { return grid_document_; }
    // What paints the boxes of the last build.
    box_painter& painter() const { return *painter_; }

signals:
    // A box was clicked: its range is now doc's highlight range. Sent from
    // the event loop after the click, so a handler may rebuild the diagram.
    void box_clicked(TMySynEdit* doc, QString range);
    // A build that has run longer than the progress delay has placed `done` of
    // `total` boxes and lines.
    void build_progress(int done, int total);
    // A build has ended: complete, replaced by another or cleared.
    void build_ended();

private:
    struct build_job;

    void set_box(int col_index, int row, TCodeBox* box);
    void place(TCodeBox* box, int col_index, int row);
    void place_cell(std::size_t index);
    void place_link(std::size_t index);
    // Places up to `budget` boxes and lines; completes the build when all are.
    void place_slice(int budget);
    void drop_job();

    TRtfdDiagram* diagram_;
    std::shared_ptr<box_painter> painter_;
    std::unique_ptr<build_job> job_;
    int slice_ = default_slice;
    int progress_delay_ = default_progress_delay;
    unsigned build_number_ = 0;
    QPointer<TMySynEdit> grid_document_;
    int grid_cols_ = 0, grid_rows_ = 0;
    std::vector<QPointer<TCodeBox>> grid_; // [col index * rows + row]
};

} // namespace quill
