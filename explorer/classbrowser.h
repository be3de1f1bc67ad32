// The class browser: a read-only tree of the classes and members that the
// class parser found in the current file and its header (or source). Each
// node shows its statement's type, name and arguments in colours and an image
// by kind and scope; a click on a member reports where its code is.
#pragma once

#include <QIcon>
#include <QString>
#include <QTreeWidget>

#include <unordered_map>

namespace quill {

class TCppParser;
struct cpp_statement;

class TClassBrowser : public QTreeWidget {
    Q_OBJECT
public:
    enum class show_filter { all, project, current_file };
    // Image slots, in the order of their numbers.
    enum image : int {
        globals,
        classes,
        variable_private,
        variable_protected,
        variable_public,
        method_private,
        method_protected,
        method_public,
        inherited_method_protected,
        inherited_variable_protected,
        inherited_method_public,
        inherited_variable_public,
        image_count
    };
    static constexpr int statement_role = Qt::UserRole + 1; // int: statement id, -1 for none
    static constexpr int inherited_role = Qt::UserRole + 2; // bool
    static constexpr int image_role = Qt::UserRole + 3;     // int: image number, -1 default

    explicit TClassBrowser(QWidget* parent = nullptr);

    void set_parser(const TCppParser* parser);
    const TCppParser* parser() const { return parser_; }

    void set_filter(show_filter filter);
    // With the current-file filter: remembers the file and the names of its
    // header and source, and rebuilds the tree.
    void set_current_file(const QString& path);
    QString current_file() const { return current_file_; }
    QString header_name() const { return header_; }
    QString source_name() const { return source_; }

    void set_show_inherited(bool on);
    bool show_inherited() const { return show_inherited_; }
    void set_use_colours(bool on);
    bool use_colours() const { return use_colours_; }

    // Rebuilds the tree from the parser (after each parse, filter or file change).
    void rebuild();

    // The selected node's statement, or nullptr.
    const cpp_statement* selected_statement() const;
    // Selects the node of a statement; false when it is not shown.
    bool select_statement(int id);
    QTreeWidgetItem* node_of(int id) const;

    static QIcon image_icon(int number);
    // The image of a statement's node: -1 for the tree's default.
    static int image_of(const cpp_statement& s, bool inherited);

signals:
    // A member was chosen: its file and line, its body lines and its name.
    void member_selected(const QString& file, int line, int first_body_line, int last_body_line,
                         const QString& name);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool shown(const cpp_statement& s) const;
    void add_members(QTreeWidgetItem* parent, int class_id, bool listing_member);
    QTreeWidgetItem* add_node(QTreeWidgetItem* parent, const cpp_statement& s, bool inherited);
    void sort_level(QTreeWidgetItem* parent);

    const TCppParser* parser_ = nullptr;
    show_filter filter_ = show_filter::current_file;
    QString current_file_;
    QString header_;
    QString source_;
    bool show_inherited_ = false;
    bool use_colours_ = true;
    std::unordered_map<int, QTreeWidgetItem*> nodes_;
    bool press_was_right_ = false;
};

} // namespace quill
