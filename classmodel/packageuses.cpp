/*
 * Finds the unit packages whose classes or interfaces a package's own classes and interfaces reach
 * through ancestors, implemented interfaces, attribute types, return types and parameter types.
 * used_packages walks the package's classifiers and hands each referenced type to a use_collector,
 * which filters and deduplicates the owning packages; the result is then sorted by full name.
 */
#include "classmodel/packageuses.h"

#include <algorithm>

namespace quill {

namespace {

struct use_collector {
    const TUnitPackage& from;
    const TObjectModel& model;
    std::vector<TUnitPackage*> found;

    void add(const TClassifier* type) {
        // A null type, such as a missing ancestor, and data types add no package.
        if (type == nullptr || dynamic_cast<const TDataType*>(type) != nullptr) return;
        auto* owner = dynamic_cast<TUnitPackage*>(type->owner());
        // Owners that are not unit packages, the package itself and the model's unknown package
        // are dropped.
        if (owner == nullptr || owner == &from || owner == &model.unknown()) return;
        // A linear search keeps each package once, in order of first sight until the final sort.
        if (std::find(found.begin(), found.end(), owner) == found.end()) found.push_back(owner);
    }

    void add_members(TModelIterator attributes, TModelIterator operations) {
        while (attributes.has_next())
            add(attributes.next_as<TAttribute>().type());
        while (operations.has_next()) {
            const auto& operation = operations.next_as<TOperation>();
            add(operation.return_type());
            for (TModelIterator p = operation.parameters(); p.has_next();)
                add(p.next_as<TParameter>().type());
        }
    }
};

} // namespace

std::vector<TUnitPackage*> used_packages(const TUnitPackage& package, const TObjectModel& model) {
    use_collector uses{package, model, {}};
    for (TModelIterator c = package.classifiers(); c.has_next();) {
        TModelEntity& entity = c.next();
        if (const auto* cls = dynamic_cast<const TClass*>(&entity)) {
            uses.add(cls->ancestor());
            for (const TInterface* i : cls->implemented())
                uses.add(i);
            uses.add_members(cls->attributes(), cls->operations());
        } else if (const auto* interface = dynamic_cast<const TInterface*>(&entity)) {
            uses.add(interface->ancestor());
            uses.add_members(interface->attributes(), interface->operations());
        }
    }
    // Sorting by full name makes the order independent of classifier order.
    std::sort(uses.found.begin(), uses.found.end(),
              [](const TUnitPackage* a, const TUnitPackage* b) {
                  return a->full_name() < b->full_name();
              });
    return uses.found;
}

} // namespace quill
