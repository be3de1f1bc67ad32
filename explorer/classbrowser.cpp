/*
 * Shows the statements of a TCppParser as a tree: rebuild clears the tree and refills it, with
 * add_members nesting each class's members under it and, when asked, the non-private members of
 * its ancestors, and sort_level then orders every level by kind and name. nodes_ maps a statement
 * id to its own node, which select_statement and rebuild's reselection use. The setters store
 * their option and rebuild. When colours are on, the delegate paints a node from its statement id
 * in three parts, and a left-button release emits member_selected with the file and lines to show.
 */
#include "explorer/classbrowser.h"

#include "explorer/cppparser.h"

#include <QApplication>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>
#include <set>

namespace quill {

namespace {

// Fixed colours of the painted parts: the type, the arguments, and the name of an inherited
// member.
const QColor type_colour(0, 110, 110);
const QColor arguments_colour(120, 120, 120);
const QColor inherited_colour(128, 128, 128);

// Private is red and protected amber, inherited protected included; every other number, public and
// inherited public among them, is green.
QColor scope_colour(int number) {
    switch (number) {
    case TClassBrowser::variable_private:
    case TClassBrowser::method_private:
        return QColor(200, 40, 40);
    case TClassBrowser::variable_protected:
    case TClassBrowser::method_protected:
    case TClassBrowser::inherited_method_protected:
    case TClassBrowser::inherited_variable_protected:
        return QColor(220, 160, 0);
    default:
        return QColor(30, 150, 60);
    }
}

// Our own images: a folder, a class box, small bars for variables and
// diamonds for methods, in the colour of their scope; inherited ones hollow.
QPixmap draw_image(int number) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Treats every number from inherited_method_protected on as inherited, so the inherited images
    // must come last in the numbering.
    const bool inherited = number >= TClassBrowser::inherited_method_protected;
    const bool method = number == TClassBrowser::method_private ||
                        number == TClassBrowser::method_protected ||
                        number == TClassBrowser::method_public ||
                        number == TClassBrowser::inherited_method_protected ||
                        number == TClassBrowser::inherited_method_public;
    // globals is a folder and classes a box with a C; other numbers are methods (a diamond) or
    // variables (a bar).
    if (number == TClassBrowser::globals) {
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(1, 4, 13, 9);
        p.drawRect(1, 2, 6, 2);
    } else if (number == TClassBrowser::classes) {
        p.setPen(QColor(20, 60, 140));
        p.setBrush(QColor(90, 140, 220));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
        p.setPen(Qt::white);
        QFont font = QApplication::font();
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("C"));
    } else if (method) {
        QPainterPath diamond;
        diamond.moveTo(8, 2);
        diamond.lineTo(14, 8);
        diamond.lineTo(8, 14);
        diamond.lineTo(2, 8);
        diamond.closeSubpath();
        p.setPen(scope_colour(number).darker(140));
        // Inherited images are hollow: white inside, with the outline in the scope colour.
        p.setBrush(inherited ? QBrush(Qt::white) : QBrush(scope_colour(number)));
        p.drawPath(diamond);
    } else {
        p.setPen(scope_colour(number).darker(140));
        p.setBrush(inherited ? QBrush(Qt::white) : QBrush(scope_colour(number)));
        p.drawRect(QRectF(2.5, 5.5, 11, 5));
    }
    return pixmap;
}

// Kind order of the sorted levels.
int kind_rank(const cpp_statement* s) {
    // A node whose statement is not found ranks -1 and sorts before every kind.
    return s == nullptr ? -1 : static_cast<int>(s->kind);
}

// Paints a node's statement in parts: its type, its name in bold, its arguments.
class statement_delegate : public QStyledItemDelegate {
public:
    explicit statement_delegate(TClassBrowser* browser)
        : QStyledItemDelegate(browser), browser_(browser) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const int id = index.data(TClassBrowser::statement_role).toInt();
        // Without a parser, with colours off, or with an id the parser no longer knows, the node
        // is painted as plain text.
        const cpp_statement* s =
            browser_->parser() && browser_->use_colours() ? browser_->parser()->find(id) : nullptr;
        if (s == nullptr) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Draws the background, selection and icon with the text left out, then asks the style
        // where the text would go.
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter);
        const QRect text_area =
            QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &plain);
        const bool selected = option.state & QStyle::State_Selected;
        const bool inherited = index.data(TClassBrowser::inherited_role).toBool();
        struct part {
            QString text;
            QColor colour;
            bool bold;
        };
        // An inherited member's name is grey; when the row is selected, every part takes the
        // highlighted text colour instead.
        const QColor name_colour = inherited ? inherited_colour : option.palette.text().color();
        // The type gets two spaces before it and one after when there is a type, then comes the
        // bold name, then the arguments with two spaces after, as in "  int count(int n)  ".
        const part parts[] = {
            {QStringLiteral("  ") + QString::fromStdString(s->type) +
                 (s->type.empty() ? QString() : QStringLiteral(" ")),
             type_colour, false},
            {QString::fromStdString(s->display_name), name_colour, true},
            {QString::fromStdString(s->arguments) + QStringLiteral("  "), arguments_colour, false},
        };
        painter->save();
        int x = text_area.left();
        for (const part& p : parts) {
            QFont font = option.font;
            font.setBold(p.bold);
            painter->setFont(font);
            painter->setPen(selected ? option.palette.highlightedText().color() : p.colour);
            const QFontMetrics metrics(font);
            painter->drawText(QRect(x, text_area.top(), text_area.right() - x, text_area.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, p.text);
            // Each part starts where the last one ended; once x passes the right edge, the
            // remaining parts are not drawn.
            x += metrics.horizontalAdvance(p.text);
            if (x >= text_area.right()) break;
        }
        painter->restore();
    }

    // The base measures the display text in the plain font, but the painted name is bold, so the
    // width is taken in bold plus 24 pixels of room.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QFont bold = option.font;
        bold.setBold(true);
        const QString text = index.data(Qt::DisplayRole).toString();
        size.setWidth(std::max(size.width(), QFontMetrics(bold).horizontalAdvance(text) + 24));
        return size;
    }

private:
    TClassBrowser* browser_;
};

} // namespace

// Read-only, one column without a header, one selection at a time; the delegate paints every row.
TClassBrowser::TClassBrowser(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TClassBrowser"));
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new statement_delegate(this));
    setMouseTracking(true);
}

void TClassBrowser::set_parser(const TCppParser* parser) {
    parser_ = parser;
    rebuild();
}

void TClassBrowser::set_filter(show_filter filter) {
    filter_ = filter;
    rebuild();
}

void TClassBrowser::set_current_file(const QString& path) {
    // The path is kept only while the filter is current_file.
    if (filter_ != show_filter::current_file) return;
    current_file_ = path;
    const std::string file = path.toStdString();
    std::string last;
    // header_ is the first existing file with a header extension, else the last name
    // first_existing_with tried; source_ is found the same way for source extensions. shown() then
    // matches declarations against either one.
    std::string header = first_existing_with(file, {".h", ".hpp", ".hh"}, &last);
    header_ = QString::fromStdString(header.empty() ? last : header);
    source_ = QString::fromStdString([&] {
        std::string tried;
        const std::string found = first_existing_with(file, {".c", ".cpp", ".cc"}, &tried);
        return found.empty() ? tried : found;
    }());
    rebuild();
}

void TClassBrowser::set_show_inherited(bool on) {
    show_inherited_ = on;
    rebuild();
}

void TClassBrowser::set_use_colours(bool on) {
    use_colours_ = on;
    rebuild();
}

// all uses the parser's visible flag, project its in_project flag, and current_file the header or
// source pair found by set_current_file, with nothing shown while no current file is set.
bool TClassBrowser::shown(const cpp_statement& s) const {
    switch (filter_) {
    case show_filter::all:
        return s.visible;
    case show_filter::project:
        return s.in_project;
    case show_filter::current_file:
        return !current_file_.isEmpty() && (same_name(s.declaration_file, header_.toStdString()) ||
                                            same_name(s.declaration_file, source_.toStdString()));
    }
    return false;
}

// Example: an inherited protected constructor gives inherited_method_protected, and a public
// variable of the class itself gives variable_public. Kinds that are neither method, variable nor
// class give -1 and no icon.
int TClassBrowser::image_of(const cpp_statement& s, bool inherited) {
    const bool method = s.kind == statement_kind::function ||
                        s.kind == statement_kind::constructor ||
                        s.kind == statement_kind::destructor;
    const bool variable = s.kind == statement_kind::variable || s.kind == statement_kind::enum_kind;
    if (s.kind == statement_kind::class_kind) return classes;
    if (!method && !variable) return -1;
    // Scope "none" shows as published, which shares the public images.
    const statement_scope scope =
        s.scope == statement_scope::none ? statement_scope::published : s.scope;
    if (inherited) {
        if (scope == statement_scope::protected_scope)
            return method ? inherited_method_protected : inherited_variable_protected;
        return method ? inherited_method_public : inherited_variable_public;
    }
    switch (scope) {
    case statement_scope::private_scope:
        return method ? method_private : variable_private;
    case statement_scope::protected_scope:
        return method ? method_protected : variable_protected;
    default:
        return method ? method_public : variable_public;
    }
}

// The images are drawn once, on first use; a number outside 0 to image_count-1, such as -1 from
// image_of, gets an empty icon.
QIcon TClassBrowser::image_icon(int number) {
    static const auto images = [] {
        std::array<QIcon, image_count> all;
        for (int i = 0; i < image_count; ++i)
            all[i] = QIcon(draw_image(i));
        return all;
    }();
    return number >= 0 && number < image_count ? images[number] : QIcon();
}

QTreeWidgetItem* TClassBrowser::add_node(QTreeWidgetItem* parent, const cpp_statement& s,
                                         bool inherited) {
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    // With colours the text is the full statement text padded by two spaces, which the delegate
    // paints over but sizeHint measures; without colours it is the display name alone.
    node->setText(0, use_colours_ ? QStringLiteral("  ") + QString::fromStdString(s.text) +
                                        QStringLiteral("  ")
                                  : QString::fromStdString(s.display_name));
    node->setData(0, statement_role, s.id);
    node->setData(0, inherited_role, inherited);
    const int number = image_of(s, inherited);
    node->setData(0, image_role, number);
    if (number >= 0) node->setIcon(0, image_icon(number));
    node->setToolTip(0, QStringLiteral("%1 %2").arg(QString::fromLatin1(kind_text(s.kind)),
                                                    QString::fromStdString(s.full_name)));
    // Only the first own node of an id is recorded, and inherited copies never are, so selecting
    // an id goes to the member in its own class.
    if (!inherited && nodes_.count(s.id) == 0) nodes_[s.id] = node;
    return node;
}

// class_id -1 lists the statements without a parent. Nested classes under a class get
// listing_member true, so only the outermost listed class adds inherited members.
void TClassBrowser::add_members(QTreeWidgetItem* parent, int class_id, bool listing_member) {
    for (const cpp_statement& s : parser_->statements()) {
        if (s.parent_id != class_id || !shown(s)) continue;
        QTreeWidgetItem* node = add_node(parent, s, false);
        if (s.kind == statement_kind::class_kind) add_members(node, s.id, class_id >= 0);
    }
    if (!show_inherited_ || class_id < 0 || listing_member) return;
    // For each ancestor, members that are not private, not classes and have an image are added as
    // inherited nodes, after the class's own members.
    for (const int base : parser_->ancestors(class_id))
        for (const cpp_statement& s : parser_->statements()) {
            // Private members of a base are not the derived class's to use.
            if (s.parent_id != base || s.scope == statement_scope::private_scope ||
                s.kind == statement_kind::class_kind || image_of(s, true) < 0)
                continue;
            add_node(parent, s, true);
        }
}

void TClassBrowser::sort_level(QTreeWidgetItem* parent) {
    // Takes the whole level out, sorts it and puts it back; the top level has no parent item, so
    // it is emptied one item at a time.
    QList<QTreeWidgetItem*> children = parent != nullptr ? parent->takeChildren() : [this] {
        QList<QTreeWidgetItem*> top;
        while (topLevelItemCount() > 0)
            top << takeTopLevelItem(0);
        return top;
    }();
    auto statement_of = [this](const QTreeWidgetItem* node) {
        return parser_->find(node->data(0, statement_role).toInt());
    };
    // Sorts by kind first, then by case-insensitive text; the sort is stable, so equal entries
    // keep the parser's order. With colours the text carries the same padding on every node, so
    // the padding does not change the order.
    std::stable_sort(children.begin(), children.end(),
                     [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
                         const int ka = kind_rank(statement_of(a));
                         const int kb = kind_rank(statement_of(b));
                         if (ka != kb) return ka < kb;
                         return a->text(0).compare(b->text(0), Qt::CaseInsensitive) < 0;
                     });
    if (parent != nullptr)
        parent->addChildren(children);
    else
        addTopLevelItems(children);
    // Recurses only into nodes that have children.
    for (QTreeWidgetItem* child : children)
        if (child->childCount() > 0) sort_level(child);
}

void TClassBrowser::rebuild() {
    // Updates stay off while the tree is refilled, and the selected id is read before clear
    // deletes the nodes, so that it can be selected again afterwards.
    setUpdatesEnabled(false);
    const int selected = selected_statement() ? selected_statement()->id : -1;
    clear();
    nodes_.clear();
    if (parser_ != nullptr) {
        add_members(nullptr, -1, false);
        // A class defined inside another shown class is listed under it; a class
        // whose parent is not shown (filtered out) appears at the top.
        for (const cpp_statement& s : parser_->statements())
            if (s.parent_id >= 0 && nodes_.count(s.parent_id) == 0 && shown(s) &&
                nodes_.count(s.id) == 0 && s.kind == statement_kind::class_kind) {
                // add_members gets listing_member false here, so such a class shows its inherited
                // members too.
                QTreeWidgetItem* node = add_node(nullptr, s, false);
                add_members(node, s.id, false);
            }
        sort_level(nullptr);
        // Classes open with their members in view.
        for (auto& [id, node] : nodes_)
            if (node->childCount() > 0) node->setExpanded(true);
        // Reselection fails quietly when the statement is no longer shown.
        if (selected >= 0) select_statement(selected);
    }
    setUpdatesEnabled(true);
}

const cpp_statement* TClassBrowser::selected_statement() const {
    const QTreeWidgetItem* node = currentItem();
    // A current item that is not selected counts as no selection.
    if (node == nullptr || parser_ == nullptr || !node->isSelected()) return nullptr;
    return parser_->find(node->data(0, statement_role).toInt());
}

QTreeWidgetItem* TClassBrowser::node_of(int id) const {
    const auto it = nodes_.find(id);
    return it == nodes_.end() ? nullptr : it->second;
}

bool TClassBrowser::select_statement(int id) {
    QTreeWidgetItem* node = node_of(id);
    // Returns false when the id has no node of its own, such as a filtered-out statement or one
    // shown only as inherited.
    if (node == nullptr) return false;
    setCurrentItem(node);
    node->setSelected(true);
    scrollToItem(node);
    return true;
}

void TClassBrowser::mousePressEvent(QMouseEvent* event) {
    // Remembered for the whole press; the base class handles the press before the right-click
    // selection below.
    press_was_right_ = event->button() == Qt::RightButton;
    QTreeWidget::mousePressEvent(event);
    // A right click selects the node under the mouse, nothing more.
    if (press_was_right_)
        if (QTreeWidgetItem* node = itemAt(event->position().toPoint())) setCurrentItem(node);
}

void TClassBrowser::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    // Only a left release on a node whose statement the parser still finds emits anything.
    if (event->button() != Qt::LeftButton || parser_ == nullptr) return;
    const QTreeWidgetItem* node = itemAt(event->position().toPoint());
    if (node == nullptr) return;
    const cpp_statement* s = parser_->find(node->data(0, statement_role).toInt());
    if (s == nullptr) return;
    // A plain click goes where the code is: to the implementation of a
    // declaration, else to the declaration. Shift goes to the other one.
    bool implementation = s->is_declaration;
    if (event->modifiers() & Qt::ShiftModifier) implementation = !implementation;
    const std::string& file = implementation ? s->implementation_file : s->declaration_file;
    const int line = implementation ? s->implementation_line : s->declaration_line;
    // Body lines belong to the implementation's file; another file gets none,
    // so that no marks land on unrelated lines there.
    const bool body_here = same_name(file, s->implementation_file);
    emit member_selected(QString::fromStdString(file), line, body_here ? s->first_body_line : 0,
                         body_here ? s->last_body_line : 0, QString::fromStdString(s->name));
}

} // namespace quill
