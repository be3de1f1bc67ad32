// The class model: notifications and their undo, locking, finding, iterators,
// documentation and the ancestor listener's trace lines.
#include "classmodel/iterators.h"
#include "classmodel/model.h"
#include "classmodel/packageuses.h"
#include "classmodel/trace.h"
#include "tests/classmodel/usesmodel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace quill;

namespace {

// Writes down every notification it hears, as "before Kind" / "after Kind".
struct recorder : TBeforeListener<TClass>,
                  TAfterListener<TClass>,
                  TBeforeListener<TUnitPackage>,
                  TAfterListener<TUnitPackage>,
                  TBeforeListener<TOperation>,
                  TAfterListener<TOperation>,
                  TBeforeListener<TAttribute>,
                  TAfterListener<TAttribute>,
                  TBeforeObjectModelListener,
                  TAfterObjectModelListener {
    // Every notification in the order it arrived; the tests compare the whole list, so both order
    // and count matter.
    std::vector<std::string> heard;
    // Set it to throw to make a listener refuse a change; it is empty unless a test sets it.
    std::function<void()> raise_before; // run on every before-notification

    // The entry is recorded before raise_before runs, so a refused change still shows its
    // before-notification, as the single "before AddChild B" expected in the package refusal test.
    void before(const std::string& what) {
        heard.push_back("before " + what);
        if (raise_before) raise_before();
    }
    void BeforeEntityChange(TClass&) override { before("EntityChange"); }
    void AfterEntityChange(TClass&) override { heard.push_back("after EntityChange"); }
    void BeforeRemove(TClass&) override { before("Remove"); }
    void BeforeAddChild(TClass&, TModelEntity& c) override { before("AddChild " + c.name()); }
    void AfterAddChild(TClass&, TModelEntity& c) override {
        heard.push_back("after AddChild " + c.name());
    }
    void BeforeAddChild(TUnitPackage&, TModelEntity& c) override { before("AddChild " + c.name()); }
    void AfterAddChild(TUnitPackage&, TModelEntity& c) override {
        heard.push_back("after AddChild " + c.name());
    }
    void BeforeEntityChange(TOperation&) override { before("EntityChange"); }
    void AfterEntityChange(TOperation&) override { heard.push_back("after EntityChange"); }
    void BeforeEntityChange(TAttribute&) override { before("EntityChange"); }
    void AfterEntityChange(TAttribute&) override { heard.push_back("after EntityChange"); }
    // Model-level notifications are only recorded and never call raise_before, so a refusing
    // recorder cannot refuse a model change.
    void BeforeChange(TObjectModel&) override { heard.push_back("before model Change"); }
    void AfterChange(TObjectModel&) override { heard.push_back("after model Change"); }
};

// Gathers the names in the order the iterator yields them, calling next until has_next turns
// false.
std::vector<std::string> names(TModelIterator it) {
    std::vector<std::string> out;
    while (it.has_next())
        out.push_back(it.next().name());
    return out;
}

// Redirects trace output into lines for this object's lifetime only.
struct trace_capture {
    std::vector<std::string> lines;
    trace_capture() {
        set_trace_sink([this](std::string_view l) { lines.emplace_back(l); });
    }
    // The sink lambda captures this, so it is reset on destruction; a later trace would otherwise
    // write into a destroyed object.
    ~trace_capture() { set_trace_sink(nullptr); }
};

} // namespace

// The unknown package is owned by the root but is not one of its listed unit packages.
TEST(ClassModel, NewModelHasRootAndUnknownPackage) {
    TObjectModel model;
    EXPECT_EQ(model.unknown().name(), "<<Unknown>>");
    EXPECT_EQ(model.unknown().owner(), &model.root());
    // "<<unknown>>" finds "<<Unknown>>", so this lookup ignores case.
    EXPECT_EQ(model.root().find_unit_package("<<unknown>>", false), &model.unknown());
    // The unknown package is left out of the unit packages of the tree.
    model.root().add_unit_package("shapes");
    EXPECT_EQ(names(model.root().all_unit_packages()), std::vector<std::string>{"shapes"});
}

TEST(ClassModel, FullNamesJoinOwnersWithColons) {
    TObjectModel model;
    TClass& c = model.root().add_unit_package("shapes").add_class("Circle");
    TOperation& o = c.add_operation("area");
    // An owned entity's full name starts with "::" and joins each owner's name, while an ownerless
    // class below gives just its own name.
    EXPECT_EQ(o.full_name(), "::shapes::Circle::area");
    TClass lone(nullptr, "Lone");
    EXPECT_EQ(lone.full_name(), "Lone");
}

// Renaming or setting the visibility notifies even when the value stays;
// the other setters do nothing then.
TEST(ClassModel, SettersNotifyByTheirRules) {
    // Every value is set before the rows run, so each "same" row writes back a value the entity
    // already holds.
    TObjectModel model;
    TUnitPackage& p = model.root().add_unit_package("p");
    TClass& c = p.add_class("C");
    TClass& base = p.add_class("Base");
    TOperation& o = c.add_operation("f");
    TAttribute& a = c.add_attribute("x");
    c.set_ancestor(&base);
    o.set_return_type(&base);
    a.set_type(&base);
    o.set_operation_type(TOperationType::otFunction);
    o.set_abstract(true);

    struct row {
        const char* what;
        std::function<void()> set;
        bool notifies;
    };
    const std::vector<row> rows = {
        {"same name", [&] { c.set_name("C"); }, true},
        {"same visibility", [&] { c.set_visibility(c.visibility()); }, true},
        {"same ancestor", [&] { c.set_ancestor(&base); }, false},
        {"same return type", [&] { o.set_return_type(&base); }, false},
        {"same attribute type", [&] { a.set_type(&base); }, false},
        {"same operation type", [&] { o.set_operation_type(TOperationType::otFunction); }, false},
        {"same abstract flag", [&] { o.set_abstract(true); }, false},
        {"other ancestor", [&] { c.set_ancestor(nullptr); }, true},
        {"other abstract flag", [&] { o.set_abstract(false); }, true},
    };
    // Each row gets a fresh recorder, so it sees only its own setter's notifications.
    for (const row& r : rows) {
        recorder rec;
        c.add_listener(&rec);
        o.add_listener(&rec);
        a.add_listener(&rec);
        r.set();
        const std::vector<std::string> expected =
            r.notifies ? std::vector<std::string>{"before EntityChange", "after EntityChange"}
                       : std::vector<std::string>{};
        EXPECT_EQ(rec.heard, expected) << r.what;
        // rec is destroyed at the end of the iteration, so it must be unregistered from all three
        // entities first.
        c.remove_listener(&rec);
        o.remove_listener(&rec);
        a.remove_listener(&rec);
    }
}

// The visibility is set before the recorder is registered, so that change is neither heard nor
// refused.
TEST(ClassModel, RaisingBeforeListenerUndoesTheChange) {
    TObjectModel model;
    TUnitPackage& p = model.root().add_unit_package("p");
    TClass& c = p.add_class("C");
    c.set_visibility(viProtected);
    recorder rec;
    rec.raise_before = [] { throw model_error("refused"); };
    c.add_listener(&rec);

    // The before listener throws, and the old visibility is back in place afterwards.
    EXPECT_THROW(c.set_visibility(viPublic), model_error);
    EXPECT_EQ(c.visibility(), viProtected);

    // A refused rename keeps both the name and the package's lookup on the old name; "D" is never
    // findable.
    EXPECT_THROW(c.set_name("D"), model_error);
    EXPECT_EQ(c.name(), "C");
    EXPECT_EQ(p.find_classifier("C", false), &c);
    EXPECT_EQ(p.find_classifier("D", false), nullptr);

    // A refused add leaves no half-added feature behind: the count stays 0.
    EXPECT_THROW(c.add_attribute("x"), model_error);
    EXPECT_EQ(c.features().count(), 0u);

    // No after-notification followed the refused changes.
    for (const std::string& h : rec.heard)
        EXPECT_EQ(h.rfind("after", 0), std::string::npos) << h;
}

TEST(ClassModel, RaisingBeforeListenerLeavesThePackageAsItWas) {
    TObjectModel model;
    TUnitPackage& p = model.root().add_unit_package("p");
    p.add_class("A");
    recorder rec;
    rec.raise_before = [] { throw model_error("refused"); };
    p.add_listener(&rec);
    try {
        p.add_class("B");
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "refused");
    }
    EXPECT_EQ(names(p.classifiers()), std::vector<std::string>{"A"});
    EXPECT_EQ(p.find_classifier("B", false), nullptr);
    // Only the before entry appears, because the recorder writes its entry before raising and no
    // after-notification follows.
    EXPECT_EQ(rec.heard, std::vector<std::string>{"before AddChild B"});
}

TEST(ClassModel, AddNotifiesBeforeThenAfter) {
    TObjectModel model;
    TUnitPackage& p = model.root().add_unit_package("p");
    recorder rec;
    p.add_listener(&rec);
    // The second registration of the same recorder is ignored: the expected list holds one
    // before/after pair, not two.
    p.add_listener(&rec); // registered once
    TClass& c = p.add_class("A");
    EXPECT_EQ(c.owner(), &p);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"before AddChild A", "after AddChild A"}));
}

// The package listener is registered before lock, and the package reports itself locked
// afterwards, so lock reaches packages that already exist.
TEST(ClassModel, LockedModelSendsOneChangeWhenUnlocked) {
    TObjectModel model;
    recorder rec;
    model.add_listener(&rec);
    TUnitPackage& p = model.root().add_unit_package("p");
    p.add_listener(&rec);
    model.lock();
    // Each add and each visibility change would notify when unlocked; 300 adds plus 300 changes
    // produce nothing while locked.
    for (int i = 0; i < 300; ++i)
        p.add_class("C" + std::to_string(i)).set_visibility(viPublic);
    EXPECT_TRUE(p.is_locked());
    model.unlock();
    // Unlocking sends one model Change pair and none of the package's AddChild or EntityChange
    // notifications.
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"before model Change", "after model Change"}));
    EXPECT_EQ(p.classifiers().count(), 300u);
}

TEST(ClassModel, ClearMakesNewPackagesAndTellsTheModelListeners) {
    TObjectModel model;
    model.root().add_unit_package("p").add_class("A");
    recorder rec;
    model.add_listener(&rec);
    // Clearing drops the "p" package and builds a fresh unknown package, and the new root is
    // unlocked.
    model.clear();
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"before model Change", "after model Change"}));
    EXPECT_EQ(model.root().find_unit_package("p", false), nullptr);
    EXPECT_EQ(model.unknown().name(), "<<Unknown>>");
    EXPECT_FALSE(model.root().is_locked());
    // Cleared while locked: nobody hears, and the new root is locked too.
    rec.heard.clear();
    // While locked, clear sends nothing at once; the single Change pair comes at unlock, and the
    // new root inherits the lock.
    model.lock();
    model.clear();
    EXPECT_TRUE(model.root().is_locked());
    model.unlock();
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"before model Change", "after model Change"}));
}

// "other" also has a "Helper", but app does not depend on it, so only lib's class is reachable.
TEST(ClassModel, FindClassifierLooksInDependedOnPackages) {
    TObjectModel model;
    TUnitPackage& app = model.root().add_unit_package("app");
    TUnitPackage& lib = model.root().add_unit_package("lib");
    TUnitPackage& other = model.root().add_unit_package("other");
    TClass& helper = lib.add_class("Helper");
    other.add_interface("Helper");
    app.add_unit_dependency(lib);
    EXPECT_EQ(app.find_classifier("Helper"), &helper);
    // The third argument picks which match to return: "helper" matches case-insensitively once, so
    // index 0 finds it and index 1 finds nothing.
    EXPECT_EQ(app.find_classifier("helper", false, 0), &helper);
    EXPECT_EQ(app.find_classifier("helper", false, 1), nullptr);
    // The filter admits interfaces only, and the reachable Helper is a class, so nothing is found.
    EXPECT_EQ(app.find_classifier("Helper", false, 0, &is_instance<TInterface>), nullptr);
    EXPECT_EQ(app.find_classifier("Missing", false), nullptr);
    try {
        // Passing true makes a failed search raise model_error naming the class, the method and
        // the name sought.
        app.find_classifier("Missing", true);
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "TUnitPackage.FindClassifier failed: Missing");
    }
}

// "Shared" and "shared" both match case-insensitively, and the index picks between them.
TEST(ClassModel, FindUnitPackageSearchesTheTreeInOrder) {
    TObjectModel model;
    TLogicPackage& root = model.root();
    TLogicPackage& nested = root.add_logic_package("nested");
    TUnitPackage& inner = nested.add_unit_package("Shared");
    TUnitPackage& outer = root.add_unit_package("shared");
    // The logic package stands first, so its package is found first.
    EXPECT_EQ(root.find_unit_package("SHARED", false, 0), &inner);
    EXPECT_EQ(root.find_unit_package("shared", false, 1), &outer);
    EXPECT_EQ(names(root.all_unit_packages()), (std::vector<std::string>{"Shared", "shared"}));
    try {
        // With only a name given, a failed search raises, so the raising flag defaults to true.
        root.find_unit_package("none");
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "TLogicPackage.FindUnitPackage failed: none");
    }
    // A renamed package is found under its new name only.
    outer.set_name("renamed");
    // After the rename only one package matches "shared", so index 1 finds nothing, and the
    // renamed one is found case-insensitively at index 0.
    EXPECT_EQ(root.find_unit_package("shared", false, 1), nullptr);
    EXPECT_EQ(root.find_unit_package("Renamed", false, 0), &outer);
}

TEST(ClassModel, DocumentationDropsCommentMarks) {
    TDocumentation d;
    d.set_description("/** Returns the area. Uses the radius. */");
    EXPECT_EQ(d.description(), "Returns the area. Uses the radius. */");
    // The short description ends at the first sentence's period: "Returns the area."
    EXPECT_EQ(d.short_description(), "Returns the area.");

    d.set_description("\r\n * __Leading marks go");
    // Leading CR, LF, spaces, an asterisk and underscores are all stripped.
    EXPECT_EQ(d.description(), "Leading marks go");

    const std::string long_text(100, 'x');
    d.set_description(long_text + ".");
    // The short description is capped at 80 characters: 100 x's and a period give 80 x's.
    EXPECT_EQ(d.short_description(), std::string(80, 'x'));
    d.set_description(std::string(79, 'y') + ". more");
    // With 79 y's the period is the 80th character, so it is kept; with 80 z's below it would be
    // the 81st, and the cap cuts it off.
    EXPECT_EQ(d.short_description(), std::string(79, 'y') + ".");
    d.set_description(std::string(80, 'z') + ". more");
    EXPECT_EQ(d.short_description(), std::string(80, 'z'));
}

TEST(ClassModel, IteratorRaisesAtEnd) {
    TObjectModel model;
    TModelIterator it = model.root().add_unit_package("p").classifiers();
    EXPECT_FALSE(it.has_next());
    try {
        // next past the end raises instead of returning an entity.
        it.next();
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "TModelIterator.Next at end");
    }
}

TEST(ClassModel, IteratorsSortAndFilter) {
    TObjectModel model;
    TClass& c = model.root().add_unit_package("p").add_class("C");
    const std::vector<std::pair<std::string, TVisibility>> members = {
        {"zeta", viPublic}, {"Alpha", viPrivate}, {"beta", viPublic}, {"Gamma", viProtected},
        {"delta", viPackage}};
    for (const auto& [n, v] : members)
        c.add_attribute(n).set_visibility(v);
    c.add_operation("op").set_visibility(viPublic);

    // ioNone keeps insertion order; the operation comes last because it was added last.
    EXPECT_EQ(names(TModelIterator(c.features(), nullptr, TIteratorOrder::ioNone)),
              (std::vector<std::string>{"zeta", "Alpha", "beta", "Gamma", "delta", "op"}));
    // ioAlpha ignores case: "delta" comes before "Gamma".
    EXPECT_EQ(names(TModelIterator(c.attributes(), nullptr, TIteratorOrder::ioAlpha)),
              (std::vector<std::string>{"Alpha", "beta", "delta", "Gamma", "zeta"}));
    // Package-private sorts between private and protected.
    EXPECT_EQ(names(TModelIterator(c.attributes(), nullptr, TIteratorOrder::ioVisibility)),
              (std::vector<std::string>{"Alpha", "delta", "Gamma", "beta", "zeta"}));
    // The filter keeps attributes at least as visible as the given level: viProtected drops the
    // private Alpha, the package-level delta and the operation.
    TClassAndVisibilityFilter public_attributes(&is_instance<TAttribute>, viProtected);
    EXPECT_EQ(names(TModelIterator(c.features(), &public_attributes)),
              (std::vector<std::string>{"zeta", "beta", "Gamma"}));
    // Lowering the threshold to viPackage also admits delta, so package ranks below protected here
    // as well.
    TClassAndVisibilityFilter not_private(&is_instance<TAttribute>, viPackage);
    EXPECT_EQ(names(TModelIterator(c.features(), &not_private)),
              (std::vector<std::string>{"zeta", "beta", "Gamma", "delta"}));
    EXPECT_EQ(names(c.operations()), std::vector<std::string>{"op"});
    TModelIterator all = c.features();
    // The second next returns Alpha; reset then rewinds the same iterator, so the wrapping
    // iterator starts from zeta and skips only Alpha.
    all.next();
    TEntitySkipFilter skip(all.next());
    all.reset();
    EXPECT_EQ(names(TModelIterator(all, &skip)),
              (std::vector<std::string>{"zeta", "beta", "Gamma", "delta", "op"}));
}

TEST(ClassModel, DescendantsAndImplementors) {
    TObjectModel model;
    TUnitPackage& p = model.root().add_unit_package("p");
    TUnitPackage& q = model.root().add_unit_package("q");
    TClass& base = p.add_class("Base");
    TInterface& shape = p.add_interface("Shape");
    TClass& a = p.add_class("A");
    TClass& b = q.add_class("B");
    q.add_class("C");
    a.set_ancestor(&base);
    b.set_ancestor(&base);
    b.add_implements(shape);
    // Descendants are found across packages (A in p, B in q), and C, which has no ancestor, is
    // left out.
    EXPECT_EQ(names(base.descendants()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(names(shape.implementors()), std::vector<std::string>{"B"});
    EXPECT_EQ(names(b.implements()), std::vector<std::string>{"Shape"});
}

TEST(ClassModel, ClassListensToItsAncestor) {
    trace_capture trace;
    TObjectModel model;
    TUnitPackage& p = model.root().add_unit_package("p");
    TClass& base = p.add_class("Base");
    TClass& child = p.add_class("Child");
    child.set_ancestor(&base);
    recorder rec;
    child.add_listener(&rec);
    // Renaming the ancestor reaches the child through its listener on the ancestor: the child
    // writes a trace line with its own name and the new ancestor name, and then notifies its own
    // listeners.
    base.set_name("Root");
    EXPECT_EQ(trace.lines,
              std::vector<std::string>{"TClass : AncestorEntityChange : Child : Root"});
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"before EntityChange", "after EntityChange"}));

    // A class without owner goes: its descendant forgets it.
    trace.lines.clear();
    {
        // lone has no owner and is destroyed at the end of this block; its removal clears the
        // child's ancestor and traces AncestorRemove.
        TClass lone(nullptr, "Lone");
        child.set_ancestor(&lone);
    }
    EXPECT_EQ(child.ancestor(), nullptr);
    EXPECT_EQ(trace.lines, std::vector<std::string>{"TClass : AncestorRemove : Child : Lone"});
}

TEST(ClassModel, NotificationErrors) {
    TObjectModel model;
    TClass& c = model.root().add_unit_package("p").add_class("C");
    recorder rec;
    c.add_listener(&rec);
    try {
        // 42 is cast into the enum and matches none of its handled values, so Fire raises with the
        // class named.
        c.Fire(static_cast<TListenerMethodType>(42));
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "TClass Eventmethod not recognized.");
    }
    try {
        // The model handles only its own Change notifications, so an AddChild type is rejected.
        model.Fire(TListenerMethodType::mtAfterAddChild);
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "TObjectModel Eventmethod not recognized.");
    }
    // An entity class without listener types.
    TFeature feature(nullptr, "f");
    feature.add_listener(&rec);
    try {
        feature.set_visibility(viPublic);
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "TFeature.GetBeforeListener");
    }
    try {
        // Firing an after type fails the same way, at the after-listener lookup.
        feature.Fire(TListenerMethodType::mtAfterChange);
        FAIL() << "no error";
    } catch (const model_error& e) {
        EXPECT_STREQ(e.what(), "TFeature.GetAfterListener");
    }
}

TEST(ClassModel, SettingsFileComesFromTheNearestPackage) {
    TObjectModel model;
    TUnitPackage& p = model.root().add_unit_package("p");
    // The setting is empty when neither the package nor any owner has set one.
    EXPECT_EQ(p.settings_file(), "");
    model.root().set_settings_file("/src/Main.kexPlan");
    // An unset package takes the value from the nearest owner that has one; its own value takes
    // precedence once set.
    EXPECT_EQ(p.settings_file(), "/src/Main.kexPlan");
    p.set_settings_file("/other.kexPlan");
    EXPECT_EQ(p.settings_file(), "/other.kexPlan");
}

TEST(ClassModel, TraceSwitch) {
    // The switch may appear anywhere in the argument list, in any case, behind one "-" or "/"; no
    // prefix, "--", another word or an empty list does not count.
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{"-traceon"}, true}, {{"a.java", "/TRACEON"}, true}, {{"-TraceOn"}, true},
        {{"traceon"}, false}, {{"-traceoff"}, false},         {{"--traceon"}, false},
        {{}, false}};
    for (const auto& [arguments, given] : cases)
        EXPECT_EQ(trace_switch_given(arguments), given) << ::testing::PrintToString(arguments);
}

// A package uses another through each of the four relations the model has:
// inheritance, realization, association (attribute type) and dependency
// (parameter or return type); never itself, the unknown package or a data type.
TEST(ClassModel, UsedPackagesByEveryRelation) {
    // The packages and their relations are built in uses_model's constructor.
    const quill::testing::uses_model m;
    auto names = [&m](const TUnitPackage& p) {
        std::vector<std::string> out;
        for (const TUnitPackage* u : used_packages(p, m.model))
            out.push_back(u->name());
        return out;
    };
    // app reaches base twice, through inheritance and a declared dependency, yet it appears once;
    // String in the unknown package, the data type Number and app itself are left out. The
    // expected list is in name order, not the order of the tree, in which base was added before
    // api.
    EXPECT_EQ(names(m.app), (std::vector<std::string>{"api", "base", "data", "util"}));
    EXPECT_EQ(names(m.data), std::vector<std::string>{"app"}); // a return type
    EXPECT_EQ(names(m.util), std::vector<std::string>{"base"});
    // base's Root extends nothing and has no features, and idle holds only a data type, so neither
    // uses any package.
    EXPECT_TRUE(names(m.base).empty());
    EXPECT_TRUE(names(m.idle).empty());
}
