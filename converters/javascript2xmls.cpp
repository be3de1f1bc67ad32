#include "converters/javascript2xmls.h"

#include "converters/char_classes.h"

namespace quill {

namespace {

constexpr keyword_entry js_keywords[] = {
    {"return", tkReturn},   {"function", tkFunction}, {"try", tkTry},     {"catch", tkCatch},
    {"finally", tkFinally}, {"goto", tkGoto},         {"break", tkBreak}, {"continue", tkContinue},
    {"if", tkIf},           {"else", tkElse},         {"for", tkFor},     {"while", tkWhile},
    {"do", tkDo},           {"switch", tkSwitch},     {"case", tkCase},   {"default", tkDefault},
};

constexpr std::string_view definition_word = js_keywords[1].word;

// "<!" (an HTML comment opener "<!--") is read as this many blanks.
constexpr int html_comment_len = 4;

enum char_class : std::uint8_t {
    ccSpace = 1,     // blank, tab, line feed, carriage return
    ccWordStart = 2, // "&", "*", "+", "-", "_" and letters
    ccWordPart = 4,  // "*", "-", ".", ">", "_", digits and letters
};

constexpr char_class_table char_classes = {
    {" \t\n\r", ccSpace},   {ascii_letters, ccWordStart | ccWordPart},
    {"&*+-_", ccWordStart}, {ascii_digits, ccWordPart},
    {"*-.>_", ccWordPart},
};

bool has_class(char c, std::uint8_t cls) {
    return char_classes.has(c, cls);
}

} // namespace

Tjavascriptparser::Tjavascriptparser() : brace_converter(rules{.statement_end_mode = 9}) {
    case_sensitive = true;
    set_keywords(js_keywords, std::size(js_keywords));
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
    if (c == '#') return line_rest_len(pos);
    if (c == '/' && ch(pos + 1) == '*') return block_comment_len(pos);
    if (c == '/' && ch(pos + 1) == '/') return line_rest_len(pos, true);
    if (c == '<' && ch(pos + 1) == '!') {
        int len = 2;
        while (len < html_comment_len && ch(pos + len) != end_marker)
            ++len;
        return len;
    }
    if (has_class(c, ccSpace)) return space_len(pos);
    if (has_class(c, ccWordStart)) {
        const int len = word_len(pos);
        definition = source.compare(static_cast<size_t>(pos) - 1, static_cast<size_t>(len),
                                    definition_word) == 0;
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
void Tjavascriptparser::read_compound(int pos, bool definition) {
    frames_.clear();
    frames_.push_back({!definition, 0});
    int start = pos;
    int p = pos + (definition ? static_cast<int>(definition_word.size()) : 1);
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
        } else if (c == '{') {
            ++p;
            if (!top.group) ++top.depth;
        } else if (c == '}') {
            ++p;
            closed = !top.group && top.depth > 0 && --top.depth == 0;
        } else {
            bool inner_definition = false;
            const int len = simple_len(p, inner_definition);
            if (inner_definition) {
                if (top.group || top.depth > 0)
                    frames_.push_back({false, 0});
                else if (frames_.size() == 1)
                    start = p;
            }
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
        }
        if (len <= 0) break;
        p += len;
    }
    colon = p;
    return ch(p) == ':' && ch(p + 1) != ':' && p <= source_len;
}

void Tjavascriptparser::read_token() {
    tsparser::read_token();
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
        set(tkDirective, len);
    } else if (c == '/' && ch(pos + 1) == '*') {
        set(len > 0 ? tkComment : tkOpenComment, len > 0 ? len : -len);
        if (len < 0) set_error(errOpenComment);
    } else if (c == '/' && ch(pos + 1) == '/') {
        set(tkComment, len);
    } else if (has_class(c, ccWordStart)) {
        token_len = len;
        if (find_keyword()) {
            if (token_kind == tkFunction) read_compound(pos, true);
            return;
        }
        // A word followed by ":" (not "::") is a jump or case label covering both.
        int colon = 0;
        if (colon_follows(pos + len, colon))
            set(tkLabel, colon - pos + 1);
        else
            token_kind = tkIdent;
    } else if (c == ':') {
        const bool scope = ch(pos + 1) == ':';
        set(scope ? tkScope : tkColon, scope ? 2 : 1);
    } else if (c == ';') {
        set(tkSemicolon, 1);
    } else if (c == '{') {
        set(tkBlockBegin, 1);
    } else if (c == '}') {
        set(tkBlockEnd, 1);
    } else {
        set(tkSymbol, 1);
    }
}

} // namespace quill
