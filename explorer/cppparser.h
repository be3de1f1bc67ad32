// The C/C++ class parser behind the class browser: one flat list of the
// classes, functions, variables, typedefs, enums and macros of the files it has
// read, each function's declaration linked to its implementation and each class
// to its base classes. A source and its header are parsed as a pair from the
// texts of the open documents; parsing a pair again first removes what the
// pair's files gave before.
#pragma once

#include "explorer/cpptokenizer.h"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quill {

enum class statement_kind : unsigned char {
    class_kind,
    function,
    constructor,
    destructor,
    variable,
    typedef_kind,
    enum_kind,
    preprocessor,
    unknown
};

enum class statement_scope : unsigned char {
    public_scope,
    published,
    private_scope,
    protected_scope,
    none
};

// "Class", "Function", ...
const char* kind_text(statement_kind kind);

struct cpp_statement {
    int id = 0;
    int parent_id = -1; // the enclosing class; -1 for a global
    std::string text;   // type, name and arguments
    std::string type;
    std::string display_name; // as written, with any class qualification
    std::string arguments;    // "(...)" of a function
    std::string name;         // without qualification
    std::string full_name;    // qualified, from the implementation when there is one
    statement_kind kind = statement_kind::unknown;
    std::string base_ids;   // "3,7" (classes)
    std::string base_names; // as written, until resolved
    statement_scope scope = statement_scope::none;
    bool is_declaration = false;
    std::string declaration_file;
    int declaration_line = 0;
    std::string implementation_file;
    int implementation_line = 0;
    int first_body_line = 0; // 0: no body
    int last_body_line = 0;
    bool visible = true;
    bool is_operator = false;
    bool in_project = false;
    // The base classes as written, kept so that links can be renewed when a
    // base class is parsed again.
    std::vector<std::string> written_bases;
};

// Case-insensitive (ASCII) comparison of file names and identifiers.
bool same_name(std::string_view a, std::string_view b);

bool IsSourceFile(std::string_view name); // .cpp, .c, .cc
bool IsHeaderFile(std::string_view name); // .h, .hpp, .hh, or no extension
// The first existing file of the name with one of the extensions; empty when
// none exists. `last_tried` receives the last name tried.
std::string first_existing_with(std::string_view name,
                                std::initializer_list<std::string_view> extensions,
                                std::string* last_tried = nullptr);
std::string header_name_of(std::string_view source); // .h, .hpp, .hh
std::string source_name_of(std::string_view header); // .c, .cpp, .cc

class TCppParser {
public:
    bool enabled = true;
    bool scan_local_headers = false;
    bool scan_global_headers = false;
    std::vector<std::string> include_dirs;
    std::string project_folder;
    std::vector<std::string> project_files;

    // Listeners: busy when a parse starts, done when it ended; `update` tells
    // whether the browser should rebuild.
    std::function<void()> on_busy;
    std::function<void(bool update)> on_done;

    // Parses a source and its header: from the texts given, or from the files
    // on disk for a part whose text is empty. Nothing happens unless one text
    // is non-empty.
    void parse_pair(const std::string& file, std::string_view source_text,
                    std::string_view header_text, bool update);
    // Parses one file from disk (used for scheduled includes).
    void parse_file(const std::string& file, bool update);

    const std::vector<cpp_statement>& statements() const { return statements_; }
    const cpp_statement* find(int id) const;
    // The statement whose implementation lies in `file` (letter case ignored)
    // and whose lines from implementation line to last body line hold `line`,
    // searched from the last statement back.
    const cpp_statement* member_at_line(std::string_view file, int line) const;
    // The class ids reached from a class through its base ids (not the class itself).
    std::vector<int> ancestors(int class_id) const;

    const std::vector<std::string>& scanned_files() const { return scanned_; }
    const std::vector<std::string>& files_to_scan() const { return to_scan_; }
    // Messages of the last parse ("[tokenizer]: File not found.", ...).
    const std::vector<std::string>& messages() const { return messages_; }

    void reset();

private:
    struct open_class {
        int id;
        int depth;
        statement_scope outer_scope;
    };

    void forget_file(const std::string& file);
    void parse_text(const std::string& file, std::string_view text, bool update);
    void parse_tokens(const std::string& file, const std::vector<cpp_token>& tokens, bool update);
    void resolve_bases(cpp_statement& s);
    void schedule_include(const std::string& directive);

    // Token handling of one file.
    struct file_state;
    static bool is_macro_line(const file_state& f);
    bool handle_preprocessor(file_state& f);
    bool handle_keyword(file_state& f);
    bool handle_access(file_state& f);
    bool handle_enum(file_state& f);
    bool handle_typedef(file_state& f);
    bool handle_class(file_state& f, bool typedefd);
    bool handle_function(file_state& f);
    bool handle_variable(file_state& f);
    void add_function(file_state& f, std::string type, const std::string& written_name,
                      std::string arguments, bool declaration, int line, int first_body,
                      int last_body);
    cpp_statement& add_statement(file_state& f, statement_kind kind, std::string type,
                                 const std::string& written_name, std::string arguments,
                                 bool declaration, int line);

    std::vector<cpp_statement> statements_;
    std::vector<std::string> scanned_;
    std::vector<std::string> to_scan_;
    std::vector<std::string> messages_;
    void index(const cpp_statement& s);
    cpp_statement* find_mutable(int id);

    std::set<int> removed_classes_;
    // Statement ids by name, and class ids by lower-case name.
    std::unordered_map<std::string, std::vector<int>> by_name_;
    std::unordered_map<std::string, std::vector<int>> classes_by_name_;
    int next_id_ = 0;
    // The pair being parsed: a function is linked only to statements of these files.
    std::string pair_source_;
    std::string pair_header_;
};

} // namespace quill
