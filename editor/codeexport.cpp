/*
 * Turns text plus a style number per byte into a standalone HTML page or RTF document, and builds
 * that input from a Scintilla editor. styled_code_of forces a full colourise, then reads each
 * byte's style and the look of every style number up to the highest one seen. Both writers walk
 * the text in runs of equal style through for_each_run and escape each run with the HTML or RTF
 * text helper; the two helpers share one UTF-8 decoder. A style number beyond `styles` gets the
 * default look, and a byte beyond `style` counts as style 0.
 */
#include "editor/codeexport.h"

#include "editor/mysynedit.h"

#include <Qsci/qscilexer.h>

#include <cstdio>
#include <map>

namespace quill {

namespace {

// Packs the channels as 0xRRGGBB and drops alpha; for example red 255, green 128 and blue 0 give
// 0xFF8000.
std::uint32_t rgb_of(const QColor& c) {
    return (std::uint32_t(c.red()) << 16) | (std::uint32_t(c.green()) << 8) |
           std::uint32_t(c.blue());
}

// Writes a lowercase CSS colour. The mask keeps six digits, so 0xFF8000 becomes "#ff8000", and the
// eight-byte buffer holds the '#', six digits and the terminator.
std::string hex_colour(std::uint32_t rgb) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
    return buffer;
}

// The result is a reference, so the fallback is a function-local static and not a temporary. It
// lasts for the whole program and has export_style's default black on white with no bold, italic
// or underline.
const export_style& style_of(const styled_code& code, unsigned char number) {
    static const export_style plain;
    return number < code.styles.size() ? code.styles[number] : plain;
}

// Decodes one UTF-8 character at `i` and steps past it; a malformed sequence
// gives U+FFFD and a step of one byte.
char32_t next_code_point(std::string_view text, std::size_t& i, bool* valid = nullptr) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // Consumes exactly one byte so the caller retries at the next one. A truncated E2 82 at the
    // end of the text therefore gives two replacements, one for each byte.
    auto malformed = [&] {
        ++i;
        if (valid != nullptr) *valid = false;
        return char32_t{0xFFFD};
    };
    if (valid != nullptr) *valid = true;
    // Reads text[i] without a check; both callers only call with i < text.size().
    const unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    // C0 and C1 are refused as lead bytes because they could only spell ASCII in two bytes. F5 to
    // FF and bare continuation bytes 80 to BF fall to the else branch.
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return malformed();
    }
    for (int k = 1; k <= extra; ++k) {
        // The bounds test comes first, so a sequence cut off at the end of the text never reads
        // past it.
        if (i + k >= text.size() || (byte(i + k) & 0xC0) != 0x80) return malformed();
        // Each continuation byte adds six payload bits. For E2 82 AC the value goes 0x2, then
        // 0x82, then 0x20AC, and i advances by three.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Rejects values that fit in fewer bytes, values above U+10FFFF and UTF-16 surrogates, the
    // same way as bad bytes. Two-byte overlongs need no test because C0 and C1 never start a
    // sequence.
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return malformed();
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// Both quote marks are escaped, so the output fits element text and quoted attribute values alike.
// A valid multi-byte character is copied as its own bytes, and each undecodable byte becomes one
// &#xFFFD;.
void append_html_text(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t start = i;
            bool valid = true;
            // Only the validity flag and the advanced index are used; the decoded value is
            // dropped.
            next_code_point(text, i, &valid);
            if (valid)
                out.append(text.substr(start, i - start));
            else
                out += "&#xFFFD;";
            continue;
        }
        ++i;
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
        case '\'':
            out += "&#39;";
            break;
        case '\t':
        case '\n':
        case '\r':
            out += static_cast<char>(c);
            break;
        default:
            // Control characters have no place in an HTML document.
            if (c < 0x20 || c == 0x7F)
                out += "&#xFFFD;";
            else
                out += static_cast<char>(c);
        }
    }
}

// Produces RTF text for one run. Line ends become \par, and non-ASCII goes through the decoder, so
// a malformed byte is written as U+FFFD.
void append_rtf_text(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || c == '\n') {
            // CR LF, LF and a lone CR each end one paragraph.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            out += "\\par\n";
            continue;
        }
        if (c < 0x80) {
            ++i;
            // A bare backslash or brace would otherwise start a control word or a group.
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c == '\t') {
                // The space ends the control word and is not printed.
                out += "\\tab ";
            } else if (c < 0x20 || c == 0x7F) {
                // Other control bytes go out as a \'hh hex escape; for example 0x01 gives \'01.
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\'%02x", c);
                out += buffer;
            } else {
                out += static_cast<char>(c);
            }
            continue;
        }
        char32_t cp = next_code_point(text, i);
        auto unicode = [&out](unsigned unit) {
            // \uN takes a signed 16-bit number; "?" is the fallback for old readers.
            out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(unit))) + "?";
        };
        if (cp > 0xFFFF) {
            cp -= 0x10000;
            unicode(0xD800 + static_cast<unsigned>(cp >> 10));
            unicode(0xDC00 + static_cast<unsigned>(cp & 0x3FF));
        } else {
            unicode(static_cast<unsigned>(cp));
        }
    }
}

// Calls `run` for each stretch of bytes that share one style.
template <typename F> void for_each_run(const styled_code& code, F run) {
    std::size_t start = 0;
    const std::size_t n = code.text.size();
    auto style_at = [&](std::size_t i) {
        return i < code.style.size() ? code.style[i] : static_cast<unsigned char>(0);
    };
    // Advances i until the style changes or the text ends, so every byte lands in exactly one run.
    // Text "ab" with styles 1 and 2 gives run(1, "a") and then run(2, "b"); empty text gives no
    // call at all.
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && style_at(i) == style_at(start)) continue;
        // A UTF-8 character keeps the style of its first byte.
        while (i < n && (static_cast<unsigned char>(code.text[i]) & 0xC0) == 0x80)
            ++i;
        run(style_at(start), std::string_view(code.text).substr(start, i - start));
        start = i;
    }
}

} // namespace

std::string code_as_html(const styled_code& code, std::string_view title,
                         std::uint32_t page_colour) {
    // In the first pass only style numbers that occur get a CSS class, emitted in ascending order
    // by the map. The pointers refer into `code.styles` or the static default, and both outlive
    // this function.
    std::map<unsigned char, const export_style*> used;
    for_each_run(code, [&](unsigned char number, std::string_view) {
        used.emplace(number, &style_of(code, number));
    });
    std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    append_html_text(out, title);
    out += "</title>\n<style>\nbody { background-color: " + hex_colour(page_colour) +
           "; }\npre { font-family: 'Courier New', monospace; font-size: 13px; }\n";
    for (const auto& [number, style] : used) {
        out += ".s" + std::to_string(number) + " { color: " + hex_colour(style->fore) + ";";
        if (style->bold) out += " font-weight: bold;";
        if (style->italic) out += " font-style: italic;";
        if (style->underline) out += " text-decoration: underline;";
        out += " }\n";
    }
    out += "</style>\n</head>\n<body>\n<pre><code>";
    for_each_run(code, [&](unsigned char number, std::string_view text) {
        // The class name must match the ".sN" rule written above for the same number.
        out += "<span class=\"s" + std::to_string(number) + "\">";
        append_html_text(out, text);
        out += "</span>";
    });
    out += "</code></pre>\n</body>\n</html>\n";
    return out;
}

std::string code_as_rtf(const styled_code& code, std::string_view title) {
    // Colour 1 is black, the default text colour; the others follow as used.
    std::map<std::uint32_t, int> colours{{0x000000, 1}};
    std::vector<std::uint32_t> table{0x000000};
    // Maps each distinct 0xRRGGBB to its table position; the top byte is masked off so equal
    // colours share one entry. The first new colour, for example 0xFF0000, gets 2 because black
    // already holds 1.
    auto colour_index = [&](std::uint32_t rgb) {
        const auto [it, added] = colours.emplace(rgb & 0xFFFFFF, int(table.size()) + 1);
        if (added) table.push_back(rgb & 0xFFFFFF);
        return it->second;
    };
    // The body is built before the header because the colour table in the header is only complete
    // once every run has asked for its colours.
    std::string body;
    for_each_run(code, [&](unsigned char number, std::string_view text) {
        const export_style& s = style_of(code, number);
        body += "{\\cf" + std::to_string(colour_index(s.fore)) + "\\highlight" +
                std::to_string(colour_index(s.back));
        if (s.bold) body += "\\b";
        if (s.italic) body += "\\i";
        if (s.underline) body += "\\ul";
        body += ' ';
        append_rtf_text(body, text);
        body += "}";
    });
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                      "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n{\\colortbl ;";
    // The leading ";" in \colortbl is entry 0, the reader's automatic colour, so table[0] is
    // addressed as \cf1.
    for (const std::uint32_t rgb : table)
        out += "\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" +
               std::to_string((rgb >> 8) & 0xFF) + "\\blue" + std::to_string(rgb & 0xFF) + ";";
    out += "}\n{\\info{\\title ";
    append_rtf_text(out, title);
    // \fs counts half-points, so 20 means 10 points; \cf1 is black.
    out += "}}\n\\pard\\plain\\f0\\fs20\\cf1\n";
    out += body;
    out += "\n}\n";
    return out;
}

styled_code styled_code_of(TMySynEdit* editor) {
    styled_code code;
    code.text = editor->text_bytes();
    // Scintilla styles text lazily. Colourising from 0 to -1, the end of the document, makes every
    // byte's style current before it is read.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, static_cast<long>(-1));
    code.style.resize(code.text.size());
    // Tracks the highest style number so that `styles` gets one entry for every number up to it,
    // whether used or not.
    unsigned char highest = 0;
    for (std::size_t i = 0; i < code.text.size(); ++i) {
        const auto style = static_cast<unsigned char>(editor->SendScintilla(
            QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
        code.style[i] = style;
        highest = std::max(highest, style);
    }
    // Scintilla reports colours as 0xBBGGRR, and swapping the outer bytes gives 0xRRGGBB; for
    // example 0x0080FF becomes 0xFF8000.
    auto rgb = [](long bgr) {
        const auto v = static_cast<std::uint32_t>(bgr);
        return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    };
    code.styles.resize(std::size_t(highest) + 1);
    const QsciLexer* lexer = editor->lexer();
    for (unsigned long n = 0; n <= highest; ++n) {
        export_style& s = code.styles[n];
        if (lexer != nullptr) {
            // The lexer's own settings: the editor keeps font weights in a form
            // its style queries do not report.
            const int style = int(n);
            const QFont font = lexer->font(style);
            s.fore = rgb_of(lexer->color(style));
            s.back = rgb_of(lexer->paper(style));
            s.bold = font.bold();
            s.italic = font.italic();
            s.underline = font.underline();
            continue;
        }
        // Without a lexer, the editor's own per-style settings are the only source.
        s.fore = rgb(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, n));
        s.back = rgb(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, n));
        s.bold = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, n) != 0;
        s.italic = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, n) != 0;
        s.underline = editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETUNDERLINE, n) != 0;
    }
    return code;
}

} // namespace quill
