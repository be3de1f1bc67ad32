// The Visio exporter on the C++ sample's process_orders, with the shipped
// stencils and template; the drawings are opened by LibreOffice.
#include "export/visioexport.h"

#include "export/stencils.h"
#include "layout/xmls2script.h"
#include "office/documents.h"
#include "office/xmldoc.h"
#include "statement/region.h"
#include "tests/support/chart_fixture.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace quill;
namespace fs = std::filesystem;
using office::attribute;
using office::descendants;

namespace {

// The routine process_orders of the C++ sample: its body, lines 158 to 222.
struct sample_routine {
    // The converted flowchart that every export in this file draws; request_for stores only a
    // pointer to it, so the sample_routine must outlive each export call.
    document_chart_state chart;
    // The routine's first line in the sample file. It is passed as the request's begin_line, so
    // line numbers in the drawing count from 158 rather than from 1.
    int begin_line = 158;
    sample_routine() {
        const std::string text = fixtures::slurp(QUILL_SAMPLES "/c++.cpp");
        code_region region;
        // EXPECT rather than ASSERT: a failed region still lets the constructor finish, and the
        // tests then fail on their own checks.
        EXPECT_TRUE(region_of_lines(text, 158, 222, region));
        chart = fixtures::converted_chart(region.text);
        // The shape and connector counts of 56 and 59 checked below are taken at this level.
        chart.chart_level = 0;
        chart.function_name = "process_orders";
    }
};

// Writes the shipped template and stencil files into a temporary folder. Holding the temp_folder
// as a member keeps those files on disk for as long as the object lives.
struct shipped {
    fixtures::temp_folder dir;
    std::string stencils;
    shipped() {
        std::string error;
        EXPECT_TRUE(write_shipped_files(dir.path.string(), error)) << error;
        // file() joins a name to this string without adding a separator, so stencil_folder must
        // supply its own trailing separator for the result to point inside the folder.
        stencils = (dir.path / stencil_folder).string();
    }
    std::string file(std::string_view name) const { return stencils + std::string(name); }
};

// Builds a request with the sample's chart, the shipped template and the with-code stencil, and
// the output path. It sets the start keyword to the routine's name, which is the text expected on
// the start shape.
visio_export_request request_for(sample_routine& s, const shipped& files, const fs::path& out) {
    visio_export_request r;
    r.chart = &s.chart;
    r.begin_line = s.begin_line;
    r.template_path = files.file(visio_template_file);
    r.stencil_path = files.file(stencil_with_code_file);
    r.output_path = out.string();
    r.file_name = "c++.cpp";
    r.function_name = "process_orders";
    r.keywords[skStart] = "process_orders";
    return r;
}

// One Shape element read back from page1.xml. A numeric field stays NAN when the shape has no cell
// of that name.
struct page_shape {
    int id = 0;
    std::string master; // its master's name
    double pin_x = 0, pin_y = 0, width = 0, height = 0;
    std::string text;
};

// Keeps the whole package as well, so a test can look at any part after the shapes and connects
// have been extracted.
struct read_drawing {
    office::package pkg;
    std::vector<page_shape> shapes;
    std::vector<std::map<std::string, std::string>> connects;
    std::string page_name;
    double page_width = 0, page_height = 0;
};

// Returns the V attribute of the first Cell child whose N attribute equals name, or NAN if there
// is none. std::stod throws if that V is not numeric.
double number(xmlNodePtr shape, const char* name) {
    for (xmlNodePtr c : office::children(shape, "Cell"))
        if (attribute(c, "N") == name) return std::stod(attribute(c, "V"));
    return NAN;
}

// Reads only the first page: its name and size come from pages.xml, and its shapes and connects
// from page1.xml. Each shape's master ID is turned into that master's NameU, so tests can compare
// masters against shape_names.
read_drawing read_back(const fs::path& file) {
    read_drawing d;
    d.pkg = office::package::read_file(file.string());
    EXPECT_EQ(fixtures::first_bad_xml_part(d.pkg), "");
    std::map<std::string, std::string> master_names;
    // A drawing without a masters part is still read; every shape then gets an empty master name.
    if (d.pkg.has_part("visio/masters/masters.xml")) {
        const office::xml_doc masters(d.pkg.part("visio/masters/masters.xml"), "masters");
        for (xmlNodePtr m : office::children(masters.root(), "Master"))
            master_names[attribute(m, "ID")] = attribute(m, "NameU");
    }
    const office::xml_doc pages(d.pkg.part("visio/pages/pages.xml"), "pages");
    xmlNodePtr page = office::first_child(pages.root(), "Page");
    d.page_name = attribute(page, "Name");
    d.page_width = number(office::first_child(page, "PageSheet"), "PageWidth");
    d.page_height = number(office::first_child(page, "PageSheet"), "PageHeight");
    const office::xml_doc contents(d.pkg.part("visio/pages/page1.xml"), "page");
    for (xmlNodePtr s : office::children(office::first_child(contents.root(), "Shapes"), "Shape")) {
        page_shape shape;
        shape.id = std::stoi(attribute(s, "ID"));
        // operator[] yields an empty name for a shape whose Master attribute is absent or unknown,
        // such as the template's header shape.
        shape.master = master_names[attribute(s, "Master")];
        shape.pin_x = number(s, "PinX");
        shape.pin_y = number(s, "PinY");
        shape.width = number(s, "Width");
        shape.height = number(s, "Height");
        shape.text = office::text_of(office::first_child(s, "Text"));
        d.shapes.push_back(shape);
    }
    // Connect rows are collected in document order. The tests rely on a begin row followed by an
    // end row for each connector, in connector order.
    for (xmlNodePtr c : descendants(contents.root(), "Connect")) {
        std::map<std::string, std::string> row;
        for (const char* a : {"FromSheet", "FromCell", "ToSheet", "ToCell", "ToPart"})
            row[a] = attribute(c, a);
        d.connects.push_back(row);
    }
    return d;
}

} // namespace

TEST(VisioExport, ProcessOrdersOnItsPage) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    txml2script engine;
    visio_export_request r = request_for(s, files, out.path / "c++.cpp-process_orders.vsdx");
    // With fitting off, the page stays at the template's 8.5 by 11 inches, so absolute positions
    // can be checked.
    r.fit_height = r.fit_width = false; // keep the template's page to check positions
    const visio_export_result done = export_visio(r, engine);
    ASSERT_TRUE(done.saved) << done.error;
    EXPECT_TRUE(done.chart_drawn);
    EXPECT_TRUE(done.show);
    EXPECT_TRUE(done.messages.empty());
    // ASSERT here, because the shape indexing below depends on these exact counts.
    ASSERT_EQ(engine.cells.size(), 56u);
    ASSERT_EQ(engine.connectors.size(), 59u);
    EXPECT_EQ(done.shapes, 56);
    EXPECT_EQ(done.connectors, 59);
    EXPECT_EQ(done.shapes_skipped + done.connectors_skipped, 0);

    const read_drawing d = read_back(r.output_path);
    EXPECT_EQ(d.page_name, "c++.cpp:process_orders");
    EXPECT_DOUBLE_EQ(d.page_width, 8.5);
    EXPECT_DOUBLE_EQ(d.page_height, 11);
    // The template's header, then one shape per cell in cell order, then the connectors.
    ASSERT_EQ(d.shapes.size(), 1u + 56 + 59);
    EXPECT_EQ(d.shapes[0].text, "Flowchart of c++.cpp : process_orders");
    for (std::size_t i = 0; i < engine.cells.size(); ++i)
        EXPECT_EQ(d.shapes[1 + i].master, shape_names[engine.cells[i].kind]) << "cell " << i;
    for (std::size_t i = 0; i < engine.connectors.size(); ++i)
        EXPECT_EQ(d.shapes[57 + i].master, shape_names[engine.connectors[i].kind]) << "line " << i;

    // The first cells: the start "{" (row 1) and three lines of code (row 3)
    // in the main column, centred on the page below the 0.5-inch header.
    // Rows 0 to 2 are 0.4 high; row 3 holds four lines: 0.12 * 4 + 0.15.
    const page_shape& start = d.shapes[1];
    EXPECT_EQ(start.text, "{");
    // Half of the 8.5-inch page width: the main column is centred.
    EXPECT_NEAR(start.pin_x, 4.25, 1e-6);
    // Row 0 is 0.4 high, and row 1's centre lies a further 0.2 down, so 0.6 below the header: 11 -
    // 0.5 - 0.6 = 9.9.
    EXPECT_NEAR(start.pin_y, 11 - 0.5 - 0.6, 1e-6);
    // One character: the horizontal space and the master's text margins.
    EXPECT_NEAR(start.width, 0.2 + 0.05 + 0.05, 1e-6);
    EXPECT_NEAR(start.height, 0.27, 1e-6);
    const page_shape& code = d.shapes[2];
    EXPECT_EQ(code.text,
              "int processed = 0;\n    std::size_t index = 0;\n"
              "    /* Orders are handled in arrival order; rejected ones stay in the list\n"
              "       with a zero total so the caller can still print them. */");
    EXPECT_NEAR(code.pin_x, 4.25, 1e-6);
    // Rows 0 to 2 take 1.2, and row 3 is 0.12 * 4 + 0.15 = 0.63 high, so its centre lies 1.2 +
    // 0.315 = 1.515 below the header: pin_y = 8.985.
    EXPECT_NEAR(code.pin_y, 11 - 0.5 - (1.2 + 0.63 / 2), 1e-6);
    EXPECT_NEAR(code.height, 0.63, 1e-6);
    // 74 characters at 0.07 each plus 0.1 gives a width of 5.28.
    EXPECT_NEAR(code.width, 0.07 * 74 + 0.1, 1e-6); // its longest line, the comment's first

    // Every connector is glued at both ends, to the sides the layout names.
    ASSERT_EQ(d.connects.size(), 2u * 59);
    // A layout side number from 0 to 3 indexes this table to give the glue cell the connect row
    // must name.
    const char* const side_cells[] = {"Connections.X1", "Connections.X2", "Connections.X3",
                                      "Connections.X4"};
    for (std::size_t i = 0; i < engine.connectors.size(); ++i) {
        const layout_connector& x = engine.connectors[i];
        const auto& begin = d.connects[2 * i];
        const auto& end = d.connects[2 * i + 1];
        // Even rows are the begin ends (BeginX) and odd rows the end ends (EndX); both are sheets
        // of the connector's own shape.
        EXPECT_EQ(begin.at("FromSheet"), std::to_string(d.shapes[57 + i].id));
        EXPECT_EQ(begin.at("FromCell"), "BeginX");
        EXPECT_EQ(begin.at("ToCell"), side_cells[x.from_side]) << "line " << i;
        EXPECT_EQ(end.at("FromCell"), "EndX");
        EXPECT_EQ(end.at("ToCell"), side_cells[x.to_side]) << "line " << i;
    }
    // The first connector joins the start and the code shape.
    EXPECT_EQ(d.connects[0].at("ToSheet"), std::to_string(start.id));
    EXPECT_EQ(d.connects[1].at("ToSheet"), std::to_string(code.id));
    // True and false lines carry their keywords, other lines nothing.
    for (std::size_t i = 0; i < engine.connectors.size(); ++i) {
        // The keyword texts are compared exactly, and every other kind of line must carry empty
        // text.
        const char* keyword = engine.connectors[i].kind == skTrueLine    ? "True"
                              : engine.connectors[i].kind == skFalseLine ? "False"
                                                                         : "";
        EXPECT_EQ(d.shapes[57 + i].text, keyword) << "line " << i;
    }
    fixtures::expect_drawings_render({r.output_path});
}

TEST(VisioExport, LibreOfficeShowsEveryShapeTextAndTheHeader) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    struct run {
        const char* file;
        bool keyword, lines, code;
        bool centre;
    };
    // Two option sets: code only, and keywords with line numbers centred. The second run also
    // switches to the stencil without code.
    const run runs[] = {{"code.vsdx", false, false, true, false},
                        {"keywords.vsdx", true, true, false, true}};
    std::vector<fs::path> written;
    for (const run& c : runs) {
        txml2script engine;
        visio_export_request r = request_for(s, files, out.path / c.file);
        r.show_keyword = c.keyword;
        r.show_line_numbers = c.lines;
        r.show_code = c.code;
        r.centre = c.centre;
        if (!c.code) r.stencil_path = files.file(stencil_without_code_file);
        const visio_export_result done = export_visio(r, engine);
        ASSERT_TRUE(done.saved) << done.error;
        // Fitting is left at the request's defaults here, and both runs are expected to fit the
        // page.
        EXPECT_TRUE(done.page_fitted);
        written.push_back(r.output_path);
    }
    // The renderings stay in the build folder for a look.
    const fs::path looks = fs::path(QUILL_TEST_OUTPUT);
    fs::create_directories(looks);
    fixtures::expect_drawings_render(written, looks);
}

// Each absent master gives one message. Shapes needing it are skipped, along with connectors that
// lose a master or an end shape, while the rest is still saved.
TEST(VisioExport, MissingMastersAreToldOneByOneAndTheDrawingGoesOn) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    // A stencil without "if" and "connector".
    office::package stencil = make_stencil(true);
    {
        office::xml_doc masters(stencil.part("visio/masters/masters.xml"), "masters");
        for (xmlNodePtr m : office::children(masters.root(), "Master"))
            if (attribute(m, "NameU") == "if" || attribute(m, "NameU") == "connector")
                office::remove_node(m);
        // The edited masters XML is put back into the package before the stencil is saved.
        stencil.set_part("visio/masters/masters.xml", masters.to_string());
    }
    const fs::path stencil_file = out.path / "partial.vssx";
    stencil.save(stencil_file.string(), false);

    txml2script engine;
    visio_export_request r = request_for(s, files, out.path / "partial.vsdx");
    r.stencil_path = stencil_file.string();
    const visio_export_result done = export_visio(r, engine);
    ASSERT_TRUE(done.saved) << done.error;
    // One message per removed master, in this order.
    EXPECT_EQ(done.messages, (std::vector<std::string>{"stencil if do not exists",
                                                       "stencil connector do not exists"}));
    int ifs = 0, lines_lost = 0;
    // Maps a cell's (col, row) to whether that cell is an if, so connector ends can be looked up.
    std::map<std::pair<int, int>, bool> is_if;
    for (const auto& c : engine.cells) {
        ifs += c.kind == skIf;
        is_if[{c.col, c.row}] = c.kind == skIf;
    }
    for (const auto& x : engine.connectors)
        lines_lost +=
            x.kind == skConnector || is_if[{x.from_col, x.from_row}] || is_if[{x.to_col, x.to_row}];
    // Guards against the test passing trivially on a chart with no if cells.
    EXPECT_GT(ifs, 0);
    EXPECT_EQ(done.shapes_skipped, ifs);
    EXPECT_EQ(done.shapes, 56 - ifs);
    EXPECT_EQ(done.connectors_skipped, lines_lost);
    EXPECT_EQ(done.connectors, 59 - lines_lost);
    // The page still holds the header plus every shape and connector that was drawn.
    EXPECT_EQ(read_back(r.output_path).shapes.size(), 1u + done.shapes + done.connectors);
    fixtures::expect_drawings_render({r.output_path});
}

TEST(VisioExport, BadFilesGiveAClearMessageAndNoFile) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    // The folder is made writable first; the checks below rely on it being allowed to hold files.
    fs::permissions(out.path, fs::perms(0755));
    std::ofstream(out.path / "text.vsdx") << "not a drawing";
    const std::string not_package = (out.path / "text.vsdx").string();
    struct bad_case {
        const char* name;
        std::string template_path, stencil_path;
        const char* says;
    };
    // Each case names a substring the error must contain: the bad file's name, or the wording for
    // a package of the wrong kind.
    const bad_case cases[] = {
        {"template is text", not_package, files.file(stencil_with_code_file), "text.vsdx"},
        {"stencil is text", files.file(visio_template_file), not_package, "text.vsdx"},
        {"template is a workbook", files.file(workbook_template_file),
         files.file(stencil_with_code_file), "holds no Visio document"},
        {"no template", (out.path / "none.vsdx").string(), files.file(stencil_with_code_file),
         "none.vsdx"},
    };
    for (const auto& c : cases) {
        txml2script engine;
        visio_export_request r = request_for(s, files, out.path / "out.vsdx");
        r.template_path = c.template_path;
        r.stencil_path = c.stencil_path;
        const visio_export_result done = export_visio(r, engine);
        EXPECT_FALSE(done.saved) << c.name;
        EXPECT_TRUE(done.error.starts_with("Can't connect to Microsoft Visio \n")) << done.error;
        EXPECT_NE(done.error.find(c.says), std::string::npos) << c.name << ": " << done.error;
        // A failed export leaves no output file behind.
        EXPECT_FALSE(fs::exists(r.output_path)) << c.name;
    }

    // An output folder that refuses writing: the error names the file, and
    // nothing is left there.
    fs::create_directory(out.path / "locked");
    // A read-only folder. The export runs through fixtures::in_child, and its status is 0 only if
    // saving failed with the file named in the error.
    fs::permissions(out.path / "locked", fs::perms(0555));
    fs::permissions(files.dir.path, fs::perms(0755));
    const int status = fixtures::in_child(true, [&] {
        txml2script engine;
        const visio_export_result done =
            export_visio(request_for(s, files, out.path / "locked" / "x.vsdx"), engine);
        return !done.saved && done.error.find("x.vsdx") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    // No partial file is left in the locked folder.
    EXPECT_TRUE(fs::is_empty(out.path / "locked"));

    // An existing output file is never overwritten.
    std::ofstream(out.path / "there.vsdx") << "keep me";
    txml2script engine;
    const visio_export_result done =
        export_visio(request_for(s, files, out.path / "there.vsdx"), engine);
    EXPECT_FALSE(done.saved);
    // The existing content survives byte for byte.
    EXPECT_EQ(fixtures::slurp(out.path / "there.vsdx"), "keep me");
}

TEST(VisioExport, PageFittingFollowsVersionAndTheOnlyIfRules) {
    sample_routine s;
    shipped files;
    fixtures::temp_folder out;
    // A tall and wide template page: no fitting is needed when "only if" is on.
    office::visio_drawing big = office::visio_drawing::read_file(files.file(visio_template_file));
    // A page of 40 by 60 inches, large enough that the only-if rules leave it alone.
    big.set_page_size(40, 60);
    const fs::path big_template = out.path / "big.vsdx";
    big.save(big_template.string(), false);

    struct fit_case {
        const char* name;
        const char* version;
        bool only_if;
        bool big_page;
        bool fitted;
    };
    int n = 0;
    std::vector<fs::path> written;
    // The version text's major number and the only-if flags decide fitting: 6.0 is never fitted,
    // whatever the page.
    for (const auto& c :
         {fit_case{"Visio 2000 never fits", "6.0", false, false, false},
          fit_case{"later versions fit a small page", "10.0", true, false, true},
          fit_case{"a page large enough stays", "16.0", true, true, false},
          fit_case{"without only-if a large page shrinks", "16.0", false, true, true}}) {
        txml2script engine;
        visio_export_request r =
            request_for(s, files, out.path / ("fit" + std::to_string(n++) + ".vsdx"));
        r.version_text = c.version;
        r.only_if_short = r.only_if_narrow = c.only_if;
        if (c.big_page) r.template_path = big_template.string();
        const visio_export_result done = export_visio(r, engine);
        ASSERT_TRUE(done.saved) << done.error;
        written.push_back(r.output_path);
        EXPECT_EQ(done.page_fitted, c.fitted) << c.name;
        const read_drawing d = read_back(r.output_path);
        // The expected page size is the template's when nothing was fitted.
        const double page_w = c.big_page ? 40 : 8.5, page_h = c.big_page ? 60 : 11;
        if (!c.fitted) {
            EXPECT_DOUBLE_EQ(d.page_width, page_w) << c.name;
            EXPECT_DOUBLE_EQ(d.page_height, page_h) << c.name;
            // The start stays centred on the page below the header.
            EXPECT_NEAR(d.shapes[1].pin_x, page_w / 2, 1e-6) << c.name;
            // Unfitted pages keep the start 0.6 below the 0.5-inch header and centred across,
            // whatever the page size.
            EXPECT_NEAR(d.shapes[1].pin_y, page_h - 0.5 - 0.6, 1e-6) << c.name;
            continue;
        }
        // The page is 0.2 inch larger than everything on it, which starts 0.1 inch in.
        office::visio_drawing back = office::visio_drawing::read_file(r.output_path);
        // The bounds of everything drawn. A fitted page leaves a 0.1-inch margin on each side,
        // hence the 0.2 added to each size.
        const office::vbounds all = back.measure();
        EXPECT_NEAR(all.left, 0.1, 1e-6) << c.name;
        EXPECT_NEAR(all.bottom, 0.1, 1e-6) << c.name;
        EXPECT_NEAR(d.page_width, all.width() + 0.2, 1e-6) << c.name;
        EXPECT_NEAR(d.page_height, all.height() + 0.2, 1e-6) << c.name;
    }
    fixtures::expect_drawings_render(written);
}

TEST(VisioExport, ADocumentWithoutAFlowchartGetsItsPageNamedOnly) {
    shipped files;
    fixtures::temp_folder out;
    sample_routine s;
    // With no statement XML there is no flowchart. The drawing is still saved, holding only the
    // named page and the header shape.
    s.chart.statement_xml.clear();
    txml2script engine;
    const visio_export_result done =
        export_visio(request_for(s, files, out.path / "empty.vsdx"), engine);
    ASSERT_TRUE(done.saved) << done.error;
    EXPECT_FALSE(done.chart_drawn);
    EXPECT_FALSE(done.show); // Visio stayed invisible
    const read_drawing d = read_back(out.path / "empty.vsdx");
    EXPECT_EQ(d.page_name, "c++.cpp:process_orders");
    ASSERT_EQ(d.shapes.size(), 1u);
    EXPECT_EQ(d.shapes[0].text, "Flowchart of c++.cpp : process_orders");
    fixtures::expect_drawings_render({out.path / "empty.vsdx"});
}

TEST(VisioExport, VersionsAndRightAngledRoutes) {
    // The leading integer before any dot. Text with no leading number, or empty text, gives 0.
    for (const auto& [text, major] :
         {std::pair{"11.0", 11}, {"6", 6}, {"16.0.1234", 16}, {"x.y", 0}, {"", 0}})
        EXPECT_EQ(major_version(text), major) << text;

    using office::glue_side;
    using office::vpoint;
    using route = std::vector<vpoint>;
    struct route_case {
        const char* name;
        vpoint from;
        glue_side from_side;
        vpoint to;
        glue_side to_side;
        std::optional<vpoint> corner;
        route expected;
    };
    const auto top = glue_side::top, bottom = glue_side::bottom, left = glue_side::left,
               right = glue_side::right;
    const route_case cases[] = {
        {"straight down", {4, 9}, bottom, {4, 8}, top, std::nullopt, {{4, 9}, {4, 8}}},
        {"down to another column, bending in the row above the target",
         {4, 9},
         bottom,
         {6, 7},
         top,
         vpoint{6, 7.5},
         {{4, 9}, {4, 7.5}, {6, 7.5}, {6, 7}}},
        {"down into a side", {4, 9}, bottom, {5, 7}, left, vpoint{4, 7}, {{4, 9}, {4, 7}, {5, 7}}},
        {"out of a side onto a top",
         {4.5, 9},
         right,
         {6, 8},
         top,
         vpoint{6, 9},
         {{4.5, 9}, {6, 9}, {6, 8}}},
        {"straight across", {4.5, 9}, right, {6, 9}, left, std::nullopt, {{4.5, 9}, {6, 9}}},
        {"back up into a side", {3, 2}, top, {4, 8}, left, vpoint{3, 8}, {{3, 2}, {3, 8}, {4, 8}}},
        {"a loop back up the same column",
         {3.5, 2},
         left,
         {4, 5},
         top,
         std::nullopt,
         {{3.5, 2}, {3.4, 2}, {3.4, 5.1}, {4, 5.1}, {4, 5}}},
        {"a corner that would double back is not used",
         {4, 9},
         bottom,
         {6, 8.5},
         top,
         vpoint{6, 9.2},
         {{4, 9}, {4, 8.75}, {6, 8.75}, {6, 8.5}}},
    };
    for (const auto& c : cases) {
        // 0.1 is the offset used when a route has to leave and re-enter beside shapes. In the loop
        // case, the route steps 0.1 left of 3.5 to x 3.4, runs up to 0.1 above the target (5.1),
        // then goes across and down. When a corner lies beyond the start in the direction of
        // travel (9.2 above a start at 9 going down), it is ignored and the route bends halfway
        // instead: (9 + 8.5) / 2 = 8.75.
        const route r = elbow_route(c.from, c.from_side, c.to, c.to_side, c.corner, 0.1);
        ASSERT_EQ(r.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_NEAR(r[i].x, c.expected[i].x, 1e-9) << c.name << " point " << i;
            EXPECT_NEAR(r[i].y, c.expected[i].y, 1e-9) << c.name << " point " << i;
        }
    }
}
