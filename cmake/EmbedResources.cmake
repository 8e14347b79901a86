include_guard(GLOBAL)

# wendrel_embed_resources(<library> DIRECTORY <dir> FUNCTION <name>)
# Builds a static library whose function `ResourceTable <name>()` (imaging/EmbeddedResources.h)
# returns the decoded pixels of every <number>.png in <dir>. The folder is globbed again at each build, so
# added or removed pictures are picked up without re-running CMake by hand. A cross build runs the
# embedder through its emulator (Wine).
function(wendrel_embed_resources name)
  cmake_parse_arguments(ARG "" "DIRECTORY;FUNCTION" "" ${ARGN})
  if(NOT ARG_DIRECTORY OR NOT ARG_FUNCTION)
    message(FATAL_ERROR "wendrel_embed_resources(${name}): DIRECTORY and FUNCTION are required")
  endif()
  file(GLOB pictures CONFIGURE_DEPENDS ${ARG_DIRECTORY}/*.png)
  list(SORT pictures)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${name}_table.cpp)
  add_custom_command(
    OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:wendrel_resource_embedder> ${table} ${ARG_FUNCTION} ${pictures}
    DEPENDS wendrel_resource_embedder ${pictures}
    COMMENT "Embedding pictures of ${ARG_DIRECTORY}"
    VERBATIM)
  add_library(${name} STATIC ${table})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
