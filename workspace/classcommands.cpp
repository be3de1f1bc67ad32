/*
 * Builds the Classes menu and runs its commands on a class diagram module that it owns. It uses
 * the main form for dialogs, status messages, editors and the box page, which it shares with the
 * flowchart. shown_ records whether that page currently holds the diagram: rebuilding or showing
 * the diagram sets it, and showing the flowchart clears it. Double clicks, the states of the
 * entries and text export all depend on it. update_states runs before each opening of the menu and
 * finds entries by caption, so the captions it names must match those added in the constructor.
 */
#include "workspace/classcommands.h"

#include "boxview/flowchartpage.h"
#include "boxview/imageexport.h"
#include "boxview/picturewriter.h"
#include "classdiagram/diagramnavigator.h"
#include "classdiagram/docgenerator.h"
#include "classdiagram/importhooks.h"
#include "classdiagram/mainmodule.h"
#include "classdiagram/progresswindow.h"
#include "editor/mysynedit.h"
#include "workspace/collapsepanel.h"
#include "workspace/flowdriver.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTabWidget>

namespace quill {

namespace {

constexpr int box_page_index = 0;
constexpr const char* saving_picture_caption = "Saving picture...";

struct filter_entry {
    const char* caption;
    int filter;
};
// Order matters here, because update_states compares the action at index i of filters_ with entry
// i, and the actions are added in this order.
const filter_entry filter_entries[] = {
    {"Show all members", uml::filter_show_all},
    {"Hide private members", uml::filter_hide_private},
    {"Hide private and protected members", uml::filter_hide_private_protected},
    {"Hide all members", uml::filter_hide_all},
};

} // namespace

TClassCommands::TClassCommands(TMainform* main) : QObject(main), main_(main) {
    TConnectPanel* panel = main_->box_page()->panel();
    module_ = std::make_unique<uml::TMainModule>(panel);
    // Importing for the class diagram opens no documents: a double click on
    // a class box opens the one source file asked for.
    module_->hooks = window_import_hooks(
        main_, [this](const QString& text) { main_->ShowStatusMessage(text); });
    // An import warning waits for no one when there is no user: it goes to standard error.
    module_->hooks.show_message = [box = module_->hooks.show_message](const std::string& message,
                                                                      const std::string& path) {
        // The earlier handler is captured by value, so the wrapper can still call it after
        // hooks.show_message is replaced.
        if (!no_user()) return box(message, path);
        report_unasked(QStringLiteral("warning"),
                       QString::fromStdString(path.empty() ? message : message + ": " + path),
                       QString());
    };
    module_->show_message = [this](const QString& text) { main_->prompts().message(main_, text); };
    uml::TRtfdDiagram& diagram = module_->diagram();
    diagram.show_status = [this](const QString& text) { main_->ShowStatusMessage(text); };
    diagram.ask_yes_no = [this](const QString& text) { return main_->WarningYesNo(text); };
    connect(module_.get(), &uml::TMainModule::recent_files_changed, this,
            &TClassCommands::rebuild_recent_menu);
    connect(module_.get(), &uml::TMainModule::model_imported, this,
            &TClassCommands::ShowClassDiagram);
    // A rebuild of the diagram, by whatever path, marks the page as showing it.
    connect(&diagram, &uml::TRtfdDiagram::rebuilt, this, [this] { shown_ = true; });
    navigator_ = new uml::TDiagramNavigator(diagram, main_->box_page(), this);
    connect(panel, &TConnectPanel::object_double_clicked, this, [this](TConnectItem* item) {
        auto* box = dynamic_cast<uml::TRtfdBox*>(item);
        // Clicks while a flowchart is on the panel, or on items that are not diagram boxes, are
        // ignored. A class opens its source. A package is first made the only selection, because
        // open_selected_package works on the selection.
        if (!shown_ || box == nullptr) return;
        if (!box->is_package()) {
            OpenSourceOf(box->entity());
            return;
        }
        main_->box_page()->panel()->select_only(box);
        module_->diagram().open_selected_package();
    });

    menu_ = new QMenu(QStringLiteral("&Classes"), main_);
    // The menu goes before the fourth entry of the menu bar. value() returns null when there are
    // fewer entries, and Qt then appends the menu at the end.
    main_->menuBar()->insertMenu(main_->menuBar()->actions().value(3), menu_);
    add("Open Java files...", &TClassCommands::OpenJavaFiles);
    add("Open Java folder...", &TClassCommands::OpenJavaFolder);
    recent_menu_ = menu_->addMenu(QStringLiteral("Recent imported files"));
    menu_->addSeparator();
    add("Show class diagram", &TClassCommands::ShowClassDiagram);
    add("Show flowchart", &TClassCommands::ShowFlowchart);
    menu_->addSeparator();
    add("Layout diagram", &TClassCommands::LayoutDiagram);
    filter_menu_ = menu_->addMenu(QStringLiteral("Members"));
    filters_ = new QActionGroup(this);
    for (const filter_entry& f : filter_entries) {
        QAction* a = filter_menu_->addAction(QString::fromLatin1(f.caption));
        a->setCheckable(true);
        filters_->addAction(a);
        const int filter = f.filter;
        connect(a, &QAction::triggered, this,
                [this, filter] { module_->diagram().set_member_filter(filter); });
    }
    associations_ = menu_->addAction(QStringLiteral("Show associations"));
    associations_->setCheckable(true);
    connect(associations_, &QAction::triggered, this,
            [this](bool on) { module_->diagram().set_show_associations(on); });
    QAction* hide = menu_->addAction(QStringLiteral("Hide selected"));
    connect(hide, &QAction::triggered, this, [this] { module_->diagram().hide_selected(); });
    QAction* unhide = menu_->addAction(QStringLiteral("Show hidden"));
    connect(unhide, &QAction::triggered, this, [this] { module_->diagram().show_hidden(); });
    QAction* open = menu_->addAction(QStringLiteral("Open package"));
    connect(open, &QAction::triggered, this,
            [this] { module_->diagram().open_selected_package(); });
    // The keys are the diagram's own (TDiagramNavigator): the entries only
    // name them, so that they never take a key from the editor.
    view_menu_ = menu_->addMenu(QStringLiteral("View"));
    using view_command = void (*)(uml::TDiagramNavigator&);
    // Captureless lambdas convert to plain function pointers, so each row can store its command
    // and call it later on the navigator.
    const struct {
        const char* caption;
        QKeySequence keys;
        view_command command;
    } views[] = {
        {"Up to package overview", QKeySequence(Qt::ALT | Qt::Key_Up),
         [](uml::TDiagramNavigator& n) { n.go_up(); }},
        {"Find class...", QKeySequence(Qt::CTRL | Qt::Key_F),
         [](uml::TDiagramNavigator& n) { n.show_find_box(); }},
        {"Zoom in", QKeySequence(Qt::CTRL | Qt::Key_Plus),
         [](uml::TDiagramNavigator& n) { n.zoom_in(); }},
        {"Zoom out", QKeySequence(Qt::CTRL | Qt::Key_Minus),
         [](uml::TDiagramNavigator& n) { n.zoom_out(); }},
        {"Zoom 100%", QKeySequence(Qt::CTRL | Qt::Key_0),
         [](uml::TDiagramNavigator& n) { n.zoom_reset(); }},
        {"Fit to window", QKeySequence(), [](uml::TDiagramNavigator& n) { n.fit_to_window(); }},
    };
    for (const auto& v : views) {
        QAction* a = view_menu_->addAction(QString::fromLatin1(v.caption));
        a->setShortcut(v.keys);
        // With a widget context the keys act only while a widget holding the action has focus, and
        // here only the view menu holds it, so they are not window-wide shortcuts.
        a->setShortcutContext(Qt::WidgetShortcut);
        const view_command command = v.command;
        connect(a, &QAction::triggered, this, [this, command] { command(*navigator_); });
    }
    QAction* copy = menu_->addAction(QStringLiteral("Copy diagram"));
    connect(copy, &QAction::triggered, this, [this] { module_->diagram().copy_to_clipboard(); });
    add("Save diagram as picture...", &TClassCommands::SaveDiagramPicture);
    add("Save diagram as SVG...", &TClassCommands::SaveDiagramSvg);
    menu_->addSeparator();
    add("Export model to XMI-file...", &TClassCommands::ExportXmi);
    add("Export PlantUML text...", &TClassCommands::ExportPlantUml);
    add("Export Mermaid text...", &TClassCommands::ExportMermaid);
    generate_ = add("Generate project report", &TClassCommands::GenerateReport);
    preview_ = add("Preview project report", &TClassCommands::PreviewReport);
    connect(menu_, &QMenu::aboutToShow, this, &TClassCommands::update_states);
    rebuild_recent_menu();
    update_states();
}

// navigator_ is a child of this object, so ~QObject would otherwise delete it, and that runs only
// after module_ and its diagram are already destroyed.
TClassCommands::~TClassCommands() {
    // The navigator watches the diagram's panel: it goes before the diagram does.
    delete navigator_;
}

// Each entry made here calls a member slot with no arguments. The action is returned for callers
// that keep it, such as generate_ and preview_.
QAction* TClassCommands::add(const char* caption, void (TClassCommands::*slot)()) {
    QAction* a = menu_->addAction(QString::fromLatin1(caption));
    connect(a, &QAction::triggered, this, slot);
    return a;
}

QAction* TClassCommands::entry(const QString& caption) const {
    for (QMenu* m : {menu_, filter_menu_, view_menu_})
        for (QAction* a : m->actions())
            if (QString(a->text()).remove(QLatin1Char('&')) == caption) return a;
    return nullptr;
}

void TClassCommands::update_states() {
    const bool model = module_->has_model();
    // The diagram counts as on the panel only while shown_ is set, so after Show flowchart these
    // entries are disabled even if the diagram still reports being on the panel.
    const bool on_panel = shown_ && module_->diagram().on_panel();
    entry(QStringLiteral("Show class diagram"))->setEnabled(model);
    entry(QStringLiteral("Show flowchart"))->setEnabled(on_panel);
    for (const char* caption : {"Layout diagram", "Hide selected", "Show hidden", "Open package",
                                "Copy diagram", "Save diagram as picture...", "Save diagram as SVG..."})
        entry(QString::fromLatin1(caption))->setEnabled(on_panel);
    filter_menu_->setEnabled(on_panel);
    view_menu_->setEnabled(on_panel);
    entry(QStringLiteral("Up to package overview"))
        ->setEnabled(on_panel && module_->diagram().overview() != nullptr);
    associations_->setEnabled(on_panel);
    associations_->setChecked(module_->diagram().show_associations());
    const int filter = module_->diagram().member_filter();
    for (std::size_t i = 0; i < std::size(filter_entries); ++i)
        filters_->actions()[static_cast<int>(i)]->setChecked(filter_entries[i].filter == filter);
    for (const char* caption :
         {"Export model to XMI-file...", "Export PlantUML text...", "Export Mermaid text..."})
        entry(QString::fromLatin1(caption))->setEnabled(model);
    const uml::documentation_generator& g = uml::registered_documentation_generator();
    // The report entries appear only when the registered documentation generator has the matching
    // function, and they are usable only once a model exists.
    generate_->setVisible(static_cast<bool>(g.generate));
    preview_->setVisible(static_cast<bool>(g.preview));
    generate_->setEnabled(model);
    preview_->setEnabled(model);
}

void TClassCommands::rebuild_recent_menu() {
    recent_menu_->clear();
    const QStringList& files = module_->config().RecentFiles;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // Entries are numbered from 1 with an accelerator, so the first file shows as "&1
        // /src/A.java". The path is captured by value, so each action keeps its own path after the
        // list changes.
        QAction* a = recent_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(path));
        connect(a, &QAction::triggered, this, [this, path] { ImportFiles({path}); });
    }
    recent_menu_->setEnabled(!files.isEmpty());
}

// ---- operations ---------------------------------------------------------------------

bool TClassCommands::ImportFiles(const QStringList& paths) {
    // Returns whether the import succeeded; on failure the paths, joined by commas, are named on
    // the status line.
    if (module_->import_files(paths)) return true;
    main_->ShowStatusMessage(QStringLiteral("No Java classes were read from ") +
                             paths.join(QStringLiteral(", ")));
    return false;
}

void TClassCommands::OpenJavaFiles() {
    int entry = 1;
    const QStringList files = main_->prompts().open_files(
        main_,
        {QStringLiteral("Java sources, class files and archives (*.java *.class *.jar)"),
         QStringLiteral("Java sources (*.java)"), QStringLiteral("Class files (*.class)"),
         QStringLiteral("Java archives (*.jar)")},
        entry);
    // Nothing is imported when no file was chosen.
    if (!files.isEmpty()) ImportFiles(files);
}

void TClassCommands::OpenJavaFolder() {
    const QString folder = main_->prompts().folder(main_, QStringLiteral("Open Java folder"));
    if (!folder.isEmpty()) ImportFiles({folder});
}

void TClassCommands::bring_page_forward() {
    main_->right_panel()->restore();
    QTabWidget* tabs = main_->flowchart_tabs();
    if (tabs->currentIndex() != box_page_index) tabs->setCurrentIndex(box_page_index);
}

void TClassCommands::ShowClassDiagram() {
    if (!module_->has_model()) return;
    // Shown before the page comes forward, so the page's flowchart stays away.
    shown_ = true;
    // The diagram is rebuilt only when it is not on the panel already, so showing it again keeps
    // the current view.
    if (!module_->diagram().on_panel()) {
        main_->box_page()->module()->clear(); // also a flowchart still being placed
        module_->diagram().rebuild();
    }
    bring_page_forward();
    main_->box_page()->panel()->setFocus();
}

void TClassCommands::ShowFlowchart() {
    shown_ = false;
    // Changes to the diagram are stored before the page goes back to the flowchart. The flowchart
    // is then rebuilt from the current editor, but only when an editor exists and the driver
    // provides rebuild_boxes.
    module_->diagram().store_if_changed();
    bring_page_forward();
    if (main_->EditorCount() > 0 && main_->driver() != nullptr && main_->driver()->rebuild_boxes)
        main_->driver()->rebuild_boxes(main_->CurrentEditor());
}

void TClassCommands::LayoutDiagram() {
    QString error;
    if (!module_->diagram().layout(&error)) main_->prompts().message(main_, error);
}

void TClassCommands::ExportXmi() {
    const QString file = main_->prompts().save_file(main_, {QStringLiteral("XMI files (*.xmi)")},
                                                    QStringLiteral("model.xmi"));
    // Stops on an empty file name or when ConfirmOverwrite returns false.
    if (file.isEmpty() || !main_->ConfirmOverwrite(file)) return;
    QString error;
    if (!module_->export_xmi(file, &error))
        main_->prompts().message(main_, error);
    else
        main_->ShowStatusMessage(QStringLiteral("Model written to ") + file);
}

void TClassCommands::ExportPlantUml() {
    ExportText(diagram_text_format::plantuml);
}

void TClassCommands::ExportMermaid() {
    ExportText(diagram_text_format::mermaid);
}

void TClassCommands::ExportText(diagram_text_format format) {
    const bool plantuml = format == diagram_text_format::plantuml;
    const QString file = main_->prompts().save_file(
        main_,
        {plantuml ? QStringLiteral("PlantUML files (*.puml)") : QStringLiteral("Mermaid files (*.mmd)")},
        plantuml ? QStringLiteral("classes.puml") : QStringLiteral("classes.mmd"));
    if (file.isEmpty() || !main_->ConfirmOverwrite(file)) return;
    // The package shown in the diagram, or the whole model on the overview.
    QString package;
    // `package` stays empty, which means the whole model, unless the diagram is shown and its
    // package is a TUnitPackage.
    if (shown_ && module_->diagram().on_panel())
        if (auto* unit = dynamic_cast<const TUnitPackage*>(module_->diagram().package()))
            package = QString::fromStdString(unit->name());
    QString error;
    if (!module_->export_diagram_text(file, format, package, &error))
        main_->prompts().message(main_, error);
    else
        main_->ShowStatusMessage(QStringLiteral("Class diagram written to ") + file);
}

bool TClassCommands::OpenSourceOf(const TModelEntity& entity) {
    const auto* c = dynamic_cast<const TClassifier*>(&entity);
    // Only classifiers carry a source file. An empty path, a path that is not a regular file, or a
    // failed open all give false.
    if (c == nullptr || c->source_file().empty()) return false;
    const QString path = QString::fromStdString(c->source_file());
    if (!QFileInfo(path).isFile()) return false;
    TMySynEdit* editor = main_->OpenFile(path, 1);
    if (editor == nullptr) return false;
    // A source line of 0 or less leaves the editor where OpenFile put it.
    if (c->source_line() > 0) GotoLine(editor, c->source_line());
    return true;
}

void TClassCommands::GenerateReport() {
    const QString folder =
        main_->prompts().folder(main_, QStringLiteral("Folder of the project report"));
    if (folder.isEmpty()) return;
    QString error;
    if (!module_->generate_documentation(folder, &error))
        main_->prompts().message(main_, error);
    else
        main_->ShowStatusMessage(QStringLiteral("Project report written to ") + folder);
}

void TClassCommands::PreviewReport() {
    QString error;
    if (!module_->preview_documentation(&error)) main_->prompts().message(main_, error);
}

void TClassCommands::SaveDiagramPicture() {
    const QString path = main_->ask_picture_file(QStringLiteral("classdiagram.png"), "classdiagram");
    if (path.isEmpty()) return;
    // A big picture is painted band by band under a progress bar; the window
    // keeps repainting in between, and the bar's window can stop the saving.
    const QSize size = module_->diagram().panel()->extent();
    std::unique_ptr<TProgressWindow> progress;
    // A picture no taller than one band for its width is saved without a progress window, and step
    // then does nothing.
    if (size.height() > band_rows(size.width())) {
        progress = std::make_unique<TProgressWindow>(main_, QString::fromLatin1(saving_picture_caption),
                                                     size.height());
        progress->setWindowModality(Qt::ApplicationModal);
        progress->show();
    }
    // Called as the bands are painted: it moves the bar and runs pending events so the window can
    // repaint and take a cancel request. It throws import_aborted to unwind out of save_as_picture
    // once the window reports cancelled.
    const auto step = [&progress](int rows_done, int) {
        if (!progress) return;
        progress->bar()->setValue(rows_done);
        QApplication::processEvents();
        if (progress->cancelled()) throw import_aborted();
    };
    try {
        module_->diagram().save_as_picture(path, step);
    } catch (const import_aborted&) {
        main_->ShowStatusMessage(QStringLiteral("Saving the picture was stopped; nothing was written."));
    } catch (const image_export_error& e) {
        // The application-modal progress window is closed before the message box opens, so it does
        // not stay over the message.
        progress.reset();
        main_->prompts().message(main_, QString::fromUtf8(e.what()));
    }
}

void TClassCommands::SaveDiagramSvg() {
    const QString path = main_->prompts().save_file(
        main_, {QStringLiteral("SVG drawing (*.svg)")}, QStringLiteral("classdiagram.svg"));
    if (path.isEmpty()) return;
    try {
        module_->diagram().save_as_svg(path);
    } catch (const image_export_error& e) {
        main_->prompts().message(main_, QString::fromUtf8(e.what()));
    }
}

void TClassCommands::closing() {
    // Stores the diagram's changes first, then saves the module's configuration.
    module_->diagram().store_if_changed();
    module_->config().save();
}

void TClassCommands::run_command_line(const QStringList& arguments) {
    // The close connection is made only on the first call; each later call would otherwise add
    // another connection, and one request would close the window once per connection.
    if (!close_connected_) {
        connect(module_.get(), &uml::TMainModule::close_requested, main_, &QWidget::close);
        close_connected_ = true;
    }
    module_->run_command_line(arguments, QDir::currentPath());
}

} // namespace quill
