/*
 * Builds the explorer options dialog and its category list, and moves choices between them and the
 * program-wide TCodeExplorerProperties record. The constructor reads that record to fill the
 * widgets, and accept() is the only caller of store() here, so Cancel leaves the record unchanged.
 * TCategoryList keeps each entry's category number and expanded mark in item data roles and draws
 * the mark as the entry's icon. It handles mark clicks, tooltips and drops itself instead of using
 * Qt's defaults. Category order travels as entry texts joined by ';', the form that
 * ordered_categories() parses back.
 */
#include "explorer/exploreroptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace quill {

namespace {

// Captions go through QString::fromLatin1, so they must stay Latin-1. An '&' marks the caption's
// shortcut letter, and the categories label passes its shortcut to the list through setBuddy.
const char* const options_caption = "Explorer Options";
const char* const explorer_page = "Explorer";
const char* const options_group = "Explorer options";
const char* const automatically_show_caption = "&Automatically show Explorer";
const char* const declaration_syntax_caption = "Show &declaration syntax";
const char* const sorting_group = "Explorer sorting";
const char* const alphabetical_caption = "Alpha&betical";
const char* const source_caption = "&Source";
const char* const categories_label = "Explorer ca&tegories:";
const char* const visible_hint = "Visible";
const char* const hidden_hint = "Hidden";
const char* const collapsed_hint = "Collapsed";
const char* const expanded_hint = "Expanded";
const char* const ok_caption = "OK";
const char* const cancel_caption = "Cancel";

// The mark: a box with a minus when expanded, with a plus when collapsed.
QIcon mark_icon(bool expanded) {
    // Draws a box at (3,3) with a horizontal bar at y = 7. Only the collapsed state adds the
    // vertical bar from (7,5) to (7,10), which turns the minus into a plus.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    p.drawRect(3, 3, 9, 9);
    p.setPen(Qt::black);
    p.drawLine(5, 7, 10, 7);
    if (!expanded) p.drawLine(7, 5, 7, 10);
    return QIcon(pixmap);
}

} // namespace

TCategoryList::TCategoryList(QWidget* parent) : QListWidget(parent) {
    // Single selection leaves one current entry, and that is the entry drop_current_onto moves.
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
}

void TCategoryList::add_category(int category, bool visible, bool expanded) {
    // `category` indexes explorer_categories directly, so it must lie in
    // 0..explorer_category_count-1. It is kept in category_role so store() can map any row back to
    // its category after reordering.
    auto* item = new QListWidgetItem(QString::fromLatin1(explorer_categories[category].text), this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                   Qt::ItemIsDragEnabled);
    item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    item->setData(category_role, category);
    item->setData(expanded_role, expanded);
    item->setIcon(mark_icon(expanded));
}

bool TCategoryList::expanded(int row) const {
    const QListWidgetItem* entry = item(row);
    return entry != nullptr && entry->data(expanded_role).toBool();
}

void TCategoryList::toggle_mark(int row) {
    QListWidgetItem* entry = item(row);
    if (entry == nullptr) return;
    // The role and the icon change together. Any other code that sets expanded_role must also
    // reset the icon with mark_icon.
    const bool on = !entry->data(expanded_role).toBool();
    entry->setData(expanded_role, on);
    entry->setIcon(mark_icon(on));
}

void TCategoryList::move_entry(int from, int onto) {
    // Equal or out-of-range rows change nothing. takeItem shifts the later rows up first, so
    // inserting at `onto` places the entry after the target when it moves down and before it when
    // it moves up. In A B C D, moving 0 onto 2 gives B C A D, and moving 3 onto 1 gives A D B C.
    if (from == onto || from < 0 || onto < 0 || from >= count() || onto >= count()) return;
    QListWidgetItem* entry = takeItem(from);
    insertItem(onto, entry);
    setCurrentRow(onto);
}

bool TCategoryList::drop_current_onto(const QPoint& at) {
    const QListWidgetItem* target = itemAt(at);
    // The moved entry is the current one, not one read from the drag data. The result is true even
    // when the point lies over the current entry itself and nothing moves.
    if (target == nullptr || currentRow() < 0) return false;
    move_entry(currentRow(), row(target));
    return true;
}

void TCategoryList::dropEvent(QDropEvent* event) {
    // The base dropEvent is never called, so Qt's own row move does not run. An ignored event ends
    // the drag with nothing changed.
    if (!drop_current_onto(event->position().toPoint())) {
        event->ignore();
        return;
    }
    // The entry has moved already; the drag must not remove anything afterwards.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

QRect TCategoryList::element_rect(int row, QStyle::SubElement element) const {
    const QListWidgetItem* entry = item(row);
    if (entry == nullptr) return {};
    // Rebuilds the style option for this item with the check, icon and text features set, so the
    // style reports where it really draws each part. visualRect makes the result viewport
    // coordinates, and a missing row gives an empty rect.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = indexFromItem(entry);
    option.index = index;
    option.rect = visualRect(index);
    option.text = entry->text();
    option.icon = entry->icon();
    option.checkState = entry->checkState();
    option.features |= QStyleOptionViewItem::HasCheckIndicator |
                       QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    return style()->subElementRect(element, &option, this);
}

QRect TCategoryList::mark_rect(int row) const {
    return element_rect(row, QStyle::SE_ItemViewItemDecoration);
}

QRect TCategoryList::check_rect(int row) const {
    return element_rect(row, QStyle::SE_ItemViewItemCheckIndicator);
}

QString TCategoryList::hint_at(const QPoint& at) const {
    const QListWidgetItem* entry = itemAt(at);
    if (entry == nullptr) return {};
    const int r = row(entry);
    if (mark_rect(r).contains(at))
        return QString::fromLatin1(expanded(r) ? expanded_hint : collapsed_hint);
    if (check_rect(r).contains(at))
        return QString::fromLatin1(entry->checkState() == Qt::Checked ? visible_hint : hidden_hint);
    return {};
}

void TCategoryList::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (const QListWidgetItem* entry = itemAt(at); entry != nullptr) {
            const int r = row(entry);
            // A left press on the mark toggles it and makes the row current without reaching
            // QListWidget. Every other press, including one on the check, gets the default
            // handling, which is what toggles visibility.
            if (mark_rect(r).contains(at)) {
                toggle_mark(r);
                setCurrentRow(r);
                event->accept();
                return;
            }
        }
    }
    QListWidget::mousePressEvent(event);
}

bool TCategoryList::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        // Every tooltip event is consumed here. An empty hint hides any tooltip still showing, and
        // the base class never shows item tooltips.
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = hint_at(help->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        return true;
    }
    return QListWidget::viewportEvent(event);
}

TfrmExplorerOptions::TfrmExplorerOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfrmExplorerOptions"));
    setWindowTitle(QString::fromLatin1(options_caption));
    const TCodeExplorerProperties& options = explorer_properties();

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget;
    pages->addTab(page, QString::fromLatin1(explorer_page));
    auto* page_layout = new QVBoxLayout(page);

    auto* top = new QHBoxLayout;
    auto* options_box = new QGroupBox(QString::fromLatin1(options_group), page);
    auto* options_layout = new QVBoxLayout(options_box);
    automatically_show_ = new QCheckBox(QString::fromLatin1(automatically_show_caption));
    declaration_syntax_ = new QCheckBox(QString::fromLatin1(declaration_syntax_caption));
    // The declaration-syntax box is disabled, but its state is still loaded here and written back
    // by store().
    declaration_syntax_->setEnabled(false);
    options_layout->addWidget(automatically_show_);
    options_layout->addWidget(declaration_syntax_);
    auto* sorting_box = new QGroupBox(QString::fromLatin1(sorting_group), page);
    auto* sorting_layout = new QVBoxLayout(sorting_box);
    alphabetical_ = new QRadioButton(QString::fromLatin1(alphabetical_caption));
    source_ = new QRadioButton(QString::fromLatin1(source_caption));
    sorting_layout->addWidget(alphabetical_);
    sorting_layout->addWidget(source_);
    top->addWidget(options_box);
    top->addWidget(sorting_box);
    page_layout->addLayout(top);

    auto* label = new QLabel(QString::fromLatin1(categories_label), page);
    list_ = new TCategoryList(page);
    label->setBuddy(list_);
    page_layout->addWidget(label);
    page_layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(QString::fromLatin1(ok_caption), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromLatin1(cancel_caption), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addWidget(buttons);

    // Filled from the program's options.
    automatically_show_->setChecked(options.automatically_show);
    declaration_syntax_->setChecked(options.show_declaration_syntax);
    (options.alphabetical_sorting ? alphabetical_ : source_)->setChecked(true);
    for (int c : options.ordered_categories())
        list_->add_category(c, options.visible[c], options.expanded[c]);
}

void TfrmExplorerOptions::store() const {
    TCodeExplorerProperties& options = explorer_properties();
    QStringList order;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* entry = list_->item(row);
        // Visibility and the mark are written by category number rather than row, so a reordered
        // list does not mix categories up. The row order survives only in category_order.
        const int c = entry->data(TCategoryList::category_role).toInt();
        order << entry->text();
        options.visible[c] = entry->checkState() == Qt::Checked;
        options.expanded[c] = list_->expanded(row);
    }
    options.category_order = order.join(QLatin1Char(';'));
    options.automatically_show = automatically_show_->isChecked();
    options.show_declaration_syntax = declaration_syntax_->isChecked();
    options.alphabetical_sorting = alphabetical_->isChecked();
}

void TfrmExplorerOptions::accept() {
    // store() runs before QDialog::accept, so the record is already updated when exec() returns
    // Accepted.
    store();
    QDialog::accept();
}

} // namespace quill
