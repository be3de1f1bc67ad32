// Class-diagram text of the class model for other tools: PlantUML
// ("@startuml" ... "@enduml") and Mermaid ("classDiagram"). Either holds the
// classes and interfaces of the model or of one unit package with their kinds
// (interface, enum, record, annotation), type parameters, members with
// visibility and types as Java writes them, and four kinds of relation:
// inheritance, realization, association (an attribute of a class of the
// model) and dependency (a parameter or return type of one).
#pragma once

#include <string>

#include "classmodel/model.h"

namespace quill {

enum class diagram_text_format { plantuml, mermaid };

// `package` nullptr: every unit package of the model but the unknown one.
// Classifiers of other packages that a relation reaches are written without
// members.
std::string class_diagram_text(const TObjectModel& model, const TUnitPackage* package,
                               diagram_text_format format);

// The unit package of that name (exactly, as the model writes it), or nullptr.
const TUnitPackage* find_package_for_text(const TObjectModel& model, const std::string& name);

} // namespace quill
