// Automatic layout of a diagram of boxes and connections. The layout works on
// a small panel interface, so that it runs without widgets: the class-diagram
// view adapts its connect panel to TLayoutPanel.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace diagramlayout {

// A connection between two boxes of a panel; style 1 is the heavy line that
// joins a descendant (from) to its ancestor (to).
struct TLayoutConnection {
    std::size_t from = 0;
    std::size_t to = 0;
    int style = 0;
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
    static std::unique_ptr<TDiagramLayout> CreateLayout(TLayoutPanel& panel);
};

} // namespace diagramlayout
