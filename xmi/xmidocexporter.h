// XMI text of the class model nested by package, the input of the HTML
// documentation generator.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "classmodel/model.h"
#include "xmi/idtable.h"

namespace quill {

// Call build(), then read text(); when a status sink is set, it gets a message per package and one
// at the end.
class TXMIExporter {
public:
    using status_sink = std::function<void(const std::string&)>;

    explicit TXMIExporter(const TObjectModel& model, status_sink status = {})
        : model_(model), status_(std::move(status)) {}

    void build();
    const std::string& text() const { return buffer_; }

private:
    std::string id_of(const std::string& key) { return ids_.id(key); }
    // Keyed by full name, so two elements with the same full name get "xmi_N" and "xmi_N_2".
    std::string id_of(const TModelEntity& entity) { return ids_.id(entity, entity.full_name()); }
    void line(std::string_view text);
    void start(std::string_view name) { line("<" + std::string(name) + ">"); }
    void end(std::string_view name) { line("</" + std::string(name) + ">"); }
    std::string reference(const TModelEntity& entity);
    void element_head(std::string_view name, const TModelEntity& entity);
    void type_reference(std::string_view property, const TModelEntity& type);

    void write_package(const TAbstractPackage& package);
    void write_class(const TClass& c);
    void write_interface(const TInterface& i);
    void write_features(const TClassifier& owner);
    void write_operation(const TOperation& o);
    void write_generalization(const TClass& child, const TClass& parent);
    void write_abstraction(const TClass& client, const TInterface& supplier);

    const TObjectModel& model_;
    status_sink status_;
    std::string buffer_;
    // Every identifier is "xmi_" plus a number, such as "xmi_1".
    xmi_id_table ids_{"xmi_"};
    // Lines of relation definitions waiting for the end of the current package.
    std::vector<std::string> relations_;
};

} // namespace quill
