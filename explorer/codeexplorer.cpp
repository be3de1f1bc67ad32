/*
 * Lists the routines of the current document in a tree, one folder node per category with the
 * routines found beneath it, and reports which routine the user chose or which one covers a given
 * line. A routine finder runs on a worker thread over a copy of the document's text, and its
 * result comes back to the GUI thread through a queued call to lexer_end. Two counters guard that
 * hand-off: revision_ counts text edits and generation_ counts document switches and started runs,
 * so a result that no longer fits is dropped and the exploration starts again. Edits only mark the
 * tree as pending; refresh_now performs the exploration, and only one runs at a time while
 * updating_ is set. Each routine node keeps its range text, "declaration-first body-last" lines,
 * in ranges_, and the tree's selection and top node are restored by their pre-order position after
 * every run.
 */
#include "explorer/codeexplorer.h"

#include "explorer/routinefinder.h"

#include "explorer/exploreroptions.h"
#include "editor/mysynedit.h"
#include "explorer/proclexer.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace quill {

namespace {

const char* const exploring_caption = "Exploring";
const char* const view_editor_caption = "View Editor";
const char* const close_caption = "Close";
const char* const properties_caption = "Properties";

// Colours of the routine pictures, one per category.
const QColor category_colours[explorer_category_count] = {
    QColor(128, 64, 160), QColor(0, 110, 190), QColor(0, 140, 120), QColor(150, 110, 0),
    QColor(40, 150, 40),  QColor(200, 100, 0), QColor(190, 30, 40),
};
const char category_letters[explorer_category_count] = {'M', 'F', 'S', 'T', 'P', 'C', 'D'};

// Numbers 1 to explorer_category_count draw a filled circle with the category's white letter, used
// for a normal routine; numbers from 10 draw a white circle with a coloured letter, used for a
// selected routine. Every other number draws a folder. For example, 3 gives category 2 filled and
// 12 gives the same category on white.
QPixmap draw_image(int number) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (number == 0 || number > 16 || (number > explorer_category_count && number < 10)) {
        // a category: a folder
        p.setPen(QColor(150, 120, 40));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        return pixmap;
    }
    const bool selected = number >= 10;
    const int category = selected ? number - 10 : number - 1;
    const QColor colour = category_colours[category];
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(selected ? QBrush(Qt::white) : QBrush(colour));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(selected ? colour : QColor(Qt::white));
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter,
               QString(QLatin1Char(category_letters[category])));
    return pixmap;
}

// A range part: the number, or -1 when it is none.
int range_part(const QStringList& parts, int i) {
    // A missing part, or one that is not an integer (including the empty string of a node without
    // a range), gives -1, so callers can compare without checking the part count.
    if (i >= parts.size()) return -1;
    bool ok = false;
    const int value = parts[i].toInt(&ok);
    return ok ? value : -1;
}

} // namespace

bool explorer_supports(int language_index) {
    // Only these four language indices have a routine finder; every other language gets no
    // categories and an empty tree.
    return language_index == 2 || language_index == 3 || language_index == 5 || language_index == 9;
}

std::unique_ptr<TProcLexer> make_proc_lexer(int language_index, std::string text) {
    // The lexer receives its own copy of the text, so the worker thread never reads the live
    // editor.
    if (!explorer_supports(language_index)) return nullptr;
    return make_routine_finder(language_index, std::move(text), explorer_time_limit_ms);
}

QIcon TfrmCodeExplorer::image(int number) {
    // Built once, on the first call; out-of-range numbers are clamped to the first or last slot
    // instead of indexing outside the array.
    static const auto images = [] {
        std::array<QPixmap, image_count> all;
        for (int i = 0; i < image_count; ++i)
            all[i] = draw_image(i);
        return all;
    }();
    return QIcon(images[std::clamp(number, 0, image_count - 1)]);
}

QIcon TfrmCodeExplorer::routine_icon(int category) {
    static const auto icons = [] {
        std::array<QIcon, explorer_category_count> all;
        // Each category's icon pairs image c+1 for the normal state with image c+10 for the
        // selected state. The caller must pass a category from 0 to explorer_category_count - 1.
        for (int c = 0; c < explorer_category_count; ++c) {
            all[c].addPixmap(image(c + 1).pixmap(16), QIcon::Normal);
            all[c].addPixmap(image(c + 10).pixmap(16), QIcon::Selected);
        }
        return all;
    }();
    return icons[category];
}

TfrmCodeExplorer::TfrmCodeExplorer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TfrmCodeExplorer"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The selection stays visible while the tree has no focus.
    QPalette pal = tree_->palette();
    // Copying the active highlight colours into the inactive group keeps the chosen routine marked
    // while the focus is in the editor.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    tree_->setPalette(pal);
    // The filter lets Return and Enter choose a routine, as a click does.
    tree_->installEventFilter(this);
    layout->addWidget(tree_);

    popup_ = new QMenu(this);
    QAction* view_editor = popup_->addAction(QString::fromLatin1(view_editor_caption));
    view_editor->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The action is also added to the widget below, so the shortcut works anywhere in this widget
    // or its children and not only while the menu is open.
    view_editor->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(view_editor);
    connect(view_editor, &QAction::triggered, this, &TfrmCodeExplorer::view_editor_requested);
    QAction* close = popup_->addAction(QString::fromLatin1(close_caption));
    connect(close, &QAction::triggered, this, &TfrmCodeExplorer::close_requested);
    QAction* properties = popup_->addAction(QString::fromLatin1(properties_caption));
    connect(properties, &QAction::triggered, this, &TfrmCodeExplorer::show_properties);
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(tree_->viewport()->mapToGlobal(at)); });

    connect(tree_, &QTreeWidget::itemClicked, this, [this] { choose_routine(true); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { choose_routine(true); });
}

TfrmCodeExplorer::~TfrmCodeExplorer() {
    // A running lexer is told to stop; its result is never applied.
    if (lexer_) lexer_->cancel();
    // The join must finish before the members are destroyed, because the worker thread uses the
    // lexer owned by lexer_ and the this pointer.
    if (worker_.joinable()) worker_.join();
}

void TfrmCodeExplorer::closeEvent(QCloseEvent* event) {
    // The window refuses every close request; the Close menu entry emits close_requested instead
    // and leaves closing to its receiver.
    event->ignore();
}

bool TfrmCodeExplorer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose_routine(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- hooks of the workspace -----------------------------------------------------------

void TfrmCodeExplorer::file_opened(TMySynEdit* document) {
    point_at(document);
}

void TfrmCodeExplorer::text_changed() {
    // Edits only mark the tree as stale; the exploration itself waits for refresh_now.
    pending_ = document_ != nullptr && explorer_supports(document_->chart.language_index);
}

void TfrmCodeExplorer::refresh_now() {
    if (pending_) explore();
}

void TfrmCodeExplorer::point_at(TMySynEdit* document) {
    if (document != document_) {
        // The connections to the previous document are always cut first, so its edits or
        // destruction can no longer touch this explorer.
        QObject::disconnect(document_watch_);
        QObject::disconnect(document_gone_);
        document_ = document;
        if (document != nullptr) {
            document_watch_ =
                connect(document, &QsciScintilla::textChanged, this, [this] { ++revision_; });
            // A closed document leaves an empty tree behind.
            document_gone_ =
                connect(document, &QObject::destroyed, this, [this] {
                    // Dropped before the comparison in point_at, which must
                    // not look at a half-destroyed editor.
                    document_ = nullptr;
                    point_at(nullptr);
                });
        }
    }
    // Whatever is being explored now belongs to what the tree showed before.
    ++generation_;
    file_name_ = document != nullptr ? document->file_path : QString();
    tree_->clearSelection();
    tree_->setCurrentItem(nullptr);
    saved_selection_ = -1;
    saved_top_ = -1;
    rebuild_categories();
}

// ---- exploring --------------------------------------------------------------------------

void TfrmCodeExplorer::rebuild_categories() {
    // The whole tree is rebuilt, including the category nodes, because the category set depends on
    // the document's language and on the options.
    ranges_.clear();
    tree_->clear();
    categories_.fill(nullptr);
    const bool known = document_ != nullptr && explorer_supports(document_->chart.language_index);
    if (known) {
        // Categories are created in the order the options give; a category left out stays nullptr,
        // and apply_result then drops its routines.
        for (int c : explorer_properties().ordered_categories()) {
            if (!explorer_categories[c].for_known_lexers) continue;
            auto* node = new QTreeWidgetItem(tree_);
            node->setText(0, QString::fromLatin1(explorer_categories[c].text));
            node->setIcon(0, image(0));
            node->setData(0, image_role, 0);
            node->setData(0, selected_image_role, 0);
            categories_[c] = node;
        }
    }
    explore();
}

void TfrmCodeExplorer::set_updating(bool on) {
    updating_ = on;
    // Painting stays off while a run is in progress; updating_ also serves as the lock that allows
    // a single exploration at a time.
    tree_->setUpdatesEnabled(!on);
}

int TfrmCodeExplorer::absolute_index(const QTreeWidgetItem* item) const {
    if (item == nullptr) return -1;
    int i = 0;
    // The iterator walks every node in pre-order, including the children of collapsed categories.
    // With categories A (children a1, a2) and B, the indices are A=0, a1=1, a2=2, B=3. An item
    // that is not found gives -1.
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it, ++i)
        if (*it == item) return i;
    return -1;
}

QTreeWidgetItem* TfrmCodeExplorer::item_at_absolute(int index) const {
    // This is the inverse of absolute_index. It restores by position, so after a new run the same
    // index may land on a different routine.
    if (index < 0) return nullptr;
    int i = 0;
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it, ++i)
        if (i == index) return *it;
    return nullptr;
}

void TfrmCodeExplorer::explore() {
    if (updating_) {
        // One exploration at a time: this request waits for the next refresh,
        // or for the end of the running one when that no longer fits the text.
        if (document_ != nullptr && explorer_supports(document_->chart.language_index))
            pending_ = true;
        return;
    }
    setWindowTitle(QString::fromLatin1(exploring_caption) + QLatin1Char(' ') + file_name_);
    set_updating(true);

    // The saved positions come from the tree as it is now; just after rebuild_categories the tree
    // holds no routines yet, so the routine selection saved here is -1.
    saved_top_ = absolute_index(tree_->itemAt(0, 0));
    saved_selection_ = absolute_index(tree_->currentItem());
    tree_->clearSelection();
    tree_->setCurrentItem(nullptr);
    for (QTreeWidgetItem* category : categories_)
        if (category != nullptr) qDeleteAll(category->takeChildren());
    ranges_.clear();

    if (document_ == nullptr || document_->lines() < 1 ||
        !explorer_supports(document_->chart.language_index)) {
        pending_ = false;
        set_updating(false);
        return;
    }
    try {
        start_lexer();
    } catch (...) {
        // Without this reset, updating_ would stay set after a failed start and every later
        // explore would only set pending_.
        set_updating(false);
        throw;
    }
}

void TfrmCodeExplorer::start_lexer() {
    finish_worker();
    lexer_ = make_proc_lexer(document_->chart.language_index, document_->text_bytes());
    explored_document_ = document_;
    explored_revision_ = revision_;
    // The run takes a fresh generation number, which makes any older queued lexer_end return at
    // once.
    explored_generation_ = ++generation_;
    TProcLexer* lexer = lexer_.get();
    const std::uint64_t generation = explored_generation_;
    worker_ = std::thread([this, lexer, generation] {
        try {
            lexer->Execute();
        } catch (...) {
            // The end handler adds what was found before the failure.
        }
        // The result is handled on the GUI thread; the posted call carries the run's generation so
        // that a late arrival can be recognised.
        QMetaObject::invokeMethod(
            this, [this, generation] { lexer_end(generation); }, Qt::QueuedConnection);
    });
}

void TfrmCodeExplorer::finish_worker() {
    if (worker_.joinable()) worker_.join();
}

void TfrmCodeExplorer::lexer_end(std::uint64_t generation) {
    // A call from an older run, or one arriving after the lexer was already taken, is ignored.
    if (generation != explored_generation_ || !lexer_) return;
    // The worker posts this call as its last step, so the join only waits for the thread to end.
    finish_worker();
    const std::string result = lexer_->result();
    lexer_.reset();
    // The result fits when nothing was switched or edited since the lexer took its copy.
    const bool fits = generation == generation_ && explored_document_ == document_ &&
                      document_ != nullptr && explored_revision_ == revision_;
    if (!fits) {
        // Dropped; the tree is brought in line with the current document and text at once.
        set_updating(false);
        explore();
        return;
    }
    apply_result(result);
}

void TfrmCodeExplorer::apply_result(const std::string& result) {
    // 1. one routine node per line of a known kind whose category exists
    const QStringList lines =
        QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype bar1 = line.indexOf(QLatin1Char('|'));
        if (bar1 < 0) continue;
        const qsizetype bar2 = line.indexOf(QLatin1Char('|'), bar1 + 1);
        if (bar2 < 0) continue;
        const QString range = line.left(bar1);
        const QString key = line.mid(bar1 + 1, bar2 - bar1 - 1);
        // Everything after the second bar is the name, so a name may itself contain bars. For
        // "12-14-30|k|main", the range is "12-14-30", the key is k and the node's text is "main".
        const QString name = line.mid(bar2 + 1);
        for (int c = 0; c < explorer_category_count; ++c) {
            // Only the first category whose kind key matches is used; a key without a category, or
            // one whose category was not created, drops the line.
            if (key != QLatin1String(explorer_categories[c].kind_key) || categories_[c] == nullptr)
                continue;
            auto* node = new QTreeWidgetItem(categories_[c]);
            node->setText(0, name);
            node->setIcon(0, routine_icon(c));
            node->setData(0, image_role, c + 1);
            node->setData(0, selected_image_role, c + 10);
            // ranges_ keeps the order of the result, which sorting the nodes does not change; the
            // line searches below rely on that order.
            ranges_.push_back({range, node});
            break;
        }
    }
    // 2. sorting
    pending_ = false;
    const TCodeExplorerProperties& options = explorer_properties();
    if (options.alphabetical_sorting)
        for (QTreeWidgetItem* category : categories_)
            if (category != nullptr) category->sortChildren(0, Qt::AscendingOrder);
    // 3. the categories' expanded states
    for (int c = 0; c < explorer_category_count; ++c)
        if (categories_[c] != nullptr) categories_[c]->setExpanded(options.expanded[c]);
    // 4. selection and top node as they were
    set_updating(false);
    if (QTreeWidgetItem* selected = item_at_absolute(saved_selection_)) {
        tree_->setCurrentItem(selected);
        tree_->scrollToItem(selected);
    }
    if (QTreeWidgetItem* top = item_at_absolute(saved_top_)) {
        // A node inside a collapsed category stays hidden: its category goes to the top.
        for (QTreeWidgetItem* up = top->parent(); up != nullptr; up = up->parent())
            if (!up->isExpanded()) top = up;
        tree_->scrollToItem(top, QAbstractItemView::PositionAtTop);
    }
    // 5. done
    emit routines_applied();
}

// ---- routines ---------------------------------------------------------------------------

QString TfrmCodeExplorer::range_of(const QTreeWidgetItem* node) const {
    // A category node, or any node not in ranges_, yields an empty string, which turns into -1 for
    // every part.
    for (const line_range& r : ranges_)
        if (r.node == node) return r.range;
    return {};
}

std::optional<explorer_routine> TfrmCodeExplorer::routine_at_line(int line) const {
    for (const line_range& r : ranges_) {
        const QStringList parts = r.range.split(QLatin1Char('-'));
        const int declaration = range_part(parts, 0);
        const int last = range_part(parts, 2);
        if (declaration <= line && last >= line)
            return explorer_routine{r.node->text(0), declaration, range_part(parts, 1), last};
    }
    return std::nullopt;
}

bool TfrmCodeExplorer::select_routine_at_line(int line) {
    for (const line_range& r : ranges_) {
        const QStringList parts = r.range.split(QLatin1Char('-'));
        if (range_part(parts, 0) <= line && range_part(parts, 2) >= line) {
            tree_->setCurrentItem(r.node);
            return true;
        }
    }
    // When no routine covers the line, the tree is left with no selection instead of keeping a
    // stale one.
    tree_->clearSelection();
    tree_->setCurrentItem(nullptr);
    return false;
}

void TfrmCodeExplorer::choose_routine(bool from_tree) {
    QTreeWidgetItem* node = tree_->currentItem();
    // Category nodes have no parent and are never reported; the node must also still be selected,
    // because select_routine_at_line may leave a current item that is not selected.
    if (node == nullptr || node->parent() == nullptr || !node->isSelected()) return;
    const QStringList parts = range_of(node).split(QLatin1Char('-'));
    // Missing range parts are sent as -1.
    emit routine_chosen(node->text(0), range_part(parts, 0), range_part(parts, 1),
                        range_part(parts, 2), from_tree);
}

void TfrmCodeExplorer::show_properties() {
    TfrmExplorerOptions dialog(this);
    // Accepting the dialog rebuilds the categories, so changes to their order, set, sorting or
    // expansion take effect at once.
    if (dialog.exec() == QDialog::Accepted) rebuild_categories();
}

} // namespace quill
