// Joins the class browser to the main window: it fills the left panel's
// "Class" tab, follows the current document, parses a C/C++ document with its
// companion when either changed (on the explorer's refresh), and a member
// chosen in it is opened, marked and charted. Its three commands go to a
// member's declaration or implementation and show inherited members.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;

namespace quill {

class TClassBrowser;
class TCppParser;
class TExplorerLink;
class TFlowDriver;
class TMainform;
class TMySynEdit;
class TeditorDataModule;

class TClassBrowserLink : public QObject {
    Q_OBJECT
public:
    TClassBrowserLink(TMainform* main, TeditorDataModule* data);
    ~TClassBrowserLink() override;

    TClassBrowser* browser() const { return browser_; }
    TCppParser& parser() { return *parser_; }
    QMenu* popup() const { return popup_; }

    // A file was opened without its companion: parse it now with the other part from disk.
    void file_opened(TMySynEdit* document);
    // The class part of the class and code explorer refresh: parses the current
    // document's pair when one of them changed since the last parse; true when it did.
    bool refresh();
    // The tab-change step: the browser shows the current document's file.
    void document_changed(TMySynEdit* document);
    // Selects the member whose lines hold `line` of the document (the flowchart's
    // begin mark); leaves the selection alone when none does.
    void select_member_at(TMySynEdit* document, int line);

    // The commands.
    void goto_declaration();
    void goto_implementation();
    void show_inherited(bool on);
    // A member chosen in the browser: open, go to its line, mark its body, chart it.
    void member_chosen(const QString& file, int line, int first_body_line, int last_body_line,
                       const QString& name);
    // Enables the goto commands by the browser's selection.
    void update_states();

private:
    TMySynEdit* document_of(const QString& file);

    TMainform* main_;
    TeditorDataModule* data_;
    std::unique_ptr<TCppParser> parser_;
    TClassBrowser* browser_;
    QMenu* popup_;
    QPointer<TExplorerLink> explorer_;
    QPointer<TFlowDriver> driver_;
};

} // namespace quill
