/*
 * Puts the class browser into the left panel's first tab, gives it a parser of its own and a popup
 * of three data-module actions, and hooks itself into the explorer link and the flow driver
 * through their callbacks. On the explorer's refresh, refresh() reparses the current C/C++
 * document with its companion, and the parser's on_done rebuilds the browser. After that refresh
 * the driver follows the begin mark, and the driver's begin_line_chosen brings the browser's
 * selection to the member holding that line. A member chosen in the browser is opened, has its
 * body lines selected and is charted by the driver. The destructor clears both callbacks so that
 * neither calls into a destroyed link.
 */
#include "workspace/classlink.h"

#include "editor/mysynedit.h"
#include "explorer/classbrowser.h"
#include "explorer/cppparser.h"
#include "workspace/datamod.h"
#include "workspace/explorerlink.h"
#include "workspace/flowdriver.h"
#include "workspace/memberselect.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quill {

namespace {

// The converter code of C and C++.
constexpr int cpp_converter = 7;

// Paths reach the parser as UTF-8 std::string, and parse_pair and member_at_line both get them
// through this helper.
std::string bytes_of(const QString& path) {
    return path.toStdString();
}

} // namespace

TClassBrowserLink::TClassBrowserLink(TMainform* main, TeditorDataModule* data)
    : QObject(main), main_(main), data_(data), parser_(std::make_unique<TCppParser>()) {
    setObjectName(QStringLiteral("classbrowserlink"));
    // The "Class" page holds the browser and nothing else.
    QWidget* page = main->left_tabs()->widget(0);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    browser_ = new TClassBrowser(page);
    layout->addWidget(browser_);
    browser_->set_filter(TClassBrowser::show_filter::current_file);
    browser_->set_parser(parser_.get());
    // The browser is rebuilt only when the parser reports an update; a parse with no change leaves
    // the tree as it is.
    parser_->on_done = [this](bool update) {
        if (update) browser_->rebuild();
    };

    auto action = [data](const char* name) { return data->action(QString::fromLatin1(name)); };
    popup_ = new QMenu(browser_);
    popup_->addAction(action("actBrowserGotoDecl"));
    popup_->addAction(action("actBrowserGotoImpl"));
    popup_->addAction(action("actBrowserShowInherited"));
    // A double click or Enter in the popup runs "go to implementation".
    popup_->setDefaultAction(action("actBrowserGotoImpl"));
    browser_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(browser_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->popup(browser_->viewport()->mapToGlobal(at)); });
    // Made checkable so that toggled carries the on/off state to show_inherited.
    action("actBrowserShowInherited")->setCheckable(true);
    connect(action("actBrowserGotoDecl"), &QAction::triggered, this,
            &TClassBrowserLink::goto_declaration);
    connect(action("actBrowserGotoImpl"), &QAction::triggered, this,
            &TClassBrowserLink::goto_implementation);
    connect(action("actBrowserShowInherited"), &QAction::toggled, this,
            &TClassBrowserLink::show_inherited);
    connect(browser_, &TClassBrowser::member_selected, this, &TClassBrowserLink::member_chosen);
    connect(browser_, &QTreeWidget::itemSelectionChanged, this, &TClassBrowserLink::update_states);
    update_states();

    // The class browser refreshes with the code explorer, follows its document
    // changes, and both select the routine at the begin mark.
    TExplorerLink* explorer = main->explorer_link();
    explorer_ = explorer;
    driver_ = main->driver();
    // The explorer calls this as the class part of its refresh, and the result says whether a
    // parse took place.
    explorer->class_refresh = [this] { return refresh(); };
    connect(explorer, &TExplorerLink::document_changed, this, &TClassBrowserLink::document_changed);
    connect(explorer, &TExplorerLink::refreshed, this, [this] {
        if (main_->EditorCount() > 0 && main_->driver() != nullptr)
            main_->driver()->follow_begin_mark(main_->CurrentEditor());
    });
    // The driver reports a begin-mark line here, and the browser then selects the member that
    // holds it.
    main->driver()->begin_line_chosen = [this](TMySynEdit* doc, int line) {
        select_member_at(doc, line);
    };
}

TClassBrowserLink::~TClassBrowserLink() {
    // The driver and the explorer link were made before this link and usually
    // go first; when either is still there, it must not call back here.
    if (driver_ != nullptr) driver_->begin_line_chosen = nullptr;
    // QPointer members turn null when their objects are destroyed, so these checks skip objects
    // that are already gone.
    if (explorer_ != nullptr) explorer_->class_refresh = nullptr;
}

void TClassBrowserLink::file_opened(TMySynEdit* document) {
    // Only a C/C++ pairable document whose companion is not open is parsed here. A document with
    // an open companion is left to refresh().
    if (document->chart.converter_code != cpp_converter || !document->pairable ||
        document->companion != nullptr)
        return;
    const std::string text = document->text_bytes();
    // pair_role 0 puts the text in the first part and 1 in the second, with an empty string for
    // the other part. Any other role parses nothing.
    if (document->pair_role == 0)
        parser_->parse_pair(bytes_of(document->file_path), text, {}, true);
    else if (document->pair_role == 1)
        parser_->parse_pair(bytes_of(document->file_path), {}, text, true);
}

bool TClassBrowserLink::refresh() {
    if (main_->EditorCount() == 0) return false;
    TMySynEdit* doc = main_->CurrentEditor();
    // No editor, or a document that is not a C/C++ pair, gives false, so the explorer does not
    // treat it as a parse.
    if (!doc->pairable || doc->chart.converter_code != cpp_converter) return false;
    TMySynEdit* other = doc->companion;
    if (!doc->changed_since_parse && (other == nullptr || !other->changed_since_parse))
        return false;
    const std::string own = doc->text_bytes();
    const std::string companion = other != nullptr ? other->text_bytes() : std::string();
    // When both texts are empty the parse is skipped, but the flags are still cleared and true is
    // returned.
    if (!own.empty() || !companion.empty()) {
        // The arguments are ordered by role. For a document with role 1, its own text goes second
        // and the companion's text goes first.
        if (doc->pair_role == 0)
            parser_->parse_pair(bytes_of(doc->file_path), own, companion, true);
        else
            parser_->parse_pair(bytes_of(doc->file_path), companion, own, true);
    }
    // Clearing both flags keeps the next refresh from parsing the same pair again.
    doc->changed_since_parse = false;
    if (other != nullptr) other->changed_since_parse = false;
    return true;
}

void TClassBrowserLink::document_changed(TMySynEdit* document) {
    // With no document, the browser gets an empty path.
    browser_->set_current_file(document != nullptr ? document->file_path : QString());
    update_states();
}

void TClassBrowserLink::select_member_at(TMySynEdit* document, int line) {
    if (document == nullptr || document->file_path.isEmpty()) return;
    const cpp_statement* member = parser_->member_at_line(bytes_of(document->file_path), line);
    if (member == nullptr) return;
    const cpp_statement* selected = browser_->selected_statement();
    // The browser selects only when the ids differ, so an unchanged selection is not set again.
    if (selected == nullptr || selected->id != member->id) browser_->select_statement(member->id);
}

TMySynEdit* TClassBrowserLink::document_of(const QString& file) {
    // OpenFile activates the tab when the file is open already.
    TMySynEdit* current = main_->CurrentEditor();
    // A file that is already current is returned as it is. Any other file goes through OpenFile.
    if (!file.isEmpty() && file == current->file_path) return current;
    return main_->OpenFile(file, 1);
}

void TClassBrowserLink::goto_declaration() {
    const cpp_statement* s = browser_->selected_statement();
    if (s == nullptr) return;
    const int line = s->declaration_line;
    TMySynEdit* doc = document_of(QString::fromStdString(s->declaration_file));
    if (doc == nullptr) return;
    GotoLine(doc, line);
}

void TClassBrowserLink::goto_implementation() {
    const cpp_statement* s = browser_->selected_statement();
    // A class has no implementation line, which is why update_states also disables this command
    // for classes.
    if (s == nullptr || s->kind == statement_kind::class_kind) return;
    const int line = s->implementation_line;
    TMySynEdit* doc = document_of(QString::fromStdString(s->implementation_file));
    if (doc == nullptr) return;
    GotoLine(doc, line);
}

void TClassBrowserLink::show_inherited(bool on) {
    browser_->set_show_inherited(on);
    // Following the begin mark again brings the selection back to the current routine under the
    // new inherited setting.
    if (main_->EditorCount() > 0 && main_->driver() != nullptr)
        main_->driver()->follow_begin_mark(main_->CurrentEditor());
}

void TClassBrowserLink::member_chosen(const QString& file, int line, int first_body_line,
                                      int last_body_line, const QString& name) {
    TMySynEdit* doc = document_of(file);
    if (doc == nullptr) return;
    TFlowDriver* driver = main_->driver();
    // When the member's lines cannot be selected, the chart state is cleared and only the caret
    // line is shown.
    if (!select_member_lines(doc, line, first_body_line, last_body_line, true)) {
        driver->clear_chart_state(doc);
        show_caret_line(doc);
        return;
    }
    int column, begin_line;
    // Only the begin mark's line is used. The browser selection is taken from it, not from `line`.
    doc->bookmark(TMySynEdit::begin_mark, column, begin_line);
    select_member_at(doc, begin_line);
    doc->chart.function_name = name.toStdString();
    driver->make_chart(choice_refresh, false);
    // The name is set again after make_chart, so the chart state holds the browser's name whatever
    // make_chart left there.
    doc->chart.function_name = name.toStdString();
    driver->follow_begin_mark(doc);
    show_caret_line(doc);
}

void TClassBrowserLink::update_states() {
    const cpp_statement* s = browser_->selected_statement();
    data_->action(QStringLiteral("actBrowserGotoDecl"))->setEnabled(s != nullptr);
    // The declaration command needs only a selection. The implementation command also needs a
    // member that is not a class, matching goto_implementation.
    data_->action(QStringLiteral("actBrowserGotoImpl"))
        ->setEnabled(s != nullptr && s->kind != statement_kind::class_kind);
}

} // namespace quill
