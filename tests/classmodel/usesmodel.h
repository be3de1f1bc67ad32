// A model whose packages use each other through every relation the model
// has, for the tests of which package uses which.
#pragma once

#include "classmodel/model.h"

namespace quill::testing {

// "app" extends base's Root, implements api's Service, holds data's Record
// and a String (no source defines it), takes util's Tool, and declares a
// dependency on "base" as well; "data" returns app's Main; "util" extends
// base's Root; "far" holds util's Tool; "idle" has a data type only.
struct uses_model {
    TObjectModel model;
    TUnitPackage& app = model.root().add_unit_package("app");
    TUnitPackage& base = model.root().add_unit_package("base");
    TUnitPackage& api = model.root().add_unit_package("api");
    TUnitPackage& data = model.root().add_unit_package("data");
    TUnitPackage& util = model.root().add_unit_package("util");
    TUnitPackage& far = model.root().add_unit_package("far");
    TUnitPackage& idle = model.root().add_unit_package("idle");
    TClass& root = base.add_class("Root");
    TInterface& service = api.add_interface("Service");
    TClass& record = data.add_class("Record");
    TClass& tool = util.add_class("Tool");
    TDataType& number = idle.add_data_type("Number");
    TClass& entry = app.add_class("Main");

    uses_model() {
        entry.set_ancestor(&root);
        entry.add_implements(service);
        entry.add_attribute("record").set_type(&record);
        entry.add_attribute("name").set_type(find_or_add_unknown(model, "String", nullptr));
        entry.add_attribute("count").set_type(&number);
        entry.add_attribute("self").set_type(&entry);
        app.add_class("Other").add_operation("use").add_parameter("t").set_type(&tool);
        app.add_interface("Listener").set_ancestor(&service);
        app.add_unit_dependency(base);
        data.add_class("Log").add_operation("last").set_return_type(&entry);
        tool.set_ancestor(&root);
        far.add_class("Far").add_attribute("t").set_type(&tool);
    }
};

} // namespace quill::testing
