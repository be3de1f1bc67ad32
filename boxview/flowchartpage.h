// The "Flowchart -1" page of the flowchart panel: the box diagram in a scroll
// area, with its diagram module.
#pragma once

#include "boxview/boxdiagram.h"

#include <QScrollArea>

#include <memory>

class QProgressBar;

namespace quill {

class TMySynEdit;
class txml2script;

class TFlowchartBoxPage : public QScrollArea {
    Q_OBJECT
public:
    // The page lays out with `engine` when given, else with one of its own.
    explicit TFlowchartBoxPage(QWidget* parent = nullptr, txml2script* engine = nullptr);
    ~TFlowchartBoxPage() override;

    TConnectPanel* panel() const { return panel_; }
    TRtfdDiagram* diagram() const { return diagram_; }
    TMainModule* module() const { return module_; }

    // Rebuilds the diagram of the document's chart (see TMainModule::build).
    // A build that takes longer than half a second shows its progress over
    // the page until it ends.
    bool build(TMySynEdit* doc, int level, const QString& function_name, int display_mode);
    // Selects the box of the document's highlighted range.
    void select_highlighted(TMySynEdit* doc);
    // Empties the diagram.
    void clear();
    // The bar that shows a long build's progress (hidden otherwise).
    QProgressBar* progress_bar() const { return progress_; }

signals:
    // A box was clicked: its range is now the document's highlight range.
    // Sent from the event loop after the click, so a handler may rebuild.
    void box_clicked(TMySynEdit* doc, QString range);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place_progress_bar();

    std::unique_ptr<txml2script> own_engine_;
    txml2script* engine_;
    TConnectPanel* panel_;
    TRtfdDiagram* diagram_;
    TMainModule* module_;
    QProgressBar* progress_;
};

} // namespace quill
