/*
 * Builds XMI 1.0 text for the UML 1.3 metamodel, with every classifier of every unit package
 * placed directly in the model's ownedElement list rather than nested by package. build() walks
 * the package tree twice: first writing data types and fixing the "void" type, then writing
 * classes and interfaces. Each element's xmi.id comes from ids_, keyed by element kind and full
 * name, and most elements also get an xmi.uuid derived from that id's number. Stereotypes used
 * along the way are collected and defined after the packages, queued relation definitions are
 * flushed after each child of a logic package, and save_to_file writes the finished buffer.
 */
#include "xmi/xmiexporter.h"

#include <algorithm>
#include <cstdio>

#include "text/textfile.h"

namespace quill {

namespace {

constexpr const char* kUuidPrefix = "-106--94-51-41-5c9766:ee6479a4ca:-";
constexpr const char* kSpecification =
    "<Foundation.Core.ModelElement.isSpecification xmi.value=\"false\" />";

const char* kind_of(const TModelEntity& entity) {
    if (is_instance<TClass>(entity)) return "Class";
    if (is_instance<TInterface>(entity)) return "Interface";
    if (is_instance<TDataType>(entity)) return "DataType";
    if (is_instance<TAttribute>(entity)) return "Attribute";
    if (is_instance<TOperation>(entity)) return "Operation";
    if (is_instance<TParameter>(entity)) return "Parameter";
    return "ModelElement";
}

} // namespace

// For example, "List<E>" becomes "List(E)" and "a&b" becomes "a&amp;b"; tab, line feed and
// carriage return become character references.
std::string xmi_escape(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char ch : name) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        case '<':
            out += '(';
            break;
        case '>':
            out += ')';
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\t':
            out += "&#9;";
            break;
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            // Other control characters have no place in XML 1.0 text.
            if (byte < 0x20 || byte == 0x7f)
                out += '?';
            else
                out += ch;
        }
    }
    return out;
}

// Kind and full name, for example "Class_a.B", so an attribute and a class with the same full name
// get separate keys.
std::string TXMIExporterArgoUML::key_of(const TModelEntity& entity) const {
    return std::string(kind_of(entity)) + "_" + entity.full_name();
}

// The number is read from the fifth character up to the first underscore, and 32769 minus it is
// written as at least four hex digits: 1 gives 8000 and 2 gives 7FFF. Text after that underscore,
// if any, is appended after a dash.
std::string TXMIExporterArgoUML::uuid_of(const std::string& id) {
    const std::size_t suffix = id.find('_');
    const int number = std::stoi(id.substr(4, suffix == std::string::npos ? suffix : suffix - 4));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", 32769 - number);
    std::string uuid = kUuidPrefix + std::string(digits);
    if (suffix != std::string::npos) uuid += "-" + id.substr(suffix + 1);
    return uuid;
}

void TXMIExporterArgoUML::stereotype_lines(classifier_kind kind) {
    // Plain classifiers carry no stereotype; every other kind is recorded once, in first-use
    // order, for the definitions written by build().
    if (kind == classifier_kind::plain) return;
    if (std::find(stereotypes_.begin(), stereotypes_.end(), kind) == stereotypes_.end())
        stereotypes_.push_back(kind);
    // Uses the same "Stereotype_" key as build(), so the reference and the later definition share
    // one id.
    line("<Foundation.Core.ModelElement.stereotype><Foundation.Extension_Mechanisms.Stereotype "
         "xmi.idref=\"" +
         id_of(std::string("Stereotype_") + kind_text(kind)) +
         "\"/></Foundation.Core.ModelElement.stereotype>");
}

void TXMIExporterArgoUML::line(std::string_view text) {
    buffer_ += text;
    buffer_ += "\r\n";
}

std::string TXMIExporterArgoUML::name_line(std::string_view name) const {
    return "<Foundation.Core.ModelElement.name>" + xmi_escape(name) +
           "</Foundation.Core.ModelElement.name>";
}

std::string TXMIExporterArgoUML::reference(const TModelEntity& entity) {
    return std::string("<Foundation.Core.") + kind_of(entity) + " xmi.idref=\"" + id_of(entity) +
           "\"/>";
}

std::string TXMIExporterArgoUML::namespace_line() const {
    return "<Foundation.Core.ModelElement.namespace><Foundation.Core.Namespace xmi.idref=\"" +
           model_id_ + "\" /></Foundation.Core.ModelElement.namespace>";
}

// The prefix selects the owner element, such as "Foundation.Core.Operation." for operations; the
// namespace line is left out only for the model itself.
void TXMIExporterArgoUML::generalizable_lines(std::string_view prefix, bool with_namespace) {
    const std::string p(prefix);
    line("<" + p + "isRoot xmi.value=\"false\" />");
    line("<" + p + "isLeaf xmi.value=\"false\" />");
    line("<" + p + "isAbstract xmi.value=\"false\" />");
    if (with_namespace) line(namespace_line());
}

std::string TXMIExporterArgoUML::element_head(const char* kind, const TModelEntity& entity) {
    // The key includes the kind, so identically named elements of different kinds never share an
    // id.
    const std::string id = ids_.id(entity, std::string(kind) + "_" + entity.full_name());
    line(std::string("<Foundation.Core.") + kind + " xmi.id=\"" + id + "\"");
    // Data types get no uuid; an empty name is left out, and visibility is written only for
    // attributes and operations.
    if (std::string_view(kind) != "DataType") line(" xmi.uuid=\"" + uuid_of(id) + "\"");
    line(">");
    if (!entity.name().empty()) line(name_line(entity.name()));
    if (is_instance<TAttribute>(entity) || is_instance<TOperation>(entity))
        line(std::string("<Foundation.Core.ModelElement.visibility xmi.value=\"") +
             visibility_text(entity.visibility()) + "\"/>");
    line(kSpecification);
    return id;
}

void TXMIExporterArgoUML::build() {
    buffer_.clear();
    relations_.clear();
    stereotypes_.clear();
    void_type_ = nullptr;
    first_unit_ = true;
    // The model's key is the first one requested, so it gets the first number.
    model_id_ = id_of("Model_Management.Model");
    for (const char* text :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<XMI xmi.version=\"1.0\">", "<XMI.header>",
          "<XMI.documentation>", "<XMI.exporter>Quillpad</XMI.exporter>",
          "<XMI.exporterVersion>2.7</XMI.exporterVersion>", "</XMI.documentation>",
          "<XMI.metamodel xmi.name=\"UML\" xmi.version=\"1.3\"/>", "</XMI.header>",
          "<XMI.content>"})
        line(text);
    line("<Model_Management.Model xmi.id=\"" + model_id_ + "\" xmi.uuid=\"" + uuid_of(model_id_) +
         "\">");
    line(name_line("Modelo"));
    line(kSpecification);
    generalizable_lines("Foundation.Core.GeneralizableElement.", false);
    start("Foundation.Core.Namespace.ownedElement");
    // Data types of all packages come first, which also sets void_type_ before any operation needs
    // it.
    write_packages(model_.root(), true);
    write_packages(model_.root(), false);
    // Each stereotype used by any classifier is defined once here; annotation is based on
    // Interface and every other kind on Class.
    for (classifier_kind kind : stereotypes_) {
        const std::string name = kind_text(kind);
        line("<Foundation.Extension_Mechanisms.Stereotype xmi.id=\"" + id_of("Stereotype_" + name) +
             "\">");
        line(name_line(name));
        line(std::string("<Foundation.Extension_Mechanisms.Stereotype.baseClass>") +
             (kind == classifier_kind::annotation ? "Interface" : "Class") +
             "</Foundation.Extension_Mechanisms.Stereotype.baseClass>");
        end("Foundation.Extension_Mechanisms.Stereotype");
    }
    end("Foundation.Core.Namespace.ownedElement");
    end("Model_Management.Model");
    line("</XMI.content>");
    line("</XMI>");
    if (status_) status_("XMI finished.");
}

void TXMIExporterArgoUML::write_packages(const TLogicPackage& package, bool data_types) {
    TModelIterator it = package.packages();
    while (it.has_next()) {
        TModelEntity& child = it.next();
        if (auto* logic = dynamic_cast<TLogicPackage*>(&child))
            write_packages(*logic, data_types);
        else if (auto* unit = dynamic_cast<TUnitPackage*>(&child))
            write_unit(*unit, data_types);
        // Relation definitions queued while writing this child go out right after it, at the
        // model's ownedElement level.
        flush_relations();
    }
}

void TXMIExporterArgoUML::write_unit(TUnitPackage& package, bool data_types) {
    if (status_) status_("XMI generating package " + package.name() + "...");
    // Only during the data-type pass, and only for the first unit visited, is a "void" data type
    // looked up in that package, and added when absent.
    if (data_types && first_unit_) {
        first_unit_ = false;
        TClassifier* found = package.find_own_classifier("void", 0, &is_instance<TDataType>);
        void_type_ = found ? static_cast<TDataType*>(found) : &package.add_data_type("void");
    }
    TModelIterator it = package.classifiers();
    while (it.has_next()) {
        TModelEntity& entity = it.next();
        // In the data-type pass only data types are written; in the other pass only classes and
        // interfaces.
        if (data_types) {
            if (auto* type = dynamic_cast<TDataType*>(&entity)) write_data_type(*type);
        } else if (auto* c = dynamic_cast<TClass*>(&entity)) {
            write_class(*c);
        } else if (auto* i = dynamic_cast<TInterface*>(&entity)) {
            write_interface(*i);
        }
    }
}

void TXMIExporterArgoUML::write_data_type(const TDataType& type) {
    element_head("DataType", type);
    generalizable_lines("Foundation.Core.GeneralizableElement.", true);
    end("Foundation.Core.DataType");
}

void TXMIExporterArgoUML::write_features(const TClassifier& owner, const std::string& owner_id) {
    TModelIterator it = owner.features();
    if (!it.has_next()) return;
    start("Foundation.Core.Classifier.feature");
    while (it.has_next()) {
        TModelEntity& feature = it.next();
        if (auto* a = dynamic_cast<TAttribute*>(&feature))
            write_attribute(*a, owner_id);
        else if (auto* o = dynamic_cast<TOperation*>(&feature))
            write_operation(*o, owner_id);
    }
    end("Foundation.Core.Classifier.feature");
}

void TXMIExporterArgoUML::write_class(const TClass& c) {
    const std::string id = element_head("Class", c);
    line("<Foundation.Core.Class.isActive xmi.value=\"false\" />");
    generalizable_lines("Foundation.Core.GeneralizableElement.", true);
    stereotype_lines(c.kind());
    write_features(c, id);
    // Generalizations and abstractions follow the same shared-key scheme as in the documentation
    // exporter.
    if (c.ancestor()) {
        start("Foundation.Core.GeneralizableElement.generalization");
        write_generalization(c, *c.ancestor());
        end("Foundation.Core.GeneralizableElement.generalization");
    }
    if (!c.implemented().empty()) {
        start("Foundation.Core.ModelElement.clientDependency");
        for (const TInterface* i : c.implemented())
            write_abstraction(c, *i);
        end("Foundation.Core.ModelElement.clientDependency");
    }
    TModelIterator descendants = c.descendants();
    if (descendants.has_next()) {
        start("Foundation.Core.GeneralizableElement.specialization");
        while (descendants.has_next())
            write_generalization(descendants.next_as<TClass>(), c);
        end("Foundation.Core.GeneralizableElement.specialization");
    }
    end("Foundation.Core.Class");
}

void TXMIExporterArgoUML::write_interface(const TInterface& i) {
    const std::string id = element_head("Interface", i);
    generalizable_lines("Foundation.Core.GeneralizableElement.", true);
    stereotype_lines(i.kind());
    write_features(i, id);
    TModelIterator implementors = i.implementors();
    if (implementors.has_next()) {
        start("Foundation.Core.ModelElement.supplierDependency");
        while (implementors.has_next())
            write_abstraction(implementors.next_as<TClass>(), i);
        end("Foundation.Core.ModelElement.supplierDependency");
    }
    end("Foundation.Core.Interface");
}

void TXMIExporterArgoUML::write_attribute(const TAttribute& a, const std::string& owner_id) {
    element_head("Attribute", a);
    // Attributes also point to the model as their namespace, and to their owner classifier through
    // owner_id.
    line(namespace_line());
    start("Foundation.Core.Feature.owner");
    line("<Foundation.Core.Classifier xmi.idref=\"" + owner_id + "\"/>");
    end("Foundation.Core.Feature.owner");
    if (a.type()) {
        start("Foundation.Core.StructuralFeature.type");
        line(reference(*a.type()));
        end("Foundation.Core.StructuralFeature.type");
    }
    end("Foundation.Core.Attribute");
}

void TXMIExporterArgoUML::write_operation(const TOperation& o, const std::string& owner_id) {
    const std::string id = element_head("Operation", o);
    start("Foundation.Core.Feature.owner");
    line("<Foundation.Core.Classifier xmi.idref=\"" + owner_id + "\"/>");
    end("Foundation.Core.Feature.owner");
    line("<Foundation.Core.BehavioralFeature.isQuery xmi.value=\"false\"/>");
    generalizable_lines("Foundation.Core.Operation.", true);
    start("Foundation.Core.BehavioralFeature.parameter");
    const std::string feature_ref = "<Foundation.Core.BehavioralFeature xmi.idref=\"" + id + "\"/>";
    start("Foundation.Core.Parameter");
    // The return parameter is always written; an operation without a return type points to
    // void_type_ instead.
    line("<Foundation.Core.Parameter.kind xmi.value=\"return\"/>");
    start("Foundation.Core.Parameter.behavioralFeature");
    line(feature_ref);
    end("Foundation.Core.Parameter.behavioralFeature");
    start("Foundation.Core.Parameter.type");
    line(reference(o.return_type() ? *o.return_type() : static_cast<TModelEntity&>(*void_type_)));
    end("Foundation.Core.Parameter.type");
    end("Foundation.Core.Parameter");
    TModelIterator parameters = o.parameters();
    while (parameters.has_next()) {
        const auto& p = parameters.next_as<TParameter>();
        element_head("Parameter", p);
        // A parameter without a type gets neither a kind, nor a link back to its operation, nor a
        // type.
        if (p.type()) {
            line("<Foundation.Core.Parameter.kind xmi.value=\"in\"/>");
            start("Foundation.Core.Parameter.behavioralFeature");
            line(feature_ref);
            end("Foundation.Core.Parameter.behavioralFeature");
            start("Foundation.Core.Parameter.type");
            line(reference(*p.type()));
            end("Foundation.Core.Parameter.type");
        }
        end("Foundation.Core.Parameter");
    }
    end("Foundation.Core.BehavioralFeature.parameter");
    end("Foundation.Core.Operation");
}

void TXMIExporterArgoUML::write_generalization(const TClass& child, const TClass& parent) {
    const std::string key = "General " + child.full_name() + " - " + parent.full_name();
    // known is read before id_of, because id_of registers the key.
    const bool known = ids_.known(key);
    const std::string id = id_of(key);
    if (!known) {
        // The definition carries its own uuid and the model as namespace, unlike abstractions,
        // which carry neither.
        relations_.push_back("<Foundation.Core.Generalization xmi.id=\"" + id + "\" xmi.uuid=\"" +
                             uuid_of(id) + "\">");
        relations_.push_back(kSpecification);
        relations_.push_back(namespace_line());
        relations_.push_back("<Foundation.Core.Generalization.child>");
        relations_.push_back(reference(child));
        relations_.push_back("</Foundation.Core.Generalization.child>");
        relations_.push_back("<Foundation.Core.Generalization.parent>");
        relations_.push_back(reference(parent));
        relations_.push_back("</Foundation.Core.Generalization.parent>");
        relations_.push_back("</Foundation.Core.Generalization>");
    }
    line("<Foundation.Core.Generalization xmi.idref=\"" + id + "\"/>");
}

void TXMIExporterArgoUML::write_abstraction(const TClass& client, const TInterface& supplier) {
    const std::string key = "Abstract " + client.full_name() + " - " + supplier.full_name();
    const bool known = ids_.known(key);
    const std::string id = id_of(key);
    if (!known) {
        relations_.push_back("<Foundation.Core.Abstraction xmi.id=\"" + id + "\">");
        relations_.push_back("<Foundation.Core.Dependency.client>");
        relations_.push_back(reference(client));
        relations_.push_back("</Foundation.Core.Dependency.client>");
        relations_.push_back("<Foundation.Core.Dependency.supplier>");
        relations_.push_back(reference(supplier));
        relations_.push_back("</Foundation.Core.Dependency.supplier>");
        relations_.push_back("</Foundation.Core.Abstraction>");
    }
    line("<Foundation.Core.Abstraction xmi.idref=\"" + id + "\"/>");
}

void TXMIExporterArgoUML::flush_relations() {
    for (const auto& text : relations_)
        line(text);
    relations_.clear();
}

void TXMIExporterArgoUML::save_to_file(const std::string& path) const {
    // Throws xmi_error with save_file's error text when the write fails.
    const file_status status = save_file(path, buffer_, false);
    if (!status.ok) throw xmi_error(status.error);
}

} // namespace quill
