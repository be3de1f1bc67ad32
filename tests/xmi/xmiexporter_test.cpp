/*
 * Tests two XMI writers over small object models: TXMIExporterArgoUML, reached through Export, and
 * TXMIExporter, which nests elements by package. Each test builds a model, calls build() and then
 * reads text(). It then checks that text against an exact literal or a reference file, checks that
 * libxml2 can parse it, and counts elements, escaped names, ids and references. FillShapes and
 * FillOverloads build the shared models. Occurrences and CheckIds count raw substrings, so an
 * expectation only holds for the exact spelling and spacing that the writer emits.
 */
#include "xmi/xmidocexporter.h"
#include "xmi/xmiexporter.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

using namespace quill;

namespace {

// build() fills the text that text() returns, so it must run first.
std::string Export(TObjectModel& model) {
    TXMIExporterArgoUML exporter(model);
    exporter.build();
    return exporter.text();
}

// This is a well-formedness check only, with no schema. XML_PARSE_NONET keeps the parser off the
// network, and the NOERROR and NOWARNING flags keep failures silent, so the only signal is whether
// a document came back.
bool ParsesAsXml(const std::string& text) {
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "model.xmi", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    const bool ok = doc != nullptr;
    xmlFreeDoc(doc);
    return ok;
}

// The search moves on by one character, so overlapping matches count: "aa" in "aaa" gives 2.
std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Binary mode keeps the "\r\n" line ends, so the file can be compared byte for byte with the
// exported text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A package of shapes: an interface, a class hierarchy of three, typed
// attributes and operations with parameters.
void FillShapes(TObjectModel& model) {
    TUnitPackage& shapes = model.root().add_unit_package("shapes");
    // int lives in the shapes package and types the attribute x, the return of area and its
    // parameter scale.
    TDataType& integer = shapes.add_data_type("int");
    TInterface& drawable = shapes.add_interface("Drawable");
    TOperation& draw = drawable.add_operation("draw");
    draw.set_visibility(viPublic);
    TClass& shape = shapes.add_class("Shape");
    // This is the one realization in the model, which the writer emits as the single Abstraction
    // counted below.
    shape.add_implements(drawable);
    TAttribute& x = shape.add_attribute("x");
    x.set_visibility(viProtected);
    x.set_type(&integer);
    TOperation& area = shape.add_operation("area");
    area.set_visibility(viPublic);
    area.set_return_type(&integer);
    TParameter& scale = area.add_parameter("scale");
    scale.set_type(&integer);
    TClass& rect = shapes.add_class("Rect");
    rect.set_ancestor(&shape);
    TClass& square = shapes.add_class("Square");
    // The chain Shape <- Rect <- Square gives exactly two generalizations.
    square.set_ancestor(&rect);
}

} // namespace

TEST(XMIExporter, EmptyModelText) {
    TObjectModel model;
    // Even an empty model holds the Model element and a void DataType with id xmi.2, and every
    // line ends in "\r\n".
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<XMI xmi.version=\"1.0\">\r\n"
        "<XMI.header>\r\n"
        "<XMI.documentation>\r\n"
        "<XMI.exporter>Quillpad</XMI.exporter>\r\n"
        "<XMI.exporterVersion>2.7</XMI.exporterVersion>\r\n"
        "</XMI.documentation>\r\n"
        "<XMI.metamodel xmi.name=\"UML\" xmi.version=\"1.3\"/>\r\n"
        "</XMI.header>\r\n"
        "<XMI.content>\r\n"
        "<Model_Management.Model xmi.id=\"xmi.1\" "
        "xmi.uuid=\"-106--94-51-41-5c9766:ee6479a4ca:-8000\">\r\n"
        "<Foundation.Core.ModelElement.name>Modelo</Foundation.Core.ModelElement.name>\r\n"
        "<Foundation.Core.ModelElement.isSpecification xmi.value=\"false\" />\r\n"
        "<Foundation.Core.GeneralizableElement.isRoot xmi.value=\"false\" />\r\n"
        "<Foundation.Core.GeneralizableElement.isLeaf xmi.value=\"false\" />\r\n"
        "<Foundation.Core.GeneralizableElement.isAbstract xmi.value=\"false\" />\r\n"
        "<Foundation.Core.Namespace.ownedElement>\r\n"
        "<Foundation.Core.DataType xmi.id=\"xmi.2\"\r\n"
        ">\r\n"
        "<Foundation.Core.ModelElement.name>void</Foundation.Core.ModelElement.name>\r\n"
        "<Foundation.Core.ModelElement.isSpecification xmi.value=\"false\" />\r\n"
        "<Foundation.Core.GeneralizableElement.isRoot xmi.value=\"false\" />\r\n"
        "<Foundation.Core.GeneralizableElement.isLeaf xmi.value=\"false\" />\r\n"
        "<Foundation.Core.GeneralizableElement.isAbstract xmi.value=\"false\" />\r\n"
        "<Foundation.Core.ModelElement.namespace><Foundation.Core.Namespace xmi.idref=\"xmi.1\" />"
        "</Foundation.Core.ModelElement.namespace>\r\n"
        "</Foundation.Core.DataType>\r\n"
        "</Foundation.Core.Namespace.ownedElement>\r\n"
        "</Model_Management.Model>\r\n"
        "</XMI.content>\r\n"
        "</XMI>\r\n";
    const std::string text = Export(model);
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(ParsesAsXml(text));
}

TEST(XMIExporter, SmallModelMatchesReference) {
    TObjectModel model;
    FillShapes(model);
    const std::string text = Export(model);
    EXPECT_TRUE(ParsesAsXml(text));
    // The macro QUILL_XMI_REFERENCE names the reference file.
    const std::string reference = QUILL_XMI_REFERENCE;
    // With QUILL_REWRITE_EXPECTED set, the current output overwrites the reference before the
    // comparison, so the test passes and the new file can be inspected.
    if (std::getenv("QUILL_REWRITE_EXPECTED")) {
        std::ofstream(reference, std::ios::binary) << text;
    }
    EXPECT_EQ(text, ReadFile(reference));
}

TEST(XMIExporter, GeneralizationOncePerPair) {
    TObjectModel model;
    FillShapes(model);
    const std::string text = Export(model);
    // Rect is the descendant of Shape and the ancestor of Square.
    EXPECT_EQ(Occurrences(text, "<Foundation.Core.Generalization xmi.id="), 2u);
    EXPECT_EQ(Occurrences(text, "<Foundation.Core.Generalization xmi.idref="), 4u);
    EXPECT_EQ(Occurrences(text, "<Foundation.Core.Abstraction xmi.id="), 1u);
    EXPECT_EQ(Occurrences(text, "<Foundation.Core.Abstraction xmi.idref="), 2u);
}

TEST(XMIExporter, NamesBecomeValidXmlText) {
    struct Case {
        const char* name;
        const char* written;
    };
    // Angle brackets become parentheses and keep their nesting, & and " become entities, a tab
    // becomes a numeric reference, and the control character BEL becomes '?'.
    const Case cases[] = {
        {"List<T>", "List(T)"},       {"Map<K, List<V>>", "Map(K, List(V))"},
        {"a&b", "a&amp;b"},           {"say\"hi\"", "say&quot;hi&quot;"},
        {"tab\there", "tab&#9;here"}, {"bell\x07", "bell?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmi_escape(c.name), c.written);
        TObjectModel model;
        model.root().add_unit_package("p").add_class(c.name);
        const std::string text = Export(model);
        // The escaped name must appear as the element text of the class's name.
        EXPECT_NE(text.find(std::string(">") + c.written + "</Foundation.Core.ModelElement.name>"),
                  std::string::npos)
            << c.name;
        EXPECT_TRUE(ParsesAsXml(text)) << c.name;
    }
}

TEST(XMIExporter, EachExportReferencesItsOwnVoidType) {
    TObjectModel first, second;
    for (TObjectModel* model : {&first, &second}) {
        TClass& c = model->root().add_unit_package("p").add_class("C");
        c.add_operation("run"); // no return type: returns void
    }
    const std::string a = Export(first);
    const std::string b = Export(second);
    for (TObjectModel* model : {&first, &second})
        EXPECT_NE(model->unknown().find_own_classifier("void", 0, &is_instance<TDataType>),
                  nullptr);
    for (const std::string* text : {&a, &b}) {
        // The void data type opens the owned elements, and the return type
        // refers to its identifier.
        EXPECT_NE(text->find("<Foundation.Core.DataType xmi.id=\"xmi.2\"\r\n>\r\n"
                             "<Foundation.Core.ModelElement.name>void<"),
                  std::string::npos);
        // The return parameter of run refers to that same void id.
        EXPECT_NE(text->find("<Foundation.Core.Parameter.type>\r\n"
                             "<Foundation.Core.DataType xmi.idref=\"xmi.2\"/>"),
                  std::string::npos);
        EXPECT_TRUE(ParsesAsXml(*text));
    }
}

TEST(XMIExporter, SaveReplacesTheFileOrReportsTheError) {
    const auto dir = std::filesystem::temp_directory_path() / "quill_xmi_save";
    // Starting from an emptied folder makes the entry count below meaningful.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "model.xmi").string();
    // The old content must be replaced, not appended to.
    std::ofstream(path) << "old";
    TObjectModel model;
    TXMIExporterArgoUML exporter(model);
    exporter.build();
    exporter.save_to_file(path);
    EXPECT_EQ(ReadFile(path), exporter.text());
    // Exactly one entry means no temporary or backup file is left beside the result.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
    // The folder "missing" does not exist, so saving reports xmi_error instead of failing
    // silently.
    EXPECT_THROW(exporter.save_to_file((dir / "missing" / "model.xmi").string()), xmi_error);
    std::filesystem::remove_all(dir);
}

TEST(XMIExporter, ReportsEachPackageAndTheEnd) {
    TObjectModel model;
    model.root().add_unit_package("shapes");
    std::vector<std::string> messages;
    TXMIExporterArgoUML exporter(model, [&](const std::string& m) { messages.push_back(m); });
    exporter.build();
    // The packages are reported in two rounds, unknown first each time, and "XMI finished." comes
    // once at the end.
    const std::vector<std::string> expected = {"XMI generating package <<Unknown>>...",
                                               "XMI generating package shapes...",
                                               "XMI generating package <<Unknown>>...",
                                               "XMI generating package shapes...", "XMI finished."};
    EXPECT_EQ(messages, expected);
}

TEST(XMIDocExporter, NestsByPackageAndParses) {
    TObjectModel model;
    FillShapes(model);
    TXMIExporter exporter(model);
    exporter.build();
    const std::string& text = exporter.text();
    EXPECT_TRUE(ParsesAsXml(text));
    // This writer puts the metamodel before the documentation, unlike the ArgoUML header.
    EXPECT_EQ(
        text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<XMI xmi.version=\"1.0\">\r\n"
                   "<XMI.header>\r\n<XMI.metamodel xmi.name=\"UML\" xmi.version=\"1.3\"/>\r\n"
                   "<XMI.documentation>\r\n",
                   0),
        0u);
    // Ids here use an underscore, as in xmi_1, and the root package opens the model.
    EXPECT_NE(text.find("<Model_Management.Model>\r\n<Model_Management.Package xmi.id=\"xmi_1\">"),
              std::string::npos);
    EXPECT_EQ(Occurrences(text, "<Model_Management.Package xmi.id="), 3u); // root, unknown, shapes
    EXPECT_EQ(Occurrences(text, "<Foundation.Core.Generalization xmi.id="), 2u);
    EXPECT_EQ(Occurrences(text, "uuid"), 0u);
    // An operation without a return type has no return parameter.
    EXPECT_EQ(Occurrences(text, "xmi.value=\"return\""), 1u);
}

namespace {

// Every xmi.id of the text, and whether each idref names one of them.
struct id_check {
    // ids counts definitions, duplicates counts repeated ids, references counts idrefs, and
    // dangling counts idrefs that match no id.
    std::size_t ids = 0, duplicates = 0, references = 0, dangling = 0;
};

id_check CheckIds(const std::string& text) {
    id_check out;
    std::set<std::string> ids;
    std::vector<std::string> refs;
    // The leading space means only whole attribute names match.
    for (const char* attribute : {" xmi.id=\"", " xmi.idref=\""}) {
        const std::string a = attribute;
        for (auto at = text.find(a); at != std::string::npos; at = text.find(a, at + 1)) {
            const std::size_t start = at + a.size();
            // The value runs to the next quote; without one, find gives npos and substr takes the
            // rest of the text.
            const std::string value = text.substr(start, text.find('"', start) - start);
            if (a == " xmi.id=\"") {
                ++out.ids;
                if (!ids.insert(value).second) ++out.duplicates;
            } else {
                refs.push_back(value);
            }
        }
    }
    out.references = refs.size();
    // References are resolved only after every id is collected, so a forward reference counts as
    // resolved.
    for (const std::string& r : refs)
        out.dangling += ids.count(r) == 0;
    return out;
}

// Overloads, their parameters, a package-private attribute, an enum.
void FillOverloads(TObjectModel& model) {
    TUnitPackage& p = model.root().add_unit_package("p");
    TClass& c = p.add_class("Maths");
    // Maths is marked as an enumeration and gets one package-private attribute.
    c.set_kind(classifier_kind::enumeration);
    TAttribute& hidden = c.add_attribute("hidden");
    hidden.set_visibility(viPackage);
    // There are three overloads of max, each with parameters a and b. Their types are six distinct
    // data types in the unknown package, e.g. "int" + "a" gives "inta".
    for (const char* type : {"int", "long", "double"}) {
        TOperation& max = c.add_operation("max");
        max.set_visibility(viPublic);
        for (const char* name : {"a", "b"})
            max.add_parameter(name).set_type(&model.unknown().add_data_type(type + std::string(name)));
    }
}

} // namespace

// Overloaded operations and their parameters share the keys of the id
// scheme; the later ones get stable suffixes, so every id is defined once
// and every reference resolves, in both writers, the same on every export.
TEST(XMIIds, UniqueAndStable) {
    TObjectModel model;
    FillOverloads(model);
    const std::string first = Export(model);
    EXPECT_TRUE(ParsesAsXml(first));
    const id_check model_ids = CheckIds(first);
    // More than 10 ids shows that the overloads and their parameters were written at all.
    EXPECT_GT(model_ids.ids, 10u);
    EXPECT_EQ(model_ids.duplicates, 0u);
    EXPECT_EQ(model_ids.dangling, 0u);
    // A later overload's id ends in "_2" and is followed on the next line by its uuid.
    EXPECT_NE(first.find("_2\"\r\n xmi.uuid=\""), std::string::npos) << first;
    TObjectModel again;
    FillOverloads(again);
    // A freshly built identical model gives byte-identical text, so ids depend only on the model.
    EXPECT_EQ(Export(again), first);

    // The same model goes through the nesting writer, which must also keep ids unique and
    // resolved.
    TXMIExporter doc(model);
    doc.build();
    EXPECT_TRUE(ParsesAsXml(doc.text()));
    const id_check doc_ids = CheckIds(doc.text());
    EXPECT_EQ(doc_ids.duplicates, 0u);
    EXPECT_EQ(doc_ids.dangling, 0u);
}

TEST(XMIIds, PackageVisibilityAndKinds) {
    TObjectModel model;
    FillOverloads(model);
    const std::string text = Export(model);
    // Only the attribute hidden has package visibility.
    EXPECT_EQ(Occurrences(text, "<Foundation.Core.ModelElement.visibility xmi.value=\"package\"/>"),
              1u);
    // The enumeration is tagged with a stereotype reference, and that stereotype is defined with
    // the name enum and the base class Class.
    EXPECT_EQ(Occurrences(text, "<Foundation.Core.ModelElement.stereotype>"
                                "<Foundation.Extension_Mechanisms.Stereotype xmi.idref="),
              1u);
    EXPECT_NE(text.find("<Foundation.Core.ModelElement.name>enum</Foundation.Core.ModelElement."
                        "name>\r\n<Foundation.Extension_Mechanisms.Stereotype.baseClass>Class<"),
              std::string::npos)
        << text;
    EXPECT_EQ(CheckIds(text).dangling, 0u);
}
