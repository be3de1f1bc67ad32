// The class model: packages, classes, interfaces and data types with their
// attributes, operations and relations, as the importers find them. Entities
// form a tree of owners; views register listeners on entities and hear of
// additions, changes and removals, and the whole model can be locked while an
// importer fills it, so that nobody is notified until it is done.
#pragma once

#include "classmodel/listeners.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quill {

// An error raised by the model or an importer; its message is for the user.
class model_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TVisibility = std::uint8_t;
inline constexpr TVisibility viPrivate = 0;
inline constexpr TVisibility viProtected = 1;
inline constexpr TVisibility viPublic = 2;
inline constexpr TVisibility viPublished = 3;
// Java's package-private members and types: visible within their package.
inline constexpr TVisibility viPackage = 4;

// The order of visibilities from the most hidden: private, package,
// protected, public, published; any other value ranks above them all.
int visibility_rank(TVisibility visibility);
// "private", "package", "protected" or "public" (published is public).
const char* visibility_text(TVisibility visibility);

// Name of the unit package that holds the classifiers no source defines.
inline constexpr std::string_view unknown_package_name = "<<Unknown>>";
inline constexpr std::string_view settings_file_extension = ".kexPlan";

// ASCII letters folded to lower case; other bytes kept.
std::string fold_case(std::string_view text);
// Compares without regard to ASCII letter case: <0, 0 or >0.
int compare_folded(std::string_view a, std::string_view b);

// A description text. Setting it drops leading line breaks, blanks, "*", "/"
// and "_", so that a comment's opening marks do not show.
class TDocumentation {
public:
    const std::string& description() const { return description_; }
    void set_description(std::string_view text);
    // Up to and with the first "." when that lies within the first 80
    // characters, else the first 80 characters.
    std::string short_description() const;

private:
    std::string description_;
};

// An entity class, as filters and finders ask for it: a test of an entity's
// type (the class or a subclass). Nullptr stands for "any".
using entity_class = bool (*)(const TModelEntity&);
template <class T> bool is_instance(const TModelEntity& e) {
    return dynamic_cast<const T*>(&e) != nullptr;
}

class entity_list;
class TModelIterator;

class TModelEntity {
public:
    explicit TModelEntity(TModelEntity* owner, std::string name = {})
        : name_(std::move(name)), owner_(owner) {}
    virtual ~TModelEntity() = default;
    TModelEntity(const TModelEntity&) = delete;
    TModelEntity& operator=(const TModelEntity&) = delete;

    virtual const char* class_name() const { return "TModelEntity"; }

    const std::string& name() const { return name_; }
    // Notifies EntityChange even when the name stays the same.
    void set_name(std::string name);
    // The owner's full name, "::" and the name; the name alone without owner.
    std::string full_name() const;

    TVisibility visibility() const { return visibility_; }
    // Notifies EntityChange even when the visibility stays the same.
    void set_visibility(TVisibility visibility);

    TModelEntity* owner() const { return owner_; }
    TDocumentation documentation;

    // Ignored when the listener is registered already.
    void add_listener(IModelListener* listener);
    void remove_listener(IModelListener* listener);
    const std::vector<IModelListener*>& listeners() const { return listeners_; }

    // True when this entity or one of its owners is locked.
    bool is_locked() const;

    // Sends a notification to every registered listener that implements this
    // entity class's listener type for it; nobody hears it while locked.
    void Fire(TListenerMethodType method, TModelEntity* info = nullptr);

protected:
    // Delivers one notification to one listener through this class's
    // listener types; entity classes without listener types raise.
    virtual void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info);
    template <class E>
    void notify_as(E& self, IModelListener& listener, TListenerMethodType method,
                   TModelEntity* info);
    // Raises "<class>.GetBeforeListener" or "<class>.GetAfterListener".
    [[noreturn]] void no_listener_types(TListenerMethodType method) const;
    // Called on the owner after a child's name changed.
    virtual void child_renamed(TModelEntity& child, const std::string& old_name);
    // Sends `before` with the change in place; a raising listener gets `undo` run.
    template <class Undo> void notify_change(Undo undo);
    // True while the whole tree is being freed.
    bool is_dying() const;

    std::string name_;
    TModelEntity* owner_ = nullptr;
    TVisibility visibility_ = viPrivate;
    std::vector<IModelListener*> listeners_;
    bool locked_ = false;
    bool dying_ = false;

    friend class TObjectModel;
};

class TAbstractPackage : public TModelEntity {
public:
    using TModelEntity::TModelEntity;
    const char* class_name() const override { return "TAbstractPackage"; }
    // The package's own settings file name, or its nearest owner's.
    std::string settings_file() const;
    void set_settings_file(std::string path) { settings_file_ = std::move(path); }

private:
    std::string settings_file_;
};

class TUnitPackage;
class TLogicPackage;
class TClassifier;
class TClass;
class TInterface;
class TDataType;
class TFeature;
class TAttribute;
class TOperation;
class TParameter;
class TUnitDependency;

// A list of owned entities, as iterators walk it.
class entity_list {
public:
    virtual ~entity_list() = default;
    virtual std::size_t size() const = 0;
    virtual TModelEntity* entity(std::size_t i) const = 0;
};

template <class T> class owned_list : public entity_list {
public:
    std::size_t size() const override { return items_.size(); }
    TModelEntity* entity(std::size_t i) const override { return items_[i].get(); }
    T* at(std::size_t i) const { return items_[i].get(); }
    T& back() const { return *items_.back(); }
    T& push(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return *items_.back();
    }
    // Takes the entity at `i` out of the list; later ones move up.
    std::unique_ptr<T> take(std::size_t i) {
        std::unique_ptr<T> item = std::move(items_[i]);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return item;
    }
    std::unique_ptr<T> pop() {
        std::unique_ptr<T> item = std::move(items_.back());
        items_.pop_back();
        return item;
    }
    // Frees the entities from the last to the first.
    void clear() {
        while (!items_.empty())
            items_.pop_back();
    }

private:
    std::vector<std::unique_ptr<T>> items_;
};

// Positions of the entities of a list by their case-folded names, so that a
// search by name costs no scan of the list.
class name_index {
public:
    void add(std::string_view name, std::size_t position);
    void remove(std::string_view name, std::size_t position);
    // Positions in list order; empty when none has that name.
    const std::vector<std::size_t>& find(std::string_view name) const;

private:
    std::unordered_map<std::string, std::vector<std::size_t>> positions_;
};

class TLogicPackage : public TAbstractPackage {
public:
    using TAbstractPackage::TAbstractPackage;
    ~TLogicPackage() override;
    const char* class_name() const override { return "TLogicPackage"; }

    TUnitPackage& add_unit_package(std::string name);
    TLogicPackage& add_logic_package(std::string name);
    // Searches the packages in order, descending into logic packages where
    // they stand. compare_mode 0 ignores letter case, 1 compares exactly.
    TUnitPackage* find_unit_package(std::string_view name, bool raise_when_missing = true,
                                    int compare_mode = 0) const;

    TModelIterator packages() const;
    // Every unit package below this one but the unknown package, in tree order.
    TModelIterator all_unit_packages() const;
    // Every classifier of those unit packages, in that order.
    TModelIterator all_classifiers() const;

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;
    void child_renamed(TModelEntity& child, const std::string& old_name) override;

private:
    template <class P> P& add_package(std::unique_ptr<P> package);
    void collect_unit_packages(std::vector<TModelEntity*>& out) const;

    owned_list<TAbstractPackage> packages_;
    name_index unit_index_;
    std::vector<std::size_t> logic_positions_;
};

class TUnitPackage : public TAbstractPackage {
public:
    using TAbstractPackage::TAbstractPackage;
    ~TUnitPackage() override;
    const char* class_name() const override { return "TUnitPackage"; }

    TClass& add_class(std::string name);
    TInterface& add_interface(std::string name);
    TDataType& add_data_type(std::string name);
    TUnitDependency& add_unit_dependency(TUnitPackage& package);
    // Looks among the package's own classifiers, then among those of the
    // packages it depends on, in dependency order. `kind` nullptr: any kind.
    TClassifier* find_classifier(std::string_view name, bool raise_when_missing = true,
                                 int compare_mode = 0, entity_class kind = nullptr) const;
    // The package's own classifier only.
    TClassifier* find_own_classifier(std::string_view name, int compare_mode,
                                     entity_class kind) const;

    TModelIterator classifiers() const;
    TModelIterator unit_dependencies() const;
    // Frees a classifier of this package without telling anybody: only while
    // the model is locked, and only one that nothing refers to.
    void drop_classifier(TClassifier& classifier);

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;
    void child_renamed(TModelEntity& child, const std::string& old_name) override;

private:
    template <class C> C& add_classifier(std::unique_ptr<C> classifier);

    owned_list<TClassifier> classifiers_;
    name_index classifier_index_;
    owned_list<TUnitDependency> dependencies_;
};

class TUnitDependency : public TModelEntity {
public:
    TUnitDependency(TModelEntity* owner, TUnitPackage& package);
    const char* class_name() const override { return "TUnitDependency"; }
    TUnitPackage& package() const { return *package_; }

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;

private:
    TUnitPackage* package_;
};

// What a classifier is in Java beyond class and interface.
enum class classifier_kind : std::uint8_t { plain, enumeration, record, annotation };
// "enum", "record", "annotation", or "" for a plain class or interface.
const char* kind_text(classifier_kind kind);

class TClassifier : public TModelEntity {
public:
    using TModelEntity::TModelEntity;
    ~TClassifier() override;
    const char* class_name() const override { return "TClassifier"; }
    TModelIterator features() const;

    classifier_kind kind() const { return kind_; }
    void set_kind(classifier_kind kind) { kind_ = kind; }
    // The classifier's own type parameters as written ("<K, V>"), or "".
    const std::string& type_parameters() const { return type_parameters_; }
    void set_type_parameters(std::string text) { type_parameters_ = std::move(text); }
    // The source file that declares it and the line of the declaration
    // (1-based; 0 when unknown), when it was read from source.
    const std::string& source_file() const { return source_file_; }
    int source_line() const { return source_line_; }
    void set_source(std::string file, int line) {
        source_file_ = std::move(file);
        source_line_ = line;
    }

protected:
    template <class F> F& add_feature(std::unique_ptr<F> feature);
    owned_list<TFeature> features_;

private:
    classifier_kind kind_ = classifier_kind::plain;
    std::string type_parameters_;
    std::string source_file_;
    int source_line_ = 0;
};

// A type as a Java developer writes it: the declared text with its type
// arguments and array marks ("List<E>", "Map.Entry<K, V>[]", "T"), or the
// classifier's name when no text was kept; "" for neither.
std::string shown_type(const TClassifier* type, const std::string& text);

class TFeature : public TModelEntity {
public:
    using TModelEntity::TModelEntity;
    const char* class_name() const override { return "TFeature"; }
};

class TClass : public TClassifier, public TBeforeListener<TClass> {
public:
    using TClassifier::TClassifier;
    ~TClass() override;
    const char* class_name() const override { return "TClass"; }

    TAttribute& add_attribute(std::string name);
    TOperation& add_operation(std::string name);
    void add_implements(TInterface& interface);
    TClass* ancestor() const { return ancestor_; }
    // Listens to the new ancestor; nothing happens when it is the current one.
    void set_ancestor(TClass* ancestor);

    TModelIterator operations() const;
    TModelIterator attributes() const;
    TModelIterator implements() const;
    // Every class of the model whose ancestor this class is.
    TModelIterator descendants() const;
    const std::vector<TInterface*>& implemented() const { return implements_; }

    // This class listening to its ancestor.
    void BeforeChange(TClass& sender) override;
    void BeforeAddChild(TClass& sender, TModelEntity& child) override;
    void BeforeRemove(TClass& sender) override;
    void BeforeEntityChange(TClass& sender) override;

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;

private:
    void trace_ancestor(const char* operation, const TClass& sender) const;

    TClass* ancestor_ = nullptr;
    std::vector<TInterface*> implements_;
    // Set while a change of the ancestor is passed on, so that a cycle of
    // ancestors passes it round once.
    bool relaying_ = false;
};

class TInterface : public TClassifier {
public:
    using TClassifier::TClassifier;
    const char* class_name() const override { return "TInterface"; }

    TOperation& add_operation(std::string name);
    TAttribute& add_attribute(std::string name);
    TInterface* ancestor() const { return ancestor_; }
    // Without notification.
    void set_ancestor(TInterface* ancestor) { ancestor_ = ancestor; }

    TModelIterator operations() const;
    TModelIterator attributes() const;
    // Every class of the model that implements this interface.
    TModelIterator implementors() const;

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;

private:
    TInterface* ancestor_ = nullptr;
};

class TDataType : public TClassifier {
public:
    using TClassifier::TClassifier;
    const char* class_name() const override { return "TDataType"; }

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;
};

class TAttribute : public TFeature {
public:
    using TFeature::TFeature;
    const char* class_name() const override { return "TAttribute"; }
    TClassifier* type() const { return type_; }
    // Nothing happens when it is the current type.
    void set_type(TClassifier* type);
    // The declared type with its arguments; see `shown_type`.
    const std::string& type_text() const { return type_text_; }
    void set_type_text(std::string text) { type_text_ = std::move(text); }

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;

private:
    TClassifier* type_ = nullptr;
    std::string type_text_;
};

enum class TOperationType : std::uint8_t {
    otConstructor = 0,
    otDestructor,
    otProcedure,
    otFunction
};

class TOperation : public TFeature {
public:
    using TFeature::TFeature;
    ~TOperation() override;
    const char* class_name() const override { return "TOperation"; }

    TOperationType operation_type() const { return operation_type_; }
    void set_operation_type(TOperationType type);
    bool is_abstract() const { return abstract_; }
    void set_abstract(bool abstract);
    TClassifier* return_type() const { return return_type_; }
    void set_return_type(TClassifier* type);
    TParameter& add_parameter(std::string name);
    TModelIterator parameters() const;
    // The declared return type with its arguments; see `shown_type`.
    const std::string& return_type_text() const { return return_type_text_; }
    void set_return_type_text(std::string text) { return_type_text_ = std::move(text); }
    // The operation's own type parameters as written ("<T>"), or "".
    const std::string& type_parameters() const { return type_parameters_; }
    void set_type_parameters(std::string text) { type_parameters_ = std::move(text); }

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;

private:
    TOperationType operation_type_ = TOperationType::otProcedure;
    bool abstract_ = false;
    TClassifier* return_type_ = nullptr;
    owned_list<TParameter> parameters_;
    std::string return_type_text_;
    std::string type_parameters_;
};

class TParameter : public TModelEntity {
public:
    using TModelEntity::TModelEntity;
    const char* class_name() const override { return "TParameter"; }
    TClassifier* type() const { return type_; }
    void set_type(TClassifier* type);
    // Without notification.
    void set_type_silently(TClassifier* type) { type_ = type; }
    // The declared type with its arguments; see `shown_type`.
    const std::string& type_text() const { return type_text_; }
    void set_type_text(std::string text) { type_text_ = std::move(text); }

protected:
    void notify(IModelListener& listener, TListenerMethodType method, TModelEntity* info) override;

private:
    TClassifier* type_ = nullptr;
    std::string type_text_;
};

// The model: the root package, the unknown package inside it, the lock and
// the model's own listeners.
class TObjectModel {
public:
    TObjectModel();
    ~TObjectModel();
    TObjectModel(const TObjectModel&) = delete;
    TObjectModel& operator=(const TObjectModel&) = delete;

    const char* class_name() const { return "TObjectModel"; }

    // Frees every package and makes a new root and unknown package; an
    // unlocked model is locked around it, so its listeners hear one change.
    void clear();
    // Tells the before-listeners, then sets the model's and the root's lock.
    void lock();
    // Clears both locks, then tells the after-listeners.
    void unlock();
    bool locked() const { return locked_; }

    void add_listener(IModelListener* listener);
    void remove_listener(IModelListener* listener);
    // Accepts only the model's before and after Change.
    void Fire(TListenerMethodType method);

    TLogicPackage& root() const { return *root_; }
    TUnitPackage& unknown() const { return *unknown_; }

private:
    void create_packages();
    void free_packages();

    std::unique_ptr<TLogicPackage> root_;
    TUnitPackage* unknown_ = nullptr;
    std::vector<IModelListener*> listeners_;
    bool locked_ = false;
};

} // namespace quill

namespace quill {

// The classifier of that name and kind in the model's unknown package, made
// there when missing: a class for `kind` nullptr or class, an interface or a
// data type as asked.
TClassifier* find_or_add_unknown(TObjectModel& model, const std::string& name, entity_class kind);

// A name made in the unknown package first as "any kind" (a class) and later
// needed as an interface exists twice; the class, when nothing but types
// refers to it, is dropped and its uses go to the interface. Called after an
// import, with the model locked.
void merge_unknown_duplicates(TObjectModel& model);

} // namespace quill

// Iterators come with the model: its entities hand them out.
#include "classmodel/iterators.h"
