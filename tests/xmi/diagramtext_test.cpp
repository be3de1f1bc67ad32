// The class-diagram texts for PlantUML and Mermaid: kinds, type parameters,
// members with visibility and types as written, and the four relations.
#include "xmi/diagramtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quill;

namespace {

// shapes: Shape<T> (interface) <- Base (abstract) <- Circle, which holds a
// Point (association) and takes a Factor (dependency); Color is an enum.
// other: Point, Factor.
struct shapes_model {
    TObjectModel model;
    shapes_model() {
        TUnitPackage& shapes = model.root().add_unit_package("shapes");
        TUnitPackage& other = model.root().add_unit_package("other");
        TClass& point = other.add_class("Point");
        TClass& factor = other.add_class("Factor");
        TDataType& number = model.unknown().add_data_type("double");
        TInterface& shape = shapes.add_interface("Shape");
        shape.set_type_parameters("<T>");
        TOperation& area = shape.add_operation("area");
        area.set_visibility(viPublic);
        area.set_abstract(true);
        area.set_return_type(&number);
        TClass& base = shapes.add_class("Base");
        base.add_implements(shape);
        TOperation& draw = base.add_operation("draw");
        draw.set_visibility(viProtected);
        draw.set_abstract(true);
        TClass& circle = shapes.add_class("Circle");
        circle.set_ancestor(&base);
        TAttribute& center = circle.add_attribute("center");
        center.set_visibility(viPrivate);
        center.set_type(&point);
        TAttribute& tags = circle.add_attribute("tags");
        tags.set_visibility(viPackage);
        tags.set_type_text("List<String>");
        TOperation& scale = circle.add_operation("scale");
        scale.set_visibility(viPublic);
        TParameter& by = scale.add_parameter("by");
        by.set_type(&factor);
        scale.set_return_type_text("Map<String, T>");
        TClass& color = shapes.add_class("Color");
        color.set_kind(classifier_kind::enumeration);
        TAttribute& red = color.add_attribute("RED");
        red.set_visibility(viPublic);
        red.set_type(&color);
    }
};

void ExpectLines(const std::string& text, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
}

} // namespace

TEST(DiagramText, PlantUml) {
    shapes_model m;
    const TUnitPackage* shapes = find_package_for_text(m.model, "shapes");
    ASSERT_NE(shapes, nullptr);
    const std::string text = class_diagram_text(m.model, shapes, diagram_text_format::plantuml);
    EXPECT_EQ(text.rfind("@startuml\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 8), "@enduml\n");
    ExpectLines(text, {
                          "package \"shapes\" {",
                          "interface \"Shape<T>\" as shapes_Shape {",
                          "  +{abstract} area() : double",
                          "abstract class \"Base\" as shapes_Base {",
                          "  #{abstract} draw()",
                          "class \"Circle\" as shapes_Circle {",
                          "  -center : Point",
                          "  ~tags : List<String>",
                          "  +scale(by : Factor) : Map<String, T>",
                          "enum \"Color\" as shapes_Color {",
                          "  +RED : Color",
                          "class \"other.Point\" as other_Point",
                          "shapes_Base ..|> shapes_Shape",
                          "shapes_Circle --|> shapes_Base",
                          "shapes_Circle --> other_Point : center",
                          "shapes_Circle ..> other_Factor",
                      });
    // The whole model: both packages, each class once.
    const std::string all = class_diagram_text(m.model, nullptr, diagram_text_format::plantuml);
    ExpectLines(all, {"package \"other\" {", "class \"Point\" as other_Point"});
    EXPECT_EQ(all.find("as other_Point", all.find("as other_Point") + 1), std::string::npos);
}

TEST(DiagramText, Mermaid) {
    shapes_model m;
    const std::string text = class_diagram_text(m.model, find_package_for_text(m.model, "shapes"),
                                                diagram_text_format::mermaid);
    EXPECT_EQ(text.rfind("classDiagram\n", 0), 0u);
    ExpectLines(text, {
                          "  class shapes_Shape[\"Shape#lt;T#gt;\"] {",
                          "    <<interface>>",
                          "    +area()* double",
                          "    -Point center",
                          "    ~List~String~ tags",
                          "    +scale(Factor by) Map~String, T~",
                          "    <<enumeration>>",
                          "  class other_Point[\"other.Point\"]",
                          "  shapes_Base ..|> shapes_Shape",
                          "  shapes_Circle --|> shapes_Base",
                          "  shapes_Circle --> other_Point : center",
                          "  shapes_Circle ..> other_Factor",
                      });
    EXPECT_EQ(find_package_for_text(m.model, "nowhere"), nullptr);
}
