/*
 * Renders a class model as text, one line per package, classifier, documentation and feature, so
 * tests can compare whole models as strings. dump_model walks the unit packages yielded by the
 * root, then optionally the unknown package; dump_package writes one line per classifier, chosen
 * by its dynamic type, plus a doc line when there is a description, and then hands each feature to
 * dump_feature. dump_feature treats a feature as an attribute or, failing that, an operation, and
 * names types through type_name so the written text and the bound classifier both show.
 */
#include "tests/classmodel/modeldump.h"

#include "classmodel/iterators.h"

namespace quill {

namespace {

const char* visibility_word(TVisibility v) {
    static const char* const words[] = {"private", "protected", "public", "published", "package"};
    // The index is the enum's value; any value from 5 up prints "?".
    return v < 5 ? words[v] : "?";
}

// The type as the model shows it; "(Name)" when the shown text differs from
// the classifier's name, "-" for none.
std::string type_name(const TClassifier* c, const std::string& text = {}) {
    // For example, text "List<T>" bound to classifier "List" gives "List<T> (List)", unbound text
    // "X" gives "X (no classifier)", and nothing at all gives "-".
    if (c == nullptr) return text.empty() ? "-" : text + " (no classifier)";
    if (text.empty() || text == c->name()) return c->name();
    return text + " (" + c->name() + ")";
}

void dump_feature(std::string& out, TModelEntity& f) {
    if (auto* a = dynamic_cast<TAttribute*>(&f)) {
        out += "    attribute " + a->name() + " : " + type_name(a->type(), a->type_text()) + " " +
               visibility_word(a->visibility()) + "\n";
        return;
    }
    // Every feature that is not an attribute must be an operation; a reference dynamic_cast throws
    // std::bad_cast otherwise.
    auto& o = dynamic_cast<TOperation&>(f);
    // Indexed by the integer value of operation_type.
    static const char* const kinds[] = {"constructor", "destructor", "procedure", "function"};
    // The space after the type parameters is written only when there are any.
    out += "    operation " + o.type_parameters() + (o.type_parameters().empty() ? "" : " ") +
           o.name() + "(";
    TModelIterator params = o.parameters();
    for (bool first = true; params.has_next(); first = false) {
        auto& p = params.next_as<TParameter>();
        out += (first ? "" : ", ") + p.name() + " : " + type_name(p.type(), p.type_text());
    }
    out += ")";
    // The return part appears only when there is a return classifier or return text, so a plain
    // procedure shows none.
    if (o.return_type() != nullptr || !o.return_type_text().empty())
        out += " : " + type_name(o.return_type(), o.return_type_text());
    out += std::string(" ") + visibility_word(o.visibility()) + " " +
           kinds[static_cast<int>(o.operation_type())];
    if (o.is_abstract()) out += " abstract";
    out += "\n";
}

void dump_package(std::string& out, const TUnitPackage& p) {
    out += "package " + p.name() + "\n";
    TModelIterator classifiers = p.classifiers();
    while (classifiers.has_next()) {
        TModelEntity& e = classifiers.next();
        if (auto* c = dynamic_cast<TClass*>(&e)) {
            out += "  class " + c->name() + c->type_parameters() + " " +
                   visibility_word(c->visibility());
            // The kind is written only when it is not plain.
            if (c->kind() != classifier_kind::plain) out += std::string(" ") + kind_text(c->kind());
            if (c->ancestor() != nullptr) out += " extends " + c->ancestor()->name();
            for (std::size_t i = 0; i < c->implemented().size(); ++i)
                out += (i == 0 ? " implements " : ", ") + c->implemented()[i]->name();
        } else if (auto* i = dynamic_cast<TInterface*>(&e)) {
            out += "  interface " + i->name() + i->type_parameters() + " " +
                   visibility_word(i->visibility());
            if (i->kind() != classifier_kind::plain) out += std::string(" ") + kind_text(i->kind());
            if (i->ancestor() != nullptr) out += " extends " + i->ancestor()->name();
        } else {
            out += "  datatype " + e.name();
        }
        out += "\n";
        if (!e.documentation.description().empty())
            out += "    doc \"" + e.documentation.description() + "\"\n";
        // Every entry is cast to TClassifier, so data types list their features too.
        TModelIterator features = static_cast<TClassifier&>(e).features();
        while (features.has_next())
            dump_feature(out, features.next());
    }
}

} // namespace

std::string dump_model(const TObjectModel& model, bool with_unknown) {
    std::string out;
    TModelIterator packages = model.root().all_unit_packages();
    while (packages.has_next())
        dump_package(out, packages.next_as<TUnitPackage>());
    // The unknown package is written after the tree's packages, and only when asked for.
    if (with_unknown) dump_package(out, model.unknown());
    return out;
}

} // namespace quill
