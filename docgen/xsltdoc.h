// XML documents and XSLT 1.0 stylesheets (libxml2, libxslt): loading from
// text without fetching anything from outside, transforming, and the result
// as text.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct _xmlDoc;
struct _xsltStylesheet;

namespace quill {

class TXmlDocument {
public:
    TXmlDocument() = default;
    explicit TXmlDocument(_xmlDoc* doc) : doc_(doc) {}
    // Parses the text; false (with error() saying why) when it is no XML.
    bool load_text(std::string_view text, const char* name = "document.xml");
    _xmlDoc* get() const { return doc_.get(); }
    // Hands the document over; this one is empty afterwards.
    _xmlDoc* release() { return doc_.release(); }
    const std::string& error() const { return error_; }

private:
    struct free_doc {
        void operator()(_xmlDoc* doc) const;
    };
    std::unique_ptr<_xmlDoc, free_doc> doc_;
    std::string error_;
};

class TXslStylesheet {
public:
    // Compiles the stylesheet held in the text; false when it does not load.
    bool load_text(std::string_view text, const char* name = "stylesheet.xsl");
    bool loaded() const { return sheet_ != nullptr; }
    // Transforms the document; each parameter is a name and a string value.
    // Returns the serialised result; throws docgen_error on failure.
    std::string transform(const TXmlDocument& source,
                          const std::vector<std::pair<std::string, std::string>>& parameters = {})
        const;

private:
    struct free_sheet {
        void operator()(_xsltStylesheet* sheet) const;
    };
    std::unique_ptr<_xsltStylesheet, free_sheet> sheet_;
};

// The text with every byte that is not part of a UTF-8 sequence read as
// Latin-1, so that a name of a Latin-1 source still reaches the pages.
std::string as_utf8(std::string_view text);

} // namespace quill
