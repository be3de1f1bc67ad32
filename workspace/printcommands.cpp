/*
 * Runs the four print commands on one TPrintJob owned by this object. The page-setup dialog and
 * the preview are built with the main window as their parent; the preview is constructed with the
 * job, and the page-setup dialog is loaded from and applied to it. Every dialog runs through the
 * main window's prompts, so without a user each takes its rejected default and nothing is printed.
 * Preview and Print point the job at the current editor and its tab caption before they show or
 * print anything.
 */
#include "workspace/printcommands.h"

#include "editor/mysynedit.h"
#include "printing/pagesetup.h"
#include "printing/printpreview.h"
#include "workspace/umainform.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <Qsci/qsciprinter.h>

#include <exception>

namespace quill {

namespace {
const char* const check_printer = "Please check your printer ";
}

TPrinting::TPrinting(TMainform* main) : QObject(main), main_(main) {
    setObjectName(QStringLiteral("printing"));
    page_setup = new TPageSetupDlg(main);
    // Page-setup errors are shown through the main window's prompts, so they follow the same
    // no-user rule as the other messages.
    page_setup->report_error = [main](const QString& text) { main->prompts().error(main, text); };
    preview = new TTestPrintPreviewDlg(job, main);
}

// The dialogs have the main window, not this object, as their parent, so they are deleted here
// explicitly.
TPrinting::~TPrinting() {
    delete preview;
    delete page_setup;
}

void TPrinting::take_current_document() {
    TMySynEdit* ed = main_->CurrentEditor();
    job.set_editor(ed);
    job.title = main_->tab_caption(ed);
}

void TPrinting::FilePageSetup() {
    page_setup->set_job(job);
    // Only an accepted dialog is written back into the job; Cancel leaves the job's settings as
    // they were.
    if (main_->prompts().run_dialog(*page_setup) == QDialog::Accepted) page_setup->apply_to(job);
}

void TPrinting::FilePrinterSetupCmd() {
    QPageSetupDialog dialog(&job.printer(), main_);
    main_->prompts().run_dialog(dialog);
}

void TPrinting::FilePrintPreviewCmd() {
    try {
        // An invalid printer is turned into an exception so that it reaches the same "check your
        // printer" message as any std::exception raised while preparing or running the preview.
        if (!job.printer().isValid()) throw std::runtime_error("no printer");
        take_current_document();
        preview->setWindowState(preview->windowState() | Qt::WindowMaximized);
        main_->prompts().run_dialog(*preview);
    } catch (const std::exception&) {
        main_->prompts().message(main_, QString::fromLatin1(check_printer));
    }
}

void TPrinting::FilePrintCmd() {
    QPrintDialog dialog(&job.printer(), main_);
    // A cancelled print dialog returns before the job takes the document, so nothing is printed.
    if (main_->prompts().run_dialog(dialog) != QDialog::Accepted) return;
    take_current_document();
    job.print();
}

} // namespace quill
