# The rooms of the source tree and the rooms each may include. A dependency only
# points down: a library never includes a header of a room above it. Every
# build runs cmake/check_rooms.cmake over the sources, and a wrong or unqualified
# include fails the build.
set(QUILL_ROOM_RULES
  "text:"
  "office:text"
  "statement:text"
  "converters:statement,text"
  "layout:statement,text"
  "layout/gui:layout,statement,text"
  "export:office,layout,statement,text"
  "classmodel:text"
  "diagramlayout:"
  "xmi:classmodel,text"
  "docgen:xmi,classmodel,diagramlayout,text"
  "site:explorer,converters,export,office,layout,statement,text"
  "editor:layout,statement,text"
  "explorer:editor,layout,statement,text"
  "find:editor,layout,statement,text"
  "printing:editor,layout,statement,text"
  "exportui:find,editor,export,office,layout,statement,text"
  "flowchart:layout/gui,layout,statement,text"
  "boxview:editor,export,layout/gui,layout,statement,text"
  "classdiagram:boxview,xmi,diagramlayout,classmodel,editor,export,office,layout/gui,layout,statement,text"
  "docgen/gui:docgen,classdiagram,boxview,xmi,diagramlayout,classmodel,editor,export,office,layout/gui,layout,statement,text"
  "workspace:classdiagram,xmi,diagramlayout,classmodel,exportui,boxview,flowchart,printing,find,explorer,editor,export,office,layout/gui,layout,converters,statement,text"
  "app:*"
  "tests:*"
  "bench:*"
  "fuzz:*"
)

file(GLOB_RECURSE _quill_room_sources CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/*.h ${PROJECT_SOURCE_DIR}/*.cpp)
list(FILTER _quill_room_sources EXCLUDE REGEX "/build[^/]*/|/\\.")
list(JOIN QUILL_ROOM_RULES "|" _quill_room_rules)
set(_quill_room_stamp ${PROJECT_BINARY_DIR}/rooms.checked)
add_custom_command(
  OUTPUT ${_quill_room_stamp}
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DRULES=${_quill_room_rules}"
          -P ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${_quill_room_stamp}
  DEPENDS ${_quill_room_sources} ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake
          ${PROJECT_SOURCE_DIR}/cmake/rooms.cmake
  COMMENT "Checking that includes point down"
  VERBATIM)
add_custom_target(check_rooms ALL DEPENDS ${_quill_room_stamp})
