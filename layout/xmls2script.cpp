/*
 * Supplies the reading steps of txml2script's layout walks. load_document copies the document's
 * XML and converter code and counts the nesting levels. start_walk trims the XML, appends
 * end_marker and reads the first item. Items are read one at a time at read_pos through
 * xml_reader, which leaves the kind, length and payload in members that advance and collapse move
 * forward.
 */
#include "layout/xmls2script.h"

#include "layout/layout_walk.h"

#include <algorithm>

namespace quill {

namespace layout {

bool is_compound(xml_kind k) {
    switch (k) {
    case xkIf:
    case xkSwitch:
    case xkFor:
    case xkDoUntil:
    case xkUntilDo:
    case xkDoWhile:
    case xkWhileDo:
    case xkLoop:
    case xkTry:
        return true;
    default:
        return false;
    }
}

// The status reported when the closing item of an opening kind is never found. Kinds not listed,
// xkTry among them, fall to lsOutOfPlace.
std::uint8_t collapse_failure(xml_kind opening) {
    switch (opening) {
    case xkIf:
        return lsNoIfEnd;
    case xkSwitch:
        return lsNoSwitchEnd;
    case xkFor:
        return lsNoForEnd;
    case xkDoUntil:
        return lsNoDoUntilEnd;
    case xkUntilDo:
        return lsNoUntilDoEnd;
    case xkDoWhile:
        return lsNoDoWhileEnd;
    case xkWhileDo:
        return lsNoWhileDoEnd;
    case xkLoop:
        return lsNoLoopEnd;
    case xkExcept:
        return lsNoExceptEnd;
    default:
        return lsOutOfPlace;
    }
}

} // namespace layout

txml2script::txml2script() = default;
txml2script::~txml2script() = default;

// Records read_pos along with the code, so status_pos points at the item where the walk stopped.
void txml2script::set_status(std::uint8_t code) {
    status = code;
    status_pos = read_pos;
}

bool txml2script::start_walk() {
    prepare_xml();
    status = lsOk;
    read_pos = 1;
    read_item();
    if (item_kind == xkStatement) return true;
    set_status(lsNoList);
    return false;
}

void txml2script::prepare_xml() {
    size_t first = 0, last = xml.size();
    while (first < last && static_cast<unsigned char>(xml[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(xml[last - 1]) <= ' ')
        --last;
    xml = xml.substr(first, last - first);
    xml += end_marker;
}

void txml2script::read_item() {
    xml_reader r(xml);
    r.read_pos = read_pos;
    r.read();
    item_kind = r.kind;
    item_len = r.len;
    // End and stray items leave the previous payload in place.
    if (r.kind != xkEnd && r.kind != xkStray) payload.assign(r.payload);
}

void txml2script::advance() {
    do {
        // item_len steps past the current item, and comment items are skipped.
        read_pos += item_len;
        read_item();
    } while (item_kind == xkComment);
}

bool txml2script::collapse(xml_kind closing) {
    const xml_kind opening = opening_of(closing);
    if (opening == xkUnknown) {
        set_status(lsOutOfPlace);
        return false;
    }
    // Keeps the opening payload's text before its first dash and joins it to the closing payload's
    // text after its first dash: opening "12-30" and closing "45-58" give "12-58".
    const size_t dash = payload.find('-');
    const std::string start = dash == std::string::npos ? std::string() : payload.substr(0, dash);
    int depth = 0;
    for (;;) {
        advance();
        if (item_kind == xkEnd) return false;
        // Nested items of the same opening kind raise depth, so only the matching closing item
        // ends the skip. Reaching the end of the text returns false.
        if (item_kind == opening) {
            ++depth;
        } else if (item_kind == closing) {
            if (depth == 0) break;
            --depth;
        }
    }
    const size_t end_dash = payload.find('-');
    std::string end = end_dash == std::string::npos ? payload : payload.substr(end_dash + 1);
    payload = start + "-" + end;
    return true;
}

int txml2script::count_levels() {
    xml_reader r(xml);
    r.read_pos = 1;
    r.read();
    int depth = 0, deepest = 0;
    while (r.kind != xkEnd) {
        if (r.kind == xkStatement) deepest = std::max(deepest, ++depth);
        if (r.kind == xkStatementEnd && depth > 0) --depth;
        r.advance();
    }
    // The result is at least 1, so a text with no list still counts one level. An unmatched end
    // never drives depth below zero.
    return std::max(deepest, 1);
}

bool txml2script::load_document(document_chart_state& document) {
    language = static_cast<std::uint8_t>(document.converter_code);
    xml = document.statement_xml;
    document.level_count = count_levels();
    // level_count is stored even when the result is false.
    return document.converter_code != 0 && !xml.empty();
}

} // namespace quill
