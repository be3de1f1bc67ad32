// The code explorer window: routines found by the lexers on a worker thread,
// results that no longer fit the text, routine lookup by line, and the options.
#include "explorer/codeexplorer.h"
#include "explorer/exploreroptions.h"
#include "explorer/explorerproperties.h"
#include "editor/mysynedit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace quill;

namespace {

// A C++ class with declared-only constructor and destructor and a one-line
// function, members defined outside, and a function whose body opens below it.
const char* const cpp_text = "class A {\n"                 // 1
                             "public:\n"                   // 2
                             "    A();\n"                  // 3
                             "    ~A();\n"                 // 4
                             "    int f() { return 1; }\n" // 5
                             "};\n"                        // 6
                             "void A::g() {\n"             // 7
                             "}\n"                         // 8
                             "A::A() {\n"                  // 9
                             "}\n"                         // 10
                             "int h()\n"                   // 11
                             "{\n"                         // 12
                             "    return 2;\n"             // 13
                             "}\n"                         // 14
                             "A::~A() {\n"                 // 15
                             "}\n";                        // 16

// Waits for the running exploration, and the ones it starts, to end.
void wait_for(TfrmCodeExplorer& explorer) {
    // Each round handles events for up to 5 ms, so a result sent from the lexer thread can be
    // delivered, and re-checks is_updating, so explorations started by a finished one are also
    // waited for. The 60000-round cap makes a stuck exploration fail the test instead of hanging
    // it.
    for (int i = 0; i < 60000 && explorer.is_updating(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Sleeps only while still busy, so the helper returns as soon as the last exploration
        // ends.
        if (explorer.is_updating()) QThread::msleep(1);
    }
    // In a void helper ASSERT_FALSE returns only from this function; the calling test goes on
    // running but is marked failed.
    ASSERT_FALSE(explorer.is_updating());
}

// The tree as text: "Category[name@decl-first-last,...]" in the order shown.
std::string tree_text(const TfrmCodeExplorer& explorer) {
    // Categories are separated by a space and their routines by commas, so an explorer with no
    // categories gives an empty string. Only top-level items and their direct children are read.
    std::string out;
    QTreeWidget* tree = explorer.tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* category = tree->topLevelItem(i);
        if (!out.empty()) out += ' ';
        out += category->text(0).toStdString() + '[';
        for (int j = 0; j < category->childCount(); ++j) {
            const QTreeWidgetItem* node = category->child(j);
            if (j > 0) out += ',';
            out += node->text(0).toStdString() + '@' + explorer.range_of(node).toStdString();
        }
        out += ']';
    }
    return out;
}

QTreeWidgetItem* node_named(const TfrmCodeExplorer& explorer, const QString& name) {
    // The search is recursive and exact, and it returns the first match in tree order. Callers
    // that dereference the result rely on the name being present.
    const auto found = explorer.tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A C text of `count` functions, one per four lines.
std::string many_functions(int count, const char* prefix) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "int " + std::string(prefix) + std::to_string(i) + "(int a)\n{\n    return a;\n}\n";
    return text;
}

// The explorer options live in shared storage returned by explorer_properties(). The fixture
// resets them before and after each test so that options one test changes do not reach the next.
class Explorer : public ::testing::Test {
protected:
    void SetUp() override {
        explorer_properties() = TCodeExplorerProperties{};
        explorer = std::make_unique<TfrmCodeExplorer>();
    }
    void TearDown() override {
        // The explorer is destroyed before the documents, so it goes while every document it may
        // point at still exists.
        explorer.reset();
        docs.clear();
        explorer_properties() = TCodeExplorerProperties{};
    }
    // The language index and path are set before load_text. Language numbers used below: 0 is
    // edit-only, 2 C++, 3 C#, 5 Pascal, 9 Java, 13 JavaScript. The fixture's vector owns each
    // document, so the returned pointer stays valid until TearDown, or until a test pops it to
    // simulate closing.
    TMySynEdit* doc(int language, const std::string& text, const QString& path = {}) {
        docs.push_back(std::make_unique<TMySynEdit>());
        TMySynEdit* d = docs.back().get();
        d->chart.language_index = language;
        d->file_path = path;
        d->load_text(text);
        return d;
    }
    void show(TMySynEdit* d) {
        // Waiting after point_at means the tree already reflects this document when show returns.
        explorer->point_at(d);
        wait_for(*explorer);
    }

    std::vector<std::unique_ptr<TMySynEdit>> docs;
    std::unique_ptr<TfrmCodeExplorer> explorer;
};

} // namespace

TEST_F(Explorer, ListsTheRoutinesOfEachLanguageUnderTheirKinds) {
    struct example {
        const char* what;
        int language;
        std::string text;
        std::string tree;
    };
    const example examples[] = {
        {"C++ class and members", 2, cpp_text,
         "Functions[f@5-5-5,h@11-12-14] Procedures[g@7-7-8] Constructors[A@9-9-10] "
         "Destructors[~A@15-15-16]"},
        {"Java method with a throws clause", 9,
         "class B {\n  public void run() throws java.io.IOException, E {\n    go();\n  }\n}\n",
         "Functions[] Procedures[run@2-2-4] Constructors[] Destructors[]"},
        {"Java record, enum and interface are types", 9,
         "record Point(int x, int y) {\n  double length() {\n    return x;\n  }\n}\n"
         "enum Kind {\n  A;\n  Kind() {\n  }\n}\ninterface S {\n  default void draw() {\n  }\n}\n",
         "Functions[length@2-2-4] Procedures[draw@12-12-13] Constructors[Kind@8-8-9] "
         "Destructors[]"},
        {"C# uses the Java lexer", 3, "class C {\n  int Count() {\n    return 0;\n  }\n}\n",
         "Functions[Count@2-2-4] Procedures[] Constructors[] Destructors[]"},
        {"Pascal unit without implementation", 5, "unit U;\ninterface\nprocedure P;\nend.\n",
         "Functions[] Procedures[] Constructors[] Destructors[]"},
        {"Pascal program", 5,
         "program P;\n"
         "type\n"
         "  TForm1 = class(TForm)\n"
         "    procedure Button1Click(Sender: TObject);\n"
         "  end;\n"
         "procedure TForm1.Button1Click(Sender: TObject);\n"
         "begin\n"
         "  Close;\n"
         "end;\n"
         "function Twice(X: Integer): Integer;\n"
         "begin\n"
         "  Result := 2 * X;\n"
         "end;\n"
         "begin\n"
         "end.\n",
         "Functions[Twice@10-11-13] Procedures[TForm1.Button1Click@6-7-9] Constructors[] "
         "Destructors[]"},
        {"edit-only language", 0, cpp_text, ""},
    };
    // All examples share one explorer, so each one also checks that the previous document's tree
    // is replaced.
    for (const example& e : examples) {
        SCOPED_TRACE(e.what);
        show(doc(e.language, e.text));
        EXPECT_EQ(tree_text(*explorer), e.tree);
        // After the wait no refresh may still be queued.
        EXPECT_FALSE(explorer->is_pending());
    }
}

TEST_F(Explorer, CaptionImagesAndReadOnlyTree) {
    show(doc(2, cpp_text, QStringLiteral("/tmp/a.cpp")));
    EXPECT_EQ(explorer->windowTitle(), QStringLiteral("Exploring /tmp/a.cpp"));
    EXPECT_EQ(explorer->file_name(), QStringLiteral("/tmp/a.cpp"));
    EXPECT_EQ(explorer->tree()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Category indices follow explorer_categories: 0 Macros, 1 Functions, 2 Subroutines, 3 Tasks,
    // 4 Procedures, 5 Constructors, 6 Destructors.
    QTreeWidgetItem* functions = explorer->category_node(1);
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->data(0, TfrmCodeExplorer::image_role).toInt(), 0);
    // A routine under category c gets image c+1 and selected image c+10. A procedure (c = 4), for
    // example, gets 5 and 14, while the category item itself shows image 0.
    for (int c : {1, 4, 5, 6}) {
        QTreeWidgetItem* category = explorer->category_node(c);
        ASSERT_NE(category, nullptr);
        ASSERT_GT(category->childCount(), 0);
        EXPECT_EQ(category->child(0)->data(0, TfrmCodeExplorer::image_role).toInt(), c + 1);
        EXPECT_EQ(category->child(0)->data(0, TfrmCodeExplorer::selected_image_role).toInt(),
                  c + 10);
    }
    // C++ has no macros, subroutines or tasks, so those categories are not created.
    for (int c : {0, 2, 3})
        EXPECT_EQ(explorer->category_node(c), nullptr);
}

TEST_F(Explorer, SwitchingDocumentsRebuildsTheCategories) {
    show(doc(2, cpp_text));
    EXPECT_EQ(explorer->tree()->topLevelItemCount(), 4);
    show(doc(13, "function f() {}\n")); // JavaScript: edit-only for the explorer
    EXPECT_EQ(explorer->tree()->topLevelItemCount(), 0);
    // For a language the explorer does not read, a text change queues nothing.
    explorer->text_changed();
    EXPECT_FALSE(explorer->is_pending()); // nothing to explore in this language
    show(doc(5, "program P;\nprocedure Q;\nbegin\nend;\nbegin\nend.\n"));
    EXPECT_EQ(tree_text(*explorer), "Functions[] Procedures[Q@2-3-4] Constructors[] Destructors[]");
}

TEST_F(Explorer, ExploresWithoutBlockingAndDropsASecondRequest) {
    // 20000 functions make 80000 lines, enough for lexing to still be running when point_at
    // returns. The assertions below rely on that.
    TMySynEdit* d = doc(2, many_functions(20000, "f"));
    int applied = 0;
    QObject::connect(explorer.get(), &TfrmCodeExplorer::routines_applied, [&] { ++applied; });
    explorer->point_at(d);
    // The lexer runs on its own thread; its result only comes through the event loop.
    EXPECT_TRUE(explorer->is_updating());
    EXPECT_EQ(explorer->category_node(1)->childCount(), 0);
    // Both requests arrive while the lexer runs. The test expects the explorer to stay busy and to
    // apply exactly one result, not one per request.
    explorer->explore();
    explorer->refresh_now();
    EXPECT_TRUE(explorer->is_updating());
    wait_for(*explorer);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(explorer->category_node(1)->childCount(), 20000);
    EXPECT_FALSE(explorer->is_pending());
}

TEST_F(Explorer, NeverAppliesAResultToATextItWasNotFoundIn) {
    // Every result that reaches the tree is recorded.
    std::vector<std::string> shown;
    QObject::connect(explorer.get(), &TfrmCodeExplorer::routines_applied,
                     [&] { shown.push_back(tree_text(*explorer)); });
    // The prefix "old" makes every routine from this text contain "old", so any stale result that
    // reaches the tree can be detected by name.
    const std::string old_text = many_functions(5000, "old");

    // Edited while the lexer runs.
    TMySynEdit* edited = doc(2, old_text);
    explorer->point_at(edited);
    ASSERT_TRUE(explorer->is_updating());
    // setText replaces the text the running lexer started from; text_changed then reports the
    // edit.
    edited->setText(QStringLiteral("void fresh() {\n}\n"));
    explorer->text_changed();
    wait_for(*explorer);
    EXPECT_EQ(tree_text(*explorer),
              "Functions[] Procedures[fresh@1-1-2] Constructors[] Destructors[]");
    EXPECT_FALSE(explorer->is_pending());

    // Another document comes to the front while the lexer runs.
    TMySynEdit* first = doc(2, old_text);
    TMySynEdit* second = doc(5, "program P;\nprocedure Q;\nbegin\nend;\nbegin\nend.\n");
    // Only the trees shown from here on are checked at the end; the first scenario is checked by
    // its own expectations above.
    shown.clear();
    explorer->point_at(first);
    ASSERT_TRUE(explorer->is_updating());
    explorer->point_at(second);
    wait_for(*explorer);
    EXPECT_EQ(explorer->document(), second);
    EXPECT_EQ(tree_text(*explorer), "Functions[] Procedures[Q@2-3-4] Constructors[] Destructors[]");
    EXPECT_FALSE(explorer->routine_at_line(100).has_value());

    // The document is closed while the lexer runs.
    TMySynEdit* closed = doc(2, old_text);
    explorer->point_at(closed);
    ASSERT_TRUE(explorer->is_updating());
    // Popping the vector destroys the document the explorer points at while its lexer is still
    // running.
    docs.pop_back();
    wait_for(*explorer);
    EXPECT_EQ(explorer->document(), nullptr);
    EXPECT_EQ(explorer->tree()->topLevelItemCount(), 0);

    for (const std::string& tree : shown)
        EXPECT_EQ(tree.find("old"), std::string::npos) << tree.substr(0, 200);
}

TEST_F(Explorer, DestroyedWhileTheLexerRuns) {
    TMySynEdit* d = doc(2, many_functions(20000, "f"));
    explorer->point_at(d);
    ASSERT_TRUE(explorer->is_updating());
    // Destroying the explorer mid-run, then processing events, lets any queued delivery from the
    // lexer arrive after the explorer is gone. The test passes if nothing crashes.
    explorer.reset();
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(Explorer, RoutineAtLine) {
    show(doc(2, cpp_text + std::string("void open() {\n  x();\n")));
    struct lookup {
        int line;
        const char* name; // nullptr for none
        int declaration, first, last;
    };
    const lookup lookups[] = {
        {1, nullptr, 0, 0, 0},  {5, "f", 5, 5, 5},      {6, nullptr, 0, 0, 0},
        {7, "g", 7, 7, 8},      {8, "g", 7, 7, 8},      {11, "h", 11, 12, 14},
        {13, "h", 11, 12, 14},  {15, "~A", 15, 15, 16}, {17, nullptr, 0, 0, 0},
        {18, nullptr, 0, 0, 0}, // a body without end is never found
    };
    for (const lookup& l : lookups) {
        SCOPED_TRACE(l.line);
        const auto found = explorer->routine_at_line(l.line);
        ASSERT_EQ(found.has_value(), l.name != nullptr);
        // Lookups alternate between hits and misses, so the expectations on misses show that a
        // failed select also clears the tree's current item.
        EXPECT_EQ(explorer->select_routine_at_line(l.line), l.name != nullptr);
        if (l.name == nullptr) {
            EXPECT_EQ(explorer->tree()->currentItem(), nullptr);
            continue;
        }
        EXPECT_EQ(found->name, QString::fromLatin1(l.name));
        EXPECT_EQ(found->declaration_line, l.declaration);
        EXPECT_EQ(found->first_body_line, l.first);
        EXPECT_EQ(found->last_body_line, l.last);
        ASSERT_NE(explorer->tree()->currentItem(), nullptr);
        EXPECT_EQ(explorer->tree()->currentItem()->text(0), QString::fromLatin1(l.name));
    }
    // The unfinished routine is still listed, with -1 as its last body line, which makes the range
    // read 17-17--1.
    EXPECT_EQ(explorer->range_of(node_named(*explorer, QStringLiteral("open"))),
              QStringLiteral("17-17--1"));
}

TEST_F(Explorer, ChoosingEmitsTheRoutineAndItsLines) {
    show(doc(2, cpp_text));
    std::vector<std::tuple<QString, int, int, int, bool>> chosen;
    QObject::connect(explorer.get(), &TfrmCodeExplorer::routine_chosen,
                     [&](const QString& name, int d, int f, int l, bool from_tree) {
                         chosen.emplace_back(name, d, f, l, from_tree);
                     });
    explorer->tree()->setCurrentItem(explorer->category_node(1));
    // A category item as current emits nothing, so only h's choice below is recorded.
    explorer->choose_routine(true); // a category is no routine
    explorer->tree()->setCurrentItem(node_named(*explorer, QStringLiteral("h")));
    explorer->choose_routine(false);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::make_tuple(QStringLiteral("h"), 11, 12, 14, false));

    // Enter and a click in the tree choose from the tree.
    explorer->resize(300, 400);
    explorer->show();
    explorer->tree()->expandAll();
    explorer->tree()->setCurrentItem(node_named(*explorer, QStringLiteral("g")));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(explorer->tree(), &enter);
    const QRect f = explorer->tree()->visualItemRect(node_named(*explorer, QStringLiteral("f")));
    QWidget* viewport = explorer->tree()->viewport();
    // Both press and release are sent, yet only one choice is expected for the click, which brings
    // the total to three.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(
            type, QPointF(f.center()), QPointF(viewport->mapToGlobal(f.center())), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &click);
    }
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[1], std::make_tuple(QStringLiteral("g"), 7, 7, 8, true));
    EXPECT_EQ(chosen[2], std::make_tuple(QStringLiteral("f"), 5, 5, 5, true));
}

TEST_F(Explorer, SelectionAndTopAreKeptOverARefresh) {
    // With every category expanded and a 90-pixel-high window, the tree must scroll, so putting h
    // at the top tests the kept scroll position.
    explorer_properties().expanded.fill(true);
    explorer->resize(200, 90);
    explorer->show();
    TMySynEdit* d = doc(2, cpp_text);
    show(d);
    QTreeWidget* tree = explorer->tree();
    tree->scrollToItem(node_named(*explorer, QStringLiteral("h")),
                       QAbstractItemView::PositionAtTop);
    tree->setCurrentItem(node_named(*explorer, QStringLiteral("g")));
    auto edit = [&](const char* routine) {
        // Each edit appends a new void routine, so the tree really changes while g stays in
        // Procedures.
        d->setText(d->text() + QStringLiteral("void %1() {\n}\n").arg(QLatin1String(routine)));
        explorer->text_changed();
        EXPECT_TRUE(explorer->is_pending());
        explorer->refresh_now();
        wait_for(*explorer);
        EXPECT_FALSE(explorer->is_pending());
    };
    edit("more");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("g"));
    EXPECT_TRUE(tree->currentItem()->isSelected());
    ASSERT_NE(tree->itemAt(0, 0), nullptr);
    // itemAt(0, 0) is the top visible row, and it is still h after the rebuild.
    EXPECT_EQ(tree->itemAt(0, 0)->text(0), QStringLiteral("h"));

    // With the categories collapsed by the options, only the selection's category opens.
    explorer_properties().expanded.fill(false);
    edit("again");
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("g"));
    for (int c : {1, 5, 6})
        EXPECT_FALSE(explorer->category_node(c)->isExpanded()) << c;
    // g is a procedure, so only Procedures (category 4) is opened to show the kept selection.
    EXPECT_TRUE(explorer->category_node(4)->isExpanded());
}

TEST_F(Explorer, OptionsSetOrderExpandedStateAndSorting) {
    const std::string text = "void zeta() {\n}\nvoid alpha() {\n}\nint mid() {\n}\n";
    TMySynEdit* d = doc(2, text);
    show(d);
    // By default routines keep source order, so zeta comes before alpha.
    EXPECT_EQ(tree_text(*explorer),
              "Functions[mid@5-5-6] Procedures[zeta@1-1-2,alpha@3-3-4] Constructors[] "
              "Destructors[]");
    for (int c : {1, 4, 5, 6})
        EXPECT_FALSE(explorer->category_node(c)->isExpanded());

    TCodeExplorerProperties& options = explorer_properties();
    // category_order names the categories, separated by semicolons, in display order; categories
    // missing from it are not shown here.
    options.category_order = QStringLiteral("Procedures;Destructors;Functions;Constructors");
    options.alphabetical_sorting = true;
    options.expanded[4] = true;
    explorer->rebuild_categories();
    wait_for(*explorer);
    EXPECT_EQ(tree_text(*explorer),
              "Procedures[alpha@3-3-4,zeta@1-1-2] Destructors[] Functions[mid@5-5-6] "
              "Constructors[]");
    EXPECT_TRUE(explorer->category_node(4)->isExpanded());
    EXPECT_FALSE(explorer->category_node(1)->isExpanded());
}

TEST(ExplorerOptions, CaptionsAndControls) {
    explorer_properties() = TCodeExplorerProperties{};
    TfrmExplorerOptions dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Explorer Options"));
    auto* pages = dialog.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Explorer"));
    QStringList groups;
    for (const QGroupBox* g : dialog.findChildren<QGroupBox*>())
        groups << g->title();
    EXPECT_EQ(groups, (QStringList{QStringLiteral("Explorer options"),
                                   QStringLiteral("Explorer sorting")}));
    EXPECT_EQ(dialog.automatically_show()->text(), QStringLiteral("&Automatically show Explorer"));
    EXPECT_EQ(dialog.declaration_syntax()->text(), QStringLiteral("Show &declaration syntax"));
    // Ampersands mark mnemonic keys in these captions. The declaration syntax option is shown but
    // disabled.
    EXPECT_FALSE(dialog.declaration_syntax()->isEnabled());
    EXPECT_EQ(dialog.alphabetical()->text(), QStringLiteral("Alpha&betical"));
    EXPECT_EQ(dialog.source_order()->text(), QStringLiteral("&Source"));
    const auto* label = dialog.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Explorer ca&tegories:"));
    EXPECT_EQ(label->buddy(), dialog.categories());
    QStringList buttons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));

    // Filled from the options as they are at start.
    EXPECT_FALSE(dialog.automatically_show()->isChecked());
    // Default options: not shown automatically, source order, and all seven categories hidden and
    // collapsed in explorer_categories order.
    EXPECT_TRUE(dialog.source_order()->isChecked());
    TCategoryList* list = dialog.categories();
    ASSERT_EQ(list->count(), 7);
    for (int row = 0; row < 7; ++row) {
        EXPECT_EQ(list->item(row)->text(), QString::fromLatin1(explorer_categories[row].text));
        EXPECT_EQ(list->item(row)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(list->expanded(row));
    }
}

TEST(ExplorerOptions, ChecksMarksDraggingAndOk) {
    explorer_properties() = TCodeExplorerProperties{};
    TfrmExplorerOptions dialog;
    dialog.resize(400, 400);
    dialog.show();
    TCategoryList* list = dialog.categories();

    // Hints of the check and the mark.
    const QRect mark = list->mark_rect(1);
    const QRect check = list->check_rect(1);
    ASSERT_FALSE(mark.isEmpty());
    ASSERT_FALSE(check.isEmpty());
    // Row 1 is Functions. The hint at its mark tells collapsed from expanded, and the hint at its
    // check tells hidden from visible.
    EXPECT_EQ(list->hint_at(mark.center()), QStringLiteral("Collapsed"));
    EXPECT_EQ(list->hint_at(check.center()), QStringLiteral("Hidden"));
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->hint_at(check.center()), QStringLiteral("Visible"));

    // A click on the mark switches it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(mark.center()),
                      QPointF(list->viewport()->mapToGlobal(mark.center())), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    EXPECT_TRUE(list->expanded(1));
    EXPECT_EQ(list->hint_at(mark.center()), QStringLiteral("Expanded"));

    // "Destructors" dragged onto "Macros" takes its place.
    list->setCurrentRow(6);
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::InternalMove);
    // Row 6, Destructors, is dropped on row 0 and takes its place. Every other row moves down one,
    // and the count stays 7.
    EXPECT_TRUE(list->drop_current_onto(list->visualItemRect(list->item(0)).center()));
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Destructors"));
    EXPECT_EQ(list->count(), 7);

    dialog.alphabetical()->setChecked(true);
    dialog.automatically_show()->setChecked(true);
    dialog.accept();
    const TCodeExplorerProperties& options = explorer_properties();
    EXPECT_EQ(
        options.category_order,
        QStringLiteral("Destructors;Macros;Functions;Subroutines;Tasks;Procedures;Constructors"));
    EXPECT_TRUE(options.alphabetical_sorting);
    EXPECT_TRUE(options.automatically_show);
    // The flags are indexed by category, not by row. Functions was row 1 before the drag and row 2
    // after it, yet its check and mark land at index 1, while Macros, now row 1, keeps expanded[0]
    // false.
    EXPECT_TRUE(options.visible[1]);
    EXPECT_TRUE(options.expanded[1]);
    EXPECT_FALSE(options.expanded[0]);
    // The dialog wrote the shared options on accept, so they are reset before the next test.
    explorer_properties() = TCodeExplorerProperties{};
}

TEST_F(Explorer, PopupMenuAndPropertiesRebuild) {
    QStringList captions;
    for (const QAction* a : explorer->popup()->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("View Editor"), QStringLiteral("Close"),
                                     QStringLiteral("Properties")}));
    // Only View Editor carries a shortcut, Ctrl+Shift+E.
    EXPECT_EQ(explorer->popup()->actions()[0]->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    int views = 0, closes = 0;
    QObject::connect(explorer.get(), &TfrmCodeExplorer::view_editor_requested, [&] { ++views; });
    QObject::connect(explorer.get(), &TfrmCodeExplorer::close_requested, [&] { ++closes; });
    explorer->popup()->actions()[0]->trigger();
    explorer->popup()->actions()[1]->trigger();
    EXPECT_EQ(views, 1);
    EXPECT_EQ(closes, 1);

    show(doc(2, cpp_text));
    // OK in the dialog stores the options and rebuilds the tree.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfrmExplorerOptions*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Moving entry 6 to 0 puts Destructors first, so after OK the rebuilt tree must show it at
        // the top while ~A stays under category 6.
        dialog->categories()->move_entry(6, 0);
        dialog->accept();
    });
    explorer->popup()->actions()[2]->trigger();
    wait_for(*explorer);
    EXPECT_EQ(explorer->tree()->topLevelItem(0)->text(0), QStringLiteral("Destructors"));
    EXPECT_EQ(node_named(*explorer, QStringLiteral("~A"))->parent(), explorer->category_node(6));

    // The explorer window cannot be closed.
    explorer->show();
    // close() returning false means the window refuses to close and stays open.
    EXPECT_FALSE(explorer->close());
}
