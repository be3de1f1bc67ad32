/*
 * Builds a class diagram of a package as a layout graph, lays it out and writes it as a PNG raster
 * or, past the size limit, as an SVG drawing with links. draw fills a diagram with package boxes
 * for a logic package or classifier boxes for a unit package, each sized from its label length and
 * member counts, and only then adds connections, and only between boxes that exist. lay_out runs
 * the automatic layout, falls back to rows of boxes when it throws TLayoutError, and shifts
 * everything so the smallest left and top become the margin. paint draws lines before boxes on
 * either canvas, since both offer fill, frame and line; boxes_ and the graph's boxes share
 * indices, which paint and areas rely on.
 */
#include "docgen/boxpicturer.h"

#include "diagramlayout/diagramlayout.h"
#include "diagramlayout/layoutgraph.h"
#include "docgen/docfolder.h"
#include "docgen/imagemap.h"
#include "docgen/raster.h"
#include "text/textfile.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace quill {

namespace {

// Sizes of the class-diagram boxes.
constexpr int min_box_width = 185;
constexpr int min_box_height = 41;
constexpr int package_box_height = 45;
constexpr int label_height = 15;
constexpr int separator_height = 16;
// Estimated pixels per label character: a 30-character label gives 30 * 7 + 10 = 220, wider than
// min_box_width.
constexpr int char_width = 7;
constexpr int margin = 20;

constexpr TRgb white{255, 255, 255};
constexpr TRgb black{0, 0, 0};
constexpr TRgb silver{192, 192, 192};
constexpr TRgb band{248, 244, 234};
constexpr TRgb background{236, 240, 244};

struct picture_size {
    int width = 0;
    int height = 0;
};

// The raster's drawing operations as SVG elements, pixel for pixel.
class svg_canvas {
public:
    // The background is the first rect, covering the whole canvas so every later element draws
    // over it.
    svg_canvas(int width, int height, TRgb background) {
        text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                std::to_string(width) + "\" height=\"" + std::to_string(height) +
                "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
                "\" shape-rendering=\"crispEdges\">\n";
        fill(0, 0, width - 1, height - 1, background);
    }
    // Coordinates are inclusive like the raster's, so the width is right - left + 1: fill(0, 0, 9,
    // 9) gives a 10 by 10 rect.
    void fill(int left, int top, int right, int bottom, TRgb colour) {
        text_ += "<rect x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(top) +
                 "\" width=\"" + std::to_string(right - left + 1) + "\" height=\"" +
                 std::to_string(bottom - top + 1) + "\" fill=\"" + colour_text(colour) + "\"/>\n";
    }
    // A one-pixel stroke centred on pixel centres (x.5) covers exactly the pixels from left to
    // right, hence the width right - left without the + 1.
    void frame(int left, int top, int right, int bottom, TRgb colour) {
        text_ += "<rect x=\"" + half(left) + "\" y=\"" + half(top) + "\" width=\"" +
                 std::to_string(right - left) + "\" height=\"" + std::to_string(bottom - top) +
                 "\" fill=\"none\" stroke=\"" + colour_text(colour) + "\"/>\n";
    }
    void line(int x0, int y0, int x1, int y1, TRgb colour, bool dashed = false) {
        text_ += "<line x1=\"" + half(x0) + "\" y1=\"" + half(y0) + "\" x2=\"" + half(x1) +
                 "\" y2=\"" + half(y1) + "\" stroke=\"" + colour_text(colour) + "\"" +
                 (dashed ? " stroke-dasharray=\"4 4\"" : "") + "/>\n";
    }
    // The closing tag is added to a copy, so text_ stays open for more elements and text can be
    // taken more than once.
    std::string text() const { return text_ + "</svg>\n"; }

private:
    // The centre of pixel v, so a one-pixel stroke falls on whole pixels instead of straddling
    // two.
    static std::string half(int v) { return std::to_string(v) + ".5"; }
    static std::string colour_text(TRgb c) {
        char out[8];
        std::snprintf(out, sizeof out, "#%02x%02x%02x", c.r, c.g, c.b);
        return out;
    }
    std::string text_;
};

// Row counts paint_box needs; header is 1 for classes and packages and 2 for interfaces.
struct box {
    const TModelEntity* entity;
    int header = 0;     // rows of the name band
    int attributes = 0; // member rows
    int operations = 0;
};

class diagram {
public:
    explicit diagram(const TAbstractPackage& shown) : shown_(shown) {}

    // Adds a box for each package of the logic package except the unknown one, then links each
    // unit package box to the package of every public dependency with style 2; connect drops
    // targets without a box, so dependencies on the skipped package draw nothing.
    void add_packages(const TLogicPackage& logic, const TUnitPackage* unknown) {
        TModelIterator it = logic.packages();
        while (it.has_next()) {
            const TModelEntity& package = it.next();
            if (&package != unknown) add(package, 1, 0, 0);
        }
        // Connections wait until every box exists, so a dependency on a package listed later still
        // finds its index.
        for (std::size_t from = 0; from < boxes_.size(); ++from) {
            auto* unit = dynamic_cast<const TUnitPackage*>(boxes_[from].entity);
            if (unit == nullptr) continue;
            TModelIterator deps = unit->unit_dependencies();
            while (deps.has_next()) {
                const auto& dependency = deps.next_as<TUnitDependency>();
                if (dependency.visibility() != viPublic) continue;
                connect(from, &dependency.package(), 2);
            }
        }
    }

    // Ancestors and implemented interfaces owned by another package get boxes before the class
    // itself; add ignores entities already added, so a shared ancestor appears once. Then every
    // box, foreign ones included, links to its ancestor with style 1 and to its interfaces dashed
    // with a closed arrow, where those have boxes.
    void add_classifiers(const TUnitPackage& unit) {
        TModelIterator it = unit.classifiers();
        while (it.has_next()) {
            const TModelEntity& entity = it.next();
            if (auto* c = dynamic_cast<const TClass*>(&entity)) {
                if (c->ancestor() && c->ancestor()->owner() != &unit) add_classifier(*c->ancestor());
                for (const TInterface* i : c->implemented())
                    if (i->owner() != &unit) add_classifier(*i);
                add_classifier(*c);
            } else if (auto* i = dynamic_cast<const TInterface*>(&entity)) {
                if (i->ancestor() && i->ancestor()->owner() != &unit) add_classifier(*i->ancestor());
                add_classifier(*i);
            }
        }
        for (std::size_t from = 0; from < boxes_.size(); ++from) {
            if (auto* c = dynamic_cast<const TClass*>(boxes_[from].entity)) {
                if (c->ancestor()) connect(from, c->ancestor(), 1);
                for (const TInterface* i : c->implemented())
                    connect(from, i, diagramlayout::kDashedLine, diagramlayout::kClosedArrow);
            } else if (auto* i = dynamic_cast<const TInterface*>(boxes_[from].entity)) {
                if (i->ancestor()) connect(from, i->ancestor(), 1);
            }
        }
    }

    void lay_out() {
        try {
            diagramlayout::TDiagramLayout::CreateLayout(graph_)->execute();
        } catch (const diagramlayout::TLayoutError&) {
            // Partial routes are dropped, so paint draws every connection as one straight line
            // between the facing sides.
            graph_.routes.clear();
            // Rows of boxes in box order.
            int left = margin, top = margin, row_height = 0;
            for (auto& b : graph_.boxes) {
                // Wraps when the box would pass x = 1200, but never before the first box of a row:
                // with widths 600 and 600 the first goes to left 20 and left becomes 650; 650 +
                // 600 > 1200, so the second starts a new row at left 20, top 20 + 41 + 30 for
                // boxes of minimum height.
                if (left > margin && left + b.width > 1200) {
                    left = margin;
                    top += row_height + 30;
                    row_height = 0;
                }
                b.left = left;
                b.top = top;
                left += b.width + 30;
                row_height = std::max(row_height, b.height);
            }
        }
        // Into the picture, with a margin on every side.
        int min_left = 0, min_top = 0;
        // The smallest left and top are taken separately and start from the first box rather than
        // 0, so layouts lying wholly at positive coordinates are pulled back to the margin too.
        for (std::size_t i = 0; i < graph_.boxes.size(); ++i) {
            min_left = i == 0 ? graph_.boxes[i].left : std::min(min_left, graph_.boxes[i].left);
            min_top = i == 0 ? graph_.boxes[i].top : std::min(min_top, graph_.boxes[i].top);
        }
        for (auto& b : graph_.boxes) {
            b.left += margin - min_left;
            b.top += margin - min_top;
        }
        // Route bends get the same shift, keeping lines attached to their boxes.
        for (auto& route : graph_.routes)
            for (auto& bend : route) {
                bend.x += margin - min_left;
                bend.y += margin - min_top;
            }
    }

    // An empty diagram is twice the margin on each side; otherwise the far edge of the furthest
    // box plus the margin.
    picture_size size() const {
        int width = 2 * margin, height = 2 * margin;
        for (const auto& b : graph_.boxes) {
            width = std::max(width, b.left + b.width + margin);
            height = std::max(height, b.top + b.height + margin);
        }
        return {width, height};
    }

    // Lines first, then the boxes over them, on a raster or an SVG canvas.
    template <class Canvas>
    void paint(Canvas& canvas) const {
        // Connection i uses routes[i] when there is one, so routes must stay in connection order.
        for (std::size_t i = 0; i < graph_.connections.size(); ++i) {
            const auto& c = graph_.connections[i];
            const auto& from = graph_.boxes[c.from];
            const auto& to = graph_.boxes[c.to];
            // From the facing sides, through the bends of a long line.
            const bool down = from.top < to.top;
            std::vector<diagramlayout::TLayoutPoint> points{
                {from.left + from.width / 2, down ? from.top + from.height - 1 : from.top}};
            if (i < graph_.routes.size())
                points.insert(points.end(), graph_.routes[i].begin(), graph_.routes[i].end());
            points.push_back({to.left + to.width / 2, down ? to.top : to.top + to.height - 1});
            for (std::size_t k = 0; k + 1 < points.size(); ++k)
                canvas.line(points[k].x, points[k].y, points[k + 1].x, points[k + 1].y, black,
                            c.style == diagramlayout::kDashedLine);
        }
        for (std::size_t i = 0; i < boxes_.size(); ++i)
            paint_box(canvas, boxes_[i], graph_.boxes[i]);
    }

    // Right and bottom are inclusive, as TDiagramArea wants, and entry i is box i.
    std::vector<TDiagramArea> areas() const {
        std::vector<TDiagramArea> out;
        out.reserve(boxes_.size());
        for (std::size_t i = 0; i < boxes_.size(); ++i) {
            const auto& b = graph_.boxes[i];
            out.push_back({b.left, b.top, b.left + b.width - 1, b.top + b.height - 1,
                           boxes_[i].entity});
        }
        return out;
    }

private:
    // Every feature that is not a TAttribute counts as an operation.
    void add_classifier(const TClassifier& classifier) {
        int attributes = 0, operations = 0;
        TModelIterator features = classifier.features();
        while (features.has_next()) {
            if (is_instance<TAttribute>(features.next())) ++attributes;
            else ++operations;
        }
        add(classifier, is_instance<TInterface>(classifier) ? 2 : 1, attributes, operations);
    }

    void add(const TModelEntity& entity, int header, int attributes, int operations) {
        if (index_.count(&entity)) return;
        const bool package = dynamic_cast<const TAbstractPackage*>(&entity) != nullptr;
        // Boxes owned by the shown package, and all package boxes, get the short name; classifiers
        // from elsewhere get the full name, which can widen their box.
        const std::string label = entity.owner() == &shown_ || package ? entity.name() : entity.full_name();
        int width = std::max(min_box_width, static_cast<int>(label.size()) * char_width + 10);
        int height = package_box_height;
        if (!package) {
            // One separator before the first member row and a second between attributes and
            // operations when both exist: header 1, 2 attributes and 3 operations give 6 * 15 + 2
            // * 16 + 10 = 132, above the minimum of 41.
            const int separators = (attributes + operations > 0) + (attributes > 0 && operations > 0);
            height = std::max(min_box_height, (header + attributes + operations) * label_height +
                                                  separators * separator_height + 10);
        }
        // boxes_ and graph_ receive their box in the same call, keeping the index shared that
        // paint and areas use.
        index_[&entity] = boxes_.size();
        boxes_.push_back({&entity, header, attributes, operations});
        graph_.addBox(width, height);
    }

    // Skips targets without a box and lines from a box to itself.
    void connect(std::size_t from, const TModelEntity* to, int style, int arrow = 0) {
        const auto it = index_.find(to);
        if (it != index_.end() && it->second != from) graph_.connect(from, it->second, style, arrow);
    }

    template <class Canvas>
    static void paint_box(Canvas& raster, const box& b, const diagramlayout::TLayoutBox& at) {
        const int right = at.left + at.width - 1, bottom = at.top + at.height - 1;
        // A shadow offset by 3 pixels, then the white body, the header band inside the frame line,
        // and the frame last so nothing covers it.
        raster.fill(at.left + 3, at.top + 3, right + 3, bottom + 3, silver);
        raster.fill(at.left, at.top, right, bottom, white);
        // The band ends 5 pixels plus 15 per header row below the top, never past the bottom: a
        // class with header 1 ends at top + 20.
        const int header_bottom = std::min(bottom, at.top + 5 + b.header * label_height);
        raster.fill(at.left + 1, at.top + 1, right - 1, header_bottom, band);
        raster.frame(at.left, at.top, right, bottom, black);
        int y = header_bottom;
        const auto separator = [&] {
            raster.line(at.left + 1, y + separator_height / 2, right - 1, y + separator_height / 2, black);
            y += separator_height;
        };
        // Members are grey bars three pixels tall instead of text, running from 14 pixels inside
        // the left edge to at most 120 pixels right of it.
        const auto members = [&](int count) {
            for (int i = 0; i < count; ++i, y += label_height)
                raster.fill(at.left + 14, y + 6, std::min(right - 6, at.left + 120), y + 8, silver);
        };
        if (b.attributes + b.operations > 0) separator();
        members(b.attributes);
        if (b.attributes > 0 && b.operations > 0) separator();
        members(b.operations);
    }

    const TAbstractPackage& shown_;
    std::vector<box> boxes_;
    std::unordered_map<const TModelEntity*, std::size_t> index_;
    diagramlayout::TLayoutGraph graph_;
};

// Walks owners up to the root; a root that is not a logic package gives null, which add_packages
// compares against without harm.
const TUnitPackage* unknown_package_of(const TAbstractPackage& package) {
    const TModelEntity* root = &package;
    while (root->owner() != nullptr)
        root = root->owner();
    auto* logic = dynamic_cast<const TLogicPackage*>(root);
    if (logic == nullptr) return nullptr;
    return logic->find_unit_package(unknown_package_name, false, 1);
}

} // namespace

TDiagramPicture TBoxPicturer::draw(const TAbstractPackage& package, const std::string& folder,
                                   const std::string& base, const TBoxLink& link,
                                   int max_side) {
    diagram d(package);
    // Any other kind of package gives a diagram without boxes.
    if (auto* logic = dynamic_cast<const TLogicPackage*>(&package))
        d.add_packages(*logic, unknown_package_of(package));
    else if (auto* unit = dynamic_cast<const TUnitPackage*>(&package))
        d.add_classifiers(*unit);
    d.lay_out();
    TDiagramPicture out;
    out.boxes = d.areas();
    const picture_size size = d.size();
    out.width = size.width;
    out.height = size.height;
    // Either side over max_side switches to SVG: a 16001 by 500 picture with the default limit
    // becomes a .svg file.
    out.drawing = std::max(size.width, size.height) > max_side;
    out.file = base + (out.drawing ? ".svg" : ".png");
    std::string bytes;
    if (out.drawing) {
        svg_canvas canvas(size.width, size.height, background);
        d.paint(canvas);
        bytes = with_svg_links(canvas.text(), out.boxes, link);
    } else {
        TRaster raster(size.width, size.height, background);
        d.paint(raster);
        bytes = raster.png();
    }
    // The folder is joined to the file name as given, so it must already end in a slash.
    const file_status status = save_file(folder + out.file, bytes, false);
    if (!status.ok) throw docgen_error(status.error);
    return out;
}

} // namespace quill
