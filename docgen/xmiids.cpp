/*
 * Maps the model's packages and classifiers to the xmi.id values of their elements in the
 * documentation XMI. The constructor finds the root package element. A walker then descends the
 * model and the XMI together, pairing the n-th child of each kind in the model with the n-th
 * element of the matching tag. A model entity left without an element stops the walk with
 * docgen_error; surplus elements are not checked.
 */
#include "docgen/xmiids.h"

#include "docgen/docfolder.h"

#include <cstring>
#include <libxml/tree.h>
#include <vector>

namespace quill {

namespace {

constexpr const char* package_tag = "Model_Management.Package";

// Only element nodes count, so text and comment nodes between elements never shift the pairing.
bool named(const xmlNode* node, const char* tag) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), tag) == 0;
}

std::string id_of(xmlNode* node) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("xmi.id"));
    // A missing attribute gives an empty identifier.
    std::string id = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return id;
}

std::vector<xmlNode*> children(xmlNode* parent, const char* tag) {
    std::vector<xmlNode*> out;
    for (xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (named(child, tag)) out.push_back(child);
    return out;
}

[[noreturn]] void mismatch(const TModelEntity& entity) {
    throw docgen_error("The XMI text does not follow the model at " + entity.full_name());
}

class walker {
public:
    explicit walker(std::unordered_map<const TModelEntity*, std::string>& ids) : ids_(ids) {}

    void package(const TAbstractPackage& package, xmlNode* node) {
        ids_[&package] = id_of(node);
        // A logic package is walked only for its packages; a unit package's classifiers are
        // matched to the three tags in three separate passes.
        if (auto* logic = dynamic_cast<const TLogicPackage*>(&package)) {
            const std::vector<xmlNode*> nodes = children(node, package_tag);
            std::size_t at = 0;
            TModelIterator it = logic->packages();
            while (it.has_next()) {
                const auto& child = it.next_as<TAbstractPackage>();
                // The model has more packages than the XMI at this level.
                if (at == nodes.size()) mismatch(child);
                this->package(child, nodes[at++]);
            }
        } else if (auto* unit = dynamic_cast<const TUnitPackage*>(&package)) {
            classifiers<TClass>(*unit, node, "Foundation.Core.Class");
            classifiers<TInterface>(*unit, node, "Foundation.Core.Interface");
            classifiers<TDataType>(*unit, node, "Foundation.Core.DataType");
        }
    }

private:
    template <class Kind>
    void classifiers(const TUnitPackage& unit, xmlNode* node, const char* tag) {
        const std::vector<xmlNode*> nodes = children(node, tag);
        std::size_t at = 0;
        TModelIterator it = unit.classifiers();
        while (it.has_next()) {
            const TModelEntity& entity = it.next();
            // Other kinds are paired in their own passes, so skipping them here keeps the count
            // for each tag separate.
            if (!is_instance<Kind>(entity)) continue;
            if (at == nodes.size()) mismatch(entity);
            ids_[&entity] = id_of(nodes[at++]);
        }
    }

    std::unordered_map<const TModelEntity*, std::string>& ids_;
};

} // namespace

TXmiIds::TXmiIds(const TObjectModel& model, _xmlDoc* xmi) {
    xmlNode* root = xmlDocGetRootElement(xmi);
    xmlNode* found = nullptr;
    // XMI > XMI.content > Model_Management.Model > the root package.
    for (xmlNode* content = root ? root->children : nullptr; content && !found; content = content->next)
        if (named(content, "XMI.content"))
            for (xmlNode* m = content->children; m && !found; m = m->next)
                if (named(m, "Model_Management.Model"))
                    for (xmlNode* p = m->children; p && !found; p = p->next)
                        if (named(p, package_tag)) found = p;
    if (found == nullptr) mismatch(model.root());
    walker(ids_).package(model.root(), found);
}

// An entity that was not found gets a reference to one static empty string, which stays valid for
// the whole program.
const std::string& TXmiIds::of(const TModelEntity& entity) const {
    static const std::string none;
    const auto it = ids_.find(&entity);
    return it == ids_.end() ? none : it->second;
}

} // namespace quill
