/*
 * Reads a Java class file from bytes into a class_file: its constant pool, fields, methods and
 * attributes. It then turns that into classifiers, attributes and operations of the object model.
 * read_class_file walks the file strictly in order through byte_reader, which throws model_error
 * on truncation; the pool comes first because attribute names resolve through it.
 * TClassFileParser::parse skips classes the compiler made and records nested-class names in
 * nested_, so model_name can render Outer.Inner; it then adds the class to its unit package. Types
 * that are referenced but absent are fetched through the callback and parsed recursively up to a
 * depth limit, else added as unknowns.
 */
#include "classmodel/classfile.h"
#include "classmodel/trace.h"

#include <algorithm>

namespace quill {

// Public wins over the other flags. Protected counts only without private, so a field with both
// protected and private falls through to private. No flag at all means package visibility.
TVisibility visibility_of(std::uint16_t access) {
    if ((access & acc_public) != 0) return viPublic;
    if ((access & acc_protected) != 0 && (access & acc_private) == 0) return viProtected;
    if ((access & acc_private) != 0) return viPrivate;
    return viPackage;
}

namespace {

// Big-endian numbers from a byte buffer; reading past its end raises.
class byte_reader {
public:
    explicit byte_reader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t u1() {
        need(1);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    // The high byte comes first, so bytes 0x01 0x02 give 258.
    std::uint16_t u2() {
        need(2);
        const auto b = [this](std::size_t i) {
            return static_cast<std::uint8_t>(bytes_[pos_ + i]);
        };
        const std::uint16_t v = static_cast<std::uint16_t>((b(0) << 8) | b(1));
        pos_ += 2;
        return v;
    }
    // The first u2 is widened to 32 bits before the shift, so it lands in the high half without
    // being lost.
    std::uint32_t u4() {
        const std::uint32_t high = u2();
        return (high << 16) | u2();
    }
    // The result is a view into the reader's buffer, valid only as long as that buffer lives.
    std::string_view bytes(std::size_t n) {
        need(n);
        const std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }

    std::size_t position() const { return pos_; }
    bool at_end() const { return pos_ >= bytes_.size(); }

private:
    // Written as size minus position, so a huge n cannot overflow the sum. Position never passes
    // size, because every advance checks here first, so the subtraction does not wrap.
    void need(std::size_t n) const {
        if (bytes_.size() - pos_ < n) throw model_error("Unexpected end of file");
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// One attribute: its name (resolved through the pool read so far) and bytes.
std::pair<std::string, std::string_view> read_attribute(byte_reader& in, const class_file& f) {
    // A name index that is not a UTF-8 pool entry gives an empty name, which every caller treats
    // as an unknown attribute. The bytes are taken even so, which keeps the reader aligned on the
    // next attribute.
    const std::uint16_t name = in.u2();
    const std::uint32_t length = in.u4();
    const std::string* text = f.utf8(name);
    return {text != nullptr ? *text : std::string(), in.bytes(length)};
}

std::string utf8_at(const class_file& f, std::uint16_t index) {
    const std::string* text = f.utf8(index);
    return text != nullptr ? *text : std::string();
}

// Parameter names of a method from its local variable table: the variables
// that live from the first instruction, by slot, after "this".
std::vector<std::string> names_from_code(std::string_view code, const class_file& f,
                                         const member_info& m) {
    byte_reader in(code);
    // The Code attribute holds two u2 sizes, then the bytecode as a u4 length and that many bytes,
    // then the exception table, then its own nested attributes.
    in.u2(); // max stack
    in.u2(); // max locals
    in.bytes(in.u4());
    in.bytes(std::size_t{8} * in.u2()); // exception table
    std::unordered_map<std::uint16_t, std::string> by_slot;
    const std::uint16_t count = in.u2();
    for (std::uint16_t i = 0; i < count; ++i) {
        auto [name, bytes] = read_attribute(in, f);
        if (name != "LocalVariableTable") continue;
        byte_reader table(bytes);
        const std::uint16_t entries = table.u2();
        for (std::uint16_t e = 0; e < entries; ++e) {
            const std::uint16_t start = table.u2();
            table.u2(); // length
            const std::uint16_t variable = table.u2();
            table.u2(); // descriptor
            const std::uint16_t slot = table.u2();
            // Only variables whose range starts at offset 0 are taken, since parameters are live
            // from the first instruction. emplace keeps the first name seen for a slot.
            if (start == 0) by_slot.emplace(slot, utf8_at(f, variable));
        }
    }
    // With no usable table the caller gets no names and falls back to its default name.
    if (by_slot.empty()) return {};
    // Walk the descriptor's parameters over the slots they take.
    const std::string d = f.descriptor_of(m);
    std::vector<std::string> names;
    // Instance methods keep this in slot 0, so their first parameter is at slot 1.
    std::size_t slot = (m.access & acc_static) != 0 ? 0 : 1;
    for (std::size_t pos = 1; pos < d.size() && d[pos] != ')';) {
        const bool array = d[pos] == '[';
        while (pos < d.size() && d[pos] == '[')
            ++pos;
        const bool wide = !array && pos < d.size() && (d[pos] == 'J' || d[pos] == 'D');
        // For a class type pos jumps to its ';'. If there is no ';', pos is npos and the walk
        // stops with the names gathered so far.
        if (pos < d.size() && d[pos] == 'L') pos = d.find(';', pos);
        if (pos == std::string::npos) break;
        // Steps past the type's last character: the primitive letter or the ';'.
        ++pos;
        const auto it = by_slot.find(static_cast<std::uint16_t>(slot));
        // One unnamed parameter slot drops every name, so names never shift onto the wrong
        // parameters.
        if (it == by_slot.end()) return {};
        names.push_back(it->second);
        slot += wide ? 2 : 1;
    }
    return names;
}

void read_member_attributes(byte_reader& in, const class_file& f, member_info& m) {
    const std::uint16_t count = in.u2();
    // Once MethodParameters has given names, a later Code attribute does not replace them. A Code
    // attribute read before it is overwritten by it.
    bool from_method_parameters = false;
    for (std::uint16_t i = 0; i < count; ++i) {
        auto [name, bytes] = read_attribute(in, f);
        // A Signature whose length is not 2 is skipped; read_attribute has already consumed its
        // bytes.
        if (name == "Signature" && bytes.size() == 2) {
            byte_reader a(bytes);
            m.signature = utf8_at(f, a.u2());
        } else if (name == "MethodParameters") {
            byte_reader a(bytes);
            // The count is a single byte, followed by two u2 values per parameter: the name index
            // and the flags. A zero name index gives an empty name, which setup_operation turns
            // into "a".
            const std::uint8_t n = a.u1();
            std::vector<std::string> names;
            for (std::uint8_t p = 0; p < n; ++p) {
                names.push_back(utf8_at(f, a.u2()));
                a.u2(); // flags
            }
            m.parameter_names = std::move(names);
            from_method_parameters = true;
        } else if (name == "Code" && !from_method_parameters) {
            m.parameter_names = names_from_code(bytes, f, m);
        }
    }
}

// Fields and methods share this layout: a count, then per member its access, name index,
// descriptor index and attributes. The indexes stay unresolved until name_of and descriptor_of
// look them up.
std::vector<member_info> read_members(byte_reader& in, const class_file& f) {
    const std::uint16_t count = in.u2();
    std::vector<member_info> members;
    for (std::uint16_t i = 0; i < count; ++i) {
        member_info m;
        m.access = in.u2();
        m.name_index = in.u2();
        m.descriptor_index = in.u2();
        read_member_attributes(in, f, m);
        members.push_back(std::move(m));
    }
    return members;
}

void read_class_attributes(byte_reader& in, class_file& f) {
    const std::uint16_t count = in.u2();
    for (std::uint16_t i = 0; i < count; ++i) {
        auto [name, bytes] = read_attribute(in, f);
        // A truncated attribute makes this reader throw, which fails the whole file.
        byte_reader a(bytes);
        if (name == "Signature" && bytes.size() == 2) {
            f.signature = utf8_at(f, a.u2());
        } else if (name == "SourceFile" && bytes.size() == 2) {
            f.source_file = utf8_at(f, a.u2());
        } else if (name == "EnclosingMethod") {
            f.enclosing_method = true;
        } else if (name == "Record") {
            f.record = true;
        } else if (name == "InnerClasses") {
            // Each entry is four u2 values: inner class, outer class, simple name and the inner
            // class's own access flags. Zero indexes are kept as they are.
            const std::uint16_t n = a.u2();
            for (std::uint16_t e = 0; e < n; ++e) {
                inner_class_info c;
                c.inner = a.u2();
                c.outer = a.u2();
                c.name_index = a.u2();
                c.access = a.u2();
                f.inner_classes.push_back(c);
            }
        }
    }
}

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, U+00E9 gives C3 A9. The decoder below
// never passes more than 0x10FFFF.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr std::uint32_t replacement_character = 0xFFFD;

} // namespace

// Converts the class file's modified UTF-8, whose supplementary characters are surrogate pairs,
// into standard UTF-8. Bad bytes and unpaired surrogates become U+FFFD, one per bad byte. A zero
// code point also comes out as U+FFFD, whether it came from a lone 0x00 byte or an encoded zero.
std::string decode_modified_utf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
    auto continuation = [&](std::size_t i) { return i < in.size() && (byte(i) & 0xC0) == 0x80; };
    // A code unit at i (1 to 3 bytes); 0 with n = 1 for a bad byte.
    auto unit = [&](std::size_t i, std::size_t& n) -> std::uint32_t {
        const std::uint8_t b = byte(i);
        n = 1;
        // A plain 0x00 byte is not accepted as a one-byte unit and falls through to the bad-byte
        // case.
        if (b >= 0x01 && b < 0x80) return b;
        if ((b & 0xE0) == 0xC0 && continuation(i + 1)) {
            n = 2;
            return ((b & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
        }
        if ((b & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
            n = 3;
            return ((b & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        }
        // Four-byte forms, stray continuation bytes and truncated sequences all land here: one
        // byte is consumed and 0 is returned.
        return 0;
    };
    for (std::size_t i = 0; i < in.size();) {
        std::size_t n = 0;
        std::uint32_t cp = unit(i, n);
        i += n;
        // ED A0 BD ED B8 80 gives the units D83D and DE00. They combine as 0x10000 + (0x3D << 10)
        // + 0x200 = U+1F600.
        if (cp >= 0xD800 && cp < 0xDC00 && i < in.size()) {
            // A supplementary character is a pair of surrogates, 3 bytes each.
            std::size_t m = 0;
            const std::uint32_t low = unit(i, m);
            // If the next unit is not a low surrogate, it is left for the next round and the high
            // surrogate alone becomes U+FFFD.
            if (low >= 0xDC00 && low < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += m;
            }
        }
        if (cp == 0 || (cp >= 0xD800 && cp < 0xE000)) cp = replacement_character;
        append_utf8(out, cp);
    }
    return out;
}

class_file read_class_file(std::string_view bytes) {
    byte_reader in(bytes);
    class_file f;
    f.magic = in.u4();
    f.minor_version = in.u2();
    f.major_version = in.u2();
    const std::uint16_t count = in.u2();
    // The pool is indexed from 1 and count is one more than the highest index. A zero count still
    // gets slot 0, so indexing stays in range, and entry() rejects index 0 anyway.
    f.pool.resize(count == 0 ? 1 : count);
    for (std::uint16_t i = 1; i < count; ++i) {
        constant_entry& e = f.pool[i];
        const std::uint8_t tag = in.u1();
        switch (tag) {
        // Nothing is read and the entry keeps its default tag.
        case ctNone:
            continue;
        case ctUtf8:
            e.text = decode_modified_utf8(in.bytes(in.u2()));
            break;
        case ctInteger:
        case ctFloat:
            e.value[0] = in.u4();
            break;
        case ctLong:
        case ctDouble:
            e.value[0] = in.u4();
            e.value[1] = in.u4();
            // For example, a long at index 3 leaves index 4 empty, and the next tag is read for
            // index 5.
            ++i; // the next slot stays empty
            break;
        case ctClass:
        case ctString:
            e.index[0] = in.u2();
            break;
        case ctFieldRef:
        case ctMethodRef:
        case ctInterfaceMethodRef:
        case ctNameAndType:
            e.index[0] = in.u2();
            e.index[1] = in.u2();
            break;
        default: {
            trace_line("allocConstEntry: bad tag value = " + std::to_string(tag));
            // Tags of newer class files whose sizes are known are read past;
            // the slot stays empty. After any other tag the rest cannot be read.
            std::size_t size = 0;
            switch (tag) {
            case 15:
                size = 3;
                break; // method handle
            case 16:
                size = 2;
                break; // method type
            case 17:
                size = 4;
                break; // dynamic constant
            case 18:
                size = 4;
                break; // invoke dynamic
            case 19:
                size = 2;
                break; // module
            case 20:
                size = 2;
                break; // package
            default:
                throw model_error("Unknown constant pool tag " + std::to_string(tag) +
                                  " at entry " + std::to_string(i));
            }
            in.bytes(size);
            continue;
        }
        }
        // The tag is set only after the entry's bytes were read. The skipped kinds above therefore
        // keep their default tag and never match a lookup.
        e.tag = tag;
    }
    f.access = in.u2();
    f.this_class = in.u2();
    f.super_class = in.u2();
    const std::uint16_t interfaces = in.u2();
    for (std::uint16_t i = 0; i < interfaces; ++i)
        f.interfaces.push_back(in.u2());
    // Members come after the pool because their attribute names and signatures resolve through it.
    f.fields = read_members(in, f);
    f.methods = read_members(in, f);
    read_class_attributes(in, f);
    return f;
}

// Index 0, an out-of-range index and an entry of another kind all give nullptr, so callers never
// get a wrong-typed entry.
const constant_entry* class_file::entry(std::uint16_t index, std::uint8_t tag) const {
    if (index == 0 || index >= pool.size() || pool[index].tag != tag) return nullptr;
    return &pool[index];
}

const std::string* class_file::utf8(std::uint16_t index) const {
    const constant_entry* e = entry(index, ctUtf8);
    return e != nullptr ? &e->text : nullptr;
}

// Converts the internal form to dotted form and drops any ';': "java/util/Map$Entry" becomes
// "java.util.Map$Entry", with the '$' kept.
std::optional<std::string> class_file::class_name(std::uint16_t index) const {
    const constant_entry* e = entry(index, ctClass);
    if (e == nullptr) return std::nullopt;
    const std::string* text = utf8(e->index[0]);
    if (text == nullptr) return std::nullopt;
    std::string name;
    name.reserve(text->size());
    for (char c : *text) {
        if (c == ';') continue;
        name += c == '/' ? '.' : c;
    }
    return name;
}

std::string class_file::name_of(const member_info& m) const {
    const std::string* text = utf8(m.name_index);
    return text != nullptr ? *text : std::string();
}

std::string class_file::descriptor_of(const member_info& m) const {
    const std::string* text = utf8(m.descriptor_index);
    return text != nullptr ? *text : std::string();
}

// ---- parser -----------------------------------------------------------------------

TClassFileParser::TClassFileParser(TObjectModel& model, needs_file_callback callback, int depth)
    : model_(model), callback_(std::move(callback)), depth_(depth) {}

bool compiler_made_class(const class_file& f) {
    // Synthetic classes, module classes and classes declared inside a method are skipped outright.
    if ((f.access & (acc_synthetic | acc_module)) != 0 || f.enclosing_method) return true;
    const std::optional<std::string> name = f.class_name(f.this_class);
    if (!name) return false;
    const std::size_t dot = name->rfind('.');
    const std::string simple = dot == std::string::npos ? *name : name->substr(dot + 1);
    // Package and module description classes are skipped by their simple names.
    if (simple == "package-info" || simple == "module-info") return true;
    // This class or one it is nested in, among the nested classes the file
    // lists: anonymous (no name) or local (no outer class). A member class of
    // an anonymous class lives inside a method just as that class does.
    std::uint16_t current = f.this_class;
    // The bound of one step more than there are entries stops a cycle of outer indexes, such as A
    // inside B inside A. A chain that long ends in false.
    for (std::size_t depth = 0; depth <= f.inner_classes.size(); ++depth) {
        const auto entry =
            std::find_if(f.inner_classes.begin(), f.inner_classes.end(),
                         [current](const inner_class_info& c) { return c.inner == current; });
        if (entry == f.inner_classes.end()) return false;
        if (entry->name_index == 0 || entry->outer == 0) return true;
        current = entry->outer;
    }
    return false;
}

// With nested_ mapping "a/B$C" to ("a/B", "C"), "a/B$C" gives "B.C". An entry with an empty simple
// name ends the walk and keeps the binary name's last part. The 64-step guard stops a cycle.
std::string TClassFileParser::model_name(const std::string& binary) const {
    // Outer$Inner$Deeper: each step named after the outer class's model name.
    std::string name = binary;
    std::string suffix;
    for (int guard = 0; guard < 64; ++guard) {
        const auto it = nested_.find(name);
        if (it == nested_.end() || it->second.second.empty()) break;
        suffix = "." + it->second.second + suffix;
        name = it->second.first;
    }
    const std::size_t slash = name.rfind('/');
    return (slash == std::string::npos ? name : name.substr(slash + 1)) + suffix;
}

// "java/util/Map$Entry" gives the package "java.util", the file "Map$Entry" (the name handed to
// the fetch callback) and the simple name "Map.Entry" once nested_ knows Entry. A name without a
// slash goes to the package "Default".
TClassFileParser::split_name TClassFileParser::split(const std::string& binary_name) const {
    std::string binary = binary_name;
    for (char& c : binary)
        if (c == '.') c = '/';
    const std::size_t slash = binary.rfind('/');
    split_name out;
    out.package = slash == std::string::npos ? "Default" : binary_name.substr(0, slash);
    for (char& c : out.package)
        if (c == '/') c = '.';
    out.file = slash == std::string::npos ? binary : binary.substr(slash + 1);
    out.simple = model_name(binary);
    return out;
}

void TClassFileParser::parse(std::string_view bytes) {
    const class_file f = read_class_file(bytes);
    // file_ points at this local class_file. setup_attribute and setup_operation read it, so they
    // can only run inside parse.
    file_ = &f;
    const std::optional<std::string> this_name = f.class_name(f.this_class);
    // A this_class index that names no class makes the whole file an error, before anything is
    // added to the model.
    if (!this_name || this_name->empty()) throw model_error("The class file names no class");
    if (compiler_made_class(f)) return;
    std::uint16_t class_access = f.access;
    // Every InnerClasses entry is recorded, keyed in slash form, so model_name can render the
    // nested names of this class and of the types its members use. Entries without an outer class
    // get an empty simple name, which ends model_name's walk.
    for (const inner_class_info& c : f.inner_classes) {
        const std::optional<std::string> inner = f.class_name(c.inner);
        if (!inner) continue;
        std::string key = *inner;
        for (char& ch : key)
            if (ch == '.') ch = '/';
        const std::optional<std::string> outer = f.class_name(c.outer);
        std::string outer_key = outer ? *outer : std::string();
        for (char& ch : outer_key)
            if (ch == '.') ch = '/';
        const std::string* simple = f.utf8(c.name_index);
        nested_[key] = {outer_key, c.outer != 0 && simple != nullptr ? *simple : std::string()};
        // A member class's own flags (private, protected, static) stand here.
        if (c.inner == f.this_class) class_access = c.access;
    }
    // The unit package is looked up by its dotted name and added when missing.
    const split_name name = split(*this_name);
    TLogicPackage& root = model_.root();
    TUnitPackage* unit = root.find_unit_package(name.package, false, 0);
    if (unit == nullptr) unit = &root.add_unit_package(name.package);

    // Annotations carry the interface flag as well, so they become interfaces of annotation kind.
    const bool interface = (f.access & acc_interface) != 0;
    TClassifier* classifier = nullptr;
    std::string super_name;
    if (const std::optional<std::string> super = f.class_name(f.super_class)) super_name = *super;
    if (interface) {
        TInterface& i = unit->add_interface(name.simple);
        i.set_visibility(visibility_of(class_access));
        if ((f.access & acc_annotation) != 0) i.set_kind(classifier_kind::annotation);
        classifier = &i;
    } else {
        TClass& c = unit->add_class(name.simple);
        // Enums and records have the ancestor the language gives them.
        if ((f.access & acc_enum) != 0 && super_name == "java.lang.Enum") {
            c.set_kind(classifier_kind::enumeration);
        } else if (f.record || super_name == "java.lang.Record") {
            c.set_kind(classifier_kind::record);
        } else if (!super_name.empty() && super_name != "java.lang.Object") {
            c.set_ancestor(static_cast<TClass*>(find_or_create(super_name, &is_instance<TClass>)));
        }
        // Interface indexes that name no class are skipped.
        for (std::uint16_t index : f.interfaces) {
            const std::optional<std::string> n = f.class_name(index);
            if (!n) continue;
            c.add_implements(
                *static_cast<TInterface*>(find_or_create(*n, &is_instance<TInterface>)));
        }
        c.set_visibility(visibility_of(class_access));
        classifier = &c;
    }
    // A bad class signature is traced and the class keeps no type parameters; the import goes on.
    if (!f.signature.empty()) {
        try {
            std::size_t pos = 0;
            classifier->set_type_parameters(type_parameters(f.signature, pos));
        } catch (const model_error&) {
            trace_line(std::string(class_name()) + " bad signature: " + f.signature);
        }
    }

    // Names the compiler gives to what it makes: lambda bodies, accessors,
    // switch maps and the like.
    auto compiler_made = [](const std::string& n, std::uint16_t access) {
        return n.empty() || n[0] == '$' || (access & (acc_synthetic | acc_bridge)) != 0 ||
               n.rfind("lambda$", 0) == 0 || n.rfind("access$", 0) == 0;
    };
    for (const member_info& field : f.fields) {
        const std::string n = f.name_of(field);
        if (compiler_made(n, field.access)) continue;
        // classifier is the TInterface or TClass made above, so the cast follows `interface`.
        TAttribute& a = interface ? static_cast<TInterface*>(classifier)->add_attribute(n)
                                  : static_cast<TClass*>(classifier)->add_attribute(n);
        setup_attribute(a, field);
    }
    for (const member_info& method : f.methods) {
        std::string n = f.name_of(method);
        // A constructor takes the last part of the class's model name: "Map.Entry" gives "Entry".
        // With no dot, npos + 1 wraps to 0 and the whole name is kept.
        if (!interface && n == "<init>") n = name.simple.substr(name.simple.rfind('.') + 1);
        // Static initializers and interface constructors keep their '<' names and are skipped. n
        // is non-empty by then, because compiler_made rejects empty names first.
        if (compiler_made(n, method.access) || n[0] == '<') continue;
        TOperation& o = interface ? static_cast<TInterface*>(classifier)->add_operation(n)
                                  : static_cast<TClass*>(classifier)->add_operation(n);
        setup_operation(o, method, n);
    }
    file_ = nullptr;
}

// The descriptor gives the erased type and a first text. A generic Signature then replaces the
// text, and a type variable, which has no classifier, clears the type.
void TClassFileParser::setup_attribute(TAttribute& attribute, const member_info& field) {
    attribute.set_visibility(visibility_of(field.access));
    const std::string descriptor = file_->descriptor_of(field);
    std::size_t pos = 0;
    attribute.set_type(field_type(descriptor, pos));
    attribute.set_type_text(last_text_);
    if (!field.signature.empty()) {
        try {
            pos = 0;
            const read_type written = signature_type(field.signature, pos);
            attribute.set_type_text(written.text);
            if (written.type == nullptr) attribute.set_type(nullptr);
        } catch (const model_error&) {
            trace_line(std::string(class_name()) + " bad signature: " + field.signature);
        }
    }
}

void TClassFileParser::setup_operation(TOperation& operation, const member_info& method,
                                       const std::string& simple_name) {
    operation.set_visibility(visibility_of(method.access));
    operation.set_abstract((method.access & acc_abstract) != 0);
    const std::string d = file_->descriptor_of(method);
    std::size_t pos = 0;
    std::vector<read_type> parameters;
    read_type result;
    bool returns = false;
    // field_type advances pos and leaves its text in last_text_, so the text is taken right after
    // each call, before the next call clears it.
    if (!d.empty() && d[0] == '(') {
        pos = 1;
        while (pos < d.size() && d[pos] != ')') {
            TClassifier* type = field_type(d, pos);
            parameters.push_back({type, last_text_});
        }
        ++pos;
    }
    // 'V' means void: no return type, and the operation becomes a procedure.
    if (pos < d.size() && d[pos] != 'V') {
        returns = true;
        result.type = field_type(d, pos);
        result.text = last_text_;
    }
    // The generic signature gives the types as written. Parameters the
    // compiler adds in front (an enum's name and ordinal, an inner class's
    // outer instance) are in the descriptor only and are left out, as javap
    // leaves them out.
    std::size_t added = 0;
    const std::string& sig = method.signature;
    if (!sig.empty()) {
        try {
            std::size_t at = 0;
            const std::string own = type_parameters(sig, at);
            std::vector<read_type> written;
            read_type written_result;
            if (at < sig.size() && sig[at] == '(') {
                ++at;
                while (at < sig.size() && sig[at] != ')')
                    written.push_back(signature_type(sig, at));
                ++at;
                if (at < sig.size() && sig[at] != 'V') written_result = signature_type(sig, at);
            }
            // For a descriptor "(LOuter;I)V" with a signature "(I)V", added is 1: the outer
            // instance is skipped and the int gets the written text. A signature with more
            // parameters than the descriptor is ignored whole, type parameters included.
            if (written.size() <= parameters.size()) {
                added = parameters.size() - written.size();
                for (std::size_t i = 0; i < written.size(); ++i) {
                    read_type& p = parameters[added + i];
                    p.text = written[i].text;
                    // A type variable has no classifier of its own.
                    if (written[i].type == nullptr) p.type = nullptr;
                }
                if (returns) {
                    result.text = written_result.text;
                    if (written_result.type == nullptr) result.type = nullptr;
                }
                operation.set_type_parameters(own);
            }
        } catch (const model_error&) {
            trace_line(std::string(class_name()) + " bad signature: " + sig);
            // Parsing throws before any parameter is changed, so after a bad signature every
            // descriptor parameter shows with its descriptor text.
            added = 0;
        }
    }
    const std::vector<std::string>& names = method.parameter_names;
    // Names are looked up by descriptor position i, so the name list counts any added parameters.
    // A missing or empty name becomes "a".
    for (std::size_t i = added; i < parameters.size(); ++i) {
        const std::string& name = i < names.size() && !names[i].empty() ? names[i] : "a";
        TParameter& p = operation.add_parameter(name);
        p.set_type_silently(parameters[i].type);
        std::string text = parameters[i].text;
        // A varargs method's last array parameter is shown with "...": "String[]" becomes
        // "String...".
        if ((method.access & acc_varargs) != 0 && i + 1 == parameters.size() && text.size() > 2 &&
            text.compare(text.size() - 2, 2, "[]") == 0)
            text = text.substr(0, text.size() - 2) + "...";
        p.set_type_text(text);
    }
    if (returns) {
        operation.set_return_type(result.type);
        operation.set_return_type_text(result.text);
    }
    // The name in the pool decides, because the name passed in was already rewritten to the
    // class's name.
    if (file_->name_of(method) == "<init>") {
        operation.set_operation_type(TOperationType::otConstructor);
        operation.set_name(simple_name);
    } else {
        operation.set_operation_type(returns ? TOperationType::otFunction
                                             : TOperationType::otProcedure);
    }
}

// "<T:Ljava/lang/Object;U::Ljava/lang/Comparable<TU;>;>" gives "<T, U extends Comparable<U>>".
// Each name runs to its ':'. A second ':' means an empty class bound before an interface bound,
// and Object bounds are dropped. Bounds go through signature_type, so their classes may be added
// to the model.
std::string TClassFileParser::type_parameters(const std::string& sig, std::size_t& pos) {
    if (pos >= sig.size() || sig[pos] != '<') return {};
    ++pos;
    std::string text = "<";
    bool first = true;
    while (pos < sig.size() && sig[pos] != '>') {
        const std::size_t colon = sig.find(':', pos);
        if (colon == std::string::npos) throw model_error("bad signature");
        if (!first) text += ", ";
        first = false;
        text += sig.substr(pos, colon - pos);
        pos = colon;
        std::vector<std::string> bounds;
        while (pos < sig.size() && sig[pos] == ':') {
            ++pos;
            if (pos < sig.size() && sig[pos] == ':') continue; // no class bound
            const read_type bound = signature_type(sig, pos);
            if (bound.text != "Object") bounds.push_back(bound.text);
        }
        for (std::size_t i = 0; i < bounds.size(); ++i)
            text += (i == 0 ? " extends " : " & ") + bounds[i];
    }
    if (pos >= sig.size()) throw model_error("bad signature");
    ++pos;
    return text + ">";
}

// '*' is an unbounded wildcard, and '+' and '-' are extends and super wildcards: "<+TK;*>" gives
// "<? extends K, ?>". A missing '>' throws.
std::string TClassFileParser::type_arguments(const std::string& sig, std::size_t& pos) {
    if (pos >= sig.size() || sig[pos] != '<') return {};
    ++pos;
    std::string text = "<";
    bool first = true;
    while (pos < sig.size() && sig[pos] != '>') {
        if (!first) text += ", ";
        first = false;
        const char c = sig[pos];
        if (c == '*') {
            text += "?";
            ++pos;
        } else if (c == '+' || c == '-') {
            ++pos;
            text += (c == '+' ? "? extends " : "? super ") + signature_type(sig, pos).text;
        } else {
            text += signature_type(sig, pos).text;
        }
    }
    if (pos >= sig.size()) throw model_error("bad signature");
    ++pos;
    return text + ">";
}

TClassFileParser::read_type TClassFileParser::signature_type(const std::string& sig,
                                                             std::size_t& pos) {
    // Type arguments nest by recursion: a hostile signature must not exhaust
    // the stack (Java code never nests anywhere near this deep).
    constexpr int max_nesting = 64;
    struct depth_guard {
        int& depth;
        // The guard counts this call for as long as the call lasts, so the depth drops again on
        // every return or throw.
        explicit depth_guard(int& d) : depth(++d) {}
        ~depth_guard() { --depth; }
    } guard(signature_depth_);
    if (signature_depth_ > max_nesting) throw model_error("bad signature");
    if (pos >= sig.size()) throw model_error("bad signature");
    const char c = sig[pos];
    // The element is read recursively and keeps its own classifier: "[[I" gives the int data type
    // with the text "int[][]".
    if (c == '[') {
        ++pos;
        read_type element = signature_type(sig, pos);
        element.text += "[]";
        return element;
    }
    // A type variable has no classifier: "TK;" gives the text "K".
    if (c == 'T') {
        const std::size_t end = sig.find(';', pos);
        if (end == std::string::npos) throw model_error("bad signature");
        read_type out{nullptr, sig.substr(pos + 1, end - pos - 1)};
        pos = end + 1;
        return out;
    }
    // field_type returns nullptr for an unknown letter, which is an error here. 'V' fails too,
    // since field_type has no void.
    if (c != 'L') {
        // A primitive type: the descriptor reader knows it.
        std::size_t at = pos;
        TClassifier* type = field_type(sig, at);
        pos = at;
        if (type == nullptr) throw model_error("bad signature");
        return {type, last_text_};
    }
    // L package/Outer<args>.Inner<args>;
    ++pos;
    std::string binary;
    std::string text;
    // Each round takes one name part up to '<', ';' or '.', joins it with '$' and rebuilds the
    // text from the joined name and that part's arguments. "Lp/Outer<TT;>.Inner<TU;>;" gives the
    // binary "p/Outer$Inner" and the text "Outer$Inner<U>", or "Outer.Inner<U>" once nested_ knows
    // Inner.
    for (;;) {
        std::size_t end = pos;
        while (end < sig.size() && sig[end] != '<' && sig[end] != ';' && sig[end] != '.')
            ++end;
        if (end >= sig.size()) throw model_error("bad signature");
        const std::string part = sig.substr(pos, end - pos);
        binary += binary.empty() ? part : "$" + part;
        pos = end;
        std::string arguments = type_arguments(sig, pos);
        text = model_name(binary) + arguments;
        if (pos >= sig.size()) throw model_error("bad signature");
        if (sig[pos] == ';') {
            ++pos;
            break;
        }
        ++pos; // "." before an inner class
    }
    // The text shows the class's own arguments and those of its outer
    // classes; "Map.Entry<K, V>" is how Java writes it.
    return {find_or_create(binary, nullptr), text};
}

TClassifier* TClassFileParser::field_type(const std::string& d, std::size_t& pos) {
    // The class-file format allows no more array dimensions than this.
    constexpr std::size_t max_dimensions = 255;
    std::size_t dimensions = 0;
    while (pos < d.size() && d[pos] == '[') {
        ++dimensions;
        ++pos;
    }
    std::string name;
    entity_class kind = &is_instance<TDataType>;
    // Past the end c is '\0', which falls to default; the empty name then gives nullptr.
    const char c = pos < d.size() ? d[pos] : '\0';
    switch (c) {
    case 'B':
        name = "byte";
        break;
    case 'C':
        name = "char";
        break;
    case 'D':
        name = "double";
        break;
    case 'F':
        name = "float";
        break;
    case 'I':
        name = "int";
        break;
    case 'J':
        name = "long";
        break;
    case 'S':
        name = "short";
        break;
    case 'Z':
        name = "boolean";
        break;
    case 'L': {
        // A class type runs to ';', or to the end when there is none. pos is left on the ';' so
        // the shared ++pos below steps past it.
        std::size_t end = d.find(';', pos + 1);
        if (end == std::string::npos) end = d.size();
        name = d.substr(pos + 1, end - pos - 1);
        pos = end;
        kind = nullptr;
        break;
    }
    default:
        break;
    }
    ++pos;
    // Cleared before the checks, so a failed read leaves no stale text for a caller that takes
    // last_text_ next.
    last_text_.clear();
    if (name.empty() || dimensions > max_dimensions) {
        trace_line(std::string(class_name()) + " getfieldtype: " + d);
        return nullptr;
    }
    // Class names are shown by model name and primitives as they are, and the dimensions are added
    // to both: "[[Ljava/lang/String;" gives the name "java/lang/String[][]" and the text
    // "String[][]".
    last_text_ = kind == nullptr ? model_name(name) : name;
    for (std::size_t i = 0; i < dimensions; ++i) {
        name += "[]";
        last_text_ += "[]";
    }
    return find_or_create(name, kind);
}

// Looks only in the named unit package. kind restricts the classifier sort, and nullptr allows
// any.
TClassifier* TClassFileParser::find(const split_name& name, entity_class kind) const {
    const TUnitPackage* unit = model_.root().find_unit_package(name.package, false, 0);
    return unit != nullptr ? unit->find_classifier(name.simple, false, 1, kind) : nullptr;
}

TClassifier* TClassFileParser::find_or_create(const std::string& binary_name, entity_class kind) {
    // Arrays ("int[]", "java/lang/String[]") are data types or classes of
    // their own, named by the element's model name.
    std::string element = binary_name;
    std::string dimensions;
    // Strips trailing "[]" pairs: "java/lang/String[][]" gives the element "java/lang/String" and
    // the dimensions "[][]". The size > 2 test keeps a bare "[]" whole.
    while (element.size() > 2 && element.compare(element.size() - 2, 2, "[]") == 0) {
        element.resize(element.size() - 2);
        dimensions += "[]";
    }
    split_name name = split(element);
    name.simple += dimensions;
    // An element with no package and no dot or slash keeps a bare name, so "int[]" stays "int[]".
    // Otherwise package and simple name are joined: "java/lang/String[]" becomes
    // "java.lang.String[]".
    const std::string full_name =
        name.package == "Default" && element.find_first_of("./") == std::string::npos
            ? name.simple
            : name.package + "." + name.simple;
    TClassifier* c = find(name, kind);
    // Only missing non-array types are fetched. The callback gets the file name, such as
    // "Map$Entry", and the bytes it returns are parsed by a parser one level deeper that shares
    // the model and callback. Its errors are reported rather than thrown, and the lookup is
    // retried.
    if (c == nullptr && dimensions.empty() && callback_.fetch) {
        // Beyond the depth limit the class is traced and left to the unknown entry below.
        if (depth_ >= max_nested_imports) {
            trace_line(std::string(class_name()) + " nested too deeply to read " + name.file);
        } else if (std::optional<needed_file> needed = callback_.fetch(name.file)) {
            try {
                TClassFileParser(model_, callback_, depth_ + 1).parse(needed->bytes);
            } catch (const model_error& e) {
                if (callback_.report) callback_.report(e.what(), needed->path);
            }
            c = find(name, kind);
        }
    }
    if (c != nullptr) return c;
    // If the class is still missing, an unknown entry is found or added under the full name.
    // Failing even that is the only error this method throws itself.
    c = find_or_add_unknown(model_, full_name, kind);
    if (c == nullptr)
        throw model_error(std::string(class_name()) + " failed to locate " + full_name);
    return c;
}

} // namespace quill
