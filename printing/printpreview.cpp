/*
 * Wraps QPrintPreviewWidget around the job's printer: whenever the widget asks for pages, the job
 * prints into it, so the preview shows what TPrintJob::print draws. Tool bar actions are built
 * from a table and looked up again by name. Page moves go through go_to, which clamps the page and
 * updates the page panel. The zoom state lives in whole_page_ and scale_ and changes through the
 * zoom menu, the Zoom button and mouse clicks on the preview's view, while action status tips land
 * in the left status panel.
 */
#include "printing/printpreview.h"

#include "printing/printtexts.h"
#include "printing/printjob.h"

#include <QAction>
#include <QEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintPreviewWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qsciprinter.h>

#include <algorithm>

namespace quill {

namespace {

struct preview_command {
    const char* name;
    // "First|Go to first page" gives the tool tip "First" and the status tip "Go to first page".
    const char* hint; // short and long hint, split at '|'
    QKeyCombination key;
};
const preview_command preview_commands[] = {
    {"First", "First|Go to first page", Qt::ALT | Qt::Key_F},
    {"Prev", "Previous|Go to previous page", Qt::ALT | Qt::Key_P},
    {"Next", "Next|Go to next page", Qt::ALT | Qt::Key_N},
    {"Last", "Last|Go to last page", Qt::ALT | Qt::Key_L},
    {"Zoom", "Zoom|Zoom In/Out", Qt::ALT | Qt::Key_Z},
    {"Print", "Print|Print the document", Qt::CTRL | Qt::Key_P},
    {"Close", "Close|Close Print Preview", Qt::ALT | Qt::Key_C},
};
const char* const whole_page_item = "Whole page";
const char* const page_width_item = "Page width";
const int zoom_percents[] = {25, 50, 100, 200, 400};
// These limits bound click zooming and the scale read back after fitting to page width.
constexpr int min_scale = 25;
constexpr int max_scale = 400;

void set_hint(QAction* action, const QString& hint) {
    // Without '|' the whole hint serves as both tool tip and status tip.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? hint : hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

} // namespace

// Left button: whole page gives 100, and 300 gives 400 because 600 is capped. Other button: 30
// gives 25 because 15 is raised to the floor, and integer halving turns 75 into 37.
int preview_click_scale(bool whole_page, int scale, bool left_button) {
    if (left_button) return whole_page ? 100 : std::min(scale * 2, max_scale);
    return std::max(scale / 2, min_scale);
}

TTestPrintPreviewDlg::TTestPrintPreviewDlg(TPrintJob& job, QWidget* parent)
    : QDialog(parent), job_(job) {
    setObjectName(QStringLiteral("TTestPrintPreviewDlg"));
    setWindowTitle(QString::fromLatin1(messages::print_preview));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new QToolBar(this);
    bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    column->addWidget(bar_);
    preview_ = new QPrintPreviewWidget(&job.printer(), this);
    column->addWidget(preview_, 1);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // Panel 0 (400 px) shows status tips; panel 1 (100 px) shows the current page.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(status);
        panels_[i]->setFixedWidth(i == 0 ? 400 : 100);
        status->addWidget(panels_[i]);
    }
    column->addWidget(status);

    for (const auto& c : preview_commands) {
        const QString name = QString::fromLatin1(c.name);
        auto* action = new QAction(name, this);
        action->setObjectName(name);
        set_hint(action, QString::fromLatin1(c.hint));
        action->setShortcut(QKeySequence(c.key));
        addAction(action);
        bar_->addAction(action);
        commands_ << action;
    }
    zoom_menu_ = new QMenu(this);
    connect(zoom_menu_->addAction(QString::fromLatin1(whole_page_item)), &QAction::triggered, this,
            &TTestPrintPreviewDlg::set_whole_page);
    connect(zoom_menu_->addAction(QString::fromLatin1(page_width_item)), &QAction::triggered, this,
            &TTestPrintPreviewDlg::set_page_width);
    for (int percent : zoom_percents)
        connect(zoom_menu_->addAction(QStringLiteral("%1%").arg(percent)), &QAction::triggered,
                this, [this, percent] { set_scale(percent); });
    // The Zoom button gets the menu in MenuButtonPopup mode: clicking the button itself triggers
    // Zoom (whole page), while its arrow opens the sizes.
    command(QStringLiteral("Zoom"))->setMenu(zoom_menu_);
    if (auto* button =
            qobject_cast<QToolButton*>(bar_->widgetForAction(command(QStringLiteral("Zoom")))))
        button->setPopupMode(QToolButton::MenuButtonPopup);

    connect(command(QStringLiteral("First")), &QAction::triggered, this, [this] { go_to(1); });
    connect(command(QStringLiteral("Prev")), &QAction::triggered, this,
            [this] { go_to(page() - 1); });
    connect(command(QStringLiteral("Next")), &QAction::triggered, this,
            [this] { go_to(page() + 1); });
    connect(command(QStringLiteral("Last")), &QAction::triggered, this,
            [this] { go_to(page_count()); });
    connect(command(QStringLiteral("Zoom")), &QAction::triggered, this,
            &TTestPrintPreviewDlg::set_whole_page);
    connect(command(QStringLiteral("Print")), &QAction::triggered, this,
            &TTestPrintPreviewDlg::print_now);
    connect(command(QStringLiteral("Close")), &QAction::triggered, this, &QDialog::accept);

    // The preview widget draws on the job's printer, so print() paints the preview pages; the
    // printer pointer passed in is not needed.
    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter*) { job_.print(); });
    connect(preview_, &QPrintPreviewWidget::previewChanged, this,
            &TTestPrintPreviewDlg::page_changed);
    // Mouse presses on the view's viewport go to eventFilter; if no view is found, clicks get no
    // special handling.
    if (auto* view = preview_->findChild<QGraphicsView*>())
        view->viewport()->installEventFilter(this);
    set_whole_page();
    resize(900, 700);
}

// A linear search by object name, giving nullptr for an unknown name.
QAction* TTestPrintPreviewDlg::command(const QString& name) const {
    for (QAction* a : commands_)
        if (a->objectName() == name) return a;
    return nullptr;
}

QString TTestPrintPreviewDlg::status_text(int panel) const {
    // Only panels 0 and 1 exist; any other index gives an empty string.
    return panel == 0 || panel == 1 ? panels_[panel]->text() : QString();
}

void TTestPrintPreviewDlg::refresh() {
    // Makes the widget ask for pages again, which reruns job_.print().
    preview_->updatePreview();
    go_to(1);
}

int TTestPrintPreviewDlg::page() const {
    return preview_->currentPage();
}

int TTestPrintPreviewDlg::page_count() const {
    return preview_->pageCount();
}

void TTestPrintPreviewDlg::go_to(int page) {
    // The page is clamped to 1..page_count; with no pages it still asks for page 1.
    preview_->setCurrentPage(std::clamp(page, 1, std::max(1, page_count())));
    page_changed();
}

bool TTestPrintPreviewDlg::whole_page() const {
    return whole_page_;
}

int TTestPrintPreviewDlg::scale() const {
    // scale_ keeps the last percentage while whole-page mode is on, but callers see 100.
    return whole_page_ ? 100 : scale_;
}

void TTestPrintPreviewDlg::set_scale(int percent) {
    whole_page_ = false;
    scale_ = percent;
    // 200 % becomes a zoom factor of 2.0.
    preview_->setZoomFactor(percent / 100.0);
}

void TTestPrintPreviewDlg::set_whole_page() {
    whole_page_ = true;
    preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
    preview_->fitInView();
}

void TTestPrintPreviewDlg::set_page_width() {
    whole_page_ = false;
    preview_->fitToWidth();
    // Reads the fitted zoom back and clamps it to 25..400, so later clicks double or halve the
    // scale on screen; a fitted 0.87 gives 87.
    scale_ = std::clamp(static_cast<int>(preview_->zoomFactor() * 100), min_scale, max_scale);
}

void TTestPrintPreviewDlg::click(bool left_button) {
    // Passes scale_, not scale(): in whole-page mode the left button still goes to 100, but
    // another button halves the last kept percentage.
    set_scale(preview_click_scale(whole_page_, scale_, left_button));
}

void TTestPrintPreviewDlg::page_changed() {
    panels_[1]->setText(QStringLiteral(" Page: ") + QString::number(page()));
}

void TTestPrintPreviewDlg::print_now() {
    job_.print();
}

void TTestPrintPreviewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The pages are laid out again on every show, so job changes made while the dialog was hidden
    // appear.
    refresh();
    const QString printer = job_.printer().printerName();
    // When the printer has a name, the Print hint names it; otherwise the table's hint stays.
    if (!printer.isEmpty())
        set_hint(command(QStringLiteral("Print")), QStringLiteral("Print (") + printer +
                                                       QStringLiteral(")|Print the document on ") +
                                                       printer);
}

bool TTestPrintPreviewDlg::event(QEvent* event) {
    // Status tips of hovered actions reach the dialog as events; panel 0 shows them, and the event
    // is still passed on.
    if (event->type() == QEvent::StatusTip)
        panels_[0]->setText(QStringLiteral("  ") + static_cast<QStatusTipEvent*>(event)->tip());
    return QDialog::event(event);
}

bool TTestPrintPreviewDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        click(static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        // The press is consumed, so the view does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quill
