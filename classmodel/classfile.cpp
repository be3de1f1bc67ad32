#include "classmodel/classfile.h"

#include "classmodel/trace.h"

namespace quill {

TVisibility visibility_of(std::uint16_t access) {
    if ((access & acc_public) != 0) return viPublic;
    if ((access & acc_protected) != 0 && (access & acc_private) == 0) return viProtected;
    return viPrivate;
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
    std::uint16_t u2() {
        need(2);
        const auto b = [this](std::size_t i) {
            return static_cast<std::uint8_t>(bytes_[pos_ + i]);
        };
        const std::uint16_t v = static_cast<std::uint16_t>((b(0) << 8) | b(1));
        pos_ += 2;
        return v;
    }
    std::uint32_t u4() {
        const std::uint32_t high = u2();
        return (high << 16) | u2();
    }
    std::string_view bytes(std::size_t n) {
        need(n);
        const std::string_view part = bytes_.substr(pos_, n);
        pos_ += n;
        return part;
    }

private:
    void need(std::size_t n) const {
        if (bytes_.size() - pos_ < n) throw model_error("Unexpected end of file");
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

void skip_attributes(byte_reader& in) {
    const std::uint16_t count = in.u2();
    for (std::uint16_t i = 0; i < count; ++i) {
        in.u2(); // name index
        const std::uint32_t length = in.u4();
        in.bytes(length);
    }
}

std::vector<member_info> read_members(byte_reader& in) {
    const std::uint16_t count = in.u2();
    std::vector<member_info> members;
    for (std::uint16_t i = 0; i < count; ++i) {
        member_info m;
        m.access = in.u2();
        m.name_index = in.u2();
        m.descriptor_index = in.u2();
        skip_attributes(in);
        members.push_back(m);
    }
    return members;
}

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

std::string decode_modified_utf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(in[i]); };
    auto continuation = [&](std::size_t i) { return i < in.size() && (byte(i) & 0xC0) == 0x80; };
    // A code unit at i (1 to 3 bytes); 0 with n = 1 for a bad byte.
    auto unit = [&](std::size_t i, std::size_t& n) -> std::uint32_t {
        const std::uint8_t b = byte(i);
        n = 1;
        if (b >= 0x01 && b < 0x80) return b;
        if ((b & 0xE0) == 0xC0 && continuation(i + 1)) {
            n = 2;
            return ((b & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
        }
        if ((b & 0xF0) == 0xE0 && continuation(i + 1) && continuation(i + 2)) {
            n = 3;
            return ((b & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        }
        return 0;
    };
    for (std::size_t i = 0; i < in.size();) {
        std::size_t n = 0;
        std::uint32_t cp = unit(i, n);
        i += n;
        if (cp >= 0xD800 && cp < 0xDC00 && i < in.size()) {
            // A supplementary character is a pair of surrogates, 3 bytes each.
            std::size_t m = 0;
            const std::uint32_t low = unit(i, m);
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
    f.pool.resize(count == 0 ? 1 : count);
    for (std::uint16_t i = 1; i < count; ++i) {
        constant_entry& e = f.pool[i];
        const std::uint8_t tag = in.u1();
        switch (tag) {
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
        e.tag = tag;
    }
    f.access = in.u2();
    f.this_class = in.u2();
    f.super_class = in.u2();
    const std::uint16_t interfaces = in.u2();
    for (std::uint16_t i = 0; i < interfaces; ++i)
        f.interfaces.push_back(in.u2());
    f.fields = read_members(in);
    f.methods = read_members(in);
    skip_attributes(in);
    return f;
}

const constant_entry* class_file::entry(std::uint16_t index, std::uint8_t tag) const {
    if (index == 0 || index >= pool.size() || pool[index].tag != tag) return nullptr;
    return &pool[index];
}

const std::string* class_file::utf8(std::uint16_t index) const {
    const constant_entry* e = entry(index, ctUtf8);
    return e != nullptr ? &e->text : nullptr;
}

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

TClassFileParser::split_name TClassFileParser::split(const std::string& full_name) {
    const std::size_t dot = full_name.rfind('.');
    if (dot == std::string::npos) return {"Default", full_name};
    return {full_name.substr(0, dot), full_name.substr(dot + 1)};
}

void TClassFileParser::parse(std::string_view bytes) {
    const class_file f = read_class_file(bytes);
    const std::optional<std::string> this_name = f.class_name(f.this_class);
    if (!this_name || this_name->empty()) throw model_error("The class file names no class");
    const split_name name = split(*this_name);
    TLogicPackage& root = model_.root();
    TUnitPackage* unit = root.find_unit_package(name.package, false, 0);
    if (unit == nullptr) unit = &root.add_unit_package(name.package);

    auto skipped = [](const std::string& n) { return n.empty() || n[0] == '$'; };
    const bool interface = (f.access & acc_interface) != 0;
    TClassifier* classifier = nullptr;
    if (interface) {
        TInterface& i = unit->add_interface(name.simple);
        i.set_visibility(visibility_of(f.access));
        classifier = &i;
    } else {
        TClass& c = unit->add_class(name.simple);
        const std::optional<std::string> super = f.class_name(f.super_class);
        if (super && *super != "java.lang.Object")
            c.set_ancestor(static_cast<TClass*>(find_or_create(*super, &is_instance<TClass>)));
        for (std::uint16_t index : f.interfaces) {
            const std::optional<std::string> n = f.class_name(index);
            if (!n) continue;
            c.add_implements(
                *static_cast<TInterface*>(find_or_create(*n, &is_instance<TInterface>)));
        }
        c.set_visibility(visibility_of(f.access));
        classifier = &c;
    }
    for (const member_info& field : f.fields) {
        const std::string n = f.name_of(field);
        if (skipped(n)) continue;
        TAttribute& a = interface ? static_cast<TInterface*>(classifier)->add_attribute(n)
                                  : static_cast<TClass*>(classifier)->add_attribute(n);
        setup_attribute(a, f, field);
    }
    for (const member_info& method : f.methods) {
        std::string n = f.name_of(method);
        if (!interface && n == "<init>") n = name.simple;
        if (skipped(n) || n[0] == '<') continue;
        TOperation& o = interface ? static_cast<TInterface*>(classifier)->add_operation(n)
                                  : static_cast<TClass*>(classifier)->add_operation(n);
        setup_operation(o, f, method, name.simple);
    }
}

void TClassFileParser::setup_attribute(TAttribute& attribute, const class_file& file,
                                       const member_info& field) {
    attribute.set_visibility(visibility_of(field.access));
    const std::string descriptor = file.descriptor_of(field);
    std::size_t pos = 0;
    attribute.set_type(field_type(descriptor, pos));
}

void TClassFileParser::setup_operation(TOperation& operation, const class_file& file,
                                       const member_info& method, const std::string& simple_name) {
    operation.set_visibility(visibility_of(method.access));
    operation.set_abstract((method.access & acc_abstract) != 0);
    const std::string d = file.descriptor_of(method);
    std::size_t pos = 0;
    if (!d.empty() && d[0] == '(') {
        pos = 1;
        while (pos < d.size() && d[pos] != ')') {
            TClassifier* type = field_type(d, pos);
            operation.add_parameter("a").set_type_silently(type);
        }
        ++pos;
    }
    if (pos < d.size() && d[pos] != 'V') operation.set_return_type(field_type(d, pos));
    if (file.name_of(method) == "<init>") {
        operation.set_operation_type(TOperationType::otConstructor);
        operation.set_name(simple_name);
    } else {
        operation.set_operation_type(operation.return_type() != nullptr
                                         ? TOperationType::otFunction
                                         : TOperationType::otProcedure);
    }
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
        std::size_t end = d.find(';', pos + 1);
        if (end == std::string::npos) end = d.size();
        name.reserve(end - pos);
        for (std::size_t i = pos + 1; i < end; ++i)
            name += d[i] == '/' ? '.' : d[i];
        pos = end;
        kind = nullptr;
        break;
    }
    default:
        break;
    }
    ++pos;
    if (name.empty() || dimensions > max_dimensions) {
        trace_line(std::string(class_name()) + " getfieldtype: " + d);
        return nullptr;
    }
    for (std::size_t i = 0; i < dimensions; ++i)
        name += "[]";
    return find_or_create(name, kind);
}

TClassifier* TClassFileParser::find(const split_name& name, entity_class kind) const {
    const TUnitPackage* unit = model_.root().find_unit_package(name.package, false, 0);
    return unit != nullptr ? unit->find_classifier(name.simple, false, 1, kind) : nullptr;
}

TClassifier* TClassFileParser::find_or_create(const std::string& full_name, entity_class kind) {
    const split_name name = split(full_name);
    TClassifier* c = find(name, kind);
    if (c == nullptr && callback_.fetch) {
        if (depth_ >= max_nested_imports) {
            trace_line(std::string(class_name()) + " nested too deeply to read " + name.simple);
        } else if (std::optional<needed_file> needed = callback_.fetch(name.simple)) {
            try {
                TClassFileParser(model_, callback_, depth_ + 1).parse(needed->bytes);
            } catch (const model_error& e) {
                if (callback_.report) callback_.report(e.what(), needed->path);
            }
            c = find(name, kind);
        }
    }
    if (c != nullptr) return c;
    TUnitPackage& unknown = model_.unknown();
    c = unknown.find_classifier(full_name, false, 1, kind);
    if (c == nullptr) {
        if (kind == &is_instance<TInterface>)
            c = &unknown.add_interface(full_name);
        else if (kind == &is_instance<TDataType>)
            c = &unknown.add_data_type(full_name);
        else
            c = &unknown.add_class(full_name);
    }
    if (c == nullptr)
        throw model_error(std::string(class_name()) + " failed to locate " + full_name);
    return c;
}

} // namespace quill
