#include "classmodel/iterators.h"

#include <algorithm>

namespace quill {

void sort_entities(std::vector<TModelEntity*>& entities, TIteratorOrder order) {
    if (order == TIteratorOrder::ioNone) return;
    const bool by_visibility = order == TIteratorOrder::ioVisibility;
    std::stable_sort(entities.begin(), entities.end(),
                     [by_visibility](const TModelEntity* a, const TModelEntity* b) {
                         if (by_visibility && a->visibility() != b->visibility())
                             return visibility_rank(a->visibility()) <
                                    visibility_rank(b->visibility());
                         return compare_folded(a->name(), b->name()) < 0;
                     });
}

TModelIterator::TModelIterator(std::vector<TModelEntity*> snapshot, TIteratorOrder order)
    : snapshot_(std::move(snapshot)) {
    sort_entities(snapshot_, order);
}

TModelIterator::TModelIterator(TModelIterator& source, const TIteratorFilter* filter,
                               TIteratorOrder order) {
    while (source.has_next()) {
        TModelEntity& e = source.next();
        if (filter == nullptr || filter->accept(e)) snapshot_.push_back(&e);
    }
    sort_entities(snapshot_, order);
}

std::size_t TModelIterator::count() const {
    return list_ != nullptr ? list_->size() : snapshot_.size();
}

bool TModelIterator::has_next() const {
    return position_ < count();
}

TModelEntity& TModelIterator::next() {
    if (!has_next()) throw model_error(std::string(class_name()) + ".Next at end");
    const std::size_t i = position_++;
    return list_ != nullptr ? *list_->entity(i) : *snapshot_[i];
}

bool TClassAndVisibilityFilter::accept(const TModelEntity& entity) const {
    return (kind_ == nullptr || kind_(entity)) && visibility_rank(entity.visibility()) >= visibility_rank(minimum_);
}

bool TClassDescendantFilter::accept(const TModelEntity& entity) const {
    const auto* c = dynamic_cast<const TClass*>(&entity);
    return c != nullptr && c->ancestor() == ancestor_;
}

bool TInterfaceImplementsFilter::accept(const TModelEntity& entity) const {
    const auto* c = dynamic_cast<const TClass*>(&entity);
    if (c == nullptr) return false;
    const auto& list = c->implemented();
    return std::find(list.begin(), list.end(), interface_) != list.end();
}

} // namespace quill
