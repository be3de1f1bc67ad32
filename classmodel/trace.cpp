/*
 * One process-wide sink function receives trace lines: set_trace_sink replaces it, trace_line
 * forwards only while it is set, and trace_switch_given scans the arguments for the switch.
 */
#include "classmodel/trace.h"

#include "classmodel/model.h"

namespace quill {

namespace {
// A function-local static is built on first use, so it is ready before any caller.
std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> s;
    return s;
}
} // namespace

void set_trace_sink(std::function<void(std::string_view)> s) {
    sink() = std::move(s);
}

bool trace_enabled() {
    return static_cast<bool>(sink());
}

void trace_line(std::string_view line) {
    if (sink()) sink()(line);
}

bool trace_switch_given(const std::vector<std::string>& arguments) {
    for (const std::string& a : arguments) {
        // The length check allows exactly one prefix character; "-traceon" is 8 characters, 7 plus
        // 1.
        if (a.size() == trace_switch.size() + 1 && (a[0] == '-' || a[0] == '/') &&
            fold_case(std::string_view(a).substr(1)) == trace_switch)
            return true;
    }
    return false;
}

} // namespace quill
