// The "Classes" menu of the main window: the class-diagram module's commands
// (import, layout, member filter, associations, hiding boxes, XMI export, the
// project report, recent imported files) and the switch of the "Flowchart -1"
// page between the class diagram and the box diagram of the current document.
// Every entry calls the module operation that the command line uses too.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "xmi/diagramtext.h"

class QAction;
class QActionGroup;
class QMenu;

namespace quill {

class TMainform;
namespace uml {
class TMainModule;
class TDiagramNavigator;
}

class TClassCommands : public QObject {
    Q_OBJECT
public:
    // Adds the menu to the main window's menu bar and the module on the
    // box page's panel.
    explicit TClassCommands(TMainform* main);
    ~TClassCommands() override;

    uml::TMainModule& module() const { return *module_; }
    // Zoom, find and Up on the diagram's page.
    uml::TDiagramNavigator& navigator() const { return *navigator_; }
    QMenu* menu() const { return menu_; }
    // The class diagram holds the "Flowchart -1" page (the flowchart's
    // box diagram does not draw there meanwhile).
    bool diagram_shown() const { return shown_; }
    // An entry of the menu by its caption (without "&"), nullptr for none.
    QAction* entry(const QString& caption) const;

    // Menu operations.
    bool ImportFiles(const QStringList& paths);
    void OpenJavaFiles();
    void OpenJavaFolder();
    void ShowClassDiagram();
    void ShowFlowchart();
    void LayoutDiagram();
    void ExportXmi();
    // The class-diagram text of the package shown (the whole model on the
    // overview), in PlantUML or Mermaid.
    void ExportPlantUml();
    void ExportMermaid();
    // Opens the source file of a class or interface read from source at its
    // declaration; false when it has none.
    bool OpenSourceOf(const TModelEntity& entity);
    void GenerateReport();
    void PreviewReport();
    void SaveDiagramPicture();
    void SaveDiagramSvg();

    // Runs the module's part of the command line (after the main window
    // opened the first argument as a document).
    void run_command_line(const QStringList& arguments);
    // The main window closes: a changed layout is stored by the save rule
    // and the module's settings are written.
    void closing();
    // Enabled, checked and visible states of the entries.
    void update_states();

private:
    QAction* add(const char* caption, void (TClassCommands::*slot)());
    void rebuild_recent_menu();
    void ExportText(diagram_text_format format);
    void bring_page_forward();

    TMainform* main_;
    std::unique_ptr<uml::TMainModule> module_;
    uml::TDiagramNavigator* navigator_ = nullptr;
    QMenu* menu_ = nullptr;
    QMenu* filter_menu_ = nullptr;
    QMenu* view_menu_ = nullptr;
    QMenu* recent_menu_ = nullptr;
    QActionGroup* filters_ = nullptr;
    QAction* associations_ = nullptr;
    QAction* generate_ = nullptr;
    QAction* preview_ = nullptr;
    bool shown_ = false;
    bool close_connected_ = false;
};

} // namespace quill
