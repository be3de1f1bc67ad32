/*
 * Shows one package of the class model on a connect panel as boxes joined by lines, and keeps
 * where those boxes stand. rebuild drives everything: it picks the package, takes places from the
 * panel, from a memo or from the layout ini file, creates the boxes and the title, connects them,
 * and runs an automatic layout when too few boxes have a place. The diagram listens to the model,
 * whose BeforeChange clears the panel and AfterChange rebuilds it, and to the shown unit package,
 * whose added classifiers get boxes at once. A package overview that is left for one of its
 * packages is kept in memos_ until go_up comes back to it, and store_if_changed writes places and
 * view settings by the configured save rule. Pictures, clipboard images and SVG files are painted
 * from the same panel with selection and background turned off.
 */
#include "classdiagram/rtfddiagram.h"

#include "boxview/imageexport.h"
#include "boxview/picturewriter.h"
#include "classdiagram/panellayout.h"
#include "classmodel/packageuses.h"
#include "classmodel/trace.h"
#include "diagramlayout/diagramlayout.h"
#include "text/inifile.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <optional>

namespace quill::uml {

namespace {

// Where place_apart starts a row of unplaced boxes (at least this far from the left and top) and
// the gap kept between them and above them.
constexpr int first_free_place = 50;
constexpr int free_place_gap = 20;

// The default for ask_yes_no: true only when Yes is chosen in a question box over the active
// window.
bool ask_in_message_box(const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationName(),
                                 text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// True when the entity belongs to the model's unknown package; such types get no box.
bool in_unknown(const TModelEntity& e, const TObjectModel& model) {
    return e.owner() == &model.unknown();
}

} // namespace

// A null config falls back to defaults_; the filter and association settings start from the config
// and may be replaced later by a diagram's section in the layout file.
TRtfdDiagram::TRtfdDiagram(TObjectModel& model, TConnectPanel* panel, const TConfig* config,
                           QObject* parent)
    : QObject(parent), model_(model), panel_(panel),
      config_(config != nullptr ? config : &defaults_), ask_yes_no(ask_in_message_box) {
    member_filter_ = config_->DiVisibilityFilter;
    show_associations_ = config_->DiShowAssoc;
    model_.add_listener(this);
    // about_to_clear lets the diagram notice when other code clears the panel, as opposed to
    // clear_panel, which sets clearing_.
    connect(panel_, &TConnectPanel::about_to_clear, this, &TRtfdDiagram::panel_clearing);
    // A panel that goes has freed the boxes with it.
    connect(panel_, &QObject::destroyed, this, [this] { forget_boxes(); });
}

TRtfdDiagram::~TRtfdDiagram() {
    model_.remove_listener(this);
    // Drops the listener on the shown unit package before the diagram goes.
    listen_to(nullptr);
    // The boxes listen to entities of the model: they go before it does.
    if (on_panel_ && panel_) clear_panel();
}

// ---- what is shown --------------------------------------------------------------------

void TRtfdDiagram::listen_to(TAbstractPackage* package) {
    // Only unit packages are listened to; a logic package or null stops listening. Returning early
    // on the same package keeps the listener from being added twice.
    auto* unit = dynamic_cast<TUnitPackage*>(package);
    if (unit == listened_) return;
    if (listened_ != nullptr) listened_->remove_listener(this);
    listened_ = unit;
    if (listened_ != nullptr) listened_->add_listener(this);
}

// Only chooses the package; callers run rebuild after it. package_chosen_ makes that rebuild
// ignore the places of the boxes now on the panel.
void TRtfdDiagram::show_package(TAbstractPackage* package) {
    if (package_ != nullptr && on_panel_) {
        // An overview left for a package comes back as it was (see go_up).
        const bool overview_left =
            package != package_ && dynamic_cast<TLogicPackage*>(package_) != nullptr;
        // The memo is taken before storing because remember_view copies layout_changed(), which
        // store_if_changed then clears; if the places were written, the memo must not count them
        // as unsaved.
        if (overview_left) remember_view();
        // Places written now are no change any more when the overview comes back.
        if (store_if_changed() && overview_left) memos_[package_].changed = false;
    }
    package_ = package;
    package_chosen_ = true;
    listen_to(package_);
    scroll_x_ = scroll_y_ = 0;
    if (panel_ && on_panel_) panel_->set_zoom(1.0);
    if (panel_ && panel_->scroll_box()) {
        panel_->scroll_box()->horizontalScrollBar()->setValue(0);
        panel_->scroll_box()->verticalScrollBar()->setValue(0);
    }
}

// Memos point at packages of the model about to change, so they all go; a null package_ makes the
// next rebuild choose a package anew.
void TRtfdDiagram::BeforeChange(TObjectModel&) {
    if (package_ != nullptr && on_panel_) store_if_changed();
    memos_.clear();
    listen_to(nullptr);
    package_ = nullptr;
    if (on_panel_) clear_panel();
}

void TRtfdDiagram::AfterChange(TObjectModel&) {
    rebuild();
}

// Only classifiers added to the package shown right now get boxes; data types never do.
void TRtfdDiagram::AfterAddChild(TUnitPackage& sender, TModelEntity& child) {
    if (!on_panel_ || &sender != package_) return;
    auto* classifier = dynamic_cast<TClassifier*>(&child);
    if (classifier == nullptr || dynamic_cast<TDataType*>(classifier) != nullptr) return;
    const std::size_t before = boxes_.size();
    add_classifier(*classifier);
    // add_classifier returned an existing box or none, so nothing is new.
    if (boxes_.size() == before) return;
    std::vector<TRtfdBox*> fresh;
    // Boxes still at (0, 0) are taken as the ones just created, whether for the classifier or for
    // its ancestor, interfaces or attribute types.
    for (auto& [name, box] : boxes_)
        if (box->is_hidden() == false && box->pos() == QPoint(0, 0)) fresh.push_back(box);
    place_apart(fresh);
    if (TRtfdBox* box = box_of(*classifier)) add_connections(box);
    layout_changed_ = true;
    panel_->recompute_size();
}

// ---- the panel --------------------------------------------------------------------

void TRtfdDiagram::clear_panel() {
    // clearing_ tells panel_clearing that this clear is the diagram's own, so it neither stores
    // the layout nor runs twice.
    clearing_ = true;
    panel_->clear();
    clearing_ = false;
    forget_boxes();
}

void TRtfdDiagram::panel_clearing() {
    // Reacts only to clears by other code while the diagram is on the panel: the layout is stored
    // by the save rule, then the box pointers are dropped.
    if (clearing_ || !on_panel_) return;
    // The box diagram of a flowchart takes the panel over: the layout is left.
    if (package_ != nullptr) store_if_changed();
    forget_boxes();
}

// Only pointers are dropped here; this code never deletes the boxes, which were handed to the
// panel by add_managed_object.
void TRtfdDiagram::forget_boxes() {
    boxes_.clear();
    title_ = nullptr;
    on_panel_ = false;
    has_hidden_ = false;
    layout_changed_ = false;
}

TRtfdBox* TRtfdDiagram::box_of(const TModelEntity& entity) const {
    // Boxes are keyed by full name; the identity check yields null when another entity with the
    // same full name owns the box.
    const auto it = boxes_.find(entity.full_name());
    return it == boxes_.end() || &it->second->entity() != &entity ? nullptr : it->second;
}

TRtfdBox* TRtfdDiagram::add_box(TModelEntity& entity) {
    const std::string key = entity.full_name();
    // A duplicate request returns the box already made, so an ancestor shared by several classes
    // gets one box.
    if (const auto it = boxes_.find(key); it != boxes_.end()) return it->second;
    TRtfdBox* box = nullptr;
    if (auto* c = dynamic_cast<TClass*>(&entity))
        box = new TRtfdClass(*c, package_, member_filter_);
    else if (auto* i = dynamic_cast<TInterface*>(&entity))
        box = new TRtfdInterface(*i, package_, member_filter_);
    else if (auto* p = dynamic_cast<TAbstractPackage*>(&entity))
        box = new TRtfdUnitPackage(*p, package_);
    // Entities that are neither class, interface nor package get no box.
    if (box == nullptr) return nullptr;
    panel_->add_managed_object(box);
    boxes_.emplace(key, box);
    return box;
}

void TRtfdDiagram::add_classifier(TClassifier& classifier) {
    if (auto* c = dynamic_cast<TClass*>(&classifier)) {
        // Ancestors and interfaces from another owner get a box here; those in the same package
        // get theirs when the loop over the package reaches them.
        if (c->ancestor() != nullptr && c->ancestor()->owner() != c->owner())
            add_box(*c->ancestor());
        for (TInterface* i : c->implemented())
            if (i->owner() != c->owner()) add_box(*i);
        if (show_associations_)
            for (TModelIterator a = c->attributes(); a.has_next();) {
                TClassifier* type = a.next_as<TAttribute>().type();
                // Null types, the class itself, its ancestor and types of the unknown package are
                // left out, as are types that are neither classes nor interfaces.
                if (type == nullptr || type == c || type == c->ancestor() ||
                    in_unknown(*type, model_))
                    continue;
                if (dynamic_cast<TClass*>(type) || dynamic_cast<TInterface*>(type)) add_box(*type);
            }
        // The class's own box is made after its related boxes.
        add_box(*c);
    } else if (auto* i = dynamic_cast<TInterface*>(&classifier)) {
        if (i->ancestor() != nullptr && i->ancestor()->owner() != i->owner())
            add_box(*i->ancestor());
        add_box(*i);
    }
}

void TRtfdDiagram::add_connections(TRtfdBox* box) {
    TModelEntity& e = box->entity();
    // Draws a line only when the target has a box on this panel and is not the box itself, so
    // types without a box are silently skipped.
    auto line = [this, box](const TModelEntity* to, int style, int arrow) {
        if (to == nullptr) return;
        if (TRtfdBox* target = box_of(*to); target != nullptr && target != box)
            panel_->connect_objects(box, target, style, arrow);
    };
    if (auto* c = dynamic_cast<TClass*>(&e)) {
        line(c->ancestor(), TConnectPanel::thick_line, TConnectPanel::closed_arrow);
        for (TInterface* i : c->implemented())
            line(i, TConnectPanel::dashed_line, TConnectPanel::closed_arrow);
        if (show_associations_)
            for (TModelIterator a = c->attributes(); a.has_next();) {
                TClassifier* type = a.next_as<TAttribute>().type();
                if (type != nullptr && type != c && type != c->ancestor())
                    line(type, TConnectPanel::thin_line, TConnectPanel::open_arrow);
            }
    } else if (auto* i = dynamic_cast<TInterface*>(&e)) {
        line(i->ancestor(), TConnectPanel::thick_line, TConnectPanel::closed_arrow);
    } else if (auto* u = dynamic_cast<TUnitPackage*>(&e)) {
        // One arrow per package used: a declared dependency, or a class of
        // this package that uses a class of the other.
        std::set<const TModelEntity*> drawn;
        // Only public dependencies count. The set makes each package get one arrow: a package
        // declared as a dependency and also used by a class yields a single line.
        for (TModelIterator d = u->unit_dependencies(); d.has_next();) {
            auto& dependency = d.next_as<TUnitDependency>();
            if (dependency.visibility() == viPublic && drawn.insert(&dependency.package()).second)
                line(&dependency.package(), TConnectPanel::dashed_line, TConnectPanel::open_arrow);
        }
        for (TUnitPackage* used : used_packages(*u, model_))
            if (drawn.insert(used).second)
                line(used, TConnectPanel::dashed_line, TConnectPanel::open_arrow);
    }
}

// ---- rebuild ----------------------------------------------------------------------

void TRtfdDiagram::rebuild() {
    // Places are taken over from the panel only when the same diagram is rebuilt, for instance
    // after set_show_associations; show_package clears that case.
    if (!panel_) return;
    // Positions of boxes on the panel now (a rebuild for other associations
    // keeps them).
    std::map<std::string, QRect> kept;
    if (on_panel_ && !package_chosen_)
        for (const auto& [name, box] : boxes_)
            kept.emplace(name, box->geometry());
    package_chosen_ = false;
    // A rebuild of the same diagram (other associations) keeps its zoom and
    // scroll position.
    const double zoom = on_panel_ ? panel_->zoom() : 1.0;
    // Scroll positions are kept only together with kept places.
    std::optional<QPoint> scrolled;
    if (QScrollArea* area = panel_->scroll_box(); area != nullptr && !kept.empty())
        scrolled = QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
    // With no package chosen the root is shown, unless the root holds exactly two packages, one of
    // them unknown; then the other one is shown. Example: root with unknown and P shows P.
    if (package_ == nullptr) {
        package_ = &model_.root();
        TModelIterator packages = model_.root().packages();
        if (packages.count() == 2)
            while (packages.has_next()) {
                auto& p = packages.next_as<TAbstractPackage>();
                if (&p != &model_.unknown()) package_ = &p;
            }
        listen_to(package_);
    }

    // An overview left for a package comes back as it was left.
    std::optional<view_memo> memo;
    // A memo is used once: it is taken out of memos_ and its places serve as kept places.
    if (const auto m = memos_.find(package_); kept.empty() && m != memos_.end()) {
        memo = std::move(m->second);
        memos_.erase(m);
        kept = memo->places;
    }

    // clear_panel resets on_panel_ through forget_boxes, so it is set again only afterwards.
    clear_panel();
    on_panel_ = true;
    // Settings are read before boxes are made so that a member filter from the file shapes the new
    // boxes; a rebuild over kept places keeps the current settings.
    if (kept.empty()) read_diagram_settings();

    // A unit package shows a title and its classifiers; a logic package shows one box per package
    // it holds, except the unknown one.
    if (auto* unit = dynamic_cast<TUnitPackage*>(package_)) {
        title_ = new TRtfdTitle(display_name(unit->full_name()));
        panel_->add_managed_object(title_);
        for (TModelIterator c = unit->classifiers(); c.has_next();)
            add_classifier(c.next_as<TClassifier>());
    } else if (auto* logic = dynamic_cast<TLogicPackage*>(package_)) {
        for (TModelIterator p = logic->packages(); p.has_next();) {
            auto& package = p.next_as<TAbstractPackage>();
            if (&package != &model_.unknown()) add_box(package);
        }
    }

    bool from_file = false;
    // read_positions resets has_hidden_, so hidden boxes from a memo are set only after it.
    const bool needs_layout = read_positions(kept, from_file);
    if (memo)
        for (const std::string& name : memo->hidden)
            if (const auto b = boxes_.find(name); b != boxes_.end()) {
                b->second->set_hidden(true);
                has_hidden_ = true;
            }
    // Connections are made once every box exists, so box_of finds every target.
    for (const auto& [name, box] : boxes_)
        add_connections(box);
    if (needs_layout) {
        QString error;
        // A failed layout leaves the boxes where read_positions put them and reports the error
        // when show_status is set.
        if (!layout(&error) && show_status) show_status(error);
    } else if (from_file && show_status) {
        show_status(QString::fromLatin1(layout_read_message) + layout_file());
    }
    panel_->recompute_size();
    panel_->set_modified(false);
    // Places carried over from the panel count as unsaved; a memo keeps the flag it was saved
    // with.
    layout_changed_ = memo ? memo->changed : !kept.empty();
    // A memo brings back zoom, scroll and selection; a rebuild of the same diagram brings back
    // zoom and scroll; otherwise the scroll comes from the diagram settings.
    if (memo) {
        restore_view(*memo);
    } else if (scrolled) {
        panel_->set_zoom(zoom);
        panel_->scroll_box()->horizontalScrollBar()->setValue(scrolled->x());
        panel_->scroll_box()->verticalScrollBar()->setValue(scrolled->y());
    } else {
        apply_scroll();
    }
    panel_->update();
    emit rebuilt();
}

void TRtfdDiagram::remember_view() {
    // Snapshot of places, hidden and selected boxes, zoom and scroll, keyed by the package shown.
    view_memo memo;
    for (const auto& [name, box] : boxes_) {
        memo.places.emplace(name, box->geometry());
        if (box->is_hidden()) memo.hidden.insert(name);
        if (panel_->is_selected(box)) memo.selected.insert(name);
    }
    memo.zoom = panel_->zoom();
    if (QScrollArea* area = panel_->scroll_box()) {
        memo.scroll_x = area->horizontalScrollBar()->value();
        memo.scroll_y = area->verticalScrollBar()->value();
    }
    memo.changed = layout_changed();
    memos_[package_] = std::move(memo);
}

void TRtfdDiagram::restore_view(const view_memo& memo) {
    panel_->set_zoom(memo.zoom);
    if (QScrollArea* area = panel_->scroll_box()) {
        area->horizontalScrollBar()->setValue(memo.scroll_x);
        area->verticalScrollBar()->setValue(memo.scroll_y);
    }
    for (const std::string& name : memo.selected)
        if (const auto b = boxes_.find(name); b != boxes_.end())
            panel_->set_selected(b->second, true);
}

// Without a section for this diagram the scroll is 0 and the filter and association settings stay
// as they were.
void TRtfdDiagram::read_diagram_settings() {
    ini_file ini(layout_file().toStdString());
    ini.load();
    const std::string section = diagram_section();
    scroll_x_ = scroll_y_ = 0;
    if (ini.keys(section).empty()) return;
    // "OffsetX" holds the vertical position and "OffsetY" the horizontal one.
    scroll_y_ = ini.read_int(section, "OffsetX", 0);
    scroll_x_ = ini.read_int(section, "OffsetY", 0);
    member_filter_ = ini.read_int(section, "Visibility", member_filter_);
    show_associations_ = ini.read_bool(section, "ShowAssoc", show_associations_);
}

// Each box takes its place from `kept` first, then from its section in the layout file, else it
// goes into the row made by place_apart. from_file is only ever set to true, so the caller starts
// it as false.
bool TRtfdDiagram::read_positions(const std::map<std::string, QRect>& kept, bool& from_file) {
    ini_file ini(layout_file().toStdString());
    ini.load();
    int found = 0, unplaced = 0;
    std::vector<TRtfdBox*> fresh;
    has_hidden_ = false;
    for (auto& [name, box] : boxes_) {
        if (const auto k = kept.find(name); k != kept.end()) {
            box->move(k->second.topLeft());
            ++found;
            continue;
        }
        const std::string section = box_section(box->entity());
        if (!ini.keys(section).empty()) {
            ++found;
            from_file = true;
            box->move(ini.read_int(section, "X", box->x()), ini.read_int(section, "Y", box->y()));
            if (!ini.read_bool(section, "Visible", true)) {
                box->set_hidden(true);
                has_hidden_ = true;
            }
        } else {
            fresh.push_back(box);
            ++unplaced;
        }
    }
    place_apart(fresh);
    const int count = static_cast<int>(boxes_.size());
    // A layout is needed when no box had a place or when more than two lacked one. Example: 10
    // boxes with 8 found gives 8 < 8, false; with 7 found, 7 < 8, true.
    return found == 0 || found < count - 2;
}

// Example: the lowest placed visible box ends at bottom 299, so top is 299 + 1 + 20 = 320; fresh
// boxes 185 and 200 wide go to x 50 and x 255.
void TRtfdDiagram::place_apart(const std::vector<TRtfdBox*>& fresh) {
    // In a row below every other box, side by side, so that none covers another.
    if (fresh.empty()) return;
    int top = first_free_place;
    for (const auto& [name, box] : boxes_)
        if (!box->is_hidden() && std::find(fresh.begin(), fresh.end(), box) == fresh.end())
            top = std::max(top, box->geometry().bottom() + 1 + free_place_gap);
    int left = first_free_place;
    for (TRtfdBox* box : fresh) {
        box->move(left, top);
        left += box->width() + free_place_gap;
    }
}

void TRtfdDiagram::apply_scroll() {
    QScrollArea* area = panel_->scroll_box();
    if (area == nullptr) return;
    // Uses the values from read_diagram_settings or the zero set by show_package.
    area->horizontalScrollBar()->setValue(scroll_x_);
    area->verticalScrollBar()->setValue(scroll_y_);
}

// ---- commands ---------------------------------------------------------------------

void TRtfdDiagram::set_member_filter(int filter) {
    // Off the panel the filter is only kept for the next rebuild; on it each box makes its labels
    // anew and may change size.
    if (filter == member_filter_) return;
    member_filter_ = filter;
    if (!on_panel_) return;
    for (auto& [name, box] : boxes_)
        box->set_filter(filter);
    layout_changed_ = true;
    panel_->recompute_size();
    panel_->update();
}

void TRtfdDiagram::set_show_associations(bool on) {
    if (on == show_associations_) return;
    show_associations_ = on;
    if (!on_panel_) return;
    // Associations change which boxes and lines exist, so the diagram is rebuilt; package_chosen_
    // is false here, so the places are kept.
    rebuild();
}

bool TRtfdDiagram::layout(QString* error) {
    // Only boxes are handed to the layout, never the title. An empty diagram counts as laid out.
    if (!panel_ || boxes_.empty()) return true;
    std::vector<TConnectItem*> items;
    items.reserve(boxes_.size());
    for (const auto& [name, box] : boxes_)
        items.push_back(box);
    TPanelLayout graph(*panel_, std::move(items));
    try {
        diagramlayout::TDiagramLayout::CreateLayout(graph, {config_->DiRefineLayout})->execute();
    } catch (const diagramlayout::TLayoutError& e) {
        if (error != nullptr) *error = QString::fromUtf8(e.what());
        return false;
    }
    // The title keeps the top of the panel: boxes start below it.
    panel_->recompute_size();
    panel_->set_modified(true);
    panel_->update();
    return true;
}

void TRtfdDiagram::hide_selected() {
    if (!on_panel_) return;
    for (TConnectItem* item : panel_->selected_objects()) {
        // The title is never hidden.
        if (item == title_) continue;
        panel_->set_selected(item, false);
        item->set_hidden(true);
        has_hidden_ = true;
        layout_changed_ = true;
    }
    panel_->update();
}

void TRtfdDiagram::show_hidden() {
    if (!on_panel_) return;
    for (auto& [name, box] : boxes_)
        if (box->is_hidden()) {
            box->set_hidden(false);
            layout_changed_ = true;
        }
    has_hidden_ = false;
    panel_->recompute_size();
    panel_->update();
}

bool TRtfdDiagram::open_selected_package() {
    if (!on_panel_) return false;
    // The first selected package box is opened; show_package and rebuild run in that order.
    for (TConnectItem* item : panel_->selected_objects())
        if (auto* box = dynamic_cast<TRtfdBox*>(item); box != nullptr && box->is_package()) {
            auto* package = dynamic_cast<TAbstractPackage*>(&box->entity());
            show_package(package);
            rebuild();
            return true;
        }
    return false;
}

TAbstractPackage* TRtfdDiagram::overview() const {
    // The overview is the owner of the shown package, when that owner is a package.
    return package_ != nullptr ? dynamic_cast<TAbstractPackage*>(package_->owner()) : nullptr;
}

bool TRtfdDiagram::go_up() {
    TAbstractPackage* up = overview();
    if (up == nullptr || !panel_) return false;
    TAbstractPackage* from = package_;
    // Checked before show_package, which may add a memo for the package being left.
    const bool remembered = memos_.count(up) > 0;
    show_package(up);
    rebuild();
    // Without a memo the box of the package just left is selected and scrolled into view; a memo
    // brings back its own selection.
    if (!remembered)
        if (TRtfdBox* box = box_of(*from)) {
            panel_->select_only(box);
            reveal(box);
        }
    return true;
}

TRtfdBox* TRtfdDiagram::find_box(const QString& text) const {
    if (!on_panel_ || text.isEmpty()) return nullptr;
    std::vector<TRtfdBox*> order;
    for (const auto& [name, box] : boxes_)
        if (!box->is_hidden()) order.push_back(box);
    // Search order is top to bottom, then left to right, then by full name.
    std::sort(order.begin(), order.end(), [](const TRtfdBox* a, const TRtfdBox* b) {
        if (a->y() != b->y()) return a->y() < b->y();
        if (a->x() != b->x()) return a->x() < b->x();
        return a->entity().full_name() < b->entity().full_name();
    });
    // The search starts after the first selected box and wraps round. Example: with three boxes
    // and the second selected, the third, the first and the second are tried in that order.
    std::size_t start = 0;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (panel_->is_selected(order[i])) {
            start = i + 1;
            break;
        }
    for (std::size_t k = 0; k < order.size(); ++k) {
        TRtfdBox* box = order[(start + k) % order.size()];
        // Matches part of the short name, ignoring case.
        if (QString::fromStdString(box->entity().name()).contains(text, Qt::CaseInsensitive))
            return box;
    }
    return nullptr;
}

bool TRtfdDiagram::find_next(const QString& text, int top_room) {
    TRtfdBox* box = find_box(text);
    if (box == nullptr) {
        if (show_status) show_status(QString::fromLatin1(class_not_found) + text);
        return false;
    }
    panel_->select_only(box);
    reveal(box, top_room);
    return true;
}

// Scrolls the least needed to show the item in widget coordinates, keeping `top_room` pixels free
// above it (at least pad) and pad elsewhere.
void TRtfdDiagram::reveal(const TConnectItem* item, int top_room) {
    QScrollArea* area = panel_ ? panel_->scroll_box() : nullptr;
    if (area == nullptr || item == nullptr) return;
    constexpr int pad = 10;
    const QRect r = panel_->to_widget(item->geometry());
    const QSize view = area->viewport()->size();
    // `before` pixels are kept free before the item, `pad` after it.
    auto scroll_to_show = [](QScrollBar* bar, int low, int high, int seen, int before) {
        int value = bar->value();
        // When the item with its margins is larger than the view or starts before the visible
        // part, its start is aligned; otherwise its end is brought in. Example: view 500, value 0,
        // item 600 to 700, pad 10 gives value 210.
        if (high - low + before + pad > seen || low - before < value)
            value = low - before;
        else if (high + pad > value + seen)
            value = high + pad - seen;
        bar->setValue(value);
    };
    scroll_to_show(area->horizontalScrollBar(), r.left(), r.right() + 1, view.width(), pad);
    scroll_to_show(area->verticalScrollBar(), r.top(), r.bottom() + 1, view.height(),
                   std::max(pad, top_room));
}

// Hidden boxes and the title are left out.
std::vector<box_bounds> TRtfdDiagram::bounds() const {
    std::vector<box_bounds> out;
    for (const auto& [name, box] : boxes_)
        if (!box->is_hidden()) out.push_back({&box->entity(), box->geometry()});
    return out;
}

QStringList TRtfdDiagram::box_bounds_text() const {
    QStringList lines;
    // Right and bottom are written one past the last pixel: a box 185 wide at x 50 gives 50 and
    // 235.
    for (const box_bounds& b : bounds())
        lines << QStringLiteral("%1,%2,%3,%4,%5")
                     .arg(QString::fromStdString(b.entity->full_name()))
                     .arg(b.rect.left())
                     .arg(b.rect.top())
                     .arg(b.rect.right() + 1)
                     .arg(b.rect.bottom() + 1);
    return lines;
}

QRect TRtfdDiagram::boxes_rect() const {
    // Union of visible boxes; empty when none is visible, which picture and save_as_svg treat as
    // nothing to export.
    QRect r;
    for (const box_bounds& b : bounds())
        r = r.united(b.rect);
    return r;
}

QImage TRtfdDiagram::picture() const {
    const QRect r = boxes_rect();
    if (r.isEmpty() || !panel_) return {};
    QImage image(r.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        paint_for_export(p, r);
    }
    return image;
}

void TRtfdDiagram::paint_for_export(QPainter& p, const QRect& area) const {
    // Selection marks and the background stay off; the selection comes back after.
    const std::vector<TConnectItem*> selected = panel_->selected_objects();
    panel_->deselect_all();
    p.save();
    // Moves the top-left of `area` to the painter's origin.
    p.translate(-area.topLeft());
    panel_->set_background_shown(false);
    panel_->paint_area(p, area, false);
    panel_->set_background_shown(true);
    p.restore();
    for (TConnectItem* item : selected)
        panel_->set_selected(item, true);
}

void TRtfdDiagram::copy_to_clipboard() const {
    const QImage image = picture();
    if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

void TRtfdDiagram::save_as_picture(const QString& path,
                                   const std::function<void(int, int)>& progress) {
    // Pictures are written at 100 %, whatever the zoom on screen.
    if (!panel_ || panel_->extent().width() < 1 || panel_->extent().height() < 1)
        throw image_export_error("Cannot write " + path.toStdString() + ": the diagram is empty");
    // The picture shows no selection; the boxes lose theirs, as on saving a flowchart.
    panel_->deselect_all();
    // A QPointer notices if the panel is destroyed while the picture is written; the guard struct
    // turns the background back on when the method leaves, also by an exception.
    QPointer<TConnectPanel> panel = panel_;
    struct background_back {
        QPointer<TConnectPanel>& panel;
        ~background_back() {
            if (panel) panel->set_background_shown(true);
        }
    } restore{panel};
    panel->set_background_shown(false);
    // The config chooses monochrome or full colour pictures.
    const picture_colours colours =
        config_->DiMonochromePictures ? picture_colours::monochrome : picture_colours::full;
    write_picture(
        path, panel->extent(),
        [&panel, &path](QPainter& p, const QRect& area) {
            // Events run between the bands: the panel may have gone.
            if (!panel)
                throw image_export_error("Cannot write " + path.toStdString() +
                                         ": the diagram was closed");
            panel->paint_area(p, area, false);
        },
        colours, progress);
}

void TRtfdDiagram::save_as_svg(const QString& path) {
    constexpr int margin = 10;
    const QRect boxes = boxes_rect();
    if (boxes.isEmpty() || !panel_) throw image_export_error("The diagram shows no boxes.");
    // A margin of 10 on every side of the visible boxes.
    const QRect area = boxes.adjusted(-margin, -margin, margin, margin);
    // QSaveFile replaces the file only on a successful commit, so a failed write leaves any
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw image_export_error(("Cannot create " + path + ": " + file.errorString()).toStdString());
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(area.size());
    svg.setViewBox(QRect(QPoint(0, 0), area.size()));
    svg.setTitle(package_ != nullptr ? QString::fromStdString(package_->full_name()) : QString());
    {
        QPainter p(&svg);
        p.fillRect(QRect(QPoint(0, 0), area.size()), Qt::white);
        paint_for_export(p, area);
    }
    if (!file.commit())
        throw image_export_error(("Cannot write " + path + ": " + file.errorString()).toStdString());
}

// ---- the layout file ----------------------------------------------------------------

QString TRtfdDiagram::layout_file() const {
    // The model's own settings file wins; otherwise the file lies beside the program, named by its
    // base name plus settings_file_extension.
    const std::string own = model_.root().settings_file();
    if (!own.empty()) return QString::fromStdString(own);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return program.path() + QLatin1Char('/') + program.completeBaseName() +
           QString::fromLatin1(settings_file_extension.data(),
                               static_cast<qsizetype>(settings_file_extension.size()));
}

std::string TRtfdDiagram::box_section(const TModelEntity& entity) const {
    // A box's place is kept per shown package, so one class can stand elsewhere in another
    // package's diagram.
    return "Box: " + (package_ != nullptr ? package_->full_name() : std::string()) + " - " +
           entity.full_name();
}

std::string TRtfdDiagram::diagram_section() const {
    return "Diagram: " + (package_ != nullptr ? package_->full_name() : std::string());
}

bool TRtfdDiagram::store_if_changed() {
    // Returns whether the layout was written. The change flag is cleared by every rule, so after
    // discard or No the same change is not asked about again.
    if (!on_panel_ || !panel_ || !layout_changed()) return false;
    bool stored = false;
    switch (config_->layout_save_rule()) {
    case save_rule::save:
        stored = store_layout();
        break;
    case save_rule::ask:
        if (ask_yes_no && ask_yes_no(QString::fromLatin1(save_layout_question)))
            stored = store_layout();
        break;
    case save_rule::discard:
        break;
    }
    layout_changed_ = false;
    if (panel_) panel_->set_modified(false);
    return stored;
}

bool TRtfdDiagram::store_layout() {
    if (!on_panel_ || !panel_ || package_ == nullptr) return false;
    ini_file ini(layout_file().toStdString());
    ini.load();
    for (const auto& [name, box] : boxes_) {
        const std::string section = box_section(box->entity());
        // The section is erased first so that a "Visible" false from an earlier save does not
        // outlive a box shown again.
        ini.erase_section(section);
        ini.write_int(section, "X", box->x());
        ini.write_int(section, "Y", box->y());
        if (box->is_hidden()) ini.write_bool(section, "Visible", false);
    }
    const std::string section = diagram_section();
    ini.erase_section(section);
    int horizontal = scroll_x_, vertical = scroll_y_;
    // Example: at zoom 2 a scroll value of 400 is kept as 200.
    if (QScrollArea* area = panel_->scroll_box()) {
        // Kept as at 100 %: a diagram opens at that zoom.
        horizontal =
            static_cast<int>(std::lround(area->horizontalScrollBar()->value() / panel_->zoom()));
        vertical =
            static_cast<int>(std::lround(area->verticalScrollBar()->value() / panel_->zoom()));
    }
    // Written swapped, as read_diagram_settings reads them.
    ini.write_int(section, "OffsetX", vertical);
    ini.write_int(section, "OffsetY", horizontal);
    ini.write_int(section, "Visibility", member_filter_);
    ini.write_bool(section, "ShowAssoc", show_associations_);
    // On a failed save the change flags stay set, so a later store_if_changed tries again.
    if (!ini.save()) {
        trace_line(layout_write_failed);
        return false;
    }
    layout_changed_ = false;
    panel_->set_modified(false);
    return true;
}

} // namespace quill::uml
