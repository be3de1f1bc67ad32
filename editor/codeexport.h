// Exports a document's code with its colouring as an HTML page or an RTF
// document. The writers are plain C++ over the text and the style of each
// byte; `styled_code_of` reads both from an editor's lexer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

class TMySynEdit;

struct export_style {
    std::uint32_t fore = 0x000000; // 0xRRGGBB
    std::uint32_t back = 0xFFFFFF;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct styled_code {
    std::string text;                 // UTF-8
    std::vector<unsigned char> style; // the style number of each byte of `text`
    std::vector<export_style> styles; // by style number; a missing one is the default look
};

// An HTML 5 page: the title, the page in `page_colour`, the code in a <pre>
// in "Courier New" 13 pixels high, each style's colour and font style; the
// styles' backgrounds are not used.
std::string code_as_html(const styled_code& code, std::string_view title,
                         std::uint32_t page_colour);

// An RTF 1.x document: the title in its info group, "Courier New" in black at
// 13 pixels (10 points), each style's colour, background and font style;
// characters beyond ASCII as \uN.
std::string code_as_rtf(const styled_code& code, std::string_view title);

// The editor's whole text with the style of every byte as its lexer colours it.
styled_code styled_code_of(TMySynEdit* editor);

} // namespace quill
