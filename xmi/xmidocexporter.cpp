/*
 * Builds XMI 1.0 text for the UML 1.3 metamodel, nesting packages recursively under one model
 * element. A unit package lists its classes, then its interfaces, then its data types.
 * Generalization and abstraction definitions are queued in relations_ and written once the current
 * package's classifiers are done, while the classes and interfaces themselves only point to them
 * by idref. All identifiers come from ids_, keyed by full name for elements and by relation text
 * for relations.
 */
#include "xmi/xmidocexporter.h"

#include "xmi/xmiexporter.h"

namespace quill {

namespace {


// References here only point to types, so anything that is neither class nor interface is named as
// a data type.
const char* kind_of(const TModelEntity& entity) {
    if (is_instance<TClass>(entity)) return "Class";
    if (is_instance<TInterface>(entity)) return "Interface";
    return "DataType";
}

} // namespace

// Every line ends in CR LF.
void TXMIExporter::line(std::string_view text) {
    buffer_ += text;
    buffer_ += "\r\n";
}

// id_of assigns the identifier on first use, so a type referenced before its own element is
// written still gets the same id later.
std::string TXMIExporter::reference(const TModelEntity& entity) {
    return std::string("<Foundation.Core.") + kind_of(entity) + " xmi.idref=\"" +
           id_of(entity) + "\"/>";
}

// Writes only the opening tag, name and visibility; the caller must close the element with end().
void TXMIExporter::element_head(std::string_view name, const TModelEntity& entity) {
    line("<" + std::string(name) + " xmi.id=\"" + id_of(entity) + "\">");
    line("<Foundation.Core.ModelElement.name>" + xmi_escape(entity.name()) +
         "</Foundation.Core.ModelElement.name>");
    line(std::string("<Foundation.Core.ModelElement.visibility xmi.value=\"") +
         visibility_text(entity.visibility()) + "\"/>");
}

void TXMIExporter::type_reference(std::string_view property, const TModelEntity& type) {
    start(property);
    line(reference(type));
    end(property);
}

// Resets the text and the queued relations; the header lines go out in this fixed order before the
// model.
void TXMIExporter::build() {
    buffer_.clear();
    relations_.clear();
    for (const char* text :
         {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<XMI xmi.version=\"1.0\">", "<XMI.header>",
          "<XMI.metamodel xmi.name=\"UML\" xmi.version=\"1.3\"/>", "<XMI.documentation>",
          "<XMI.exporter>Quillpad</XMI.exporter>", "<XMI.exporterVersion>2.7</XMI.exporterVersion>",
          "</XMI.documentation>", "</XMI.header>", "<XMI.content>"})
        line(text);
    start("Model_Management.Model");
    write_package(model_.root());
    end("Model_Management.Model");
    line("</XMI.content>");
    line("</XMI>");
    if (status_) status_("XMI finished.");
}

// Logic packages recurse into their children; unit packages write their classifiers. Each child
// package flushes and clears its own queued relations, so a logic package normally has none left
// to write.
void TXMIExporter::write_package(const TAbstractPackage& package) {
    if (status_) status_("XMI generating package " + package.name() + "...");
    element_head("Model_Management.Package", package);
    if (auto* logic = dynamic_cast<const TLogicPackage*>(&package)) {
        TModelIterator it = logic->packages();
        while (it.has_next())
            write_package(it.next_as<TAbstractPackage>());
    } else if (auto* unit = dynamic_cast<const TUnitPackage*>(&package)) {
        // Classes, then interfaces, then data types, each in classifier order.
        for (int kind = 0; kind < 3; ++kind) {
            TModelIterator it = unit->classifiers();
            while (it.has_next()) {
                TModelEntity& entity = it.next();
                if (auto* c = dynamic_cast<TClass*>(&entity); c && kind == 0)
                    write_class(*c);
                else if (auto* i = dynamic_cast<TInterface*>(&entity); i && kind == 1)
                    write_interface(*i);
                else if (is_instance<TDataType>(entity) && kind == 2) {
                    element_head("Foundation.Core.DataType", entity);
                    end("Foundation.Core.DataType");
                }
            }
        }
    }
    for (const auto& text : relations_)
        line(text);
    relations_.clear();
    end("Model_Management.Package");
}

void TXMIExporter::write_features(const TClassifier& owner) {
    TModelIterator it = owner.features();
    // A classifier without features gets no feature wrapper at all.
    if (!it.has_next()) return;
    start("Foundation.Core.Classifier.feature");
    while (it.has_next()) {
        TModelEntity& feature = it.next();
        if (auto* a = dynamic_cast<TAttribute*>(&feature)) {
            element_head("Foundation.Core.Attribute", *a);
            if (a->type()) type_reference("Foundation.Core.StructuralFeature.type", *a->type());
            end("Foundation.Core.Attribute");
        } else if (auto* o = dynamic_cast<TOperation*>(&feature)) {
            write_operation(*o);
        }
    }
    end("Foundation.Core.Classifier.feature");
}

void TXMIExporter::write_operation(const TOperation& o) {
    element_head("Foundation.Core.Operation", o);
    start("Foundation.Core.BehavioralFeature.parameter");
    // The return type becomes an unnamed parameter of kind "return", written only when there is
    // one; parameters without a type are written without a type reference.
    if (o.return_type()) {
        start("Foundation.Core.Parameter");
        line("<Foundation.Core.Parameter.kind xmi.value=\"return\"/>");
        type_reference("Foundation.Core.Parameter.type", *o.return_type());
        end("Foundation.Core.Parameter");
    }
    TModelIterator parameters = o.parameters();
    while (parameters.has_next()) {
        const auto& p = parameters.next_as<TParameter>();
        element_head("Foundation.Core.Parameter", p);
        if (p.type()) type_reference("Foundation.Core.Parameter.type", *p.type());
        end("Foundation.Core.Parameter");
    }
    end("Foundation.Core.BehavioralFeature.parameter");
    end("Foundation.Core.Operation");
}

void TXMIExporter::write_class(const TClass& c) {
    element_head("Foundation.Core.Class", c);
    write_features(c);
    // A generalization is referenced from both ends, the child's generalization and the parent's
    // specialization, through one shared key, so only the first end reached queues the definition.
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

void TXMIExporter::write_interface(const TInterface& i) {
    element_head("Foundation.Core.Interface", i);
    write_features(i);
    TModelIterator implementors = i.implementors();
    if (implementors.has_next()) {
        start("Foundation.Core.ModelElement.supplierDependency");
        while (implementors.has_next())
            write_abstraction(implementors.next_as<TClass>(), i);
        end("Foundation.Core.ModelElement.supplierDependency");
    }
    end("Foundation.Core.Interface");
}

void TXMIExporter::write_generalization(const TClass& child, const TClass& parent) {
    // The key reads like "General a.B - a.A"; known is checked before id_of because id_of
    // registers the key.
    const std::string key = "General " + child.full_name() + " - " + parent.full_name();
    const bool known = ids_.known(key);
    const std::string id = id_of(key);
    if (!known) {
        relations_.push_back("<Foundation.Core.Generalization xmi.id=\"" + id + "\">");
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

void TXMIExporter::write_abstraction(const TClass& client, const TInterface& supplier) {
    // Same scheme as generalizations; the class's clientDependency and the interface's
    // supplierDependency share one definition.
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

} // namespace quill
