/*
 * Reads written documentation the way a browser would. read_page parses HTML with libxml2's
 * forgiving HTML parser, and read_drawing parses SVG as strict XML. Both walk the tree into a
 * site_page holding parser errors, link targets, anchors and collapsed text. During each parse, a
 * structured error handler appends error-level messages to that page's list and is removed right
 * afterwards. check_site first parses every .html and .svg file in the folder into a map, so the
 * link pass can look up anchors in any page; it then checks each local link's file, PNG size and
 * anchor.
 */
#include "tests/docgen/sitecheck.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <sstream>

namespace quill::testing {

namespace {

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Warnings and lower levels are dropped, and trailing newlines are trimmed so each message fits on
// one line after its line number.
void collect_errors(void* context, xmlErrorPtr error) {
    auto& errors = *static_cast<std::vector<std::string>*>(context);
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    std::string message = error->message ? error->message : "?";
    while (!message.empty() && message.back() == '\n')
        message.pop_back();
    errors.push_back("line " + std::to_string(error->line) + ": " + message);
}

// xmlGetProp returns an owned copy, so it is freed after conversion; a missing attribute yields an
// empty string.
std::string attribute(xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = value ? reinterpret_cast<const char*>(value) : "";
    xmlFree(value);
    return out;
}

// Visits siblings and then recurses into children, depth first. A br adds a blank so that words on
// either side stay apart once the text is collapsed. Links come from href, src and data
// attributes.
void walk(xmlNode* node, site_page& page) {
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE) {
            const std::string tag = reinterpret_cast<const char*>(node->name);
            if (tag == "br") page.text += ' ';
            for (const char* name : {"href", "src", "data"})
                if (xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)))
                    page.links.push_back(attribute(node, name));
            // map and meta elements are skipped because their name attribute is not a link target.
            for (const char* name : {"id", "name"})
                if (xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) && tag != "map" &&
                    tag != "meta")
                    page.anchors.insert(attribute(node, name));
        } else if (node->type == XML_TEXT_NODE && node->content) {
            page.text += reinterpret_cast<const char*>(node->content);
        }
        walk(node->children, page);
    }
}

// Blanks, line breaks and non-breaking spaces become one blank each run.
std::string collapsed(std::string text) {
    // Each non-breaking space, two bytes in UTF-8, first becomes a plain blank so the loop below
    // treats it like any other.
    for (auto at = text.find("\xC2\xA0"); at != std::string::npos; at = text.find("\xC2\xA0", at))
        text.replace(at, 2, " ");
    std::string out;
    // Leading blanks vanish because blank starts true, and a trailing blank is popped, so "  a
    // \n\t b " becomes "a b".
    bool blank = true;
    for (char ch : text) {
        const bool space = ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t';
        if (space) {
            if (!blank) out += ' ';
            blank = true;
        } else {
            out += ch;
            blank = false;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

} // namespace

site_page read_page(const std::filesystem::path& path) {
    site_page page;
    const std::string bytes = read_bytes(path);
    // The handler is global to libxml2, so it is installed only around the parse and points at
    // this page's error list.
    xmlSetStructuredErrorFunc(&page.errors, &collect_errors);
    htmlDocPtr doc = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()),
                                    path.filename().c_str(), "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOWARNING);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    // Without a document there is nothing to walk; the error list still records why.
    if (doc == nullptr) {
        page.errors.push_back("not parsed");
        return page;
    }
    walk(xmlDocGetRootElement(doc), page);
    page.text = collapsed(page.text);
    xmlFreeDoc(doc);
    return page;
}

site_page read_drawing(const std::filesystem::path& path) {
    site_page page;
    const std::string bytes = read_bytes(path);
    xmlSetStructuredErrorFunc(&page.errors, &collect_errors);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()),
                                  path.filename().c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (doc == nullptr) {
        // A failed parse has usually reported errors already, so the generic note is added only
        // when none were reported.
        if (page.errors.empty()) page.errors.push_back("not parsed");
        return page;
    }
    xmlNode* root = xmlDocGetRootElement(doc);
    // The drawing must have an svg root; the walk still runs either way, so its links are still
    // collected.
    if (root == nullptr || std::strcmp(reinterpret_cast<const char*>(root->name), "svg") != 0)
        page.errors.push_back("no svg element");
    walk(root, page);
    page.text = collapsed(page.text);
    xmlFreeDoc(doc);
    return page;
}

std::pair<int, int> png_size(const std::filesystem::path& path) {
    // Only the PNG signature and the IHDR fields are read: width and height are big-endian 32-bit
    // values at bytes 16 and 20. Short files or files that are not PNGs give {0, 0}.
    const std::string head = read_bytes(path).substr(0, 24);
    if (head.size() < 24 || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
    const auto u32 = [&head](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(head[at + i]);
        return v;
    };
    return {u32(16), u32(20)};
}

std::set<std::string> files_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::vector<std::string> check_site(const std::filesystem::path& folder) {
    std::vector<std::string> problems;
    const std::set<std::string> files = files_in(folder);
    std::map<std::string, site_page> pages;
    // All pages are parsed before any link is checked, because a link may point at a page that
    // comes later in name order.
    for (const std::string& name : files)
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0)
            pages[name] = read_page(folder / name);
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0)
            pages[name] = read_drawing(folder / name);
    for (const auto& [name, page] : pages) {
        for (const std::string& error : page.errors)
            problems.push_back(name + ": " + error);
        for (const std::string& link : page.links) {
            // A link with a scheme is external and is not checked.
            if (link.find("://") != std::string::npos) continue;
            const auto hash = link.find('#');
            const std::string file = hash == std::string::npos ? link : link.substr(0, hash);
            // An anchor-only link such as "#C1" refers to the page that holds it; "p_a.html#C1"
            // checks the file p_a.html and the anchor C1.
            const std::string target = file.empty() ? name : file;
            if (!files.count(target)) {
                problems.push_back(name + ": link to a missing file: " + link);
                continue;
            }
            // A picture link must be a readable PNG whose longer side is within
            // browser_picture_side, so a picture of 20000 by 300 is reported.
            if (target.size() > 4 && target.compare(target.size() - 4, 4, ".png") == 0) {
                const auto [width, height] = png_size(folder / target);
                if (width == 0)
                    problems.push_back(name + ": not a PNG picture: " + link);
                else if (std::max(width, height) > browser_picture_side)
                    problems.push_back(name + ": a picture too big for browsers: " + link);
            }
            if (hash == std::string::npos) continue;
            // Anchors are known only for parsed pages, so a fragment pointing into any other file
            // counts as a missing anchor.
            const auto it = pages.find(target);
            if (it == pages.end() || !it->second.anchors.count(link.substr(hash + 1)))
                problems.push_back(name + ": link to a missing anchor: " + link);
        }
    }
    return problems;
}

} // namespace quill::testing
