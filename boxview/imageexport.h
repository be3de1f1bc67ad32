// Saving the whole connect panel as a picture: PNG, or BMP for a ".bmp" name,
// always with 8 bits per pixel.
#pragma once

#include <QString>

#include <stdexcept>

class QWidget;

namespace quill {

class TConnectPanel;

// A picture could not be written; what() names the file and the reason.
class image_export_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the panel is painted before it is turned into 8 bits per pixel.
enum class paint_depth { full_colour = 32, eight_bit = 8, monochrome = 1 };

// Larger side above 16000 pixels: monochrome; else above 32000 kilobytes at 4
// bytes a pixel: 8 bits per pixel.
paint_depth paint_depth_for(int width, int height);

// True when the name ends in ".bmp" in any case.
bool is_bmp_name(const QString& path);

// Paints the whole panel without selections or background bitmap and writes
// it to `path` through a temporary file, so a failed write leaves no partial
// picture and an existing file untouched. Returns the painting depth used;
// throws image_export_error when the panel is empty or the file cannot be
// written. Clears the panel's selection.
paint_depth save_panel_image(TConnectPanel& panel, const QString& path);

// Asks the user for the picture's file name (PNG or BMP); empty when cancelled.
QString ask_image_file_name(QWidget* parent, const QString& proposed_name);

} // namespace quill
