// Paints a whole grid script the way the picture view shows it: one picture
// per cell, the last entry of a cell showing, label and jump cells as their
// code text when the pictures are big.
#pragma once

#include <QImage>
#include <QString>

#include <string_view>

namespace quill::gui {

// The chart as an image; a null image when the script has nothing to show.
QImage render_chart(std::string_view script, std::string_view labels, bool small);

// The same chart as an SVG file: lines and arrows as vector paths, texts as
// text. False when there is nothing to show or the file cannot be written.
bool write_chart_svg(const QString& path, std::string_view script, std::string_view labels,
                     bool small);

} // namespace quill::gui
