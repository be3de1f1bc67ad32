/*
 * Tests the HTML documentation writer end to end. run_html_documentation or THtmlDocGen writes a
 * site for the Shop or Forest model into a temporary folder, and check_site then parses every page
 * and drawing and checks their links. The tests then read image maps, PNG sizes and SVG links to
 * confirm that each diagram box points to its classifier's anchor. A second generator run, using a
 * picturer that draws nothing, supplies the id_of identifiers that the expected hrefs are built
 * from. The last test drives the same writer through the main module's command line and waits for
 * its close signal.
 */
#include "boxview/connectpanel.h"
#include "classdiagram/docgenerator.h"
#include "classdiagram/mainmodule.h"
#include "docgen/gui/htmldocs.h"
#include "docgen/gui/qtpicturer.h"
#include "docgen/htmldocgen.h"
#include "tests/docgen/shopmodel.h"
#include "tests/docgen/sitecheck.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace quill;
using namespace quill::testing;
namespace fs = std::filesystem;

namespace {

// One clickable region of an image map: its link target and its rectangle in picture pixels.
struct Area {
    std::string href;
    QRect rect;
};

// The areas of an image map page, in page order.
std::vector<Area> AreasOf(const fs::path& page) {
    // Only lines that begin with the area tag count, so the map must write one area per line; 12
    // is the length of the opening text up to the href's quote, and 8 is the length of coords=".
    std::ifstream in(page, std::ios::binary);
    std::vector<Area> out;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("<area href=\"", 0) != 0) continue;
        const auto href_end = line.find('"', 12);
        const auto coords = line.find("coords=\"") + 8;
        int l = 0, t = 0, r = 0, b = 0;
        // Fields that fail to parse stay 0. The two-point QRect is inclusive, so coords
        // 10,20,194,60 give a width of 185.
        std::sscanf(line.c_str() + coords, "%d,%d,%d,%d", &l, &t, &r, &b);
        out.push_back({line.substr(12, href_end - 12), QRect(QPoint(l, t), QPoint(r, b))});
    }
    return out;
}

// Builds the link a box should carry: the owning package's page with the classifier's id as
// anchor, as in p_<package id>.html#<class id>.
std::string Href(const THtmlDocGen& g, const TClassifier& c) {
    return "p_" + g.id_of(*c.owner()) + ".html#" + g.id_of(c);
}

TEST(HtmlDocs, SiteWithTheClassDiagramsPictures) {
    QTemporaryDir dir;
    Shop s;
    QString error;
    const QString folder = dir.filePath(QStringLiteral("site"));
    // Unlike the preview test, which passes true and no folder, this call writes into the named
    // folder; the error text is printed if writing fails.
    ASSERT_TRUE(run_html_documentation(s.model, folder, false, error)) << error.toStdString();
    const fs::path site = folder.toStdString();
    // An empty list means no parse errors, broken links or oversized pictures anywhere in the
    // site.
    EXPECT_EQ(check_site(site), std::vector<std::string>{});

    // The identifiers as the XMI gives them; a second run over the same model.
    struct none : TDiagramPicturer {
        // Renders nothing and only names a PNG per diagram, so this run fixes the identifiers
        // without drawing pictures.
        TDiagramPicture draw(const TAbstractPackage&, const std::string&, const std::string& base,
                             const TBoxLink&, int) override {
            return {base + ".png"};
        }
    } no_pictures;
    THtmlDocGen g(s.model, no_pictures);
    ASSERT_TRUE(g.run(dir.filePath(QStringLiteral("ids")).toStdString()));

    // The overview links a package page from every package box.
    const QImage overview(QString::fromStdString((site / "p_overview.png").string()));
    ASSERT_FALSE(overview.isNull());
    std::set<std::string> packages;
    // Each area must lie inside the rendered overview picture; hrefs are gathered into a set, so
    // repeated areas do not change the result.
    for (const Area& a : AreasOf(site / "p_overview_diagram.html")) {
        packages.insert(a.href);
        EXPECT_TRUE(overview.rect().contains(a.rect)) << a.href;
    }
    // Exactly three package pages are linked; the unknown package that holds String and int gets
    // no box link.
    EXPECT_EQ(packages, (std::set<std::string>{"p_" + g.id_of(s.shop) + ".html",
                                               "p_" + g.id_of(s.money) + ".html",
                                               "p_" + g.id_of(s.unnamed) + ".html"}));

    // A package's diagram links each box to its classifier's place, also for
    // a class of another package; the unknown package's class has no place.
    const std::string shop = "p_" + g.id_of(s.shop);
    const QImage picture(QString::fromStdString((site / (shop + ".png")).string()));
    ASSERT_FALSE(picture.isNull());
    std::set<std::string> hrefs;
    for (const Area& a : AreasOf(site / (shop + "_diagram.html"))) {
        hrefs.insert(a.href);
        EXPECT_TRUE(picture.rect().contains(a.rect)) << a.href;
        // With inclusive coordinates, this means every box area is at least 185 pixels wide.
        EXPECT_GE(a.rect.width(), 185) << a.href;
    }
    std::set<std::string> expected;
    // amount belongs to money, so its expected href points at money's page; String from the
    // unknown package is absent.
    for (const TClassifier* c : std::vector<const TClassifier*>{&s.priced, &s.base, &s.order,
                                                                &s.invoice, &s.odd, &s.amount})
        expected.insert(Href(g, *c));
    EXPECT_EQ(hrefs, expected);
}

TEST(HtmlDocs, DiagramsTooBigForAPictureBecomeDrawingsWithALinkPerBox) {
    QTemporaryDir dir;
    // Builds 300 classes in which class i's parent is class (i-1)/10, so C25 sits under C2; this
    // makes the big package's diagram far wider than the limit.
    Forest f(300);
    TQtDiagramPicturer picturer(f.model);
    THtmlDocGen g(f.model, picturer);
    // A diagram with a side above 3000 pixels is written as SVG instead of PNG.
    g.picture_side_limit = 3000;
    const fs::path site = dir.filePath(QStringLiteral("site")).toStdString();
    ASSERT_TRUE(g.run(site.string()));
    EXPECT_EQ(check_site(site), std::vector<std::string>{});

    const std::string big = "p_" + g.id_of(f.big), small = "p_" + g.id_of(f.small);
    const std::set<std::string> files = files_in(site);
    // The big package's diagram becomes an SVG with no PNG, while the small package keeps its PNG.
    EXPECT_TRUE(files.count(big + ".svg"));
    EXPECT_FALSE(files.count(big + ".png"));
    EXPECT_TRUE(files.count(small + ".png"));
    // Every PNG written, not only the small package's, must stay within the limit.
    for (const std::string& name : files) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
        const QImage png(QString::fromStdString((site / name).string()));
        EXPECT_LE(std::max(png.width(), png.height()), 3000) << name;
    }
    // The drawing's page shows it; each box links to its class's place.
    EXPECT_EQ(read_page(site / (big + "_diagram.html")).links,
              (std::vector<std::string>{big + ".svg", big + ".svg"}));
    // The drawing's a-element links are compared as a multiset, so each class must appear exactly
    // once among them.
    const site_page drawing = read_drawing(site / (big + ".svg"));
    EXPECT_EQ(drawing.errors, std::vector<std::string>{});
    std::multiset<std::string> expected;
    for (const TClass* c : f.classes)
        expected.insert(big + ".html#" + g.id_of(*c));
    EXPECT_EQ(std::multiset<std::string>(drawing.links.begin(), drawing.links.end()), expected);
    QSvgRenderer renderer(QString::fromStdString((site / (big + ".svg")).string()));
    ASSERT_TRUE(renderer.isValid());
    // The drawing keeps its full size rather than being scaled down to the limit.
    EXPECT_GT(std::max(renderer.viewBox().width(), renderer.viewBox().height()), 3000);
}

TEST(HtmlDocs, PreviewWritesIntoAFreshTemporaryFolder) {
    QTemporaryDir temp;
    // TMPDIR is redirected so the preview folder lands inside a directory the test owns. Only
    // EXPECT checks come before the restore at the end, so that line is always reached.
    const QByteArray old = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    Shop s;
    QString error;
    EXPECT_TRUE(run_html_documentation(s.model, QString(), true, error)) << error.toStdString();
    const fs::path folder = fs::path(temp.path().toStdString()) / "Kexplan0";
    EXPECT_TRUE(fs::exists(folder / "overview.html"));
    EXPECT_EQ(check_site(folder), std::vector<std::string>{});
    // Removing the program's temporary folders must delete the preview site along with them.
    TTempFolders::program().remove_all();
    EXPECT_FALSE(fs::exists(folder));
    qputenv("TMPDIR", old);
}

TEST(HtmlDocs, DocumentationSwitchWritesTheSite) {
    // Registration makes documentation available with a preview-capable generator; it is cleared
    // again at the end.
    register_html_documentation();
    ASSERT_TRUE(uml::documentation_available());
    ASSERT_TRUE(uml::registered_documentation_generator().preview);
    QTemporaryDir dir;
    QScrollArea area;
    // The scroll area takes ownership of the panel through setWidget, so the raw new needs no
    // delete.
    auto* panel = new TConnectPanel(&area);
    area.setWidget(panel);
    uml::TMainModule module(panel, nullptr, dir.filePath(QStringLiteral("qmu.ini")));
    QStringList messages;
    // Messages are collected so that a non-zero exit code prints what the module reported.
    module.show_message = [&messages](const QString& m) { messages << m; };
    QDir().mkpath(dir.filePath(QStringLiteral("src/zoo")));
    std::ofstream(dir.filePath(QStringLiteral("src/zoo/Dog.java")).toStdString())
        << "package zoo;\npublic class Dog extends Animal implements Pet {\n"
           "  private int legs; public Dog(String name) {} public void speak() {} }\n";
    std::ofstream(dir.filePath(QStringLiteral("src/zoo/Animal.java")).toStdString())
        << "package zoo;\npublic abstract class Animal { protected String name; }\n";
    std::ofstream(dir.filePath(QStringLiteral("src/zoo/Pet.java")).toStdString())
        << "package zoo;\npublic interface Pet { void speak(); }\n";
    QSignalSpy closing(&module, &uml::TMainModule::close_requested);
    // Only Dog.java is named, with -ddoc, and relative paths resolve against the temporary folder
    // given as the working path.
    module.run_command_line({QStringLiteral("src/zoo/Dog.java"), QStringLiteral("-ddoc")},
                            dir.path());
    // QSignalSpy::wait counts only emissions that happen while it waits, so close_requested must
    // come after run_command_line returns, within five seconds; its first argument is the exit
    // code.
    ASSERT_TRUE(closing.wait(5000));
    EXPECT_EQ(closing.at(0).at(0).toInt(), 0) << messages.join('\n').toStdString();
    const fs::path doc = dir.filePath(QStringLiteral("doc")).toStdString();
    EXPECT_TRUE(fs::exists(doc / "overview.html"));
    // The doc folder must hold exactly seven files.
    EXPECT_EQ(files_in(doc).size(), 7u);
    EXPECT_EQ(check_site(doc), std::vector<std::string>{});
    uml::set_documentation_generator({});
}

} // namespace
