// The whole-project site on a small tree of real sources: every page parses
// with libxml2's HTML parser, every local link and anchor resolves, names and
// code are escaped, page names never leave the site's folder, and the exit
// status says whether every routine was charted whole.
#include "site/site.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace quill;
namespace fs = std::filesystem;

namespace {

// Creates missing parent folders first, since the stream cannot; binary mode writes the text byte
// for byte, so "\r\n" stays as given.
void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the whole file as bytes; an unopened stream gives an empty string rather than an
// exception, so a missing page shows up as a failed find().
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream b;
    b << in.rdbuf();
    return b.str();
}

// Parse errors other than the HTML 4 parser's unknown tags (svg, nav, section).
void collect_error(void* errors, const xmlError* error) {
    // The user pointer is the errors vector parse_page installs; a null message still counts,
    // recorded as "?".
    if (error->code != XML_HTML_UNKNOWN_TAG)
        static_cast<std::vector<std::string>*>(errors)->push_back(error->message ? error->message : "?");
}

// What one parsed page offers the link check; ids are a set, so anchor lookups go by value and
// repeated ids count once.
struct page {
    std::set<std::string> ids;
    std::vector<std::string> links; // href and src values
    std::vector<std::string> errors;
};

// Reads one file with the HTML parser, collecting errors only while this file is read, then
// gathers every id and every href or src value through XPath; HTML_PARSE_NONET keeps the parser
// off the network. A file that gives no document returns just "no document".
page parse_page(const fs::path& path) {
    page out;
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    xmlSetStructuredErrorFunc(&out.errors, [](void* user, xmlErrorPtr e) { collect_error(user, e); });
    htmlDocPtr doc = htmlCtxtReadFile(context, path.c_str(), "UTF-8", HTML_PARSE_NONET);
    // The handler points into this call's out, so it is removed before any later libxml2 work
    // could report into it.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc == nullptr) {
        out.errors.push_back("no document");
        htmlFreeParserCtxt(context);
        return out;
    }
    xmlXPathContextPtr xpath = xmlXPathNewContext(doc);
    // Runs one XPath expression and hands each matched node's text to take; for an attribute node
    // that text is its value, and each copy from xmlNodeGetContent is freed right after use.
    auto values = [&](const char* expression, auto&& take) {
        xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST expression, xpath);
        if (found != nullptr && found->nodesetval != nullptr)
            for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
                xmlChar* v = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
                take(std::string(reinterpret_cast<const char*>(v)));
                xmlFree(v);
            }
        xmlXPathFreeObject(found);
    };
    values("//@id", [&](std::string v) { out.ids.insert(v); });
    // The union takes both attributes, so chart hrefs such as "#L4" and the index's "search.js"
    // src are all checked.
    values("//@href | //@src", [&](std::string v) { out.links.push_back(v); });
    xmlXPathFreeContext(xpath);
    xmlFreeDoc(doc);
    htmlFreeParserCtxt(context);
    return out;
}

// Checks every page of a site; gives the problems found.
std::vector<std::string> check_site(const fs::path& root) {
    std::vector<std::string> problems;
    std::map<std::string, page> pages;
    // Only .html files are parsed; other files, such as scripts, are only checked to exist when
    // linked.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.path().extension() == ".html")
            pages[fs::weakly_canonical(entry.path()).string()] = parse_page(entry.path());
    for (const auto& [path, p] : pages) {
        for (const std::string& e : p.errors) problems.push_back(path + ": " + e);
        for (const std::string& link : p.links) {
            if (link.find("://") != std::string::npos) {
                problems.push_back(path + ": links outside: " + link);
                continue;
            }
            // Splits at the first '#': "f.html#L4" gives file "f.html" and anchor "L4", "#L4"
            // gives an empty file meaning this page, and without '#' substr(0, npos) takes the
            // whole link.
            const size_t hash = link.find('#');
            const std::string file = link.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
            const std::string target =
                file.empty() ? path : fs::weakly_canonical(fs::path(path).parent_path() / file).string();
            if (target.rfind(fs::weakly_canonical(root).string(), 0) != 0)
                problems.push_back(path + ": leaves the site: " + link);
            if (!fs::exists(target)) {
                problems.push_back(path + ": missing " + link);
                continue;
            }
            // An anchor must be an id on a parsed page, so an anchor into a non-HTML file is a
            // problem; the count test comes first, so operator[] never adds an entry to the map
            // being walked.
            if (!anchor.empty() && (pages.count(target) == 0 || pages[target].ids.count(anchor) == 0))
                problems.push_back(path + ": no anchor " + link);
        }
    }
    return problems;
}

// Each test gets its own folder, named by process id and test name, so parallel runs and separate
// tests do not share files; src holds the sources and out the built site.
class Site : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("quill-site-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        src = root / "project";
        out = root / "site";
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root, src, out;
};

} // namespace

TEST_F(Site, PagesParseLinksResolveAndNamesAreEscaped) {
    write(src / "lib" / "util.js", "// helpers\n"
                                   "function twice(x) {\n"
                                   "    if (x < 0) {\n"
                                   "        return 0;\n"
                                   "    }\n"
                                   "    return x * 2;\n"
                                   "}\n"
                                   "var half = function (y) {\n"
                                   "    return y / 2;\n"
                                   "};\n");
    // A hostile file name: markup characters in the name, shown escaped, and
    // a page name of safe characters only.
    write(src / "x<b>&\"q'.sh", "say() {\n    echo \"<i>\" && exit 1\n}\n");
    // Not a source file, so it gives no page and the result lists two files.
    write(src / "notes.txt", "not a source file\n");
    write(src / "skip" / "gen.js", "function g() {\n}\n");
    site_options options;
    options.sources = {src.string()};
    options.output = out.string();
    options.excludes = {"skip/*"};
    options.jobs = 2;
    const site_result result = build_site(options);
    ASSERT_TRUE(result.error.empty()) << result.error;
    ASSERT_EQ(result.files.size(), 2u);
    EXPECT_EQ(result.files[0].path, "project/lib/util.js");
    EXPECT_EQ(result.files[1].path, "project/x<b>&\"q'.sh");
    // After the "f2-" prefix each markup character becomes '_': "x<b>&\"q'.sh" turns into
    // "x_b___q_.sh".
    EXPECT_EQ(result.files[1].page, "f2-x_b___q_.sh.html");
    // Three routines: twice, the function assigned to half, and the shell's say; all are whole, so
    // the status is 0.
    EXPECT_EQ(result.routines, 3);
    EXPECT_EQ(result.whole, 3);
    EXPECT_EQ(result.exit_status(), 0);

    EXPECT_EQ(check_site(out), std::vector<std::string>{});
    const std::string index = read(out / "index.html");
    // The shown name escapes all five characters, with &#39; for the apostrophe, and the raw form
    // appears nowhere.
    EXPECT_NE(index.find("project/x&lt;b&gt;&amp;&quot;q&#39;.sh"), std::string::npos);
    EXPECT_EQ(index.find("x<b>"), std::string::npos);
    EXPECT_NE(index.find("<script src=\"search.js\">"), std::string::npos);
    const std::string shell_page = read(out / "files" / result.files[1].page);
    // Code is escaped too: the shell source's echo "<i>" becomes &quot;&lt;i&gt;&quot;, so no i
    // element enters the page.
    EXPECT_NE(shell_page.find("&quot;&lt;i&gt;&quot;"), std::string::npos);
    EXPECT_EQ(shell_page.find("<i>"), std::string::npos);
    // The chart's cells link to their code lines.
    const std::string js_page = read(out / "files" / result.files[0].page);
    EXPECT_NE(js_page.find("<svg"), std::string::npos);
    EXPECT_NE(js_page.find("<a href=\"#L4\">"), std::string::npos);
    EXPECT_NE(js_page.find("<div id=\"L4\">"), std::string::npos);
    EXPECT_NE(js_page.find("<span class=\"k\">function</span>"), std::string::npos);
}

TEST_F(Site, RoutinesThatFailOrEndEarlyGiveStatusThreeAndTheSummaryNamesThem) {
    // broken never closes its condition's parenthesis while fine is whole, so one of two routines
    // falls short.
    write(src / "bad.js", "function broken(x) {\n"
                          "    if (x {\n"
                          "}\n"
                          "function fine() {\n"
                          "    return 1;\n"
                          "}\n");
    site_options options;
    options.sources = {src.string()};
    options.output = out.string();
    options.jobs = 1;
    const site_result result = build_site(options);
    ASSERT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(result.routines, 2);
    EXPECT_EQ(result.whole, 1);
    EXPECT_EQ(result.failed + result.ends_early, 1);
    EXPECT_EQ(result.exit_status(), 3);
    const std::string summary = read(out / "summary.html");
    // The summary links only routines that fell short.
    EXPECT_NE(summary.find(">broken</a>"), std::string::npos);
    EXPECT_EQ(summary.find(">fine</a>"), std::string::npos);
    EXPECT_EQ(check_site(out), std::vector<std::string>{});
}

// Builds the same six sources with one worker and with three, then requires each file of the first
// site to be byte-identical to its namesake in the second.
TEST_F(Site, OneWorkerAndManyWriteTheSamePages) {
    for (int i = 0; i < 6; ++i)
        write(src / ("m" + std::to_string(i) + ".pl"),
              "sub a" + std::to_string(i) + " {\n    my $x = shift;\n    return $x + 1;\n}\n");
    site_options options;
    options.sources = {src.string()};
    options.output = (root / "one").string();
    options.jobs = 1;
    build_site(options);
    options.output = (root / "many").string();
    options.jobs = 3;
    build_site(options);
    for (const auto& entry : fs::recursive_directory_iterator(root / "one")) {
        if (!entry.is_regular_file()) continue;
        const fs::path other = root / "many" / fs::relative(entry.path(), root / "one");
        EXPECT_EQ(read(entry.path()), read(other)) << entry.path();
    }
}

// safe_file_name turns separators into '_', as well as a first character that is a dot, so
// "../../etc/passwd" becomes "_._.._etc_passwd" and cannot climb folders; an empty name becomes
// "_", and each of the two non-ASCII bytes becomes its own '_'.
TEST(SiteNames, OutsideTextNeverLeavesTheFolder) {
    struct name_case {
        const char* name;
        const char* safe;
    };
    const name_case cases[] = {{"a.js", "a.js"},
                               {"../../etc/passwd", "_._.._etc_passwd"},
                               {"..", "_."},
                               {"a/b\\c", "a_b_c"},
                               {"", "_"},
                               {"\xc3\xa4.js", "__.js"}};
    for (const name_case& c : cases) EXPECT_EQ(safe_file_name(c.name), c.safe) << c.name;
    EXPECT_EQ(safe_file_name(std::string(200, 'x')).size(), 80u);
}

// A source that does not exist gives an error and status 2, and the output folder is never
// created.
TEST(SiteFiles, AMissingSourceStopsTheRunBeforeAnythingIsWritten) {
    site_options options;
    options.sources = {"/nonexistent/quill-site-source"};
    options.output = (fs::temp_directory_path() / "quill-site-never").string();
    const site_result result = build_site(options);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(result.exit_status(), 2);
    EXPECT_FALSE(fs::exists(options.output));
}
