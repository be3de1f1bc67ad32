// Listener types of the class model. Every entity class has a before-listener
// type, told before a change is final (it may raise to undo it), and an
// after-listener type; a listener object implements the types of the entity
// classes it wants to hear, and an entity tells only the listeners that
// implement the types of its own class.
#pragma once

#include <cstdint>

namespace quill {

class TModelEntity;
class TObjectModel;

enum class TListenerMethodType : std::uint8_t {
    mtBeforeChange,
    mtBeforeAddChild,
    mtBeforeRemove,
    mtBeforeEntityChange,
    mtAfterChange,
    mtAfterAddChild,
    mtAfterRemove,
    mtAfterEntityChange,
};

inline bool is_before(TListenerMethodType m) {
    return m <= TListenerMethodType::mtBeforeEntityChange;
}

// The root of every listener type.
class IModelListener {
public:
    virtual ~IModelListener() = default;
};

template <class Entity> class TBeforeListener : public virtual IModelListener {
public:
    virtual void BeforeChange(Entity& /*sender*/) {}
    virtual void BeforeAddChild(Entity& /*sender*/, TModelEntity& /*child*/) {}
    virtual void BeforeRemove(Entity& /*sender*/) {}
    virtual void BeforeEntityChange(Entity& /*sender*/) {}
};

template <class Entity> class TAfterListener : public virtual IModelListener {
public:
    virtual void AfterChange(Entity& /*sender*/) {}
    virtual void AfterAddChild(Entity& /*sender*/, TModelEntity& /*child*/) {}
    virtual void AfterRemove(Entity& /*sender*/) {}
    virtual void AfterEntityChange(Entity& /*sender*/) {}
};

// The model's own listener types have one operation, Change.
class TBeforeObjectModelListener : public virtual IModelListener {
public:
    virtual void BeforeChange(TObjectModel& /*sender*/) {}
};

class TAfterObjectModelListener : public virtual IModelListener {
public:
    virtual void AfterChange(TObjectModel& /*sender*/) {}
};

} // namespace quill
