// The Java source parser of the class-diagram module: it reads the
// declarations of one ".java" file (package, imports, classes, interfaces,
// enums, their attributes and operations with documentation comments) into
// the class model and skips method bodies and initialisers by brace matching.
// Types the file names are resolved through its imports, its package and the
// files the needs-file callback finds; the rest is made in the unknown package.
#pragma once

#include "classmodel/integrator.h"
#include "classmodel/model.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quill {

class TJavaParser {
public:
    TJavaParser(TObjectModel& model, needs_file_callback callback, int depth = 0);
    const char* class_name() const { return "TJavaParser"; }

    // Parses the file's bytes (any encoding the text files know) into the
    // model's root package; `path` is kept as the classes' source file. A text
    // that cannot be Java (binary, empty, cut off, no name after "class")
    // raises `model_error` naming the place, before anything is added.
    void parse(std::string_view bytes, const std::string& path = {});

    // Pairs of simple name and package name.
    const std::vector<std::pair<std::string, std::string>>& single_type_imports() const {
        return single_imports_;
    }
    const std::vector<std::string>& package_imports() const { return package_imports_; }
    TUnitPackage* unit_package() const { return unit_; }

    // Classes nested deeper than this end the file's import with an error.
    static constexpr int max_class_nesting = 200;

private:
    // Tokens.
    void next();
    void skip_blanks_and_comments();
    std::size_t type_arguments_end(std::size_t open);
    void skip_block();
    void skip_parentheses();
    // True when the token after the current one is a name (the current one
    // stays current).
    bool next_is_name();
    // The type parameters written after a type's name (the current token),
    // "" for none; reads past them.
    std::string type_parameters_after_name();

    // The whole text read once for what makes it no Java: binary data, no
    // declaration at all, a comment, literal or brace left open, a type
    // declaration without a name.
    void check_text();
    [[noreturn]] void fail(const std::string& what, std::size_t at) const;
    int line_of(std::size_t pos) const;

    // Declarations. `outer` is the full name of the enclosing class ("" at
    // the top); members without a visibility keyword get `default_visibility`.
    void read_modifiers(TVisibility default_visibility);
    TUnitPackage& unit();
    // A type declaration at its keyword: `type_name` reads the name (and
    // gives the full name), `enter_type` sets up the classifier made of it and
    // enters its scope, `end_type` leaves it after the closing brace.
    std::string type_name(const std::string& outer, std::string& full);
    void enter_type(TClassifier& c, const std::string& full);
    void end_type(TClassifier& c, const std::string& outer, const std::string& full);
    void parse_class(const std::string& outer);
    void parse_enum(const std::string& outer);
    void parse_record(const std::string& outer);
    void parse_class_body(TClass& c, const std::string& full_name);
    void parse_interface(const std::string& outer, bool annotation);
    void parse_member(TClassifier& owner, bool in_class, const std::string& simple_name);
    void parse_attributes(TClassifier& owner, const std::string& type, const std::string& text,
                          std::string name);
    void parse_operation(TClassifier& owner, const std::string& type, const std::string& text,
                         const std::string& name, bool in_class, const std::string& simple_name);
    void read_parameters(TOperation& operation);
    void read_implements(TClass& c);
    // The type at the current token; `text` gets it as written.
    std::string read_type(std::string* text = nullptr);
    void nest_deeper();
    // Type parameters in scope: the enclosing classes' and the operation's.
    void push_type_parameters(const std::string& text);
    // Resolution waits for the end of the file, where every type it declares
    // (also those declared below their first use) is in the model.
    void later(std::function<void()> step);

    // Types.
    TClassifier* resolve(const std::string& name, bool create, entity_class kind);
    TClassifier* lookup(const std::string& name, entity_class kind);
    // A nested type named from a scope or through its outer type: "Entry"
    // inside Map, "Map.Entry" anywhere Map is known.
    TClassifier* lookup_nested(const std::string& name, entity_class kind);
    bool is_type_parameter(const std::string& type) const;
    // Parses the file the callback gives for a simple name; false when none.
    bool pull_in(const std::string& simple_name);

    TObjectModel& model_;
    needs_file_callback callback_;
    int depth_;

    std::string text_;
    std::string path_;
    std::size_t pos_ = 0;
    std::size_t token_start_ = 0;
    std::string token_;
    // The token as written, with its type arguments ("List<E>", "String...").
    std::string token_text_;
    std::vector<std::size_t> line_starts_;
    // Full names of the classes being read, outermost first.
    std::vector<std::string> scopes_;
    std::vector<std::vector<std::string>> type_parameters_;
    std::string pending_type_parameters_;
    std::vector<std::function<void()>> pending_;
    std::string package_name_;
    bool explicit_visibility_ = false;
    // A comment or literal that runs to the end of the text: where it opened.
    std::size_t unclosed_at_ = std::string::npos;
    std::string comment_;
    // The previous skipped item was a line comment (no token since).
    bool after_line_comment_ = false;
    // Ends of type argument lists by the position of their "<"; positions
    // below `angles_scanned_` have been looked at.
    std::unordered_map<std::size_t, std::size_t> angle_ends_;
    std::size_t angles_scanned_ = 0;

    TVisibility visibility_ = viPublic;
    bool abstract_ = false;
    int nesting_ = 0;
    TUnitPackage* unit_ = nullptr;
    std::vector<std::pair<std::string, std::string>> single_imports_;
    std::vector<std::string> package_imports_;
    std::map<std::string, TClassifier*> cache_;
};

} // namespace quill
