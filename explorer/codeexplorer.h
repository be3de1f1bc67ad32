// The code explorer: a tree of the routines of the current document, grouped
// by kind. A procedure lexer finds them on a worker thread over a copy of the
// text; its result comes back to the GUI thread and is applied only when it
// still belongs to the document and the text the tree shows.
#pragma once

#include "explorer/explorerproperties.h"
#include "editor/mysynedit.h"

#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace quill {

class TProcLexer;

// A routine with its lines, as the explorer lists it.
struct explorer_routine {
    QString name;
    int declaration_line = -1;
    int first_body_line = -1;
    int last_body_line = -1;
};

// The lexer for a document's language index, or nullptr when the language has none.
std::unique_ptr<TProcLexer> make_proc_lexer(int language_index, std::string text);
bool explorer_supports(int language_index);

class TfrmCodeExplorer : public QWidget {
    Q_OBJECT
public:
    // Image numbers: category nodes show image 0, a routine of category i image
    // i + 1 and, while selected, image i + 10.
    static constexpr int image_count = 17;
    static constexpr int image_role = Qt::UserRole + 1;          // int: the normal image
    static constexpr int selected_image_role = Qt::UserRole + 2; // int: the selected image

    explicit TfrmCodeExplorer(QWidget* parent = nullptr);
    ~TfrmCodeExplorer() override;

    // The workspace's hooks.
    void file_opened(TMySynEdit* document);
    void text_changed();
    void refresh_now();
    // Points at a document (on a tab change): forgets selection and top node,
    // rebuilds the categories and explores.
    void point_at(TMySynEdit* document);

    void rebuild_categories();
    void explore();

    bool is_updating() const { return updating_; }
    bool is_pending() const { return pending_; }
    TMySynEdit* document() const { return document_; }
    QString file_name() const { return file_name_; }

    // The first listed routine whose declaration line is at most `line` and
    // whose last body line is at least `line`.
    std::optional<explorer_routine> routine_at_line(int line) const;
    // Selects that routine's node without choosing it; clears the selection when none.
    bool select_routine_at_line(int line);
    // Chooses the selected node when it is a routine (as a click in the tree does).
    void choose_routine(bool from_tree);

    QTreeWidget* tree() const { return tree_; }
    QMenu* popup() const { return popup_; }
    QTreeWidgetItem* category_node(int category) const { return categories_[category]; }
    // The line range text of a routine node ("decl-first-last"), empty for other nodes.
    QString range_of(const QTreeWidgetItem* node) const;
    static QIcon image(int number);
    // A routine node's icon: image category + 1, and category + 10 while selected.
    static QIcon routine_icon(int category);

signals:
    // A routine was chosen in the tree or on behalf of the flowchart driver.
    void routine_chosen(const QString& name, int declaration_line, int first_body_line,
                        int last_body_line, bool from_tree);
    // A lexer result was put into the tree.
    void routines_applied();
    void view_editor_requested();
    void close_requested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct line_range {
        QString range;
        QTreeWidgetItem* node;
    };

    void start_lexer();
    void lexer_end(std::uint64_t generation);
    void apply_result(const std::string& result);
    void finish_worker();
    void set_updating(bool on);
    int absolute_index(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* item_at_absolute(int index) const;
    void show_properties();

    QTreeWidget* tree_;
    QMenu* popup_;
    std::array<QTreeWidgetItem*, explorer_category_count> categories_{};
    std::vector<line_range> ranges_;
    bool updating_ = false;
    bool pending_ = false;
    QString file_name_;
    int saved_top_ = -1;
    int saved_selection_ = -1;

    QPointer<TMySynEdit> document_;
    QMetaObject::Connection document_watch_;
    QMetaObject::Connection document_gone_;
    std::uint64_t revision_ = 0;   // counts the document's text changes
    std::uint64_t generation_ = 0; // counts explorations and document switches

    // The running exploration and what it was started for.
    std::unique_ptr<TProcLexer> lexer_;
    std::thread worker_;
    QPointer<TMySynEdit> explored_document_;
    std::uint64_t explored_revision_ = 0;
    std::uint64_t explored_generation_ = 0;
};

} // namespace quill
