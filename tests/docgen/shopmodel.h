// The model the documentation tests write sites of.
#pragma once

#include "classmodel/model.h"

#include <string>
#include <vector>

namespace quill::testing {

// A shop of three packages: "shop" uses "money" and types that no source
// defines; one package has no name.
struct Shop {
    TObjectModel model;
    TUnitPackage& shop = model.root().add_unit_package("shop");
    TUnitPackage& money = model.root().add_unit_package("money");
    TUnitPackage& unnamed = model.root().add_unit_package("");
    TClass& amount = money.add_class("Money");
    TClass& currency = money.add_class("Currency");
    TInterface& priced = shop.add_interface("Priced");
    TClass& base = shop.add_class("Base");
    TClass& order = shop.add_class("Order");
    TClass& invoice = shop.add_class("Invoice");
    TClass& odd = shop.add_class("Tom&Jerry<T>");
    TClass& loose = unnamed.add_class("Loose");
    TClass& string = model.unknown().add_class("String");
    TDataType& integer = model.unknown().add_data_type("int");

    Shop() {
        order.set_ancestor(&base);
        order.add_implements(priced);
        invoice.set_ancestor(&amount); // from another package
        base.set_ancestor(&string);    // from the unknown package
        TAttribute& total = order.add_attribute("total");
        total.set_type(&amount);
        total.set_visibility(viPrivate);
        TAttribute& note = order.add_attribute("note");
        note.set_type(&string);
        note.set_visibility(viPublic);
        TOperation& price = order.add_operation("price");
        price.set_visibility(viPublic);
        price.set_return_type(&amount);
        price.add_parameter("count").set_type(&integer);
        price.add_parameter("in").set_type(&currency);
        priced.add_operation("price").set_visibility(viPublic);
    }
};

// A package of `classes` classes in an inheritance forest (ten children
// each), far wider than a picture of a low side limit, and a small one.
struct Forest {
    TObjectModel model;
    TUnitPackage& big = model.root().add_unit_package("big");
    TUnitPackage& small = model.root().add_unit_package("small");
    std::vector<TClass*> classes;

    explicit Forest(int count) {
        for (int i = 0; i < count; ++i) {
            TClass& c = big.add_class("C" + std::to_string(i));
            if (i > 0) c.set_ancestor(classes[static_cast<std::size_t>((i - 1) / 10)]);
            c.add_operation("run").set_visibility(viPublic);
            classes.push_back(&c);
        }
        small.add_class("Alone").set_ancestor(classes.front());
    }
};

} // namespace quill::testing
