// The Page Setup and Print Preview dialogs and the four print commands.
#include "workspace/datamod.h"
#include "editor/mysynedit.h"
#include "printing/pagesetup.h"
#include "workspace/printcommands.h"
#include "printing/printpreview.h"
#include "workspace/umainform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <Qsci/qsciprinter.h>

#include <gtest/gtest.h>

#include <functional>

using namespace quill;

// Failures show texts as text.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

struct print_prompts : TPrompts {
    // Set by each test before it triggers a command. It may edit the dialog's widgets, and it
    // returns the result code the command receives; QDialog::Accepted makes the command apply the
    // edits.
    std::function<int(QDialog&)> show;
    QStringList messages;
    QStringList errors;
    // With no callback the answer is Rejected, so a dialog that nobody expected cancels instead of
    // waiting for a user.
    int run_dialog(QDialog& dialog) override { return show ? show(dialog) : QDialog::Rejected; }
    void message(QWidget*, const QString& text) override { messages << text; }
    void error(QWidget*, const QString& text) override { errors << text; }
};

// Builds a main form that owns print_prompts, then the data module. The module's printing object
// holds the job, the Page Setup dialog and the preview, and the tests reach all three through the
// pointers stored below.
class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        main = new TMainform;
        // set_prompts takes ownership, so the raw pointer kept in prompts stays usable until main
        // is deleted in TearDown.
        auto owned = std::make_unique<print_prompts>();
        prompts = owned.get();
        main->set_prompts(std::move(owned));
        // The module is not stored here; the form hands it back through data() on the next line.
        new TeditorDataModule(main);
        data = main->data();
        printing = data->printing;
        // ASSERT_NE stops SetUp here, so no test body runs with a null printing object.
        ASSERT_NE(printing, nullptr);
        // All the Page Setup tests work on this one dialog instance, which the page setup command
        // also shows.
        dlg = printing->page_setup;
    }
    void TearDown() override {
        // Each editor's modified flag is cleared first, so deleting the form asks no save question
        // that would reach the prompts.
        for (int i = 0; i < main->EditorCount(); ++i)
            main->EditorAt(i)->setModified(false);
        delete main;
        // InvalidNumberKeepsTheJob switches the default locale to C; restoring it here keeps
        // number parsing in later tests on the system locale.
        QLocale::setDefault(QLocale::system());
    }
    // What the job prints, font by font.
    static QString describe(const TPrintJob& job) {
        // Each part adds its items, then its frame flags, its two colour names and its mirror
        // setting, ending with ';'.
        QString out;
        const hf_part* parts[] = {&job.header, &job.footer};
        for (const hf_part* part : parts) {
            // The order of the items does not change the printout.
            QStringList items;
            // Each item becomes "text@line/alignment family size bold|". A font set in pixels
            // reports a point size of -1, so its pixel size is recorded negated instead; a
            // 12-point font therefore gives "12" and a 12-pixel font "-12".
            for (const hf_item& i : part->items)
                items << QStringLiteral("%1@%2/%3 %4 %5%6|")
                             .arg(i.text)
                             .arg(i.line)
                             .arg(i.alignment)
                             .arg(i.font.family())
                             .arg(i.font.pointSize() > 0 ? i.font.pointSize() : -i.font.pixelSize())
                             .arg(i.font.bold() ? QStringLiteral(" bold") : QString());
            // Items are sorted before joining, so two jobs holding the same items in another order
            // describe alike.
            items.sort();
            out += items.join(QString());
            out += QStringLiteral("%1%2%3 %4 %5 %6;")
                       .arg(part->frame_line)
                       .arg(part->frame_box)
                       .arg(part->frame_shading)
                       .arg(part->line_colour.name(), part->shading_colour.name())
                       .arg(part->mirror_position);
        }
        // The margins are appended in field order, from index 0 up to margin_field_count - 1, each
        // one followed by a comma.
        for (int f = 0; f < margin_field_count; ++f)
            out += QString::number(job.margins.value(margin_field(f))) + QLatin1Char(',');
        // The unit is cast to int so that arg formats the enum as its number.
        out += QStringLiteral("%1%2%3%4%5%6 %7")
                   .arg(job.margins.mirror)
                   .arg(job.line_numbers)
                   .arg(job.line_numbers_in_margin)
                   .arg(job.syntax_print)
                   .arg(job.colours)
                   .arg(job.wrap)
                   .arg(int(job.margins.unit));
        return out;
    }

    // These pointers do not own anything; main owns the whole tree and is the only object deleted
    // in TearDown.
    TMainform* main = nullptr;
    TeditorDataModule* data = nullptr;
    TPrinting* printing = nullptr;
    TPageSetupDlg* dlg = nullptr;
    print_prompts* prompts = nullptr;
};

} // namespace

// Checks the order of the items in the "&Print" menu by their object names, with "-" standing for
// a separator. It then looks up each command by name and checks its caption, its tooltip and its
// "category" property.
TEST_F(Printing, CommandsInThePrintMenu) {
    const struct {
        const char* name;
        const char* caption;
        const char* hint;
    } rows[] = {
        {"FilePageSetup", "Code Page Setup", "Page Setup"},
        {"FilePrinterSetupCmd", "Printer &Setup", "Printer Setup"},
        {"FilePrintPreviewCmd", "Code Print Preview", "Print Preview"},
        {"FilePrintCmd", "&Print Code", "Print"},
    };
    QMenu* menu = nullptr;
    // The menu is found by its caption. If no action has that text, menu stays null and the ASSERT
    // below ends the test.
    for (QAction* a : main->menuBar()->actions())
        if (a->text() == QStringLiteral("&Print")) menu = a->menu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(
        items.join(QLatin1Char(' ')),
        QStringLiteral("FilePageSetup FilePrinterSetupCmd - FilePrintPreviewCmd FilePrintCmd"));
    // Each row gives an action's object name, its expected caption and its expected tooltip.
    for (const auto& r : rows) {
        QAction* a = data->action(QString::fromLatin1(r.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromLatin1(r.caption));
        EXPECT_EQ(a->toolTip(), QString::fromLatin1(r.hint));
        EXPECT_EQ(a->property("category").toString(), QStringLiteral("print"));
    }
    // The job starts with its header and footer.
    EXPECT_EQ(printing->job.header.items.size(), 4u);
}

// Accepting the dialog without edits must leave describe() unchanged. The widgets must show the
// job's default values, and a dialog that is rejected must discard the edits made inside it.
TEST_F(Printing, PageSetupWithoutChangesKeepsTheJob) {
    TPrintJob& job = printing->job;
    const QString before = describe(job);
    prompts->show = [](QDialog&) { return int(QDialog::Accepted); };
    // CurrentEditor creates a document when none is open, so Page Setup runs with an editor
    // present.
    main->CurrentEditor();
    data->action(QStringLiteral("FilePageSetup"))->trigger();
    // Both sides are compared as std::string, so a failure prints the two descriptions in full.
    EXPECT_EQ(describe(job).toStdString(), before.toStdString());
    // The dialog shows the job.
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Page Setup"));
    // In a Qt tab caption "&&" is the escape for a literal ampersand; the tab shows "Margins &
    // Options".
    EXPECT_EQ(dlg->tabs()->tabText(0), QStringLiteral("Margins && Options"));
    EXPECT_EQ(dlg->tabs()->tabText(1), QStringLiteral("Header && Footer"));
    // The default left margin is 25 in the default unit. SwitchingTheUnitConverts shows this is
    // millimetres, since unit index 1 gives 2.5.
    EXPECT_EQ(dlg->number_box(m_left)->text(), QStringLiteral("25"));
    EXPECT_EQ(dlg->number_box(m_hf_internal)->text(), QStringLiteral("0.5"));
    // In text_box(part, column) the first index 0 is the header and 1 the footer. Column 1 is the
    // centre box, as PageSetupWritesLinesFontsAndOptions shows by reading it back as the footer's
    // centred items.
    EXPECT_EQ(dlg->text_box(0, 0)->toPlainText(),
              QStringLiteral("This is the first line in the header\n$TITLE$"));
    EXPECT_EQ(dlg->text_box(0, 2)->toPlainText(),
              QStringLiteral("Page: $PAGENUM$ of $PAGECOUNT$\nPrint Date: $DATE$. Time: $TIME$"));
    EXPECT_EQ(dlg->text_box(1, 0)->toPlainText(), QStringLiteral("Printed by Quillpad"));
    EXPECT_TRUE(dlg->text_box(0, 1)->toPlainText().isEmpty());
    EXPECT_TRUE(dlg->check_box(QStringLiteral("Box"))->isChecked());
    EXPECT_TRUE(dlg->check_box(QStringLiteral("Wrap lines"))->isChecked());
    // Cancel leaves the job as it was.
    prompts->show = [this](QDialog&) {
        dlg->check_box(QStringLiteral("Wrap lines"))->setChecked(false);
        dlg->number_box(m_top)->setText(QStringLiteral("40"));
        return int(QDialog::Rejected);
    };
    data->action(QStringLiteral("FilePageSetup"))->trigger();
    EXPECT_EQ(describe(job).toStdString(), before.toStdString());
}

// Drives the dialog directly, through set_job and apply_to, instead of through the command. That
// way it can show the dialog, focus a box and use its formatting and insert commands before
// writing the result into the job.
TEST_F(Printing, PageSetupWritesLinesFontsAndOptions) {
    TPrintJob& job = printing->job;
    // set_job fills the widgets from the job, so apply_to starts from the job's own values and
    // adds the changes made below.
    dlg->set_job(job);
    QTextEdit* centre = dlg->text_box(1, 1);
    centre->setPlainText(QStringLiteral("one\ntwo"));
    // "Bold" makes the whole caret line bold and puts the caret back.
    dlg->show();
    QApplication::setActiveWindow(dlg);
    dlg->tabs()->setCurrentIndex(1);
    centre->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(dlg->current_box(), centre);
    EXPECT_TRUE(dlg->command(QStringLiteral("Bold"))->isEnabled());
    QTextCursor cursor = centre->textCursor();
    // In "one\ntwo" the characters at positions 0 to 2 are "one", 3 is the break and 4 starts
    // "two", so position 5 falls between 't' and 'w'.
    cursor.setPosition(5); // in "two"
    centre->setTextCursor(cursor);
    // The checks below show that Bold acts on the whole caret line with no selection needed, and
    // that it leaves the caret at 5.
    dlg->command(QStringLiteral("Bold"))->trigger();
    EXPECT_EQ(centre->textCursor().position(), 5);
    EXPECT_FALSE(centre->textCursor().hasSelection());
    // The insert commands put a placeholder at the caret.
    dlg->command(QStringLiteral("Num. pages"))->trigger();
    dlg->check_box(QStringLiteral("Line above"))->setChecked(true);
    dlg->check_box(QStringLiteral("Line numbers"))->setChecked(true);
    // 7.5 is typed in the default unit of millimetres and is read back through margins.mm.
    dlg->number_box(m_gutter)->setText(QStringLiteral("7.5"));
    // A colour chosen for the footer's shading becomes its swatch's colour.
    dlg->choose_colour = [](QColor& c) {
        c = QColor(10, 20, 30);
        return true;
    };
    // colour_button(1, true) is the footer's shading button, as the swatch check and
    // job.footer.shading_colour both show.
    dlg->colour_button(1, true)->click();
    EXPECT_EQ(dlg->swatch(1, true)->colour(), QColor(10, 20, 30));
    // apply_to returns true only if every number box parsed; a false here would mean the job is
    // only partly written.
    ASSERT_TRUE(dlg->apply_to(job));
    dlg->hide();

    std::vector<hf_item> centred;
    for (const hf_item& i : job.footer.items)
        if (i.alignment == align_centre) centred.push_back(i);
    ASSERT_EQ(centred.size(), 2u);
    EXPECT_EQ(centred[0].text, QStringLiteral("one"));
    EXPECT_EQ(centred[0].line, 1);
    EXPECT_FALSE(centred[0].font.bold());
    EXPECT_EQ(centred[1].text, QStringLiteral("t$PAGECOUNT$wo"));
    EXPECT_EQ(centred[1].line, 2);
    EXPECT_TRUE(centred[1].font.bold());
    EXPECT_TRUE(job.footer.frame_line);
    EXPECT_EQ(job.footer.shading_colour, QColor(10, 20, 30));
    EXPECT_TRUE(job.line_numbers);
    EXPECT_DOUBLE_EQ(job.margins.mm(m_gutter), 7.5);
    // Back in the dialog, the bold line is still bold, and Bold switches it off.
    dlg->set_job(job);
    const QTextBlock second = dlg->text_box(1, 1)->document()->findBlockByNumber(1);
    // begin().fragment() is the block's first text fragment, the "t" before the placeholder, and
    // that fragment carries the bold font.
    EXPECT_TRUE(second.begin().fragment().charFormat().font().bold());
}

// A bad number stops Accept from changing the job and shows one "Invalid number!" error. Margins
// read before the bad box are still taken.
TEST_F(Printing, InvalidNumberKeepsTheJob) {
    // Under the C locale "3,5" is not a valid decimal number, so the outcome does not depend on
    // the locale of the machine.
    QLocale::setDefault(QLocale::c());
    TPrintJob& job = printing->job;
    const QString before = describe(job);
    prompts->show = [this](QDialog&) {
        dlg->number_box(m_left)->setText(QStringLiteral("3,5"));
        dlg->check_box(QStringLiteral("Use colors"))->setChecked(false);
        return int(QDialog::Accepted);
    };
    data->action(QStringLiteral("FilePageSetup"))->trigger();
    EXPECT_EQ(prompts->errors, QStringList{QStringLiteral("Invalid number!")});
    // The job is unchanged, colours included, so the check box unticked in the callback was never
    // applied.
    EXPECT_EQ(describe(job).toStdString(), before.toStdString());
    // A bad box further down: the margins before it are taken, nothing after it.
    prompts->errors.clear();
    // Left is valid at 30, the gutter is invalid and the header is 9. Afterwards left is 30 but
    // the header keeps its earlier 15 and colours stays on: reading stopped at the gutter box.
    prompts->show = [this](QDialog&) {
        dlg->number_box(m_left)->setText(QStringLiteral("30"));
        dlg->number_box(m_gutter)->setText(QStringLiteral("x"));
        dlg->number_box(m_header)->setText(QStringLiteral("9"));
        dlg->check_box(QStringLiteral("Use colors"))->setChecked(false);
        return int(QDialog::Accepted);
    };
    data->action(QStringLiteral("FilePageSetup"))->trigger();
    EXPECT_EQ(prompts->errors.size(), 1);
    EXPECT_DOUBLE_EQ(job.margins.mm(m_left), 30);
    EXPECT_DOUBLE_EQ(job.margins.mm(m_header), 15);
    EXPECT_TRUE(job.colours);
}

// Each change of unit rewrites the shown left margin of 25 mm. Index 1 gives 2.5 and index 2 gives
// 0.9842519685, which is 25 / 25.4. Index 3 gives a thousand times that, and index 0 gives 25
// again.
TEST_F(Printing, SwitchingTheUnitConverts) {
    dlg->set_job(printing->job);
    const struct {
        int unit;
        const char* left;
    } steps[] = {{1, "2.5"}, {2, "0.9842519685"}, {3, "984.2519685"}, {0, "25"}};
    for (const auto& s : steps) {
        dlg->units_box()->setCurrentIndex(s.unit);
        EXPECT_EQ(dlg->number_box(m_left)->text(), QString::fromLatin1(s.left)) << s.unit;
    }
    // After the round trip through all four units the small 0.5 value reads the same again.
    EXPECT_EQ(dlg->number_box(m_hf_internal)->text(), QStringLiteral("0.5"));
    // A unit chosen in the dialog becomes the job's.
    dlg->units_box()->setCurrentIndex(1);
    ASSERT_TRUE(dlg->apply_to(printing->job));
    // The job keeps the chosen unit, cm, while margins.mm still returns 25 for the top margin: the
    // length itself is unchanged.
    EXPECT_EQ(printing->job.margins.unit, margin_unit::cm);
    EXPECT_DOUBLE_EQ(printing->job.margins.mm(m_top), 25);
}

// preview_click_scale(whole_page, scale, left) returns the new zoom. From a whole page a left
// click gives 100 and a right click 50. Otherwise a left click doubles the scale up to 400, so 300
// gives 400 and 50 gives 100. A right click halves it with integer division and a floor of 25, so
// 75 gives 37, 30 gives 25 and 25 stays 25.
TEST(PrintPreview, ClickScale) {
    const struct {
        bool whole_page;
        int scale;
        bool left;
        int expected;
    } rows[] = {{true, 100, true, 100},  {false, 300, true, 400}, {false, 400, true, 400},
                {false, 50, true, 100},  {false, 30, false, 25},  {false, 25, false, 25},
                {false, 100, false, 50}, {false, 75, false, 37},  {true, 100, false, 50}};
    for (const auto& r : rows)
        EXPECT_EQ(preview_click_scale(r.whole_page, r.scale, r.left), r.expected)
            << r.scale << (r.left ? " left" : " right");
}

// Opens a sample, modifies it and triggers the preview command. The callback pages through the
// document and zooms while the command waits for the dialog, and afterwards the job's page count,
// its title and the labels of the preview commands are checked.
TEST_F(Printing, PreviewPagesAndZoom) {
    TMySynEdit* ed = main->OpenFile(QStringLiteral(QUILL_SAMPLES "/c++.cpp"), 1);
    ASSERT_NE(ed, nullptr);
    // Adds the three bytes "// " so the document is modified and its tab caption ends in " *".
    ed->SendScintilla(QsciScintilla::SCI_ADDTEXT, 3, "// ");
    ASSERT_TRUE(main->tab_caption(ed).endsWith(QStringLiteral(" *")));
    TTestPrintPreviewDlg* preview = printing->preview;
    int pages = 0;
    // Each Next, Last, Prev and First is checked against page(). A Next on the last page leaves
    // the page where it is.
    prompts->show = [&](QDialog& dialog) {
        EXPECT_EQ(&dialog, preview);
        dialog.show();
        pages = preview->page_count();
        EXPECT_EQ(preview->page(), 1);
        EXPECT_EQ(preview->status_text(1), QStringLiteral(" Page: 1"));
        preview->command(QStringLiteral("Next"))->trigger();
        EXPECT_EQ(preview->status_text(1), QStringLiteral(" Page: 2"));
        preview->command(QStringLiteral("Last"))->trigger();
        EXPECT_EQ(preview->page(), pages);
        preview->command(QStringLiteral("Next"))->trigger();
        EXPECT_EQ(preview->page(), pages);
        preview->command(QStringLiteral("Prev"))->trigger();
        EXPECT_EQ(preview->page(), pages - 1);
        preview->command(QStringLiteral("First"))->trigger();
        EXPECT_EQ(preview->page(), 1);
        // Zooming: whole page, a click to 100 %, doubling, the menu's scales.
        EXPECT_TRUE(preview->whole_page());
        // From the whole page the first left click gives 100 and the second doubles it to 200.
        // Menu item 3 is "50%", and two right clicks then go 50 to 25 and hold at the floor of 25.
        preview->click(true);
        EXPECT_EQ(preview->scale(), 100);
        preview->click(true);
        EXPECT_EQ(preview->scale(), 200);
        // The menu order checked below is Whole page, Page width, 25%, 50%, and so on, so index 3
        // is 50%.
        preview->zoom_menu()->actions().at(3)->trigger(); // 50%
        EXPECT_EQ(preview->scale(), 50);
        preview->click(false);
        preview->click(false);
        EXPECT_EQ(preview->scale(), 25);
        preview->command(QStringLiteral("Zoom"))->trigger();
        EXPECT_TRUE(preview->whole_page());
        preview->command(QStringLiteral("Close"))->trigger();
        // Close ends the dialog, and its result code goes back to the command as the value of
        // run_dialog.
        return dialog.result();
    };
    data->action(QStringLiteral("FilePrintPreviewCmd"))->trigger();
    EXPECT_GT(pages, 2);
    // The job reports the same number of pages that the preview showed.
    EXPECT_EQ(printing->job.page_count(), pages);
    // A modified document prints with the marker in its title.
    EXPECT_EQ(printing->job.title, QStringLiteral("c++.cpp *"));
    EXPECT_TRUE(prompts->messages.isEmpty());

    QStringList menu;
    for (QAction* a : preview->zoom_menu()->actions())
        menu << a->text();
    EXPECT_EQ(menu.join(QLatin1Char(',')),
              QStringLiteral("Whole page,Page width,25%,50%,100%,200%,400%"));
    // Print is checked only for its shortcut, so its tip fields are null and the tip checks are
    // skipped for it.
    const struct {
        const char* name;
        const char* tip;
        const char* status;
        QKeySequence key;
    } commands[] = {
        {"First", "First", "Go to first page", QKeySequence(Qt::ALT | Qt::Key_F)},
        {"Prev", "Previous", "Go to previous page", QKeySequence(Qt::ALT | Qt::Key_P)},
        {"Next", "Next", "Go to next page", QKeySequence(Qt::ALT | Qt::Key_N)},
        {"Last", "Last", "Go to last page", QKeySequence(Qt::ALT | Qt::Key_L)},
        {"Zoom", "Zoom", "Zoom In/Out", QKeySequence(Qt::ALT | Qt::Key_Z)},
        {"Close", "Close", "Close Print Preview", QKeySequence(Qt::ALT | Qt::Key_C)},
        {"Print", nullptr, nullptr, QKeySequence(Qt::CTRL | Qt::Key_P)},
    };
    for (const auto& c : commands) {
        QAction* a = preview->command(QString::fromLatin1(c.name));
        ASSERT_NE(a, nullptr);
        if (c.tip != nullptr) {
            EXPECT_EQ(a->toolTip(), QString::fromLatin1(c.tip));
            EXPECT_EQ(a->statusTip(), QString::fromLatin1(c.status));
        }
        EXPECT_EQ(a->shortcut(), c.key);
    }
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print Preview"));
    // Hints reach status panel 0 with two blanks before them.
    QStatusTipEvent tip(QStringLiteral("Go to first page"));
    QApplication::sendEvent(preview, &tip);
    EXPECT_EQ(preview->status_text(0), QStringLiteral("  Go to first page"));
}

// The callback stands in for the print dialog and sets a PDF file, two copies and the page range 2
// to 3. Afterwards the file must exist, more than two pages must be counted and the copy count
// must read 1. When the dialog is rejected nothing is written.
TEST_F(Printing, PrintCommandPrintsAllPagesOnce) {
    QTemporaryDir dir;
    TMySynEdit* ed = main->OpenFile(QStringLiteral(QUILL_SAMPLES "/c++.cpp"), 1);
    ASSERT_NE(ed, nullptr);
    const QString pdf = dir.path() + QStringLiteral("/out.pdf");
    prompts->show = [&](QDialog& dialog) {
        // The print command hands its QPrintDialog to run_dialog, and the cast checks that type.
        EXPECT_NE(qobject_cast<QPrintDialog*>(&dialog), nullptr);
        // What the dialog would set: a file, two copies, pages 2 to 3.
        printing->job.printer().setOutputFormat(QPrinter::PdfFormat);
        printing->job.printer().setOutputFileName(pdf);
        printing->job.printer().setCopyCount(2);
        printing->job.printer().setFromTo(2, 3);
        return int(QDialog::Accepted);
    };
    data->action(QStringLiteral("FilePrintCmd"))->trigger();
    // The document is unmodified here, so the title has no " *", unlike in the preview test.
    EXPECT_EQ(printing->job.title, QStringLiteral("c++.cpp"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GT(printing->job.page_count(), 2);
    // The copy count reads 1 afterwards, although the callback set 2.
    EXPECT_EQ(printing->job.printer().copyCount(), 1);
    // Cancelled: nothing is printed.
    QFile::remove(pdf);
    prompts->show = [](QDialog&) { return int(QDialog::Rejected); };
    data->action(QStringLiteral("FilePrintCmd"))->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
}
