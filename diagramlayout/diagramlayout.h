// Automatic layout of a diagram of boxes and connections. The layout works on
// a small panel interface, so that it runs without widgets: the class-diagram
// view adapts its connect panel to TLayoutPanel.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace diagramlayout {

// A connection between two boxes of a panel; style 1 is the heavy line that
// joins a descendant (from) to its ancestor (to). A dashed line (style 2) with
// a closed arrow (arrow 1) is a realization: from a class to its interface.
struct TLayoutConnection {
    std::size_t from = 0;
    std::size_t to = 0;
    int style = 0;
    int arrow = 0;
};

inline constexpr int kHeavyLine = 1;
inline constexpr int kDashedLine = 2;
inline constexpr int kClosedArrow = 1;

// A bend of a connection that runs past layers (panel coordinates).
struct TLayoutPoint {
    int x = 0;
    int y = 0;
    bool operator==(const TLayoutPoint&) const = default;
};

// How the layout works. Without refinement it runs the plain layered passes;
// refinement puts interfaces above their implementors, breaks cycles at uses
// rather than at ancestor lines, lowers crossings further and packs the layers.
struct TLayoutOptions {
    bool refine = true;
};

// What the layout reads from and writes to a panel. Boxes and connections are
// numbered in panel order.
class TLayoutPanel {
public:
    virtual ~TLayoutPanel() = default;
    virtual std::size_t boxCount() const = 0;
    virtual bool boxVisible(std::size_t box) const = 0;
    virtual int boxWidth(std::size_t box) const = 0;
    virtual int boxHeight(std::size_t box) const = 0;
    virtual std::size_t connectionCount() const = 0;
    virtual TLayoutConnection connection(std::size_t index) const = 0;
    virtual void moveBox(std::size_t box, int left, int top) = 0;
    // The bends of connection `index`, from its from-box to its to-box; empty
    // when it joins neighbouring layers. Called for every laid-out connection.
    virtual void routeConnection(std::size_t index, std::vector<TLayoutPoint> bends) {
        (void)index;
        (void)bends;
    }
};

// Raised when a layout cannot be computed; the boxes keep their positions.
class TLayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kLayoutFailed = "Layout failed.";
inline constexpr const char* kEmptyOrCycles = "empty layout or connection-cycles";
inline constexpr const char* kConnectionCycles = "connection-cycles";

class TDiagramLayout {
public:
    virtual ~TDiagramLayout() = default;
    // Lays out the panel's visible boxes; throws TLayoutError on failure.
    virtual void execute() = 0;
    // The layout for a panel; the panel must outlive it.
    static std::unique_ptr<TDiagramLayout> CreateLayout(TLayoutPanel& panel,
                                                        TLayoutOptions options = {});
};

} // namespace diagramlayout
