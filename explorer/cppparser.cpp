/*
 * Scans C and C++ text for declarations and keeps them as a flat list of statements: classes,
 * functions, constructors, destructors, variables, typedefs, enum values and #defines. parse_pair
 * forgets what was known of a source/header pair, parses the header and then the source (from the
 * given text or from disk), works through the includes that schedule_include queued, and finally
 * relinks classes whose bases lay in the pair. parse_tokens runs one loop over a file_state cursor
 * and offers each token to the handle_* routines; each one either consumes tokens and returns true
 * or leaves the cursor alone. Words that nothing consumes collect in file_state::words and become
 * the type of the next declaration. add_statement hands out rising ids, so find can binary-search
 * statements_, and add_function lets a definition complete an earlier matching declaration instead
 * of adding a second statement.
 */
#include "explorer/cppparser.h"

#include <algorithm>
#include <exception>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

namespace quill {

namespace {

// ASCII-only folding: bytes outside A to Z, including the bytes of UTF-8 sequences, pass through
// unchanged.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A folded copy that serves as the key of classes_by_name_, so class lookups ignore case.
std::string lower_text(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = lower(c);
    return out;
}

// True only for a regular file. A directory or a path that stat cannot read gives false.
bool file_exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The extension includes its dot and is folded to lower case: "src/a.CPP" gives ".cpp". A dot
// before the last slash ("dir.x/file") belongs to a folder name, so that path has no extension and
// the result is empty.
std::string extension_of(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string ext(name.substr(dot));
    for (char& c : ext)
        c = lower(c);
    return ext;
}

// Uses the same dot rule as extension_of and keeps the folder part: "dir/a.cpp" gives "dir/a", and
// "dir.x/file" comes back whole.
std::string_view stem_of(std::string_view name) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

// '~', '*' and '&' count as word starts, so a destructor name and a name with leading pointer or
// reference marks ("*p", "&r") stay words. Bytes of 0x80 and above let non-ASCII identifiers
// through.
bool is_word_start(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '~' || c == '*' ||
           c == '&' || c >= 0x80;
}
// Digits are allowed inside an identifier but not as its first character (see
// identifier_in_group).
bool is_identifier_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

// A token is a word when its first character can start one; the rest of the token is not checked.
bool is_word(const std::string& t) {
    return !t.empty() && is_word_start(static_cast<unsigned char>(t[0]));
}
// A parenthesised list reaches the parser as a single token whose text starts with '(' (see
// signature_of, which walks the nesting inside one such token).
bool is_group(const std::string& t) {
    return !t.empty() && t[0] == '(';
}
// A token that contains "." or "->" is a member access expression, never a name that is being
// declared.
bool has_member_access(const std::string& t) {
    return t.find('.') != std::string::npos || t.find("->") != std::string::npos;
}

// Words that are statements or declarations of their own, never a type or a name.
const std::unordered_set<std::string> keywords = {
    "return",   "if",      "else",     "while",     "for",           "do",        "switch",
    "case",     "default", "break",    "continue",  "goto",          "new",       "delete",
    "throw",    "try",     "catch",    "using",     "namespace",     "friend",    "typedef",
    "template", "public",  "private",  "protected", "published",     "operator",  "class",
    "struct",   "union",   "enum",     "sizeof",    "static_assert", "co_return", "co_await",
    "co_yield", "alignof", "decltype", "typeid",    "asm",           "__asm__",   "export"};

bool is_keyword(const std::string& t) {
    return keywords.count(t) != 0;
}

// Passed over wherever they stand; they add nothing to a type.
const std::unordered_set<std::string> passed_words = {
    "static",    "const",     "extern",       "virtual",  "STATIC",   "CONST",    "else",
    "break",     "new",       "try",          "do",       "inline",   "explicit", "constexpr",
    "consteval", "constinit", "thread_local", "register", "volatile", "mutable",  "continue"};

// Words that may follow a function's parameter list.
const std::unordered_set<std::string> function_suffixes = {
    "const", "volatile", "override", "final", "noexcept", "throw", "mutable", "&", "&&", "try"};

// Takes its argument by value so that it can strip a leading "__": "__published" and "__public"
// map like "published" and "public". Any other word gives none.
statement_scope access_scope(std::string t) {
    if (t.rfind("__", 0) == 0) t.erase(0, 2);
    if (t == "public") return statement_scope::public_scope;
    if (t == "published") return statement_scope::published;
    if (t == "private") return statement_scope::private_scope;
    if (t == "protected") return statement_scope::protected_scope;
    return statement_scope::none;
}

// Joins with single blanks. An empty vector gives an empty string.
std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

// "std::vector<int>" -> "vector": the name a class statement carries.
std::string bare_class_name(std::string_view written) {
    // Template arguments are cut first, then the qualifier, so "A<B::C>" gives "A" and not "C>".
    // The trailing blanks that are left are trimmed.
    std::string_view s = written;
    if (const std::size_t lt = s.find('<'); lt != std::string_view::npos) s = s.substr(0, lt);
    if (const std::size_t colons = s.rfind("::"); colons != std::string_view::npos)
        s = s.substr(colons + 2);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// Parameter lists compared without blanks, names of parameters kept, defaults dropped.
std::string signature_of(std::string_view arguments) {
    // Example: "(int a = 3, char* b)" becomes "(inta,char*b)". The '=' at depth 1 starts dropping
    // characters, the ',' at depth 1 stops it and is kept, and the final ')' is kept because the
    // depth is back to 0 by the time it is tested.
    std::string out;
    int depth = 0;
    bool in_default = false;
    for (char c : arguments) {
        if (c == '(' || c == '<' || c == '[') ++depth;
        if (c == ')' || c == '>' || c == ']') --depth;
        if (depth == 1 && c == '=') in_default = true;
        if (depth == 1 && c == ',') in_default = false;
        if (in_default && !(depth <= 1 && c == ')')) continue;
        if (c != ' ') out += c;
    }
    return out;
}

// Counts the commas at depth 1 of the blank-free signature, plus one. "(int a, std::map<int,int>
// m)" gives 2, because the comma inside <> sits at depth 2. "()" and "(void)" give 0, and "(int)"
// gives 1.
int parameter_count(std::string_view arguments) {
    const std::string s = signature_of(arguments);
    if (s == "()" || s == "(void)") return 0;
    int depth = 0, count = 1;
    for (char c : s) {
        if (c == '(' || c == '<' || c == '[') ++depth;
        if (c == ')' || c == '>' || c == ']') --depth;
        if (depth == 1 && c == ',') ++count;
    }
    return count;
}

// The identifier inside a function-pointer group: "(*handler)" -> "handler".
std::string identifier_in_group(const std::string& group) {
    std::string best;
    for (std::size_t i = 0; i < group.size();) {
        if (is_identifier_char(static_cast<unsigned char>(group[i])) &&
            !(group[i] >= '0' && group[i] <= '9')) {
            std::size_t j = i;
            while (j < group.size() && is_identifier_char(static_cast<unsigned char>(group[j])))
                ++j;
            best = group.substr(i, j - i);
            i = j;
        } else {
            ++i;
        }
    }
    return best;
}

} // namespace

// The table is indexed by the enumerator's value, so its nine entries must follow the order of
// statement_kind.
const char* kind_text(statement_kind kind) {
    static const char* const texts[] = {"Class",      "Function",     "Constructor",
                                        "Destructor", "Variable",     "Typedef",
                                        "Enum",       "Preprocessor", "Unknown"};
    return texts[static_cast<int>(kind)];
}

// ASCII case-insensitive equality. It is used for every file-name comparison here, so "A.h" and
// "a.h" count as the same file.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Matches any case, because extension_of folds the extension: "MAIN.CPP" counts as a source file.
bool IsSourceFile(std::string_view name) {
    const std::string ext = extension_of(name);
    return ext == ".cpp" || ext == ".c" || ext == ".cc";
}

// A name with no extension at all counts as a header, as standard headers such as "vector" have
// none.
bool IsHeaderFile(std::string_view name) {
    const std::string ext = extension_of(name);
    return ext.empty() || ext == ".h" || ext == ".hpp" || ext == ".hh";
}

// Builds the stem plus each extension in order and returns the first that exists as a regular
// file, or an empty string. When last_tried is given it holds the last candidate built, even when
// none existed.
std::string first_existing_with(std::string_view name,
                                std::initializer_list<std::string_view> extensions,
                                std::string* last_tried) {
    const std::string stem(stem_of(name));
    for (std::string_view ext : extensions) {
        std::string candidate = stem + std::string(ext);
        if (last_tried != nullptr) *last_tried = candidate;
        if (file_exists(candidate)) return candidate;
    }
    return {};
}

// The header next to a source: "a.cpp" looks for "a.h", then "a.hpp", then "a.hh".
std::string header_name_of(std::string_view source) {
    return first_existing_with(source, {".h", ".hpp", ".hh"});
}

// The source next to a header, tried as ".c", then ".cpp", then ".cc".
std::string source_name_of(std::string_view header) {
    return first_existing_with(header, {".c", ".cpp", ".cc"});
}

// ---- the parser ----------------------------------------------------------------

struct TCppParser::file_state {
    // References to the caller's file name and token vector: a file_state lives only as a local of
    // parse_tokens and must not outlive them.
    const std::string& file;
    const std::vector<cpp_token>& t;
    // Whether the file is a header. Only then are bodiless prototypes outside any class recorded.
    bool header;
    // Copied into each new statement's visible flag.
    bool update;
    // The cursor into t. Every handler that returns true has moved it past what it read.
    std::size_t i = 0;
    // The brace depth of plain blocks, counted only by the main loop.
    int depth = 0;
    // The classes whose bodies are open, innermost last. Each entry keeps its id, the depth before
    // its '{' and the access scope outside it.
    std::vector<open_class> classes;
    // The access scope that new statements get. It resets to none once no class is open.
    statement_scope scope = statement_scope::none;
    // Type words are kept until a statement ends, and any token that is not a word clears them.
    std::vector<std::string> words; // the words read since the last statement ended

    // Looking past the end returns the last token (the end token), so lookahead never indexes out
    // of range as long as t is not empty; parse_tokens returns early on empty input.
    const cpp_token& tok(std::size_t k = 0) const {
        const std::size_t j = i + k;
        return j < t.size() ? t[j] : t.back();
    }
    const std::string& text(std::size_t k = 0) const { return tok(k).text; }
    // The end token, or running out of tokens, ends the walk.
    bool at_end() const { return i >= t.size() || is_end_token(t[i]); }
    // -1 at file level, which is also what parent_id holds for top-level statements.
    int current_class() const { return classes.empty() ? -1 : classes.back().id; }

    // The index of the "}" matching the "{" at `open`, or the end token's index.
    std::size_t matching_brace(std::size_t open) const {
        // Counts braces from the '{' at open. An unbalanced input stops at the end token, and
        // without one at the last index.
        int level = 0;
        for (std::size_t j = open; j < t.size(); ++j) {
            if (is_end_token(t[j])) return j;
            if (t[j].text == "{") ++level;
            if (t[j].text == "}" && --level == 0) return j;
        }
        return t.size() - 1;
    }

    // Passes tokens up to the next ";" at brace level 0 (passed too) or a "}"
    // that closes an outer block (left for the caller). With `block_ends`, a
    // brace block at level 0 also ends the skip (an inline friend function).
    void skip_statement(bool block_ends = false) {
        // Example: "friend ostream& operator<<(...) { ... }" with block_ends stops just after the
        // body's '}', instead of running on to the ';' of whatever statement comes next.
        int level = 0;
        while (!at_end()) {
            const std::string& x = text();
            if (x == "{") {
                ++level;
            } else if (x == "}") {
                if (level == 0) return;
                if (--level == 0 && block_ends) {
                    ++i;
                    return;
                }
            } else if (x == ";" && level == 0) {
                ++i;
                return;
            }
            ++i;
        }
    }
};

// by_name_ is keyed by the exact name, while classes are keyed again by their folded name for base
// resolution.
void TCppParser::index(const cpp_statement& s) {
    by_name_[s.name].push_back(s.id);
    if (s.kind == statement_kind::class_kind) classes_by_name_[lower_text(s.name)].push_back(s.id);
}

// Replaces the whole object with a default one, so the settings and callbacks go back to their
// defaults along with the statements and indexes.
void TCppParser::reset() {
    *this = TCppParser();
}

// The binary search relies on statements_ being sorted by id. add_statement appends with a rising
// next_id_, and forget_file keeps the order of the statements it keeps. An id of -1 or the id of a
// removed statement gives nullptr.
const cpp_statement* TCppParser::find(int id) const {
    const auto it = std::lower_bound(statements_.begin(), statements_.end(), id,
                                     [](const cpp_statement& s, int v) { return s.id < v; });
    return it != statements_.end() && it->id == id ? &*it : nullptr;
}

// Reuses the const search. The cast only removes the const that std::as_const added to this
// non-const object.
cpp_statement* TCppParser::find_mutable(int id) {
    return const_cast<cpp_statement*>(std::as_const(*this).find(id));
}

const cpp_statement* TCppParser::member_at_line(std::string_view file, int line) const {
    for (auto it = statements_.rbegin(); it != statements_.rend(); ++it)
        if (same_name(it->implementation_file, file) && it->implementation_line <= line &&
            it->last_body_line >= line)
            return &*it;
    return nullptr;
}

// Collects every direct and indirect base id of a class, each one once, and never the class
// itself, because seen starts with it; this also ends any cycle. Ids that no longer resolve are
// skipped without their own bases. The queue is used as a stack, so the walk goes depth-first.
std::vector<int> TCppParser::ancestors(int class_id) const {
    std::vector<int> found;
    std::set<int> seen{class_id};
    std::vector<int> queue{class_id};
    while (!queue.empty()) {
        const int id = queue.back();
        queue.pop_back();
        const cpp_statement* s = find(id);
        if (s == nullptr) continue;
        std::size_t start = 0;
        while (start < s->base_ids.size()) {
            std::size_t comma = s->base_ids.find(',', start);
            if (comma == std::string::npos) comma = s->base_ids.size();
            // base_ids is a comma-separated list of decimal ids.
            const int base = std::atoi(s->base_ids.substr(start, comma - start).c_str());
            if (seen.insert(base).second) {
                found.push_back(base);
                queue.push_back(base);
            }
            start = comma + 1;
        }
    }
    return found;
}

// Drops every statement declared in the file, keeps the removed class ids in removed_classes_ for
// parse_pair, and rebuilds both name indexes from what is left. The file also leaves scanned_, so
// a later include of it is read again. An empty name changes nothing.
void TCppParser::forget_file(const std::string& file) {
    if (file.empty()) return;
    std::vector<cpp_statement> kept;
    kept.reserve(statements_.size());
    for (cpp_statement& s : statements_) {
        if (same_name(s.declaration_file, file)) {
            // Only class ids are kept for parse_pair, because only classes are referred to by id
            // from other statements.
            if (s.kind == statement_kind::class_kind) removed_classes_.insert(s.id);
            continue;
        }
        if (same_name(s.implementation_file, file)) {
            // Declared elsewhere: only its implementation goes.
            s.implementation_file = s.declaration_file;
            s.implementation_line = s.declaration_line;
            s.first_body_line = 0;
            s.last_body_line = 0;
        }
        kept.push_back(std::move(s));
    }
    statements_ = std::move(kept);
    by_name_.clear();
    classes_by_name_.clear();
    for (const cpp_statement& s : statements_)
        index(s);
    // Every spelling of the file goes, since same_name ignores case.
    scanned_.erase(std::remove_if(scanned_.begin(), scanned_.end(),
                                  [&](const std::string& f) { return same_name(f, file); }),
                   scanned_.end());
}

// Does nothing when it is switched off or given no text at all. on_busy runs before any work and
// on_done(update) after all of it. messages_ is cleared, so it holds only this call's messages.
void TCppParser::parse_pair(const std::string& file, std::string_view source_text,
                            std::string_view header_text, bool update) {
    if (!enabled || (source_text.empty() && header_text.empty())) return;
    if (on_busy) on_busy();
    messages_.clear();
    removed_classes_.clear();

    std::string source, header;
    // For a header, the source is found on disk or stays empty. For a source with no header on
    // disk, the header is still named stem + ".h", so header text given by the caller can be
    // parsed under that name.
    if (IsHeaderFile(file)) {
        header = file;
        source = source_name_of(file);
    } else {
        source = file;
        std::string last;
        header = first_existing_with(file, {".h", ".hpp", ".hh"}, &last);
        if (header.empty()) header = std::string(stem_of(file)) + ".h";
    }
    // pair_source_ and pair_header_ are read by schedule_include and add_function while the pair
    // is parsed.
    pair_source_ = source;
    pair_header_ = header;

    // Both files are forgotten before parsing, so a new parse does not add duplicate statements;
    // to_scan_ is emptied so only includes met in this pass are followed.
    forget_file(source);
    forget_file(header);
    to_scan_.clear();

    // The header goes first so that its declarations exist when the source's definitions reach
    // add_function and complete them. Text from the caller is preferred over the file on disk.
    if (!header.empty()) {
        if (!header_text.empty())
            parse_text(header, header_text, update);
        else if (file_exists(header))
            parse_file(header, update);
    }
    if (!source.empty()) {
        if (!source_text.empty())
            parse_text(source, source_text, update);
        else if (file_exists(source))
            parse_file(source, update);
    }

    // A first-in, first-out queue. A parsed include may queue more includes through
    // schedule_include, and entries already scanned, compared without case, are passed over.
    while (!to_scan_.empty()) {
        const std::string next = to_scan_.front();
        to_scan_.erase(to_scan_.begin());
        const bool done = std::any_of(scanned_.begin(), scanned_.end(),
                                      [&](const std::string& f) { return same_name(f, next); });
        if (!done) parse_file(next, update);
    }

    // Classes elsewhere that derived from a class of the pair link to its new statement.
    if (!removed_classes_.empty()) {
        for (cpp_statement& s : statements_) {
            if (s.kind != statement_kind::class_kind || s.written_bases.empty()) continue;
            bool affected = false;
            std::size_t start = 0;
            while (start < s.base_ids.size()) {
                std::size_t comma = s.base_ids.find(',', start);
                if (comma == std::string::npos) comma = s.base_ids.size();
                affected = affected || removed_classes_.count(std::atoi(
                                           s.base_ids.substr(start, comma - start).c_str()));
                start = comma + 1;
            }
            if (!affected) continue;
            s.base_ids.clear();
            s.base_names.clear();
            for (const std::string& b : s.written_bases)
                s.base_names += (s.base_names.empty() ? "" : ",") + b;
            resolve_bases(s);
        }
    }
    // Cleared so that later calls outside a pair neither search the pair's folder nor accept
    // declarations from it.
    pair_source_.clear();
    pair_header_.clear();
    if (on_done) on_done(update);
}

// The file counts as scanned even when the tokenizer returns nothing, so the include queue never
// asks for it again in this pass; any tokenizer message is kept in messages_.
void TCppParser::parse_file(const std::string& file, bool update) {
    std::string message;
    const std::vector<cpp_token> tokens = TCppTokenizer().tokenize_file(file, message);
    if (!message.empty()) messages_.push_back(message);
    scanned_.push_back(file);
    if (tokens.empty()) return;
    parse_tokens(file, tokens, update);
}

// Like parse_file, but reads the given text instead of the disk; the file name is only used for
// the statements and scanned_.
void TCppParser::parse_text(const std::string& file, std::string_view text, bool update) {
    scanned_.push_back(file);
    const std::vector<cpp_token> tokens = TCppTokenizer().tokenize(text);
    parse_tokens(file, tokens, update);
}

// Looks up each comma-separated base name without case and collects the ids of every class of that
// name except the class itself. base_names is cleared only when every name was found, so a base
// that is not known yet is retried after a later file. Example: "QWidget,Foo" with only Foo known
// as id 7 gives base_ids "7" and keeps base_names.
void TCppParser::resolve_bases(cpp_statement& s) {
    if (s.base_names.empty()) return;
    std::string ids;
    bool all = true;
    std::size_t start = 0;
    while (start <= s.base_names.size()) {
        std::size_t comma = s.base_names.find(',', start);
        if (comma == std::string::npos) comma = s.base_names.size();
        const std::string name = bare_class_name(s.base_names.substr(start, comma - start));
        bool found = false;
        const auto named = classes_by_name_.find(lower_text(name));
        if (named != classes_by_name_.end())
            for (const int id : named->second) {
                if (id == s.id || find(id) == nullptr) continue;
                ids += (ids.empty() ? "" : ",") + std::to_string(id);
                found = true;
            }
        all = all && found;
        start = comma + 1;
    }
    // base_ids is rebuilt from scratch on each call and is not merged with earlier results.
    s.base_ids = ids;
    if (all) s.base_names.clear();
}

// Receives the rest of the line after "include", such as ` "a.h"` or ` <vector>`. The quote style
// decides which scan flag applies. The pair's folder, then project_folder, then each of
// include_dirs is tried, and the first existing file wins.
void TCppParser::schedule_include(const std::string& directive) {
    const std::size_t quote = directive.find_first_of("\"<");
    if (quote == std::string::npos) return;
    const bool local = directive[quote] == '"';
    if (local ? !scan_local_headers : !scan_global_headers) return;
    const std::size_t close = directive.find(local ? '"' : '>', quote + 1);
    if (close == std::string::npos) return;
    const std::string name = directive.substr(quote + 1, close - quote - 1);
    std::vector<std::string> places;
    if (!pair_source_.empty() || !pair_header_.empty()) {
        const std::string& here = pair_source_.empty() ? pair_header_ : pair_source_;
        const std::size_t slash = here.find_last_of('/');
        if (slash != std::string::npos) places.push_back(here.substr(0, slash + 1));
    }
    if (!project_folder.empty()) places.push_back(project_folder + "/");
    for (const std::string& dir : include_dirs)
        places.push_back(dir + "/");
    // A name that is found nowhere is queued as written, so parse_file still records it as
    // scanned.
    std::string found = name; // recorded as written when it cannot be found
    for (const std::string& place : places)
        if (file_exists(place + name)) {
            found = place + name;
            break;
        }
    // A file already scanned or already queued is not queued twice, which keeps the loop in
    // parse_pair finite.
    const auto known = [&](const std::string& f) { return same_name(f, found); };
    if (std::none_of(scanned_.begin(), scanned_.end(), known) &&
        std::none_of(to_scan_.begin(), to_scan_.end(), known))
        to_scan_.push_back(found);
}

// Runs once over one file's tokens. An exception from a handler ends this file's walk with a
// message, and the statements added before it stay.
void TCppParser::parse_tokens(const std::string& file, const std::vector<cpp_token>& tokens,
                              bool update) {
    if (tokens.empty()) return;
    // The file's kind is taken from its name, so a header passed as text is treated as a header
    // too.
    file_state f{file, tokens, IsHeaderFile(file), update, 0, 0, {}, statement_scope::none, {}};
    try {
        while (!f.at_end()) {
            const std::string& x = f.text();
            // A '{' that no handler took, such as a namespace, an extern block, a control
            // statement's body or a class body that handle_class left here, only raises the depth.
            if (x == "{") {
                ++f.depth;
                f.words.clear();
                ++f.i;
                continue;
            }
            // Closes every class opened at this depth or deeper and restores the scope outside it.
            // Example: a class opened at depth 0 is pushed with depth 0, its '{' makes the depth
            // 1, and its '}' brings it back to 0, so 0 <= 0 pops it. A stray '}' at depth 0 leaves
            // the depth at 0.
            if (x == "}") {
                if (f.depth > 0) --f.depth;
                while (!f.classes.empty() && f.depth <= f.classes.back().depth) {
                    f.scope = f.classes.back().outer_scope;
                    f.classes.pop_back();
                }
                if (f.classes.empty()) f.scope = statement_scope::none;
                f.words.clear();
                ++f.i;
                continue;
            }
            // A whole preprocessor line arrives as one token starting with '#'.
            if (x[0] == '#') {
                handle_preprocessor(f);
                continue;
            }
            // A token that ends in '.' is not read as a declaration; the statement it starts is
            // skipped.
            if (x.back() == '.') {
                f.skip_statement();
                f.words.clear();
                continue;
            }
            // Keywords and access labels are tried first, so that "public:" or "return x;" is
            // never taken as type words or a name.
            if (handle_keyword(f) || handle_access(f)) continue;
            if (x == "enum" && handle_enum(f)) continue;
            if (x == "typedef" && handle_typedef(f)) continue;
            // "template", "template<...>" and "template <...>" are dropped and the words cleared,
            // so a template parameter list never becomes part of a type. A longer word such as
            // "templated" does not match.
            if (x.rfind("template", 0) == 0 &&
                (x.size() == 8 || x[8] == '<' || x.compare(8, 2, " <") == 0)) {
                f.words.clear();
                ++f.i;
                continue;
            }
            // A union statement gets no statement of its own. Tokens are skipped up to ';', '{' or
            // '}', and members in its braces are then read by the main loop like any other block.
            if (x == "union") {
                ++f.i;
                while (!f.at_end() && f.text() != ";" && f.text() != "{" && f.text() != "}")
                    ++f.i;
                if (f.text() == ";") ++f.i;
                f.words.clear();
                continue;
            }
            // A class keyword that handle_class rejects, such as in a forward declaration, falls
            // through and is handled like any other word.
            if ((x == "struct" || x == "class") && handle_class(f, false)) continue;
            if (is_macro_line(f)) {
                f.words.clear();
                ++f.i;
                continue;
            }
            // The function test comes before the variable test because a word followed by a group
            // cannot be a variable here.
            if (handle_function(f) || handle_variable(f)) continue;
            // Any other word is kept as a possible type word; a token that is not a word, such as
            // ';' or '=', ends the run.
            if (is_word(x))
                f.words.push_back(x);
            else
                f.words.clear();
            ++f.i;
        }
    } catch (const std::exception& e) {
        messages_.push_back(std::string("[parser   ]: ") + e.what());
    }
    // Resolved after every file, so a base declared in a file read later is picked up then.
    for (cpp_statement& s : statements_)
        if (s.kind == statement_kind::class_kind && !s.base_names.empty()) resolve_bases(s);
}

// An upper-case word alone on its line (Q_OBJECT, DECLARE_DYNAMIC) is a macro
// call, not the start of a type.
bool TCppParser::is_macro_line(const file_state& f) {
    // Example: "Q_OBJECT" alone on its line matches. A single letter does not match, and neither
    // does "DECLARE_DYNAMIC(CFoo)", because its group follows on the same line.
    const cpp_token& t = f.tok();
    for (char c : t.text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    const bool alone_after = f.tok(1).line > t.line || is_end_token(f.tok(1));
    const bool alone_before = f.i == 0 || f.t[f.i - 1].line < t.line;
    return t.text.size() > 1 && alone_after && alone_before;
}

// Skips the blanks after '#', so "#  include <a>" works too. The directive is the identifier that
// follows, and every other directive than include and define is only passed over. It always
// returns true after consuming exactly the one token.
bool TCppParser::handle_preprocessor(file_state& f) {
    const std::string& x = f.text();
    const int line = f.tok().line;
    std::size_t p = 1;
    while (p < x.size() && x[p] == ' ')
        ++p;
    std::size_t q = p;
    while (q < x.size() && is_identifier_char(static_cast<unsigned char>(x[q])))
        ++q;
    const std::string directive = x.substr(p, q - p);
    if (directive == "include") {
        schedule_include(x.substr(q));
    } else if (directive == "define") {
        while (q < x.size() && x[q] == ' ')
            ++q;
        std::size_t r = q;
        while (r < x.size() && is_identifier_char(static_cast<unsigned char>(x[r])))
            ++r;
        if (r > q) {
            std::string arguments;
            // The argument list is recorded only when '(' directly follows the name with no blank
            // between them.
            if (r < x.size() && x[r] == '(') {
                const std::size_t close = x.find(')', r);
                arguments =
                    x.substr(r, close == std::string::npos ? std::string::npos : close - r + 1);
            }
            cpp_statement& s = add_statement(f, statement_kind::preprocessor, "#define",
                                             x.substr(q, r - q), arguments, false, line);
            // A #define belongs to no class and has no access scope, even when it stands inside a
            // class body.
            s.parent_id = -1;
            s.scope = statement_scope::none;
        }
    }
    ++f.i;
    f.words.clear();
    return true;
}

// Passed words are consumed without being added to the words: "static const int x;" gets the type
// "int".
bool TCppParser::handle_keyword(file_state& f) {
    const std::string& x = f.text();
    if (passed_words.count(x)) {
        ++f.i;
        return true;
    }
    // Only the keyword and its condition group are consumed. The body, braced or not, is left for
    // the main loop.
    if (x == "if" || x == "switch" || x == "while" || x == "for") {
        ++f.i;
        if (is_group(f.text())) ++f.i;
        f.words.clear();
        return true;
    }
    // The label is consumed up to and including its ':'. A '}' found first is left for the main
    // loop.
    if (x == "case" || x == "default") {
        ++f.i;
        while (!f.at_end() && f.text() != ":" && f.text() != "}")
            ++f.i;
        if (f.text() == ":") ++f.i;
        f.words.clear();
        return true;
    }
    // These statements are skipped whole. "friend" sets block_ends, so an inline friend function
    // ends the skip at its body's closing brace.
    if (x == "return" || x == "delete" || x == "throw" || x == "using" || x == "friend" ||
        x == "goto") {
        const bool friend_function = x == "friend";
        ++f.i;
        f.skip_statement(friend_function);
        f.words.clear();
        return true;
    }
    // The handler's parameter list is skipped up to the '{' of its block, which the main loop then
    // counts.
    if (x == "catch") {
        ++f.i;
        while (!f.at_end() && f.text() != "{" && f.text() != "}")
            ++f.i;
        f.words.clear();
        return true;
    }
    return false;
}

// Accepts "public:", "__published:", "public slots:", "public Q_SLOTS:", "signals:" and
// "Q_SIGNALS:". Signals are given public scope. Without the colon the word is no label and false
// is returned, so other handlers get to see it.
bool TCppParser::handle_access(file_state& f) {
    const statement_scope scope = access_scope(f.text());
    const std::string& x = f.text();
    // Qt's "public slots:" and "signals:" are access labels too.
    const bool signals = x == "signals" || x == "Q_SIGNALS";
    if (scope == statement_scope::none && !signals) return false;
    std::size_t colon = 1;
    if (f.text(1) == "slots" || f.text(1) == "Q_SLOTS") colon = 2;
    if (f.text(colon) != ":") return false;
    f.scope = signals ? statement_scope::public_scope : scope;
    f.i += colon + 1;
    f.words.clear();
    return true;
}

// Example: "enum class Color : int { Red, Green }" skips "class", takes Color as the name and
// passes the base type up to '{'. Each word between the braces that is not a keyword is recorded
// as a value whose type is "Color". Commas, '=' and numbers are passed over, and an unnamed enum
// gives its values the type "enum".
bool TCppParser::handle_enum(file_state& f) {
    std::size_t k = 1;
    if (f.text(k) == "class" || f.text(k) == "struct") ++k;
    std::string name;
    if (is_word(f.text(k)) && f.text(k) != "{") name = f.text(k++);
    if (f.text(k) == ":") {
        while (!is_end_token(f.tok(k)) && f.text(k) != "{" && f.text(k) != ";" && f.text(k) != "}")
            ++k;
    }
    // With no body, "enum" becomes a type word and only it is consumed. In "enum E e;" the main
    // loop then reads "E e;" and records the variable e with the type "enum E".
    if (f.text(k) != "{") {
        // A declaration with an enum type ("enum E e;") or a forward declaration.
        f.words.push_back("enum");
        ++f.i;
        return true;
    }
    const std::string type = name.empty() ? std::string("enum") : name;
    // The cursor moves past the name, any base type and the '{'.
    f.i += k + 1;
    while (!f.at_end() && f.text() != "}") {
        // The enum's values are left as they are and the rest of the body goes back to the main
        // loop.
        if (f.text() == "{") { // a stray brace: leave the enum to the main loop
            return true;
        }
        if (is_word(f.text()) && !is_keyword(f.text()))
            add_statement(f, statement_kind::enum_kind, type, f.text(), {}, true, f.tok().line);
        ++f.i;
    }
    if (f.text() == "}") ++f.i;
    // The declarators after the body ("} colour;") are variables of the enum type.
    f.words = {name.empty() ? std::string("enum") : name};
    return true;
}

// "typedef struct" or "typedef class" with a body is handed to handle_class. Otherwise the cursor
// is stepped back and the tokens up to the ';' at brace level 0 are read as a plain typedef, in
// which tokens inside braces are dropped: "typedef enum { A } E;" gives the name E, the type
// "enum", and no values.
bool TCppParser::handle_typedef(file_state& f) {
    if ((f.text(1) == "struct" || f.text(1) == "class")) {
        ++f.i;
        if (handle_class(f, true)) return true;
        --f.i;
    }
    const int line = f.tok().line;
    std::size_t k = 1;
    std::vector<std::string> parts;
    std::string name;
    int level = 0;
    while (!is_end_token(f.tok(k))) {
        const std::string& x = f.text(k);
        if (x == "{") ++level;
        if (x == "}") {
            if (level == 0) break;
            --level;
        }
        if (x == ";" && level == 0) break;
        if (level == 0 && x != "}") parts.push_back(x);
        ++k;
    }
    // The name: the identifier of a function-pointer group, else the last word.
    for (std::size_t j = 0; j < parts.size(); ++j)
        if (is_group(parts[j]) && parts[j].size() > 1 &&
            (parts[j][1] == '*' || parts[j][1] == '&' || parts[j].find('*') != std::string::npos)) {
            name = identifier_in_group(parts[j]);
            if (const std::size_t at = parts[j].find(name); at != std::string::npos)
                parts[j].erase(at, name.size());
            break;
        }
    if (name.empty()) {
        for (std::size_t j = parts.size(); j-- > 0;)
            if (is_word(parts[j])) {
                name = parts[j];
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                break;
            }
    }
    if (!name.empty()) {
        std::string type = join(parts);
        add_statement(f, statement_kind::typedef_kind, type, name, {}, true, line);
    }
    // The cursor lands on the ';', a closing '}' or the end token; only the ';' is consumed here.
    f.i += k;
    if (f.text() == ";") ++f.i;
    f.words.clear();
    return true;
}

// Returns false without moving the cursor when the tokens are no class definition, and the main
// loop then reads them as ordinary words. Example: "class EXPORT Foo final : public Base, private
// Other {" takes Foo as the name, skips final, and collects Base and Other as bases without their
// access words. At most seven tokens after the keyword are looked at for the name.
bool TCppParser::handle_class(file_state& f, bool typedefd) {
    const std::string keyword = f.text();
    std::size_t k = 1;
    // The name is the last word before ":" or "{" (after export macros), or the
    // word before a group: a specialisation such as Action<R(Args...)> reads
    // as Action, R and a group.
    std::string name;
    bool grouped = false;
    while (k < 8 && (is_word(f.text(k)) || is_group(f.text(k)))) {
        const std::string& x = f.text(k);
        if (is_group(x)) grouped = true;
        if (!grouped && is_word(x) && x != "final" && x != "sealed" && !is_keyword(x)) name = x;
        ++k;
    }
    if (const std::size_t lt = name.find('<'); lt != std::string::npos) name.resize(lt);
    std::vector<std::string> bases;
    if (f.text(k) == ":") {
        std::size_t j = k + 1;
        std::string last;
        while (!is_end_token(f.tok(j)) && f.text(j) != "{") {
            const std::string& x = f.text(j);
            // A ';' or '}' before any '{' means a declaration, not a definition.
            if (x == ";" || x == "}") return false; // not a definition
            if (x == ",") {
                if (!last.empty()) bases.push_back(last);
                last.clear();
            } else if (is_word(x) && access_scope(x) == statement_scope::none && x != "virtual") {
                last = x;
            }
            ++j;
        }
        if (!last.empty()) bases.push_back(last);
        k = j;
    }
    if (f.text(k) != "{") return false;
    // "typedef struct { ... } name;": the name is the word right after the matching '}'.
    if (name.empty() && typedefd) {
        // typedef struct { ... } name;
        const std::size_t close = f.matching_brace(f.i + k);
        if (close + 1 < f.t.size() && is_word(f.t[close + 1].text)) name = f.t[close + 1].text;
    }
    // An unnamed struct or class without a typedef gets no statement, and its braces are counted
    // as a plain block.
    if (name.empty()) return false;

    // The statement's line is the line of the '{', and its body runs from there to the matching
    // '}'.
    cpp_statement& s =
        add_statement(f, statement_kind::class_kind, keyword, name, {}, false, f.tok(k).line);
    s.first_body_line = f.tok(k).line;
    s.last_body_line = f.t[f.matching_brace(f.i + k)].line;
    s.written_bases = bases;
    for (const std::string& b : bases)
        s.base_names += (s.base_names.empty() ? "" : ",") + b;
    // The depth is stored before the main loop counts the '{', so the '}' that brings the depth
    // back to it closes the class.
    f.classes.push_back({s.id, f.depth, f.scope});
    // Members of a class are private until a label says otherwise; of a struct, public.
    f.scope = keyword == "class" ? statement_scope::private_scope : statement_scope::public_scope;
    f.i += k; // the "{" is counted by the main loop
    f.words.clear();
    return true;
}

// Expects a name followed by a group, then any suffixes such as "const", "noexcept(...)" or "&&",
// then at most one more word with an optional group, and then ':', ';', '{' or '}'. Anything else
// returns false with the cursor unmoved.
bool TCppParser::handle_function(file_state& f) {
    const std::string& name = f.text();
    if (!is_word(name) || is_keyword(name) || has_member_access(name) || !is_group(f.text(1)))
        return false;
    std::size_t k = 2;
    auto is_end_mark = [](const std::string& x) {
        return x == ":" || x == ";" || x == "{" || x == "}";
    };
    while (function_suffixes.count(f.text(k))) {
        ++k;
        if (is_group(f.text(k))) ++k;
    }
    if (!is_end_mark(f.text(k))) {
        // One more word, such as a macro, perhaps with its arguments.
        if (!is_word(f.text(k)) || has_member_access(f.text(k))) return false;
        ++k;
        if (is_group(f.text(k))) ++k;
        if (!is_end_mark(f.text(k))) return false;
    }
    // A function has a type, unless it is a constructor or destructor.
    const bool qualified = name.find("::") != std::string::npos;
    bool structor = qualified || name[0] == '~';
    if (!structor && !f.classes.empty())
        if (const cpp_statement* c = find(f.current_class())) structor = c->name == name;
    if (f.words.empty() && !structor && name.rfind("operator", 0) != 0) return false;

    std::string type = join(f.words);
    const std::string arguments = f.text(1);
    const std::string end = f.text(k);
    // A declaration without a body. A '}' that ends it is left for the main loop to close the
    // block. At file level in a source file such a prototype is consumed but not recorded.
    if (end == ";" || end == "}") {
        const int line = f.tok(k - 1).line;
        f.i += k;
        if (end == ";") ++f.i;
        if (!f.classes.empty() || f.header)
            add_function(f, type, name, arguments, true, line, 0, 0);
        f.words.clear();
        return true;
    }
    // Example of an initialiser list: "A::A() : x(1), y{2} {" walks over name-and-group or
    // name-and-brace pairs separated by commas, then on to the body's '{'. Reaching ';', '}' or
    // the end first means no definition.
    std::size_t open = f.i + k;
    if (end == ":") {
        // Member initialisers: name(...) or name{...}, separated by commas.
        std::size_t j = open + 1;
        for (;;) {
            if (j >= f.t.size() || is_end_token(f.t[j])) return false;
            if (!is_word(f.t[j].text)) break;
            ++j;
            if (j < f.t.size() && is_group(f.t[j].text)) {
                ++j;
            } else if (j < f.t.size() && f.t[j].text == "{") {
                j = f.matching_brace(j) + 1;
            } else {
                break;
            }
            if (j < f.t.size() && f.t[j].text == ",") {
                ++j;
                continue;
            }
            break;
        }
        while (j < f.t.size() && !is_end_token(f.t[j]) && f.t[j].text != "{" &&
               f.t[j].text != ";" && f.t[j].text != "}")
            ++j;
        if (j >= f.t.size() || f.t[j].text != "{") return false;
        open = j;
    }
    const std::size_t close = f.matching_brace(open);
    // The declaration line is the line of the token just before the body's '{', so with an
    // initialiser list it is the line of the list's last token.
    const int line = f.t[open - 1].line;
    add_function(f, type, name, arguments, false, line, f.t[open].line, f.t[close].line);
    // The body is skipped whole, so locals inside a function are never read. An unbalanced body
    // leaves the cursor on the end token.
    f.i = is_end_token(f.t[close]) ? close : close + 1;
    f.words.clear();
    return true;
}

// Needs two words at the start and a ';' before the end token, with no group, brace, preprocessor
// line or member access in between. An initialiser with a call or braces is therefore not read as
// a variable.
bool TCppParser::handle_variable(file_state& f) {
    const std::string& first = f.text();
    if (!is_word(first) || is_keyword(first) || has_member_access(first)) return false;
    if (!is_word(f.text(1)) || is_keyword(f.text(1)) || has_member_access(f.text(1))) return false;
    std::size_t k = 0;
    for (;; ++k) {
        const cpp_token& t = f.tok(k);
        if (is_end_token(t)) return false;
        const std::string& x = t.text;
        if (x == ";") break;
        if (is_group(x) || x == "{" || x == "}" || x[0] == '#' || has_member_access(x))
            return false;
    }
    // Declarators separated by commas; a bit-field width after ":" is dropped.
    std::vector<std::string> type_words = f.words;
    bool first_declarator = true;
    std::size_t j = 0;
    while (j < k) {
        std::vector<std::string> segment;
        bool in_width = false;
        for (; j < k && f.text(j) != ","; ++j) {
            if (f.text(j) == ":") in_width = true;
            if (!in_width && is_word(f.text(j))) segment.push_back(f.text(j));
        }
        ++j; // past the ","
        if (segment.empty()) continue;
        std::string declarator = segment.back();
        segment.pop_back();
        if (first_declarator) {
            type_words.insert(type_words.end(), segment.begin(), segment.end());
            first_declarator = false;
        }
        std::string type = join(type_words);
        // Every declarator of the statement gets the line of the statement's first token.
        add_statement(f, statement_kind::variable, type, declarator, {}, true, f.tok(0).line);
    }
    f.i += k + 1;
    f.words.clear();
    return true;
}

// Returns a reference into statements_, which stays valid only until the next statement is added,
// since push_back may move the vector's storage. Example: "**pp" with the type "char" becomes the
// type "char**" and the display name "pp"; a variable "buf[16]" is listed as "buf".
cpp_statement& TCppParser::add_statement(file_state& f, statement_kind kind, std::string type,
                                         const std::string& written_name, std::string arguments,
                                         bool declaration, int line) {
    cpp_statement s;
    s.id = next_id_++;
    s.parent_id = f.current_class();
    s.kind = kind;
    s.scope = f.scope;
    std::string display = written_name;
    // Leading "*" and "&" of a name belong to its type.
    std::size_t marks = 0;
    while (marks < display.size() && (display[marks] == '*' || display[marks] == '&'))
        ++marks;
    if (marks > 0) {
        type += display.substr(0, marks);
        display.erase(0, marks);
    }
    if (kind == statement_kind::variable)
        if (const std::size_t bracket = display.find('['); bracket != std::string::npos)
            display.resize(bracket);
    s.type = type;
    s.display_name = display;
    // A qualified "A::B::f" is named "f" and keeps "A::B::f" as its full name. Inside a class C,
    // whose own full name is used when it has one, the full name becomes C's name, "::" and "f".
    const std::size_t colons = display.rfind("::");
    s.name = colons == std::string::npos ? display : display.substr(colons + 2);
    s.arguments = std::move(arguments);
    s.is_operator =
        kind == statement_kind::function && s.name.find("operator") != std::string::npos;
    s.text = (s.type.empty() ? std::string() : s.type + " ") + s.display_name + s.arguments;
    if (colons != std::string::npos) {
        s.full_name = display;
    } else if (const cpp_statement* c = find(s.parent_id)) {
        s.full_name = (c->full_name.empty() ? c->name : c->full_name) + "::" + s.name;
    } else {
        s.full_name = s.name;
    }
    s.is_declaration = declaration;
    s.declaration_file = f.file;
    s.declaration_line = line;
    s.implementation_file = f.file;
    s.implementation_line = line;
    // visible follows the update flag of the parse, and in_project compares the file with each of
    // project_files without case.
    s.visible = f.update;
    s.in_project = std::any_of(project_files.begin(), project_files.end(),
                               [&](const std::string& p) { return same_name(p, f.file); });
    index(s);
    statements_.push_back(std::move(s));
    return statements_.back();
}

// Leading '*' and '&' are stripped only to work out the class; add_statement still receives the
// name as written. Example: "ns::Foo<T>::Foo" gives the class "Foo" through bare_class_name and
// the bare name "Foo", so it is a constructor, and "Foo::~Foo" is a destructor.
void TCppParser::add_function(file_state& f, std::string type, const std::string& written_name,
                              std::string arguments, bool declaration, int line, int first_body,
                              int last_body) {
    std::string name = written_name;
    std::size_t marks = 0;
    while (marks < name.size() && (name[marks] == '*' || name[marks] == '&'))
        ++marks;
    name.erase(0, marks);
    // The class part of a qualified name is the part before the last "::".
    std::string class_name, bare = name;
    if (const std::size_t colons = name.rfind("::"); colons != std::string::npos) {
        class_name = bare_class_name(name.substr(0, colons));
        bare = name.substr(colons + 2);
    } else if (const cpp_statement* c = find(f.current_class())) {
        class_name = c->name;
    }
    statement_kind kind = statement_kind::function;
    if (!class_name.empty() && bare == class_name) kind = statement_kind::constructor;
    if (!class_name.empty() && bare == "~" + class_name) kind = statement_kind::destructor;

    // A definition looks for a bodiless declaration of the same bare name and a function kind,
    // declared in this file or in the pair and owned by the same class. A qualified definition
    // matches the owner by name, an unqualified one needs the same open class.
    if (!declaration) {
        // A definition completes the declaration read before in this file or its pair.
        const bool qualified = name.find("::") != std::string::npos;
        const std::string signature = signature_of(arguments);
        const int count = parameter_count(arguments);
        cpp_statement* best = nullptr;
        int best_score = -1;
        const auto named = by_name_.find(bare);
        // by_name_ is rebuilt whenever statements are removed, so each id in it names a live
        // statement for find_mutable.
        for (const int id : named == by_name_.end() ? std::vector<int>() : named->second) {
            cpp_statement& s = *find_mutable(id);
            if (s.kind != statement_kind::function && s.kind != statement_kind::constructor &&
                s.kind != statement_kind::destructor)
                continue;
            if (!s.is_declaration || s.first_body_line != 0 || s.name != bare) continue;
            if (!same_name(s.declaration_file, f.file) &&
                !same_name(s.declaration_file, pair_source_) &&
                !same_name(s.declaration_file, pair_header_))
                continue;
            const cpp_statement* owner = find(s.parent_id);
            if (qualified ? owner == nullptr || owner->name != class_name
                          : s.parent_id != f.current_class())
                continue;
            // Example: the declaration "void f(int a = 0)" has the signature "(inta)", which
            // matches the definition "void f(int a)" and scores 2. "void f(int b)" only matches by
            // count and scores 1. A different count scores 0 and is never accepted. On a tie the
            // first candidate is kept, because only a higher score replaces it.
            const int score = signature_of(s.arguments) == signature  ? 2
                              : parameter_count(s.arguments) == count ? 1
                                                                      : 0;
            if (score > best_score) {
                best = &s;
                best_score = score;
            }
        }
        // Another overload is not this function's declaration.
        if (best != nullptr && best_score >= 1) {
            best->implementation_file = f.file;
            best->implementation_line = line;
            best->first_body_line = first_body;
            best->last_body_line = last_body;
            // The kind is updated only when the definition shows a constructor or destructor, and
            // the full name takes the qualified name as written.
            if (kind != statement_kind::function) best->kind = kind;
            best->full_name = qualified ? name : best->full_name;
            return;
        }
    }
    cpp_statement& s = add_statement(f, kind, std::move(type), written_name, std::move(arguments),
                                     declaration, line);
    s.first_body_line = first_body;
    s.last_body_line = last_body;
}

} // namespace quill
