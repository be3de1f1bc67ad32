/*
 * Wraps libxml2 trees for reading and writing XML parts. An xml_doc owns one xmlDoc: it is either
 * parsed from bytes, which throws office_error when the bytes are not well-formed, or built empty
 * with one root element. It can only be moved, and it frees the tree when destroyed. Free
 * functions walk and edit nodes by local name, so prefixes never matter when searching. Every text
 * and attribute value written through them first passes xml_safe, so only characters XML 1.0
 * allows reach the tree.
 */
#include "office/xmldoc.h"

#include "office/package.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <cstring>

namespace quill::office {

namespace {

// libxml2 takes names and values as unsigned xmlChar; this only reinterprets the bytes.
const xmlChar* xc(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

// A null result from libxml2, such as a missing attribute, becomes an empty string.
std::string str(const xmlChar* s) {
    return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s));
}

} // namespace

xml_doc::xml_doc(std::string_view bytes, const std::string& what) {
    // xmlReadMemory takes the length as an int, so parts longer than INT32_MAX bytes are refused
    // before the cast.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX))
        throw office_error(what + " is too large");
    // NONET keeps the parser off the network, and NOERROR and NOWARNING keep libxml2 from
    // printing; the last error is read below instead.
    doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // A parse that yields a document with no root element is treated as malformed too, so root()
    // on a parsed document never returns null.
    if (doc_ == nullptr || xmlDocGetRootElement(doc_) == nullptr) {
        const xmlError* error = xmlGetLastError();
        std::string detail = error != nullptr && error->message != nullptr ? error->message : "";
        // libxml2 messages end in a line break, which would otherwise end up inside the
        // office_error text.
        while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
            detail.pop_back();
        if (doc_ != nullptr) xmlFreeDoc(doc_);
        doc_ = nullptr;
        throw office_error(what + " is not well-formed XML" +
                           (detail.empty() ? std::string() : ": " + detail));
    }
}

// With an empty `ns` the root is in no namespace. Otherwise the namespace is declared with no
// prefix, so it becomes the default for the root and for every child add_child creates under it.
xml_doc xml_doc::with_root(std::string_view name, std::string_view ns) {
    xml_doc doc;
    doc.doc_ = xmlNewDoc(xc("1.0"));
    xmlNodePtr root = xmlNewDocNode(doc.doc_, nullptr, xc(std::string(name).c_str()), nullptr);
    xmlDocSetRootElement(doc.doc_, root);
    if (!ns.empty()) {
        xmlNsPtr space = xmlNewNs(root, xc(std::string(ns).c_str()), nullptr);
        xmlSetNs(root, space);
    }
    return doc;
}

xml_doc::~xml_doc() {
    if (doc_ != nullptr) xmlFreeDoc(doc_);
}

// The moved-from object keeps a null doc_, so its destructor frees nothing and the tree is freed
// once.
xml_doc::xml_doc(xml_doc&& other) noexcept : doc_(other.doc_) {
    other.doc_ = nullptr;
}

xml_doc& xml_doc::operator=(xml_doc&& other) noexcept {
    if (this != &other) {
        if (doc_ != nullptr) xmlFreeDoc(doc_);
        doc_ = other.doc_;
        other.doc_ = nullptr;
    }
    return *this;
}

xmlNodePtr xml_doc::root() const {
    return doc_ == nullptr ? nullptr : xmlDocGetRootElement(doc_);
}

std::string xml_doc::to_string() const {
    if (doc_ == nullptr) return {};
    // The standalone flag is set on the tree itself, so the declaration written below says
    // standalone="yes".
    doc_->standalone = 1;
    xmlChar* memory = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc_, &memory, &size, "UTF-8");
    std::string out(reinterpret_cast<const char*>(memory), static_cast<std::size_t>(size));
    xmlFree(memory);
    return out;
}

// libxml2 keeps an element's prefix on its namespace, not in node->name, so this is the local name
// as it is.
std::string_view local_name(xmlNodePtr node) {
    if (node == nullptr || node->name == nullptr) return {};
    return reinterpret_cast<const char*>(node->name);
}

bool is_element(xmlNodePtr node, std::string_view local) {
    return node != nullptr && node->type == XML_ELEMENT_NODE && local_name(node) == local;
}

// An empty `local` matches every child element. Text, comment and other non-element children are
// always skipped.
std::vector<xmlNodePtr> children(xmlNodePtr parent, std::string_view local) {
    std::vector<xmlNodePtr> out;
    if (parent == nullptr) return out;
    for (xmlNodePtr c = parent->children; c != nullptr; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (local.empty() || local_name(c) == local))
            out.push_back(c);
    return out;
}

xmlNodePtr first_child(xmlNodePtr parent, std::string_view local) {
    if (parent == nullptr) return nullptr;
    for (xmlNodePtr c = parent->children; c != nullptr; c = c->next)
        if (is_element(c, local)) return c;
    return nullptr;
}

namespace {

// Visits `node` and every node below it in document order. Iterative: deep
// documents must not exhaust the stack.
template <class Visit> void walk(xmlNodePtr node, Visit&& visit) {
    // The walk descends only into element nodes. When a node has no children to enter, it climbs
    // through parents until it finds a next sibling. It stops on getting back to `node`, so
    // siblings of the starting node are never visited.
    for (xmlNodePtr n = node; n != nullptr;) {
        visit(n);
        if (n->children != nullptr && n->type == XML_ELEMENT_NODE) {
            n = n->children;
            continue;
        }
        while (n != nullptr && n != node && n->next == nullptr)
            n = n->parent;
        if (n == nullptr || n == node) break;
        n = n->next;
    }
}

} // namespace

// The starting node itself is included when its local name matches.
std::vector<xmlNodePtr> descendants(xmlNodePtr node, std::string_view local) {
    std::vector<xmlNodePtr> out;
    walk(node, [&](xmlNodePtr n) {
        if (is_element(n, local)) out.push_back(n);
    });
    return out;
}

void for_each_text(xmlNodePtr node, const std::function<void(xmlNodePtr)>& visit) {
    walk(node, [&](xmlNodePtr n) {
        if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) visit(n);
    });
}

std::string attribute(xmlNodePtr node, std::string_view name) {
    if (node == nullptr) return {};
    // xmlGetNoNsProp finds only attributes without a namespace; a prefixed attribute of the same
    // local name is not returned.
    xmlChar* value = xmlGetNoNsProp(node, xc(std::string(name).c_str()));
    std::string out = str(value);
    xmlFree(value);
    return out;
}

bool has_attribute(xmlNodePtr node, std::string_view name) {
    return node != nullptr && xmlHasNsProp(node, xc(std::string(name).c_str()), nullptr) != nullptr;
}

void set_attribute(xmlNodePtr node, std::string_view name, std::string_view value) {
    xmlSetNsProp(node, nullptr, xc(std::string(name).c_str()), xc(xml_safe(value).c_str()));
}

std::string attribute_ns(xmlNodePtr node, std::string_view name, std::string_view ns) {
    if (node == nullptr) return {};
    xmlChar* value = xmlGetNsProp(node, xc(std::string(name).c_str()), xc(std::string(ns).c_str()));
    std::string out = str(value);
    xmlFree(value);
    return out;
}

void set_attribute_ns(xmlNodePtr node, std::string_view prefix, std::string_view name,
                      std::string_view value) {
    // The prefix is resolved among the declarations in scope at `node`. When none is found, space
    // is null and libxml2 sets the attribute without a namespace.
    xmlNsPtr space = xmlSearchNs(node->doc, node, xc(std::string(prefix).c_str()));
    xmlSetNsProp(node, space, xc(std::string(name).c_str()), xc(xml_safe(value).c_str()));
}

std::string text_of(xmlNodePtr node) {
    if (node == nullptr) return {};
    // For an element this concatenates all text below it in document order, so text inside nested
    // runs is included.
    xmlChar* content = xmlNodeGetContent(node);
    std::string out = str(content);
    xmlFree(content);
    return out;
}

void set_text(xmlNodePtr node, std::string_view text) {
    const std::string safe = xml_safe(text);
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        // A text node's content is taken as it is; it is escaped on writing.
        xmlNodeSetContentLen(node, xc(safe.c_str()), static_cast<int>(safe.size()));
        return;
    }
    // Every existing child of an element, elements included, is freed, so the element ends up with
    // one text node holding the new text.
    while (node->children != nullptr) {
        xmlNodePtr child = node->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    xmlAddChild(node, xmlNewDocTextLen(node->doc, xc(safe.c_str()), static_cast<int>(safe.size())));
}

xmlNodePtr add_child(xmlNodePtr parent, std::string_view name) {
    // The new element takes the parent's namespace pointer, so it inherits the parent's prefix, or
    // its default namespace.
    xmlNodePtr node =
        xmlNewDocNode(parent->doc, parent->ns, xc(std::string(name).c_str()), nullptr);
    return xmlAddChild(parent, node);
}

xmlNodePtr add_child_before(xmlNodePtr before, std::string_view name) {
    // The new sibling takes the namespace of the shared parent, not that of `before`.
    xmlNodePtr node =
        xmlNewDocNode(before->doc, before->parent != nullptr ? before->parent->ns : nullptr,
                      xc(std::string(name).c_str()), nullptr);
    return xmlAddPrevSibling(before, node);
}

xmlNodePtr copy_into(xmlNodePtr parent, xmlNodePtr node) {
    // The final 1 requests a recursive copy, so attributes and the whole subtree are copied into
    // the target document.
    xmlNodePtr copy = xmlDocCopyNode(node, parent->doc, 1);
    xmlNodePtr added = xmlAddChild(parent, copy);
    // Namespaces of the copy are looked up again in its new place.
    xmlReconciliateNs(parent->doc, added);
    return added;
}

void remove_node(xmlNodePtr node) {
    // The node and everything below it are freed, and any pointer to them is invalid after this
    // call.
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

std::string xml_safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // ASCII is copied as is, except control characters below 0x20 other than tab, line feed
        // and carriage return, which are dropped without a replacement.
        if (c < 0x80) {
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += static_cast<char>(c);
            ++i;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        // Lead bytes 0xC0 and 0xC1 fall outside every range here. They could only start overlong
        // two-byte forms, so they get length 0 and are replaced.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        }
        bool valid = length > 0 && i + length <= n;
        for (int k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            // Example: é arrives as C3 A9. The lead gives 0x03, and (0x03 << 6) | 0x29 = 0xE9, so
            // the two bytes are copied unchanged.
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if (valid) {
            // Example: E0 80 80 decodes to 0, which is below 0x800, so it is overlong and
            // rejected. Only one byte is consumed, so each of the two 80 bytes then becomes its
            // own U+FFFD.
            const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
            const bool excluded = (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE ||
                                  code == 0xFFFF || code > 0x10FFFF;
            valid = !overlong && !excluded;
        }
        if (valid) {
            out.append(text.substr(i, static_cast<std::size_t>(length)));
            i += static_cast<std::size_t>(length);
        } else {
            // U+FFFD in UTF-8. Only the bad lead byte is skipped, so the next byte is checked
            // again from the top of the loop.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

} // namespace quill::office
