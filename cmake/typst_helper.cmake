# The typesetting helper (tools/typst): its locked packages are installed into
# tools/typst/node_modules with `npm ci --ignore-scripts` when they are missing
# or older than the lock file, under the same file lock as the interface's.
# Targets that typeset depend on virelda_typst_helper.
find_program(VIRELDA_NPM npm)
if(NOT VIRELDA_NPM)
  message(WARNING "npm not found: the typesetting helper (tools/typst) is not installed")
  return()
endif()

set(VIRELDA_TYPST_DIR ${PROJECT_SOURCE_DIR}/tools/typst)
set(VIRELDA_TYPST_STAMP ${CMAKE_BINARY_DIR}/typst/install.stamp)
add_custom_command(
  OUTPUT ${VIRELDA_TYPST_STAMP}
  COMMAND ${CMAKE_COMMAND} -DNPM=${VIRELDA_NPM} -DUI_DIR=${VIRELDA_TYPST_DIR} -DSTEP=install
          -P ${PROJECT_SOURCE_DIR}/cmake/ui_npm.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${VIRELDA_TYPST_STAMP}
  DEPENDS ${VIRELDA_TYPST_DIR}/package.json ${VIRELDA_TYPST_DIR}/package-lock.json
          ${PROJECT_SOURCE_DIR}/cmake/ui_npm.cmake
  COMMENT "Installing the typesetting helper's packages (tools/typst)"
  USES_TERMINAL
  VERBATIM)
add_custom_target(virelda_typst_helper ALL DEPENDS ${VIRELDA_TYPST_STAMP})
