/*
 * Creates one export options dialog per supported application. Each gets the settings, the data
 * folder and the layout engine, and its message, question, status and open-document callbacks are
 * wired to the main window. Two of the four also get a drawing-export callback that runs the
 * matching start routine with the layout engine. Each dialog opens for the current editor through
 * the export command of the same index, which the data module created.
 */
#include "workspace/exportcommands.h"

#include "export/excelexport.h"
#include "export/pptexport.h"
#include "exportui/exportdialog.h"
#include "workspace/datamod.h"
#include "workspace/umainform.h"

#include <QAction>

namespace quill {

// i must be 0 to 3; this order also indexes names[i] and dialogs_[i].
office_app TExportCommands::app_of(int i) {
    constexpr office_app apps[] = {office_app::visio, office_app::powerpoint, office_app::word,
                                   office_app::excel};
    return apps[i];
}

TExportCommands::TExportCommands(TMainform* main, TeditorDataModule* data) : QObject(main) {
    for (int i = 0; i < 4; ++i) {
        auto* d = new TExportOptionsDialog(app_of(i), &data->settings, data->data_folder,
                                           &data->layout_engine(), main);
        d->message = [main, d](const QString& text) { main->prompts().message(d, text); };
        d->warning_yes_no = [main](const QString& text) { return main->WarningYesNo(text); };
        d->status = [main](const QString& text) { main->ShowStatusMessage(text); };
        d->open_document = [](const QString& path) { TMainform::ShellOpen(path); };
        if (app_of(i) == office_app::excel || app_of(i) == office_app::powerpoint) {
            txml2script* engine = &data->layout_engine();
            const bool excel = app_of(i) == office_app::excel;
            // Fills error with the report even on success and returns whether the file was saved.
            d->drawing_export = [engine, excel](const drawing_request& r, QString& error) {
                const office_start_result done =
                    excel ? run_excel_start(r, *engine) : run_powerpoint_start(r, *engine);
                error = QString::fromStdString(done.report());
                return done.saved();
            };
        }
        dialogs_[i] = d;
        connect(data->action(QString::fromLatin1(names[i])), &QAction::triggered, d,
                [main, d] { d->show_for(main->CurrentEditor()); });
    }
}

// nullptr for an application that has no dialog.
TExportOptionsDialog* TExportCommands::dialog(office_app app) const {
    for (int i = 0; i < 4; ++i)
        if (app_of(i) == app) return dialogs_[i];
    return nullptr;
}

} // namespace quill
