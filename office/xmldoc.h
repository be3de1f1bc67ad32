// XML parts as libxml2 trees: parsing (no network, no external entities),
// writing, and the few walks and edits the Office parts need. Every text and
// attribute value goes through libxml2, which escapes it on writing.
#pragma once

#include <libxml/tree.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::office {

class xml_doc {
public:
    xml_doc() = default;
    // Parses a part; office_error with `what` named when it is not well-formed XML.
    xml_doc(std::string_view bytes, const std::string& what);
    // A new document with a root element in namespace `ns`.
    static xml_doc with_root(std::string_view name, std::string_view ns);
    ~xml_doc();
    xml_doc(xml_doc&& other) noexcept;
    xml_doc& operator=(xml_doc&& other) noexcept;
    xml_doc(const xml_doc&) = delete;
    xml_doc& operator=(const xml_doc&) = delete;

    xmlNodePtr root() const;
    xmlDocPtr get() const { return doc_; }
    // UTF-8 with the declaration standalone="yes".
    std::string to_string() const;

private:
    xmlDocPtr doc_ = nullptr;
};

// The name of an element without its prefix.
std::string_view local_name(xmlNodePtr node);
bool is_element(xmlNodePtr node, std::string_view local);

// Child elements, all or by local name.
std::vector<xmlNodePtr> children(xmlNodePtr parent, std::string_view local = {});
xmlNodePtr first_child(xmlNodePtr parent, std::string_view local);
// Every element below `node` (itself included) with this local name, in document order.
std::vector<xmlNodePtr> descendants(xmlNodePtr node, std::string_view local);
// Calls `visit` on every text node below `node`.
void for_each_text(xmlNodePtr node, const std::function<void(xmlNodePtr)>& visit);

// Attributes without a namespace, and in a namespace.
std::string attribute(xmlNodePtr node, std::string_view name);
bool has_attribute(xmlNodePtr node, std::string_view name);
void set_attribute(xmlNodePtr node, std::string_view name, std::string_view value);
std::string attribute_ns(xmlNodePtr node, std::string_view name, std::string_view ns);
void set_attribute_ns(xmlNodePtr node, std::string_view prefix, std::string_view name,
                      std::string_view value);

// The text below a node, and a node's text replaced.
std::string text_of(xmlNodePtr node);
void set_text(xmlNodePtr node, std::string_view text);

// A new child element in the parent's namespace (or `ns` when given), at the end
// or before `before`.
xmlNodePtr add_child(xmlNodePtr parent, std::string_view name);
xmlNodePtr add_child_before(xmlNodePtr before, std::string_view name);
// A deep copy of `node` (from any document) appended to `parent`.
xmlNodePtr copy_into(xmlNodePtr parent, xmlNodePtr node);
void remove_node(xmlNodePtr node);

// Text as XML 1.0 may hold it: invalid UTF-8 becomes U+FFFD and control
// characters other than tab, line feed and carriage return are dropped.
std::string xml_safe(std::string_view text);

} // namespace quill::office
