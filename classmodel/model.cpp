/*
 * The model's entities form a tree of owners, and package, classifier and feature classes add
 * children and change values through listener notifications. Each addition puts the child in
 * place, sends BeforeAddChild, takes the child out again and re-raises if a listener raises, and
 * then sends AfterAddChild. The setters work the same way through notify_change, with EntityChange
 * and an undo step. Fire hands each notification to the virtual notify of the entity's class,
 * which uses notify_as to reach the listeners of that class's listener types. Unit and logic
 * packages keep case-folded name indexes of child positions, which stay in step on add, rename and
 * drop. TObjectModel owns the root, locks the tree through the root's flag, and marks it dying so
 * that a whole-tree free skips notifying and unlinking.
 */
#include "classmodel/model.h"

#include "classmodel/iterators.h"
#include "classmodel/trace.h"

#include <algorithm>
#include <cstdio>

namespace quill {

using mt = TListenerMethodType;

// Only the bytes 'A' to 'Z' change, so the bytes of UTF-8 sequences (all at or above 0x80) pass
// through as they are: "ÄB" keeps its first two bytes and gives "Äb".
std::string fold_case(std::string_view text) {
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Each byte is folded and compared as unsigned, so bytes at or above 0x80 sort after every ASCII
// letter; on a shared prefix the shorter text sorts first, e.g. "Abc" against "abcd" gives -1.
int compare_folded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// The rank follows the hiding order, not the numbers of the constants: viPackage (4) ranks 1 and
// viProtected (1) ranks 2.
int visibility_rank(TVisibility visibility) {
    switch (visibility) {
    case viPrivate:
        return 0;
    case viPackage:
        return 1;
    case viProtected:
        return 2;
    case viPublic:
        return 3;
    case viPublished:
        return 4;
    default:
        return 5;
    }
}

// viPublished and any value outside the five constants fall to "public".
const char* visibility_text(TVisibility visibility) {
    switch (visibility) {
    case viPrivate:
        return "private";
    case viPackage:
        return "package";
    case viProtected:
        return "protected";
    default:
        return "public";
    }
}

// classifier_kind::plain breaks out of the switch, and so does a value outside the enumerators, so
// both return "".
const char* kind_text(classifier_kind kind) {
    switch (kind) {
    case classifier_kind::enumeration:
        return "enum";
    case classifier_kind::record:
        return "record";
    case classifier_kind::annotation:
        return "annotation";
    case classifier_kind::plain:
        break;
    }
    return "";
}

// Kept text always wins over the classifier's name, even when a classifier is set.
std::string shown_type(const TClassifier* type, const std::string& text) {
    if (!text.empty()) return text;
    return type != nullptr ? type->name() : std::string();
}

// ---- documentation ----------------------------------------------------------

void TDocumentation::set_description(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == '\n' || text[i] == '\r' || text[i] == ' ' ||
                               text[i] == '*' || text[i] == '/' || text[i] == '_'))
        ++i;
    description_.assign(text.substr(i));
}

std::string TDocumentation::short_description() const {
    constexpr std::size_t limit = 80;
    const std::size_t dot = description_.find('.');
    // A dot at index 79 is still kept, giving 80 characters with the dot; a dot at index 80 or
    // later falls through to the length rules.
    if (dot != std::string::npos && dot < limit) return description_.substr(0, dot + 1);
    if (description_.size() <= limit) return description_;
    // Never cut a UTF-8 sequence in two.
    std::size_t end = limit;
    // Steps back over UTF-8 continuation bytes (10xxxxxx), so the cut falls before the lead byte
    // of a split sequence and the result is at most 80 bytes long.
    while (end > 0 && (static_cast<unsigned char>(description_[end]) & 0xC0) == 0x80)
        --end;
    return description_.substr(0, end);
}

// ---- name index -------------------------------------------------------------

void name_index::add(std::string_view name, std::size_t position) {
    // The key is the folded name, so "Foo" and "foo" share one list.
    std::vector<std::size_t>& list = positions_[fold_case(name)];
    // upper_bound keeps each list sorted, so find returns positions in list order.
    list.insert(std::upper_bound(list.begin(), list.end(), position), position);
}

void name_index::remove(std::string_view name, std::size_t position) {
    auto it = positions_.find(fold_case(name));
    if (it == positions_.end()) return;
    std::vector<std::size_t>& list = it->second;
    // Only one occurrence of the position is removed; a name or position that is not there is
    // ignored.
    auto at = std::lower_bound(list.begin(), list.end(), position);
    if (at != list.end() && *at == position) list.erase(at);
    // Empty lists are erased, so the map never keeps a key without positions.
    if (list.empty()) positions_.erase(it);
}

const std::vector<std::size_t>& name_index::find(std::string_view name) const {
    // A function-local static, so the reference stays valid after the call.
    static const std::vector<std::size_t> none;
    auto it = positions_.find(fold_case(name));
    return it == positions_.end() ? none : it->second;
}

namespace {

bool names_match(std::string_view a, std::string_view b, int compare_mode) {
    // Only mode 1 compares exactly; every other value ignores ASCII case.
    return compare_mode == 1 ? a == b : compare_folded(a, b) == 0;
}

// Where a child stands in its owner's list.
template <class T> std::size_t position_of(const owned_list<T>& list, const TModelEntity& child) {
    // The search runs from the back, and size() means "not in the list"; callers test against
    // that.
    for (std::size_t i = list.size(); i-- > 0;)
        if (list.at(i) == &child) return i;
    return list.size();
}

} // namespace

// ---- entity -----------------------------------------------------------------

bool TModelEntity::is_locked() const {
    // The walk goes up through the owners, so setting only the root's flag locks the whole tree.
    for (const TModelEntity* e = this; e != nullptr; e = e->owner_)
        if (e->locked_) return true;
    return false;
}

bool TModelEntity::is_dying() const {
    for (const TModelEntity* e = this; e != nullptr; e = e->owner_)
        if (e->dying_) return true;
    return false;
}

std::string TModelEntity::full_name() const {
    if (owner_ == nullptr) return name_;
    return owner_->full_name() + "::" + name_;
}

void TModelEntity::add_listener(IModelListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TModelEntity::remove_listener(IModelListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void TModelEntity::Fire(TListenerMethodType method, TModelEntity* info) {
    // The check also covers owners, so a locked root silences every entity below it.
    if (listeners_.empty() || is_locked()) return;
    // Listeners may register and unregister while they are told: tell those of
    // the moment that are still registered.
    const std::vector<IModelListener*> snapshot = listeners_;
    for (IModelListener* l : snapshot) {
        // A listener removed by an earlier one during this round is skipped; one added during the
        // round waits for the next Fire.
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        notify(*l, method, info);
    }
}

void TModelEntity::notify(IModelListener&, TListenerMethodType method, TModelEntity*) {
    // Only values past the last method type count as unrecognised; the valid ones go to
    // no_listener_types, which always raises, so entity classes must override notify.
    if (static_cast<int>(method) > static_cast<int>(mt::mtAfterEntityChange))
        throw model_error(std::string(class_name()) + " Eventmethod not recognized.");
    no_listener_types(method);
}

void TModelEntity::no_listener_types(TListenerMethodType method) const {
    throw model_error(std::string(class_name()) +
                      (is_before(method) ? ".GetBeforeListener" : ".GetAfterListener"));
}

template <class E>
void TModelEntity::notify_as(E& self, IModelListener& listener, TListenerMethodType method,
                             TModelEntity* info) {
    // A listener may implement the before type, the after type, both or neither; a null cast
    // leaves that listener silently unnotified.
    auto* before = dynamic_cast<TBeforeListener<E>*>(&listener);
    auto* after = dynamic_cast<TAfterListener<E>*>(&listener);
    switch (method) {
    case mt::mtBeforeChange:
        if (before) before->BeforeChange(self);
        return;
    case mt::mtBeforeAddChild:
        if (before) before->BeforeAddChild(self, *info);
        return;
    case mt::mtBeforeRemove:
        if (before) before->BeforeRemove(self);
        return;
    case mt::mtBeforeEntityChange:
        if (before) before->BeforeEntityChange(self);
        return;
    case mt::mtAfterChange:
        if (after) after->AfterChange(self);
        return;
    case mt::mtAfterAddChild:
        if (after) after->AfterAddChild(self, *info);
        return;
    case mt::mtAfterRemove:
        if (after) after->AfterRemove(self);
        return;
    case mt::mtAfterEntityChange:
        if (after) after->AfterEntityChange(self);
        return;
    }
    // Reached only for a method value outside the enumerators.
    throw model_error(std::string(self.class_name()) + " Eventmethod not recognized.");
}

template <class Undo> void TModelEntity::notify_change(Undo undo) {
    try {
        // The change is already in place when Before is sent; if a listener raises, undo restores
        // it and the error goes on without an After.
        Fire(mt::mtBeforeEntityChange);
    } catch (...) {
        undo();
        throw;
    }
    // A raise from an After listener gets no undo.
    Fire(mt::mtAfterEntityChange);
}

void TModelEntity::child_renamed(TModelEntity&, const std::string&) {}

void TModelEntity::set_name(std::string name) {
    std::string old = std::move(name_);
    name_ = std::move(name);
    // The owner hears of the rename before the notification, so its name index already holds the
    // new name while listeners run.
    if (owner_ != nullptr) owner_->child_renamed(*this, old);
    notify_change([&] {
        // The undo tells the owner again, with the rejected name as the old one, so the index
        // entry moves back to the restored name.
        std::string rejected = std::move(name_);
        name_ = std::move(old);
        if (owner_ != nullptr) owner_->child_renamed(*this, rejected);
    });
}

void TModelEntity::set_visibility(TVisibility visibility) {
    // There is no equality check, so setting the same visibility still sends EntityChange.
    const TVisibility old = visibility_;
    visibility_ = visibility;
    notify_change([&] { visibility_ = old; });
}

// ---- packages ---------------------------------------------------------------

std::string TAbstractPackage::settings_file() const {
    // Owners that are not packages are passed over, and the first non-empty name up the tree wins;
    // none gives "".
    for (const TModelEntity* e = this; e != nullptr; e = e->owner()) {
        const auto* p = dynamic_cast<const TAbstractPackage*>(e);
        if (p != nullptr && !p->settings_file_.empty()) return p->settings_file_;
    }
    return {};
}

TLogicPackage::~TLogicPackage() {
    // Frees the children last first, while this package's index and position list still exist.
    packages_.clear();
}

void TLogicPackage::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

template <class P> P& TLogicPackage::add_package(std::unique_ptr<P> package) {
    // The new package's position is the list size before the push.
    const std::size_t position = packages_.size();
    P& p = static_cast<P&>(packages_.push(std::move(package)));
    constexpr bool unit = std::is_same_v<P, TUnitPackage>;
    if constexpr (unit)
        unit_index_.add(p.name(), position);
    else
        logic_positions_.push_back(position);
    try {
        Fire(mt::mtBeforeAddChild, &p);
    } catch (...) {
        if constexpr (unit)
            unit_index_.remove(packages_.back().name(), position);
        else
            logic_positions_.pop_back();
        packages_.pop();
        throw;
    }
    Fire(mt::mtAfterAddChild, &p);
    return p;
}

TUnitPackage& TLogicPackage::add_unit_package(std::string name) {
    auto p = std::make_unique<TUnitPackage>(this, std::move(name));
    return add_package(std::move(p));
}

TLogicPackage& TLogicPackage::add_logic_package(std::string name) {
    auto p = std::make_unique<TLogicPackage>(this, std::move(name));
    return add_package(std::move(p));
}

void TLogicPackage::child_renamed(TModelEntity& child, const std::string& old_name) {
    // Only unit packages are in the name index; renaming a logic package changes nothing here.
    if (dynamic_cast<TUnitPackage*>(&child) == nullptr) return;
    const std::size_t position = position_of(packages_, child);
    unit_index_.remove(old_name, position);
    unit_index_.add(child.name(), position);
}

TUnitPackage* TLogicPackage::find_unit_package(std::string_view name, bool raise_when_missing,
                                               int compare_mode) const {
    // The first own unit package of that name, unless a logic package that
    // stands before it holds one.
    std::size_t own = packages_.size();
    // Index positions are ascending, so the first exact match under compare_mode is the earliest
    // own package; the folded index alone cannot rule out a case mismatch in mode 1.
    for (std::size_t position : unit_index_.find(name)) {
        if (names_match(packages_.at(position)->name(), name, compare_mode)) {
            own = position;
            break;
        }
    }
    // Only logic packages before the own match are searched, depth first. With [logic L holding
    // "A", unit "A"], L's "A" wins; with no own match, every logic package is searched.
    for (std::size_t position : logic_positions_) {
        if (position > own) break;
        const auto* logic = static_cast<const TLogicPackage*>(packages_.at(position));
        // Nested searches never raise, so only the outermost call reports a miss.
        if (TUnitPackage* found = logic->find_unit_package(name, false, compare_mode)) return found;
    }
    if (own < packages_.size()) return static_cast<TUnitPackage*>(packages_.at(own));
    if (raise_when_missing)
        throw model_error(std::string(class_name()) +
                          ".FindUnitPackage failed: " + std::string(name));
    return nullptr;
}

TModelIterator TLogicPackage::packages() const {
    return TModelIterator(packages_);
}

void TLogicPackage::collect_unit_packages(std::vector<TModelEntity*>& out) const {
    for (std::size_t i = 0; i < packages_.size(); ++i) {
        TAbstractPackage* p = packages_.at(i);
        // Logic packages are walked into but never listed themselves.
        if (auto* logic = dynamic_cast<TLogicPackage*>(p))
            logic->collect_unit_packages(out);
        else if (p->name() != unknown_package_name)
            out.push_back(p);
    }
}

TModelIterator TLogicPackage::all_unit_packages() const {
    std::vector<TModelEntity*> units;
    collect_unit_packages(units);
    return TModelIterator(std::move(units));
}

TModelIterator TLogicPackage::all_classifiers() const {
    std::vector<TModelEntity*> units;
    collect_unit_packages(units);
    std::vector<TModelEntity*> classifiers;
    for (TModelEntity* u : units) {
        // Classifiers come package by package in tree order, each package's in list order.
        TModelIterator it = static_cast<TUnitPackage*>(u)->classifiers();
        while (it.has_next())
            classifiers.push_back(&it.next());
    }
    return TModelIterator(std::move(classifiers));
}

TUnitPackage::~TUnitPackage() {
    // Dependencies are freed before the classifiers, each list last first.
    dependencies_.clear();
    classifiers_.clear();
}

void TUnitPackage::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

template <class C> C& TUnitPackage::add_classifier(std::unique_ptr<C> classifier) {
    const std::size_t position = classifiers_.size();
    C& c = static_cast<C&>(classifiers_.push(std::move(classifier)));
    classifier_index_.add(c.name(), position);
    try {
        Fire(mt::mtBeforeAddChild, &c);
    } catch (...) {
        // As in add_package, the current name is used because a listener may have renamed the
        // classifier.
        classifier_index_.remove(classifiers_.back().name(), position);
        classifiers_.pop();
        throw;
    }
    Fire(mt::mtAfterAddChild, &c);
    return c;
}

TClass& TUnitPackage::add_class(std::string name) {
    auto c = std::make_unique<TClass>(this, std::move(name));
    return add_classifier(std::move(c));
}

TInterface& TUnitPackage::add_interface(std::string name) {
    auto c = std::make_unique<TInterface>(this, std::move(name));
    return add_classifier(std::move(c));
}

TDataType& TUnitPackage::add_data_type(std::string name) {
    auto c = std::make_unique<TDataType>(this, std::move(name));
    return add_classifier(std::move(c));
}

TUnitDependency& TUnitPackage::add_unit_dependency(TUnitPackage& package) {
    // Dependencies are not name-indexed; each copies the package's name when it is made.
    TUnitDependency& d = dependencies_.push(std::make_unique<TUnitDependency>(this, package));
    try {
        Fire(mt::mtBeforeAddChild, &d);
    } catch (...) {
        dependencies_.pop();
        throw;
    }
    Fire(mt::mtAfterAddChild, &d);
    return d;
}

void TUnitPackage::child_renamed(TModelEntity& child, const std::string& old_name) {
    // Only classifiers are indexed; renaming a dependency leaves the index alone.
    if (dynamic_cast<TClassifier*>(&child) == nullptr) return;
    const std::size_t position = position_of(classifiers_, child);
    classifier_index_.remove(old_name, position);
    classifier_index_.add(child.name(), position);
}

TClassifier* TUnitPackage::find_own_classifier(std::string_view name, int compare_mode,
                                               entity_class kind) const {
    // Candidates come in list order and the first that passes both the name and the kind test
    // wins: with class "Foo" at 0 and interface "Foo" at 3, asking for interfaces gives position
    // 3.
    for (std::size_t position : classifier_index_.find(name)) {
        TClassifier* c = classifiers_.at(position);
        if (names_match(c->name(), name, compare_mode) && (kind == nullptr || kind(*c))) return c;
    }
    return nullptr;
}

TClassifier* TUnitPackage::find_classifier(std::string_view name, bool raise_when_missing,
                                           int compare_mode, entity_class kind) const {
    if (TClassifier* c = find_own_classifier(name, compare_mode, kind)) return c;
    // Only one level deep: a dependency's own classifiers are searched, not those of its
    // dependencies.
    for (std::size_t i = 0; i < dependencies_.size(); ++i) {
        const TUnitPackage& p = dependencies_.at(i)->package();
        if (TClassifier* c = p.find_own_classifier(name, compare_mode, kind)) return c;
    }
    if (raise_when_missing)
        throw model_error(std::string(class_name()) +
                          ".FindClassifier failed: " + std::string(name));
    return nullptr;
}

void TUnitPackage::drop_classifier(TClassifier& classifier) {
    const std::size_t position = position_of(classifiers_, classifier);
    // A classifier that is not in this package is ignored.
    if (position >= classifiers_.size()) return;
    classifiers_.take(position).reset();
    // Every later position moves down by one, so the index is rebuilt from scratch: dropping
    // position 1 of 4 moves 2 and 3 to 1 and 2.
    classifier_index_ = name_index();
    for (std::size_t i = 0; i < classifiers_.size(); ++i)
        classifier_index_.add(classifiers_.at(i)->name(), i);
}

TModelIterator TUnitPackage::classifiers() const {
    return TModelIterator(classifiers_);
}
TModelIterator TUnitPackage::unit_dependencies() const {
    return TModelIterator(dependencies_);
}

TUnitDependency::TUnitDependency(TModelEntity* owner, TUnitPackage& package)
    : TModelEntity(owner, package.name()), package_(&package) {}

void TUnitDependency::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

// ---- classifiers --------------------------------------------------------------

TClassifier::~TClassifier() {
    features_.clear();
}

template <class F> F& TClassifier::add_feature(std::unique_ptr<F> feature) {
    F& f = static_cast<F&>(features_.push(std::move(feature)));
    try {
        Fire(mt::mtBeforeAddChild, &f);
    } catch (...) {
        features_.pop();
        throw;
    }
    Fire(mt::mtAfterAddChild, &f);
    return f;
}

TModelIterator TClassifier::features() const {
    return TModelIterator(features_);
}

TClass::~TClass() {
    // While the whole tree is freed, nothing is notified or unlinked, because the other entities
    // are going too.
    if (!is_dying()) {
        try {
            // Errors of std::exception type from BeforeRemove listeners are traced and swallowed
            // here.
            if (!is_locked()) Fire(mt::mtBeforeRemove);
        } catch (const std::exception& e) {
            // A destructor cannot pass the error on.
            trace_line(std::string(class_name()) + " Remove: " + e.what());
        }
        // Descendants that did not hear of it (the model was locked) forget
        // this class, and this class stops listening to its ancestor.
        for (IModelListener* l : std::vector<IModelListener*>(listeners_)) {
            // A descendant registers as a listener of its ancestor through set_ancestor; clearing
            // its pointer directly keeps it from reaching this freed class.
            auto* c = dynamic_cast<TClass*>(l);
            if (c != nullptr && c->ancestor_ == this) c->ancestor_ = nullptr;
        }
        // Stops the ancestor from notifying a freed listener.
        if (ancestor_ != nullptr) ancestor_->remove_listener(this);
    }
    features_.clear();
}

void TClass::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

TAttribute& TClass::add_attribute(std::string name) {
    auto a = std::make_unique<TAttribute>(this, std::move(name));
    return add_feature(std::move(a));
}

TOperation& TClass::add_operation(std::string name) {
    auto o = std::make_unique<TOperation>(this, std::move(name));
    return add_feature(std::move(o));
}

void TClass::add_implements(TInterface& interface) {
    // The interface is referred to, not owned; the same interface may be added more than once.
    implements_.push_back(&interface);
    try {
        Fire(mt::mtBeforeAddChild, &interface);
    } catch (...) {
        implements_.pop_back();
        throw;
    }
    Fire(mt::mtAfterAddChild, &interface);
}

void TClass::set_ancestor(TClass* ancestor) {
    // The same ancestor gives no notification and no listener churn.
    if (ancestor == ancestor_) return;
    TClass* old = ancestor_;
    // Moves this class's listener registration from one ancestor to the other, so that only the
    // current ancestor's Fire reaches this class's Before methods.
    auto attach = [this](TClass* from, TClass* to) {
        if (from != nullptr) from->remove_listener(this);
        ancestor_ = to;
        if (to != nullptr) to->add_listener(this);
    };
    attach(old, ancestor);
    // At undo time ancestor_ is the new ancestor, so attach moves the registration back to the old
    // one.
    notify_change([&] { attach(ancestor_, old); });
}

TModelIterator TClass::operations() const {
    // Features are filtered by entity class through TClassAndVisibilityFilter.
    TClassAndVisibilityFilter filter(&is_instance<TOperation>);
    return TModelIterator(features(), &filter);
}

TModelIterator TClass::attributes() const {
    TClassAndVisibilityFilter filter(&is_instance<TAttribute>);
    return TModelIterator(features(), &filter);
}

TModelIterator TClass::implements() const {
    return TModelIterator(std::vector<TModelEntity*>(implements_.begin(), implements_.end()));
}

namespace {
// Climbs to the topmost owner; a tree not rooted in a logic package gives nullptr, and the callers
// then return an empty iterator.
const TLogicPackage* root_of(const TModelEntity& e) {
    const TModelEntity* top = &e;
    while (top->owner() != nullptr)
        top = top->owner();
    return dynamic_cast<const TLogicPackage*>(top);
}
} // namespace

TModelIterator TClass::descendants() const {
    const TLogicPackage* root = root_of(*this);
    if (root == nullptr) return TModelIterator(std::vector<TModelEntity*>{});
    TClassDescendantFilter filter(*this);
    // Every classifier of the model is scanned and filtered, so the cost grows with the whole
    // model; the unknown package is not among them.
    return TModelIterator(root->all_classifiers(), &filter);
}

void TClass::trace_ancestor(const char* operation, const TClass& sender) const {
    // The message is built only when tracing is on.
    if (!trace_enabled()) return;
    trace_line(std::string(class_name()) + " : " + operation + " : " + name_ + " : " +
               sender.name());
}

void TClass::BeforeChange(TClass& sender) {
    trace_ancestor("AncestorChange", sender);
}

void TClass::BeforeAddChild(TClass& sender, TModelEntity&) {
    trace_ancestor("AncestorAddChild", sender);
}

void TClass::BeforeRemove(TClass& sender) {
    trace_ancestor("AncestorRemove", sender);
    // Losing the ancestor goes through set_ancestor, so this class's own listeners hear an
    // EntityChange; any other sender just loses this listener.
    if (&sender == ancestor_)
        set_ancestor(nullptr);
    else
        sender.remove_listener(this);
}

void TClass::BeforeEntityChange(TClass& sender) {
    trace_ancestor("AncestorEntityChange", sender);
    // In a cycle of ancestors, A to B to A, the relay reaching this class again stops here instead
    // of recursing without end.
    if (relaying_) return;
    relaying_ = true;
    try {
        // The ancestor's change is relayed as this class's own Before and After EntityChange, so
        // descendants further down hear it.
        Fire(mt::mtBeforeEntityChange);
        Fire(mt::mtAfterEntityChange);
    } catch (...) {
        // The flag is reset on a raise too; otherwise this class would stop relaying for good.
        relaying_ = false;
        throw;
    }
    relaying_ = false;
}

void TInterface::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

TOperation& TInterface::add_operation(std::string name) {
    auto o = std::make_unique<TOperation>(this, std::move(name));
    return add_feature(std::move(o));
}

TAttribute& TInterface::add_attribute(std::string name) {
    auto a = std::make_unique<TAttribute>(this, std::move(name));
    return add_feature(std::move(a));
}

TModelIterator TInterface::operations() const {
    TClassAndVisibilityFilter filter(&is_instance<TOperation>);
    return TModelIterator(features(), &filter);
}

TModelIterator TInterface::attributes() const {
    TClassAndVisibilityFilter filter(&is_instance<TAttribute>);
    return TModelIterator(features(), &filter);
}

TModelIterator TInterface::implementors() const {
    const TLogicPackage* root = root_of(*this);
    if (root == nullptr) return TModelIterator(std::vector<TModelEntity*>{});
    TInterfaceImplementsFilter filter(*this);
    return TModelIterator(root->all_classifiers(), &filter);
}

void TDataType::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

// ---- features -----------------------------------------------------------------

void TAttribute::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

void TAttribute::set_type(TClassifier* type) {
    // Unlike set_name, an unchanged type sends nothing.
    if (type == type_) return;
    TClassifier* old = type_;
    type_ = type;
    notify_change([&] { type_ = old; });
}

TOperation::~TOperation() {
    // Parameters are freed last first, before the operation's other members go.
    parameters_.clear();
}

void TOperation::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

void TOperation::set_operation_type(TOperationType type) {
    if (type == operation_type_) return;
    const TOperationType old = operation_type_;
    operation_type_ = type;
    notify_change([&] { operation_type_ = old; });
}

void TOperation::set_abstract(bool abstract) {
    if (abstract == abstract_) return;
    const bool old = abstract_;
    abstract_ = abstract;
    notify_change([&] { abstract_ = old; });
}

void TOperation::set_return_type(TClassifier* type) {
    if (type == return_type_) return;
    TClassifier* old = return_type_;
    return_type_ = type;
    notify_change([&] { return_type_ = old; });
}

TParameter& TOperation::add_parameter(std::string name) {
    TParameter& p = parameters_.push(std::make_unique<TParameter>(this, std::move(name)));
    try {
        Fire(mt::mtBeforeAddChild, &p);
    } catch (...) {
        parameters_.pop();
        throw;
    }
    Fire(mt::mtAfterAddChild, &p);
    return p;
}

TModelIterator TOperation::parameters() const {
    return TModelIterator(parameters_);
}

void TParameter::notify(IModelListener& l, TListenerMethodType m, TModelEntity* info) {
    notify_as(*this, l, m, info);
}

void TParameter::set_type(TClassifier* type) {
    if (type == type_) return;
    TClassifier* old = type_;
    type_ = type;
    notify_change([&] { type_ = old; });
}

// ---- model --------------------------------------------------------------------

TObjectModel::TObjectModel() {
    create_packages();
}

TObjectModel::~TObjectModel() {
    free_packages();
}

void TObjectModel::create_packages() {
    // The new root has no owner and takes over the model's lock, so clearing a locked model leaves
    // the tree locked.
    root_ = std::make_unique<TLogicPackage>(nullptr);
    root_->locked_ = locked_;
    // The unknown package is the root's first child; it is excluded from all_unit_packages and
    // all_classifiers by its name.
    unknown_ = &root_->add_unit_package(std::string(unknown_package_name));
}

void TObjectModel::free_packages() {
    if (root_ == nullptr) return;
    // The whole tree goes: nobody is told and nobody unlinks from anybody.
    root_->dying_ = true;
    // Locking the root as well silences any Fire from destructors.
    root_->locked_ = true;
    root_.reset();
    // The unknown package was freed with the root.
    unknown_ = nullptr;
}

void TObjectModel::clear() {
    // Already locked: the outer unlock sends the After, so no extra lock and unlock pair is made
    // here.
    if (locked_) {
        free_packages();
        create_packages();
        return;
    }
    lock();
    free_packages();
    create_packages();
    unlock();
}

void TObjectModel::lock() {
    // Fire must run before the flag is set because it returns while locked; a second lock sends
    // nothing.
    Fire(mt::mtBeforeChange);
    locked_ = true;
    root_->locked_ = true;
}

void TObjectModel::unlock() {
    // The flags are cleared first, or Fire would return without telling anybody.
    locked_ = false;
    root_->locked_ = false;
    Fire(mt::mtAfterChange);
}

void TObjectModel::add_listener(IModelListener* listener) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TObjectModel::remove_listener(IModelListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) listeners_.erase(it);
}

void TObjectModel::Fire(TListenerMethodType method) {
    // The method check comes before the lock check, so a wrong method raises even while locked.
    if (method != mt::mtBeforeChange && method != mt::mtAfterChange)
        throw model_error(std::string(class_name()) + " Eventmethod not recognized.");
    if (locked_) return;
    const std::vector<IModelListener*> snapshot = listeners_;
    for (IModelListener* l : snapshot) {
        if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) continue;
        // A listener is told only when it implements the matching model listener type; others are
        // skipped.
        if (method == mt::mtBeforeChange) {
            if (auto* b = dynamic_cast<TBeforeObjectModelListener*>(l)) b->BeforeChange(*this);
        } else if (auto* a = dynamic_cast<TAfterObjectModelListener*>(l)) {
            a->AfterChange(*this);
        }
    }
}

} // namespace quill

namespace quill {

TClassifier* find_or_add_unknown(TObjectModel& model, const std::string& name, entity_class kind) {
    TUnitPackage& unknown = model.unknown();
    // Mode 1 matches names exactly and searches the unknown package's own classifiers, then those
    // of its dependencies.
    if (TClassifier* c = unknown.find_classifier(name, false, 1, kind)) return c;
    // The kind is compared by function address, so any test other than the interface or data type
    // one, nullptr included, makes a class.
    if (kind == &is_instance<TInterface>) return &unknown.add_interface(name);
    if (kind == &is_instance<TDataType>) return &unknown.add_data_type(name);
    return &unknown.add_class(name);
}

void merge_unknown_duplicates(TObjectModel& model) {
    TUnitPackage& unknown = model.unknown();
    std::unordered_map<std::string, TInterface*> interfaces;
    for (TModelIterator it = unknown.classifiers(); it.has_next();)
        if (auto* i = dynamic_cast<TInterface*>(&it.next())) interfaces.emplace(i->name(), i);
    std::unordered_map<TClassifier*, TClassifier*> redirect;
    for (TModelIterator it = unknown.classifiers(); it.has_next();) {
        auto* c = dynamic_cast<TClass*>(&it.next());
        // Only bare placeholders qualify: no features, no ancestor and no implemented interfaces.
        if (c == nullptr || c->features().count() > 0 || c->ancestor() != nullptr ||
            !c->implemented().empty())
            continue;
        const auto found = interfaces.find(c->name());
        if (found != interfaces.end()) redirect.emplace(c, found->second);
    }
    // With nothing to merge, the scan of the whole model is skipped.
    if (redirect.empty()) return;
    auto mapped = [&redirect](TClassifier* type) {
        const auto it = redirect.find(type);
        return it == redirect.end() ? type : it->second;
    };
    std::vector<TModelEntity*> classifiers;
    for (TModelIterator it = model.root().all_classifiers(); it.has_next();)
        classifiers.push_back(&it.next());
    // all_classifiers leaves out the unknown package, so its classifiers are added here.
    for (TModelIterator it = unknown.classifiers(); it.has_next();)
        classifiers.push_back(&it.next());
    for (TModelEntity* e : classifiers) {
        // A placeholder some class extends stays a class.
        if (auto* c = dynamic_cast<TClass*>(e); c != nullptr && c->ancestor() != nullptr)
            redirect.erase(c->ancestor());
    }
    for (TModelEntity* e : classifiers) {
        for (TModelIterator f = static_cast<TClassifier*>(e)->features(); f.has_next();) {
            TModelEntity& feature = f.next();
            if (auto* a = dynamic_cast<TAttribute*>(&feature)) {
                // mapped returns unchanged types as they are, and set_type then sends nothing for
                // them.
                a->set_type(mapped(a->type()));
            } else if (auto* o = dynamic_cast<TOperation*>(&feature)) {
                o->set_return_type(mapped(o->return_type()));
                for (TModelIterator p = o->parameters(); p.has_next();) {
                    auto& parameter = p.next_as<TParameter>();
                    // Parameter types change without notification, unlike attribute and return
                    // types.
                    parameter.set_type_silently(mapped(parameter.type()));
                }
            }
        }
    }
    for (const auto& [placeholder, interface] : redirect)
        unknown.drop_classifier(*placeholder);
}

} // namespace quill
