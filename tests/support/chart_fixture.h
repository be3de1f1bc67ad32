// A document chart state filled the way the flowchart driver fills it: a
// region of real C++ code converted with the real converter.
#pragma once

#include "layout/chartstate.h"
#include "converters/converters.h"
#include "statement/languages.h"

#include <string>
#include <string_view>

namespace quill::fixtures {

inline document_chart_state converted_chart(std::string_view region_code) {
    static const auto registry = make_registry();
    const int language = language_of_name("cpp");
    document_chart_state chart;
    chart.language_index = language;
    chart.converter_code = converter_code_of(language);
    chart.region_code = std::string(region_code);
    parser_result result;
    registry.converter_of_language(language)->run(result, chart.region_code);
    chart.statement_xml = result.xml;
    chart.code_without_comments = result.code_text;
    chart.comments_only = result.comment_text;
    return chart;
}

} // namespace quill::fixtures
