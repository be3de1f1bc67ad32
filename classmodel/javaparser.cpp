#include "classmodel/javaparser.h"

#include "classmodel/trace.h"
#include "text/textfile.h"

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

bool is_blank(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

bool is_single(char c) {
    return c == '(' || c == ')' || c == ',' || c == ';' || c == '=' || c == '{' || c == '}';
}

// Characters that may stand inside a type argument list.
bool in_type_arguments(char c) {
    return is_letter(c) || is_digit(c) || is_blank(c) || c == '_' || c == '$' || c == '.' ||
           c == ',' || c == '?' || c == '&' || c == '[' || c == ']' || c == '@';
}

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

} // namespace

TJavaParser::TJavaParser(TObjectModel& model, needs_file_callback callback, int depth)
    : model_(model), callback_(std::move(callback)), depth_(depth) {}

// ---- tokens ---------------------------------------------------------------------

void TJavaParser::skip_blanks_and_comments() {
    const std::size_t n = text_.size();
    for (;;) {
        while (pos_ < n && is_blank(text_[pos_]))
            ++pos_;
        if (pos_ + 1 >= n || text_[pos_] != '/') return;
        if (text_[pos_ + 1] == '*') {
            std::size_t end = text_.find("*/", pos_ + 2);
            const std::size_t stop = end == std::string::npos ? n : end;
            comment_.assign(text_, pos_ + 2, stop - pos_ - 2);
            pos_ = end == std::string::npos ? n : end + 2;
            after_line_comment_ = false;
        } else if (text_[pos_ + 1] == '/') {
            std::size_t end = text_.find('\n', pos_);
            if (end == std::string::npos) end = n;
            std::size_t stop = end;
            if (stop > pos_ + 2 && text_[stop - 1] == '\r') --stop;
            const std::string_view content(text_.data() + pos_ + 2, stop - pos_ - 2);
            if (after_line_comment_) {
                comment_ += "\r\n";
                comment_ += content;
            } else {
                comment_.assign(content);
            }
            after_line_comment_ = true;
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
        angles_scanned_ = i > open ? i : open + 1;
    }
    const auto it = angle_ends_.find(open);
    return it == angle_ends_.end() ? std::string::npos : it->second;
}

void TJavaParser::next() {
    skip_blanks_and_comments();
    after_line_comment_ = false;
    const std::size_t n = text_.size();
    token_.clear();
    if (pos_ >= n) return;
    const std::size_t start = pos_;
    const char c = text_[pos_];
    if (c == '"' || c == '\'') {
        std::size_t i = pos_ + 1;
        while (i < n && text_[i] != c) {
            if (text_[i] == '\\' && i + 1 < n && (text_[i + 1] == c || text_[i + 1] == '\\'))
                i += 2;
            else
                ++i;
        }
        pos_ = i < n ? i + 1 : n;
        token_.assign(text_, start, pos_ - start);
        return;
    }
    if (is_letter(c) || c == '$' || c == '_') {
        std::size_t i = pos_;
        while (i < n && (is_letter(text_[i]) || is_digit(text_[i]) || text_[i] == '_' ||
                         text_[i] == '.' || text_[i] == '$'))
            ++i;
        token_.assign(text_, start, i - start);
        // Type arguments are left out (List<String> is List), and a variable
        // arity parameter (String...) is an array.
        if (i < n && text_[i] == '<') {
            const std::size_t end = type_arguments_end(i);
            if (end != std::string::npos) i = end;
        }
        if (token_.size() > 3 && token_.compare(token_.size() - 3, 3, "...") == 0)
            token_.replace(token_.size() - 3, 3, "[]");
        while (i < n && (text_[i] == '[' || text_[i] == ']'))
            token_ += text_[i++];
        pos_ = i;
        return;
    }
    if (is_single(c)) {
        token_ = c;
        ++pos_;
        return;
    }
    if (c == '[') {
        std::size_t i = pos_;
        while (i < n && (text_[i] == '[' || text_[i] == ']'))
            ++i;
        token_.assign(text_, start, i - start);
        pos_ = i;
        return;
    }
    if (c == '<') {
        // Type parameters of a generic method or class are one token.
        const std::size_t end = type_arguments_end(pos_);
        if (end != std::string::npos) {
            token_.assign(text_, start, end - start);
            pos_ = end;
            return;
        }
    }
    std::size_t i = pos_;
    while (i < n && !is_blank(text_[i]) && text_[i] != '"' && text_[i] != '\'' &&
           !is_single(text_[i]))
        ++i;
    token_.assign(text_, start, i - start);
    pos_ = i;
}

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

// ---- compilation unit -------------------------------------------------------------

void TJavaParser::parse(std::string_view bytes) {
    text_ = decode_text(bytes).utf8;
    // The text ends at its first NUL, as a zero-terminated buffer does.
    if (const std::size_t nul = text_.find('\0'); nul != std::string::npos) text_.resize(nul);
    pos_ = 0;
    next();
    std::string package_name = "Default";
    if (token_ == "package") {
        next();
        package_name = token_;
        next();
        if (token_ == ";") next();
    }
    TLogicPackage& root = model_.root();
    unit_ = root.find_unit_package(package_name, false, 0);
    if (unit_ == nullptr) unit_ = &root.add_unit_package(package_name);

    while (token_ == "import") {
        next();
        const std::string name = token_;
        next();
        if (name == "static") {
            // A static import names members, not types.
            while (!token_.empty() && token_ != ";")
                next();
        } else if (token_ == "*") {
            package_imports_.push_back(before_last_dot(name));
            next();
        } else {
            single_imports_.emplace_back(after_last_dot(name), before_last_dot(name));
        }
        next();
    }
    while (!token_.empty()) {
        read_modifiers();
        if (token_ == "class")
            parse_class({});
        else if (token_ == "interface" || token_ == "@interface")
            parse_interface();
        else if (token_ == "enum")
            parse_enum({});
        else if (!token_.empty())
            next();
    }
}

void TJavaParser::read_modifiers() {
    visibility_ = viPublic;
    abstract_ = false;
    for (;;) {
        if (token_ == "public") {
            visibility_ = viPublic;
        } else if (token_ == "protected") {
            visibility_ = viProtected;
        } else if (token_ == "private") {
            visibility_ = viPrivate;
        } else if (token_ == "abstract") {
            abstract_ = true;
        } else if (token_ == "static" || token_ == "final" || token_ == "native" ||
                   token_ == "synchronized" || token_ == "transient" || token_ == "volatile" ||
                   token_ == "strictfp" || token_ == "default" || token_ == "sealed" ||
                   starts_with(token_, '<')) {
            // No effect on the model; "<...>" are type parameters.
        } else if (starts_with(token_, '@') && token_ != "@interface") {
            // An annotation, with its arguments.
            next();
            if (token_ == "(") skip_parentheses();
            continue;
        } else {
            return;
        }
        next();
    }
}

void TJavaParser::nest_deeper() {
    if (++nesting_ > max_class_nesting)
        throw model_error(std::string(class_name()) + ": classes nested more than " +
                          std::to_string(max_class_nesting) + " deep");
}

std::string TJavaParser::read_type() {
    std::string type = token_;
    next();
    if (starts_with(token_, '[')) {
        type += token_;
        next();
    }
    return type;
}

void TJavaParser::read_implements(TClass& c) {
    if (token_ != "implements") return;
    do {
        next();
        auto* i = static_cast<TInterface*>(resolve(token_, true, &is_instance<TInterface>));
        c.add_implements(*i);
        next();
    } while (token_ == ",");
}

void TJavaParser::parse_class(const std::string& outer) {
    nest_deeper();
    next();
    const std::string name = token_;
    TClass& c = unit_->add_class(name);
    c.set_visibility(visibility_);
    next();
    if (starts_with(token_, '<')) next();
    if (token_ == "extends") {
        next();
        c.set_ancestor(static_cast<TClass*>(resolve(token_, true, &is_instance<TClass>)));
        next();
    }
    read_implements(c);
    if (token_ == "permits") {
        while (!token_.empty() && token_ != "{")
            next();
    }
    if (token_ == "{") {
        next();
        parse_class_body(c);
    }
    next();
    if (!outer.empty()) c.set_name(outer + "." + name);
    --nesting_;
}

void TJavaParser::parse_enum(const std::string& outer) {
    // An enum is a class whose constants are its attributes.
    nest_deeper();
    next();
    const std::string name = token_;
    TClass& c = unit_->add_class(name);
    c.set_visibility(visibility_);
    next();
    read_implements(c);
    if (token_ == "{") {
        next();
        while (!token_.empty() && token_ != ";" && token_ != "}") {
            if (starts_with(token_, '@')) {
                read_modifiers();
                continue;
            }
            if (token_ == ",") {
                next();
                continue;
            }
            TAttribute& a = c.add_attribute(token_);
            a.set_visibility(viPublic);
            a.set_type(&c);
            a.documentation.set_description(comment_);
            comment_.clear();
            next();
            if (token_ == "(") skip_parentheses();
            if (token_ == "{") skip_block();
        }
        if (token_ == ";") {
            next();
            parse_class_body(c);
        }
    }
    next();
    if (!outer.empty()) c.set_name(outer + "." + name);
    --nesting_;
}

void TJavaParser::parse_class_body(TClass& c) {
    for (;;) {
        read_modifiers();
        if (token_ == "{") {
            skip_block();
        } else if (token_ == ";") {
            next();
        } else if (token_ == "class") {
            parse_class(c.name());
        } else if (token_ == "interface" || token_ == "@interface") {
            parse_interface();
        } else if (token_ == "enum") {
            parse_enum(c.name());
        } else if (token_ == "}" || token_.empty()) {
            return;
        } else {
            parse_member(c, true);
        }
    }
}

void TJavaParser::parse_interface() {
    nest_deeper();
    next();
    TInterface& i = unit_->add_interface(token_);
    i.set_visibility(visibility_);
    next();
    if (starts_with(token_, '<')) next();
    if (token_ == "extends") {
        next();
        i.set_ancestor(static_cast<TInterface*>(resolve(token_, true, &is_instance<TInterface>)));
        next();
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
            read_modifiers();
            if (token_ == ";") {
                next();
            } else if (token_ == "class") {
                parse_class({});
            } else if (token_ == "interface" || token_ == "@interface") {
                parse_interface();
            } else if (token_ == "enum") {
                parse_enum({});
            } else if (token_ == "}" || token_.empty()) {
                break;
            } else {
                parse_member(i, false);
            }
        }
    }
    next();
    --nesting_;
}

void TJavaParser::parse_member(TClassifier& owner, bool in_class) {
    std::string type = read_type();
    std::string name;
    if (in_class && type == owner.name() && token_ == "(") {
        name = owner.name();
        type.clear();
    } else {
        name = token_;
        next();
    }
    if (token_ != "(")
        parse_attributes(owner, type, std::move(name));
    else
        parse_operation(owner, type, name, in_class);
}

void TJavaParser::parse_attributes(TClassifier& owner, const std::string& type, std::string name) {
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
                if (token_ == "{") {
                    skip_block();
                    continue;
                }
                if (token_ == "(") ++parentheses;
                if (token_ == ")" && parentheses > 0) --parentheses;
                next();
            }
        }
        a.set_type(resolve(type, true, nullptr));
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
                                  const std::string& name, bool in_class) {
    TOperation& o = in_class ? static_cast<TClass&>(owner).add_operation(name)
                             : static_cast<TInterface&>(owner).add_operation(name);
    o.set_visibility(visibility_);
    if (abstract_) o.set_abstract(true);
    if (!type.empty() && type != "void") o.set_return_type(resolve(type, true, nullptr));
    if (o.return_type() != nullptr)
        o.set_operation_type(TOperationType::otFunction);
    else if (!in_class || name != owner.name())
        o.set_operation_type(TOperationType::otProcedure);
    else
        o.set_operation_type(TOperationType::otConstructor);
    read_parameters(o);
    o.documentation.set_description(comment_);
    comment_.clear();
    next();
    // A throws clause; a body (interfaces have one for default and static
    // operations).
    while (!token_.empty() && token_ != ";" && token_ != "{")
        next();
    if (token_ == "{") skip_block();
}

void TJavaParser::read_parameters(TOperation& operation) {
    next();
    while (!token_.empty() && token_ != ")") {
        while (token_ == "final" || (starts_with(token_, '@') && token_.size() > 1)) {
            next();
            if (token_ == "(") skip_parentheses();
        }
        const std::string type = read_type();
        if (token_ == ")" || token_.empty()) break;
        TParameter& p = operation.add_parameter(token_);
        p.set_type(resolve(type, true, nullptr));
        next();
        if (token_ == ",") next();
    }
}

// ---- types ------------------------------------------------------------------------

bool TJavaParser::pull_in(const std::string& simple_name) {
    if (!callback_.fetch) return false;
    if (depth_ >= max_nested_imports) {
        trace_line(std::string(class_name()) + " nested too deeply to read " + simple_name);
        return false;
    }
    std::optional<needed_file> needed = callback_.fetch(simple_name);
    if (!needed) return false;
    try {
        TJavaParser(model_, callback_, depth_ + 1).parse(needed->bytes);
    } catch (const model_error& e) {
        if (callback_.report) callback_.report(e.what(), needed->path);
    }
    return true;
}

TClassifier* TJavaParser::lookup(const std::string& name, entity_class kind) {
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
        if (TClassifier* c = resolve(package + "." + name, false, kind)) return c;
    }
    for (const std::string& package : package_imports_) {
        if (TClassifier* c = resolve(package + "." + name, false, kind)) return c;
    }
    return unit_->find_classifier(name, false, 1, kind);
}

TClassifier* TJavaParser::resolve(const std::string& name, bool create, entity_class kind) {
    if (const auto it = cache_.find(name);
        it != cache_.end() && (kind == nullptr || kind(*it->second)))
        return it->second;
    TClassifier* c = lookup(name, kind);
    if (c == nullptr && pull_in(after_last_dot(name))) c = lookup(name, kind);
    if (c == nullptr) {
        TUnitPackage& unknown = model_.unknown();
        c = unknown.find_classifier(name, false, 1, kind);
        if (c == nullptr && create) {
            if (kind == &is_instance<TInterface>)
                c = &unknown.add_interface(name);
            else if (kind == &is_instance<TDataType>)
                c = &unknown.add_data_type(name);
            else
                c = &unknown.add_class(name);
        }
    }
    if (c != nullptr) cache_.emplace(name, c);
    if (create && c == nullptr)
        throw model_error(std::string(class_name()) + " failed to locate " + name);
    return c;
}

} // namespace quill
