// The program-wide trace: the class model and its importers write lines about
// what they do; a window shows them when the program was started with the
// switch "-traceon" (or "/traceon"), and without a sink they are dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

inline constexpr std::string_view trace_switch = "traceon";

// Where trace lines go; an empty function drops them.
void set_trace_sink(std::function<void(std::string_view)> sink);
bool trace_enabled();
void trace_line(std::string_view line);

// True when an argument is "traceon" after "-" or "/", in any letter case.
bool trace_switch_given(const std::vector<std::string>& arguments);

} // namespace quill
