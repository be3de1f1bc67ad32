/*
 * Estimates the size of text as LibreOffice sets it, from fixed advance-width and line-height
 * figures, with no font access. face_of maps a font name to one of three faces. line_width adds up
 * per-character widths for one line. measure_text splits text into lines, keeps the widest, and
 * multiplies the line count by line_height. All results scale linearly with the point size.
 */
#include "office/textmetrics.h"

#include <algorithm>
#include <array>
#include <string>

namespace quill::office {

namespace {

// Advance widths of the characters 32 to 126 in font units (2048 an em), as
// tests/tools/font_widths.py reads them from LiberationSans-Regular.ttf and
// LiberationSans-Bold.ttf of Debian's fonts-liberation 1:1.07.4.
constexpr int units_per_em = 2048;
constexpr std::array<short, 95> sans_widths = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, 569,  682,
    569,  569,  1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 569,  569,
    1196, 1196, 1196, 1139, 2079, 1366, 1366, 1479, 1479, 1366, 1251, 1593, 1479, 569,
    1024, 1366, 1139, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933,
    1366, 1366, 1251, 569,  569,  569,  961,  1139, 682,  1139, 1139, 1024, 1139, 1139,
    569,  1139, 1139, 455,  455,  1024, 455,  1706, 1139, 1139, 1139, 1139, 682,  1024,
    569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196};
constexpr std::array<short, 95> sans_bold_widths = {
    569,  682,  971,  1139, 1139, 1821, 1479, 487,  682,  682,  797,  1196, 569,  682,
    569,  569,  1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, 682,  682,
    1196, 1196, 1196, 1251, 1997, 1479, 1479, 1479, 1479, 1366, 1251, 1593, 1479, 569,
    1139, 1479, 1251, 1706, 1479, 1593, 1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933,
    1366, 1366, 1251, 682,  569,  682,  1196, 1139, 682,  1139, 1251, 1139, 1251, 1139,
    682,  1251, 1251, 569,  569,  1139, 569,  1821, 1251, 1251, 1251, 1251, 797,  1139,
    682,  1251, 1139, 1593, 1139, 1139, 1024, 797,  573,  797,  1196};
// Liberation Mono: every character 1229 units.
constexpr int mono_width = 1229;
// Ascent + descent (hhea): Liberation Sans 1854 + 434, Liberation Mono 1705 + 615.
constexpr int sans_line = 1854 + 434;
constexpr int mono_line = 1705 + 615;

// ASCII-only lowercasing, then a substring test, so "Courier New", "COURIER" and "Liberation Mono"
// all count as monospaced.
bool is_courier(std::string_view name) {
    std::string lower;
    for (const char c : name)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.find("courier") != std::string::npos || lower.find("mono") != std::string::npos;
}

} // namespace

font_face face_of(std::string_view font_name, bool bold) {
    // Monospaced names ignore `bold`: there is a single mono face.
    if (is_courier(font_name)) return font_face::mono;
    return bold ? font_face::sans_bold : font_face::sans;
}

double line_width(std::string_view line, double size, font_face face) {
    long units = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        // Each UTF-8 character is counted once, at its lead byte; its continuation bytes add
        // nothing.
        if ((c & 0xC0) == 0x80) continue; // continuation byte of the character before
        // In the mono face every character, tab and non-ASCII included, counts mono_width; "abc"
        // at 10 points is 3 × 1229 × 10 / 2048 ≈ 18.0.
        if (face == font_face::mono) {
            units += mono_width;
        } else if (c >= 32 && c <= 126) {
            units += (face == font_face::sans_bold ? sans_bold_widths : sans_widths)[c - 32];
        } else if (c == '\t') {
            units += sans_widths[0];
        } else {
            // One full em for anything else, so "é" at 12 points adds 12.
            units += units_per_em;
        }
    }
    return static_cast<double>(units) * size / units_per_em;
}

double line_height(double size, font_face face) {
    // At 12 points sans gives 2288 × 12 / 2048 = 13.40625 and mono 2320 × 12 / 2048 = 13.59375.
    return (face == font_face::mono ? mono_line : sans_line) * size / units_per_em;
}

text_extent measure_text(std::string_view text, double size, font_face face) {
    text_extent e;
    std::size_t start = 0;
    // Running to i == size flushes the last line, so "" is one empty line and "a\n" is two lines.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        e.width = std::max(e.width, line_width(text.substr(start, i - start), size, face));
        ++e.lines;
        // A "\r\n" pair is stepped over as one break, so "a\r\nb" counts two lines, not three.
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    e.height = e.lines * line_height(size, face);
    return e;
}

} // namespace quill::office
