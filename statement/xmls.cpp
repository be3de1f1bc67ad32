#include "statement/xmls.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quill {

namespace {

constexpr std::string_view error_messages[] = {
    "here should be \"in\"",
    "here should be \"done\"",
    "here should be \"WEND\"",
    "here should be \"when\"",
    "here should be \"end-while\"",
    "here should be \"do\"",
    "here should be \"of\"",
    "here should be \":\"",
    "here should be \"until\"",
    "here should be \"while\"",
    "here should be \"{\"",
    "here should be \"}\"",
    "",
    "here should be \"end if\"",
    "here should be enter",
    "here should be \"next\"",
    "here should be \"case\"",
    "here should be \"end choose\"",
    "here should be \"*/\"",
    "here should be \"loop\"",
    "here should be \"update,insert or delete \"",
    "here should be quotation mark",
    "here should be \"]\"",
    "here should be \")\"",
    "here should be \"}\"",
    "here should be \"()\" ",
    "here should be \"then\"",
    "here should be \"=\"",
    "Unexpected End Of File",
    "Error In Statement",
    "Error In Expression",
    "yeah!! NO error",
    "unknown error",
    "here should be \"end\"",
    "here should be Identifier",
    "here should be \"to\"",
    "syntax error",
    "here should be \";\"",
    "here should be \".\"",
    // Python's blocks by indentation.
    "here should be the indentation of an enclosing block",
    "here should be an indented block",
};

constexpr int max_keyword_len = 20;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Asks the kernel to back the reserved storage of a large buffer with huge
// pages. A run writes every byte of its four working texts, so on a first run
// over a large region (fresh buffers) much of the time goes to page faults;
// huge pages take one fault per 2 MB instead of one per 4 KB. Only advice: the
// buffers and their contents are the same either way.
void advise_huge_pages(std::string& text) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    if (text.capacity() < 2 * huge) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (begin + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (begin + text.capacity()) & ~(huge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)text;
#endif
}

bool kind_in(std::uint8_t kind, std::initializer_list<std::uint8_t> set) {
    return std::find(set.begin(), set.end(), kind) != set.end();
}

} // namespace

std::string_view message_of_error(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(error_messages))) return {};
    return error_messages[code];
}

size_t tsparser::bucket_of(std::string_view word) {
    const auto first = static_cast<unsigned char>(word.front());
    const auto last = static_cast<unsigned char>(word.back());
    return (word.size() * 31 + first * 7 + last) % bucket_count;
}

void tsparser::set_keywords(const keyword_entry* table, size_t count) {
    keywords.assign(table, table + count);
    keyword_high = static_cast<int>(count) - 1;
    keyword_lengths_ = 0;
    const auto listed = [](std::string_view word) {
        return !word.empty() && word.size() <= max_keyword_len;
    };
    // Counting sort by bucket, stable, so that each bucket keeps table order.
    bucket_starts_.assign(bucket_count + 1, 0);
    for (const keyword_entry& k : keywords)
        if (listed(k.word)) ++bucket_starts_[bucket_of(k.word) + 1];
    for (size_t b = 0; b < bucket_count; ++b)
        bucket_starts_[b + 1] = static_cast<std::uint16_t>(bucket_starts_[b + 1] + bucket_starts_[b]);
    bucket_entries_.assign(bucket_starts_[bucket_count], 0);
    std::vector<std::uint16_t> fill(bucket_starts_.begin(), bucket_starts_.end() - 1);
    for (size_t i = 0; i < keywords.size(); ++i) {
        const std::string_view word = keywords[i].word;
        if (!listed(word)) continue;
        bucket_entries_[fill[bucket_of(word)]++] = static_cast<std::uint16_t>(i);
        keyword_lengths_ |= 1u << word.size();
    }
}

std::string_view tsparser::token_text() const {
    if (token_pos < 1 || token_pos > source_len || token_len <= 0) return {};
    const size_t len = std::min<size_t>(token_len, source_len - token_pos + 1);
    return std::string_view(source).substr(token_pos - 1, len);
}

bool tsparser::lookup_keyword(bool to_upper) {
    std::string_view text = token_text();
    if (text.empty() || text.size() > max_keyword_len) return false;
    if ((keyword_lengths_ >> text.size() & 1u) == 0) return false;
    char buf[max_keyword_len];
    if (to_upper) {
        for (size_t i = 0; i < text.size(); ++i)
            buf[i] = upper(text[i]);
        text = std::string_view(buf, text.size());
    }
    const size_t bucket = bucket_of(text);
    for (size_t e = bucket_starts_[bucket], end = bucket_starts_[bucket + 1]; e < end; ++e) {
        const std::uint16_t i = bucket_entries_[e];
        if (keywords[i].word == text) {
            token_kind = keywords[i].kind;
            return true;
        }
    }
    return false;
}

bool tsparser::find_keyword() {
    return lookup_keyword(!case_sensitive);
}

bool tsparser::find_keyword_upper() {
    return lookup_keyword(true);
}

void tsparser::read_past_end() {
    token_pos = source_len;
    token_kind = tkEof;
    token_len = 1;
    set_error(errUnexpectedEof);
}

bool tsparser::parse_block(bool) {
    return false;
}

// The parser mostly asks for the kept tokens in order; after a look-ahead it
// steps back, and after a token it measured differently (a line break read as
// ";") it asks for a position inside a kept token, which is read afresh.
bool tsparser::take_kept_token() {
    const int pos = token_pos;
    size_t i = kept_next_;
    if (i >= kept_.size() || kept_[i].pos > pos) i = 0;
    // A few steps forward, then a search.
    for (int steps = 0; i < kept_.size() && kept_[i].pos < pos && steps < 8; ++steps)
        ++i;
    if (i < kept_.size() && kept_[i].pos < pos)
        i = static_cast<size_t>(
            std::lower_bound(kept_.begin() + static_cast<std::ptrdiff_t>(i), kept_.end(), pos,
                             [](const kept_token& t, int p) { return t.pos < p; }) -
            kept_.begin());
    kept_next_ = i;
    if (i >= kept_.size() || kept_[i].pos != pos) return false;
    const kept_token& t = kept_[i];
    token_len = t.len;
    token_kind = t.kind;
    if (t.error != no_error) set_error(t.error);
    kept_next_ = i + 1;
    return true;
}

void tsparser::read_next_token() {
    if (replaying_ && take_kept_token()) return;
    read_token();
}

// Both advance by at least one character, so that a reader that measured an
// empty token can never stall a loop.
void tsparser::next_token() {
    do {
        token_pos += std::max(token_len, 1);
        read_next_token();
    } while (token_kind == tkSpace || token_kind == tkComment || token_kind == tkDirective);
}

void tsparser::next_token_with_comments() {
    do {
        token_pos += std::max(token_len, 1);
        read_next_token();
    } while (token_kind == tkSpace || token_kind == tkDirective);
}

void tsparser::append_number(int value) {
    char buf[16];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    xml.append(buf, static_cast<size_t>(ptr - buf));
}

void tsparser::open_item(std::string_view tag) {
    xml += tag;
    append_number(token_pos);
    xml += '-';
}

void tsparser::emit_item(std::string_view tag) {
    open_item(tag);
    append_number(token_pos + token_len - 1);
}

void tsparser::emit_item_to_next(std::string_view tag) {
    open_item(tag);
    next_token();
    append_number(token_pos + token_len - 1);
}

bool tsparser::close_item(int mode) {
    const int pos = skip_to(mode);
    if (pos == 0) return false;
    append_number(pos);
    return true;
}

void tsparser::set_error(int code) {
    error_code = static_cast<std::uint8_t>(code);
    error_pos = token_pos + token_len;
}

int tsparser::skip_to(int mode) {
    const auto token_end = [this] { return token_pos + token_len - 1; };

    // Advances until the current token is one of `stop`; `fail_at` kinds record
    // `error` instead. Gives the end of the stop token.
    const auto until = [&](std::initializer_list<std::uint8_t> stop,
                           std::initializer_list<std::uint8_t> fail_at, int error) -> int {
        for (;;) {
            if (kind_in(token_kind, stop)) return token_end();
            if (kind_in(token_kind, fail_at)) {
                set_error(error);
                return 0;
            }
            next_token();
        }
    };
    // The same, but gives the end of the last token passed before the stop token.
    const auto until_before = [&](std::initializer_list<std::uint8_t> stop) -> int {
        int last_end = token_end();
        for (;;) {
            if (kind_in(token_kind, stop)) return last_end;
            last_end = token_end();
            next_token();
        }
    };
    // The same, but gives the position just before the stop token.
    const auto until_start = [&](std::initializer_list<std::uint8_t> stop,
                                 std::initializer_list<std::uint8_t> fail_at, int error) -> int {
        for (;;) {
            if (kind_in(token_kind, stop)) return token_pos - 1;
            if (kind_in(token_kind, fail_at)) {
                set_error(error);
                return 0;
            }
            next_token();
        }
    };
    // Look-ahead: advances while the next token is not in `stop`, then steps back
    // so that the last token before it is current again.
    const auto look_ahead = [&](std::initializer_list<std::uint8_t> stop) -> int {
        for (;;) {
            const int pos = token_pos, len = token_len;
            const std::uint8_t kind = token_kind;
            next_token();
            if (kind_in(token_kind, stop) || (token_pos == pos && token_len == len)) {
                token_pos = pos;
                token_len = len;
                token_kind = kind;
                return token_end();
            }
        }
    };

    switch (mode) {
    case 0:
        return until({tkThen}, {tkEof}, errNoThen);
    case 1:
        return until({tkIn}, {tkEof}, errNoIn);
    case 2:
        return until({tkDo}, {tkEof}, errNoDo);
    case 3:
        return until({tkEof, tkSemicolon, tkAnd, tkOr, tkNewLine, tkCaseEnd}, {}, 0);
    case 4: {
        int depth = 0;
        for (;;) {
            next_token();
            if (token_kind == tkOpenParen) {
                ++depth;
            } else if (token_kind == tkCloseParen) {
                if (depth == 0) break;
                --depth;
            } else if (token_kind == tkEof) {
                break;
            }
        }
        return token_end();
    }
    case 5:
        return until_before({tkEof, tkSemicolon, tkElse, tkNewLine});
    case 6:
        return until_before({tkEof, tkNewLine});
    case 7:
        return until_before({tkEof, tkSemicolon, tkNewLine});
    case 8:
        return until_before({tkEof, tkWhen});
    case 9:
        return until({tkBlockEnd, tkEof, tkSemicolon}, {}, 0);
    case 10:
    case 19:
        return until({tkSemicolon}, {tkEof}, errNoSemicolon);
    case 11:
        return until({tkThen}, {tkSemicolon, tkEof}, errNoThen);
    case 12:
        return until({tkDo}, {tkSemicolon, tkEof}, errNoDo);
    case 13:
        return until({tkOf}, {tkSemicolon, tkEof}, errNoOf);
    case 14:
        return until({tkColon, tkLabel}, {tkSemicolon, tkEof}, errNoColon);
    case 15:
        return until_start({tkCatch, tkEof, tkSemicolon, tkElse, tkEnd, tkUntil, tkFinally}, {}, 0);
    case 16:
        return until_start({tkCatch, tkSemicolon, tkEnd, tkUntil, tkFinally, tkNewLine, tkEof}, {},
                           0);
    case 17: {
        const int end = until({tkEof, tkSemicolon, tkNewLine, tkLabel}, {}, 0);
        if (token_kind == tkLabel) token_kind = tkSemicolon;
        return end;
    }
    case 18:
        return until({tkNewLine, tkEof}, {}, 0);
    case 20:
        return until({tkThen}, {tkSemicolon, tkEof, tkNewLine}, errNoThen);
    case 21:
        return until({tkThen, tkGoto}, {tkSemicolon, tkEof, tkNewLine}, errNoThen);
    case 22:
        return until({tkParenGroup}, {tkSemicolon, tkEof}, errNoParens);
    case 23:
        return until({tkLoop}, {tkSemicolon, tkEof}, errNoLoop);
    case 24:
        return until_start({tkSqlStatement}, {tkSemicolon, tkEof}, errNoSql);
    case 25:
        return look_ahead({tkEof, tkBegin, tkElse, tkEnd, tkIf, tkSet, tkWhile, tkBreak, tkUpdate,
                           tkReturn, tkContinue, tkLabel, tkGoto, tkRaise, tkSqlStatement});
    case 26:
        next_token();
        return token_end();
    case 27:
        return until_start({tkCase, tkDefault}, {tkEof, tkEndUnit}, errNoCase);
    case 28:
        return look_ahead({tkEndWhile, tkEof, tkBegin, tkElse, tkEnd, tkIf, tkWhile, tkExit,
                           tkBreak, tkEndUnit, tkLabel, tkGoto, tkEndSelect, tkSwitch, tkCase,
                           tkDefault, tkEndIf, tkSqlStatement});
    case 29:
        return until_before({tkBlockBegin, tkEof});
    case 30:
        return until({tkBlockBegin}, {tkSemicolon, tkEof}, errNoBlockBegin);
    default:
        set_error(errUnknown);
        return 0;
    }
}

void tsparser::split_comments() {
    ++text_pass_;
    code_text.reserve(source.size());
    advise_huge_pages(code_text);
    code_text = source;
    comment_text.reserve(source.size());
    advise_huge_pages(comment_text);
    comment_text.resize(source.size());
    // Written through plain pointers so that the compiler can vectorise it.
    const char* from = source.data();
    char* to = comment_text.data();
    // (GCC 12 vectorises it with an int index, not with size_t.)
    for (int i = 0, n = static_cast<int>(source.size()); i < n; ++i) {
        const char c = from[i];
        to[i] = (c == end_marker || c == '\n' || c == '\r') ? c : ' ';
    }
    token_pos = 0;
    token_len = 1;
    kept_.clear();
    kept_next_ = 0;
    do {
        token_pos += std::max(token_len, 1);
        const int pos = token_pos;
        if (keeping_) error_code = no_error;
        read_token();
        // A token is kept when reading it moved nothing but its own fields and
        // any error it recorded sits at its end, as replaying puts it.
        if (keeping_ && token_pos == pos && token_kind != tkEof &&
            (error_code == no_error || error_pos == pos + token_len) &&
            token_keepable(pos, token_len))
            kept_.push_back({pos, token_len, token_kind, error_code});
        if (token_kind == tkComment) {
            const int first = std::max(token_pos, 1);
            const int last = std::min(token_pos + token_len - 1, source_len);
            if (last >= first) {
                const auto at = static_cast<size_t>(first) - 1;
                const auto n = static_cast<size_t>(last - first + 1);
                comment_text.replace(at, n, source, at, n);
                code_text.replace(at, n, n, ' ');
            }
        }
    } while (token_kind != tkEof);
}

// The first position at or after `pos` whose character is code (neither blank
// nor part of a comment) within the original region; 0 when there is none or
// when the code left is only closing braces and semicolons. The
// line breaks and end marker appended by run() are outside the region.
int tsparser::first_code_from(int pos) const {
    const int region_end = source_len - 1 - 2 * line_break_len;
    int first = 0;
    for (int p = std::max(pos, 1); p <= region_end; ++p) {
        const unsigned char c = static_cast<unsigned char>(code_text[p - 1]);
        if (c <= ' ') continue;
        if (first == 0) first = p;
        // Closing braces and semicolons alone (the closing "}" of the routine
        // whose body was marked) leave nothing out of the chart.
        if (c != '}' && c != ';') return first;
    }
    return 0;
}

bool tsparser::run(parser_result& result, std::string_view code) {
    result.ok = false;
    const bool has_pair = code.find("\r\n") != std::string_view::npos;
    const bool has_lf = code.find('\n') != std::string_view::npos;
    source.clear();
    source.reserve(code.size() + 5);
    advise_huge_pages(source);
    source.append(code);
    if (has_pair || !has_lf) {
        line_break = '\r';
        line_break_len = 2;
        source += "\r\n\r\n";
    } else {
        line_break = '\n';
        line_break_len = 1;
        source += "\n\n";
    }
    source += end_marker;
    source_len = static_cast<int>(source.size());
    keeping_ = reuse_tokens;
    split_comments();
    keeping_ = false;
    replaying_ = reuse_tokens;
    xml.clear();
    xml.reserve(source.size());
    advise_huge_pages(xml);
    nesting = 0;
    set_error(errNone);
    ++text_pass_;
    token_pos = 1;
    token_len = 1;
    read_next_token();
    result.chart_end = 0;
    const bool parsed = parse_block(true);
    replaying_ = false;
    if (parsed) {
        set_error(errNone);
        result.ok = true;
        result.chart_end = first_code_from(token_pos);
    }
    result.message = std::string(error_message());
    result.error_position = error_pos;
    result.error_length = std::max(token_len, 5);
    // The texts move into the result; swapping hands the result's old buffers
    // back for the next run, so repeated runs allocate nothing.
    xml += end_marker;
    result.xml.swap(xml);
    result.code_text.swap(code_text);
    result.comment_text.swap(comment_text);
    xml.clear();
    code_text.clear();
    comment_text.clear();
    return result.ok;
}

// Measures a parenthesised group that starts with "(" at pos, up to its matching
// ")", for converters whose token reader needs it. Strings must read as complete
// tkString tokens, "&" as a line continuation, and "/*" as a complete comment;
// the comment stays in the text as part of the group, so that every position
// after it still indexes the region. Gives 0 when the group is not complete;
// `scanned` then gets the length of the part read before the failure.
int tsparser::match_parens(int pos, int* scanned) {
    const int saved_pos = token_pos, saved_len = token_len;
    const std::uint8_t saved_kind = token_kind;
    const auto restore = [&] {
        token_pos = saved_pos;
        token_len = saved_len;
        token_kind = saved_kind;
    };
    const auto fail = [&](int end) {
        restore();
        if (scanned) *scanned = std::max(end - pos, 1);
        return 0;
    };
    int depth = 0;
    int p = pos + 1;
    for (;;) {
        const char c = ch(p);
        if (c == '\n' || c == '\r' || c == ';' || c == end_marker) {
            token_pos = pos;
            token_len = p - pos;
            set_error(errNoCloseParen);
            return fail(p);
        }
        if (c == ')') {
            if (depth == 0) {
                restore();
                return p - pos + 1;
            }
            --depth;
            ++p;
        } else if (c == '(') {
            ++depth;
            ++p;
        } else if (c == '"' || c == '\'' || c == '&' || (c == '/' && ch(p + 1) == '*')) {
            token_pos = p;
            read_token();
            const std::uint8_t want = c == '&' ? tkSpace : c == '/' ? tkComment : tkString;
            if (token_kind != want || token_pos != p || token_len <= 0)
                return fail(token_pos == p ? p + std::max(token_len, 1) : p + 1);
            p += token_len;
        } else {
            ++p;
        }
    }
}

} // namespace quill
