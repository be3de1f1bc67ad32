// Compiled Java classes: the class-file reader (constant pool, declaration,
// fields and methods, with every index checked) and the parser that puts one
// class or interface with its members into the class model.
#pragma once

#include "classmodel/integrator.h"
#include "classmodel/model.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quill {

// Access flags of the class-file format.
inline constexpr std::uint16_t acc_public = 0x0001;
inline constexpr std::uint16_t acc_private = 0x0002;
inline constexpr std::uint16_t acc_protected = 0x0004;
inline constexpr std::uint16_t acc_interface = 0x0200;
inline constexpr std::uint16_t acc_static = 0x0008;
inline constexpr std::uint16_t acc_bridge = 0x0040;
inline constexpr std::uint16_t acc_varargs = 0x0080;
inline constexpr std::uint16_t acc_abstract = 0x0400;
inline constexpr std::uint16_t acc_synthetic = 0x1000;
inline constexpr std::uint16_t acc_annotation = 0x2000;
inline constexpr std::uint16_t acc_enum = 0x4000;
inline constexpr std::uint16_t acc_module = 0x8000;

// Public when the public flag is set, protected when the protected flag is set
// and the private one is not, private when the private flag is set, else
// package-private.
TVisibility visibility_of(std::uint16_t access_flags);

enum constant_tag : std::uint8_t {
    ctNone = 0,
    ctUtf8 = 1,
    ctInteger = 3,
    ctFloat = 4,
    ctLong = 5,
    ctDouble = 6,
    ctClass = 7,
    ctString = 8,
    ctFieldRef = 9,
    ctMethodRef = 10,
    ctInterfaceMethodRef = 11,
    ctNameAndType = 12,
};

struct constant_entry {
    std::uint8_t tag = ctNone;
    std::string text;            // Utf8
    std::uint32_t value[2] = {}; // Integer, Float; Long and Double as high and low half
    std::uint16_t index[2] = {}; // Class, String; references; NameAndType
};

struct member_info {
    std::uint16_t access = 0;
    std::uint16_t name_index = 0;
    std::uint16_t descriptor_index = 0;
    // The generic signature ("Signature" attribute), or "".
    std::string signature;
    // Parameter names from "MethodParameters", else from the local variable
    // table of the code; empty when the file keeps none.
    std::vector<std::string> parameter_names;
};

// An entry of the "InnerClasses" attribute: a nested class, the class it is a
// member of (0 for local and anonymous classes) and its simple name (0 for an
// anonymous class).
struct inner_class_info {
    std::uint16_t inner = 0;
    std::uint16_t outer = 0;
    std::uint16_t name_index = 0;
    std::uint16_t access = 0;
};

class class_file {
public:
    std::uint32_t magic = 0;
    std::uint16_t minor_version = 0;
    std::uint16_t major_version = 0;
    std::vector<constant_entry> pool; // entry 0 unused
    std::uint16_t access = 0;
    std::uint16_t this_class = 0;
    std::uint16_t super_class = 0;
    std::vector<std::uint16_t> interfaces;
    std::vector<member_info> fields;
    std::vector<member_info> methods;
    std::string signature;   // the class's generic signature, or ""
    std::string source_file; // "SourceFile", or ""
    std::vector<inner_class_info> inner_classes;
    bool enclosing_method = false; // a local or anonymous class
    bool record = false;           // has a "Record" attribute

    // Index resolution: an index outside 1 to count - 1 or naming an entry of
    // another kind resolves to nothing.
    const constant_entry* entry(std::uint16_t index, std::uint8_t tag) const;
    // The text of a Utf8 entry, or nothing.
    const std::string* utf8(std::uint16_t index) const;
    // The Utf8 text of a Class entry, "/" made "." and ";" removed.
    std::optional<std::string> class_name(std::uint16_t index) const;
    // A field's or method's name and descriptor ("" when they do not resolve).
    std::string name_of(const member_info& m) const;
    std::string descriptor_of(const member_info& m) const;
};

// Reads a class file; raises `model_error` ("Unexpected end of file" when it
// ends early). Unknown constant-pool tags are told to the trace.
class_file read_class_file(std::string_view bytes);

// Text of a Utf8 constant: the class file's modified UTF-8 as UTF-8.
std::string decode_modified_utf8(std::string_view bytes);

// Puts the class of one class file into the model. Types that no class file
// read so far defines are asked for through the needs-file callback, and
// otherwise made in the model's unknown package.
class TClassFileParser {
public:
    TClassFileParser(TObjectModel& model, needs_file_callback callback, int depth = 0);
    const char* class_name() const { return "TClassFileParser"; }
    void parse(std::string_view bytes);

private:
    struct split_name {
        std::string package;
        std::string simple; // nested classes as Outer.Inner
        std::string file;   // the simple binary name (Outer$Inner), for the callback
    };
    // A type read from a descriptor or a signature: its classifier (none for a
    // type variable) and its text as Java writes it.
    struct read_type {
        TClassifier* type = nullptr;
        std::string text;
    };
    // Splits a binary name (dots or slashes) into package and the model's
    // name, nested classes named after their outer class.
    split_name split(const std::string& binary_name) const;
    void setup_attribute(TAttribute& attribute, const member_info& field);
    void setup_operation(TOperation& operation, const member_info& method,
                         const std::string& simple_name);
    // The type at `pos` of a descriptor; `pos` moves past it.
    TClassifier* field_type(const std::string& descriptor, std::size_t& pos);
    // The type at `pos` of a generic signature; `pos` moves past it. Raises
    // `model_error` for a malformed signature.
    read_type signature_type(const std::string& signature, std::size_t& pos);
    std::string type_arguments(const std::string& signature, std::size_t& pos);
    std::string type_parameters(const std::string& signature, std::size_t& pos);
    TClassifier* find_or_create(const std::string& binary_name, entity_class kind);
    TClassifier* find(const split_name& name, entity_class kind) const;
    // The model's name of a class named in this file: "Map.Entry".
    std::string model_name(const std::string& binary_name) const;

    TObjectModel& model_;
    needs_file_callback callback_;
    int depth_;
    const class_file* file_ = nullptr;
    // The text of the type `field_type` read last ("" when none).
    std::string last_text_;
    int signature_depth_ = 0;
    // Nested classes this file names: binary name (slashes) to outer binary
    // name and simple name ("" for anonymous and local classes).
    std::unordered_map<std::string, std::pair<std::string, std::string>> nested_;
};

// True for a class file whose class is no part of the model: a compiler-made,
// anonymous or local class, a package-info or a module-info.
bool compiler_made_class(const class_file& file);

} // namespace quill
