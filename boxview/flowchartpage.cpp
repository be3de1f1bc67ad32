/*
 * Hosts the box diagram page: a scroll area whose widget is a connect panel, with a diagram and a
 * module built on it, and a progress bar floating over the viewport. Building, selecting and
 * clearing are passed to the module, whose box clicks become the page's own signal and whose
 * progress signals show, place and hide the bar.
 */
#include "boxview/flowchartpage.h"

#include "layout/xmls2script.h"

#include <QProgressBar>
#include <QResizeEvent>

namespace quill {

TFlowchartBoxPage::TFlowchartBoxPage(QWidget* parent, txml2script* engine)
    : QScrollArea(parent), engine_(engine) {
    // With no engine given the page owns one, and engine_ then points into own_engine_, which
    // lives as long as the page.
    if (engine_ == nullptr) {
        own_engine_ = std::make_unique<txml2script>();
        engine_ = own_engine_.get();
    }
    // Not resizable: the panel keeps the size it gives itself, and that size sets the scroll
    // range.
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    panel_ = new TConnectPanel(this);
    setWidget(panel_);
    diagram_ = new TRtfdDiagram(panel_, this, this);
    module_ = new TMainModule(diagram_, this);
    connect(module_, &TMainModule::box_clicked, this, &TFlowchartBoxPage::box_clicked);

    progress_ = new QProgressBar(this);
    progress_->setFormat(QStringLiteral("Building the diagram: %p%"));
    progress_->setTextVisible(true);
    progress_->hide();
    connect(module_, &TMainModule::build_progress, this, [this](int done, int total) {
        progress_->setRange(0, total);
        progress_->setValue(done);
        place_progress_bar();
        progress_->show();
        progress_->raise();
    });
    connect(module_, &TMainModule::build_ended, progress_, &QWidget::hide);
}

TFlowchartBoxPage::~TFlowchartBoxPage() = default;

bool TFlowchartBoxPage::build(TMySynEdit* doc, int level, const QString& function_name,
                              int display_mode) {
    return module_->build(doc, *engine_, level, function_name, display_mode);
}

void TFlowchartBoxPage::select_highlighted(TMySynEdit* doc) {
    module_->select_highlighted(doc);
}

void TFlowchartBoxPage::clear() {
    module_->clear();
}

void TFlowchartBoxPage::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    place_progress_bar();
}

// In the middle of the visible area, at most 300 pixels wide.
void TFlowchartBoxPage::place_progress_bar() {
    // The bar and the viewport are both children of the scroll area, so this geometry is in the
    // bar's coordinates. A viewport 200 wide gives w = 180, centred on it.
    const QRect area = viewport()->geometry();
    const int w = std::min(300, std::max(0, area.width() - 20));
    const int h = progress_->sizeHint().height();
    progress_->setGeometry(area.center().x() - w / 2, area.center().y() - h / 2, w, h);
}

} // namespace quill
