/*
 * Holds an Office Open XML zip package in memory as a list of named parts with a case-insensitive
 * index, and converts it to and from zip bytes with libzip. from_bytes unpacks each file entry,
 * normalizes its name, indexes it, then parses [Content_Types].xml into defaults_ and overrides_.
 * to_bytes works on a copy, rebuilds that part from those two tables and zips every part with it
 * first. parts_ and index_ must stay in step: each insert appends to parts_ and records the
 * position, and remove_part rebuilds the whole index. Relationship parts are read and edited as
 * XML, with part names resolved by the static path helpers.
 */
#include "office/package.h"

#include "office/xmldoc.h"
#include "text/textfile.h"

#include <zip.h>

#include <algorithm>
#include <memory>

namespace quill::office {

namespace {

constexpr std::string_view content_types_part = "[Content_Types].xml";
constexpr std::string_view content_types_ns =
    "http://schemas.openxmlformats.org/package/2006/content-types";
constexpr std::string_view relationships_ns =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view relationships_type =
    "application/vnd.openxmlformats-package.relationships+xml";

// A package larger than this is refused before it is read; so is a part that
// would unpack larger (a zip bomb would otherwise fill the memory).
constexpr std::size_t max_package_bytes = std::size_t{1} << 30;
// 512 << 20 bytes is 512 MiB. It is checked against each entry's declared unpacked size before any
// bytes are inflated.
constexpr std::uint64_t max_part_bytes = std::uint64_t{512} << 20;

// Folds only ASCII A–Z, so names with other letters match only in their exact case.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Returns an empty result when the last dot lies in a folder name rather than the file name. For
// example, "xl/a.b/c" gives "", while "docProps/core.XML" gives "xml".
std::string extension_of(std::string_view name) {
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return lower(name.substr(dot + 1));
}

struct zip_closer {
    // Discard rather than close: a package read from bytes is never written back to its source.
    void operator()(zip_t* z) const { zip_discard(z); }
};
using zip_ptr = std::unique_ptr<zip_t, zip_closer>;

std::string zip_message(zip_error_t& error) {
    // The text is copied before zip_error_fini releases the error's storage.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

} // namespace

// Empty and "." segments are dropped, and ".." removes the previous segment but never climbs above
// the root. For example, "/word/../xl//a.xml" becomes "xl/a.xml" and "../a.xml" becomes "a.xml".
// The result has no leading slash.
std::string normal_part_name(std::string_view name) {
    std::vector<std::string_view> segments;
    while (!name.empty()) {
        const auto slash = name.find('/');
        const std::string_view segment = name.substr(0, slash);
        name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
            continue;
        }
        segments.push_back(segment);
    }
    std::string out;
    for (const auto& s : segments) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

package package::read_file(const std::string& path) {
    std::string bytes;
    // The size cap is passed to the reader so that an oversized file is refused before it is all
    // loaded.
    const file_status status = quill::read_file(path, bytes, max_package_bytes);
    if (!status.ok) throw office_error(status.error);
    return from_bytes(bytes, path);
}

package package::from_bytes(std::string_view bytes, const std::string& what) {
    zip_error_t error;
    zip_error_init(&error);
    // freep 0: the source reads `bytes` in place without taking ownership. The buffer only has to
    // outlive `archive`, which is discarded when this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) throw office_error(what + ": " + zip_message(error));
    zip_ptr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // When opening fails, the source still belongs to the caller and must be freed here.
        zip_source_free(source);
        throw office_error(what + " is not an Office file (" + zip_message(error) + ")");
    }
    zip_error_fini(&error);

    package pkg;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            (st.valid & ZIP_STAT_NAME) == 0)
            throw office_error(what + " is damaged: " + zip_strerror(archive.get()));
        const std::string_view raw = st.name;
        // Directory entries carry no data and are not parts.
        if (raw.empty() || raw.back() == '/') continue; // a folder entry
        // A missing size is refused too, since the read buffer below is sized from it.
        if ((st.valid & ZIP_STAT_SIZE) == 0 || st.size > max_part_bytes)
            throw office_error(what + " holds a part too large to read: " + std::string(raw));
        zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
        if (file == nullptr)
            throw office_error(what + " is damaged: " + zip_strerror(archive.get()));
        std::string data(static_cast<std::size_t>(st.size), '\0');
        const zip_int64_t got = zip_fread(file, data.data(), data.size());
        // A short read means a damaged or truncated entry. The message is taken before zip_fclose
        // invalidates the file handle.
        const bool complete = got == static_cast<zip_int64_t>(data.size());
        std::string message = complete ? std::string() : zip_file_strerror(file);
        zip_fclose(file);
        if (!complete) throw office_error(what + " is damaged: " + message);
        const std::string name = normal_part_name(raw);
        // Names that normalize to nothing are dropped. When two entries match case-insensitively
        // after normalizing, the first one wins.
        if (name.empty() || pkg.has_part(name)) continue;
        pkg.index_[lower(name)] = pkg.parts_.size();
        pkg.parts_.push_back({name, std::move(data)});
    }
    // Without this part no content types can be known, so the input is not treated as a package.
    if (!pkg.has_part(content_types_part))
        throw office_error(what + " is not an Office file: it has no [Content_Types].xml");
    pkg.load_content_types();
    return pkg;
}

// Default extensions are lower-cased to match extension_of. Override names are normalized, so
// their leading "/" is removed. With repeated overrides, content_type uses the first one listed.
void package::load_content_types() {
    const xml_doc doc(part(content_types_part), std::string(content_types_part));
    for (xmlNodePtr node : children(doc.root())) {
        if (is_element(node, "Default"))
            defaults_[lower(attribute(node, "Extension"))] = attribute(node, "ContentType");
        else if (is_element(node, "Override"))
            overrides_.emplace_back(normal_part_name(attribute(node, "PartName")),
                                    attribute(node, "ContentType"));
    }
}

// Regenerates [Content_Types].xml from the tables. It ensures defaults for "rels" and "xml" exist,
// and skips overrides whose part is no longer in the package. Defaults come out in map order,
// sorted by extension. Part names regain their leading "/".
void package::store_content_types() {
    xml_doc doc = xml_doc::with_root("Types", content_types_ns);
    if (!defaults_.contains("rels")) defaults_["rels"] = relationships_type;
    if (!defaults_.contains("xml")) defaults_["xml"] = "application/xml";
    for (const auto& [ext, type] : defaults_) {
        xmlNodePtr d = add_child(doc.root(), "Default");
        set_attribute(d, "Extension", ext);
        set_attribute(d, "ContentType", type);
    }
    for (const auto& [name, type] : overrides_) {
        if (!has_part(name)) continue;
        xmlNodePtr o = add_child(doc.root(), "Override");
        set_attribute(o, "PartName", "/" + name);
        set_attribute(o, "ContentType", type);
    }
    std::string bytes = doc.to_string();
    // The existing entry keeps its stored name; otherwise the part is appended and indexed like
    // any other.
    if (entry* e = find(content_types_part)) {
        e->bytes = std::move(bytes);
    } else {
        index_[lower(content_types_part)] = parts_.size();
        parts_.push_back({std::string(content_types_part), std::move(bytes)});
    }
}

std::string package::to_bytes() const {
    package copy = *this;
    // Content types are rebuilt on a copy so that this const method leaves the package itself
    // untouched.
    copy.store_content_types();

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (target == nullptr) throw office_error("cannot make a package: " + zip_message(error));
    // The extra reference keeps the buffer source alive after zip_close, so the finished zip can
    // be read back from it. source_release drops that reference on every exit path.
    zip_source_keep(target);
    struct source_release {
        zip_source_t* s;
        ~source_release() { zip_source_free(s); }
    } release{target};
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw office_error("cannot make a package: " + zip_message(error));
    zip_error_fini(&error);

    std::vector<const entry*> order;
    for (const entry& e : copy.parts_)
        order.push_back(&e);
    // Stable partition moves [Content_Types].xml to the front and keeps the other parts in their
    // stored order.
    std::stable_partition(order.begin(), order.end(),
                          [](const entry* e) { return e->name == content_types_part; });
    for (const entry* e : order) {
        // The buffer is not copied (freep 0). It points into `copy`, which stays alive until
        // zip_close below has read it.
        zip_source_t* data = zip_source_buffer(archive, e->bytes.data(), e->bytes.size(), 0);
        const zip_int64_t index =
            data == nullptr ? -1 : zip_file_add(archive, e->name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // A source that zip_file_add did not take must be freed here; the archive is then
            // discarded, so nothing partial is written.
            if (data != nullptr) zip_source_free(data);
            const std::string message = zip_strerror(archive);
            zip_discard(archive);
            throw office_error("cannot add " + e->name + " to the package: " + message);
        }
        // Each entry is set to deflate; the data is compressed when zip_close writes the archive.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string message = zip_strerror(archive);
        zip_discard(archive);
        throw office_error("cannot make a package: " + message);
    }

    std::string bytes;
    // The size is found by seeking to the end, then the whole buffer is read from the start. A
    // read shorter than `size` is an error.
    if (zip_source_open(target) != 0) throw office_error("cannot read the package made");
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    bytes.resize(static_cast<std::size_t>(std::max<zip_int64_t>(size, 0)));
    const zip_int64_t got = zip_source_read(target, bytes.data(), bytes.size());
    zip_source_close(target);
    if (got != size) throw office_error("cannot read the package made");
    return bytes;
}

// replace picks save_file; otherwise create_file is used, and failures from either are raised as
// office_error.
void package::save(const std::string& path, bool replace) const {
    const std::string bytes = to_bytes();
    const file_status status = replace ? save_file(path, bytes, false) : create_file(path, bytes);
    if (!status.ok) throw office_error(status.error);
}

package::entry* package::find(std::string_view name) {
    // Lookup normalizes, then lower-cases, so "/Word/Document.xml" and "word/document.xml" find
    // the same entry.
    const auto it = index_.find(lower(normal_part_name(name)));
    return it == index_.end() ? nullptr : &parts_[it->second];
}

const package::entry* package::find(std::string_view name) const {
    const auto it = index_.find(lower(normal_part_name(name)));
    return it == index_.end() ? nullptr : &parts_[it->second];
}

bool package::has_part(std::string_view name) const {
    return find(name) != nullptr;
}

const std::string& package::part(std::string_view name) const {
    const entry* e = find(name);
    if (e == nullptr) throw office_error("the package has no part " + std::string(name));
    return e->bytes;
}

// An existing part keeps the case of its stored name and only gets new bytes; a new part is stored
// under its normalized name.
void package::set_part(std::string_view name, std::string bytes) {
    if (entry* e = find(name)) {
        e->bytes = std::move(bytes);
        return;
    }
    const std::string normal = normal_part_name(name);
    index_[lower(normal)] = parts_.size();
    parts_.push_back({normal, std::move(bytes)});
}

// Erasing shifts every later position, so the index is rebuilt from scratch. Overrides for the
// part stay in overrides_; store_content_types leaves them out while the part is missing.
void package::remove_part(std::string_view name) {
    const auto it = index_.find(lower(normal_part_name(name)));
    if (it == index_.end()) return;
    parts_.erase(parts_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (std::size_t i = 0; i < parts_.size(); ++i)
        index_[lower(parts_[i].name)] = i;
}

std::vector<std::string> package::part_names() const {
    std::vector<std::string> names;
    for (const entry& e : parts_)
        names.push_back(e.name);
    return names;
}

// An override matches by normalized name without regard to case. Otherwise the default of the
// key's extension applies. For example, "xl/a.XML" uses the "xml" default. When neither applies,
// the result is empty.
std::string package::content_type(std::string_view name) const {
    const std::string key = lower(normal_part_name(name));
    for (const auto& [part_name, type] : overrides_)
        if (lower(part_name) == key) return type;
    const auto it = defaults_.find(extension_of(key));
    return it == defaults_.end() ? std::string() : it->second;
}

// An existing override of the same part (by case-insensitive name) is changed in place, so there
// is at most one per call site.
void package::set_content_type(std::string_view name, std::string_view type) {
    const std::string normal = normal_part_name(name);
    for (auto& [part_name, t] : overrides_)
        if (lower(part_name) == lower(normal)) {
            t = type;
            return;
        }
    overrides_.emplace_back(normal, type);
}

// For example, "xl/worksheets/sheet1.xml" gives "xl/worksheets/", and "a.xml" gives "".
std::string package::folder_of(std::string_view name) {
    const std::string normal = normal_part_name(name);
    const auto slash = normal.rfind('/');
    return slash == std::string::npos ? std::string() : normal.substr(0, slash + 1);
}

// For example, "word/document.xml" gives "word/_rels/document.xml.rels".
std::string package::rels_part_of(std::string_view source) {
    if (source.empty()) return "_rels/.rels";
    const std::string normal = normal_part_name(source);
    const std::string folder = folder_of(normal);
    return folder + "_rels/" + normal.substr(folder.size()) + ".rels";
}

// A target starting with "/" is taken from the package root. Any other target is joined to the
// source's folder and normalized. For example, source "xl/worksheets/sheet1.xml" with target
// "../drawings/drawing1.xml" gives "xl/drawings/drawing1.xml".
std::string package::target_part(std::string_view source, std::string_view target) {
    if (!target.empty() && target.front() == '/') return normal_part_name(target);
    return normal_part_name(folder_of(source) + std::string(target));
}

// Finds the longest shared folder prefix, then adds one "../" for each remaining folder of the
// source. For example, from "xl/worksheets/sheet1.xml" to "xl/drawings/drawing1.xml" the shared
// prefix is "xl/" and the result is "../drawings/drawing1.xml".
std::string package::relative_target(std::string_view source, std::string_view target) {
    const std::string from = folder_of(source);
    const std::string to = normal_part_name(target);
    std::size_t common = 0;
    for (std::size_t i = 0; i < from.size() && i < to.size() && from[i] == to[i]; ++i)
        if (from[i] == '/') common = i + 1;
    std::string out;
    for (std::size_t i = common; i < from.size(); ++i)
        if (from[i] == '/') out += "../";
    return out + to.substr(common);
}

std::vector<relationship> package::relationships(std::string_view source) const {
    std::vector<relationship> out;
    const std::string rels = rels_part_of(source);
    // A part with no relationship part has no relationships, and this is not an error.
    if (!has_part(rels)) return out;
    const xml_doc doc(part(rels), rels);
    for (xmlNodePtr node : children(doc.root(), "Relationship"))
        out.push_back({attribute(node, "Id"), attribute(node, "Type"), attribute(node, "Target"),
                       attribute(node, "TargetMode") == "External"});
    return out;
}

// Only internal relationships count, and the first match in document order wins. Its target is
// resolved against the source's folder.
std::string package::related_part(std::string_view source, std::string_view type) const {
    for (const relationship& r : relationships(source))
        if (r.type == type && !r.external) return target_part(source, r.target);
    return {};
}

std::string package::add_relationship(std::string_view source, std::string_view type,
                                      std::string_view target) {
    const std::string rels = rels_part_of(source);
    xml_doc doc = has_part(rels) ? xml_doc(part(rels), rels)
                                 : xml_doc::with_root("Relationships", relationships_ns);
    // Only ids of the form "rId" followed by 1–8 digits are counted. The length limit keeps
    // std::stoi within int range, since at most 99999999 can be parsed. For example, rId1, rId4
    // and rId7 give rId8; gaps are not reused, and other id forms are ignored.
    int highest = 0;
    for (xmlNodePtr node : children(doc.root(), "Relationship")) {
        const std::string id = attribute(node, "Id");
        if (id.size() > 3 && id.starts_with("rId") &&
            std::all_of(id.begin() + 3, id.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            id.size() < 12)
            highest = std::max(highest, std::stoi(id.substr(3)));
    }
    const std::string id = "rId" + std::to_string(highest + 1);
    xmlNodePtr node = add_child(doc.root(), "Relationship");
    set_attribute(node, "Id", id);
    set_attribute(node, "Type", type);
    set_attribute(node, "Target", target);
    // The relationship part is created if it is missing, or rewritten in full.
    set_part(rels, doc.to_string());
    return id;
}

} // namespace quill::office
