#include "boxview/flowchartpage.h"

#include "layout/xmls2script.h"

namespace quill {

TFlowchartBoxPage::TFlowchartBoxPage(QWidget* parent, txml2script* engine)
    : QScrollArea(parent), engine_(engine) {
    if (engine_ == nullptr) {
        own_engine_ = std::make_unique<txml2script>();
        engine_ = own_engine_.get();
    }
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    panel_ = new TConnectPanel(this);
    setWidget(panel_);
    diagram_ = new TRtfdDiagram(panel_, this, this);
    module_ = new TMainModule(diagram_, this);
    connect(module_, &TMainModule::box_clicked, this, &TFlowchartBoxPage::box_clicked);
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

} // namespace quill
