/*
 * Escapes text for markup output in one pass over the bytes. The five markup characters become
 * entities, and tab, newline and carriage return are kept while the other bytes below 0x20 are
 * dropped. Other ASCII is copied as is, and bytes from 0x80 up pass only as a whole sequence that
 * utf8_length accepts. markup_escaped runs append_escaped into a fresh string.
 */
#include "text/markup.h"

namespace quill {

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not one.
size_t utf8_length(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    size_t n = 0;
    if (c >= 0xc2 && c <= 0xdf) n = 2;
    else if (c >= 0xe0 && c <= 0xef) n = 3;
    else if (c >= 0xf0 && c <= 0xf4) n = 4;
    else return 0;
    // A sequence cut off by the end of the text counts as invalid, so the continuation check below
    // never reads past the end.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xc0) != 0x80) return 0;
    if (c == 0xe0 && byte(i + 1) < 0xa0) return 0; // overlong
    if (c == 0xed && byte(i + 1) >= 0xa0) return 0; // surrogates
    if (c == 0xf0 && byte(i + 1) < 0x90) return 0;
    if (c == 0xf4 && byte(i + 1) >= 0x90) return 0;
    if (c == 0xef && byte(i + 1) == 0xbf && byte(i + 2) >= 0xbe) return 0; // U+FFFE, U+FFFF
    return n;
}

} // namespace

void append_escaped(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '>': out += "&gt;"; continue;
        case '"': out += "&quot;"; continue;
        case '\'': out += "&#39;"; continue;
        default: break;
        }
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20) {
            if (c == '\t' || c == '\n' || c == '\r') out += c;
            continue;
        }
        if (u < 0x80) {
            out += c;
            continue;
        }
        const size_t n = utf8_length(text, i);
        if (n == 0) {
            out += "\xef\xbf\xbd";
            continue;
        }
        out.append(text.substr(i, n));
        // Skips the continuation bytes just copied; the loop's own ++i then moves past the lead
        // byte.
        i += n - 1;
    }
}

std::string markup_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

} // namespace quill
