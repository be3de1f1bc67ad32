// The identifiers that the documentation XMI gave the model's packages and
// classifiers, found by walking the model and the XMI document side by side
// (the XMI writes packages, classes, interfaces and data types in model
// order), so that file names and links use the identifiers of the XMI.
#pragma once

#include <string>
#include <unordered_map>

#include "classmodel/model.h"

struct _xmlDoc;

namespace quill {

class TXmiIds {
public:
    // Throws docgen_error when the document does not follow the model.
    TXmiIds(const TObjectModel& model, _xmlDoc* xmi);

    // The entity's identifier ("xmi_" + number), or "" for an entity the XMI
    // does not hold.
    const std::string& of(const TModelEntity& entity) const;

private:
    std::unordered_map<const TModelEntity*, std::string> ids_;
};

} // namespace quill
