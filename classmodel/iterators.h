// Read access to the class model: an iterator gives the entities of a list one
// after the other, either walking the list itself or a snapshot of it, and an
// iterator built from another one keeps what a filter accepts, sorted if asked.
#pragma once

#include "classmodel/model.h"

#include <cstddef>
#include <vector>

namespace quill {

enum class TIteratorOrder { ioNone, ioVisibility, ioAlpha };

class TIteratorFilter {
public:
    virtual ~TIteratorFilter() = default;
    virtual bool accept(const TModelEntity& entity) const = 0;
};

class TModelIterator {
public:
    // Walks the list itself.
    explicit TModelIterator(const entity_list& list) : list_(&list) {}
    // Walks a snapshot, sorted as asked.
    explicit TModelIterator(std::vector<TModelEntity*> snapshot,
                            TIteratorOrder order = TIteratorOrder::ioNone);
    // A snapshot of what `source` yields from its current place on, keeping
    // what `filter` accepts (all when nullptr), sorted as asked.
    TModelIterator(TModelIterator& source, const TIteratorFilter* filter,
                   TIteratorOrder order = TIteratorOrder::ioNone);
    TModelIterator(TModelIterator&& source, const TIteratorFilter* filter,
                   TIteratorOrder order = TIteratorOrder::ioNone)
        : TModelIterator(source, filter, order) {}

    const char* class_name() const { return "TModelIterator"; }
    bool has_next() const;
    // Raises "TModelIterator.Next at end" when none is left.
    TModelEntity& next();
    template <class T> T& next_as() { return dynamic_cast<T&>(next()); }
    void reset() { position_ = 0; }
    // How many entities it walks in all.
    std::size_t count() const;

private:
    const entity_list* list_ = nullptr;
    std::vector<TModelEntity*> snapshot_;
    std::size_t position_ = 0;
};

// Sorts entities: by visibility and then name, or by name; names compared
// without regard to letter case. Equal entities keep their order.
void sort_entities(std::vector<TModelEntity*>& entities, TIteratorOrder order);

// Entities of a class (or a subclass) whose visibility is at least the minimum.
class TClassAndVisibilityFilter : public TIteratorFilter {
public:
    explicit TClassAndVisibilityFilter(entity_class kind, TVisibility minimum = viPrivate)
        : kind_(kind), minimum_(minimum) {}
    bool accept(const TModelEntity& entity) const override;

private:
    entity_class kind_;
    TVisibility minimum_;
};

// Every entity but one.
class TEntitySkipFilter : public TIteratorFilter {
public:
    explicit TEntitySkipFilter(const TModelEntity& skipped) : skipped_(&skipped) {}
    bool accept(const TModelEntity& entity) const override { return &entity != skipped_; }

private:
    const TModelEntity* skipped_;
};

// Classes whose ancestor is the given class.
class TClassDescendantFilter : public TIteratorFilter {
public:
    explicit TClassDescendantFilter(const TClass& ancestor) : ancestor_(&ancestor) {}
    bool accept(const TModelEntity& entity) const override;

private:
    const TClass* ancestor_;
};

// Classes that implement the given interface.
class TInterfaceImplementsFilter : public TIteratorFilter {
public:
    explicit TInterfaceImplementsFilter(const TInterface& interface) : interface_(&interface) {}
    bool accept(const TModelEntity& entity) const override;

private:
    const TInterface* interface_;
};

} // namespace quill
