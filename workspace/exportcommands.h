// The four "Export flowchart to ..." commands: their dialogs, created once,
// shown for the current document, and routed through the window's prompts.
#pragma once

#include "export/exportoptions.h"

#include <QObject>

namespace quill {

class TExportOptionsDialog;
class TMainform;
class TeditorDataModule;

class TExportCommands : public QObject {
    Q_OBJECT
public:
    TExportCommands(TMainform* main, TeditorDataModule* data);

    // The command names, in the Export menu's order.
    static constexpr const char* names[] = {"ac_visio", "ac_powerpoint", "ac_word", "ac_excel"};
    static office_app app_of(int i);

    TExportOptionsDialog* dialog(office_app app) const;

private:
    TExportOptionsDialog* dialogs_[4] = {};
};

} // namespace quill
