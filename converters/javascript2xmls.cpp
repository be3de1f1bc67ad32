#include "converters/javascript2xmls.h"

#include "converters/char_classes.h"

#include <algorithm>

namespace quill {

namespace {

constexpr keyword_entry js_keywords[] = {
    {"return", tkReturn},   {"function", tkFunction}, {"try", tkTry},     {"catch", tkCatch},
    {"finally", tkFinally}, {"goto", tkGoto},         {"break", tkBreak}, {"continue", tkContinue},
    {"if", tkIf},           {"else", tkElse},         {"for", tkFor},     {"while", tkWhile},
    {"do", tkDo},           {"switch", tkSwitch},     {"case", tkCase},   {"default", tkDefault},
};

constexpr std::string_view definition_word = js_keywords[1].word;
// A generator's keyword reads as one word.
constexpr std::string_view generator_word = "function*";

// "<!" (an HTML comment opener "<!--") is read as this many blanks.
constexpr int html_comment_len = 4;

enum char_class : std::uint8_t {
    ccSpace = 1,     // blank, tab, line feed, carriage return
    ccWordStart = 2, // "&", "*", "+", "-", "_" and letters
    ccWordPart = 4,  // "*", "-", ".", ">", "_", digits and letters
    ccName = 8,      // "$", "_", digits and letters: the characters of a name
    ccLetter = 16,   // letters
    // Characters after which an operand follows: a "/" there starts a regular
    // expression, and a "{" (except after ":", "{", "}" and ";", where blocks
    // start) an object literal.
    ccOperator = 32,
    // Characters at the start of a line that carry on the statement before it.
    ccGoesOn = 64,
};

constexpr char_class_table char_classes = {
    {" \t\n\r", ccSpace},
    {ascii_letters, ccWordStart | ccWordPart},
    {"&*+-_", ccWordStart},
    {ascii_digits, ccWordPart},
    {"*-.>_", ccWordPart},
    {ascii_letters, ccName | ccLetter},
    {ascii_digits, ccName},
    {"$_", ccName},
    {"(,=:[!&|?{};+-*%<>~^", ccOperator},
    {".,?:=*%&|^<>([`", ccGoesOn},
};

// Words after which an operand follows.
constexpr std::string_view operand_words[] = {
    "return", "typeof", "instanceof", "in",    "of",    "new",    "delete", "void",    "throw",
    "case",   "do",     "else",       "yield", "await", "import", "export", "default",
};
// Of those, the words after which a "{" opens a block.
constexpr std::string_view block_words[] = {"case", "do", "else", "new"};
// Words after which a "{" starts a destructuring pattern.
constexpr std::string_view declaration_words[] = {"const", "let", "var"};
// How far back a ":" looks for the "case" of its label.
constexpr int label_reach = 500;
// Words that cannot end a statement.
constexpr std::string_view operator_words[] = {"new", "typeof", "void",      "delete",
                                               "in",  "of",     "instanceof"};
// Words that may stand before the keyword of a definition.
constexpr std::string_view definition_prefixes[] = {"export", "default", "async"};
constexpr std::string_view class_word = "class";
// TypeScript: declarations read as one definition, and the words that may
// stand before them ("export declare abstract class", "const enum").
constexpr std::string_view ts_definition_words[] = {"interface", "enum", "namespace", "module"};
constexpr std::string_view ts_definition_prefixes[] = {"export", "default", "async", "declare",
                                                      "abstract", "const"};
// TypeScript: "declare global { ... }".
constexpr std::string_view global_word = "global";

template <size_t N> bool is_one_of(std::string_view word, const std::string_view (&words)[N]) {
    for (std::string_view w : words)
        if (w == word) return true;
    return false;
}

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

// "#" followed by a name is a class's private name, not a directive.
bool private_name_start(char next) {
    return has_class(next, ccLetter) || next == '_' || next == '$';
}

} // namespace

Tjavascriptparser::Tjavascriptparser(dialect d)
    : brace_converter(rules{.statement_end_mode = 9, .outer_closers_end_quietly = true}),
      ts_(d == typescript) {
    case_sensitive = true;
    set_keywords(js_keywords, std::size(js_keywords));
    // A token depends on the text alone: what read_token looks at before a
    // position (previous_code) is read the same in the comment split, where
    // the comments before it are already blanked, as afterwards.
    reuse_tokens = true;
}

int Tjavascriptparser::word_len(int pos) const {
    int p = pos + 1;
    while (has_class(ch(p), ccWordPart))
        ++p;
    return p - pos;
}

int Tjavascriptparser::simple_len(int pos, bool& definition) const {
    definition = false;
    const char c = ch(pos);
    if (c == '"' || c == '\'') return literal_len(pos);
    if (c == '#') return private_name_start(ch(pos + 1)) ? word_len(pos) : line_rest_len(pos);
    if (c == '`') return template_len(pos);
    if (c == '/' && ch(pos + 1) != '*' && ch(pos + 1) != '/') {
        const int len = regex_len(pos);
        return len > 0 ? len : 1;
    }
    if (c == '/' && ch(pos + 1) == '*') return block_comment_len(pos);
    if (c == '/' && ch(pos + 1) == '/') return line_rest_len(pos, true);
    if (c == '<' && ts_ && ch(pos + 1) != '!') {
        const int len = jsx_len(pos);
        return len > 0 ? len : 1;
    }
    if (c == '<' && ch(pos + 1) == '!') {
        int len = 2;
        while (len < html_comment_len && ch(pos + len) != end_marker)
            ++len;
        return len;
    }
    if (has_class(c, ccSpace)) return space_len(pos);
    if (has_class(c, ccWordStart)) {
        const int len = word_len(pos);
        const std::string_view word =
            std::string_view(source).substr(static_cast<size_t>(pos) - 1, static_cast<size_t>(len));
        definition = word == definition_word || word == generator_word;
        return len;
    }
    return 1;
}

// One pass over the text with a stack of open groups and definitions, so that
// nesting depth costs no recursion. A group ends at its ")"; strings, comments
// and definitions inside it are whole tokens. A definition's head runs to its
// first "{" (a definition met in the head stands in for the whole), and its
// body to the "}" that closes that "{". At the end marker the outermost group
// is unclosed, or the outermost definition runs through the end of the text.
void Tjavascriptparser::read_compound(int pos, bool definition, int head_len) {
    frames_.clear();
    frames_.push_back({!definition, 0});
    int start = pos;
    if (definition && head_len == 0) head_len = static_cast<int>(definition_word.size());
    int p = pos + (definition ? head_len : 1);
    int angles = 0; // TypeScript: open "<" of type arguments in the outermost head
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) {
            token_pos = start;
            token_len = p - start;
            if (frames_.front().group) {
                token_kind = tkUnclosed;
                set_error(errNoCloseParen);
            } else {
                token_kind = tkFunctionDef;
            }
            return;
        }
        frame& top = frames_.back();
        bool closed = false;
        if (c == '(') {
            frames_.push_back({true, 0});
            ++p;
        } else if (c == ')') {
            ++p;
            closed = top.group;
        } else if (ts_ && !top.group && top.depth == 0 && (c == '<' || c == '>')) {
            if (c == '<') ++angles;
            if (c == '>' && ch(p - 1) != '=' && angles > 0) --angles;
            ++p;
        } else if (ts_ && !top.group && top.depth == 0 && c == ';') {
            // An overload signature or a declaration without a body.
            ++p;
            closed = true;
        } else if (c == '{' && ts_ && !top.group && top.depth == 0 && type_brace(p, angles)) {
            const int len = braced_len(p);
            p += len < 0 ? -len : len;
        } else if (c == '{') {
            ++p;
            if (!top.group) ++top.depth;
        } else if (c == '}') {
            ++p;
            closed = !top.group && top.depth > 0 && --top.depth == 0;
        } else {
            bool inner_definition = false;
            const int len = simple_len(p, inner_definition);
            const bool in_head = ts_ && !top.group && top.depth == 0;
            if (inner_definition) {
                if (top.group || top.depth > 0)
                    frames_.push_back({false, 0});
                else if (frames_.size() == 1)
                    start = p;
            }
            // Words may end in ">" ("T>"): it closes a type argument list.
            if (in_head)
                for (int i = p + 1; i < p + len; ++i)
                    if (ch(i) == '>' && ch(i - 1) != '=' && angles > 0) --angles;
            p += len < 0 ? -len : len > 0 ? len : 1;
        }
        if (closed) {
            const bool group = top.group;
            frames_.pop_back();
            if (frames_.empty()) {
                token_pos = start;
                token_len = p - start;
                token_kind = group ? tkParenGroup : tkFunctionDef;
                return;
            }
        }
    }
}

bool Tjavascriptparser::colon_follows(int pos, int& colon) const {
    int p = pos;
    for (;;) {
        const char c = ch(p);
        int len = 0;
        if (has_class(c, ccSpace) || c == '#' || c == '/' || c == '<') {
            bool definition = false;
            len = simple_len(p, definition);
            if (c == '/' && ch(p + 1) != '*' && ch(p + 1) != '/') len = 0;
            if (c == '<' && ch(p + 1) != '!') len = 0;
            if (c == '#' && private_name_start(ch(p + 1))) len = 0;
        }
        if (len <= 0) break;
        p += len;
    }
    colon = p;
    return ch(p) == ':' && ch(p + 1) != ':' && p <= source_len;
}

int Tjavascriptparser::previous_code(int pos, bool& line_start) const {
    line_start = false;
    // The comments read so far are blanked in the code text.
    const bool blanked = code_text.size() == source.size();
    if (blanked) code_text_reach_ = std::max(code_text_reach_, pos - 1);
    int p = pos - 1;
    for (; p >= 1; --p) {
        const char c = blanked ? code_text[static_cast<size_t>(p) - 1] : ch(p);
        if (c == '\n' || c == '\r')
            line_start = true;
        else if (c != ' ' && c != '\t')
            break;
    }
    if (p < 1) line_start = true;
    return p < 1 ? 0 : p;
}

// The name that ends at `last`, unless it is a property (after ".").
static std::string_view name_before(const std::string& source, int last, bool (*is_name)(char)) {
    int first = last;
    while (first > 1 && is_name(source[static_cast<size_t>(first) - 2]))
        --first;
    if (first > 1 && source[static_cast<size_t>(first) - 2] == '.') return {};
    return std::string_view(source).substr(static_cast<size_t>(first) - 1,
                                           static_cast<size_t>(last - first + 1));
}

static bool is_name_char(char c) {
    return has_class(c, ccName);
}

bool Tjavascriptparser::operand_follows_word(int last) const {
    return is_one_of(name_before(source, last, is_name_char), operand_words);
}

bool Tjavascriptparser::operand_expected(int pos, bool regex) const {
    bool line_start = false;
    const int prev = previous_code(pos, line_start);
    if (prev == 0) return regex;
    const char c = ch(prev);
    if (has_class(c, ccOperator)) {
        // "a++ / 2" and "a-- / 2" divide.
        if ((c == '+' || c == '-') && ch(prev - 1) == c) return false;
        if (regex) return true;
        if (c == ':') return !label_colon(prev);
        if (c == '{' || c == '}' || c == ';') return false;
        return !(c == '>' && ch(prev - 1) == '='); // "=>" opens a body
    }
    if (has_class(c, ccName)) {
        const std::string_view word = name_before(source, prev, is_name_char);
        if (is_one_of(word, operand_words)) return regex || !is_one_of(word, block_words);
        if (!regex && is_one_of(word, declaration_words)) return true;
    }
    // At the start of a line, a "/" starts a statement with a regular expression.
    return regex && line_start;
}

bool Tjavascriptparser::label_colon(int colon) const {
    // The statement that holds the colon starts after the last "{", "}", ";"
    // or line break before it.
    int line = colon;
    while (line > 1 && colon - line < label_reach) {
        const char c = ch(line - 1);
        if (c == '\n' || c == '\r' || c == '{' || c == '}' || c == ';') break;
        --line;
    }
    line += space_len(line);
    const auto starts_with_word = [this, line](std::string_view word) {
        const int len = static_cast<int>(word.size());
        return source.compare(static_cast<size_t>(line) - 1, word.size(), word) == 0 &&
               !has_class(ch(line + len), ccName);
    };
    if (starts_with_word("case") || starts_with_word("default")) return true;
    bool line_start = false;
    const int name_end = previous_code(colon, line_start);
    if (name_end == 0 || !has_class(ch(name_end), ccName)) return false;
    int name = name_end;
    while (name > 1 && has_class(ch(name - 1), ccName))
        --name;
    const int before = previous_code(name, line_start);
    return before == 0 || line_start || ch(before) == ';' || ch(before) == '{' || ch(before) == '}';
}

int Tjavascriptparser::regex_len(int pos) const {
    if (!operand_expected(pos, true)) return 0;
    bool in_class = false;
    for (int p = pos + 1;; ++p) {
        const char c = ch(p);
        if (c == '\n' || c == '\r' || c == end_marker) return 0;
        if (c == '\\') {
            const char next = ch(p + 1);
            if (next == '\n' || next == '\r' || next == end_marker) return 0;
            ++p;
        } else if (c == '[') {
            in_class = true;
        } else if (c == ']') {
            in_class = false;
        } else if (c == '/' && !in_class) {
            ++p;
            while (has_class(ch(p), ccLetter))
                ++p;
            return p - pos;
        }
    }
}

// Template text and `${...}` parts alternate; a template inside a part opens
// another level. A stack of levels replaces recursion: each holds -1 while in
// template text, else the depth of braces within its open part.
int Tjavascriptparser::template_len(int pos) const {
    std::vector<int> levels{-1};
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == end_marker) return -(p - pos);
        if (levels.back() < 0) {
            if (c == '\\') {
                p += ch(p + 1) == end_marker ? 1 : 2;
            } else if (c == '`') {
                ++p;
                levels.pop_back();
                if (levels.empty()) return p - pos;
            } else if (c == '$' && ch(p + 1) == '{') {
                levels.back() = 0;
                p += 2;
            } else {
                ++p;
            }
            continue;
        }
        if (c == '`') {
            levels.push_back(-1);
            ++p;
        } else if (c == '{') {
            ++levels.back();
            ++p;
        } else if (c == '}') {
            --levels.back();
            ++p;
        } else {
            const int len = literal_or_comment_len(p);
            if (len < 0) return -(p - pos) + len;
            p += len > 0 ? len : 1;
        }
    }
}

void Tjavascriptparser::forget_other_passes() const {
    if (failed_.pass == text_pass()) return;
    failed_.pass = text_pass();
    failed_.braces[0].clear();
    failed_.braces[1].clear();
    failed_.elements.clear();
}

int Tjavascriptparser::braced_len(int pos) const {
    const auto skip = [this](int p) { return literal_or_comment_len(p); };
    if (!remember_failed_scans) return brace_converter::braced_len(pos, skip);
    forget_other_passes();
    auto& failed = failed_.braces[in_jsx_ ? 1 : 0];
    if (!failed.empty()) {
        if (const auto known = failed.find(pos); known != failed.end()) {
            code_text_reach_ = std::max(code_text_reach_, known->second);
            return -(known->second - pos);
        }
    }
    // Scans inside this one (in elements within it) leave no record.
    if (measuring_braces_) return brace_converter::braced_len(pos, skip);
    measuring_braces_ = true;
    const int len = brace_converter::braced_len(pos, skip, &unclosed_);
    measuring_braces_ = false;
    if (len < 0)
        for (const int open : unclosed_)
            failed.emplace(open, pos - len);
    return len;
}

int Tjavascriptparser::literal_or_comment_len(int pos) const {
    const char c = ch(pos);
    if (c == '"' || c == '\'') return literal_len(pos);
    if (c == '<' && ts_) return jsx_len(pos);
    if (c == '`') return template_len(pos);
    if (c != '/') return 0;
    if (ch(pos + 1) == '*') return block_comment_len(pos);
    if (ch(pos + 1) == '/') return line_rest_len(pos, true);
    return regex_len(pos);
}

int Tjavascriptparser::definition_head(int pos, int len) const {
    int p = pos;
    for (;;) {
        const std::string_view word =
            std::string_view(source).substr(static_cast<size_t>(p) - 1, static_cast<size_t>(len));
        const bool ts_word =
            ts_ && (is_one_of(word, ts_definition_words) ||
                    (word == global_word && ch(p + len + space_len(p + len)) == '{'));
        if (ts_word) {
            // A declaration is followed by its name ("module" also by a string).
            const int after = p + len + space_len(p + len);
            const char next = ch(after);
            if (word == global_word) return p + len - pos;
            if (has_class(next, ccWordStart) || next == '$' ||
                (word == "module" && (next == '"' || next == '\'')))
                return p + len - pos;
            return 0;
        }
        if (word == definition_word || word == generator_word || word == class_word) {
            // A class is followed by its name or body ("class" as a property
            // name is followed by ":" or an operator).
            if (word == class_word) {
                const int after = p + len + space_len(p + len);
                if (!has_class(ch(after), ccWordStart) && ch(after) != '{') return 0;
            }
            return p + len - pos;
        }
        if (!(ts_ ? is_one_of(word, ts_definition_prefixes) : is_one_of(word, definition_prefixes)))
            return 0;
        p += len;
        p += space_len(p);
        if (!has_class(ch(p), ccWordStart)) return 0;
        len = word_len(p);
    }
}

int Tjavascriptparser::line_break_in(int from, int to) const {
    int p = from;
    while (p < to) {
        const char c = ch(p);
        if (c == '\n' || c == '\r') return p;
        const int len = has_class(c, ccSpace) ? 1 : literal_or_comment_len(p);
        if (len <= 0) return 0;
        p += len;
    }
    return 0;
}

// A statement can end after a name, a literal, a closing bracket, "++" or
// "--", and goes on when the next line starts with an operator, "(", "[" or
// a template. Statements ended by ";" or "}" end there, as before.
int Tjavascriptparser::statement_end() {
    const auto stops = [this] {
        return token_kind == tkBlockEnd || token_kind == tkEof || token_kind == tkSemicolon;
    };
    for (;;) {
        if (stops()) return token_end();
        const int last = token_end();
        const char c = ch(last);
        bool can_end = false;
        switch (token_kind) {
        case tkString:
        case tkFunctionDef:
        case tkParenGroup:
        case tkReturn:
        case tkBreak:
        case tkContinue:
            can_end = true;
            break;
        case tkUnclosed:
            break;
        default:
            if (has_class(c, ccName)) {
                const std::string_view word = name_before(source, last, is_name_char);
                can_end = !is_one_of(word, operator_words) || (ts_ && word == "void");
            } else if (ts_ && token_kind == tkIdent && ch(token_pos) == '<') {
                can_end = true; // a JSX element
            } else if (ts_ && (c == '!' || c == '>') && token_len == 1 &&
                       (has_class(ch(last - 1), ccName) || ch(last - 1) == ')' ||
                        ch(last - 1) == ']' || ch(last - 1) == '>')) {
                // "value!" (not null) and "Array<string>" end a statement.
                can_end = true;
            } else
                can_end = c == ')' || c == ']' || c == '}' || c == '"' || c == '\'' ||
                          (c == '/' && token_len > 1) || c == '`' ||
                          ((c == '+' || c == '-') && token_len >= 2 && ch(last - 1) == c);
        }
        next_token();
        if (!can_end || stops()) continue;
        const int line_break = line_break_in(last + 1, token_pos);
        if (line_break == 0) continue;
        const char next = ch(token_pos);
        bool goes_on = has_class(next, ccGoesOn);
        if (next == '+' || next == '-') goes_on = ch(token_pos + 1) != next;
        if (next == '/') goes_on = regex_len(token_pos) == 0;
        if (token_kind == tkIdent) {
            const std::string_view word = token_text();
            goes_on =
                word.starts_with("in") && (word.size() == 2 || word.starts_with("instanceof"));
        }
        if (goes_on) continue;
        token_pos = line_break;
        token_len = 1;
        token_kind = tkSemicolon;
        return last;
    }
}

bool Tjavascriptparser::type_brace(int pos, int angles) const {
    if (angles > 0) return true;
    bool line_start = false;
    const int prev = previous_code(pos, line_start);
    if (prev == 0) return false;
    const char c = ch(prev);
    if (c == '>') return ch(prev - 1) == '='; // "=> {" in a function type
    return c == ':' || c == '|' || c == '&' || c == '<' || c == ',' || c == '(' || c == '[' ||
           c == '=' || c == '?';
}

// Tags, attributes and children in one loop with a depth count: text runs to
// the next "<" or "{"; "{...}" is an expression; a ";" in text, the end of the
// text or anything that cannot be a tag means the "<" is no element.
int Tjavascriptparser::jsx_len(int pos) const {
    // Elements inside an element's expressions are read as plain text, so
    // that one measure never starts another (no recursion, no repeated scans).
    if (in_jsx_ || !operand_expected(pos, true)) return 0;
    forget_other_passes();
    if (remember_failed_scans && failed_.elements.count(pos) > 0) {
        code_text_reach_ = source_len;
        return 0;
    }
    in_jsx_ = true;
    element_open_.clear();
    const int len = element_len(pos);
    in_jsx_ = false;
    if (len == 0 && remember_failed_scans)
        failed_.elements.insert(element_open_.begin(), element_open_.end());
    return len;
}

int Tjavascriptparser::element_len(int pos) const {
    const char first = ch(pos + 1);
    if (!has_class(first, ccLetter) && first != '>') return 0;
    const auto is_tag_char = [](char c) {
        return has_class(c, ccName) || c == '.' || c == ':' || c == '-';
    };
    int depth = 0; // the elements open, element_open_ their positions
    int p = pos;
    for (;;) {
        // At a "<".
        const int tag = p;
        if (ch(p + 1) == '/') {
            p += 2;
            while (is_tag_char(ch(p)) || has_class(ch(p), ccSpace))
                ++p;
            if (ch(p) != '>') return 0;
            ++p;
            if (!element_open_.empty()) element_open_.pop_back();
            if (--depth == 0) return p - pos;
        } else {
            ++p;
            while (is_tag_char(ch(p)))
                ++p;
            bool open = false;
            for (;;) { // attributes
                p += space_len(p);
                const char c = ch(p);
                if (c == '/' && ch(p + 1) == '>') {
                    p += 2;
                    break;
                }
                if (c == '>') {
                    ++p;
                    open = true;
                    break;
                }
                if (c == '{') {
                    const int len = braced_len(p);
                    if (len <= 0) return 0;
                    p += len;
                } else if (has_class(c, ccLetter) || c == '_' || c == '$') {
                    while (is_tag_char(ch(p)))
                        ++p;
                    p += space_len(p);
                    if (ch(p) != '=') continue;
                    ++p;
                    p += space_len(p);
                    const char v = ch(p);
                    int len = 0;
                    if (v == '"' || v == '\'') len = literal_len(p);
                    else if (v == '{') len = braced_len(p);
                    if (len <= 0) return 0;
                    p += len;
                } else {
                    return 0;
                }
            }
            if (!open) {
                if (depth == 0) return p - pos;
            } else {
                ++depth;
                element_open_.push_back(tag);
            }
        }
        for (;;) { // children
            const char c = ch(p);
            if (c == end_marker || c == ';') return 0;
            if (c == '<') break;
            if (c == '{') {
                const int len = braced_len(p);
                if (len <= 0) return 0;
                p += len;
            } else {
                ++p;
            }
        }
    }
}

bool Tjavascriptparser::token_keepable(int pos, int len) const {
    return code_text_reach_ < pos + len;
}

void Tjavascriptparser::read_token() {
    tsparser::read_token();
    code_text_reach_ = 0;
    const int pos = token_pos;
    const char c = ch(pos);
    const auto set = [this](std::uint8_t kind, int len) {
        token_kind = kind;
        token_len = len;
    };
    if (c == end_marker) {
        set(tkEof, 1);
        set_error(errUnexpectedEof);
        return;
    }
    if (c == '(') {
        read_compound(pos, false);
        return;
    }
    bool definition = false;
    const int len = simple_len(pos, definition);
    if (has_class(c, ccSpace) || (c == '<' && ch(pos + 1) == '!')) {
        set(tkSpace, len);
    } else if (c == '"' || c == '\'') {
        set(len > 0 ? tkString : tkUnclosed, len > 0 ? len : -len);
        if (len < 0) set_error(errNoQuote);
    } else if (c == '#') {
        set(private_name_start(ch(pos + 1)) ? tkIdent : tkDirective, len);
    } else if (c == '`') {
        set(len > 0 ? tkString : tkUnclosed, len > 0 ? len : -len);
        if (len < 0) set_error(errNoQuote);
    } else if (c == '/' && ch(pos + 1) != '*' && ch(pos + 1) != '/' && len > 1) {
        set(tkIdent, len); // a regular expression: an operand that may start a statement
    } else if (c == '/' && ch(pos + 1) == '*') {
        set(len > 0 ? tkComment : tkOpenComment, len > 0 ? len : -len);
        if (len < 0) set_error(errOpenComment);
    } else if (c == '/' && ch(pos + 1) == '/') {
        set(tkComment, len);
    } else if (has_class(c, ccWordStart)) {
        token_len = len;
        if (find_keyword()) {
            if (token_kind == tkFunction) read_compound(pos, true);
            // "for await (...)" reads like "for (...)".
            if (token_kind == tkFor) {
                const int after = pos + len + space_len(pos + len);
                if (source.compare(static_cast<size_t>(after) - 1, 6, "await ") == 0 ||
                    source.compare(static_cast<size_t>(after) - 1, 6, "await(") == 0)
                    token_len = after + 5 - pos;
            }
            return;
        }
        if (const int head = definition_head(pos, len); head > 0) {
            read_compound(pos, true, head);
            return;
        }
        // A word followed by ":" (not "::") is a jump or case label covering both.
        int colon = 0;
        if (colon_follows(pos + len, colon) && (!ts_ || label_colon(colon)))
            set(tkLabel, colon - pos + 1);
        else
            token_kind = tkIdent;
    } else if (c == ':') {
        const bool scope = ch(pos + 1) == ':';
        set(scope ? tkScope : tkColon, scope ? 2 : 1);
    } else if (c == ';') {
        set(tkSemicolon, 1);
    } else if (c == '{') {
        // An arrow function's body reads as a definition, an object literal as
        // one operand; other braces open blocks.
        bool line_start = false;
        const int prev = previous_code(pos, line_start);
        const bool arrow = prev > 1 && ch(prev) == '>' && ch(prev - 1) == '=';
        const int braced = arrow || operand_expected(pos, false) ? braced_len(pos) : 0;
        if (braced < 0 && arrow)
            set(tkFunctionDef, -braced);
        else if (braced > 0)
            set(arrow ? tkFunctionDef : tkIdent, braced);
        else
            set(tkBlockBegin, 1);
    } else if (c == '}') {
        set(tkBlockEnd, 1);
    } else if (c == '<' && len > 1) {
        set(tkIdent, len); // a JSX element: an operand
    } else {
        set(tkSymbol, 1);
    }
}

} // namespace quill
