// The export options dialogs of the Visio, Word, Excel and PowerPoint
// exports: a "General" page (sizes, spacing, page, paths, what to show) and a
// "Keywords" page (the 36 texts of shapes and connectors), kept in the
// settings file, checked on "Start", which then runs the export.
#pragma once

#include "export/exportoptions.h"
#include "export/visioexport.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace quill {

class THistoryComboBox;
class TMySynEdit;
class ini_file;
class txml2script;

// The settings key that lets a finished export open in the desktop's program.
inline constexpr const char* open_result_section = "export";
inline constexpr const char* open_result_key = "openresult";

class TExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    TExportOptionsDialog(office_app app, ini_file* settings, const QString& program_folder,
                         txml2script* engine, QWidget* parent = nullptr);

    office_app app() const { return app_; }

    // The command: shows the dialog for a document (its file name, routine and chart).
    void show_for(TMySynEdit* document);
    // "Start": the checks, then the export.
    void start();

    // The fields as typed, and typed in.
    export_form form() const;
    void set_form(const export_form& form);

    // What the dialog asks and tells; the workspace routes these through its
    // prompts, tests answer them.
    std::function<void(const QString&)> message;
    std::function<bool(const QString&)> warning_yes_no; // captioned "Warning"
    std::function<void(const QString&)> status;         // one line for the status bar
    // Opens a finished file in the desktop's program.
    std::function<void(const QString&)> open_document;
    // The Word, Excel and PowerPoint exports; unset, Start says none is built in.
    std::function<bool(const drawing_request&, QString& error)> drawing_export;
    // The choosers behind "Set Font", the font colour and the fill colour.
    std::function<bool(QFont&)> choose_font;
    std::function<bool(QColor&, const QString& title)> choose_colour;

    // The path of the last drawing saved.
    const QString& last_output() const { return last_output_; }
    QTabWidget* pages() const { return pages_; }
    QWidget* field(option_field f) const;
    QLineEdit* keyword_edit(int index) const { return keywords_[index]; }
    QToolButton* keyword_reset(int index) const { return resets_[index]; }

protected:
    void done(int result) override;

private:
    void build_general();
    void build_keywords();
    void read_settings();
    void write_settings();
    void refresh_font_labels();
    void upper_defaults();
    void lower_defaults();
    void set_font_from(const QFont& font);
    void show_event(const check_event& event);
    void run_visio(const check_report& report, const export_form& form);
    void run_drawing(const check_report& report, const export_form& form);
    void run_word(const drawing_request& request);
    void finished(const QString& path);
    bool may_open() const;

    office_app app_;
    ini_file* settings_;
    QString program_folder_;
    txml2script* engine_;
    TMySynEdit* document_ = nullptr;
    QString file_name_, function_name_;
    QString last_output_;

    QTabWidget* pages_ = nullptr;
    QHash<int, QWidget*> fields_; // option_field -> widget
    QHash<QString, QCheckBox*> boxes_;
    QCheckBox* open_after_ = nullptr;
    QLabel* font_name_label_ = nullptr;
    QLabel* font_size_label_ = nullptr;
    QToolButton* colour_box_ = nullptr;
    QToolButton* font_colour_ = nullptr;
    QLineEdit* keywords_[keyword_count] = {};
    QToolButton* resets_[keyword_count] = {};
    export_form extra_; // font and colours, which have no edit field
};

// The four dialogs under the names the program knows them by.
class Tfmvisio : public TExportOptionsDialog {
public:
    Tfmvisio(ini_file* settings, const QString& folder, txml2script* engine,
             QWidget* parent = nullptr)
        : TExportOptionsDialog(office_app::visio, settings, folder, engine, parent) {}
};
class Tfmword : public TExportOptionsDialog {
public:
    Tfmword(ini_file* settings, const QString& folder, txml2script* engine,
            QWidget* parent = nullptr)
        : TExportOptionsDialog(office_app::word, settings, folder, engine, parent) {}
};
class Tfmexcel : public TExportOptionsDialog {
public:
    Tfmexcel(ini_file* settings, const QString& folder, txml2script* engine,
             QWidget* parent = nullptr)
        : TExportOptionsDialog(office_app::excel, settings, folder, engine, parent) {}
};
class Tfmpowerpoint : public TExportOptionsDialog {
public:
    Tfmpowerpoint(ini_file* settings, const QString& folder, txml2script* engine,
                  QWidget* parent = nullptr)
        : TExportOptionsDialog(office_app::powerpoint, settings, folder, engine, parent) {}
};

} // namespace quill
