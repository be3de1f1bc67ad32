// The Page Setup dialog: margins in a chosen unit, print options, and the
// three-part header and footer edited as lines of text with their own fonts.
#pragma once

#include "printing/printjob.h"

#include <QDialog>
#include <QList>

#include <functional>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTextEdit;

namespace quill {

class TColourSwatch;

class TPageSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPageSetupDlg(QWidget* parent = nullptr);

    // Fills the dialog from the job.
    void set_job(const TPrintJob& job);
    // Writes the dialog into the job; false after "Invalid number!" (the
    // margins read before the bad box are taken, nothing after it).
    bool apply_to(TPrintJob& job);

    // How the dialog reports a bad number and asks for fonts and colours
    // (message and font and colour dialogs unless replaced).
    std::function<void(const QString&)> report_error;
    std::function<bool(QFont&)> choose_font;
    std::function<bool(QColor&)> choose_colour;

    // The controls, for the keyboard and for tests.
    QTabWidget* tabs() const { return tabs_; }
    QComboBox* units_box() const { return units_; }
    QLineEdit* number_box(margin_field f) const { return numbers_[f]; }
    QCheckBox* check_box(const QString& caption) const;
    // Box 0 left, 1 centre, 2 right, of the header (part 0) or footer (part 1).
    QTextEdit* text_box(int part, int box) const { return boxes_[part][box]; }
    QTextEdit* current_box() const { return current_; }
    QAction* command(const QString& caption) const;
    TColourSwatch* swatch(int part, bool shading) const { return swatches_[part][shading]; }
    QAbstractButton* colour_button(int part, bool shading) const;

private:
    struct part_controls;
    QWidget* make_margins_tab();
    QWidget* make_header_footer_tab();
    QWidget* make_part(int part);
    void unit_chosen(int index);
    void show_margins();
    void update_commands();
    void line_style(const std::function<void(QFont&)>& change, bool ask_font);
    void fill_part(int part, const hf_part& from);
    void read_part(int part, hf_part& to) const;

    QTabWidget* tabs_;
    QComboBox* units_;
    QLineEdit* numbers_[margin_field_count];
    QList<QCheckBox*> checks_;
    QTextEdit* boxes_[2][3];
    QCheckBox* mirror_position_[2];
    QCheckBox* frame_line_[2];
    QCheckBox* frame_box_[2];
    QCheckBox* frame_shadow_[2];
    TColourSwatch* swatches_[2][2];
    QAbstractButton* colour_buttons_[2][2];
    QList<QAction*> commands_;
    QTextEdit* current_ = nullptr;
    print_margins margins_; // for changing the unit
    int shown_unit_ = 0;
    bool unit_changing_ = false;
};

// A colour field: filled with its colour, with a dotted outline.
class TColourSwatch : public QWidget {
    Q_OBJECT
public:
    explicit TColourSwatch(QWidget* parent = nullptr);
    QColor colour() const { return colour_; }
    void set_colour(const QColor& c);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

} // namespace quill
