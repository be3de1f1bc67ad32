/*
 * Reads Java source into the class model with a token-level reader that skips method bodies and
 * initialisers instead of parsing them. parse decodes the bytes to UTF-8 and indexes line starts.
 * check_text then runs the tokenizer over the whole text to check braces, comments and literals,
 * and parse rewinds to read the package, the imports and the type declarations. Classes,
 * interfaces, enums and records enter the model as they are met, but each type a declaration names
 * is queued with later() and resolved only after the whole file is read, so names used before
 * their declaration still find it. Resolution tries enclosing scopes, a per-parser cache, the
 * imports and the file's own package. Failing those, it pulls in another file through the
 * needs-file callback and parses it with a nested parser one level deeper.
 */
#include "classmodel/javaparser.h"

#include "classmodel/trace.h"
#include "text/textfile.h"

#include <algorithm>
#include <vector>

namespace quill {

namespace {

bool is_letter(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of UTF-8 sequences count as letters, so that names in any script
    // stay whole.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Every control character and the space count as blanks; byte 0 is not one, and check_text refuses
// text that holds it.
bool is_blank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// Each of these characters is always a token of its own in next(); "[" and "<" have their own
// rules there.
bool is_single(char c) {
    return c == '(' || c == ')' || c == ',' || c == ';' || c == '=' || c == '{' || c == '}';
}

// Characters that may stand inside a type argument list.
bool in_type_arguments(char c) {
    // "<" and ">" are missing here because type_arguments_end counts them itself; any other
    // character such as ";" or "(" ends its scan.
    return is_letter(c) || is_digit(c) || is_blank(c) || c == '_' || c == '$' || c == '.' ||
           c == ',' || c == '?' || c == '&' || c == '[' || c == ']' || c == '@';
}

// For "java.util.List" this gives "java.util" and after_last_dot gives "List"; with no dot, this
// gives "" and after_last_dot the whole name.
std::string before_last_dot(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string after_last_dot(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

bool starts_with(const std::string& s, char c) {
    return !s.empty() && s[0] == c;
}

bool is_name_char(char c) {
    return is_letter(c) || is_digit(c) || c == '_' || c == '$';
}

// A digit is refused only in first place, so "a1" passes and "1a" does not; a dotted token such as
// "a.B" fails, since "." is no name character.
bool is_identifier(const std::string& s) {
    if (s.empty() || is_digit(s[0])) return false;
    for (char c : s)
        if (!is_name_char(c)) return false;
    return true;
}

// Type arguments as Java developers write them: annotations left out, one
// blank between words and after each comma, none elsewhere.
std::string normalize_type_text(std::string_view raw) {
    // Example: "< String , List < @NonNull Integer > >" becomes "<String, List<Integer>>": blanks
    // next to "<", ">" and "," vanish, the annotation is dropped and one blank is written after
    // the comma.
    std::string out;
    bool pending_blank = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // An annotation name, dotted or not, is dropped with its "@" and counts as a blank between
        // its neighbours.
        if (c == '@') {
            while (i + 1 < raw.size() && (is_name_char(raw[i + 1]) || raw[i + 1] == '.'))
                ++i;
            pending_blank = true;
            continue;
        }
        if (is_blank(c)) {
            pending_blank = true;
            continue;
        }
        // A pending blank is written only where two name characters would join, as in "K extends",
        // or between "?" and a name; everywhere else it vanishes.
        if (pending_blank && !out.empty() && is_name_char(out.back()) && is_name_char(c))
            out += ' ';
        if (pending_blank && !out.empty() && out.back() == '?' && is_name_char(c)) out += ' ';
        pending_blank = false;
        out += c;
        if (c == ',') out += ' ';
        // An intersection bound gets a blank on each side of "&": "<T extends A&B>" and "<T
        // extends A & B>" both give "<T extends A & B>".
        if (c == '&') {
            out.insert(out.size() - 1, " ");
            out += ' ';
        }
    }
    // "? extends T" keeps its blanks.
    for (const char* word : {"?extends", "?super"}) {
        // Covers "?extends" written without a blank; the inserted blank breaks this match, so
        // searching again from the same place finds only later ones.
        for (std::size_t at = out.find(word); at != std::string::npos; at = out.find(word, at))
            out.insert(at + 1, " ");
    }
    return out;
}

// The names a type parameter list declares: "<K extends A<K>, V>" gives K, V.
std::vector<std::string> declared_type_parameters(const std::string& text) {
    // Takes only depth-1 names that open the list or follow a depth-1 comma. In "<K extends A<K>,
    // V>", "extends" is skipped because a name was already taken, A<K> lies at depth 2 and V
    // follows the comma.
    std::vector<std::string> names;
    int depth = 0;
    bool expect_name = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') {
            ++depth;
            if (depth == 1) expect_name = true;
        } else if (c == '>') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expect_name = true;
        } else if (depth == 1 && expect_name && is_name_char(c)) {
            std::size_t end = i;
            while (end < text.size() && is_name_char(text[end]))
                ++end;
            names.push_back(text.substr(i, end - i));
            i = end - 1;
            expect_name = false;
        }
    }
    return names;
}

// The name of a type without array marks, varargs dots or type arguments.
std::string base_type(std::string type) {
    // Examples: "List<String>[]" gives "List", "T..." gives "T" and "int[][]" gives "int";
    // is_type_parameter compares this base name.
    if (const std::size_t angle = type.find('<'); angle != std::string::npos) type.resize(angle);
    while (!type.empty() && (type.back() == ']' || type.back() == '[' || type.back() == '.'))
        type.pop_back();
    return type;
}

} // namespace

// depth counts the parsers that are pulling each other in; pull_in refuses to go on at
// max_nested_imports.
TJavaParser::TJavaParser(TObjectModel& model, needs_file_callback callback, int depth)
    : model_(model), callback_(std::move(callback)), depth_(depth) {}

// ---- tokens ---------------------------------------------------------------------

void TJavaParser::skip_blanks_and_comments() {
    // Leaves the latest comment in comment_ for the declaration that follows. A block comment
    // replaces it, while line comments with only blanks between them are joined with CRLF. next()
    // clears after_line_comment_ after each token, so a line comment placed after code starts a
    // new text.
    const std::size_t n = text_.size();
    for (;;) {
        while (pos_ < n && is_blank(text_[pos_]))
            ++pos_;
        // A "/" in last place, or one that starts no comment, is left for next() to read as an
        // ordinary token.
        if (pos_ + 1 >= n || text_[pos_] != '/') return;
        if (text_[pos_ + 1] == '*') {
            std::size_t end = text_.find("*/", pos_ + 2);
            // Only the first unclosed comment or literal is remembered for check_text; the comment
            // then runs to the end of the text.
            if (end == std::string::npos && unclosed_at_ == std::string::npos) unclosed_at_ = pos_;
            const std::size_t stop = end == std::string::npos ? n : end;
            comment_.assign(text_, pos_ + 2, stop - pos_ - 2);
            pos_ = end == std::string::npos ? n : end + 2;
            after_line_comment_ = false;
        } else if (text_[pos_ + 1] == '/') {
            std::size_t end = text_.find('\n', pos_);
            if (end == std::string::npos) end = n;
            std::size_t stop = end;
            // A CRLF line end leaves its CR out of the comment text.
            if (stop > pos_ + 2 && text_[stop - 1] == '\r') --stop;
            const std::string_view content(text_.data() + pos_ + 2, stop - pos_ - 2);
            if (after_line_comment_) {
                comment_ += "\r\n";
                comment_ += content;
            } else {
                comment_.assign(content);
            }
            after_line_comment_ = true;
            // pos_ stays on the newline, which the blank loop then steps over.
            pos_ = end;
        } else {
            return;
        }
    }
}

std::size_t TJavaParser::type_arguments_end(std::size_t open) {
    // One pass from here to the first character that cannot stand in a type
    // argument list matches every "<" on the way; later questions about those
    // positions are answered from the table, so the text is read once.
    if (open >= angles_scanned_) {
        std::vector<std::size_t> opened;
        std::size_t i = open;
        // Example: in "Map<K, List<V>> x;" scanned from 3, the ">" at 13 closes the "<" at 11 (end
        // 14) and the ">" at 14 closes the "<" at 3 (end 15); the scan stops at ";".
        for (; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == '<') {
                opened.push_back(i);
            } else if (c == '>') {
                if (!opened.empty()) {
                    angle_ends_[opened.back()] = i + 1;
                    opened.pop_back();
                }
            } else if (!in_type_arguments(c)) {
                break;
            }
        }
        // Later calls for an "<" below this mark are answered from angle_ends_ alone; an "<" that
        // was still open when the scan stopped has no entry and gives npos.
        angles_scanned_ = i > open ? i : open + 1;
    }
    const auto it = angle_ends_.find(open);
    return it == angle_ends_.end() ? std::string::npos : it->second;
}

// Reads one token into token_, the form matched against keywords and used for lookups, and into
// token_text_, the form written into the model with type arguments kept. At the end of the text
// both are empty, and every loop of the parser stops on that.
void TJavaParser::next() {
    skip_blanks_and_comments();
    after_line_comment_ = false;
    const std::size_t n = text_.size();
    token_.clear();
    token_text_.clear();
    token_start_ = pos_;
    if (pos_ >= n) return;
    const std::size_t start = pos_;
    const char c = text_[pos_];
    // A string or character literal is one token; an escaped quote or backslash is passed two
    // characters at a time so it does not end the literal.
    if (c == '"' || c == '\'') {
        std::size_t i = pos_ + 1;
        while (i < n && text_[i] != c) {
            if (text_[i] == '\\' && i + 1 < n && (text_[i + 1] == c || text_[i + 1] == '\\'))
                i += 2;
            else
                ++i;
        }
        if (i >= n && unclosed_at_ == std::string::npos) unclosed_at_ = start;
        pos_ = i < n ? i + 1 : n;
        token_.assign(text_, start, pos_ - start);
        token_text_ = token_;
        return;
    }
    // Names take dots, so a qualified name such as java.util.List is one token, and a name written
    // with "..." holds the dots until the check below.
    if (is_letter(c) || c == '$' || c == '_') {
        std::size_t i = pos_;
        while (i < n && (is_letter(text_[i]) || is_digit(text_[i]) || text_[i] == '_' ||
                         text_[i] == '.' || text_[i] == '$'))
            ++i;
        token_.assign(text_, start, i - start);
        // Type arguments are left out of the token (List<String> is List)
        // and kept in its text; a variable arity parameter (String...) is an
        // array.
        std::string arguments;
        if (i < n && text_[i] == '<') {
            const std::size_t end = type_arguments_end(i);
            if (end != std::string::npos) {
                // Example: "Map<String,Integer>[] m" gives token_ "Map[]" and token_text_
                // "Map<String, Integer>[]".
                arguments = normalize_type_text(std::string_view(text_).substr(i, end - i));
                i = end;
            }
        }
        bool varargs = false;
        // Without type arguments the dots are part of the name ("String..."); with them they come
        // after the ">" ("List<T>...").
        if (token_.size() > 3 && token_.compare(token_.size() - 3, 3, "...") == 0) {
            token_.resize(token_.size() - 3);
            varargs = true;
        } else if (!arguments.empty() && text_.compare(i, 3, "...") == 0) {
            i += 3;
            varargs = true;
        }
        token_text_ = token_ + arguments;
        std::string marks;
        while (i < n && (text_[i] == '[' || text_[i] == ']'))
            marks += text_[i++];
        token_ += marks;
        token_text_ += marks;
        // A varargs parameter becomes an array in token_ but keeps its dots in token_text_:
        // "String..." gives "String[]" and "String...".
        if (varargs) {
            token_ += "[]";
            token_text_ += "...";
        }
        pos_ = i;
        return;
    }
    if (is_single(c)) {
        token_ = c;
        token_text_ = token_;
        ++pos_;
        return;
    }
    // Brackets set apart by a blank, as in "String []", form their own token, which read_type adds
    // to the type before them.
    if (c == '[') {
        std::size_t i = pos_;
        while (i < n && (text_[i] == '[' || text_[i] == ']'))
            ++i;
        token_.assign(text_, start, i - start);
        token_text_ = token_;
        pos_ = i;
        return;
    }
    // An "<" that closes nowhere, such as a less-than in an expression, falls through to the
    // general case below.
    if (c == '<') {
        // Type parameters of a generic method or class are one token.
        const std::size_t end = type_arguments_end(pos_);
        if (end != std::string::npos) {
            token_.assign(text_, start, end - start);
            token_text_ = normalize_type_text(token_);
            pos_ = end;
            return;
        }
    }
    // Any other text runs to the next blank, quote or single-character token, so in "x = a+1;" the
    // "+1" is one token.
    std::size_t i = pos_;
    while (i < n && !is_blank(text_[i]) && text_[i] != '"' && text_[i] != '\'' &&
           !is_single(text_[i]))
        ++i;
    token_.assign(text_, start, i - start);
    token_text_ = token_;
    pos_ = i;
}

// Starts on "{" and ends just after its matching "}"; a "}" met before any "{" is consumed and
// also ends it, as does the end of the text.
void TJavaParser::skip_block() {
    int depth = 0;
    while (!token_.empty()) {
        if (token_ == "{") {
            ++depth;
        } else if (token_ == "}" && --depth <= 0) {
            next();
            return;
        }
        next();
    }
}

// Starts on "(" and ends just after its matching ")", the same way skip_block does for braces.
void TJavaParser::skip_parentheses() {
    int depth = 0;
    while (!token_.empty()) {
        if (token_ == "(") {
            ++depth;
        } else if (token_ == ")" && --depth <= 0) {
            next();
            return;
        }
        next();
    }
}

// Called on the type's name token; returns its parameter text such as "<E>", or "" when there is
// none, and leaves the parser on the token after name and parameters.
std::string TJavaParser::type_parameters_after_name() {
    // "Box<E>" is one token whose text holds the parameters; "Box <E>" two.
    std::string parameters =
        token_text_.size() > token_.size() ? token_text_.substr(token_.size()) : std::string();
    next();
    if (parameters.empty() && starts_with(token_, '<')) {
        parameters = token_text_;
        next();
    }
    return parameters;
}

// Reads one token ahead and then puts back every piece of tokenizer state, the comment included,
// so the word "record" can be told apart from other uses of that word.
bool TJavaParser::next_is_name() {
    const std::size_t pos = pos_, start = token_start_;
    const std::string token = token_, text = token_text_, comment = comment_;
    const bool after = after_line_comment_;
    next();
    const bool name = is_identifier(token_);
    pos_ = pos;
    token_start_ = start;
    token_ = token;
    token_text_ = text;
    comment_ = comment;
    after_line_comment_ = after;
    return name;
}

// ---- checks -----------------------------------------------------------------------

int TJavaParser::line_of(std::size_t pos) const {
    const auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), pos);
    return static_cast<int>(it - line_starts_.begin());
}

// The column counts bytes of the UTF-8 text from 1.
void TJavaParser::fail(const std::string& what, std::size_t at) const {
    const int line = line_of(at);
    const std::size_t column = at - line_starts_[static_cast<std::size_t>(line - 1)] + 1;
    throw model_error("Cannot read as Java: " + what + " (line " + std::to_string(line) +
                      ", column " + std::to_string(column) + ")");
}

void TJavaParser::check_text() {
    // A trial run of the tokenizer over the whole text that only checks its structure, so a broken
    // file fails before anything is added to the model; parse rewinds afterwards.
    if (const std::size_t nul = text_.find('\0'); nul != std::string::npos)
        fail("binary data, not source text", nul);
    pos_ = 0;
    unclosed_at_ = std::string::npos;
    std::vector<std::size_t> braces;
    bool any = false;
    for (next(); !token_.empty(); next()) {
        any = true;
        if (token_ == "{") {
            // The offset of each open "{" is kept, so an unmatched one is reported where it opens.
            braces.push_back(token_start_);
        } else if (token_ == "}") {
            if (braces.empty()) fail("a \"}\" that closes nothing", token_start_);
            braces.pop_back();
        } else if (token_ == "class" || token_ == "interface" || token_ == "enum" ||
                   token_ == "@interface") {
            const std::string keyword = token_;
            const std::size_t at = token_start_;
            next();
            // A keyword followed by no name fails here; at the end of the text the error points at
            // the keyword itself.
            if (!is_identifier(token_))
                fail("no type name after \"" + keyword + "\"", token_.empty() ? at : token_start_);
            if (token_.empty()) break;
        }
    }
    if (unclosed_at_ != std::string::npos)
        fail("the file ends inside the comment or literal that starts here", unclosed_at_);
    if (!braces.empty()) fail("the file ends before the \"}\" of this \"{\"", braces.back());
    if (!any) fail("the file holds no declarations", 0);
    // The trial run leaves comment state behind; clearing it lets the real pass start without a
    // stray comment.
    comment_.clear();
    after_line_comment_ = false;
}

// ---- compilation unit -------------------------------------------------------------

TUnitPackage& TJavaParser::unit() {
    // The unit package is looked up or added on first use only, so a file that declares no type
    // adds no package.
    if (unit_ == nullptr) {
        TLogicPackage& root = model_.root();
        unit_ = root.find_unit_package(package_name_, false, 0);
        if (unit_ == nullptr) unit_ = &root.add_unit_package(package_name_);
    }
    return *unit_;
}

// The step keeps references to model entities and to this parser, which must stay valid until the
// queue runs at the end of parse. The captured copies replace the parser's scopes and type
// parameters when the step runs and are not put back afterwards.
void TJavaParser::later(std::function<void()> step) {
    // The step runs with the scopes and type parameters of this moment.
    pending_.push_back([this, step = std::move(step), scopes = scopes_,
                        parameters = type_parameters_]() mutable {
        scopes_ = std::move(scopes);
        type_parameters_ = std::move(parameters);
        step();
    });
}

void TJavaParser::push_type_parameters(const std::string& text) {
    // Each type and each operation pushes one level, empty when it declares no parameters;
    // end_type and parse_operation pop it again.
    type_parameters_.push_back(declared_type_parameters(text));
}

bool TJavaParser::is_type_parameter(const std::string& type) const {
    // Compared by base name, so "T[]" and "T..." count as the parameter T; a match at any
    // enclosing level counts.
    const std::string base = base_type(type);
    for (const auto& level : type_parameters_)
        for (const std::string& name : level)
            if (name == base) return true;
    return false;
}

void TJavaParser::parse(std::string_view bytes, const std::string& path) {
    // Every offset below, including those in error messages, counts bytes of this UTF-8 text.
    text_ = decode_text(bytes).utf8;
    path_ = path;
    line_starts_.assign(1, 0);
    for (std::size_t i = 0; i < text_.size(); ++i)
        if (text_[i] == '\n') line_starts_.push_back(i + 1);
    check_text();
    pos_ = 0;
    next();
    // Annotations of the package (package-info files).
    while (starts_with(token_, '@') && token_ != "@interface") {
        next();
        if (token_ == "(") skip_parentheses();
    }
    // Types of a file without a package statement go into the unit package "Default".
    package_name_ = "Default";
    if (token_ == "package") {
        next();
        // A dotted package name is one token, since names take dots.
        package_name_ = token_;
        next();
        if (token_ == ";") next();
    }
    while (token_ == "import") {
        next();
        const std::string name = token_;
        next();
        if (name == "static") {
            // A static import names members, not types.
            while (!token_.empty() && token_ != ";")
                next();
        } else if (token_ == "*") {
            // "import java.util.*;" reads "java.util." as the name and "*" as the next token, so
            // before_last_dot gives "java.util".
            package_imports_.push_back(before_last_dot(name));
            next();
        } else {
            // A single-type import maps the simple name to its package: "import java.util.List;"
            // stores ("List", "java.util").
            single_imports_.emplace_back(after_last_dot(name), before_last_dot(name));
        }
        // Steps past the ";" that closes every form of import.
        next();
    }
    while (!token_.empty()) {
        // Top-level types have package visibility unless a modifier says otherwise; a token that
        // starts no declaration is skipped.
        read_modifiers(viPackage);
        if (token_ == "class")
            parse_class({});
        else if (token_ == "interface")
            parse_interface({}, false);
        else if (token_ == "@interface")
            parse_interface({}, true);
        else if (token_ == "enum")
            parse_enum({});
        else if (token_ == "record" && next_is_name())
            parse_record({});
        else if (!token_.empty())
            next();
    }
    // Every type of the file is in the model now: resolve what it names.
    for (std::size_t i = 0; i < pending_.size(); ++i)
        pending_[i]();
    // Emptying the queue drops the references its steps captured.
    pending_.clear();
}

void TJavaParser::read_modifiers(TVisibility default_visibility) {
    // Resets the modifier state and consumes modifiers, annotations and a generic operation's
    // "<...>" token in any order, stopping on the first other token; the declaration that follows
    // reads this state.
    visibility_ = default_visibility;
    explicit_visibility_ = false;
    abstract_ = false;
    pending_type_parameters_.clear();
    for (;;) {
        if (token_ == "public") {
            visibility_ = viPublic;
            explicit_visibility_ = true;
        } else if (token_ == "protected") {
            visibility_ = viProtected;
            explicit_visibility_ = true;
        } else if (token_ == "private") {
            visibility_ = viPrivate;
            explicit_visibility_ = true;
        } else if (token_ == "abstract") {
            abstract_ = true;
        } else if (starts_with(token_, '<')) {
            // Only the last "<...>" token is kept; parse_operation takes it as the operation's
            // type parameters.
            pending_type_parameters_ = token_text_;
        } else if (token_ == "static" || token_ == "final" || token_ == "native" ||
                   token_ == "synchronized" || token_ == "transient" || token_ == "volatile" ||
                   token_ == "strictfp" || token_ == "default" || token_ == "sealed" ||
                   token_ == "non-sealed") {
            // No effect on the model.
        } else if (starts_with(token_, '@') && token_ != "@interface") {
            // An annotation, with its arguments.
            next();
            if (token_ == "(") skip_parentheses();
            // continue skips the next() below, since the annotation has already been stepped past.
            continue;
        } else {
            return;
        }
        next();
    }
}

void TJavaParser::nest_deeper() {
    // The count rises in type_name before each type and falls in end_type after its body.
    if (++nesting_ > max_class_nesting)
        throw model_error(std::string(class_name()) + ": classes nested more than " +
                          std::to_string(max_class_nesting) + " deep");
}

// Reads a type and one following bracket token: "int [] a" gives "int[]". text, when given,
// receives the written form with type arguments.
std::string TJavaParser::read_type(std::string* text) {
    std::string type = token_;
    std::string written = token_text_;
    next();
    if (starts_with(token_, '[')) {
        type += token_;
        written += token_;
        next();
    }
    if (text != nullptr) *text = written;
    return type;
}

void TJavaParser::read_implements(TClass& c) {
    // Names come from token_, so "Comparable<T>" is resolved as "Comparable"; the static_cast in
    // the step relies on the kind filter asking for interfaces only.
    if (token_ != "implements") return;
    do {
        next();
        later([this, &c, name = token_] {
            auto* i = static_cast<TInterface*>(resolve(name, true, &is_instance<TInterface>));
            c.add_implements(*i);
        });
        next();
    } while (token_ == ",");
}

namespace {
// Example: outer "Map" and name "Entry" give "Map.Entry"; at top level the name stays alone.
std::string nested_name(const std::string& outer, const std::string& name) {
    return outer.empty() ? name : outer + "." + name;
}
} // namespace

// Called on the keyword; moves to the name token, returns it and sets full to the dotted name
// within the file.
std::string TJavaParser::type_name(const std::string& outer, std::string& full) {
    nest_deeper();
    next();
    full = nested_name(outer, token_);
    return token_;
}

void TJavaParser::enter_type(TClassifier& c, const std::string& full) {
    c.set_visibility(visibility_);
    // The line is taken from the name token before type_parameters_after_name moves past it.
    c.set_source(path_, line_of(token_start_));
    const std::string parameters = type_parameters_after_name();
    c.set_type_parameters(parameters);
    scopes_.push_back(full);
    push_type_parameters(parameters);
}

// Called on the closing "}" or at the end of the text, and steps past it. Deferred steps run after
// every rename, so they find member types under their dotted names.
void TJavaParser::end_type(TClassifier& c, const std::string& outer, const std::string& full) {
    next();
    // Pops the scope and type parameter level that enter_type pushed.
    scopes_.pop_back();
    type_parameters_.pop_back();
    // A member type is named after its outer type once its body is read.
    if (!outer.empty()) c.set_name(full);
    --nesting_;
}

void TJavaParser::parse_class(const std::string& outer) {
    std::string full;
    TClass& c = unit().add_class(type_name(outer, full));
    enter_type(c, full);
    if (token_ == "extends") {
        next();
        // Only the name without its type arguments is kept as the ancestor.
        later([this, &c, ancestor = token_] {
            c.set_ancestor(static_cast<TClass*>(resolve(ancestor, true, &is_instance<TClass>)));
        });
        next();
    }
    read_implements(c);
    // A permits list is read past and not modelled.
    if (token_ == "permits") {
        while (!token_.empty() && token_ != "{")
            next();
    }
    if (token_ == "{") {
        next();
        parse_class_body(c, full);
    }
    end_type(c, outer, full);
}

void TJavaParser::parse_record(const std::string& outer) {
    // A record is a class whose components are its (private) attributes.
    std::string full;
    TClass& c = unit().add_class(type_name(outer, full));
    c.set_kind(classifier_kind::record);
    enter_type(c, full);
    // Component annotations are skipped; in "record P(int x, List<T> ys)", x gets type "int" and
    // ys type "List" with text "List<T>", both as private attributes typed later.
    if (token_ == "(") {
        next();
        while (!token_.empty() && token_ != ")") {
            while (starts_with(token_, '@') && token_.size() > 1) {
                next();
                if (token_ == "(") skip_parentheses();
            }
            std::string text;
            const std::string type = read_type(&text);
            if (token_ == ")" || token_.empty()) break;
            TAttribute& a = c.add_attribute(token_);
            a.set_visibility(viPrivate);
            later([this, &a, type, text] {
                a.set_type(is_type_parameter(type) ? nullptr : resolve(type, true, nullptr));
                a.set_type_text(text);
            });
            next();
            if (token_ == ",") next();
        }
        next();
    }
    read_implements(c);
    if (token_ == "{") {
        next();
        parse_class_body(c, full);
    }
    end_type(c, outer, full);
}

void TJavaParser::parse_enum(const std::string& outer) {
    // An enum is a class whose constants are its attributes.
    std::string full;
    const std::string name = type_name(outer, full);
    TClass& c = unit().add_class(name);
    c.set_kind(classifier_kind::enumeration);
    enter_type(c, full);
    read_implements(c);
    if (token_ == "{") {
        next();
        // Constants run up to ";" or "}". Each becomes a public attribute typed as the enum itself
        // and takes the comment before it; constructor arguments and a constant's body are
        // skipped.
        while (!token_.empty() && token_ != ";" && token_ != "}") {
            // An annotation on a constant goes through read_modifiers, which consumes it together
            // with any modifiers after it.
            if (starts_with(token_, '@')) {
                read_modifiers(viPublic);
                continue;
            }
            if (token_ == ",") {
                next();
                continue;
            }
            TAttribute& a = c.add_attribute(token_);
            a.set_visibility(viPublic);
            a.set_type(&c);
            a.set_type_text(name);
            a.documentation.set_description(comment_);
            comment_.clear();
            next();
            if (token_ == "(") skip_parentheses();
            if (token_ == "{") skip_block();
        }
        // Only after ";" can other members follow; without it, the "}" is left for end_type.
        if (token_ == ";") {
            next();
            parse_class_body(c, full);
        }
    }
    end_type(c, outer, full);
}

void TJavaParser::parse_class_body(TClass& c, const std::string& full_name) {
    // The class's own simple name, which parse_member uses to tell a constructor from an
    // operation.
    const std::string simple = after_last_dot(full_name);
    for (;;) {
        read_modifiers(viPackage);
        // An initialiser block, static or not (read_modifiers has taken the "static"), is skipped
        // whole.
        if (token_ == "{") {
            skip_block();
        } else if (token_ == ";") {
            next();
        } else if (token_ == "class") {
            parse_class(full_name);
        } else if (token_ == "interface") {
            parse_interface(full_name, false);
        } else if (token_ == "@interface") {
            parse_interface(full_name, true);
        } else if (token_ == "enum") {
            parse_enum(full_name);
        } else if (token_ == "record" && next_is_name()) {
            parse_record(full_name);
        } else if (token_ == "}" || token_.empty()) {
            return;
        } else {
            parse_member(c, true, simple);
        }
    }
}

void TJavaParser::parse_interface(const std::string& outer, bool annotation) {
    std::string full;
    const std::string name = type_name(outer, full);
    TInterface& i = unit().add_interface(name);
    if (annotation) i.set_kind(classifier_kind::annotation);
    enter_type(i, full);
    if (token_ == "extends") {
        next();
        later([this, &i, ancestor = token_] {
            i.set_ancestor(
                static_cast<TInterface*>(resolve(ancestor, true, &is_instance<TInterface>)));
        });
        next();
        // Only the first extended interface becomes the ancestor; each further one after "," is
        // read past as one token.
        while (token_ == ",") {
            next();
            next();
        }
    }
    if (token_ == "permits") {
        while (!token_.empty() && token_ != "{")
            next();
    }
    if (token_ == "{") {
        next();
        for (;;) {
            // Members of an interface are public unless said otherwise.
            read_modifiers(viPublic);
            if (token_ == ";") {
                next();
            } else if (token_ == "class") {
                parse_class(full);
            } else if (token_ == "interface") {
                parse_interface(full, false);
            } else if (token_ == "@interface") {
                parse_interface(full, true);
            } else if (token_ == "enum") {
                parse_enum(full);
            } else if (token_ == "}" || token_.empty()) {
                break;
            } else {
                parse_member(i, false, name);
            }
        }
    }
    end_type(i, outer, full);
}

void TJavaParser::parse_member(TClassifier& owner, bool in_class, const std::string& simple) {
    // In a class, a type equal to the simple class name and followed directly by "(" starts a
    // constructor with no result. Otherwise the next token is the member's name, and a "(" after
    // it marks an operation rather than attributes. In class Box, "Box(int v)" is a constructor
    // and "Box make()" an operation returning Box.
    std::string text;
    std::string type = read_type(&text);
    std::string name;
    if (in_class && type == simple && token_ == "(") {
        name = simple;
        type.clear();
        text.clear();
        // An enum's constructors are private.
        if (!explicit_visibility_ && static_cast<TClass&>(owner).kind() ==
                                         classifier_kind::enumeration)
            visibility_ = viPrivate;
    } else {
        name = token_;
        next();
    }
    if (token_ != "(")
        parse_attributes(owner, type, text, std::move(name));
    else
        parse_operation(owner, type, text, name, in_class, simple);
}

void TJavaParser::parse_attributes(TClassifier& owner, const std::string& type,
                                   const std::string& text, std::string name) {
    // One declaration can add several attributes, as in "int a = 1, b;": each gets the same type
    // and visibility and its own deferred type step.
    auto* in_class = dynamic_cast<TClass*>(&owner);
    for (;;) {
        TAttribute& a = in_class != nullptr ? in_class->add_attribute(name)
                                            : static_cast<TInterface&>(owner).add_attribute(name);
        a.set_visibility(visibility_);
        if (token_ == "=") {
            // The initialiser ends at ";", or at a "," outside parentheses
            // before the next name of the declaration.
            int parentheses = 0;
            while (!token_.empty() && token_ != ";" && !(token_ == "," && parentheses == 0)) {
                // Braces of an array initialiser or an anonymous class are skipped whole, so
                // commas inside them do not end the initialiser.
                if (token_ == "{") {
                    skip_block();
                    continue;
                }
                if (token_ == "(") ++parentheses;
                if (token_ == ")" && parentheses > 0) --parentheses;
                next();
            }
        }
        later([this, &a, type, text] {
            a.set_type(is_type_parameter(type) ? nullptr : resolve(type, true, nullptr));
            a.set_type_text(text);
        });
        // Each attribute takes what comment_ holds at this point; it is cleared only after the
        // last one.
        a.documentation.set_description(comment_);
        if (token_ == ";") next();
        if (token_ != ",") break;
        next();
        name = token_;
        next();
    }
    comment_.clear();
}

void TJavaParser::parse_operation(TClassifier& owner, const std::string& type,
                                  const std::string& text, const std::string& name, bool in_class,
                                  const std::string& simple) {
    TOperation& o = in_class ? static_cast<TClass&>(owner).add_operation(name)
                             : static_cast<TInterface&>(owner).add_operation(name);
    o.set_visibility(visibility_);
    if (abstract_) o.set_abstract(true);
    o.set_type_parameters(pending_type_parameters_);
    // The operation's own type parameters are in scope while its result and parameter types are
    // queued, so later() captures them; they are popped after the parameter list.
    push_type_parameters(pending_type_parameters_);
    const bool returns = !type.empty() && type != "void";
    if (returns) {
        later([this, &o, type, text] {
            o.set_return_type(is_type_parameter(type) ? nullptr : resolve(type, true, nullptr));
            o.set_return_type_text(text);
        });
    }
    // Example: "int size()" is a function; "void clear()", or in an interface any operation
    // without a result, is a procedure; in class Box, "Box()" is a constructor.
    if (returns)
        o.set_operation_type(TOperationType::otFunction);
    else if (!in_class || name != simple)
        o.set_operation_type(TOperationType::otProcedure);
    else
        o.set_operation_type(TOperationType::otConstructor);
    read_parameters(o);
    type_parameters_.pop_back();
    o.documentation.set_description(comment_);
    comment_.clear();
    // Steps past the ")" where read_parameters stopped.
    next();
    // A throws clause; a body (interfaces have one for default and static
    // operations).
    while (!token_.empty() && token_ != ";" && token_ != "{")
        next();
    if (token_ == "{") skip_block();
}

void TJavaParser::read_parameters(TOperation& operation) {
    // Starts on "(" and stops on ")" or at the end of the text, dropping "final" and annotations.
    // "(final @A int[] xs, String... rest)" adds xs typed "int[]" and rest typed "String[]" with
    // text "String...".
    next();
    while (!token_.empty() && token_ != ")") {
        while (token_ == "final" || (starts_with(token_, '@') && token_.size() > 1)) {
            next();
            if (token_ == "(") skip_parentheses();
        }
        std::string text;
        const std::string type = read_type(&text);
        if (token_ == ")" || token_.empty()) break;
        TParameter& p = operation.add_parameter(token_);
        later([this, &p, type, text] {
            p.set_type(is_type_parameter(type) ? nullptr : resolve(type, true, nullptr));
            p.set_type_text(text);
        });
        next();
        if (token_ == ",") next();
    }
}

// ---- types ------------------------------------------------------------------------

bool TJavaParser::pull_in(const std::string& simple_name) {
    // Parses the fetched file with a new parser that shares the model and callback and is one
    // level deeper. Its errors are reported and swallowed, so this file goes on. Returns true
    // whenever a file was fetched, even one that failed, so the caller looks again.
    if (!callback_.fetch) return false;
    // Beyond max_nested_imports the name is only traced and stays unresolved, which bounds the
    // chain of parsers on the stack.
    if (depth_ >= max_nested_imports) {
        trace_line(std::string(class_name()) + " nested too deeply to read " + simple_name);
        return false;
    }
    std::optional<needed_file> needed = callback_.fetch(simple_name);
    if (!needed) return false;
    try {
        TJavaParser(model_, callback_, depth_ + 1).parse(needed->bytes, needed->path);
    } catch (const model_error& e) {
        if (callback_.report) callback_.report(e.what(), needed->path);
    }
    return true;
}

TClassifier* TJavaParser::lookup(const std::string& name, entity_class kind) {
    // A dotted name is split at its last dot: "java.util.List" looks for "List" in the unit
    // package "java.util", pulling in List's file first when that package does not exist yet.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        const std::string package = name.substr(0, dot);
        const std::string simple = name.substr(dot + 1);
        TLogicPackage& root = model_.root();
        TUnitPackage* unit = root.find_unit_package(package, false, 0);
        if (unit == nullptr && pull_in(simple)) unit = root.find_unit_package(package, false, 0);
        return unit != nullptr ? unit->find_classifier(simple, false, 1, kind) : nullptr;
    }
    for (const auto& [simple, package] : single_imports_) {
        if (simple != name) continue;
        // Looked up with create false, so a miss falls through to the next import instead of
        // adding an unknown type.
        if (TClassifier* c = resolve(package + "." + name, false, kind)) return c;
    }
    for (const std::string& package : package_imports_) {
        if (TClassifier* c = resolve(package + "." + name, false, kind)) return c;
    }
    return unit_ != nullptr ? unit_->find_classifier(name, false, 1, kind) : nullptr;
}

TClassifier* TJavaParser::lookup_nested(const std::string& name, entity_class kind) {
    // Handles "Outer.Inner" with Outer a type: the head is resolved, then the dotted name is
    // looked up in Outer's unit package, where end_type stored member types. "Map.Entry" with Map
    // in java.util asks java.util for "Map.Entry".
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return nullptr;
    const std::string head = name.substr(0, dot);
    // Package names start in lower case; type names do not.
    if (head.empty() || (head[0] >= 'a' && head[0] <= 'z')) return nullptr;
    TClassifier* outer = resolve(head, false, nullptr);
    if (outer == nullptr) return nullptr;
    auto* package = dynamic_cast<TUnitPackage*>(outer->owner());
    // Types in the unknown package are not searched for member types.
    if (package == nullptr || package == &model_.unknown()) return nullptr;
    return package->find_own_classifier(outer->name() + name.substr(dot), 1, kind);
}

TClassifier* TJavaParser::resolve(const std::string& name, bool create, entity_class kind) {
    // Member types of the enclosing classes come before imports.
    if (unit_ != nullptr && name.find('.') == std::string::npos && !name.empty() &&
        name[0] != '[') {
        // Innermost scope first: inside Outer.Inner, "X" tries "Outer.Inner.X" before "Outer.X".
        // These matches are returned before the cache and are never cached.
        for (std::size_t i = scopes_.size(); i-- > 0;)
            if (TClassifier* c = unit_->find_own_classifier(scopes_[i] + "." + name, 1, kind))
                return c;
    }
    // A cached entry is used only when it also fits the kind asked for; otherwise the name is
    // looked up again.
    if (const auto it = cache_.find(name);
        it != cache_.end() && (kind == nullptr || kind(*it->second)))
        return it->second;
    TClassifier* c = lookup(name, kind);
    if (c == nullptr) c = lookup_nested(name, kind);
    if (c == nullptr && pull_in(after_last_dot(name))) c = lookup(name, kind);
    if (c == nullptr) {
        c = model_.unknown().find_classifier(name, false, 1, kind);
        if (c == nullptr && create) c = find_or_add_unknown(model_, name, kind);
    }
    // The first classifier found or added for a name is cached; emplace keeps an entry that is
    // already there.
    if (c != nullptr) cache_.emplace(name, c);
    if (create && c == nullptr)
        throw model_error(std::string(class_name()) + " failed to locate " + name);
    return c;
}

} // namespace quill
