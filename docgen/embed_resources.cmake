# Writes OUTPUT, a C++ source that holds each file of FILES (a ";"-list of
# NAME=PATH) as a named resource, byte for byte.
set(_body "")
foreach(_entry IN LISTS FILES)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ ${_entry})
  set(_name ${CMAKE_MATCH_1})
  file(READ ${CMAKE_MATCH_2} _hex HEX)
  string(REGEX REPLACE "(..)" "'\\\\x\\1'," _bytes "${_hex}")
  string(APPEND _body "constexpr char ${_name}_bytes[] = {${_bytes}};\n")
  list(APPEND _table "    {\"${_name}\", std::string_view(${_name}_bytes, sizeof ${_name}_bytes)},\n")
endforeach()
list(JOIN _table "" _table)
file(WRITE ${OUTPUT}.tmp
"// Generated from docgen/resources by docgen/embed_resources.cmake.
#include \"docgen/docresources.h\"

namespace quill {
namespace {
${_body}
} // namespace

const std::vector<std::pair<std::string_view, std::string_view>>& doc_resource_table() {
    static const std::vector<std::pair<std::string_view, std::string_view>> table = {
${_table}    };
    return table;
}

} // namespace quill
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
