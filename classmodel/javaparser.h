// The Java source parser of the class-diagram module: it reads the
// declarations of one ".java" file (package, imports, classes, interfaces,
// enums, their attributes and operations with documentation comments) into
// the class model and skips method bodies and initialisers by brace matching.
// Types the file names are resolved through its imports, its package and the
// files the needs-file callback finds; the rest is made in the unknown package.
#pragma once

#include "classmodel/integrator.h"
#include "classmodel/model.h"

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
    // model's root package.
    void parse(std::string_view bytes);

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

    // Declarations.
    void read_modifiers();
    void parse_class(const std::string& outer);
    void parse_enum(const std::string& outer);
    void parse_class_body(TClass& c);
    void parse_interface();
    void parse_member(TClassifier& owner, bool in_class);
    void parse_attributes(TClassifier& owner, const std::string& type, std::string name);
    void parse_operation(TClassifier& owner, const std::string& type, const std::string& name,
                         bool in_class);
    void read_parameters(TOperation& operation);
    void read_implements(TClass& c);
    std::string read_type();
    void nest_deeper();

    // Types.
    TClassifier* resolve(const std::string& name, bool create, entity_class kind);
    TClassifier* lookup(const std::string& name, entity_class kind);
    // Parses the file the callback gives for a simple name; false when none.
    bool pull_in(const std::string& simple_name);

    TObjectModel& model_;
    needs_file_callback callback_;
    int depth_;

    std::string text_;
    std::size_t pos_ = 0;
    std::string token_;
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
