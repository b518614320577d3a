# Files compiled into the program. The generator (tools/embed) writes every
# file below a folder as a byte array into a C++ table, sorted by path, that
# one function of the library answers as `std::span<const base::EmbeddedFile>`
# (src/base/embedded_files.hpp).
add_executable(virelda_embed_files ${PROJECT_SOURCE_DIR}/tools/embed/embed_files.cpp)

# virelda_embed_files(<library> FOLDER <folder> HEADER <header> FUNCTION <namespace::function>
#                     [GENERATED [AFTER <targets>...]])
# Compiles the files below FOLDER into <library>; HEADER declares FUNCTION.
# A folder in the sources is embedded again when one of its files changes. A
# GENERATED folder is made by the build (after the AFTER targets), so its
# files are unknown here: the table is made on every build and rewritten only
# when a file changed, so an unchanged folder costs no recompilation.
function(virelda_embed_files library)
  cmake_parse_arguments(ARG "GENERATED" "FOLDER;HEADER;FUNCTION" "AFTER" ${ARGN})
  string(REGEX REPLACE ".*::" "" name ${ARG_FUNCTION})
  set(table ${CMAKE_CURRENT_BINARY_DIR}/${name}_table.cpp)
  set(command virelda_embed_files ${ARG_FOLDER} ${table} ${ARG_HEADER} ${ARG_FUNCTION})
  if(ARG_GENERATED)
    add_custom_target(${library}_${name}
      COMMAND ${command}
      BYPRODUCTS ${table}
      COMMENT "Embedding the files of ${ARG_FOLDER}"
      VERBATIM)
    add_dependencies(${library} ${library}_${name})
    foreach(after ${ARG_AFTER})
      if(TARGET ${after})
        add_dependencies(${library}_${name} ${after})
      endif()
    endforeach()
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARG_FOLDER}/*)
    add_custom_command(OUTPUT ${table}
      COMMAND ${command}
      DEPENDS virelda_embed_files ${files}
      COMMENT "Embedding the files of ${ARG_FOLDER}"
      VERBATIM)
  endif()
  target_sources(${library} PRIVATE ${table})
  # The table changes with the files, not with the library's own sources.
  set_source_files_properties(${table} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
