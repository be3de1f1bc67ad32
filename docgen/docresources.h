// The documentation site's stored resources, read by name: the style sheet
// ("css_file") and the overview and package detail stylesheets.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill {

inline constexpr std::string_view css_resource = "css_file";
inline constexpr std::string_view overview_xsl_resource = "p_overview_xsl_file";
inline constexpr std::string_view detail_xsl_resource = "p_detail_xsl_file";

// Every stored resource with its name.
const std::vector<std::pair<std::string_view, std::string_view>>& doc_resource_table();

// The resource's bytes; throws std::out_of_range for an unknown name.
std::string_view doc_resource(std::string_view name);

} // namespace quill
