// The dialog of the explorer options: show and sorting choices, and the list of
// categories, each with a visible check and an expanded mark, in the order the
// tree shows them (drag an entry onto another to move it).
#pragma once

#include "explorer/explorerproperties.h"

#include <QDialog>
#include <QListWidget>

class QCheckBox;
class QRadioButton;

namespace quill {

// The category list: a check per entry (visible) and a mark (expanded) that a
// click switches.
class TCategoryList : public QListWidget {
    Q_OBJECT
public:
    static constexpr int category_role = Qt::UserRole + 1; // int: the category number
    static constexpr int expanded_role = Qt::UserRole + 2; // bool: the mark

    explicit TCategoryList(QWidget* parent = nullptr);

    void add_category(int category, bool visible, bool expanded);
    bool expanded(int row) const;
    void toggle_mark(int row);
    // Moves the entry at `from` into the place of the entry at `onto`.
    void move_entry(int from, int onto);
    // A drop at a viewport point: the current entry moves onto the entry there.
    bool drop_current_onto(const QPoint& at);
    // Where the mark of an entry is drawn, in viewport coordinates.
    QRect mark_rect(int row) const;
    QRect check_rect(int row) const;
    // The hint at a viewport point: the mark's or the check's state, else empty.
    QString hint_at(const QPoint& at) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QRect element_rect(int row, QStyle::SubElement element) const;
};

class TfrmExplorerOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExplorerOptions(QWidget* parent = nullptr);

    // Stores the dialog's choices into the program's explorer options.
    void store() const;

    QCheckBox* automatically_show() const { return automatically_show_; }
    QCheckBox* declaration_syntax() const { return declaration_syntax_; }
    QRadioButton* alphabetical() const { return alphabetical_; }
    QRadioButton* source_order() const { return source_; }
    TCategoryList* categories() const { return list_; }

    void accept() override;

private:
    QCheckBox* automatically_show_;
    QCheckBox* declaration_syntax_;
    QRadioButton* alphabetical_;
    QRadioButton* source_;
    TCategoryList* list_;
};

} // namespace quill
