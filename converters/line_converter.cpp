/*
 * Parses the block forms the line-oriented converters share, writing each as tags with source
 * ranges into xml while parse_block reads the lists inside. Loops, choices and block IFs open an
 * item, let close_item cover the head up to a skip mode, parse the body with parse_block, then
 * check which token stopped it. When the expected closing token is not there, they set an error
 * and return false. parse_then_part edits source for the length of one parse, and parse_do_loop
 * inserts its opening tag into xml after the body.
 */
#include "converters/line_converter.h"

#include <string>

namespace quill {

// The mark at pos, every character up to the line end, and that line end (one or two characters);
// at the end marker the count stops before it, so the marker is left for the reader.
int line_converter::continuation_len(int pos) const {
    int p = pos + 1;
    while (!is_line_end(ch(p)) && ch(p) != end_marker)
        ++p;
    if (is_line_end(ch(p))) p += line_end_len(p);
    return p - pos;
}

void line_converter::skip_stray_token() {
    set_error(errStatement);
    next_token();
}

bool line_converter::parse_loop_body(xml_kind open, int head_mode, std::uint8_t end_kind,
                                     int missing) {
    open_item(tags[open]);
    if (!close_item(head_mode)) return false;
    if (!parse_block(false)) return false;
    // The end token is checked here but not consumed: parse_loop passes it after writing the
    // closing tag, and parse_for_next first covers the NEXT line with an item of its own.
    if (token_kind == end_kind) return true;
    set_error(missing);
    return false;
}

bool line_converter::parse_loop(xml_kind open, int head_mode, std::uint8_t end_kind, int missing) {
    if (!parse_loop_body(open, head_mode, end_kind, missing)) return false;
    emit_item(tags[closing_of(open)]);
    next_token();
    return true;
}

bool line_converter::parse_for_next(int mode) {
    if (!parse_loop_body(xkFor, mode, tkNext, errNoNext)) return false;
    open_item(tags[xkForEnd]);
    if (!close_item(mode)) return false;
    next_token();
    return true;
}

bool line_converter::parse_then_part(int else_pos, char separator, std::uint8_t separator_kind) {
    // source is indexed from 0 and positions from 1, so this is the first character of the ELSE,
    // which the separator replaces in place.
    char& at = source[static_cast<size_t>(else_pos) - 1];
    const char original = at;
    at = separator;
    const bool ok = parse_block(false);
    const bool at_else = token_kind == separator_kind && token_pos == else_pos;
    // The character is put back before either result is reported, so source is restored on failure
    // as well.
    at = original;
    if (!ok) return false;
    if (!at_else) {
        set_error(errStatement);
        return false;
    }
    // The reader saw only the one-character separator; a length of four makes the token span the
    // whole ELSE again.
    token_len = 4; // the ELSE again
    return true;
}

bool line_converter::parse_choice() {
    open_item(tags[xkSwitch]);
    close_item(18);
    // Line breaks between the head and the first CASE are passed so that the check for CASE sees
    // the branch.
    while (token_kind == tkNewLine)
        next_token();
    return parse_case_branches(18);
}

bool line_converter::parse_case_branches(int head_mode) {
    if (token_kind != tkCase) {
        set_error(errNoCase);
        return false;
    }
    while (token_kind == tkCase) {
        open_item(tags[xkCase]);
        if (!close_item(head_mode)) return false;
        if (!parse_block(false)) return false;
    }
    if (token_kind == tkCaseElse) {
        emit_item(tags[xkElse]);
        next_token();
        if (token_kind != tkNewLine) {
            set_error(errNoEnter);
            return false;
        }
        if (!parse_block(false)) return false;
    }
    if (token_kind == tkEndSelect) {
        emit_item(tags[xkSwitchEnd]);
        next_token();
        return true;
    }
    set_error(errNoEndSelect);
    return false;
}

bool line_converter::parse_block_if() {
    const auto branch_ended = [this] {
        return token_kind == tkElse || token_kind == tkEndIf || token_kind == tkElseIf;
    };
    if (!parse_block(false)) return false;
    if (!branch_ended()) {
        set_error(errNoEndIf);
        return false;
    }
    int else_ifs = 0;
    while (token_kind == tkElseIf) {
        // The nested conditional's list and tag start at the "IF" of "ELSEIF".
        const int at = token_pos;
        // Example: an ELSEIF at 100 writes a list from 104 to 106 and an IF from 104, whose end is
        // left open after the '-' for close_item(20).
        xml += tags[xkStatement];
        append_number(at + 4);
        xml += '-';
        append_number(at + 6);
        xml += tags[xkIf];
        append_number(at + 4);
        xml += '-';
        if (!close_item(20)) return false;
        next_token();
        if (token_kind != tkNewLine) {
            set_error(errNoEnter);
            return false;
        }
        if (!parse_block(false)) return false;
        if (!branch_ended()) {
            set_error(errNoEndIf);
            return false;
        }
        // Counts the nested conditionals whose tags stay open until END IF.
        ++else_ifs;
    }
    if (token_kind == tkElse) {
        next_token();
        if (!parse_block(true)) return false;
        if (token_kind != tkEndIf) {
            set_error(errNoEndIf);
            return false;
        }
    }
    // Every conditional of the chain, and the false list that holds each
    // nested one, closes over END IF.
    emit_item(tags[xkIfEnd]);
    // Example: with two ELSEIFs, the first end tag closes the innermost conditional, then two
    // pairs each close a false list and the conditional that holds it.
    for (int i = 0; i < else_ifs; ++i) {
        emit_item(tags[xkStatementEnd]);
        emit_item(tags[xkIfEnd]);
    }
    next_token();
    return true;
}

// The opening tag depends on the closing line, so it is put in front of the
// body once that is known.
bool line_converter::parse_do_loop(xml_kind plain_loop, int end_mode) {
    const int first = token_pos;
    const int past = token_pos + token_len;
    next_token();
    if (token_kind != tkNewLine) {
        set_error(errNoEnter);
        return false;
    }
    // Marks where the body's tags begin, so the opening tag can go in front of them once the LOOP
    // line tells the kind.
    const size_t body_at = xml.size();
    if (!parse_block(false)) return false;
    xml_kind open = xkUnknown;
    if (token_kind == tkLoopWhile)
        open = xkDoWhile;
    else if (token_kind == tkLoopUntil)
        open = xkDoUntil;
    else if (token_kind == tkLoop)
        open = plain_loop;
    if (open == xkUnknown) {
        set_error(errNoLoop);
        return false;
    }
    // The head covers the DO keyword itself, from first up to past.
    std::string head(tags[open]);
    head += std::to_string(first);
    head += '-';
    head += std::to_string(past);
    xml.insert(body_at, head);
    // The closing item starts at the LOOP line and runs to end_mode.
    open_item(tags[closing_of(open)]);
    return close_item(end_mode);
}

} // namespace quill
