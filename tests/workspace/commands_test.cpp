// The commands of the Export, Help and Sample menus, the about box, and the
// class browser in the main window.
#include "editor/mysynedit.h"
#include "editor/tokencolours.h"
#include "explorer/classbrowser.h"
#include "explorer/cppparser.h"
#include "flowchart/flowgrid.h"
#include "statement/languages.h"
#include "tests/support/scripted_prompts.h"
#include "workspace/aboutbox.h"
#include "workspace/classlink.h"
#include "workspace/collapsepanel.h"
#include "workspace/datamod.h"
#include "workspace/desktopopen.h"
#include "workspace/editcommands.h"
#include "workspace/explorerlink.h"
#include "workspace/pairing.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace quill;

namespace {

std::string slurp(const QString& path) {
    // Opens in binary mode so the bytes come back exactly as written; a file that cannot be opened
    // yields an empty string, which the tests catch with ASSERT_FALSE(empty()).
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An HTML document read by libxml2's HTML parser; `errors` counts what it
// complained about.
struct html_document {
    // Owned by this object and freed once in the destructor; copying is deleted so two objects
    // never free the same tree.
    htmlDocPtr doc = nullptr;
    // Holds only 0 or 1: it becomes 1 when the parser recorded any error number or judged the text
    // not well formed.
    int errors = 0;

    explicit html_document(const std::string& text) {
        // Parses straight from the string's bytes; the size is narrowed to int because the libxml2
        // call takes an int length.
        htmlParserCtxtPtr ctxt = htmlCreateMemoryParserCtxt(text.data(), int(text.size()));
        // Network access is off, and the NOERROR and NOWARNING options only silence printed
        // diagnostics, so problems still show through errNo and wellFormed.
        htmlCtxtUseOptions(ctxt, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
        htmlParseDocument(ctxt);
        errors = ctxt->errNo != 0 || !ctxt->wellFormed ? 1 : 0;
        // The tree is taken before the context is freed; freeing a parser context leaves its myDoc
        // alone, so the pointer stays valid until the destructor.
        doc = ctxt->myDoc;
        htmlFreeParserCtxt(ctxt);
    }
    ~html_document() { xmlFreeDoc(doc); }
    html_document(const html_document&) = delete;
    html_document& operator=(const html_document&) = delete;

    // The text of the nodes an XPath expression finds, joined.
    std::string text(const char* xpath) const {
        std::string out;
        // Each call makes and frees its own XPath context, so text and count can be called in any
        // order on the same document.
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST xpath, context);
        // An expression that fails or matches nothing leaves the result empty instead of failing
        // the test here.
        if (found != nullptr && found->nodesetval != nullptr)
            for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
                // For an element this is all its descendant text, so "//pre" returns the whole
                // code with the span markup gone; matches are joined with no separator, so "a" and
                // "b" give "ab".
                xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
                out += reinterpret_cast<const char*>(content);
                xmlFree(content);
            }
        xmlXPathFreeObject(found);
        xmlXPathFreeContext(context);
        return out;
    }
    int count(const char* xpath) const {
        // Same evaluation as text, but only the number of matched nodes is kept; a failed
        // expression counts as 0.
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST xpath, context);
        const int n = found && found->nodesetval ? found->nodesetval->nodeNr : 0;
        xmlXPathFreeObject(found);
        xmlXPathFreeContext(context);
        return n;
    }
};

// Drops spaces, tabs, CR and LF while keeping every other byte, so "a b\n" becomes "ab"; this lets
// text from a reader that rewraps lines be compared with the source.
std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
    return out;
}

std::string hex(const QColor& c) {
    // QColor::name gives the "#rrggbb" form, which is how the HTML exporter's CSS rules are
    // matched.
    return c.name().toStdString();
}

// Each test gets a fresh main form whose dialogs are answered by scripted_prompts, so no test
// blocks on a real dialog.
class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        main = new TMainform;
        // Ownership moves to the form; the raw pointer kept in prompts stays usable only while
        // main lives, and it is set before any command can ask anything.
        auto owned = std::make_unique<scripted_prompts>();
        prompts = owned.get();
        main->set_prompts(std::move(owned));
        // Created with main as its argument and not kept here; the tests reach it afterwards
        // through main->data().
        new TeditorDataModule(main);
        data = main->data();
        // The trailing slash matters because sample file names are appended to this folder
        // directly.
        data->sample_folder = QStringLiteral(QUILL_SAMPLES "/");
        classes = main->findChild<TClassBrowserLink*>();
    }
    void TearDown() override {
        // Every editor is marked unmodified first, so deleting the form meets no unsaved text.
        for (int i = 0; i < main->EditorCount(); ++i)
            main->EditorAt(i)->setModified(false);
        delete main;
    }
    // Paths point into the per-test temporary directory, which is removed when the fixture is
    // destroyed.
    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QString write(const QString& name, std::string_view bytes) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned; binary mode writes the bytes with no newline translation.
        std::ofstream(QFile::encodeName(file(name)).toStdString(), std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
        return file(name);
    }
    // Commands are looked up by object name in the data module, not through the menus.
    QAction* action(const char* name) const { return data->action(QString::fromLatin1(name)); }
    QMenu* menu(const char* title) const {
        // Titles match exactly, accelerator ampersand included, so "&Help" finds the Help menu and
        // "Help" would not.
        for (QAction* a : main->menuBar()->actions())
            if (a->menu() != nullptr && a->text() == QString::fromLatin1(title)) return a->menu();
        return nullptr;
    }
    static QStringList texts(const QMenu* m) {
        QStringList out;
        for (const QAction* a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    static int mark_line(TMySynEdit* ed, int k) {
        int column = 0, line = 0;
        // Returns 0 when bookmark k is unset; the marked lines the tests expect start at 1, so 0
        // never stands for a real line.
        return ed->bookmark(k, column, line) ? line : 0;
    }

    // Declared first, so it is destroyed after everything else, well after TearDown has deleted
    // the form.
    QTemporaryDir dir;
    TMainform* main = nullptr;
    TeditorDataModule* data = nullptr;
    scripted_prompts* prompts = nullptr;
    TClassBrowserLink* classes = nullptr;
};

// Mixes multibyte UTF-8, HTML-special characters, RTF braces and a backslash, and code with < and
// &&, so both exporters must escape every kind of character.
const char* const export_source = "// caf\xc3\xa9 <b> & {x} \\ \xe6\xbc\xa2 \xf0\x9f\x98\x80\n"
                                  "int main() { return a < b && c; }\n";

} // namespace

TEST_F(Commands, CaptionsHintsAndCategories) {
    struct row {
        const char* name;
        const char* category;
        const char* caption;
        const char* hint;
    } rows[] = {
        {"EditUndo", "Edit", "&Undo", "Undo"},
        {"EditRedo", "Edit", "Red&o", "Redo"},
        {"EditCut", "Edit", "Cu&t", "Cut"},
        {"EditCopy", "Edit", "&Copy", "Copy"},
        {"EditPaste", "Edit", "&Paste", "Paste"},
        {"EditselectAll", "Edit", "Select &All", "Select All"},
        {"tgbookmark", "Edit", "toggle bookmark", "Toggle Bookmark"},
        {"gotobookmark", "Edit", "Goto Bookmark", "Goto Bookmark"},
        {"bookmarkclick", "Edit", "bookmarkclick", ""},
        {"ac_htm", "Export", "Export Code as HTML", "Export Code as HTML"},
        {"ac_rtf", "Export", "Export Code as RTF", "Export Code as RTF"},
        {"ac_sample", "Help", "ac_sample", ""},
        {"ac_help", "Help", "&Contents", ""},
        {"ac_feedback", "Help", "&Feedback and Support", "Bug report or  Suggestions"},
        {"ac_homepage", "Help", "Quillpad &HomePage", ""},
        {"HelpAbout", "Help", "About Quillpad", ""},
        {"actBrowserGotoDecl", "Classbrowser", "Goto declaration", ""},
        {"actBrowserGotoImpl", "Classbrowser", "Goto implementation", ""},
        {"actBrowserShowInherited", "Classbrowser", "Show inherited members", ""},
    };
    // Each row is checked against the action's "category" property, its text and its status tip;
    // an empty hint means the status tip must be empty.
    for (const row& r : rows) {
        QAction* a = action(r.name);
        // ASSERT stops the test at the first action that does not exist, naming it.
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->property("category").toString(), QString::fromLatin1(r.category)) << r.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(r.caption)) << r.name;
        EXPECT_EQ(a->statusTip(), QString::fromLatin1(r.hint)) << r.name;
    }
}

TEST_F(Commands, MenusHoldTheirEntries) {
    EXPECT_EQ(texts(menu("&Help")), (QStringList{"&Contents", "-", "&Feedback and Support",
                                                 "Quillpad &HomePage", "-", "About Quillpad"}));
    // Only the last three entries are fixed here; anything before the separator is left unchecked.
    const QStringList exports = texts(menu("Expor&t"));
    ASSERT_GE(exports.size(), 3);
    EXPECT_EQ(exports.mid(exports.size() - 3),
              (QStringList{"-", "Export Code as RTF", "Export Code as HTML"}));
    QStringList samples;
    // The Sample menu must list the captions of sample_table in the same order, since later tests
    // trigger sample n as menu entry n-1.
    for (const sample_entry& row : sample_table)
        samples << QString::fromLatin1(row.caption);
    EXPECT_EQ(texts(menu("Sample")), samples);
    EXPECT_EQ(main->menuBar()->actions().last()->text(), QStringLiteral("Sample"));
    EXPECT_EQ(texts(classes->popup()),
              (QStringList{"Goto declaration", "Goto implementation", "Show inherited members"}));
    // The default action, Goto implementation, is the one a plain activation of a browser entry
    // runs.
    EXPECT_EQ(classes->popup()->defaultAction(), action("actBrowserGotoImpl"));
}

TEST_F(Commands, BookmarkCommandsActOnTheNumberInTheirData) {
    TMySynEdit* ed = main->NewEditor();
    // The length 8 is the byte count of the eight characters "a\nb\nc\nd\n".
    ed->SendScintilla(QsciScintilla::SCI_ADDTEXT, 8, "a\nb\nc\nd\n");
    ed->set_caret(1, 3);
    action("tgbookmark")->setData(4);
    action("tgbookmark")->trigger();
    int column, line;
    ASSERT_TRUE(ed->bookmark(4, column, line));
    EXPECT_EQ(line, 3);
    ed->set_caret(1, 1);
    action("gotobookmark")->setData(4);
    action("gotobookmark")->trigger();
    EXPECT_EQ(ed->caret_line(), 3);
    action("tgbookmark")->trigger(); // same line: removed
    EXPECT_FALSE(ed->has_bookmark(4));
}

TEST_F(Commands, ExportCodeAsHtml) {
    TMySynEdit* ed = main->OpenFile(write(QStringLiteral("exp.cpp"), export_source), 1);
    ASSERT_NE(ed, nullptr);
    // The length 7 is the byte count of "// end\n"; the edit also leaves the document modified.
    ed->SendScintilla(QsciScintilla::SCI_APPENDTEXT, 7, "// end\n"); // the " *" marker is no title
    // Given without an extension; the exporter adds ".html", which is why page.html is read below.
    prompts->save_names.push_back(file(QStringLiteral("page")));
    action("ac_htm")->trigger();
    ASSERT_EQ(prompts->save_filters.size(), 1);
    // The filter handed to the prompt carries the description and then Qt's own pattern group.
    EXPECT_EQ(prompts->save_filters[0],
              QStringList{QStringLiteral("HTML Documents (*.htm;*.html) (*.htm *.html)")});
    const std::string html = slurp(file(QStringLiteral("page.html")));
    ASSERT_FALSE(html.empty());

    const html_document page(html);
    EXPECT_EQ(page.errors, 0);
    EXPECT_EQ(page.text("/html/head/title"), "exp.cpp");
    // Because //pre text is the parsed text, this proves every escape in the file decodes back to
    // the exact source, edit included.
    EXPECT_EQ(page.text("//pre"), std::string(export_source) + "// end\n"); // every character back
    // rfind at position 0 returning 0 means the file starts with the doctype.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("font-family: 'Courier New'"), std::string::npos);
    EXPECT_NE(html.find("font-size: 13px"), std::string::npos);
    // In the raw file <, > and & appear as entities, while braces and the backslash are written
    // unchanged.
    EXPECT_NE(html.find("&lt;b&gt; &amp; {x} \\"), std::string::npos);
    // The keyword "return" is in its colouring's colour and bold.
    const long at = long(std::string_view(export_source).find("return"));
    const int style = int(ed->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, at));
    // Each editor style becomes a CSS class named "s" plus the style number, e.g. style 5 would
    // give ".s5", and the keyword rule must carry the keyword colour and bold.
    EXPECT_NE(html.find(".s" + std::to_string(style) + " { color: " +
                        hex(colour_of(token_kind::keyword)) + "; font-weight: bold; }"),
              std::string::npos)
        << html;
    EXPECT_EQ(page.text("//span[text()='return']/@class"), "s" + std::to_string(style));
    // More than five spans shows the code was split by style rather than written as one run.
    EXPECT_GT(page.count("//span"), 5);

    // An existing file and No: nothing is written.
    const QString existing = write(QStringLiteral("old.htm"), "mine");
    // The name offered is an existing file, and the scripted answer to the overwrite question is
    // No.
    prompts->save_names.push_back(existing);
    prompts->yes_nos.push_back(false);
    action("ac_htm")->trigger();
    // The file keeps its old content, and the last question asked names the full path.
    EXPECT_EQ(slurp(existing), "mine");
    EXPECT_EQ(prompts->asked.last(),
              QStringLiteral("Warning|Do you want to overwrite the existing file :") + existing);
    // Cancelled: nothing at all.
    action("ac_htm")->trigger();
    // Save As still offers the file-type filter.
    action("filesaveas")->trigger();
    // Save As uses the general file-type filters from dialog_filters(), not the exporter's single
    // filter.
    EXPECT_EQ(prompts->save_filters.last(), dialog_filters());
}

TEST_F(Commands, ExportCodeAsRtf) {
    TMySynEdit* ed = main->OpenFile(write(QStringLiteral("exp.cpp"), export_source), 1);
    ASSERT_NE(ed, nullptr);
    // As with HTML, the ".rtf" extension is added to the name given.
    prompts->save_names.push_back(file(QStringLiteral("doc")));
    action("ac_rtf")->trigger();
    EXPECT_EQ(prompts->save_filters.value(0),
              QStringList{QStringLiteral("Rich Text Format (*.rtf) (*.rtf)")});
    const QString path = file(QStringLiteral("doc.rtf"));
    const std::string rtf = slurp(path);
    // The file must start with the RTF header.
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}"), std::string::npos);
    EXPECT_NE(rtf.find("{\\info{\\title exp.cpp}}"), std::string::npos);
    // \fs counts half points, so 20 means a 10-point font; \cf1 picks the first real colour table
    // entry, which the next check shows is black.
    EXPECT_NE(rtf.find("\\f0\\fs20\\cf1"), std::string::npos);
    // The table opens with an empty default entry, so black is entry 1.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue0;"), std::string::npos);
    const QColor keyword = colour_of(token_kind::keyword);
    // The keyword colour must appear as a table entry with its decimal red, green and blue parts.
    EXPECT_NE(rtf.find(QStringLiteral("\\red%1\\green%2\\blue%3;")
                           .arg(keyword.red())
                           .arg(keyword.green())
                           .arg(keyword.blue())
                           .toStdString()),
              std::string::npos);
    EXPECT_NE(rtf.find("\\b return"), std::string::npos);
    // Escapes: braces and backslashes, UTF-8 as \uN (U+1F600 as a surrogate pair).
    EXPECT_NE(rtf.find("caf\\u233? <b> & \\{x\\} \\\\ \\u28450? \\u-10179?\\u-8704?"),
              std::string::npos);
    // Every byte must be below 0x80, so no raw UTF-8 slips through the escaping.
    for (unsigned char c : rtf)
        ASSERT_LT(c, 0x80) << "RTF holds only ASCII";

    // A real reader finds the text again.
    QProcess unrtf;
    // The external unrtf tool converts the file to HTML; if it is missing or runs past 20 seconds
    // the wait fails with the hint about installing it.
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    ASSERT_TRUE(unrtf.waitForFinished(20000)) << "unrtf (scripts/deps.sh installs it)";
    const html_document read(unrtf.readAllStandardOutput().toStdString());
    // unrtf leaves out characters beyond U+FFFF (the surrogate pair above).
    std::string expected = without_blanks(export_source);
    // Removes the four-byte sequence of the one character the existing comment says the reader
    // drops.
    expected.erase(expected.find("\xf0\x9f\x98\x80"), 4);
    EXPECT_EQ(without_blanks(read.text("//body")), expected);
}

TEST_F(Commands, EverySampleOpensAtItsLine) {
    const int qbasic = language_of_name("Qbasic/Basic");
    QMenu* samples = menu("Sample");
    ASSERT_NE(samples, nullptr);
    // Samples are numbered from 1, and sample n is entry n-1 of the Sample menu.
    for (int number = 1; number <= sample_count; ++number) {
        const sample_entry& row = *sample_of(number);
        SCOPED_TRACE(row.file);
        samples->actions().at(number - 1)->trigger();
        TMySynEdit* ed = main->CurrentEditor();
        ASSERT_EQ(main->tab_caption(ed), QString::fromLatin1(row.file));
        EXPECT_NE(ed->chart.converter_code, 0);
        if (row.filter_entry == 23) {
            EXPECT_EQ(ed->chart.language_index, qbasic);
        }
        EXPECT_EQ(ed->caret_line(), row.start_line);
        EXPECT_EQ(main->level_selector()->currentText(), QStringLiteral("4"));
        EXPECT_EQ(mark_line(ed, TMySynEdit::begin_mark), row.mark_all ? 1 : 0);
        EXPECT_EQ(mark_line(ed, TMySynEdit::end_mark), row.mark_all ? ed->lines() : 0);
        if (row.mark_all) {
            EXPECT_GT(main->flowchart_grid()->row_count(), 3);
        }
        EXPECT_GE(main->right_panel()->width(), 250);
        // No sample may raise a message; the joined messages are printed when one does.
        EXPECT_TRUE(prompts->messages.isEmpty())
            << prompts->messages.join(QLatin1Char('|')).toStdString();
    }
    // Each sample added exactly one editor to the form, none reused.
    EXPECT_EQ(main->EditorCount(), sample_count);
    // Numbers 0 and sample_count + 1 are out of range, and running sample 0 opens nothing.
    EXPECT_EQ(sample_of(0), nullptr);
    EXPECT_EQ(sample_of(sample_count + 1), nullptr);
    EXPECT_EQ(run_sample(*main, 0), nullptr);
    EXPECT_EQ(main->EditorCount(), sample_count);
}

TEST_F(Commands, QbasicSampleIsForcedToQbasic) {
    // ".bas" without PRINT and with a double quote reads as Visual Basic by itself.
    QDir().mkpath(file(QStringLiteral("s")));
    data->sample_folder = file(QStringLiteral("s/"));
    write(QStringLiteral("s/qb.bas"), "x = \"a\"\nIF x THEN y = 1\n");
    write(QStringLiteral("plain.bas"), "x = \"a\"\nIF x THEN y = 1\n");
    TMySynEdit* detected = main->OpenFile(file(QStringLiteral("plain.bas")), 1);
    ASSERT_NE(detected, nullptr);
    // Opened as an ordinary file, the text is not taken as Qbasic.
    EXPECT_NE(detected->chart.language_index, language_of_name("Qbasic/Basic"));
    TMySynEdit* sample = run_sample(*main, 4);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->chart.language_index, language_of_name("Qbasic/Basic"));
}

TEST_F(Commands, MissingSampleShowsTheMessageOnly) {
    data->sample_folder = file(QStringLiteral("nothing/"));
    const int before = main->EditorCount();
    EXPECT_EQ(run_sample(*main, 2), nullptr);
    // The only effect is one message of "file not found:" followed by the full path of sample 2's
    // file, and no editor is added.
    EXPECT_EQ(prompts->messages, QStringList{QStringLiteral("file not found:") +
                                             file(QStringLiteral("nothing/vb.bas"))});
    EXPECT_EQ(main->EditorCount(), before);
}

TEST_F(Commands, HelpHomePageAndAboutBox) {
    action("ac_help")->trigger();
    // Contents opens the index page under the data folder.
    EXPECT_EQ(prompts->opened,
              QStringList{data->data_folder + QStringLiteral("help/index.html")});
    action("ac_feedback")->trigger();
    action("ac_homepage")->trigger();
    // With no HomePage setting, Feedback and the home page both open product_address.
    EXPECT_EQ(prompts->opened.mid(1),
              (QStringList{product_address(*data), product_address(*data)}));
    // Once a HomePage is written to the settings, that value is what the home page command opens.
    data->settings.write_string("Help", "HomePage", "https://example.org/quill");
    action("ac_homepage")->trigger();
    EXPECT_EQ(prompts->opened.last(), QStringLiteral("https://example.org/quill"));

    bool shown = false;
    // The scripted prompts call this instead of running the dialog, and its return value stands
    // for the dialog's result.
    prompts->dialog_answer = [&](QDialog& dialog) {
        shown = true;
        auto* box = qobject_cast<TAboutBox*>(&dialog);
        EXPECT_NE(box, nullptr);
        EXPECT_TRUE(dialog.isModal());
        QStringList labels;
        for (const QLabel* l : dialog.findChildren<QLabel*>())
            if (!l->text().isEmpty()) labels << l->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Quillpad")));
        EXPECT_TRUE(labels.contains(QStringLiteral("Version 2.7")));
        EXPECT_FALSE(box->picture(0)->pixmap().isNull());
        EXPECT_FALSE(box->picture(1)->pixmap().isNull());
        // Clicking a picture must not close the dialog; only the one OK button does, which the
        // following checks show.
        QTest::mouseClick(box->picture(1), Qt::LeftButton);
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.value(0)->text(), QStringLiteral("OK"));
        buttons.value(0)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return dialog.result();
    };
    action("HelpAbout")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompts->opened.last(), QStringLiteral("https://example.org/quill"));
}

// The help pages beside the program: valid HTML whose links all lead to pages that exist.
TEST(HelpPages, ParseAndLinkToEachOther) {
    // The help folder is fixed when the tests are built.
    const QDir help(QStringLiteral(QUILL_HELP));
    const QStringList pages = help.entryList({QStringLiteral("*.html")});
    ASSERT_GE(pages.size(), 5);
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        const std::string text = slurp(help.filePath(name));
        const html_document page(text);
        EXPECT_EQ(page.errors, 0);
        EXPECT_FALSE(page.text("/html/head/title").empty());
        xmlXPathContextPtr context = xmlXPathNewContext(page.doc);
        xmlXPathObjectPtr links = xmlXPathEvalExpression(BAD_CAST "//a/@href", context);
        for (int i = 0; links->nodesetval && i < links->nodesetval->nodeNr; ++i) {
            xmlChar* href = xmlNodeGetContent(links->nodesetval->nodeTab[i]);
            QString target = QString::fromUtf8(reinterpret_cast<const char*>(href));
            xmlFree(href);
            // Web links are not followed; only links inside the help folder are checked.
            if (target.startsWith(QLatin1String("http"))) continue;
            // The part after "#" is dropped, so "page.html#x" checks page.html and "#top" becomes
            // empty, which counts as a link within the same page.
            target = target.section(QLatin1Char('#'), 0, 0);
            EXPECT_TRUE(target.isEmpty() || help.exists(target)) << target.toStdString();
        }
        xmlXPathFreeObject(links);
        xmlXPathFreeContext(context);
    }
    const std::string first = slurp(help.filePath(QStringLiteral("index.html")));
    EXPECT_NE(first.find("Mark all"), std::string::npos);
    EXPECT_NE(first.find("C/C++, Java, C# and Pascal"), std::string::npos);
}

// ---- the class browser --------------------------------------------------------------

namespace {

const char* const shape_h = "class Shape {\n"         // 1
                            "public:\n"               // 2
                            "    Shape();\n"          // 3
                            "    virtual ~Shape();\n" // 4
                            "    int area() const;\n" // 5
                            "protected:\n"            // 6
                            "    int sides;\n"        // 7
                            "private:\n"              // 8
                            "    int secret;\n"       // 9
                            "};\n"                    // 10
                            "class Square : public Shape {\n"
                            "public:\n"
                            "    int side() const;\n"
                            "};\n";
const char* const shape_cpp = "#include \"shape.h\"\n"      // 1
                              "Shape::Shape() : sides(0)\n" // 2
                              "{\n"                         // 3
                              "}\n"                         // 4
                              "Shape::~Shape() {}\n"        // 5
                              "int Shape::area() const\n"   // 6
                              "{\n"                         // 7
                              "    int total = 0;\n"        // 8
                              "    for (int i = 0; i < sides; ++i)\n"
                              "        total += i;\n"        // 10
                              "    return total;\n"          // 11
                              "}\n"                          // 12
                              "int Square::side() const {\n" // 13
                              "    return sides;\n"          // 14
                              "}\n";                         // 15

} // namespace

class ClassBrowserInWorkspace : public Commands {
protected:
    TClassBrowser* browser() const { return classes->browser(); }
    // Finds the first item whose parser statement has this name; with a parent given, the item's
    // parent text must contain that parent's name, so "sides" under "Square" skips Shape's own
    // "sides".
    QTreeWidgetItem* node(const char* name, const char* parent = nullptr) const {
        for (QTreeWidgetItem* n :
             browser()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive)) {
            const cpp_statement* s =
                classes->parser().find(n->data(0, TClassBrowser::statement_role).toInt());
            if (s == nullptr || s->name != name) continue;
            if (parent != nullptr &&
                (n->parent() == nullptr || n->parent()->text(0).indexOf(QLatin1String(parent)) < 0))
                continue;
            return n;
        }
        return nullptr;
    }
    void click(QTreeWidgetItem* n, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Scrolling first keeps the item inside the viewport, so the click at its centre lands on
        // it and reaches the browser's own click handling.
        browser()->scrollToItem(n);
        const QPoint at = browser()->visualItemRect(n).center();
        QTest::mouseClick(browser()->viewport(), Qt::LeftButton, modifiers, at);
    }
    TMySynEdit* open_pair() {
        // The header is written before the source opens, so the browser can find the pair.
        write(QStringLiteral("shape.h"), shape_h);
        // The source comes in as a command-line argument; showing the form and processing events
        // lets it open.
        main->set_arguments({write(QStringLiteral("shape.cpp"), shape_cpp)});
        main->show();
        QApplication::processEvents();
        // Tab 0 of the left panel is the class browser, and events are processed again so it
        // fills.
        main->left_tabs()->setCurrentIndex(0);
        QApplication::processEvents();
        return main->CurrentEditor();
    }
};

TEST_F(ClassBrowserInWorkspace, ShowsThePairOfTheCurrentFile) {
    TMySynEdit* cpp = open_pair();
    ASSERT_EQ(cpp->file_path, file(QStringLiteral("shape.cpp")));
    EXPECT_EQ(browser()->parentWidget(), main->left_tabs()->widget(0));
    EXPECT_EQ(main->left_tabs()->tabText(0), QStringLiteral("Class"));
    ASSERT_NE(node("Shape"), nullptr);
    ASSERT_NE(node("area", "Shape"), nullptr);
    ASSERT_NE(node("side", "Square"), nullptr);
    // Sorted: classes first, then by kind (function, constructor, destructor, variable).
    QTreeWidgetItem* shape = node("Shape");
    QStringList order;
    for (int i = 0; i < shape->childCount(); ++i)
        order << shape->child(i)->text(0).trimmed();
    EXPECT_EQ(order, (QStringList{"int area()", "Shape()", "~Shape()", "int secret", "int sides"}));
    EXPECT_EQ(node("sides")->data(0, TClassBrowser::image_role).toInt(),
              TClassBrowser::variable_protected);
    EXPECT_EQ(node("secret")->data(0, TClassBrowser::image_role).toInt(),
              TClassBrowser::variable_private);
    EXPECT_EQ(node("area")->data(0, TClassBrowser::image_role).toInt(),
              TClassBrowser::method_public);
    EXPECT_EQ(node("Shape")->data(0, TClassBrowser::image_role).toInt(), TClassBrowser::classes);

    // An unrelated file shows none of the pair's classes; back again shows them.
    main->OpenFile(write(QStringLiteral("other.cpp"), "int lonely() { return 0; }\n"), 1);
    EXPECT_EQ(node("Shape"), nullptr);
    EXPECT_NE(node("lonely"), nullptr);
    // TabChanged is called directly after switching the tab so the browser shows the pair again at
    // once.
    main->document_tabs()->setCurrentWidget(cpp);
    main->TabChanged();
    EXPECT_NE(node("Shape"), nullptr);
}

TEST_F(ClassBrowserInWorkspace, AChosenMemberIsMarkedAndCharted) {
    TMySynEdit* cpp = open_pair();
    ASSERT_NE(node("area"), nullptr);
    cpp->set_caret(1, 1);
    click(node("area"));
    EXPECT_EQ(main->CurrentEditor(), cpp);
    EXPECT_EQ(cpp->caret_line(), 6);
    EXPECT_EQ(mark_line(cpp, TMySynEdit::begin_mark), 7);
    EXPECT_EQ(mark_line(cpp, TMySynEdit::end_mark), 12);
    EXPECT_EQ(cpp->chart.function_name, "area");
    EXPECT_FALSE(cpp->chart.statement_xml.empty());
    EXPECT_GT(main->flowchart_grid()->row_count(), 3);
    ASSERT_NE(browser()->selected_statement(), nullptr);
    EXPECT_EQ(browser()->selected_statement()->name, "area");

    // A body that opens on the declaration line is marked from the line below.
    click(node("side"));
    EXPECT_EQ(cpp->caret_line(), 13);
    EXPECT_EQ(mark_line(cpp, TMySynEdit::begin_mark), 14);
    EXPECT_EQ(mark_line(cpp, TMySynEdit::end_mark), 15);
    EXPECT_EQ(cpp->chart.function_name, "side");

    // Shift goes to the declaration in the header, which opens; no marks there.
    click(node("area"), Qt::ShiftModifier);
    TMySynEdit* header = main->CurrentEditor();
    EXPECT_EQ(header->file_path, file(QStringLiteral("shape.h")));
    EXPECT_EQ(header->caret_line(), 5);
    // The header opens with cpp as its companion, and no body marks are set there.
    EXPECT_EQ(mark_line(header, TMySynEdit::begin_mark), 0);
    EXPECT_EQ(header->companion, cpp);
}

TEST_F(ClassBrowserInWorkspace, GotoCommandsAndInheritedMembers) {
    TMySynEdit* cpp = open_pair();
    // With nothing chosen in the browser, Goto declaration is off.
    EXPECT_FALSE(action("actBrowserGotoDecl")->isEnabled());
    browser()->setCurrentItem(node("Shape"));
    EXPECT_TRUE(action("actBrowserGotoDecl")->isEnabled());
    EXPECT_FALSE(action("actBrowserGotoImpl")->isEnabled()); // a class has no implementation
    browser()->setCurrentItem(node("area"));
    EXPECT_TRUE(action("actBrowserGotoImpl")->isEnabled());
    action("actBrowserGotoImpl")->trigger();
    EXPECT_EQ(main->CurrentEditor(), cpp);
    EXPECT_EQ(cpp->caret_line(), 6);
    // The entry is chosen again before Goto declaration, since the previous goto leaves the source
    // editor in front.
    browser()->setCurrentItem(node("area"));
    action("actBrowserGotoDecl")->trigger();
    EXPECT_EQ(main->CurrentEditor()->file_path, file(QStringLiteral("shape.h")));
    EXPECT_EQ(main->CurrentEditor()->caret_line(), 5);

    // Inherited members: the public and protected ones of Shape under Square.
    main->document_tabs()->setCurrentWidget(cpp);
    main->TabChanged();
    EXPECT_EQ(node("sides", "Square"), nullptr);
    action("actBrowserShowInherited")->trigger();
    EXPECT_TRUE(browser()->show_inherited());
    ASSERT_NE(node("sides", "Square"), nullptr);
    EXPECT_EQ(node("sides", "Square")->data(0, TClassBrowser::image_role).toInt(),
              TClassBrowser::inherited_variable_protected);
    EXPECT_EQ(node("area", "Square")->data(0, TClassBrowser::image_role).toInt(),
              TClassBrowser::inherited_method_public);
    // Shape's private member is never shown under Square.
    EXPECT_EQ(node("secret", "Square"), nullptr);
    // The command toggles, so a second trigger removes the inherited entries again.
    action("actBrowserShowInherited")->trigger();
    EXPECT_EQ(node("sides", "Square"), nullptr);
}

TEST_F(ClassBrowserInWorkspace, EditsAreParsedOnTheRefresh) {
    TMySynEdit* cpp = open_pair();
    // Returns false when nothing has changed since the file was opened.
    EXPECT_FALSE(classes->refresh()); // nothing changed since the open
    // Zero-based last line, the empty one after the source's final newline, so the new function
    // goes after side.
    cpp->setCursorPosition(cpp->lines() - 1, 0);
    cpp->insert(QStringLiteral("void added_later() {\n}\n"));
    EXPECT_TRUE(cpp->changed_since_parse);
    EXPECT_EQ(node("added_later"), nullptr);
    // The new function shows up only after the explorer link's refresh, which also clears the
    // changed flag.
    main->explorer_link()->refresh();
    EXPECT_NE(node("added_later"), nullptr);
    EXPECT_FALSE(cpp->changed_since_parse);
    // After the reparse the first Shape found is still area's parent, so the class was replaced,
    // not added twice.
    EXPECT_EQ(node("area")->parent(), node("Shape")); // one Shape, not two
}

TEST_F(ClassBrowserInWorkspace, TheBrowserFindsHhHeadersThePairingDoesNot) {
    write(QStringLiteral("x.hh"), "struct FromHh { int a; };\n");
    const QString source = write(QStringLiteral("x.cpp"), "int f() { return 1; }\n");
    // The pairing finds no companion for x.cpp, yet the browser below still picks up x.hh as its
    // header.
    EXPECT_EQ(companion_name(source), QString());
    main->OpenFile(source, 1);
    EXPECT_EQ(browser()->header_name(), file(QStringLiteral("x.hh")));
    EXPECT_NE(node("FromHh"), nullptr);
    EXPECT_NE(node("f"), nullptr);
}

namespace {

// Export Code as HTML and as RTF ask in a Save dialog of their own: the one
// filter of the exporter, and the tab caption with the exporter's extension
// as the proposed name, beside the document.
TEST_F(Commands, CodeExportsHaveTheirOwnSaveDialogs) {
    struct export_case {
        const char* command;
        QString filter;
        QString shown_filter;
        const char* proposed;
    } cases[] = {
        {"ac_htm", QStringLiteral("HTML Documents (*.htm;*.html) (*.htm *.html)"),
         QStringLiteral("HTML Documents (*.htm;*.html)"), "exp.html"},
        {"ac_rtf", QStringLiteral("Rich Text Format (*.rtf) (*.rtf)"),
         QStringLiteral("Rich Text Format (*.rtf)"), "exp.rtf"},
    };
    TMySynEdit* ed = main->OpenFile(write(QStringLiteral("exp.cpp"), "int a;\n"), 1);
    ASSERT_NE(ed, nullptr);
    for (const export_case& c : cases) {
        prompts->save_filters.clear();
        // No name is queued, so the scripted dialog is cancelled and only its filter and proposed
        // name are recorded.
        action(c.command)->trigger(); // cancelled
        ASSERT_EQ(prompts->save_filters.size(), 1) << c.command;
        EXPECT_EQ(prompts->save_filters.last(), QStringList{c.filter}) << c.command;
        // The proposed name is the tab caption's stem with the exporter's extension, in the
        // document's folder: exp.cpp gives exp.html and exp.rtf.
        EXPECT_EQ(prompts->proposed_names.last(), file(QString::fromLatin1(c.proposed)))
            << c.command;

        // The dialog the user sees: only that filter, and the proposed name.
        QStringList filters, shown;
        QString name;
        // Runs once the modal dialog's event loop has started; it reads the filters, the file-type
        // combo and the name field by object name, then rejects so the call below returns an empty
        // name.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            filters = dialog->nameFilters();
            if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i);
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name = edit->text();
            dialog->reject();
        });
        // Qt's own dialog is forced so its widgets exist and can be inspected.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
        // A real TPrompts is used here, not the scripted one, so the actual dialog is built.
        TPrompts real;
        EXPECT_EQ(real.code_export_file(main, c.filter, file(QString::fromLatin1(c.proposed))),
                  QString());
        EXPECT_EQ(filters, QStringList{c.filter}) << c.command;
        EXPECT_EQ(shown, QStringList{c.shown_filter}) << c.command;
        EXPECT_EQ(name, QString::fromLatin1(c.proposed)) << c.command;
    }
}

// Prompts that hand files and addresses to the real desktop opener.
struct desktop_prompts : scripted_prompts {
    // Passes every open request to the real desktop opener, while the other answers stay scripted.
    bool shell_open(const QString& target) override { return TPrompts::shell_open(target); }
};

} // namespace

// When no program opens a written file or the help page, a message names it:
// with no opener on the PATH, and with an opener that reports failure.
TEST_F(Commands, NoProgramToOpenAFileOrTheHelpIsSaid) {
    // The scripted prompts are replaced, and the fixture's pointer follows so its messages are
    // read from the new object.
    auto owned = std::make_unique<desktop_prompts>();
    prompts = owned.get();
    main->set_prompts(std::move(owned));
    const QString written = write(QStringLiteral("chart.vsdx"), "written");
    // "false" always exits with failure, so linking it as xdg-open gives an opener that reports
    // failure.
    const QString failing = QStandardPaths::findExecutable(QStringLiteral("false"));
    ASSERT_FALSE(failing.isEmpty());
    const QByteArray path = qgetenv("PATH");
    struct opener_case {
        const char* name;
        bool failing_opener; // else no xdg-open at all
    };
    for (const opener_case c : {opener_case{"no opener", false}, opener_case{"opener fails", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir bin;
        if (c.failing_opener)
            ASSERT_TRUE(QFile::link(failing, bin.filePath(QStringLiteral("xdg-open"))));
        prompts->messages.clear();
        QSignalSpy spy(&TDesktopOpener::instance(), &TDesktopOpener::not_opened);
        // PATH holds only the empty temporary folder, or one with the failing xdg-open, while the
        // help and the written file are opened; it is restored before waiting for the results.
        qputenv("PATH", QFile::encodeName(bin.path()));
        action("ac_help")->trigger();
        TMainform::ShellOpen(written); // as a finished export does
        qputenv("PATH", path);
        // Waits until both not_opened signals arrive or a 30 second wait ends without one.
        while (spy.count() < 2 && spy.wait(30000)) {
        }
        QStringList said = prompts->messages;
        // The two messages can come in either order, so they are sorted; the written path is
        // absolute and begins with "/", which sorts before "The help page".
        said.sort();
        EXPECT_EQ(said, (QStringList{written + QStringLiteral("\nwas written, but no program on "
                                                              "this desktop opened it."),
                                     QStringLiteral("The help page ") + data->help_file +
                                         QStringLiteral("\ncould not be shown: no program on "
                                                        "this desktop opened it.")}));
    }
}
