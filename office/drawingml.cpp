/*
 * Turns a laid-out flowchart into DrawingML shapes and elbow connectors, and writes their XML
 * fragments. draw_chart maps each cell's kind to an AutoShape type through type_of_kind, then to a
 * preset outline through presets. It sizes and centres one shape per cell, then glues a connector
 * between sites of two shapes; elbow_between searches for the bent-connector frame whose path
 * meets both sites. The writers serialise an already built dml_drawing, converting points to EMU
 * and Windows BGR colours to hex, with positions made relative to an origin the caller passes.
 * fitted_shape_size and text_rect size a shape so its text fits the preset's text rectangle.
 */
#include "office/drawingml.h"

#include "office/textmetrics.h"
#include "office/xmldoc.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quill::office {

namespace {

// Office's AutoShape type of each cell kind, in kind order.
constexpr std::array<int, 36> type_of_kind = {
    74, // 0 start
    1,  // 1 statement
    1,  // 2 code
    62, // 3 return
    62, // 4 exit
    62, // 5 break
    62, // 6 continue
    83, // 7 label
    67, // 8 goto
    51, // 9 catch
    1,  // 10 for2
    70, // 11 for
    62, // 12 end
    1,  // 13 dountil
    70, // 14 until
    1,  // 15 dowhile
    70, // 16 while
    1,  // 17 untildo
    1,  // 18 whiledo
    1,  // 19 switch2
    72, // 20 switch
    51, // 21 case
    70, // 22 default
    63, // 23 switchend
    1,  // 24 if2
    51, // 25 if
    61, // 26 dot
    2,  // 27 connector
    2,  // 28 trueline
    2,  // 29 falseline
    1,  // 30 try2
    74, // 31 try
    74, // 32 finally
    67, // 33 function
    1,  // 34 loop2
    12, // 35 loop
};

// Pairs an AutoShape type with its preset; preset_of_type scans the table below in order, and the
// first match wins.
struct type_preset {
    int type;
    std::string_view preset;
};
// Office's AutoShape types and the DrawingML presets that draw them.
constexpr type_preset presets[] = {
    {1, "rect"},
    {12, "pentagon"},
    {51, "homePlate"},
    {61, "flowChartProcess"},
    {62, "flowChartAlternateProcess"},
    {63, "flowChartDecision"},
    {67, "flowChartDocument"},
    {70, "flowChartPreparation"},
    {72, "flowChartManualOperation"},
    {73, "flowChartConnector"},
    {74, "flowChartOffpageConnector"},
    {83, "flowChartOnlineStorage"},
};

// Cell kinds, in type_of_kind's order, that get fixed sizes in draw_chart and fitted_shape_size
// or, for the true line, an oval arrowhead.
constexpr int kind_switch_end = 23;
constexpr int kind_dot = 26;
constexpr int kind_true_line = 28;

std::string number(long long v) {
    return std::to_string(v);
}

// Points to EMU as decimal text; 10 points becomes "127000".
std::string emu_text(double points) {
    return number(to_emu(points));
}

// Tolerance for comparing computed coordinates, which pick up rounding from halving, flipping and
// rotating.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// The axis-aligned unit direction from a to b; {0,0} for a zero-length or diagonal step, which
// elbow_between skips when it finds a path's first and last legs.
vpoint unit_step(vpoint a, vpoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    if (near(dx, 0) && near(dy, 0)) return {0, 0};
    if (near(dx, 0)) return {0, dy > 0 ? 1.0 : -1.0};
    if (near(dy, 0)) return {dx > 0 ? 1.0 : -1.0, 0};
    return {0, 0};
}

// The lines of a text, split at CR LF, CR or LF.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        out.push_back(text.substr(start, i - start));
        // A CR followed by LF is one break, not two, so CR LF yields no empty line between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The last line is always pushed, so "a\r\nb\n" gives "a", "b" and an empty line, and an empty
    // text gives one empty line.
    out.push_back(text.substr(start));
    return out;
}

// The size a text takes: its longest line in characters times the character
// width, its lines times the font's line height.
std::pair<double, double> text_size_of(std::string_view text, const chart_style& style) {
    const auto lines = lines_of(text);
    std::size_t longest = 0;
    for (const std::string_view line : lines) {
        std::size_t chars = 0;
        // Counts UTF-8 lead bytes only (continuation bytes are 10xxxxxx), so a multi-byte
        // character counts once.
        for (const char c : line)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
        longest = std::max(longest, chars);
    }
    // Example: "ab\ncde" with char width 4 and an 8-point font gives 3 × 4 = 12 wide and 2 × 8 ×
    // 1.2 = 19.2 high.
    return {static_cast<double>(longest) * style.char_width,
            static_cast<double>(lines.size()) * style.font.size * 1.2};
}

} // namespace

// Right, and any value outside the enum, fall through to {1,0}.
vpoint direction_of(glue_side side) {
    switch (side) {
    case glue_side::top:
        return {0, -1};
    case glue_side::bottom:
        return {0, 1};
    case glue_side::left:
        return {-1, 0};
    case glue_side::right:
        break;
    }
    return {1, 0};
}

// Rounds to the nearest EMU, halves away from zero; 0.5 point is 6350.
long long to_emu(double points) {
    return std::llround(points * emu_per_point);
}

// Prints the low byte first, so 0x00BBGGRR becomes RRGGBB: 0x0000FF gives "FF0000". The top byte
// is ignored.
std::string rgb_hex(std::uint32_t bgr) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF,
                  (bgr >> 16) & 0xFF);
    return buffer;
}

// Parses a leading number: "16.0" gives 16 and counts as new, "11.5" does not, and text that does
// not start with a number gives false.
bool is_new_version(std::string_view version_text) {
    double value = 0;
    const auto [end, ec] =
        std::from_chars(version_text.data(), version_text.data() + version_text.size(), value);
    return ec == std::errc() && value >= 12;
}

// Example: kind 25 gives 51, whose preset is homePlate; kind 36 or -1 gives -1.
int autoshape_type(int kind) {
    return kind >= 0 && kind < static_cast<int>(type_of_kind.size()) ? type_of_kind[kind] : -1;
}

// A type with no entry, -1 included, is drawn as a plain rectangle.
std::string_view preset_of_type(int type) {
    for (const type_preset& p : presets)
        if (p.type == type) return p.preset;
    return "rect";
}

// Type 1 gets no padding in either program. Excel pads type 70 by 8 characters and type 74 by one
// line. PowerPoint pads 70 and 72 by 12 characters and 74 by 4 characters and one line. Every
// other type gets 4 characters.
text_padding padding_of(office_program program, int type) {
    if (type == 1) return {};
    if (program == office_program::excel) {
        if (type == 70) return {8, 0};
        if (type == 74) return {0, 1};
        return {4, 0};
    }
    if (type == 70 || type == 72) return {12, 0};
    if (type == 74) return {4, 1};
    return {4, 0};
}

// Sites run top 1, left 2, bottom 3, right 4 round the shape; side_of_site reverses this, reading
// any other number as left.
int connection_site(glue_side side) {
    switch (side) {
    case glue_side::top:
        return 1;
    case glue_side::bottom:
        return 3;
    case glue_side::right:
        return 4;
    case glue_side::left:
        break;
    }
    return 2;
}

glue_side side_of_site(int site) {
    switch (site) {
    case 1:
        return glue_side::top;
    case 3:
        return glue_side::bottom;
    case 4:
        return glue_side::right;
    default:
        return glue_side::left;
    }
}

int site_index(std::string_view preset, int site) {
    // Clamping turns a site below 1 into top and above 4 into right, keeping the array indexes in
    // range. Example: the bottom site 3 is index 2 for most presets, 3 on the pentagon and 4 on
    // the circle.
    const int side_index = std::clamp(site, 1, 4) - 1; // top, left, bottom, right
    // The regular pentagon has six sites; its sides' are the top vertex, the
    // left vertex, the middle of the base and the right vertex.
    if (preset == "pentagon") return std::array<int, 4>{0, 1, 3, 5}[side_index];
    // The circle has eight: the sides' and the corners' between them.
    if (preset == "flowChartConnector") return side_index * 2;
    return side_index;
}

// Starts from the middle of the side, then moves the point to where the preset's outline meets
// that side. Example: a homePlate 80 wide and 40 high has x1 = 80 - 20 = 60, so its top and bottom
// sites sit at x = 30.
vpoint site_point(std::string_view preset, double w, double h, int site) {
    const glue_side side = side_of_site(std::clamp(site, 1, 4));
    vpoint p;
    switch (side) {
    case glue_side::top:
        p = {w / 2, 0};
        break;
    case glue_side::bottom:
        p = {w / 2, h};
        break;
    case glue_side::left:
        p = {0, h / 2};
        break;
    case glue_side::right:
        p = {w, h / 2};
        break;
    }
    if (preset == "pentagon") {
        if (side == glue_side::left) p.y = h * 0.382;
        if (side == glue_side::right) p.y = h * 0.382;
    } else if (preset == "homePlate") {
        const double x1 = w - std::min(w, h) / 2;
        if (side == glue_side::top || side == glue_side::bottom) p.x = x1 / 2;
    } else if (preset == "flowChartDocument") {
        if (side == glue_side::bottom) p.y = h * 20172.0 / 21600.0;
    } else if (preset == "flowChartManualOperation") {
        if (side == glue_side::left) p.x = w / 10;
        if (side == glue_side::right) p.x = w * 9 / 10;
    } else if (preset == "flowChartOnlineStorage") {
        if (side == glue_side::right) p.x = w * 5 / 6;
    }
    return p;
}

// Style 1 is none, 2 triangle, and so on up to 6 oval; anything outside 1 to 6 is none.
std::string_view arrowhead_of_style(int style) {
    constexpr std::string_view names[] = {"none",    "triangle", "arrow",
                                          "stealth", "diamond",  "oval"};
    return style >= 1 && style <= 6 ? names[style - 1] : "none";
}

// Lays out the preset's corners in its own frame: bentConnector2 has one bend, the others two at
// half width. Then, about the frame's centre, it flips each axis and, when rotated, turns (x, y)
// into (-y, x), which with y down is 90 degrees clockwise.
std::vector<vpoint> elbow_points(const dml_elbow& e) {
    const double w = e.width, h = e.height;
    std::vector<vpoint> local;
    if (e.preset == "bentConnector2")
        local = {{0, 0}, {w, 0}, {w, h}};
    else
        local = {{0, 0}, {w / 2, 0}, {w / 2, h}, {w, h}};
    const vpoint centre{e.x + w / 2, e.y + h / 2};
    std::vector<vpoint> out;
    for (vpoint p : local) {
        double x = p.x - w / 2, y = p.y - h / 2;
        if (e.flip_h) x = -x;
        if (e.flip_v) y = -y;
        if (e.rotated) {
            const double t = x;
            x = -y;
            y = t;
        }
        out.push_back({centre.x + x, centre.y + y});
    }
    return out;
}

dml_elbow elbow_between(vpoint begin, glue_side from, vpoint end, glue_side to) {
    const vpoint out_dir = direction_of(from), in_dir = direction_of(to);
    const vpoint enter{-in_dir.x, -in_dir.y};
    // Perpendicular when exactly one of the two sides is vertical; then one bend (bentConnector2)
    // is preferred, otherwise two.
    const bool perpendicular = (out_dir.x == 0) != (in_dir.x == 0);
    const std::string_view preferred = perpendicular ? "bentConnector2" : "bentConnector3";
    const double dx = end.x - begin.x, dy = end.y - begin.y;
    const vpoint mid{(begin.x + end.x) / 2, (begin.y + end.y) / 2};

    dml_elbow best;
    int best_score = -1;
    const bool rotate_first = out_dir.x == 0;
    // Tries both presets, both rotations and all four flips, 16 candidates in all. The preferred
    // preset comes first, and so does the rotation that suits a vertical exit; the strict > below
    // keeps the earliest of equal scores.
    for (const std::string_view preset :
         {preferred,
          perpendicular ? std::string_view("bentConnector3") : std::string_view("bentConnector2")})
        for (const bool rotated : {rotate_first, !rotate_first})
            for (const bool flip_h : {false, true})
                for (const bool flip_v : {false, true}) {
                    dml_elbow e;
                    e.preset = std::string(preset);
                    e.rotated = rotated;
                    e.flip_h = flip_h;
                    e.flip_v = flip_v;
                    // When rotated, the frame's width and height swap, so after the turn its box
                    // still spans |dx| by |dy|, centred on the midpoint of begin and end.
                    e.width = rotated ? std::abs(dy) : std::abs(dx);
                    e.height = rotated ? std::abs(dx) : std::abs(dy);
                    e.x = mid.x - e.width / 2;
                    e.y = mid.y - e.height / 2;
                    const std::vector<vpoint> pts = elbow_points(e);
                    // A candidate whose first and last corners do not land on begin and end is
                    // skipped.
                    if (!near(pts.front().x, begin.x) || !near(pts.front().y, begin.y) ||
                        !near(pts.back().x, end.x) || !near(pts.back().y, end.y))
                        continue;
                    vpoint first{0, 0}, last{0, 0};
                    for (std::size_t i = 1; i < pts.size(); ++i) {
                        const vpoint step = unit_step(pts[i - 1], pts[i]);
                        if (step == vpoint{0, 0}) continue;
                        if (first == vpoint{0, 0}) first = step;
                        last = step;
                    }
                    // Scores 2 if the first leg leaves along the exit side, 2 if the last leg
                    // moves inward through the entry side, and 1 for the preferred preset.
                    // Example: begin (0,0) leaving the bottom, end (50,40) entering the top.
                    // Rotated with flip_v gives (0,0), (0,20), (50,20), (50,40), down, across and
                    // down, scoring 5.
                    int score = 0;
                    if (first == out_dir) score += 2;
                    if (last == enter) score += 2;
                    if (preset == preferred) score += 1;
                    if (score > best_score) {
                        best_score = score;
                        best = e;
                    }
                }
    // If no candidate matched, this is the default dml_elbow.
    return best;
}

// An empty drawing gives bounds marked empty, with zero width and height; connectors count with
// their box after rotation.
dml_bounds dml_drawing::bounds() const {
    dml_bounds b;
    const auto add = [&b](double x, double y, double w, double h) {
        if (b.empty) {
            b = {x, y, x + w, y + h, false};
            return;
        }
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x + w);
        b.bottom = std::max(b.bottom, y + h);
    };
    for (const dml_shape& s : shapes)
        add(s.x, s.y, s.width, s.height);
    for (const dml_connector& c : connectors)
        add(c.geometry.box_x(), c.geometry.box_y(), c.geometry.box_width(),
            c.geometry.box_height());
    return b;
}

// Connectors move their glued ends and their frame. Moving the unrotated frame's corner also moves
// the rotated box, since rotation is about the frame's centre.
void dml_drawing::move(double dx, double dy) {
    for (dml_shape& s : shapes) {
        s.x += dx;
        s.y += dy;
    }
    for (dml_connector& c : connectors) {
        c.begin = {c.begin.x + dx, c.begin.y + dy};
        c.end = {c.end.x + dx, c.end.y + dy};
        c.geometry.x += dx;
        c.geometry.y += dy;
    }
}

// With duplicate ids the first shape wins. The pointer points into shapes and lasts only until
// that vector changes.
const dml_shape* dml_drawing::shape(int id) const {
    for (const dml_shape& s : shapes)
        if (s.id == id) return &s;
    return nullptr;
}

// Applies xml_safe first, then escapes the markup characters and the double quote, so the result
// can stand in text or a double-quoted attribute. CR becomes a character reference, because an XML
// parser normalises a literal CR to LF.
std::string xml_escaped(std::string_view text) {
    const std::string safe = xml_safe(text);
    std::string out;
    out.reserve(safe.size());
    for (const char c : safe) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

// Leaves <a:ln> open: callers add any arrowheads and must close it with </a:ln>.
std::string line_xml(std::uint32_t colour, double width) {
    return "<a:ln w=\"" + emu_text(width) + "\"><a:solidFill><a:srgbClr val=\"" + rgb_hex(colour) +
           "\"/></a:solidFill>";
}

} // namespace

// Writes offset and extent in EMU, with the position less origin, then a solid fill or noFill,
// then the line. Example: x 10 with origin x 4 gives off x="76200".
std::string shape_properties_xml(const dml_shape& s, std::string_view host, vpoint origin) {
    const std::string h(host);
    std::string x = "<" + h + ":spPr><a:xfrm><a:off x=\"" + emu_text(s.x - origin.x) + "\" y=\"" +
                    emu_text(s.y - origin.y) + "\"/><a:ext cx=\"" + emu_text(s.width) + "\" cy=\"" +
                    emu_text(s.height) + "\"/></a:xfrm><a:prstGeom prst=\"" + s.preset +
                    "\"><a:avLst/></a:prstGeom>";
    if (s.filled)
        x += "<a:solidFill><a:srgbClr val=\"" + rgb_hex(s.fill_colour) + "\"/></a:solidFill>";
    else
        x += "<a:noFill/>";
    x += line_xml(s.line_colour, s.line_width) + "</a:ln></" + h + ":spPr>";
    return x;
}

// Writes the stored frame, not the box on the page. rot="5400000" is 90 degrees in DrawingML's
// 60000ths of a degree, and the flips apply before the turn, as in elbow_points. The head and tail
// ends go inside, then close the open line.
std::string connector_properties_xml(const dml_connector& c, std::string_view host, vpoint origin) {
    const std::string h(host);
    const dml_elbow& g = c.geometry;
    std::string x = "<" + h + ":spPr><a:xfrm";
    if (g.rotated) x += " rot=\"5400000\"";
    if (g.flip_h) x += " flipH=\"1\"";
    if (g.flip_v) x += " flipV=\"1\"";
    x += "><a:off x=\"" + emu_text(g.x - origin.x) + "\" y=\"" + emu_text(g.y - origin.y) +
         "\"/><a:ext cx=\"" + emu_text(g.width) + "\" cy=\"" + emu_text(g.height) +
         "\"/></a:xfrm><a:prstGeom prst=\"" + g.preset + "\"><a:avLst/></a:prstGeom>";
    x += line_xml(c.line_colour, c.line_width) + "<a:headEnd type=\"" + c.head +
         "\"/><a:tailEnd type=\"" + c.tail + "\"/></a:ln></" + h + ":spPr>";
    return x;
}

std::string shape_style_xml(std::string_view host) {
    const std::string h(host);
    return "<" + h +
           ":style><a:lnRef idx=\"1\"><a:schemeClr val=\"tx1\"/></a:lnRef>"
           "<a:fillRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:fillRef>"
           "<a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:effectRef>"
           "<a:fontRef idx=\"minor\"><a:schemeClr val=\"tx1\"/></a:fontRef></" +
           h + ":style>";
}

// Writes the preset indexes (from_index, to_index), not the 1-to-4 site numbers, since stCxn and
// endCxn count the preset's own connection sites.
std::string connection_refs_xml(const dml_connector& c) {
    return "<a:stCxn id=\"" + number(c.from_shape) + "\" idx=\"" + number(c.from_index) +
           "\"/><a:endCxn id=\"" + number(c.to_shape) + "\" idx=\"" + number(c.to_index) + "\"/>";
}

// One margin serves all four insets; the anchor is either top or centre.
std::string body_properties_xml(const dml_text& t, std::string_view element) {
    const std::string inset = emu_text(t.margin);
    std::string x = "<" + std::string(element) + " wrap=\"" + (t.wrap ? "square" : "none") +
                    "\" lIns=\"" + inset + "\" tIns=\"" + inset + "\" rIns=\"" + inset +
                    "\" bIns=\"" + inset + "\" anchor=\"" +
                    (t.anchor == dml_anchor::top ? "t" : "ctr") + "\" rtlCol=\"0\">";
    x += t.auto_fit ? "<a:spAutoFit/>" : "<a:noAutofit/>";
    return x + "</" + std::string(element) + ">";
}

// Size is in hundredths of a point, clamped to 100 through 400000, so 8 points gives sz="800".
// Each line from lines_of becomes a paragraph. An empty line gets no run, only an endParaRPr with
// the same properties. neutral_language leaves lang out.
std::string paragraphs_xml(const dml_text& t) {
    const std::string size =
        number(std::clamp<long long>(std::llround(t.font.size * 100), 100, 400000));
    std::string props = t.neutral_language ? "" : " lang=\"en-US\"";
    props += " sz=\"" + size + "\"";
    if (t.font.bold) props += " b=\"1\"";
    if (t.font.italic) props += " i=\"1\"";
    if (t.font.underline) props += " u=\"sng\"";
    props += " dirty=\"0\"";
    const std::string face = xml_escaped(t.font.name);
    const std::string inner = "<a:solidFill><a:srgbClr val=\"" + rgb_hex(t.font.colour) +
                              "\"/></a:solidFill><a:latin typeface=\"" + face +
                              "\"/><a:cs typeface=\"" + face + "\"/>";
    const std::string align =
        std::string("<a:pPr algn=\"") + (t.align == dml_align::left ? "l" : "ctr") + "\"/>";
    std::string x;
    for (const std::string_view line : lines_of(t.text)) {
        x += "<a:p>" + align;
        if (!line.empty())
            x += "<a:r><a:rPr" + props + ">" + inner + "</a:rPr><a:t>" + xml_escaped(line) +
                 "</a:t></a:r>";
        x += "<a:endParaRPr" + props + ">" + inner + "</a:endParaRPr></a:p>";
    }
    return x;
}

std::string text_body_xml(const dml_shape& s, std::string_view host) {
    const std::string h(host);
    return "<" + h + ":txBody>" + body_properties_xml(s.text) + "<a:lstStyle/>" +
           paragraphs_xml(s.text) + "</" + h + ":txBody>";
}

// Example: Excel, type 70, 3 lines of 10 characters, 4 by 11 point characters: (10 + 8) × 4 = 72
// wide and max(3, 2) × 11 = 33 high.
std::pair<double, double> text_shape_size(const chart_style& style, int type, int lines,
                                          int widest) {
    const text_padding pad = padding_of(style.program, type);
    return {std::max(widest + pad.widest, 2) * style.char_width,
            std::max(lines + pad.lines, 2) * style.char_height};
}

text_frame text_rect(std::string_view preset, double w, double h) {
    // ss, the shorter side, sizes the parts of homePlate and flowChartAlternateProcess that depend
    // on it.
    const double ss = std::min(w, h);
    if (preset == "flowChartDecision") return {w / 4, h / 4, w * 3 / 4, h * 3 / 4};
    if (preset == "flowChartPreparation" || preset == "flowChartManualOperation")
        return {w / 5, 0, w * 4 / 5, h};
    if (preset == "flowChartOnlineStorage") return {w / 6, 0, w * 5 / 6, h};
    if (preset == "flowChartOffpageConnector") return {0, 0, w, h * 4 / 5};
    if (preset == "flowChartDocument") return {0, 0, w, h * 17322 / 21600};
    if (preset == "homePlate") return {0, 0, w - ss / 4, h};
    if (preset == "pentagon") return {w / 5, h * 7 / 20, w * 4 / 5, h};
    if (preset == "flowChartConnector") // the square inside the circle
        return {w * 0.1464, h * 0.1464, w * 0.8536, h * 0.8536};
    if (preset == "flowChartAlternateProcess")
        return {ss * 0.05, ss * 0.05, w - ss * 0.05, h - ss * 0.05};
    return {0, 0, w, h};
}

// No inset only for PowerPoint without code; Excel, and PowerPoint showing code, get 2 points, the
// margins draw_chart sets.
double text_margin_of(const chart_style& style) {
    return style.program == office_program::powerpoint && !style.show_code ? 0 : 2;
}

std::pair<double, double> fitted_shape_size(const chart_style& style, int kind,
                                            std::string_view text) {
    const int type = autoshape_type(kind);
    // Dots and switch ends have fixed sizes, whatever their text.
    if (kind == kind_dot) return {4, 4};
    if (kind == kind_switch_end) return {10, 10};
    auto [w, h] = std::pair(style.shape_width, style.shape_height);
    // With code shown, the start size comes from the text's line and character counts, padded by
    // type.
    if (style.show_code) {
        int lines = 0, widest = 0;
        for (const std::string_view line : lines_of(text)) {
            ++lines;
            int chars = 0;
            for (const char c : line)
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
            widest = std::max(widest, chars);
        }
        std::tie(w, h) = text_shape_size(style, type, lines, widest);
    }
    // An empty text needs no growing.
    if (text.empty()) return {w, h};
    const text_extent e =
        measure_text(text, style.font.size, face_of(style.font.name, style.font.bold));
    // One point to spare, for rounding to EMU and the renderer's own.
    const double need_w = e.width + 2 * text_margin_of(style) + 1;
    const double need_h = e.height + 2 * text_margin_of(style) + 1;
    const std::string_view preset = preset_of_type(type);
    // Grows each short side by its shortfall or by 2%, whichever is more, for at most 60 rounds.
    // The shortfall alone may fall short, since most text rectangles are a fraction of the shape.
    // A flowChartDecision 86.4 wide has 43.2 of text width; needing 60, it grows to 103.2 (51.6 of
    // text), then 111.6, and so on. After 60 rounds the size is returned even if still short.
    for (int step = 0; step < 60; ++step) {
        const text_frame f = text_rect(preset, w, h);
        const bool wide = f.right - f.left >= need_w, high = f.bottom - f.top >= need_h;
        if (wide && high) break;
        if (!wide) w = std::max(w * 1.02, w + (need_w - (f.right - f.left)));
        if (!high) h = std::max(h * 1.02, h + (need_h - (f.bottom - f.top)));
    }
    return {w, h};
}

// Counts UTF-8 characters, so a piece never splits one; 450 characters give pieces of 200, 200 and
// 50.
std::vector<std::string> text_pieces(std::string_view text, bool new_program) {
    if (new_program) return {std::string(text)};
    constexpr int piece = 200;
    std::vector<std::string> out;
    std::string current;
    int count = 0;
    for (std::size_t i = 0; i < text.size();) {
        // One character: a lead byte and its continuation bytes.
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        current.append(text.substr(i, n));
        i += n;
        if (++count == piece) {
            out.push_back(std::move(current));
            current.clear();
            count = 0;
        }
    }
    // Pushes the remainder, or one empty piece for an empty text; exactly 200 characters give a
    // single piece.
    if (!current.empty() || out.empty()) out.push_back(std::move(current));
    return out;
}

// Builds shapes first, then connectors, giving ids in that order from first_id on; connectors
// refer to shapes by these ids.
dml_drawing draw_chart(const std::vector<chart_cell_plan>& cells,
                       const std::vector<chart_connector_plan>& connectors,
                       const chart_style& style, int first_id) {
    dml_drawing drawing;
    // An empty version_text means the program's own version text.
    const std::string_view version =
        !style.version_text.empty()              ? std::string_view(style.version_text)
        : style.program == office_program::excel ? excel_version_text
                                                 : powerpoint_version_text;
    const bool new_program = is_new_version(version);
    const bool excel = style.program == office_program::excel;
    int next_id = first_id;
    // Cells whose kind has no type, or is a connector kind, get no shape and stay -1 here, so
    // connectors to them are dropped below.
    std::vector<int> shape_of_cell(cells.size(), -1); // index into drawing.shapes
    drawing.shapes.reserve(cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const chart_cell_plan& cell = cells[i];
        const int type = autoshape_type(cell.kind);
        if (type < 0 || type == elbow_connector_type) continue;
        dml_shape s;
        s.id = next_id++;
        s.kind = cell.kind;
        s.type = type;
        s.preset = std::string(preset_of_type(type));
        s.fill_colour = style.fill_colour;
        // Size precedence: dots and switch ends are fixed. Otherwise the size comes from code
        // counts or settings, replaced by measured text plus margins for Excel with code and for
        // an older PowerPoint with code. A cell's own positive width and height override all of
        // these.
        if (cell.kind == kind_dot) {
            s.width = s.height = 4;
        } else if (cell.kind == kind_switch_end) {
            s.width = s.height = 10;
        } else {
            if (style.show_code)
                std::tie(s.width, s.height) = text_shape_size(style, type, cell.lines, cell.widest);
            else
                std::tie(s.width, s.height) = std::pair(style.shape_width, style.shape_height);
            dml_text& t = s.text;
            // The pieces are joined back, so t.text holds the whole cell text in either program.
            for (const std::string& piece : text_pieces(cell.text, new_program))
                t.text += piece;
            s.has_text = !t.text.empty();
            t.font = style.font;
            if (excel) {
                t.margin = 2;
                if (style.show_code) {
                    // Auto-size: the shape takes the size of its text,
                    // unbroken lines of code.
                    t.auto_fit = true;
                    t.wrap = false;
                    t.align = dml_align::left;
                    t.anchor = dml_anchor::top;
                    const auto [width, height] = text_size_of(t.text, style);
                    s.width = width + 2 * t.margin;
                    s.height = height + 2 * t.margin;
                }
            } else {
                t.wrap = false;
                t.neutral_language = true;
                if (style.show_code) {
                    t.margin = 2;
                    t.align = dml_align::left;
                    t.anchor = dml_anchor::top;
                    // Only an older program gets auto-fit and a size from its text; a new one
                    // keeps the code-count size.
                    t.auto_fit = !new_program;
                    if (t.auto_fit) {
                        const auto [width, height] = text_size_of(t.text, style);
                        s.width = width + 2 * t.margin;
                        s.height = height + 2 * t.margin;
                    }
                } else {
                    t.margin = 0;
                }
            }
        }
        if (cell.width > 0 && cell.height > 0) {
            s.width = cell.width;
            s.height = cell.height;
        }
        // Centred on the cell's centre with the size the shape ends with.
        s.x = cell.centre.x - s.width / 2;
        s.y = cell.centre.y - s.height / 2;
        // Records where this cell's shape lives, so connectors can find it by cell index.
        shape_of_cell[i] = static_cast<int>(drawing.shapes.size());
        drawing.shapes.push_back(std::move(s));
    }

    drawing.connectors.reserve(connectors.size());
    for (const chart_connector_plan& p : connectors) {
        const auto in_range = [&](int cell) {
            return cell >= 0 && cell < static_cast<int>(cells.size()) && shape_of_cell[cell] >= 0;
        };
        if (!in_range(p.from_cell) || !in_range(p.to_cell)) continue;
        // These references into shapes stay valid, since from here on only connectors is appended
        // to.
        const dml_shape& a = drawing.shapes[shape_of_cell[p.from_cell]];
        const dml_shape& b = drawing.shapes[shape_of_cell[p.to_cell]];
        dml_connector c;
        c.id = next_id++;
        c.kind = p.kind;
        // A kind with no type gives -1, which is raised to the elbow connector type.
        c.type = std::max(autoshape_type(p.kind), elbow_connector_type);
        c.from_shape = a.id;
        c.to_shape = b.id;
        // The site numbers place the glue points on each shape; the preset indexes are what
        // connection_refs_xml writes.
        c.from_site = connection_site(p.from_side);
        c.to_site = connection_site(p.to_side);
        c.from_index = site_index(a.preset, c.from_site);
        c.to_index = site_index(b.preset, c.to_site);
        const vpoint pa = site_point(a.preset, a.width, a.height, c.from_site);
        const vpoint pb = site_point(b.preset, b.width, b.height, c.to_site);
        c.begin = {a.x + pa.x, a.y + pa.y};
        c.end = {b.x + pb.x, b.y + pb.y};
        c.geometry = elbow_between(c.begin, p.from_side, c.end, p.to_side);
        // The triangle goes at the end; the begin gets an oval on a true line and none (style 1)
        // otherwise.
        c.tail = std::string(arrowhead_of_style(arrowhead_triangle));
        c.head = p.kind == kind_true_line ? std::string(arrowhead_of_style(arrowhead_oval))
                                          : std::string(arrowhead_of_style(1));
        drawing.connectors.push_back(std::move(c));
    }
    return drawing;
}

} // namespace quill::office
