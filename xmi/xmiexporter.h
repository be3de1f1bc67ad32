// XMI 1.0 (UML 1.3) text of a class model, in the form UML modelling tools
// read: element identifiers, UUIDs, classifiers in the model's namespace and
// the generalizations and abstractions between them.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "classmodel/model.h"
#include "xmi/idtable.h"

namespace quill {

class xmi_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A name as XML text: angle brackets become parentheses, and "&", quotes and
// control characters are escaped so that every reader accepts the file.
std::string xmi_escape(std::string_view name);

class TXMIExporterArgoUML {
public:
    using status_sink = std::function<void(const std::string&)>;

    explicit TXMIExporterArgoUML(TObjectModel& model, status_sink status = {})
        : model_(model), status_(std::move(status)) {}

    // Writes the whole text into the buffer; adds a "void" data type to the
    // first unit package when it has none.
    void build();
    const std::string& text() const { return buffer_; }
    // Creates or replaces the file atomically; throws xmi_error on failure.
    void save_to_file(const std::string& path) const;

private:
    std::string id_of(const std::string& key) { return ids_.id(key); }
    std::string key_of(const TModelEntity& entity) const;
    std::string id_of(const TModelEntity& entity) { return ids_.id(entity, key_of(entity)); }
    // The UUID of an identifier "xmi.N" (with its suffix "_K", when it has one).
    static std::string uuid_of(const std::string& id);
    // The reference to the stereotype of a Java kind (enum, record, annotation).
    void stereotype_lines(classifier_kind kind);

    void line(std::string_view text);
    void start(std::string_view name) { line("<" + std::string(name) + ">"); }
    void end(std::string_view name) { line("</" + std::string(name) + ">"); }
    std::string name_line(std::string_view name) const;
    std::string reference(const TModelEntity& entity);
    std::string namespace_line() const;
    void generalizable_lines(std::string_view prefix, bool with_namespace);
    std::string element_head(const char* kind, const TModelEntity& entity);

    void write_packages(const TLogicPackage& package, bool data_types);
    void write_unit(TUnitPackage& package, bool data_types);
    void write_data_type(const TDataType& type);
    void write_class(const TClass& c);
    void write_interface(const TInterface& i);
    void write_features(const TClassifier& owner, const std::string& owner_id);
    void write_attribute(const TAttribute& a, const std::string& owner_id);
    void write_operation(const TOperation& o, const std::string& owner_id);
    void write_generalization(const TClass& child, const TClass& parent);
    void write_abstraction(const TClass& client, const TInterface& supplier);
    void flush_relations();

    TObjectModel& model_;
    status_sink status_;
    std::string buffer_;
    xmi_id_table ids_{"xmi."};
    std::vector<classifier_kind> stereotypes_; // used so far, in order
    std::vector<std::string> relations_;
    std::string model_id_;
    TDataType* void_type_ = nullptr;
    bool first_unit_ = true;
};

} // namespace quill
