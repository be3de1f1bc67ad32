/*
 * Puts the code explorer in the left panel's second tab and passes workspace events to it. Tab and
 * language changes point it at a document, and text changes reach it only for the document it
 * shows. refresh runs on a repeating timer and when the mouse enters the left panel. It parses
 * only when the explorer has pending work, then asks the class browser through class_refresh, and
 * emits refreshed if either ran. Choosing a routine sets the document's chart function name, marks
 * its lines, then calls chart_requested or chart_cleared.
 */
#include "workspace/explorerlink.h"

#include "explorer/codeexplorer.h"
#include "workspace/collapsepanel.h"
#include "workspace/memberselect.h"
#include "editor/mysynedit.h"
#include "workspace/umainform.h"

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace quill {

TExplorerLink::TExplorerLink(TMainform* main) : QObject(main), main_(main) {
    // The "Function" page holds the explorer and nothing else.
    QWidget* page = main->left_tabs()->widget(1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    explorer_ = new TfrmCodeExplorer(page);
    layout->addWidget(explorer_);

    connect(explorer_, &TfrmCodeExplorer::routine_chosen, this, &TExplorerLink::routine_chosen);
    connect(explorer_, &TfrmCodeExplorer::view_editor_requested, this, [this] {
        // Focus goes to the current editor only when one is open.
        if (main_->EditorCount() > 0) main_->CurrentEditor()->setFocus();
    });
    connect(explorer_, &TfrmCodeExplorer::close_requested, this,
            [this] { main_->left_panel()->collapse(); });

    timer_ = new QTimer(this);
    timer_->setInterval(refresh_interval_ms);
    connect(timer_, &QTimer::timeout, this, &TExplorerLink::refresh);
    timer_->start();
    connect(main->left_panel(), &TCollapsePanel::mouse_entered, this, &TExplorerLink::refresh);
}

void TExplorerLink::tab_changed(TMySynEdit* document) {
    explorer_->point_at(document);
    emit document_changed(document);
}

void TExplorerLink::text_changed(TMySynEdit* document) {
    if (document == explorer_->document()) explorer_->text_changed();
}

void TExplorerLink::language_changed(TMySynEdit* document) {
    explorer_->point_at(document);
}

bool TExplorerLink::refresh() {
    bool refreshed_any = false;
    if (explorer_->is_pending()) {
        explorer_->refresh_now();
        refreshed_any = true;
    }
    // Each callback is optional; an empty std::function is skipped.
    if (class_refresh && class_refresh()) refreshed_any = true;
    if (refreshed_any) emit refreshed();
    return refreshed_any;
}

void TExplorerLink::routine_chosen(const QString& name, int declaration_line, int first_body_line,
                                   int last_body_line, bool from_tree) {
    TMySynEdit* document = explorer_->document();
    // With no document shown there is nothing to mark.
    if (document == nullptr) return;
    // Set before the marks, so the chart handler called below sees the new name.
    document->chart.function_name = name.toStdString();
    if (select_member_lines(document, declaration_line, first_body_line, last_body_line,
                            from_tree)) {
        if (chart_requested) chart_requested(document);
    } else if (chart_cleared) {
        chart_cleared(document);
    }
    // The caret line is shown whether the chart was requested or cleared.
    show_caret_line(document);
}

} // namespace quill
