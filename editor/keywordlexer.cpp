/*
 * Colours text for one keyword_language with a single left-to-right scan per styleText call,
 * sorting each run into blanks, a directive line, a line comment, a block comment, a quoted
 * string, a number, a word (keyword or identifier) or a lone symbol. Runs are handed to setStyling
 * in order. The constructor splits the blank-separated keyword list into a set once, upper-cased
 * when the language ignores case, and is_keyword folds its lookups the same way. A block comment
 * still open at a line end is saved as that line's Scintilla line state, so a later call can
 * restart at any line start and carry the comment on.
 */
#include "editor/keywordlexer.h"

#include <Qsci/qsciscintilla.h>

#include <cctype>
#include <string>

namespace quill {

namespace {

// Line states: the block comment that runs on past the end of a line.
enum block : int { no_block = 0, ansi_block = 1, pascal_block = 2, c_block = 3 };

// Each byte goes through unsigned char so bytes above 0x7F never reach toupper as negative values;
// keywords are folded with this both when stored and when looked up, so case-insensitive matches
// agree.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// The substr clamps at the end of text, so an opener cut short by the end, such as a lone "/" as
// the last byte, does not match.
bool starts(std::string_view text, std::size_t at, std::string_view what) {
    return text.substr(at, what.size()) == what;
}

} // namespace

// Words are split on single blanks and empty pieces are skipped, so "begin  end" yields just
// "begin" and "end". language_ is kept as a reference, so the keyword_language must outlive the
// lexer.
TKeywordLexer::TKeywordLexer(const keyword_language& language, QObject* parent)
    : QsciLexerCustom(parent), language_(language) {
    std::string_view words = language.keywords;
    while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        if (!word.empty())
            keywords_.insert(language.case_sensitive ? std::string(word) : upper(word));
        // Without this break, npos + 1 wraps to zero, remove_prefix removes nothing and the loop
        // never ends.
        if (blank == std::string_view::npos) break;
        words.remove_prefix(blank + 1);
    }
}

const char* TKeywordLexer::language() const {
    return language_.name;
}

// The names are indexed by the style enum, so their order must follow it; any other number gives
// an empty string.
QString TKeywordLexer::description(int style) const {
    static const char* const names[StyleCount] = {"Default",  "Comment",     "Identifier",
                                                  "Keyword",  "Number",      "String",
                                                  "Operator", "Preprocessor"};
    return style >= 0 && style < StyleCount ? QString::fromLatin1(names[style]) : QString();
}

bool TKeywordLexer::is_keyword(std::string_view word) const {
    return keywords_.contains(language_.case_sensitive ? std::string(word) : upper(word));
}

// With wide_identifiers every byte above a blank except DEL joins a word, symbols included.
// Otherwise words take letters, digits, underscore, the language's extra characters and every byte
// from 0x80 up, so a UTF-8 letter is never split into symbols.
bool TKeywordLexer::is_word_char(unsigned char c) const {
    if (language_.wide_identifiers) return c > ' ' && c != 0x7F;
    return std::isalnum(c) || c == '_' || c >= 0x80 ||
           language_.extra_identifier_chars.find(static_cast<char>(c)) != std::string_view::npos;
}

void TKeywordLexer::styleText(int start, int end) {
    QsciScintilla* ed = editor();
    if (ed == nullptr || end <= start) return;
    // Always restart at the beginning of a line, where the line state tells
    // whether a block comment is still open.
    int line = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
    start = static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
    // The first line starts outside any comment; later lines take the block state stored at the
    // end of the line before.
    int state = line > 0
                    ? static_cast<int>(ed->SendScintilla(QsciScintilla::SCI_GETLINESTATE, line - 1))
                    : no_block;
    const int length = end - start;
    const char* raw = reinterpret_cast<const char*>(
        ed->SendScintilla(QsciScintilla::SCI_GETRANGEPOINTER, start, static_cast<long>(length)));
    if (raw == nullptr) return;
    const std::string_view text(raw, static_cast<std::size_t>(length));
    const unsigned cs = language_.comments;

    startStyling(start);
    std::size_t i = 0;
    bool line_start = true;
    // setStyling advances a running position from startStyling, so runs must come in text order
    // and cover every byte; empty runs are skipped.
    auto style_run = [&](std::size_t from, std::size_t to, int s) {
        if (to > from) setStyling(static_cast<int>(to - from), s);
    };
    auto line_end = [&](std::size_t from) {
        std::size_t e = from;
        while (e < text.size() && text[e] != '\n' && text[e] != '\r')
            ++e;
        return e;
    };
    // The closer is looked for only before the line end. If found, the block ends and the index
    // just past it is returned, e.g. in "(* a *) b" from index 2 the "*)" at 5 gives 7. Otherwise
    // the line end is returned and state stays open, so the line break below saves it.
    auto close_block = [&](std::size_t from, int block_kind) {
        const std::string_view closer = block_kind == ansi_block     ? "*)"
                                        : block_kind == pascal_block ? "}"
                                                                     : "*/";
        const std::size_t at = text.find(closer, from);
        const std::size_t eol = line_end(from);
        if (at != std::string_view::npos && at < eol) {
            state = no_block;
            return at + closer.size();
        }
        return eol;
    };

    while (i < text.size()) {
        const char c = text[i];
        // A "\r\n" pair is styled as one two-byte run. The break is styled Comment while a block
        // is open, and the block state is stored for the line just ended.
        if (c == '\n' || c == '\r') {
            const std::size_t from = i;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            style_run(from, i, state != no_block ? Comment : Default);
            ed->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, state);
            ++line;
            line_start = true;
            continue;
        }
        if (state != no_block) {
            const std::size_t to = close_block(i, state);
            style_run(i, to, Comment);
            i = to;
            line_start = false;
            continue;
        }
        if (c == ' ' || c == '\t') {
            std::size_t to = i;
            while (to < text.size() && (text[to] == ' ' || text[to] == '\t'))
                ++to;
            style_run(i, to, Default);
            i = to;
            continue; // blanks keep the line start
        }
        const bool first = line_start;
        line_start = false;
        auto to_line_end = [&](int s) {
            const std::size_t to = line_end(i);
            style_run(i, to, s);
            i = to;
        };
        // A directive counts only as the first non-blank character of a line; a directive of 0
        // means the language has none.
        if (first && language_.directive != 0 && c == language_.directive) {
            to_line_end(Directive);
            continue;
        }
        // These tests come before block comments and strings, so with both cs_cpp and cs_c set
        // "//" still starts a line comment. At a line start a directive character also listed as a
        // comment (e.g. '#') is taken as a directive, because that test runs first.
        if ((first && (cs & cs_star_line) && c == '*') || ((cs & cs_asm) && c == ';') ||
            ((cs & cs_basic) && c == '\'') || ((cs & cs_cpp) && starts(text, i, "//")) ||
            ((cs & cs_hash) && c == '#') || ((cs & cs_dashes) && starts(text, i, "--")) ||
            ((cs & cs_bang) && c == '!') || ((cs & cs_ampersands) && starts(text, i, "&&")) ||
            ((cs & cs_at) && c == '@') || ((cs & cs_percent) && c == '%')) {
            to_line_end(Comment);
            continue;
        }
        if (((cs & cs_ansi) && starts(text, i, "(*")) || ((cs & cs_pascal) && c == '{') ||
            ((cs & cs_c) && starts(text, i, "/*"))) {
            state = c == '(' ? ansi_block : c == '{' ? pascal_block : c_block;
            const std::size_t to = close_block(i + (state == pascal_block ? 1 : 2), state);
            style_run(i, to, Comment);
            i = to;
            continue;
        }
        // A string ends at the same quote character that opened it or at the line end, so it never
        // spans lines; with quotes "\"'" the text 'a"b' runs to the second apostrophe.
        if (language_.quotes.find(c) != std::string_view::npos) {
            std::size_t to = i + 1;
            const std::size_t eol = line_end(i);
            while (to < eol && text[to] != c)
                ++to;
            if (to < eol) ++to;
            style_run(i, to, String);
            i = to;
            continue;
        }
        const auto uc = static_cast<unsigned char>(c);
        // After a leading digit, hex digits, '.', 'x' and 'X' all extend the number, so "0x1F" and
        // "3.14" are single runs, while "1g" is the number "1" followed by the word "g".
        if (std::isdigit(uc)) {
            std::size_t to = i + 1;
            while (to < text.size() && (std::isxdigit(static_cast<unsigned char>(text[to])) ||
                                        text[to] == '.' || text[to] == 'x' || text[to] == 'X'))
                ++to;
            style_run(i, to, Number);
            i = to;
            continue;
        }
        if (is_word_char(uc)) {
            std::size_t to = i + 1;
            while (to < text.size() && is_word_char(static_cast<unsigned char>(text[to])))
                ++to;
            style_run(i, to, is_keyword(text.substr(i, to - i)) ? Keyword : Identifier);
            i = to;
            continue;
        }
        style_run(i, i + 1, Symbol);
        ++i;
    }
    // When the range ends without a line break, the state of its last line is stored too, so a
    // call that resumes at the next line still sees an open block.
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        ed->SendScintilla(QsciScintilla::SCI_SETLINESTATE, line, state);
}

} // namespace quill
