// The Excel and PowerPoint exports on the C++ sample's process_orders and on
// small charts: shapes by kind, sizes, glue and arrowheads in the written
// files, placeholders wherever a template may hold them, slide fitting and
// placing, the two runs of a Start, new documents without a template, bad
// templates and folders. Every written file is opened by LibreOffice.
#include "export/excelexport.h"
#include "export/pptexport.h"

#include "export/stencils.h"
#include "layout/xmls2script.h"
#include "office/documents.h"
#include "office/sheetdrawing.h"
#include "office/slidedrawing.h"
#include "office/xmldoc.h"
#include "statement/region.h"
#include "tests/support/chart_fixture.h"
#include "tests/support/drawing_check.h"
#include "tests/support/office_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

using namespace quill;
namespace fs = std::filesystem;
using office::attribute;
using office::descendants;

namespace {

// The slide header placeholder text. The mixed-case #FileName# and lower-case #functionname# are
// both expected to be filled, as header_done shows, from request_for's file_name and
// function_name.
constexpr std::string_view header_text = "Flowchart of #FileName# : #functionname#";
// The text expected once the placeholders are filled: "c++.cpp" takes the place of #FileName# and
// "process_orders" the place of #functionname#.
constexpr std::string_view header_done = "Flowchart of c++.cpp : process_orders";

struct sample_routine {
    document_chart_state chart;
    int begin_line = 158;
    sample_routine() {
        const std::string text = fixtures::slurp(QUILL_SAMPLES "/c++.cpp");
        code_region region;
        // If the line range cannot be cut from the sample, this records a failure, and the chart
        // is built from whatever region holds.
        EXPECT_TRUE(region_of_lines(text, 158, 222, region));
        chart = fixtures::converted_chart(region.text);
        // Level 0 with a function name, so the exports treat the chart as the whole routine that
        // request_for names.
        chart.chart_level = 0;
        chart.function_name = "process_orders";
    }
};

// Fills a request whose file and function names match header_done, so a filled placeholder can be
// compared with fixed text. The begin line matches sample_routine's first line.
drawing_request request_for(document_chart_state& chart, office_app app) {
    drawing_request r;
    r.app = app;
    r.chart = &chart;
    r.begin_line = 158;
    // Excel requests get a limit of 2000 characters and PowerPoint ones -1. The 450-character
    // statement in LongTextStandsWhole stays under Excel's limit.
    r.char_limit = app == office_app::excel ? 2000 : -1;
    r.file_name = "c++.cpp";
    r.function_name = "process_orders";
    // The Start keyword carries the routine's name, so a Start cell's text is "process_orders".
    r.keywords[skStart] = "process_orders";
    return r;
}

// Saves a package to a file so it can serve as a template or be opened by read_drawing.
void write(const office::package& pkg, const fs::path& path) {
    pkg.save(path.string(), true);
}

// One `sp` shape as read back from a written file. Position and size stay 0 when the shape has no
// offset element, and preset stays empty when it has no preset geometry.
struct shape_read {
    int id = 0;
    std::string preset;
    double x = 0, y = 0, width = 0, height = 0; // points
    std::string text;                           // lines joined by "\n"
};
// One `cxnSp` connector as read back. from and to are the shape ids it is glued to, and the idx
// values are the connection sites on those shapes. head and tail are the arrowhead types at its
// two ends.
struct connector_read {
    int from = 0, to = 0, from_idx = 0, to_idx = 0;
    std::string head, tail;
};
// The package is kept so tests can also look at other parts, such as the sheet XML or the slide
// size. part is empty when the document has no drawing to read.
struct drawing_read {
    office::package pkg;
    std::string part;
    std::vector<shape_read> shapes;
    std::vector<connector_read> connectors;
    // Linear search by shape id. It returns nullptr when no shape carries the id, which is how
    // connector glue to a missing shape is caught.
    const shape_read* shape(int id) const {
        for (const auto& s : shapes)
            if (s.id == id) return &s;
        return nullptr;
    }
};

// Offsets and extents are stored in EMU. Dividing by emu_per_point gives points, the unit every
// expected size and position in these tests uses.
double points(xmlNodePtr node, const char* name) {
    return std::stod(attribute(node, name)) / office::emu_per_point;
}

// The shapes and connectors of the active sheet's drawing or the first slide.
drawing_read read_drawing(const fs::path& path) {
    drawing_read d;
    d.pkg = office::package::read_file(path.string());
    // An empty name means every XML part parsed. Otherwise the first bad part's name is reported
    // with the file.
    EXPECT_EQ(fixtures::first_bad_xml_part(d.pkg), "") << path;
    // A workbook keeps its shapes in the drawing part related to the active sheet. A presentation
    // keeps them in its first slide.
    if (office::kind_of(d.pkg) == office::document_kind::workbook) {
        const std::string sheet = office::active_sheet_part(d.pkg);
        d.part = d.pkg.related_part(
            sheet, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing");
    } else {
        d.part = office::first_slide_part(d.pkg);
    }
    // With no drawing part the result has no shapes and no connectors, so later size checks fail
    // instead of crashing on a missing part.
    if (d.part.empty()) return d;
    const office::xml_doc doc(d.pkg.part(d.part), d.part);
    for (xmlNodePtr sp : descendants(doc.root(), "sp")) {
        shape_read s;
        // The shape's id comes from its non-visual properties. Connectors refer to shapes by this
        // id.
        s.id = std::stoi(attribute(descendants(sp, "cNvPr").front(), "id"));
        const auto geom = descendants(sp, "prstGeom");
        if (!geom.empty()) s.preset = attribute(geom.front(), "prst");
        const auto off = descendants(sp, "off");
        const auto ext = descendants(sp, "ext");
        // Only the first offset and extent are read. They give the shape's own frame in points.
        if (!off.empty()) {
            s.x = points(off.front(), "x");
            s.y = points(off.front(), "y");
            s.width = points(ext.front(), "cx");
            s.height = points(ext.front(), "cy");
        }
        // Each paragraph becomes one line, and its runs are joined without spaces. So a three-line
        // shape reads back as "a\nb\nc".
        for (xmlNodePtr p : descendants(sp, "p")) {
            if (!s.text.empty()) s.text += "\n";
            for (xmlNodePtr t : descendants(p, "t"))
                s.text += office::text_of(t);
        }
        d.shapes.push_back(s);
    }
    for (xmlNodePtr cx : descendants(doc.root(), "cxnSp")) {
        connector_read c;
        // Every connector is expected to be glued at both ends. The first start and end connection
        // elements give the shape ids and site indexes.
        const xmlNodePtr st = descendants(cx, "stCxn").front();
        const xmlNodePtr en = descendants(cx, "endCxn").front();
        c.from = std::stoi(attribute(st, "id"));
        c.from_idx = std::stoi(attribute(st, "idx"));
        c.to = std::stoi(attribute(en, "id"));
        c.to_idx = std::stoi(attribute(en, "idx"));
        // headEnd and tailEnd hold the arrowhead types, for example "oval" or "none" at the start
        // and "triangle" or "none" at the end.
        c.head = attribute(descendants(cx, "headEnd").front(), "type");
        c.tail = attribute(descendants(cx, "tailEnd").front(), "type");
        d.connectors.push_back(c);
    }
    return d;
}

// The written files as LibreOffice shows them: every shape text that lies on
// the page (slides) or sheet, and every text in `also`.
void expect_rendered(const std::vector<fs::path>& files,
                     const std::vector<std::vector<std::string>>& also = {},
                     const fs::path& png_folder = {}) {
    std::string error;
    // Renders all files in one pass and returns each file's visible text in order. When png_folder
    // is given, the rendered pages are also kept there to look at.
    const auto texts = fixtures::rendered_texts(files, error, png_folder);
    ASSERT_TRUE(texts) << error;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string seen = fixtures::squeezed((*texts)[i]);
        const drawing_read d = read_drawing(files[i]);
        // A sheet has no page edge here, so 1e9 lets every shape with text count. A slide's size
        // comes in inches, and times 72 gives points: an 8 × 11 slide is 576 × 792.
        double sw = 1e9, sh = 1e9;
        if (office::kind_of(d.pkg) == office::document_kind::presentation) {
            const auto size = office::slide_size(d.pkg);
            sw = size.first * 72;
            sh = size.second * 72;
        }
        int looked_for = 0;
        for (const shape_read& s : d.shapes) {
            // Shapes off the slide or off its edges are skipped, since LibreOffice would not show
            // them. The 0.01 allows for rounding when EMU are turned back into points.
            if (s.text.empty() || s.x < 0 || s.y < 0 || s.x + s.width > sw + 0.01 ||
                s.y + s.height > sh + 0.01)
                continue;
            ++looked_for;
            // Both sides are squeezed, so line breaks and spacing chosen by the renderer do not
            // decide the match.
            EXPECT_NE(seen.find(fixtures::squeezed(s.text)), std::string::npos)
                << files[i] << " does not show " << s.text;
        }
        if (i < also.size())
            for (const std::string& t : also[i])
                EXPECT_NE(seen.find(fixtures::squeezed(t)), std::string::npos)
                    << files[i] << " does not show " << t;
        // At least one text must have been checked for each file. This keeps a file whose shapes
        // all fall off the page from passing with nothing compared.
        EXPECT_GT(looked_for + (i < also.size() ? also[i].size() : 0), 0u) << files[i];
    }
}

// Templates with the placeholders in every place each program keeps text:
// a workbook's shared string, inline string and page header and footer, a
// presentation's slide text.
office::package workbook_template() {
    // The new workbook's page header carries header_text. The code below adds an inline-string
    // cell and a page footer, so placeholders sit in every place a workbook keeps text.
    office::package pkg = office::new_workbook(header_text);
    const std::string sheet = office::active_sheet_part(pkg);
    office::xml_doc doc(pkg.part(sheet), sheet);
    std::string xml = doc.to_string();
    // The new row is placed just after the first row's end, as row 3 with cell A3. Its text spells
    // the placeholder in upper case, and the filled text "Routine process_orders here" is expected
    // later.
    const auto at = xml.find("</row>") + std::string("</row>").size();
    xml.insert(at, R"(<row r="3"><c r="A3" t="inlineStr"><is><t>Routine #FUNCTIONNAME# here</t>)"
                   R"(</is></c></row>)");
    // Page margins and the header and footer are appended after sheetData. &C centres each text,
    // and the placeholders there are lower case.
    const auto end = xml.find("</sheetData>") + std::string("</sheetData>").size();
    xml.insert(end, R"(<pageMargins left="0.5" right="0.5" top="0.75" bottom="0.75" )"
                    R"(header="0.3" footer="0.3"/><headerFooter><oddHeader>&amp;CFile #filename#)"
                    R"(</oddHeader><oddFooter>&amp;CEnd of #functionname#</oddFooter>)"
                    R"(</headerFooter>)");
    // The edited XML replaces the sheet part, so the saved template carries all four placeholders.
    pkg.set_part(sheet, xml);
    return pkg;
}

// Width and height are in inches. The slide gets a header box holding header_text, which is the
// one shape ahead of the chart's shapes on a new slide.
office::package presentation_template(double w, double h) {
    return office::new_presentation(w, h, header_text);
}

// A temporary folder holding an 8 × 11 inch presentation template and a workbook template. Both
// are written before any export reads them.
struct folder_with_templates {
    fixtures::temp_folder dir;
    fs::path xlsx, pptx;
    folder_with_templates() {
        xlsx = dir.path / "qmf.xlsx";
        pptx = dir.path / "qmf.pptx";
        write(workbook_template(), xlsx);
        write(presentation_template(8, 11), pptx);
    }
};

// Rendered pages of the sample test are kept in the test output folder, which is created when
// missing, so they can be looked at after the run.
fs::path looks_folder() {
    const fs::path looks = fs::path(QUILL_TEST_OUTPUT);
    fs::create_directories(looks);
    return looks;
}

// Exports the sample routine to Excel and PowerPoint with placeholder-laden templates. It checks
// the shapes, glue, arrowheads and filled placeholders in each file, then renders both files.
TEST(OfficeExports, SampleRoutineInBothProgramsWithAllPlaceholders) {
    sample_routine s;
    folder_with_templates t;
    txml2script engine;
    std::vector<fs::path> written;
    std::vector<std::vector<std::string>> also;
    for (const office_app app : {office_app::excel, office_app::powerpoint}) {
        const bool excel = app == office_app::excel;
        drawing_request r = request_for(s.chart, app);
        r.template_path = (excel ? t.xlsx : t.pptx).string();
        const fs::path out = t.dir.path / (excel ? "sample-sheet.xlsx" : "sample-slide.pptx");
        const office_run_result done = excel ? export_excel(r, engine, out.string(), true)
                                             : export_powerpoint(r, engine, out.string(), true);
        ASSERT_TRUE(done.saved) << done.error;
        EXPECT_TRUE(done.chart_drawn);
        EXPECT_TRUE(done.notes.empty());
        written.push_back(out);

        const drawing_read d = read_drawing(out);
        // Loading and building the tables again gives the engine's cells and connectors. The
        // written shapes are compared against these one by one.
        engine.load_document(s.chart);
        engine.build_tables(0, true);
        // The PowerPoint template brings its header box as the slide's first shape, so cell i is
        // shape i + 1 there. In Excel it is shape i.
        const std::size_t template_shapes = excel ? 0 : 1;
        // A shape per cell, then the dots at the connectors' bends; each
        // connector is one or more straight pieces between them.
        EXPECT_GE(d.shapes.size(), engine.cells.size() + template_shapes);
        EXPECT_GE(d.connectors.size(), engine.connectors.size());
        // Each cell's shape has its kind's preset.
        for (std::size_t i = 0; i < engine.cells.size(); ++i) {
            // Shapes are written in cell order, so the i-th cell's shape follows any template
            // shapes.
            const shape_read& shape = d.shapes[i + template_shapes];
            EXPECT_EQ(shape.preset,
                      office::preset_of_type(office::autoshape_type(engine.cells[i].kind)));
        }
        // Past the cells, only dots, without text.
        const std::string dot(office::preset_of_type(office::autoshape_type(skDot)));
        for (std::size_t i = engine.cells.size() + template_shapes; i < d.shapes.size(); ++i) {
            EXPECT_EQ(d.shapes[i].preset, dot) << i;
            EXPECT_EQ(d.shapes[i].text, "") << i;
        }
        // Every piece is glued at both ends to a shape that exists; the arrow
        // is on the piece that reaches a cell, none on one that ends at a dot.
        std::set<int> cell_ids;
        for (std::size_t i = template_shapes; i < engine.cells.size() + template_shapes; ++i)
            cell_ids.insert(d.shapes[i].id);
        for (const connector_read& c : d.connectors) {
            ASSERT_NE(d.shape(c.from), nullptr);
            ASSERT_NE(d.shape(c.to), nullptr);
            // A piece that reaches a cell carries the triangle at its tail. A piece that ends at a
            // bend dot carries none, so a line split into pieces shows a single arrowhead.
            EXPECT_EQ(c.tail, cell_ids.count(c.to) ? "triangle" : "none");
        }
        // No line through a shape, no overlapping shapes, every text fits.
        EXPECT_EQ(fixtures::drawing_faults(fixtures::read_office_drawing(d.pkg)),
                  std::vector<std::string>{});
        if (excel) {
            // The sheet is expected to show all four filled placeholders: the page header, the
            // inline cell, and the page header and footer added by workbook_template.
            also.push_back({std::string(header_done), "Routine process_orders here", "File c++.cpp",
                            "End of process_orders"});
            const std::string sheet = d.pkg.part(office::active_sheet_part(d.pkg));
            // The header and footer texts are checked in the sheet XML as well, since a render may
            // not show page headers.
            EXPECT_NE(sheet.find("File c++.cpp"), std::string::npos);
            EXPECT_NE(sheet.find("End of process_orders"), std::string::npos);
            // Below the header area (0.5 inch) from the sheet's left edge.
            double top = 1e9, left = 1e9;
            for (const shape_read& shape : d.shapes) {
                top = std::min(top, shape.y);
                left = std::min(left, shape.x);
            }
            // 0.5 inch is 36 points, so the topmost shape must sit below the header area. Every
            // shape must also start at or right of the sheet's left edge and within 40 points of
            // it.
            EXPECT_GT(top, 36);
            EXPECT_GE(left, 0);
            EXPECT_LT(left, 40);
        } else {
            also.push_back({std::string(header_done)});
        }
    }
    expect_rendered(written, also, looks_folder());
}

// The drawing's cells and connectors for a chart of one statement of each
// interesting kind.
constexpr std::string_view kinds_code = R"(if (a > 1) {
    b = 1;
} else {
    b = 2;
}
switch (b) {
case 1: c = 3; break;
default: c = 4;
}
while (c > 0) c--;
)";

// Exports a chart with an if, a switch and a while. It checks that switch ends are small empty
// diamonds, that bend dots are tiny empty rectangles, and that each true line starts with an oval.
TEST(OfficeExports, SwitchEndsDotsAndTrueLines) {
    document_chart_state chart = fixtures::converted_chart(kinds_code);
    txml2script engine;
    engine.load_document(chart);
    engine.build_tables(0, false);
    fixtures::temp_folder dir;
    std::vector<fs::path> written;
    for (const office_app app : {office_app::excel, office_app::powerpoint}) {
        const bool excel = app == office_app::excel;
        drawing_request r = request_for(chart, app);
        const fs::path out = dir.path / (excel ? "kinds-sheet.xlsx" : "kinds-slide.pptx");
        const office_run_result done = excel ? export_excel(r, engine, out.string(), true)
                                             : export_powerpoint(r, engine, out.string(), true);
        ASSERT_TRUE(done.saved) << done.error;
        const drawing_read d = read_drawing(out);
        int switch_ends = 0, dots = 0, true_lines = 0;
        // A new slide without a template still has its header box, so the cells start at shape 1
        // in PowerPoint.
        const std::size_t first = excel ? 0 : 1; // the new slide's header box
        for (std::size_t i = 0; i < engine.cells.size(); ++i) {
            const shape_read& s = d.shapes[i + first];
            if (engine.cells[i].kind == skSwitchEnd) {
                ++switch_ends;
                EXPECT_EQ(s.preset, "flowChartDecision");
                EXPECT_NEAR(s.width, 10, 1e-3);
                EXPECT_NEAR(s.height, 10, 1e-3);
                EXPECT_EQ(s.text, "");
            }
            if (engine.cells[i].kind == skDot) {
                ++dots;
                EXPECT_EQ(s.preset, "flowChartProcess");
                EXPECT_NEAR(s.width, 4, 1e-3);
                EXPECT_NEAR(s.height, 4, 1e-3);
                EXPECT_EQ(s.text, "");
            }
        }
        // A true line starts with an oval; every line ends in an arrowhead,
        // on its last piece.
        int arrows = 0;
        for (const connector_read& c : d.connectors) {
            // An oval head marks the first piece of a true line. Counting ovals therefore counts
            // true lines, however many pieces each one is split into.
            true_lines += c.head == "oval" ? 1 : 0;
            arrows += c.tail == "triangle" ? 1 : 0;
            EXPECT_TRUE(c.head == "oval" || c.head == "none") << c.head;
            EXPECT_TRUE(c.tail == "triangle" || c.tail == "none") << c.tail;
        }
        int true_connectors = 0;
        for (const layout_connector& x : engine.connectors)
            true_connectors += x.kind == skTrueLine ? 1 : 0;
        // One oval per skTrueLine connector, so a split line has its oval on one piece only.
        EXPECT_EQ(true_lines, true_connectors);
        EXPECT_GT(arrows, 0);
        // At most one arrowhead per engine connector, because pieces ending at dots carry none.
        EXPECT_LE(arrows, static_cast<int>(engine.connectors.size()));
        EXPECT_GT(switch_ends, 0);
        EXPECT_GT(dots, 0);
        EXPECT_GT(true_lines, 0);
        written.push_back(out);
    }
    expect_rendered(written);
}

// A single statement of ten long lines must come out whole in one shape, with its line breaks, not
// cut short.
TEST(OfficeExports, LongTextStandsWhole) {
    // One statement of ten lines, 450 characters with its line breaks.
    std::string code = "s = f(";
    // Each line is 40 copies of one letter, 'a' for the first through 'j' for the tenth, followed
    // by " +".
    for (int i = 0; i < 10; ++i)
        code += "\n" + std::string(40, static_cast<char>('a' + i)) + " +";
    code += " 0);";
    document_chart_state chart = fixtures::converted_chart("start();\n" + code + "\n");
    txml2script engine;
    fixtures::temp_folder dir;
    drawing_request r = request_for(chart, office_app::excel);
    const fs::path out = dir.path / "long.xlsx";
    const office_run_result done = export_excel(r, engine, out.string(), true);
    ASSERT_TRUE(done.saved) << done.error;
    const drawing_read d = read_drawing(out);
    // The shape's text: the code's lines trimmed, joined by line breaks.
    std::string want = "s = f(";
    for (int i = 0; i < 10; ++i)
        want += "\n" + std::string(40, static_cast<char>('a' + i)) + " +";
    want += " 0);";
    bool found = false;
    std::string texts;
    for (const shape_read& s : d.shapes) {
        found = found || s.text.find(want) != std::string::npos;
        texts += "[" + s.text + "]";
    }
    EXPECT_TRUE(found) << texts;
    // "s = f(" is 6 characters, each of the ten lines adds 43 with its break, and " 0);" adds 4.
    // That gives 440, and counting each break twice gives 450, well under Excel's 2000 limit.
    EXPECT_EQ(want.size() + 10, 450u); // each line break is two characters in the shape
    expect_rendered({out});
}

TEST(OfficeExports, SlideFittingAndPlacing) {
    struct row {
        const char* what;
        bool fit_width, only_narrow, fit_height, only_short, centre;
        double sw, sh, w, h; // slide and drawing, points
        double want_sw, want_sh, want_left, want_top;
    };
    // Header height 0.5 inch = 36 points.
    const row rows[] = {
        {"narrow drawing, only if narrow: slide kept, centred", true, true, false, false, false,
         576, 792, 300, 400, 576, 792, 138, 36},
        {"wide drawing, only if narrow: slide widened", true, true, false, false, false, 576, 792,
         700, 400, 704, 792, 2, 36},
        {"fit width always", true, false, false, false, false, 576, 792, 300, 400, 304, 792, 2, 36},
        {"tall drawing, only if short: slide heightened", false, false, true, true, false, 576, 792,
         300, 900, 576, 948, 138, 36},
        {"short drawing, only if short: slide kept", false, false, true, true, false, 576, 792, 300,
         400, 576, 792, 138, 36},
        {"fit height always, centred", false, false, true, false, true, 576, 792, 300, 400, 576,
         448, 138, 24},
        {"centred on a kept slide", false, false, false, false, true, 576, 792, 300, 400, 576, 792,
         138, 196},
    };
    // The rows follow one pattern. A kept 576-point slide centres a 300-point drawing across at
    // (576 − 300) / 2 = 138. A widened slide is the drawing plus 2 points on each side, 700 → 704
    // with left 2. A heightened slide is the drawing plus 48 points (900 → 948, 400 → 448). A
    // drawing centred up and down on a kept 792 slide sits at (792 − 400) / 2 = 196 instead of the
    // 36-point header height.
    for (const row& w : rows) {
        SCOPED_TRACE(w.what);
        drawing_request r;
        // The header height is in inches. Without centring, 0.5 inch becomes the drawing's top at
        // 36 points.
        r.header_height = 0.5;
        r.fit_width = w.fit_width;
        r.only_if_narrow = w.only_narrow;
        r.fit_height = w.fit_height;
        r.only_if_short = w.only_short;
        r.centre = w.centre;
        // Only the request's fit and centre flags and the given sizes are set, so placement is
        // tested without writing any file.
        const slide_placement p = place_on_slide(r, w.sw, w.sh, w.w, w.h);
        EXPECT_DOUBLE_EQ(p.slide_width, w.want_sw);
        EXPECT_DOUBLE_EQ(p.slide_height, w.want_sh);
        EXPECT_DOUBLE_EQ(p.left, w.want_left);
        EXPECT_DOUBLE_EQ(p.top, w.want_top);
    }
}

// The slide size comes from the template when the request leaves the page size at -1, and from the
// dialog's size when it gives one. Each time, the drawing sits under the header and is centred
// across.
TEST(OfficeExports, SlideSizeFromTheDialogOrTheTemplate) {
    document_chart_state chart = fixtures::converted_chart(kinds_code);
    txml2script engine;
    fixtures::temp_folder dir;
    const fs::path tpl = dir.path / "wide.pptx";
    write(presentation_template(12, 30), tpl);
    struct row {
        int page_width, page_height;
        double want_w, want_h; // inches
    };
    // Only if narrow and only if short (the defaults): a small chart keeps
    // the slide the template or the dialog gives.
    const row rows[] = {{-1, -1, 12, 30}, {9, 40, 9, 40}};
    int n = 0;
    std::vector<fs::path> written;
    for (const row& w : rows) {
        drawing_request r = request_for(chart, office_app::powerpoint);
        r.template_path = tpl.string();
        r.page_width = w.page_width;
        r.page_height = w.page_height;
        const fs::path out = dir.path / ("size" + std::to_string(n++) + ".pptx");
        const office_run_result done = export_powerpoint(r, engine, out.string(), true);
        ASSERT_TRUE(done.saved) << done.error;
        const drawing_read d = read_drawing(out);
        const auto [sw, sh] = office::slide_size(d.pkg);
        EXPECT_NEAR(sw, w.want_w, 1e-6);
        EXPECT_NEAR(sh, w.want_h, 1e-6);
        // Without centring the drawing's top is the header height; it is
        // centred across.
        double top = 1e9, left = 1e9, right = -1e9;
        // Starting at 1 skips the template's header box, so only the chart's shapes set the
        // drawing's bounds.
        for (std::size_t i = 1; i < d.shapes.size(); ++i) {
            top = std::min(top, d.shapes[i].y);
            left = std::min(left, d.shapes[i].x);
            right = std::max(right, d.shapes[i].x + d.shapes[i].width);
        }
        EXPECT_NEAR(top, 36, 0.01);
        // Centred across means the left margin equals the slide width in points less the rightmost
        // shape edge.
        EXPECT_NEAR(left, sw * 72 - right, 1.0); // connectors may reach a little further
        written.push_back(out);
    }
    expect_rendered(written);
}

// Without a template, one Start writes two new documents. The first is a companion without code,
// under a name prefixed by the time stamp. The second is the output with code. A second Start
// under the same name is refused.
TEST(OfficeExports, TwoRunsPerStartAndNewDocumentsWithoutTemplate) {
    document_chart_state chart = fixtures::converted_chart(kinds_code);
    txml2script engine;
    fixtures::temp_folder dir;
    export_form form;
    form.outpath = dir.path.string();
    form.outname = "kinds";
    // struct tm fields are fixed so the companion's time-stamp prefix can be compared exactly. The
    // expected prefix shows tm_year less 100 and tm_mon plus one.
    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 3;
    now.tm_hour = 8;
    now.tm_min = 5;
    now.tm_sec = 9;
    std::vector<fs::path> written;
    for (const office_app app : {office_app::excel, office_app::powerpoint}) {
        const bool excel = app == office_app::excel;
        export_form f = form;
        f.outname = excel ? "sheet" : "slide"; // LibreOffice names each PDF by the stem
        // Checking the paths adds the program's extension to outname. This is why outname is
        // compared with the extended name after the call.
        const check_report paths = prepare_untemplated_output(app, f, real_files(), now);
        ASSERT_TRUE(paths.passed);
        const std::string ext = excel ? ".xlsx" : ".pptx";
        EXPECT_EQ(paths.output_path, (dir.path / (f.outname)).string());
        // The companion is the output's name, extension included, after the time stamp's six
        // fields joined by dashes.
        EXPECT_EQ(paths.companion_path, (dir.path / ("26-12-3-8-5-9-" + f.outname)).string());
        EXPECT_EQ(f.outname, (excel ? "sheet" : "slide") + ext);
        drawing_request r = request_for(chart, app);
        r.output_path = paths.output_path;
        r.companion_path = paths.companion_path;
        const office_start_result done =
            excel ? run_excel_start(r, engine) : run_powerpoint_start(r, engine);
        ASSERT_TRUE(done.saved()) << done.report();
        ASSERT_EQ(done.runs.size(), 2u);
        EXPECT_EQ(done.runs[0].path, paths.companion_path);
        // The companion run comes first and hides the code. The output run follows and shows it.
        EXPECT_FALSE(done.runs[0].show_code);
        EXPECT_EQ(done.runs[1].path, paths.output_path);
        EXPECT_TRUE(done.runs[1].show_code);
        // New documents: the companion's shapes take the size settings, the
        // output's fit their code.
        const drawing_read companion = read_drawing(paths.companion_path);
        const drawing_read output = read_drawing(paths.output_path);
        EXPECT_EQ(office::kind_of(output.pkg),
                  excel ? office::document_kind::workbook : office::document_kind::presentation);
        const std::size_t first = excel ? 0 : 1;
        // The companion's shapes take the size setting of 1.2 inches, or 86.4 points. The output's
        // shapes are sized to their code, so the same shape's width differs.
        EXPECT_NEAR(companion.shapes[first + 1].width, 1.2 * 72, 1e-3);
        EXPECT_NE(output.shapes[first + 1].width, 1.2 * 72);
        if (!excel) {
            const auto [sw, sh] = office::slide_size(output.pkg);
            // A new slide keeps the default width. Its height may only grow to fit the drawing.
            EXPECT_NEAR(sw, new_slide_width, 1e-6);
            EXPECT_GE(sh, new_slide_height);
        }
        // A second Start with the same name stops at the output name.
        export_form again = form;
        again.outname = excel ? "sheet" : "slide";
        // The first Start wrote the output file, so the same name now fails with one event saying
        // the output exists.
        const check_report twice = prepare_untemplated_output(app, again, real_files(), now);
        EXPECT_FALSE(twice.passed);
        ASSERT_EQ(twice.events.size(), 1u);
        EXPECT_EQ(twice.events[0].message, option_messages::output_exists(app));
        written.push_back(paths.companion_path);
        written.push_back(paths.output_path);
    }
    expect_rendered(written);
}

// Templates of the wrong kind or unreadable, and a folder without write permission, must each end
// in an error and leave no output file.
TEST(OfficeExports, BadTemplatesAndFoldersLeaveNoFile) {
    document_chart_state chart = fixtures::converted_chart(kinds_code);
    txml2script engine;
    fixtures::temp_folder dir;
    const fs::path word = dir.path / "letter.docx";
    // A Word document is a valid package of the wrong kind, so the expected error names the kind
    // of document wanted.
    write(office::new_document(8, 11, "x"), word);
    const fs::path broken = dir.path / "broken.xlsx";
    { std::ofstream(broken) << "PK this is no zip file"; }
    const fs::path broken_ppt = dir.path / "broken.pptx";
    {
        // Half of a valid presentation's bytes make a truncated package, so the expected error
        // says it cannot be read.
        std::string bytes = presentation_template(8, 11).to_bytes();
        bytes.resize(bytes.size() / 2);
        std::ofstream(broken_ppt, std::ios::binary) << bytes;
    }
    struct row {
        office_app app;
        fs::path tpl;
        const char* says;
    };
    const row rows[] = {
        {office_app::excel, word, "is not an Excel workbook"},
        {office_app::excel, broken, "cannot be read as an Excel workbook"},
        {office_app::powerpoint, word, "is not a PowerPoint presentation"},
        {office_app::powerpoint, broken_ppt, "cannot be read as a PowerPoint presentation"},
    };
    for (const row& w : rows) {
        SCOPED_TRACE(w.tpl.string());
        drawing_request r = request_for(chart, w.app);
        r.template_path = w.tpl.string();
        const fs::path out = dir.path / "out";
        const office_run_result done = w.app == office_app::excel
                                           ? export_excel(r, engine, out.string(), true)
                                           : export_powerpoint(r, engine, out.string(), true);
        EXPECT_FALSE(done.saved);
        EXPECT_NE(done.error.find(w.says), std::string::npos) << done.error;
        // A failed export must not leave a partial file behind.
        EXPECT_FALSE(fs::exists(out));
    }
    // A folder the user may not write to.
    const fs::path locked = dir.path / "locked";
    fs::create_directories(locked);
    // The folder gets read and search permission for everyone and write permission for no one.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // Others gain read and search on the temporary folder as well, so the child process can reach
    // the locked folder inside it.
    fs::permissions(dir.path, fs::perms::others_exec | fs::perms::others_read,
                    fs::perm_options::add);
    for (const office_app app : {office_app::excel, office_app::powerpoint}) {
        // Each export runs in a child process. Status 0 means it was not saved, gave an error and
        // left no file at the path.
        const int status = fixtures::in_child(true, [&] {
            txml2script child_engine;
            drawing_request r = request_for(chart, app);
            const std::string out = (locked / "x").string();
            const office_run_result done = app == office_app::excel
                                               ? export_excel(r, child_engine, out, true)
                                               : export_powerpoint(r, child_engine, out, true);
            return !done.saved && !done.error.empty() && !fs::exists(out) ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
    }
    // No export may have created anything in the locked folder.
    EXPECT_TRUE(fs::is_empty(locked));
}

} // namespace
