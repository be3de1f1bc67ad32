// The print commands: Page Setup, Printer Setup, Print Preview and Print, with
// the one print job of the program and its two dialogs.
#pragma once

#include "printing/printjob.h"

#include <QObject>

namespace quill {

class TMainform;
class TPageSetupDlg;
class TTestPrintPreviewDlg;

class TPrinting : public QObject {
    Q_OBJECT
public:
    explicit TPrinting(TMainform* main);
    // The dialogs go before the job they show.
    ~TPrinting() override;

    TPrintJob job;
    TPageSetupDlg* page_setup = nullptr;
    TTestPrintPreviewDlg* preview = nullptr;

    // The job takes the current document and its tab caption as the title.
    void take_current_document();

    void FilePageSetup();
    void FilePrinterSetupCmd();
    void FilePrintPreviewCmd();
    void FilePrintCmd();

private:
    TMainform* main_;
};

} // namespace quill
