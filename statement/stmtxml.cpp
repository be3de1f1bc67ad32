/*
 * Reads and checks the flat statement XML. Tag texts map case-insensitively to kinds, and a table
 * pairs each compound's opening and closing kinds. xml_reader walks the text one item at a time by
 * 1-based position: read fills kind, len and payload, and advance moves on by len while skipping
 * comments. collapse and check_statement_xml are built on that walk, the checker keeping a stack
 * of open constructs. readable_xml only reformats the text for display.
 */
#include "statement/stmtxml.h"

#include <charconv>
#include <vector>

namespace quill {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// lower_tag must already be lowercase; every entry of tags is.
bool equal_lower(std::string_view text, std::string_view lower_tag) {
    if (text.size() != lower_tag.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (lower(text[i]) != lower_tag[i]) return false;
    return true;
}

struct pair_entry {
    xml_kind open;
    xml_kind close;
};

// Used in both directions by opening_of and closing_of. Kinds such as case, else, catch and
// finally have no entry, so they map to xkUnknown.
constexpr pair_entry pairs[] = {
    {xkStatement, xkStatementEnd},
    {xkIf, xkIfEnd},
    {xkSwitch, xkSwitchEnd},
    {xkFor, xkForEnd},
    {xkDoUntil, xkDoUntilEnd},
    {xkUntilDo, xkUntilDoEnd},
    {xkDoWhile, xkDoWhileEnd},
    {xkWhileDo, xkWhileDoEnd},
    {xkExcept, xkExceptEnd},
    {xkLoop, xkLoopEnd},
    {xkTry, xkTryEnd},
};

// Only digits are accepted, so a sign or space fails before from_chars. A value too large for int
// makes from_chars report an error, so "99999999999" fails as well.
bool parse_number(std::string_view text, int& value) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

} // namespace

xml_kind kind_of_tag(std::string_view tag_text) {
    for (int k = 0; k < tag_count; ++k)
        if (equal_lower(tag_text, tags[k])) return static_cast<xml_kind>(k);
    return xkUnknown;
}

xml_kind opening_of(xml_kind closing) {
    for (const auto& p : pairs)
        if (p.close == closing) return p.open;
    return xkUnknown;
}

xml_kind closing_of(xml_kind opening) {
    for (const auto& p : pairs)
        if (p.open == opening) return p.close;
    return xkUnknown;
}

bool parse_range(std::string_view payload, position_range& range) {
    size_t dash = payload.find('-');
    // For "12-40" the dash is at 2, giving start 12 and end 40. "-5", "5-" and "12-3" fail, and
    // "3-4-5" fails because "4-5" is not all digits. On any failure, range keeps its old value.
    if (dash == std::string_view::npos || dash == 0 || dash + 1 >= payload.size()) return false;
    position_range r;
    if (!parse_number(payload.substr(0, dash), r.start)) return false;
    if (!parse_number(payload.substr(dash + 1), r.end)) return false;
    if (r.end < r.start) return false;
    range = r;
    return true;
}

// For "<if>1-5<statement>…" with read_pos 1: p stops on the '>' at position 4, the tag is "<if>",
// and q stops on the next '<' at position 8. The payload is then "1-5" and len is 7, so the next
// item starts at position 8.
void xml_reader::read() {
    payload = {};
    const int size = static_cast<int>(text_.size());
    char c = at(read_pos);
    if (c == end_marker) {
        kind = xkEnd;
        len = 1;
        return;
    }
    if (c != '<') {
        kind = xkStray;
        len = 1;
        return;
    }
    // Find ">" before the end marker.
    int p = read_pos + 1;
    while (p <= size && text_[p - 1] != '>' && text_[p - 1] != end_marker)
        ++p;
    // If no '>' comes first, len reaches only up to the end marker, or past the text, so the next
    // read gives xkEnd.
    if (p > size || text_[p - 1] != '>') {
        kind = xkStray;
        len = p - read_pos;
        return;
    }
    // A well-formed but unlisted tag still yields its payload and length, as xkUnknown.
    kind = kind_of_tag(text_.substr(read_pos - 1, p - read_pos + 1));
    int q = p + 1;
    while (q <= size && text_[q - 1] != '<' && text_[q - 1] != end_marker)
        ++q;
    payload = text_.substr(p, q - p - 1);
    len = q - read_pos;
}

void xml_reader::advance() {
    // len must still hold the current item's length; the reader starts with len 1.
    do {
        read_pos += len;
        read();
    } while (kind == xkComment);
}

bool xml_reader::collapse(xml_kind closing, std::string& range) {
    const xml_kind opening = opening_of(closing);
    if (opening == xkUnknown) return false;
    // The start is taken from the item current at the call, so the opening item must be current.
    // It is left empty when that payload has no dash.
    const size_t first_dash = payload.find('-');
    const std::string_view start =
        first_dash == std::string_view::npos ? std::string_view{} : payload.substr(0, first_dash);
    int depth = 0;
    for (;;) {
        advance();
        if (kind == xkEnd) return false;
        // Only items of this same pair change the depth; every other kind is passed over.
        if (kind == opening) {
            ++depth;
        } else if (kind == closing) {
            if (depth == 0) break;
            --depth;
        }
    }
    size_t dash = payload.find('-');
    // For "<for>3-9 … </for>20-25" the range is "3-25". A closing payload without a dash is used
    // whole. On success the reader stays on the closing item.
    std::string_view end = dash == std::string_view::npos ? payload : payload.substr(dash + 1);
    range.assign(start);
    range += '-';
    range += end;
    return true;
}

namespace {

// One open construct of the grammar check.
enum class frame_state : std::uint8_t {
    list,          // inside a statement list, expecting statements or "</statement>"
    if_after_list, // "<if>" after its first list: second list or "</if>"
    if_done,       // "<if>" after its second list: "</if>"
    switch_branch, // "<switch>": expecting a branch label or (after one branch) "</switch>"
    branch_label,  // after "<case/>", "<else/>", "<catch/>" or "<finally/>": a list
    loop_body,     // a loop head: expecting its body list
    loop_done,     // a loop after its body: expecting its closing tag
    try_body,      // "<try>": expecting its guarded list
    try_handlers,  // "<try>" after a list: a handler or "</try>"
    except_body,   // "<except>": anything up to the matching "</except>"
    if_head,       // "<if>": expecting its first list
};

// construct tells a branch_label frame whether to return to a switch or a try, and tells loop_done
// which closing tag to require.
struct frame {
    frame_state state;
    xml_kind construct; // the opening kind of the construct
};

// These items open nothing, so they stay in the current list.
bool is_leaf(xml_kind k) {
    switch (k) {
    case xkCode:
    case xkFunction:
    case xkLabel:
    case xkGoto:
    case xkBreak:
    case xkContinue:
    case xkReturn:
    case xkExit:
        return true;
    default:
        return false;
    }
}

bool is_loop(xml_kind k) {
    return k == xkFor || k == xkWhileDo || k == xkUntilDo || k == xkDoWhile || k == xkDoUntil ||
           k == xkLoop;
}

} // namespace

bool check_statement_xml(std::string_view text, std::string* why) {
    auto fail = [&](const xml_reader& r, const char* what) {
        if (why) *why = std::string(what) + " at " + std::to_string(r.read_pos);
        return false;
    };
    xml_reader r(text);
    // The first item is read with read, not advance, so a comment is not skipped there: the text
    // must begin with "<statement>".
    r.read_pos = 1;
    r.read();
    if (r.kind != xkStatement) return fail(r, "no statement list at the start");
    std::vector<frame> stack;
    // Counts the "<except>" items nested inside the open except body; it is reset each time an
    // except body is pushed.
    int except_depth = 0;
    bool done = false;
    // Called when a statement list has just been closed: moves the parent on.
    auto list_closed = [&]() {
        if (stack.empty()) {
            done = true;
            return;
        }
        // The frame on top is the parent of the list just popped. For
        // "<if><statement>…</statement><statement>…</statement></if>", it moves from if_head to
        // if_after_list and then to if_done.
        frame& f = stack.back();
        switch (f.state) {
        case frame_state::if_head:
            f.state = frame_state::if_after_list;
            break;
        case frame_state::if_after_list:
            f.state = frame_state::if_done;
            break;
        case frame_state::branch_label:
            f.state =
                f.construct == xkSwitch ? frame_state::switch_branch : frame_state::try_handlers;
            break;
        case frame_state::loop_body:
            f.state = frame_state::loop_done;
            break;
        case frame_state::try_body:
            f.state = frame_state::try_handlers;
            break;
        default:
            break;
        }
    };
    // The outermost list gets its own frame, so popping it leaves the stack empty and list_closed
    // sets done.
    stack.push_back({frame_state::list, xkStatement});
    for (;;) {
        r.advance();
        if (r.kind == xkEnd) break;
        // Once the outermost list is closed, only the end marker may follow.
        if (done) return fail(r, "text after the outermost list");
        if (r.kind == xkUnknown) return fail(r, "unknown tag");
        if (r.kind == xkStray) return fail(r, "stray text");
        position_range range;
        // Every item is checked here, closing tags and items inside except bodies included.
        if (!parse_range(r.payload, range)) return fail(r, "payload is not a position range");
        frame& f = stack.back();
        const xml_kind k = r.kind;
        // An except body is not parsed. Only nested "<except>"/"</except>" are counted, until the
        // "</except>" at depth 0 pops the frame.
        if (f.state == frame_state::except_body) {
            if (k == xkExcept) ++except_depth;
            if (k == xkExceptEnd) {
                if (except_depth == 0) {
                    stack.pop_back();
                } else {
                    --except_depth;
                }
            }
            continue;
        }
        // States that expect a statement list next.
        const bool wants_list =
            f.state == frame_state::if_head || f.state == frame_state::branch_label ||
            f.state == frame_state::loop_body || f.state == frame_state::try_body;
        // A list is pushed as a child, and the parent's state moves on only when that list closes,
        // through list_closed.
        if (wants_list) {
            if (k != xkStatement) return fail(r, "a statement list was expected");
            stack.push_back({frame_state::list, xkStatement});
            continue;
        }
        switch (f.state) {
        case frame_state::list:
            if (k == xkStatementEnd) {
                stack.pop_back();
                list_closed();
            } else if (is_leaf(k)) {
                // nothing to open
            } else if (k == xkIf) {
                stack.push_back({frame_state::if_head, xkIf});
            } else if (k == xkSwitch) {
                stack.push_back({frame_state::switch_branch, xkSwitch});
            } else if (is_loop(k)) {
                stack.push_back({frame_state::loop_body, k});
            } else if (k == xkTry) {
                stack.push_back({frame_state::try_body, xkTry});
            } else if (k == xkExcept) {
                except_depth = 0;
                stack.push_back({frame_state::except_body, xkExcept});
            } else {
                return fail(r, "item out of place in a statement list");
            }
            break;
        case frame_state::if_after_list:
            // The second list of an if is optional; "</if>" may follow the first one directly.
            if (k == xkStatement) {
                stack.push_back({frame_state::list, xkStatement});
            } else if (k == xkIfEnd) {
                stack.pop_back();
            } else {
                return fail(r, "\"</if>\" expected");
            }
            break;
        case frame_state::if_done:
            if (k != xkIfEnd) return fail(r, "\"</if>\" expected");
            stack.pop_back();
            break;
        case frame_state::switch_branch:
            // After a branch's list closes, list_closed returns here, so any number of branch
            // labels can follow.
            if (k == xkCase || k == xkElse) {
                f.state = frame_state::branch_label;
            } else if (k == xkSwitchEnd) {
                // An empty switch body ("switch (x) { }") has no branches.
                stack.pop_back();
            } else {
                return fail(r, "a branch or \"</switch>\" expected");
            }
            break;
        case frame_state::loop_done:
            // closing_of maps the loop's opening kind, so "<for>" must end with "</for>", "<loop>"
            // with "</loop>", and so on.
            if (k != closing_of(f.construct)) return fail(r, "loop closing tag expected");
            stack.pop_back();
            break;
        case frame_state::try_handlers:
            // Any number of handlers is accepted, and "</try>" with no handler at all is too.
            if (k == xkCatch || k == xkFinally) {
                f.state = frame_state::branch_label;
            } else if (k == xkTryEnd) {
                stack.pop_back();
            } else {
                return fail(r, "a handler or \"</try>\" expected");
            }
            break;
        default:
            return fail(r, "unexpected state");
        }
    }
    // The end marker came while a list was still open.
    if (!done) return fail(r, "end marker inside an open statement list");
    return true;
}

// For "<if>1-5<statement>6-9" followed by the end marker, the result is
// "<if>1-5\n<statement>6-9\n\1\n". A break goes before each '<' not already at a line start and
// before the marker, and a final '\n' is always added.
std::string readable_xml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '<' && !out.empty() && out.back() != '\n') out += '\n';
        if (c == end_marker) {
            if (!out.empty() && out.back() != '\n') out += '\n';
            out += "\\1";
            continue;
        }
        out += c;
    }
    out += '\n';
    return out;
}

} // namespace quill
