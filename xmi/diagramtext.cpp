/*
 * Turns the class model into PlantUML or Mermaid class-diagram text in two phases.
 * text_writer::collect gathers the boxes: first the classes and interfaces of the chosen packages,
 * then any classifier a relation reaches. It also gathers the relations, and write() then renders
 * both. boxes_ keeps first-seen order without duplicates, owned_ marks the boxes that belong to
 * the chosen packages and so get members, and relations_ keeps the order in which relations were
 * found. Both formats name a classifier through identifier_of, so box lines and relation lines
 * always agree.
 */
#include "xmi/diagramtext.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

namespace quill {

namespace {

// One arrow of the diagram, from a classifier of the chosen packages to the classifier it
// inherits, realizes, holds as an attribute type or uses; label is the attribute name for
// associations and empty for every other kind.
struct relation {
    const TClassifier* from;
    const TClassifier* to;
    enum kind { inheritance, realization, association, dependency } type;
    std::string label;
};

// Only classes and interfaces are drawn; data types and any other entity are left out, both as
// boxes and as relation targets.
bool is_box_kind(const TModelEntity* e) {
    return dynamic_cast<const TClass*>(e) != nullptr ||
           dynamic_cast<const TInterface*>(e) != nullptr;
}

// A name every diagram tool takes as an identifier: the full name with each
// character that is no letter or digit made "_".
std::string identifier_of(const TClassifier& c) {
    // With no owner the text starts with ".", so a classifier Foo without owner becomes "_Foo";
    // class C in package "a.b" becomes "a_b_C", and each non-ASCII byte also becomes "_".
    std::string package = c.owner() != nullptr ? c.owner()->name() : std::string();
    std::string text = package + "." + c.name();
    std::string out;
    for (char ch : text) {
        const bool word = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                          (ch >= '0' && ch <= '9') || ch == '_';
        out += word ? ch : '_';
    }
    return out;
}

// Public and any visibility not listed fall to "+"; PlantUML and Mermaid both read these four
// marks.
char visibility_mark(TVisibility v) {
    switch (v) {
    case viPrivate:
        return '-';
    case viProtected:
        return '#';
    case viPackage:
        return '~';
    default:
        return '+';
    }
}

class text_writer {
public:
    text_writer(const TObjectModel& model, const TUnitPackage* package, diagram_text_format format)
        : model_(model), package_(package), format_(format) {}

    // Meant as the only call on a writer: collect() appends to boxes_, owned_ and relations_
    // without clearing them, so a second call would repeat every line.
    std::string write() {
        collect();
        std::string out = format_ == diagram_text_format::plantuml
                              ? "@startuml\nhide empty members\n"
                              : "classDiagram\n";
        if (format_ == diagram_text_format::plantuml) {
            // Packages as PlantUML packages; classifiers of no package shown
            // (reached by relations) stand outside.
            const TModelEntity* open = nullptr;
            // Boxes of one package are contiguous because collect() adds them package by package,
            // and every box reached only through a relation comes after all of them. So each
            // package block opens once, and the outside boxes follow the last closing brace.
            for (const TClassifier* c : boxes_) {
                const TModelEntity* owner = c->owner();
                const bool shown = owned_.count(c) != 0;
                // A box not in owned_ gets group nullptr, which closes any open package block and
                // leaves the box at top level.
                const TModelEntity* group = shown ? owner : nullptr;
                if (group != open) {
                    if (open != nullptr) out += "}\n";
                    if (group != nullptr) out += "package \"" + group->name() + "\" {\n";
                    open = group;
                }
                plantuml_box(out, *c, shown);
            }
            if (open != nullptr) out += "}\n";
        } else {
            for (const TClassifier* c : boxes_)
                mermaid_box(out, *c, owned_.count(c) != 0);
        }
        for (const relation& r : relations_)
            out += relation_line(r);
        if (format_ == diagram_text_format::plantuml) out += "@enduml\n";
        return out;
    }

private:
    // With no package given, every unit package the root's iterator yields is read, in that order.
    void collect() {
        std::vector<const TUnitPackage*> packages;
        if (package_ != nullptr) {
            packages.push_back(package_);
        } else {
            for (TModelIterator it = model_.root().all_unit_packages(); it.has_next();)
                packages.push_back(&it.next_as<TUnitPackage>());
        }
        for (const TUnitPackage* p : packages)
            for (TModelIterator it = p->classifiers(); it.has_next();) {
                const TModelEntity& e = it.next();
                if (!is_box_kind(&e)) continue;
                const auto& c = static_cast<const TClassifier&>(e);
                owned_.insert(&c);
                add_box(c);
            }
        // A copy is iterated because collect_relations pushes relation targets onto boxes_, which
        // could invalidate iterators into it. The copy also keeps those targets from being scanned
        // for relations of their own, so only chosen classifiers are arrow sources.
        const std::vector<const TClassifier*> owned(boxes_.begin(), boxes_.end());
        for (const TClassifier* c : owned)
            collect_relations(*c);
    }

    void add_box(const TClassifier& c) {
        if (std::find(boxes_.begin(), boxes_.end(), &c) == boxes_.end()) boxes_.push_back(&c);
    }

    // Classes of the model (not the unknown package) a member may lead to.
    bool in_model(const TClassifier* c) const {
        // Null types, such as an operation without a return type, fail here, as do data types and
        // classifiers of the unknown package.
        return c != nullptr && is_box_kind(c) && c->owner() != &model_.unknown();
    }

    // Adds the target as a box, without members unless it is owned, so every arrow has both ends
    // declared.
    void add_relation(const TClassifier& from, const TClassifier& to, relation::kind kind,
                      std::string label = {}) {
        add_box(to);
        relations_.push_back({&from, &to, kind, std::move(label)});
    }

    // Generalization arrows come first, then associations from attributes, then dependencies from
    // operation signatures. related holds the targets already linked, so a classifier reached two
    // ways gets only the first arrow; for example, an attribute of the superclass type adds no
    // association.
    void collect_relations(const TClassifier& c) {
        std::set<const TClassifier*> related;
        if (const auto* k = dynamic_cast<const TClass*>(&c)) {
            if (k->ancestor() != nullptr) {
                add_relation(c, *k->ancestor(), relation::inheritance);
                related.insert(k->ancestor());
            }
            for (const TInterface* i : k->implemented()) {
                add_relation(c, *i, relation::realization);
                related.insert(i);
            }
        } else if (const auto* i = dynamic_cast<const TInterface*>(&c)) {
            if (i->ancestor() != nullptr) {
                add_relation(c, *i->ancestor(), relation::inheritance);
                related.insert(i->ancestor());
            }
        }
        std::vector<const TClassifier*> used;
        for (TModelIterator f = c.features(); f.has_next();) {
            const TModelEntity& feature = f.next();
            if (const auto* a = dynamic_cast<const TAttribute*>(&feature)) {
                const TClassifier* type = a->type();
                // Self-references and types outside the model are skipped; two attributes of one
                // type each give an association with its own label, since related is not updated
                // here.
                if (!in_model(type) || type == &c || related.count(type) != 0) continue;
                add_relation(c, *type, relation::association, a->name());
            } else if (const auto* o = dynamic_cast<const TOperation*>(&feature)) {
                used.push_back(o->return_type());
                for (TModelIterator p = o->parameters(); p.has_next();)
                    used.push_back(p.next_as<TParameter>().type());
            }
        }
        // Targets of this classifier's associations join related here, so a type used both as an
        // attribute and as a parameter stays only an association.
        for (const relation& r : relations_)
            if (r.from == &c) related.insert(r.to);
        // Repeated parameter and return types collapse to one dependency, because each new target
        // is added to related before its arrow.
        for (const TClassifier* type : used) {
            if (!in_model(type) || type == &c || related.count(type) != 0) continue;
            related.insert(type);
            add_relation(c, *type, relation::dependency);
        }
    }

    std::string display_name(const TClassifier& c, bool shown) const {
        // A classifier of another package is named with its package (those
        // of the unknown package carry their full name already).
        if (shown || c.owner() == &model_.unknown() || c.owner() == nullptr)
            return c.name() + c.type_parameters();
        // For example, Entry in package util, when not shown, gives "util.Entry" followed by its
        // type parameters.
        return c.owner()->name() + "." + c.name() + c.type_parameters();
    }

    static std::string attribute_text(const TAttribute& a) {
        const std::string type = shown_type(a.type(), a.type_text());
        return a.name() + (type.empty() ? std::string() : " : " + type);
    }

    static std::string parameters_text(const TOperation& o) {
        std::string text;
        for (TModelIterator p = o.parameters(); p.has_next();) {
            const auto& parameter = p.next_as<TParameter>();
            if (!text.empty()) text += ", ";
            const std::string type = shown_type(parameter.type(), parameter.type_text());
            text += parameter.name() + (type.empty() ? std::string() : " : " + type);
        }
        return text;
    }

    static std::string return_text(const TOperation& o) {
        return shown_type(o.return_type(), o.return_type_text());
    }

    // Used only for Mermaid, which has no keyword for these kinds; annotation is checked only on
    // interfaces, and plain classes return empty and so get no stereotype line.
    static std::string stereotype_of(const TClassifier& c) {
        if (dynamic_cast<const TInterface*>(&c) != nullptr)
            return c.kind() == classifier_kind::annotation ? "annotation" : "interface";
        switch (c.kind()) {
        case classifier_kind::enumeration:
            return "enumeration";
        case classifier_kind::record:
            return "record";
        default:
            return {};
        }
    }

    // The PlantUML keyword carries the kind: interface or annotation, enum, "abstract class" when
    // a class has an abstract operation, and for records a "<<record>>" stereotype after the name.
    void plantuml_box(std::string& out, const TClassifier& c, bool shown) const {
        std::string keyword = "class";
        if (dynamic_cast<const TInterface*>(&c) != nullptr)
            keyword = c.kind() == classifier_kind::annotation ? "annotation" : "interface";
        else if (c.kind() == classifier_kind::enumeration)
            keyword = "enum";
        bool abstract = false;
        // The scan stops at the first abstract operation; for anything but the plain "class"
        // keyword the flag stays false.
        for (TModelIterator f = c.features(); f.has_next() && !abstract;)
            if (const auto* o = dynamic_cast<const TOperation*>(&f.next()))
                abstract = o->is_abstract() && keyword == "class";
        if (abstract) keyword = "abstract class";
        std::string head = keyword + " \"" + display_name(c, shown) + "\" as " + identifier_of(c);
        if (c.kind() == classifier_kind::record) head += " <<record>>";
        // Boxes not owned, and owned boxes with no features, are a single line with no body.
        if (!shown || c.features().count() == 0) {
            out += head + "\n";
            return;
        }
        out += head + " {\n";
        for (TModelIterator f = c.features(); f.has_next();) {
            const TModelEntity& feature = f.next();
            out += "  ";
            out += visibility_mark(feature.visibility());
            if (const auto* a = dynamic_cast<const TAttribute*>(&feature)) {
                out += attribute_text(*a) + "\n";
                continue;
            }
            // Every feature that is not an attribute is written as an operation.
            const auto& o = static_cast<const TOperation&>(feature);
            if (o.is_abstract()) out += "{abstract} ";
            if (!o.type_parameters().empty()) out += o.type_parameters() + " ";
            out += o.name() + "(" + parameters_text(o) + ")";
            const std::string result = return_text(o);
            if (!result.empty()) out += " : " + result;
            out += "\n";
        }
        out += "}\n";
    }

    // Mermaid writes type arguments between tildes: List~E~.
    static std::string mermaid_type(const std::string& text) {
        std::string out;
        for (char ch : text)
            out += ch == '<' || ch == '>' ? '~' : ch;
        return out;
    }

    void mermaid_box(std::string& out, const TClassifier& c, bool shown) const {
        const std::string label = display_name(c, shown);
        out += "  class " + identifier_of(c) + "[\"" + mermaid_label(label) + "\"]";
        const std::string stereotype = stereotype_of(c);
        // A box without members still needs a body when it has a stereotype, since Mermaid writes
        // the stereotype inside the braces.
        if ((!shown || c.features().count() == 0) && stereotype.empty()) {
            out += "\n";
            return;
        }
        out += " {\n";
        if (!stereotype.empty()) out += "    <<" + stereotype + ">>\n";
        if (shown) {
            for (TModelIterator f = c.features(); f.has_next();) {
                const TModelEntity& feature = f.next();
                out += "    ";
                out += visibility_mark(feature.visibility());
                if (const auto* a = dynamic_cast<const TAttribute*>(&feature)) {
                    const std::string type = shown_type(a->type(), a->type_text());
                    // Mermaid puts the type before the name, the reverse of PlantUML's "name :
                    // type", with angle brackets turned into tildes.
                    out += (type.empty() ? std::string() : mermaid_type(type) + " ") + a->name() +
                           "\n";
                    continue;
                }
                const auto& o = static_cast<const TOperation&>(feature);
                std::string parameters;
                for (TModelIterator p = o.parameters(); p.has_next();) {
                    const auto& parameter = p.next_as<TParameter>();
                    if (!parameters.empty()) parameters += ", ";
                    const std::string type = shown_type(parameter.type(), parameter.type_text());
                    parameters +=
                        (type.empty() ? std::string() : mermaid_type(type) + " ") + parameter.name();
                }
                out += o.name() + "(" + parameters + ")";
                // Mermaid marks an abstract member with a trailing "*" after its parameter list.
                if (o.is_abstract()) out += "*";
                const std::string result = return_text(o);
                if (!result.empty()) out += " " + mermaid_type(result);
                out += "\n";
            }
        }
        out += "  }\n";
    }

    // A label in double quotes: quotes and angle brackets as entities.
    static std::string mermaid_label(const std::string& text) {
        // For example, "Map<K, V>" becomes "Map#lt;K, V#gt;".
        std::string out;
        for (char ch : text) {
            if (ch == '"')
                out += "#quot;";
            else if (ch == '<')
                out += "#lt;";
            else if (ch == '>')
                out += "#gt;";
            else
                out += ch;
        }
        return out;
    }

    // Both formats share these arrows; inheritance of a.B from a.A gives "  a_B --|> a_A" in
    // Mermaid and the same without the indent in PlantUML.
    std::string relation_line(const relation& r) const {
        const std::string from = identifier_of(*r.from), to = identifier_of(*r.to);
        std::string arrow;
        switch (r.type) {
        case relation::inheritance:
            arrow = "--|>";
            break;
        case relation::realization:
            arrow = "..|>";
            break;
        case relation::association:
            arrow = "-->";
            break;
        case relation::dependency:
            arrow = "..>";
            break;
        }
        std::string line = (format_ == diagram_text_format::mermaid ? "  " : "") + from + " " +
                           arrow + " " + to;
        if (!r.label.empty()) line += " : " + r.label;
        return line + "\n";
    }

    const TObjectModel& model_;
    const TUnitPackage* package_;
    diagram_text_format format_;
    std::vector<const TClassifier*> boxes_;
    std::set<const TClassifier*> owned_;
    std::vector<relation> relations_;
};

} // namespace

std::string class_diagram_text(const TObjectModel& model, const TUnitPackage* package,
                               diagram_text_format format) {
    // A fresh writer per call, since a writer's collections are filled only once.
    return text_writer(model, package, format).write();
}

const TUnitPackage* find_package_for_text(const TObjectModel& model, const std::string& name) {
    // Linear search over all unit packages; the first one whose name is exactly equal wins.
    for (TModelIterator it = model.root().all_unit_packages(); it.has_next();) {
        const auto& p = it.next_as<TUnitPackage>();
        if (p.name() == name) return &p;
    }
    return nullptr;
}

} // namespace quill
