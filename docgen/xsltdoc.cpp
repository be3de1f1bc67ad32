/*
 * Wraps libxml2 documents and libxslt stylesheets. Loading parses text from memory with network
 * access off. Transforming applies a compiled stylesheet with quoted string parameters and
 * serialises the result with the stylesheet's output settings. While a call runs, an error_capture
 * redirects the libraries' generic error messages into a string that becomes the error text.
 * as_utf8 makes arbitrary bytes loadable by re-encoding every byte outside a valid UTF-8 sequence.
 */
#include "docgen/xsltdoc.h"

#include "docgen/docfolder.h"
#include "text/textfile.h"

#include <cstdarg>
#include <cstdio>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

namespace quill {

namespace {

// Collects what libxml2 and libxslt report while one call runs, instead of
// printing it.
class error_capture {
public:
    error_capture() {
        // The handlers are global to the libraries, so captures must not overlap;
        // TXslStylesheet::load_text creates its own only after the document load has returned.
        xmlSetGenericErrorFunc(this, &error_capture::collect);
        xsltSetGenericErrorFunc(this, &error_capture::collect);
    }
    ~error_capture() {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    error_capture(const error_capture&) = delete;
    error_capture& operator=(const error_capture&) = delete;

    std::string text() const {
        std::string out = text_;
        // Only trailing newlines and spaces are trimmed, so joined messages keep their inner line
        // breaks.
        while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
            out.pop_back();
        return out;
    }

private:
    static void collect(void* self, const char* format, ...) {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        // Each message is cut at 1023 characters, and the text stops growing once it reaches 4096,
        // so a flood of errors stays bounded.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        auto& text = static_cast<error_capture*>(self)->text_;
        if (text.size() < 4096) text += buffer;
    }
    std::string text_;
};

// Neither external entities nor a DTD nor anything over the network.
constexpr int parse_options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The length of the UTF-8 sequence at `at`, or 0 when none starts there.
std::size_t utf8_sequence(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned min = 0;
    unsigned code = 0;
    // An ASCII byte is a one-byte sequence.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) length = 2, min = 0x80, code = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0) length = 3, min = 0x800, code = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0) length = 4, min = 0x10000, code = lead & 0x07;
    else return 0;
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, values above U+10FFFF and surrogates are rejected: C0 80, for example,
    // decodes to 0, below the two-byte minimum of 0x80.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

void TXmlDocument::free_doc::operator()(_xmlDoc* doc) const {
    xmlFreeDoc(doc);
}

bool TXmlDocument::load_text(std::string_view text, const char* name) {
    error_capture capture;
    doc_.reset(xmlReadMemory(text.data(), static_cast<int>(text.size()), name, "UTF-8",
                             parse_options));
    if (doc_ == nullptr) {
        const xmlError* last = xmlGetLastError();
        // The library's last structured error is preferred; the captured text is the fallback.
        error_ = last && last->message ? last->message : capture.text();
        while (!error_.empty() && error_.back() == '\n')
            error_.pop_back();
        return false;
    }
    // A later success clears the message of an earlier failure.
    error_.clear();
    return true;
}

void TXslStylesheet::free_sheet::operator()(_xsltStylesheet* sheet) const {
    xsltFreeStylesheet(sheet);
}

bool TXslStylesheet::load_text(std::string_view text, const char* name) {
    TXmlDocument doc;
    if (!doc.load_text(text, name)) return false;
    error_capture capture;
    // A compiled stylesheet owns its document; a failed one leaves it to us.
    _xmlDoc* raw = doc.release();
    sheet_.reset(xsltParseStylesheetDoc(raw));
    if (sheet_ == nullptr) {
        xmlFreeDoc(raw);
        return false;
    }
    return true;
}

std::string TXslStylesheet::transform(
    const TXmlDocument& source,
    const std::vector<std::pair<std::string, std::string>>& parameters) const {
    if (!sheet_ || source.get() == nullptr) throw docgen_error("Nothing to transform");
    error_capture capture;
    xsltTransformContextPtr context = xsltNewTransformContext(sheet_.get(), source.get());
    if (context == nullptr) throw docgen_error("XSLT: " + capture.text());
    // Quoted parameters reach the stylesheet as string values, not XPath expressions, so "xmi_7"
    // stays a string.
    for (const auto& [name, value] : parameters)
        xsltQuoteOneUserParam(context, reinterpret_cast<const xmlChar*>(name.c_str()),
                              reinterpret_cast<const xmlChar*>(value.c_str()));
    xmlDocPtr result = xsltApplyStylesheetUser(sheet_.get(), source.get(), nullptr, nullptr,
                                               nullptr, context);
    // A result document can exist while the context records an error, so both are checked.
    const bool failed = result == nullptr || context->state != XSLT_STATE_OK;
    xsltFreeTransformContext(context);
    if (failed) {
        xmlFreeDoc(result);
        throw docgen_error("XSLT: " + capture.text());
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    // Serialises with the stylesheet's xsl:output settings.
    const int saved = xsltSaveResultToString(&bytes, &size, result, sheet_.get());
    xmlFreeDoc(result);
    std::string text;
    if (bytes != nullptr) text.assign(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    if (saved != 0) throw docgen_error("XSLT: the result could not be written");
    return text;
}

std::string as_utf8(std::string_view text) {
    // Valid text is copied unchanged; it is rebuilt sequence by sequence only when it is not
    // valid.
    if (is_valid_utf8(text)) return std::string(text);
    std::string out;
    // An eighth more room is reserved, since each stray byte grows by one byte.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t length = utf8_sequence(text, at)) {
            out.append(text, at, length);
            at += length;
            continue;
        }
        // A stray byte is taken as the code point of its value and written in two bytes: 0x96, for
        // example, becomes C2 96.
        const auto byte = static_cast<unsigned char>(text[at++]);
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return out;
}

} // namespace quill
