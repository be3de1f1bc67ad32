/*
 * Tests the HTML documentation site built from an object model. THtmlDocGen writes a style sheet,
 * an overview page, and for each package a detail page, a picture and an image-map page. File
 * names are "p_" plus the generator's id_of for the entity. The fixture gives each test a fresh
 * temporary folder and keeps the generator alive, so ids can still be looked up after the run.
 * check_site then reports broken links, missing anchors and bad encoding in the written pages.
 * Other tests cover the hooks for choosing a folder, showing progress and opening files, as well
 * as preview folders, the PNG itself and the resource helpers.
 */
#include "classmodel/javaimporter.h"
#include "docgen/boxpicturer.h"
#include "docgen/docresources.h"
#include "docgen/htmldocgen.h"
#include "tests/docgen/shopmodel.h"
#include "tests/docgen/sitecheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace quill;
using namespace quill::testing;
namespace fs = std::filesystem;

namespace {

// Binary mode hands over the CRLF line ends that the image-map test compares, without translation.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class DocGenTest : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX inside the buffer, so the folder name is read back from the
    // edited pattern.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quill-docgen-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // The error_code overload keeps a failed removal from throwing out of TearDown.
    void TearDown() override {
        std::error_code e;
        fs::remove_all(dir_, e);
    }
    // Writes the site of the model into dir_/site; the generator stays for its identifiers.
    THtmlDocGen& Generate(const TObjectModel& model, doc_hooks hooks = {}) {
        // Replaces any earlier generator, so the returned reference holds only until the next
        // Generate or the end of the fixture.
        generator_ = std::make_unique<THtmlDocGen>(model, picturer_, std::move(hooks));
        EXPECT_TRUE(generator_->run((dir_ / "site").string()));
        return *generator_;
    }
    // With the default empty name this is the site folder itself.
    fs::path Site(const std::string& name = {}) const { return dir_ / "site" / name; }

    // A fresh folder per test, deleted with all its contents in TearDown.
    fs::path dir_;
    TBoxPicturer picturer_;
    // Kept after the run so id_of still gives the ids used in file names.
    std::unique_ptr<THtmlDocGen> generator_;
};

// A real Java source is imported, so the site's file set must be exactly the style sheet, the
// overview page, picture and map, and one page, picture and map for shop. Comparable and String
// have no source, so they appear as plain text.
TEST_F(DocGenTest, OneJavaPackageWritesExactlyTheListedFiles) {
    fs::create_directories(dir_ / "src");
    std::ofstream(dir_ / "src" / "Order.java")
        << "package shop;\n"
           "/** An order of goods. */\n"
           "public class Order extends Base implements Comparable {\n"
           "    private String note;\n"
           "    public int count(String what, Base from) { return 0; }\n"
           "}\n"
           "class Base { protected Order last; }\n";
    TObjectModel model;
    import_hooks quiet;
    TJavaImporter(model, quiet).BuildModelFrom({(dir_ / "src" / "Order.java").string()});
    ASSERT_NE(model.root().find_unit_package("shop", false), nullptr);

    THtmlDocGen& generator = Generate(model);
    const std::string p = "p_" + generator.id_of(*model.root().find_unit_package("shop", false));
    EXPECT_EQ(files_in(Site()),
              (std::set<std::string>{"styles.css", "overview.html", "p_overview.png",
                                     "p_overview_diagram.html", p + ".html", p + ".png",
                                     p + "_diagram.html"}));
    EXPECT_EQ(check_site(Site()), std::vector<std::string>{});
    // The imported types that no source defines stay plain names.
    const site_page page = read_page(Site(p + ".html"));
    EXPECT_TRUE(Contains(page.text, "Implements: Comparable"));
    EXPECT_TRUE(Contains(page.text, "note String private"));
}

// The written sheet must equal the embedded css resource byte for byte, and that resource must
// hold these class names and colours.
TEST_F(DocGenTest, StyleSheetIsTheStoredResourceWithItsClasses) {
    Shop s;
    Generate(s.model);
    const std::string css = ReadFile(Site("styles.css"));
    EXPECT_EQ(css, std::string(doc_resource(css_resource)));
    for (const char* rule :
         {".body", ".head", ".p_name", ".tableheader", ".ClassTableHeader", ".t_cell",
          "background: #FDE7C3", "background: #D46139", "font-family: arial, helvetica"})
        EXPECT_TRUE(Contains(css, rule)) << rule;
}

// Named packages appear by name, money before shop, each followed by its diagram link. The links
// pair each package page with its map page. The unknown package gets no page.
TEST_F(DocGenTest, OverviewListsNamedPackagesByName) {
    Shop s;
    THtmlDocGen& g = Generate(s.model);
    const site_page page = read_page(Site("overview.html"));
    EXPECT_EQ(page.text, "Package overview Package overview Diagram Package name "
                         "money Diagram shop Diagram");
    EXPECT_EQ(page.links, (std::vector<std::string>{
                              "styles.css", "p_overview_diagram.html",
                              "p_" + g.id_of(s.money) + ".html",
                              "p_" + g.id_of(s.money) + "_diagram.html",
                              "p_" + g.id_of(s.shop) + ".html",
                              "p_" + g.id_of(s.shop) + "_diagram.html"}));
    // The unnamed package still has its page.
    EXPECT_TRUE(fs::exists(Site("p_" + g.id_of(s.unnamed) + ".html")));
    EXPECT_FALSE(fs::exists(Site("p_" + g.id_of(s.model.unknown()) + ".html")));
}

// The raw HTML is checked for the charset and the escaped '&', the text for the order of the
// blocks, and the links for targets. An entity's anchor is its id. A classifier link is its
// owner's page plus '#' plus the classifier's id.
TEST_F(DocGenTest, DetailPageShowsRelationsMembersAndLinks) {
    Shop s;
    THtmlDocGen& g = Generate(s.model);
    const std::string shop = "p_" + g.id_of(s.shop);
    const std::string html = ReadFile(Site(shop + ".html"));
    const site_page page = read_page(Site(shop + ".html"));
    EXPECT_TRUE(Contains(html, "charset=UTF-8"));
    // Classes by name, then interfaces; each block with its anchor.
    const auto at = [&](const std::string& part) { return page.text.find(part); };
    EXPECT_LT(at("Base class"), at("Invoice class"));
    EXPECT_LT(at("Invoice class"), at("Order class"));
    EXPECT_LT(at("Order class"), at("Tom&Jerry(T) class"));
    EXPECT_LT(at("Tom&Jerry(T) class"), at("Priced interface"));
    EXPECT_TRUE(Contains(html, "Tom&amp;Jerry(T)"));
    for (const TModelEntity* e : std::vector<const TModelEntity*>{&s.base, &s.order, &s.priced})
        EXPECT_TRUE(page.anchors.count(g.id_of(*e))) << e->name();

    EXPECT_TRUE(Contains(page.text, "Package: shop Diagram Back to overview"));
    EXPECT_TRUE(Contains(page.text, "Base class Inherits from: String Subclasses: Order"));
    EXPECT_TRUE(Contains(page.text, "Order class Inherits from: Base Implements: Priced "
                                    "Attributes Name Type Visibility "
                                    "total Money private note String public "
                                    "Operations Name Parameters Returns Visibility "
                                    "price int count Currency in Money public"));
    EXPECT_TRUE(Contains(page.text, "Priced interface Implementing classes: Order Operations"));
    EXPECT_TRUE(Contains(page.text, "Invoice class Inherits from: Money"));

    const auto linked = [&](const TClassifier& c) {
        return "p_" + g.id_of(*c.owner()) + ".html#" + g.id_of(c);
    };
    const std::vector<std::string>& links = page.links;
    const auto has = [&](const std::string& l) {
        return std::find(links.begin(), links.end(), l) != links.end();
    };
    EXPECT_TRUE(has(shop + "_diagram.html"));
    EXPECT_TRUE(has("overview.html"));
    for (const TClassifier* c : std::vector<const TClassifier*>{&s.base, &s.priced, &s.amount,
                                                                &s.currency, &s.order})
        EXPECT_TRUE(has(linked(*c))) << c->name();
    // Types that no source defines are not linked.
    for (const TClassifier* c : std::vector<const TClassifier*>{&s.string, &s.integer})
        EXPECT_FALSE(has(linked(*c))) << c->name();
    EXPECT_EQ(check_site(Site()), std::vector<std::string>{});
}

// The map page has a fixed CRLF header and footer around the areas. The overview areas link the
// package pages in box order: shop, money, unnamed.
TEST_F(DocGenTest, ImageMapsLinkPackagesAndClassifierAnchors) {
    Shop s;
    THtmlDocGen& g = Generate(s.model);
    const std::string overview = ReadFile(Site("p_overview_diagram.html"));
    EXPECT_EQ(overview.substr(0, overview.find("<area")),
              "<html> <body>\r\n<img src=\"p_overview.png\" usemap=\"#map1\">\r\n"
              "<map name=\"map1\">\r\n");
    EXPECT_TRUE(overview.ends_with("</map>\r\n</body> </html>\r\n"));
    EXPECT_EQ(read_page(Site("p_overview_diagram.html")).links,
              (std::vector<std::string>{"p_overview.png", "p_" + g.id_of(s.shop) + ".html",
                                        "p_" + g.id_of(s.money) + ".html",
                                        "p_" + g.id_of(s.unnamed) + ".html"}));

    const std::string shop = "p_" + g.id_of(s.shop);
    const std::vector<std::string> links = read_page(Site(shop + "_diagram.html")).links;
    const auto href = [&](const TClassifier& c) {
        return "p_" + g.id_of(*c.owner()) + ".html#" + g.id_of(c);
    };
    // Box order: each class after the boxes it needs from other packages; the
    // ancestor from the unknown package has no page to link to.
    EXPECT_EQ(links, (std::vector<std::string>{shop + ".png", href(s.priced), href(s.base),
                                               href(s.order), href(s.amount), href(s.invoice),
                                               href(s.odd)}));
    const std::string map = ReadFile(Site(shop + "_diagram.html"));
    EXPECT_TRUE(Contains(map, "<area href=\"" + href(s.amount) + "\" shape=\"rect\" coords=\""));
    EXPECT_EQ(check_site(Site()), std::vector<std::string>{});
}

// Draws shop directly, without the generator. After the 8-byte signature, the PNG length and IHDR
// type put the big-endian width at byte 16 and the height at byte 20. Each area must lie inside
// the picture and be at least 185 by 41.
TEST_F(DocGenTest, AreasLieOnTheirBoxesInThePicture) {
    Shop s;
    TBoxPicturer picturer;
    const fs::path png = dir_ / "shop.png";
    const TDiagramPicture picture = picturer.draw(s.shop, dir_.string() + "/", "shop", {});
    EXPECT_EQ(picture.file, "shop.png");
    EXPECT_FALSE(picture.drawing);
    const std::vector<TDiagramArea>& areas = picture.boxes;
    ASSERT_EQ(areas.size(), 7u); // six of the package's classifiers and String
    const std::string bytes = ReadFile(png);
    ASSERT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
    // The uint8_t casts stop sign extension of bytes above 127 before the shifts.
    const auto u32 = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(bytes[at])) << 24) |
               (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint8_t(bytes[at + 3]);
    };
    const int width = static_cast<int>(u32(16)), height = static_cast<int>(u32(20));
    EXPECT_EQ(width, picture.width);
    EXPECT_EQ(height, picture.height);
    for (const TDiagramArea& a : areas) {
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.top, 0);
        EXPECT_LT(a.right, width);
        EXPECT_LT(a.bottom, height);
        EXPECT_GE(a.right - a.left + 1, 185);
        EXPECT_GE(a.bottom - a.top + 1, 41);
    }
}

// With the side limit lowered to 2000, the big package of the 200-class forest gets an SVG instead
// of a PNG, with one link per class. The small package keeps its PNG.
TEST_F(DocGenTest, HeadlessDrawingsOfTooBigDiagramsLinkEveryBox) {
    Forest f(200);
    THtmlDocGen g(f.model, picturer_);
    g.picture_side_limit = 2000;
    ASSERT_TRUE(g.run(Site().string()));
    EXPECT_EQ(check_site(Site()), std::vector<std::string>{});
    const std::string big = "p_" + g.id_of(f.big);
    EXPECT_FALSE(fs::exists(Site(big + ".png")));
    const site_page drawing = read_drawing(Site(big + ".svg"));
    EXPECT_EQ(drawing.errors, std::vector<std::string>{});
    EXPECT_EQ(drawing.links.size(), f.classes.size());
    EXPECT_TRUE(fs::exists(Site("p_" + g.id_of(f.small) + ".png")));
}

// A slash is added unless the folder already ends with one.
TEST(DocFolder, FolderEndingRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/site", "/tmp/site/"},
        {"/tmp/site/", "/tmp/site/"},
        {"site", "site/"},
        // A colon is part of a Linux folder name, not a drive.
        {"/tmp/site:", "/tmp/site:/"},
    };
    for (const auto& [folder, expected] : cases)
        EXPECT_EQ(with_folder_end(folder), expected) << folder;
}

// Kexplan0 exists, so the preview takes Kexplan1, records it in TTempFolders and passes its
// overview page to open_file.
TEST_F(DocGenTest, PreviewTakesTheFirstFreeTemporaryFolderAndOpensTheOverview) {
    TTempFolders folders;
    fs::create_directories(dir_ / "Kexplan0");
    std::vector<std::string> opened;
    doc_hooks hooks;
    hooks.open_file = [&](const std::string& path) { opened.push_back(path); };
    Shop s;
    THtmlDocGen g(s.model, picturer_, hooks);
    g.preview = true;
    g.temp_folders = &folders;
    g.temp_parent = dir_.string();
    ASSERT_TRUE(g.run());
    const std::string folder = (dir_ / "Kexplan1").string() + "/";
    EXPECT_EQ(g.output_folder(), folder);
    EXPECT_EQ(opened, std::vector<std::string>{folder + "overview.html"});
    EXPECT_EQ(folders.folders(), std::vector<std::string>{(dir_ / "Kexplan1").string()});
    // At the end of the program the folder and its files go; others stay.
    folders.remove_all();
    EXPECT_FALSE(fs::exists(dir_ / "Kexplan1"));
    EXPECT_TRUE(fs::exists(dir_ / "Kexplan0"));
}

// Kexplan0 through Kexplan50 all exist, so the run throws and records no folder. Freeing Kexplan50
// lets create take that name.
TEST_F(DocGenTest, FiftyOneExistingTemporaryFoldersFailThePreview) {
    for (int n = 0; n < 51; ++n)
        fs::create_directories(dir_ / ("Kexplan" + std::to_string(n)));
    TTempFolders folders;
    Shop s;
    THtmlDocGen g(s.model, picturer_);
    g.preview = true;
    g.temp_folders = &folders;
    g.temp_parent = dir_.string();
    try {
        g.run();
        FAIL() << "the run should fail";
    } catch (const docgen_error& e) {
        EXPECT_STREQ(e.what(), "Failed to create temp directory");
    }
    EXPECT_TRUE(folders.folders().empty());
    // With one name free, that one is taken.
    fs::remove(dir_ / "Kexplan50");
    EXPECT_EQ(folders.create(dir_.string()), (dir_ / "Kexplan50").string() + "/");
}

// The browser starts at the settings file's folder with a trailing slash. A cancelled choice makes
// run return false before any progress window opens or any file is written.
TEST_F(DocGenTest, FolderBrowserStartsAtTheSettingsFileAndCancelWritesNothing) {
    Shop s;
    s.model.root().set_settings_file((dir_ / "src" / "Shop.kexPlan").string());
    std::vector<std::string> starts;
    int progress_windows = 0;
    doc_hooks hooks;
    hooks.choose_folder = [&](const std::string& start) -> std::optional<std::string> {
        starts.push_back(start);
        return std::nullopt;
    };
    hooks.start_progress = [&](const std::string&, int) -> std::unique_ptr<import_progress> {
        ++progress_windows;
        return nullptr;
    };
    THtmlDocGen g(s.model, picturer_, hooks);
    EXPECT_FALSE(g.run());
    EXPECT_EQ(starts, std::vector<std::string>{(dir_ / "src").string() + "/"});
    EXPECT_EQ(progress_windows, 0);
    EXPECT_EQ(files_in(dir_), std::set<std::string>{});
}

// counting adds one per step to the caller's int. The run must announce 3 steps, make exactly 3,
// and write into the chosen folder.
TEST_F(DocGenTest, ProgressWindowStepsOncePerPackage) {
    struct counting : import_progress {
        int& steps;
        explicit counting(int& s) : steps(s) {}
        void step() override { ++steps; }
    };
    int steps = 0, planned = -1;
    std::string caption;
    doc_hooks hooks;
    hooks.start_progress = [&](const std::string& c, int n) -> std::unique_ptr<import_progress> {
        caption = c;
        planned = n;
        return std::make_unique<counting>(steps);
    };
    hooks.choose_folder = [&](const std::string&) -> std::optional<std::string> {
        return (dir_ / "chosen").string();
    };
    fs::create_directories(dir_ / "chosen");
    Shop s;
    THtmlDocGen g(s.model, picturer_, hooks);
    ASSERT_TRUE(g.run());
    EXPECT_EQ(caption, "Generating documentation...");
    EXPECT_EQ(planned, 3);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(fs::exists(dir_ / "chosen" / "overview.html"));
}

// A path below a regular file cannot become a folder, so run throws docgen_error. A missing chain
// of folders is created.
TEST_F(DocGenTest, FilesThatCannotBeWrittenEndTheRun) {
    Shop s;
    std::ofstream(dir_ / "file") << "x";
    THtmlDocGen g(s.model, picturer_);
    EXPECT_THROW(g.run((dir_ / "file" / "folder").string()), docgen_error);
    // A folder that does not exist yet is made.
    EXPECT_TRUE(g.run((dir_ / "new" / "folder").string()));
    EXPECT_TRUE(fs::exists(dir_ / "new" / "folder" / "overview.html"));
}

// Per file, errors come in link order. The image pointing at an existing file passes. The 0xFF
// byte makes b.html invalid UTF-8, which the parser reports with its own message.
TEST_F(DocGenTest, SiteCheckFindsWhatABrowserWouldMiss) {
    fs::create_directories(Site());
    std::ofstream(Site("a.html")) << "<html><body><a href=\"b.html#x\">b</a><a href=\"c.html\">c</a>"
                                     "<img src=\"a.html\"><a href=\"#here\">h</a></body></html>";
    std::ofstream(Site("b.html")) << "<html><body><a id=\"y\"></a><p>\xFF</p></body></html>";
    EXPECT_EQ(check_site(Site()),
              (std::vector<std::string>{"a.html: link to a missing anchor: b.html#x",
                                        "a.html: link to a missing file: c.html",
                                        "a.html: link to a missing anchor: #here",
                                        "b.html: line 1: Input is not proper UTF-8, indicate encoding !"}));
}

// Both embedded stylesheets load. Unfinished text and a document that is no stylesheet are
// refused.
TEST(DocResources, StylesheetsLoadAndBrokenTextDoesNot) {
    TXslStylesheet sheet;
    EXPECT_TRUE(sheet.load_text(doc_resource(overview_xsl_resource)));
    EXPECT_TRUE(sheet.load_text(doc_resource(detail_xsl_resource)));
    EXPECT_FALSE(sheet.load_text("<xsl:stylesheet"));
    EXPECT_FALSE(sheet.load_text("<root/>"));
}

// Input that is not valid UTF-8 is re-encoded as Latin-1, valid UTF-8 passes unchanged, and a lone
// trailing lead byte makes the input invalid.
TEST(DocResources, NamesOfLatin1SourcesBecomeUtf8) {
    EXPECT_EQ(as_utf8("Gr\xF6\xDF" "e"), "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(as_utf8("Gr\xC3\xB6\xC3\x9F" "e"), "Gr\xC3\xB6\xC3\x9F" "e");
    EXPECT_EQ(as_utf8("a\xC3"), "a\xC3\x83");
}

} // namespace
