// The four export options dialogs on real widgets: every check of "Start"
// with its message and the field it focuses, the proposed names, the
// settings and histories written on closing, the defaults, the keyword
// resets, the font and colour choice, and the Visio drawing Start writes.
#include "exportui/exportdialog.h"
#include "exportui/outputfolder.h"

#include "editor/mysynedit.h"
#include "export/stencils.h"
#include "find/historycombo.h"
#include "layout/xmls2script.h"
#include "statement/region.h"
#include "tests/support/chart_fixture.h"
#include "tests/support/office_check.h"
#include "tests/support/word_check.h"
#include "text/inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quill;
namespace fs = std::filesystem;

namespace {

// The program folder with the shipped stencils and templates, an output
// folder, a settings file, and the C++ sample charted at process_orders.
struct bench {
    // Declared before settings so it is built first; the constructor's initialiser for settings
    // reads dir.path, and this member order is what makes that path valid.
    fixtures::temp_folder dir;
    QString program;
    // Bound to qpd.ini inside dir. Each dialog receives its address, so the bench must outlive
    // every dialog it makes.
    ini_file settings;
    txml2script engine;
    TMySynEdit doc;
    // The three callbacks fill these lists instead of showing boxes: messages gets each plain
    // message, warnings each yes/no question, and opened each path the dialog asks to open.
    QStringList messages, warnings;
    QStringList opened;
    // The reply every yes/no question gets. The "output exists" rows flip it to run once with each
    // answer.
    bool answer_yes = true;

    bench() : settings((dir.path / "qpd.ini").string()) {
        std::string error;
        // Puts the shipped stencils and templates under dir, so the default stencil and template
        // paths, built from program, point at real files.
        EXPECT_TRUE(write_shipped_files(dir.path.string(), error)) << error;
        // program ends in a slash; tests compare field text against program + "stencil/".
        program = QString::fromStdString(dir.path.string()) + QLatin1Char('/');
        const std::string text = fixtures::slurp(QUILL_SAMPLES "/c++.cpp");
        doc.load_text(text);
        doc.file_path = QStringLiteral("/somewhere/c++.cpp");
        code_region region;
        EXPECT_TRUE(region_of_lines(text, 158, 222, region));
        doc.chart = fixtures::converted_chart(region.text);
        // Together with the file name of file_path, the function name gives the proposed output
        // name, for example "c++.cpp-process_orders.vsdx" for Visio.
        doc.chart.chart_level = 0;
        doc.chart.function_name = "process_orders";
        doc.set_bookmark(TMySynEdit::begin_mark, 1, 158);
        doc.set_bookmark(TMySynEdit::end_mark, 1, 222);
    }

    // Routes the three callbacks into the bench lists so no modal box blocks a run. The dialog
    // holds pointers to settings and engine, so it must be destroyed before the bench.
    std::unique_ptr<TExportOptionsDialog> dialog(office_app app) {
        auto d = std::make_unique<TExportOptionsDialog>(app, &settings, program, &engine);
        d->message = [this](const QString& t) { messages << t; };
        d->warning_yes_no = [this](const QString& t) {
            warnings << t;
            return answer_yes;
        };
        d->open_document = [this](const QString& p) { opened << p; };
        return d;
    }
    // Full path of a shipped file inside stencil_folder under dir, the same place the dialog's
    // defaults point to.
    std::string file(std::string_view name) const {
        return (dir.path / stencil_folder / name).string();
    }
};

// Only line edits and combo boxes give text. Any other widget gives an empty string, so a
// comparison against it fails rather than crashing.
QString widget_text(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return {};
}

// Sets the text directly, without key events. A widget that is neither kind is left untouched.
void type_into(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(text);
}

// Accepts focus on the field itself, on a child of it (such as a combo box's own line edit), or on
// a widget whose focus proxy is the field.
bool has_focus(const TExportOptionsDialog& d, QWidget* field) {
    QWidget* f = d.focusWidget();
    return f != nullptr && (f == field || field->isAncestorOf(f) || f->focusProxy() == field);
}

// One row describes a single change to an otherwise valid form and what Start must answer to it.
struct check_case {
    const char* name;
    option_field field; // where the change is typed
    const char* typed;  // nullptr: change the check box instead
    const char* box;    // a check box to switch, or nullptr
    // The state given to box when box is not null.
    bool box_on = false;
    const char* message; // nullptr: the run passes with no message from the checks
    // The field that must hold focus after the message; it is only checked for rows that expect
    // one.
    option_field focus = option_field::none;
    // When true, the expected text arrives through warning_yes_no rather than message, and the row
    // runs once with each answer.
    bool warning = false;
};

} // namespace

// Every check in its order, with its message and the field it focuses. The
// form is valid but for the one change of each row.
TEST(ExportDialogs, EveryCheckTellsAndFocusesItsField) {
    using F = option_field;
    // The bounds come out of the row pairs. A header height of 0 passes while -1 fails, so zero is
    // allowed. A char limit of 7 fails while 8 passes. A vertical space of 0.001 already counts as
    // too small. The "stencil without code" row also clears cb_statement along with typing the
    // path.
    const std::vector<check_case> visio_rows = {
        {"stencil with code missing", F::stenpath_withcode, "/no/such.vssx", nullptr, false,
         "stencil file withcode does not exist, use default stencil", F::stenpath_withcode},
        {"stencil without code missing", F::stenpath_withoutcode, "/no/such.vssx", "cb_statement",
         false, "stencil withoutcode does not exist, use default stencil", F::stenpath_withoutcode},
        {"template missing", F::temlpath, "/no/t.vsdx", nullptr, false,
         "template does not exist, use default template ", F::temlpath},
        {"output folder missing", F::outpath, "/no/folder", nullptr, false,
         "Output path does not exist, please reset it", F::outpath},
        {"width zero", F::maxwidth, "0", nullptr, false,
         "Max width of visio master shape in current stencil error, please reset it", F::maxwidth},
        {"height not a number", F::maxheight, "tall", nullptr, false,
         "Max height of visio master shape in current stencil error, please reset it",
         F::maxheight},
        {"vertical space too small", F::distance, "0.001", nullptr, false,
         "Vertical space between two shapes error, please reset it", F::distance},
        {"horizontal space empty", F::hdistance, "", nullptr, false,
         "Horizontal space between two shapes error, please reset it", F::hdistance},
        {"header height negative", F::cheight, "-1", nullptr, false,
         "Height of header area of page error, please reset it", F::cheight},
        {"header height not a number", F::cheight, "x", nullptr, false,
         "Height of header area of page error, please reset it", F::cheight},
        {"header height zero is fine", F::cheight, "0", nullptr, false, nullptr},
        {"line height negative", F::hfont, "-0.1", nullptr, false,
         "Height of font in text shape error, please reset it", F::hfont},
        {"character width not a number", F::wfont, "w", nullptr, false,
         "Width of font in text shape error, please reset it", F::wfont},
        {"char limit 7", F::charlimit, "7", nullptr, false,
         "Maximal code text limit error, please reset it", F::charlimit},
        {"char limit 8 is fine", F::charlimit, "8", nullptr, false, nullptr},
        {"no char limit takes any text", F::charlimit, "lots", "cb_charlimit", false, nullptr},
        {"no output name", F::outname, "   ", nullptr, false, "please input output file name ",
         F::outname},
        {"output exists", F::outname, "there.vsdx", nullptr, false,
         "the output file already exists,Please rename it ", F::outname, true},
    };
    // Rows shared by Word, Excel and PowerPoint. Here a missing template says "use default page",
    // and an empty template is no error at all.
    const std::vector<check_case> common_rows = {
        {"width zero", F::maxwidth, "0", nullptr, false, "Width of shape is error, please reset it",
         F::maxwidth},
        {"height not a number", F::maxheight, "h", nullptr, false,
         "Height of shape is error, please reset it", F::maxheight},
        {"vertical space", F::distance, "0", nullptr, false,
         "Vertical space between two shapes error, please reset it", F::distance},
        {"horizontal space", F::hdistance, "-2", nullptr, false,
         "Horizontal space between two shapes error, please reset it", F::hdistance},
        {"header height", F::cheight, "-0.5", nullptr, false,
         "Height of header area of page error, please reset it", F::cheight},
        {"template missing: a new document", F::temlpath, "/no/t", nullptr, false,
         "template does not exist, use default page", F::temlpath},
        {"no template: a new document", F::temlpath, "", nullptr, false, nullptr},
        {"output folder missing", F::outpath, "/no/folder", nullptr, false,
         "Output path does not exist, please reset it", F::outpath},
        {"no output name", F::outname, "", nullptr, false, "please input output file name ",
         F::outname},
    };
    // Pairs one application with the rows it is run against.
    struct app_rows {
        office_app app;
        std::vector<check_case> rows;
    };
    // Visio keeps its own list. The other three each start from common_rows and add their own rows
    // below.
    std::vector<app_rows> apps = {{office_app::visio, visio_rows}};
    for (office_app app : {office_app::word, office_app::excel, office_app::powerpoint}) {
        std::vector<check_case> rows = common_rows;
        // The three "already exists" messages differ in comma, capital and trailing text, so each
        // application is matched against its exact string.
        const char* exists =
            app == office_app::excel        ? "the output file already exists, please rename it "
            : app == office_app::powerpoint ? "the output file already exists, Please rename it"
                                            : "the output file already exists, Please rename it .";
        // Must equal "there" plus extension_of(app), the marker file written before each run, so
        // that typing this name hits an existing file.
        const char* there = app == office_app::excel        ? "there.xlsx"
                            : app == office_app::powerpoint ? "there.pptx"
                                                            : "there.docx";
        rows.push_back(
            {"output exists", F::outname, there, nullptr, false, exists, F::outname, true});
        // Excel accepts a char limit from 1 to 2000: 0 and 2001 fail with different messages, and
        // 2000 passes. Word and PowerPoint reject 0, skip the check when cb_charlimit is off, and
        // check page height and width only while cb_pagesize is on. With the box on, a width of
        // 8.5 is refused; with it off, the same 8.5 passes.
        if (app == office_app::excel) {
            rows.push_back({"char limit 0", F::charlimit, "0", nullptr, false,
                            "Maximal code text limit error, please reset it", F::charlimit});
            rows.push_back({"char limit 2001", F::charlimit, "2001", nullptr, false,
                            "Can't Put more than 2000 characters in a shape, please reset it",
                            F::charlimit});
            rows.push_back(
                {"char limit 2000 is fine", F::charlimit, "2000", nullptr, false, nullptr});
        } else {
            rows.push_back({"char limit 0", F::charlimit, "0", nullptr, false,
                            "Maximal code text limit error, please reset it", F::charlimit});
            rows.push_back({"no char limit takes any text", F::charlimit, "x", "cb_charlimit",
                            false, nullptr});
            rows.push_back({"page height 0", F::pageheight, "0", "cb_pagesize", true,
                            "Page Height error, please reset it", F::pageheight});
            rows.push_back({"page width 8.5", F::pagewidth, "8.5", "cb_pagesize", true,
                            "Page Width error, please reset it", F::pagewidth});
            rows.push_back({"page size off takes any text", F::pagewidth, "8.5", "cb_pagesize",
                            false, nullptr});
        }
        apps.push_back({app, rows});
    }

    // The drawings the passing rows write, opened by LibreOffice at the end.
    fixtures::temp_folder drawings;
    // Copies of each written drawing and document, numbered by their index so the names never
    // clash. Each run's bench folder goes away with its bench, so copies are kept here until the
    // final render.
    std::vector<fs::path> written, documents;
    // A Word document written by a Start, kept for LibreOffice: the dialog's
    // defaults chart the whole routine, which Word's largest page squeezes.
    const auto word_written = [&](const fs::path& out, const QStringList& messages,
                                  const std::string& name) {
        const fs::path document = out / "c++.cpp-process_orders.docx";
        EXPECT_TRUE(fs::exists(document)) << name;
        for (const QString& m : messages)
            EXPECT_EQ(m.toStdString(), "the Maximal Page height is 55.87 cm ") << name;
        documents.push_back(drawings.path / (std::to_string(documents.size()) + ".docx"));
        fs::copy_file(document, documents.back());
    };
    for (const auto& [app, rows] : apps) {
        for (const check_case& row : rows) {
            for (bool yes : {true, false}) {
                // Rows without a warning run only with yes. Warning rows run with both answers.
                if (!row.warning && !yes) continue;
                // A new bench for each run, so no settings file, history or output folder carries
                // over from an earlier row.
                bench b;
                b.answer_yes = yes;
                const fs::path out = b.dir.path / "out";
                fs::create_directory(out);
                // The marker file. It makes "there.<ext>" already exist, and it is the one entry
                // counted in out when nothing is written.
                std::ofstream(out / (std::string("there") + std::string(extension_of(app)))) << "x";
                auto d = b.dialog(app);
                d->show_for(&b.doc);
                // The output folder is typed first so every row writes into out. A row whose field
                // is outpath then overwrites it with its own value.
                type_into(d->field(F::outpath), QString::fromStdString(out.string()));
                type_into(d->field(row.field), QString::fromLatin1(row.typed));
                if (row.box != nullptr)
                    d->findChild<QCheckBox*>(QString::fromLatin1(row.box))->setChecked(row.box_on);
                const QString name = QString::fromLatin1(row.name) + " (" +
                                     QString::fromUtf8(section_of(app).data()) + ")";
                d->start();
                // Rows marked as warnings read the warnings list; all other rows read messages.
                const QStringList& shown = row.warning ? b.warnings : b.messages;
                if (row.message == nullptr) {
                    // Passed: Visio wrote its drawing, the others say no export is built in.
                    if (app == office_app::visio) {
                        EXPECT_TRUE(b.messages.isEmpty())
                            << name.toStdString() << ": " << b.messages.join('|').toStdString();
                        const fs::path drawing = out / "c++.cpp-process_orders.vsdx";
                        EXPECT_TRUE(fs::exists(drawing)) << name.toStdString();
                        written.push_back(drawings.path /
                                          (std::to_string(written.size()) + ".vsdx"));
                        fs::copy_file(drawing, written.back());
                    } else if (app == office_app::word) {
                        word_written(out, b.messages, name.toStdString());
                    } else {
                        // Excel and PowerPoint pass every check but then report exactly one
                        // message saying nothing was written.
                        ASSERT_EQ(b.messages.size(), 1) << name.toStdString();
                        EXPECT_TRUE(b.messages[0].endsWith(
                            "is not available in this version: nothing was written."))
                            << b.messages[0].toStdString();
                    }
                    // Skips the failure checks below, which apply only to rows that expect a
                    // message.
                    continue;
                }
                ASSERT_FALSE(shown.isEmpty()) << name.toStdString();
                EXPECT_EQ(shown.first().toStdString(), row.message) << name.toStdString();
                EXPECT_TRUE(has_focus(*d, d->field(row.focus))) << name.toStdString();
                // Nothing was written but the marker file.
                int files = 0;
                for ([[maybe_unused]] const auto& e : fs::directory_iterator(out))
                    ++files;
                // Visio takes the default stencil or template; Word makes a new document.
                const bool falls_back =
                    row.focus == F::stenpath_withcode || row.focus == F::stenpath_withoutcode ||
                    (row.focus == F::temlpath &&
                     (app == office_app::visio || app == office_app::word));
                EXPECT_EQ(files, falls_back ? 2 : 1) << name.toStdString();
                // After a fallback, the field shows a path under program + "stencil/", and this
                // holds for the template row too.
                if (falls_back && app == office_app::visio) {
                    // The default went into the field, and the export ran with it.
                    EXPECT_TRUE(widget_text(d->field(row.focus)).startsWith(b.program + "stencil/"))
                        << name.toStdString();
                    written.push_back(drawings.path / (std::to_string(written.size()) + ".vsdx"));
                    fs::copy_file(out / "c++.cpp-process_orders.vsdx", written.back());
                }
                if (falls_back && app == office_app::word)
                    word_written(out, b.messages.mid(1), name.toStdString());
            }
        }
    }
    // All drawings and documents are rendered in one batch after every row has run.
    fixtures::expect_drawings_render(written);
    fixtures::expect_documents_render(documents);
}

TEST(ExportDialogs, ShowProposesTheOutputNameAndTurnsToGeneral) {
    bench b;
    auto d = b.dialog(office_app::visio);
    // The pages are switched away from General before the show, so the test proves that show_for
    // turns back to page 0.
    d->pages()->setCurrentIndex(1);
    d->show_for(&b.doc);
    EXPECT_EQ(d->pages()->currentIndex(), 0);
    EXPECT_EQ(widget_text(d->field(option_field::outname)), "c++.cpp-process_orders.vsdx");
    EXPECT_TRUE(has_focus(*d, d->field(option_field::outname)));
    // A new document with no routine: the time.
    TMySynEdit fresh;
    for (office_app app :
         {office_app::visio, office_app::word, office_app::excel, office_app::powerpoint}) {
        auto other = b.dialog(app);
        other->show_for(&fresh);
        const QString ext = QString::fromUtf8(extension_of(app).data());
        // The pattern is two digits, then four dash-separated groups of one or two digits, then
        // the extension. The backslash escapes the extension's leading dot.
        EXPECT_TRUE(QRegularExpression(
                        QStringLiteral("^\\d\\d-\\d{1,2}-\\d{1,2}-\\d{1,2}-\\d{1,2}\\") + ext + "$")
                        .match(widget_text(other->field(option_field::outname)))
                        .hasMatch())
            << widget_text(other->field(option_field::outname)).toStdString();
        EXPECT_EQ(other->pages()->tabText(1), app == office_app::powerpoint
                                                  ? QStringLiteral("Kyewords")
                                                  : QStringLiteral("Keywords"));
        EXPECT_EQ(other->windowTitle().toStdString(), export_caption(app));
    }
}

TEST(ExportDialogs, VisioStartWritesTheDrawingAndNeverOpensItHeadless) {
    bench b;
    // The proposed folder, the documents folder's Quillpad, is made by the
    // Start that first writes to it.
    const fs::path out = default_output_folder().toStdString();
    fs::remove_all(out);
    auto d = b.dialog(office_app::visio);
    QStringList status;
    d->status = [&](const QString& s) { status << s; };
    // Opening the result is asked for, yet opened must stay empty under the offscreen platform.
    d->findChild<QCheckBox*>(QStringLiteral("cb_openresult"))->setChecked(true);
    d->show_for(&b.doc);
    // The folder is proposed before it exists on disk.
    EXPECT_EQ(widget_text(d->field(option_field::outpath)), default_output_folder());
    EXPECT_FALSE(fs::exists(out));
    d->start();
    EXPECT_TRUE(b.messages.isEmpty()) << b.messages.join('|').toStdString();
    const fs::path drawing = out / "c++.cpp-process_orders.vsdx";
    ASSERT_TRUE(fs::exists(drawing));
    EXPECT_EQ(d->last_output().toStdString(), drawing.string());
    // The first status text names the full path that last_output returns.
    EXPECT_EQ(status.value(0).toStdString(), "Flowchart written to " + drawing.string());
    EXPECT_TRUE(b.opened.isEmpty()); // the offscreen platform has no desktop
    const office::visio_drawing back = office::visio_drawing::read_file(drawing.string());
    EXPECT_EQ(back.page_name(), "c++.cpp:process_orders");
    EXPECT_EQ(back.shape_count(), 1 + 56 + 59);
    // A second Start finds the file there and stops.
    d->start();
    EXPECT_EQ(b.warnings,
              QStringList{QStringLiteral("the output file already exists,Please rename it ")});

    // A stencil without "loop" and "if": one message each, then the drawing
    // goes on and says what it lacks.
    office::package stencil = make_stencil(true);
    {
        // Removes the masters whose NameU is "if" or "loop", then writes masters.xml back into the
        // package before it is saved.
        office::xml_doc masters(stencil.part("visio/masters/masters.xml"), "masters");
        for (xmlNodePtr m : office::children(masters.root(), "Master"))
            if (office::attribute(m, "NameU") == "if" || office::attribute(m, "NameU") == "loop")
                office::remove_node(m);
        stencil.set_part("visio/masters/masters.xml", masters.to_string());
    }
    stencil.save((b.dir.path / "partial.vssx").string(), false);
    type_into(d->field(option_field::stenpath_withcode),
              QString::fromStdString((b.dir.path / "partial.vssx").string()));
    // Typed without an extension; the file is written as partial.vsdx, so Start adds the extension
    // itself.
    type_into(d->field(option_field::outname), QStringLiteral("partial"));
    b.messages.clear();
    d->start();
    // One message per missing master, "if" before "loop", then one message that says what the
    // drawing lacks. The drawing is still written.
    ASSERT_EQ(b.messages.size(), 3) << b.messages.join('|').toStdString();
    EXPECT_EQ(b.messages[0], QStringLiteral("stencil if do not exists"));
    EXPECT_EQ(b.messages[1], QStringLiteral("stencil loop do not exists"));
    EXPECT_TRUE(b.messages[2].contains(QStringLiteral("lacks"))) << b.messages[2].toStdString();
    EXPECT_TRUE(fs::exists(out / "partial.vsdx"));
    fixtures::expect_drawings_render({drawing, out / "partial.vsdx"});

    // A template or stencil that is not one: the connection message and its
    // cause, the field focused, no file.
    std::ofstream(b.dir.path / "bad.vsdx") << "not a package";
    const QString bad = QString::fromStdString((b.dir.path / "bad.vsdx").string());
    // Each pass resets both fields to the shipped files and then breaks only the field under test,
    // so a single bad path is in play per pass.
    for (option_field f : {option_field::temlpath, option_field::stenpath_withcode}) {
        type_into(d->field(option_field::temlpath),
                  QString::fromStdString(b.file(visio_template_file)));
        type_into(d->field(option_field::stenpath_withcode),
                  QString::fromStdString(b.file(stencil_with_code_file)));
        type_into(d->field(f), bad);
        type_into(d->field(option_field::outname), QStringLiteral("bad"));
        b.messages.clear();
        d->start();
        // One message only: the connection text, a newline, and then the cause, which names the
        // bad file.
        ASSERT_EQ(b.messages.size(), 1);
        EXPECT_TRUE(b.messages[0].startsWith(QStringLiteral(
            "connect to Microsoft Visio fail,please close visio ,and then try again\n")))
            << b.messages[0].toStdString();
        EXPECT_TRUE(b.messages[0].contains(QStringLiteral("bad.vsdx")));
        EXPECT_TRUE(has_focus(*d, d->field(f)));
        EXPECT_FALSE(fs::exists(out / "bad.vsdx"));
    }
}

TEST(ExportDialogs, ClosingWritesTheSectionAndTheHistories) {
    bench b;
    {
        // The scope destroys the dialog right after reject, so the file read below holds only what
        // closing wrote.
        auto d = b.dialog(office_app::visio);
        d->show_for(&b.doc);
        type_into(d->field(option_field::maxwidth), QStringLiteral("1.5"));
        type_into(d->field(option_field::outname), QStringLiteral("mine.vsdx"));
        d->keyword_edit(25)->setText(QStringLiteral("Decide"));
        d->reject();
    }
    // A separate ini_file reads from disk, which shows the values were saved to the file and not
    // only held in memory.
    ini_file read((b.dir.path / "qpd.ini").string());
    ASSERT_TRUE(read.load());
    EXPECT_EQ(read.read_string("visio", "width"), "1.5");
    // Keyword edits are stored in the app section under their index as the key, here "25".
    EXPECT_EQ(read.read_string("visio", "25"), "Decide");
    // History lists go to their own sections. Key Brin_0 holds the value just used, or, for the
    // template, the shipped default.
    EXPECT_EQ(read.read_string("OUTNAME", "Brin_0"), "mine.vsdx");
    EXPECT_EQ(read.read_string("OUTPATH", "Brin_0"), default_output_folder().toStdString());
    EXPECT_EQ(read.read_string("TEMLPATH", "Brin_0"), b.file(visio_template_file));
    EXPECT_FALSE(read.read_string("STENPATH", "Brin_0").empty());
    // The Visio dialog reads its section when it is made; the others at every show.
    b.settings.load();
    auto again = b.dialog(office_app::visio);
    // Read without any show: the Visio dialog takes its section at construction.
    EXPECT_EQ(widget_text(again->field(option_field::maxwidth)), "1.5");
    auto word = b.dialog(office_app::word);
    // Written after the Word dialog was made but before its show, and it still appears, so Word
    // reads its section at show time.
    b.settings.write_string("word", "height", "0.9");
    word->show_for(&b.doc);
    EXPECT_EQ(widget_text(word->field(option_field::maxheight)), "0.9");
}

TEST(ExportDialogs, DefaultsKeywordResetsFontAndColour) {
    bench b;
    auto d = b.dialog(office_app::powerpoint);
    d->show_for(&b.doc);
    // Every keyword is changed first, so each reset below is seen to restore its own default.
    for (int k = 0; k < keyword_count; ++k)
        d->keyword_edit(k)->setText(QStringLiteral("changed"));
    for (int k = 0; k < keyword_count; ++k) {
        EXPECT_EQ(d->keyword_reset(k)->toolTip(), QStringLiteral("Click to set default text"));
        d->keyword_reset(k)->click();
        EXPECT_EQ(d->keyword_edit(k)->text().toStdString(), default_keyword(k)) << k;
    }
    // "Set Font" and the fill colour.
    d->choose_font = [](QFont& f) {
        f = QFont(QStringLiteral("DejaVu Sans Mono"), 12);
        f.setBold(true);
        return true;
    };
    d->choose_colour = [](QColor& c, const QString&) {
        c = QColor(0x11, 0x22, 0x33);
        return true;
    };
    d->findChild<QPushButton*>(QStringLiteral("bt_setfont"))->click();
    d->findChild<QToolButton*>(QStringLiteral("ColorBox1"))->click();
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lb_fontname"))->text(),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lb_fontsize"))->text(), QStringLiteral("12"));
    EXPECT_EQ(d->form().font_name, "DejaVu Sans Mono");
    EXPECT_TRUE(d->form().font_bold);
    // Built from red 0x11, green 0x22 and blue 0x33, the stored value is 0x332211: red sits in the
    // low byte and blue in the high byte.
    EXPECT_EQ(d->form().fill_colour, 0x332211u);
    // The upper "Default" puts back the fill colour, the sizes and the font.
    type_into(d->field(option_field::maxwidth), QStringLiteral("3"));
    type_into(d->field(option_field::distance), QStringLiteral("3"));
    d->findChild<QPushButton*>(QStringLiteral("bt_default_upper"))->click();
    EXPECT_EQ(d->form().fill_colour, 15780518u);
    EXPECT_EQ(widget_text(d->field(option_field::maxwidth)), "1.2");
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lb_fontname"))->text(),
              QStringLiteral("Arial"));
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("lb_fontsize"))->text(), QStringLiteral("8"));
    EXPECT_EQ(widget_text(d->field(option_field::distance)), "3");
    d->findChild<QPushButton*>(QStringLiteral("bt_default_lower"))->click();
    EXPECT_EQ(widget_text(d->field(option_field::distance)), "0.4");
    // Closing saves the restored values: the size 8 is stored under wfont and the default colour
    // under bgcolor.
    d->reject();
    b.settings.load();
    EXPECT_EQ(b.settings.read_int("powerpoint", "wfont", 0), 8);
    EXPECT_EQ(b.settings.read_int("powerpoint", "bgcolor", 0), 15780518);

    // Check boxes each dialog has, and their captions.
    struct boxes {
        office_app app;
        int count;
    };
    // Counts the check boxes named "cb_" apart from cb_openresult. Each match adds a bool, as 1 or
    // 0.
    for (const auto& [app, count] :
         {boxes{office_app::visio, 9}, boxes{office_app::excel, 3},
          boxes{office_app::powerpoint, 10}, boxes{office_app::word, 10}}) {
        auto dialog = b.dialog(app);
        int found = 0;
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            found += box->objectName().startsWith(QStringLiteral("cb_")) &&
                     box->objectName() != QStringLiteral("cb_openresult");
        EXPECT_EQ(found, count) << section_of(app);
    }
    auto word = b.dialog(office_app::word);
    EXPECT_EQ(word->findChild<QCheckBox*>(QStringLiteral("cb_charlimit"))->text(),
              QStringLiteral("Maximal code text limit "));
    // Word's defaults: page size on, statement off.
    EXPECT_TRUE(word->findChild<QCheckBox*>(QStringLiteral("cb_pagesize"))->isChecked());
    EXPECT_FALSE(word->findChild<QCheckBox*>(QStringLiteral("cb_statement"))->isChecked());
}

TEST(ExportDialogs, WordStartWritesTheDocumentOrSaysWhyNot) {
    bench b;
    const fs::path out = b.dir.path / "output";
    auto d = b.dialog(office_app::word);
    QStringList status;
    d->status = [&](const QString& t) { status << t; };
    d->findChild<QCheckBox*>(QStringLiteral("cb_openresult"))->setChecked(true);
    d->show_for(&b.doc);
    type_into(d->field(option_field::outpath), QString::fromStdString(out.string()));
    // The template's header and the routine's lines, one level deep.
    b.doc.chart.chart_level = 2;
    d->start();
    const fs::path document = out / "c++.cpp-process_orders.docx";
    ASSERT_TRUE(fs::exists(document)) << b.messages.join('|').toStdString();
    EXPECT_TRUE(b.messages.isEmpty()) << b.messages.join('|').toStdString();
    EXPECT_EQ(d->last_output().toStdString(), document.string());
    EXPECT_EQ(status, QStringList{QStringLiteral("Flowchart written to ") + d->last_output()});
    EXPECT_TRUE(b.opened.isEmpty()); // never opened without a desktop
    const fixtures::word_read written = fixtures::read_word(document);
    ASSERT_FALSE(written.shapes.empty());
    // The first shape holds the routine name and a line range.
    EXPECT_EQ(written.shapes[0].text, "process_orders\nLine 158-158");

    // Another name, a workbook as template: told why, nothing written.
    type_into(d->field(option_field::outname), QStringLiteral("second"));
    // A workbook given as the Word template. The message below names the file and says it holds no
    // Word document.
    type_into(d->field(option_field::temlpath), QString::fromStdString(b.file(workbook_template_file)));
    b.messages.clear();
    d->start();
    ASSERT_EQ(b.messages.size(), 1);
    EXPECT_TRUE(b.messages[0].startsWith(
        QStringLiteral("The template cannot be used for the Word document: ")))
        << b.messages[0].toStdString();
    EXPECT_TRUE(b.messages[0].endsWith(QStringLiteral("qmf.xlsx holds no Word document")))
        << b.messages[0].toStdString();
    // Even on failure, Start has added ".docx" to the typed name "second".
    EXPECT_EQ(widget_text(d->field(option_field::outname)), QStringLiteral("second.docx"));
    EXPECT_FALSE(fs::exists(out / "second.docx"));

    // No template: a new document under the output name; an existing name is
    // refused without a template too.
    type_into(d->field(option_field::temlpath), QString());
    b.messages.clear();
    d->start();
    EXPECT_TRUE(b.messages.isEmpty()) << b.messages.join('|').toStdString();
    ASSERT_TRUE(fs::exists(out / "second.docx"));
    const std::string first = fixtures::slurp(out / "second.docx");
    // A second Start on the same name is refused. The byte comparison below shows the file is
    // untouched even though the reply is yes.
    d->start();
    EXPECT_EQ(b.warnings, QStringList{QStringLiteral(
                              "the output file already exists, Please rename it .")});
    EXPECT_EQ(fixtures::slurp(out / "second.docx"), first);
    // Only the first document, made from the template, is expected to show the header text. The
    // second has none.
    fixtures::expect_documents_render({document, out / "second.docx"},
                                      {{"Flowchart of c++.cpp : process_orders"}, {}});
}

// Every dialog fits a 1366 x 768 screen with its title bar and a panel, its
// Start button in view; the General page scrolls where it is taller.
TEST(ExportDialogs, EveryDialogFitsASmallScreenWithStartInView) {
    bench b;
    // 60 pixels are kept for the title bar and a panel, so the size hint may be at most 1366 by
    // 708.
    constexpr int screen_width = 1366, screen_height = 768, title_and_panel = 60;
    for (const office_app app :
         {office_app::visio, office_app::word, office_app::excel, office_app::powerpoint}) {
        auto d = b.dialog(app);
        const std::string name = d->windowTitle().toStdString() + " " + std::to_string(int(app));
        const QSize size = d->sizeHint();
        EXPECT_LE(size.width(), screen_width) << name;
        EXPECT_LE(size.height() + title_and_panel, screen_height) << name << ": " << size.height();
        d->resize(size);
        d->show();
        QApplication::processEvents();
        auto* start = d->findChild<QPushButton*>(QStringLiteral("bt_start"));
        ASSERT_NE(start, nullptr) << name;
        // Maps the Start button's rectangle into dialog coordinates, so it can be compared with
        // the dialog's own rect.
        const QRect at(start->mapTo(d.get(), QPoint(0, 0)), start->size());
        EXPECT_TRUE(d->rect().contains(at)) << name;
        EXPECT_TRUE(start->isVisible()) << name;
        // The last field of the General page is reached by scrolling there.
        QWidget* last = d->field(option_field::outname);
        ASSERT_NE(last, nullptr) << name;
        d->pages()->setCurrentIndex(0);
        // The General page is scrolled only when it is a scroll area. Otherwise the output name
        // must already be visible.
        auto* scroll = qobject_cast<QScrollArea*>(d->pages()->currentWidget());
        if (scroll != nullptr) scroll->ensureWidgetVisible(last);
        QApplication::processEvents();
        EXPECT_FALSE(last->visibleRegion().isEmpty()) << name << ": the output name is reachable";
        d->hide();
    }
}

// Each dialog proposes the documents folder's Quillpad until the user picks
// another folder there; the pick stays with that dialog.
TEST(ExportDialogs, TheOutputFolderIsProposedUntilTheUserPicksAnother) {
    bench b;
    EXPECT_TRUE(default_output_folder().endsWith(QStringLiteral("/documents/Quillpad/")))
        << default_output_folder().toStdString();
    // Ends in a slash like the default. The folder is never created, since it is only shown and
    // saved.
    const QString mine = QString::fromStdString((b.dir.path / "mine").string()) + '/';
    {
        auto word = b.dialog(office_app::word);
        word->show_for(&b.doc);
        EXPECT_EQ(widget_text(word->field(option_field::outpath)), default_output_folder());
        type_into(word->field(option_field::outpath), mine);
        // Closing stores the pick in the Word dialog's settings, and the next Word dialog shows
        // it.
        word->reject();
    }
    auto word = b.dialog(office_app::word);
    word->show_for(&b.doc);
    EXPECT_EQ(widget_text(word->field(option_field::outpath)), mine);
    // The other dialogs keep proposing the default, because the pick belongs to Word alone.
    for (office_app other : {office_app::excel, office_app::powerpoint, office_app::visio}) {
        auto d = b.dialog(other);
        d->show_for(&b.doc);
        EXPECT_EQ(widget_text(d->field(option_field::outpath)), default_output_folder())
            << export_caption(other);
    }
}
