# The web interface: `npm ci` when ui/node_modules is missing or older than the
# lock file, then `vite build` into ui/dist. Every build folder shares ui/, so the
# steps run under one file lock (see ui_npm.cmake). Other targets that need the
# built page depend on the target virelda_ui or on the file ${VIRELDA_UI_STAMP}.
find_program(VIRELDA_NPM npm)
if(NOT VIRELDA_NPM)
  message(WARNING "npm not found: the interface (ui/dist) is not built")
  return()
endif()

set(VIRELDA_UI_SOURCE ${PROJECT_SOURCE_DIR}/ui)
set(VIRELDA_UI_DIST ${VIRELDA_UI_SOURCE}/dist)
set(VIRELDA_UI_STAMP ${CMAKE_BINARY_DIR}/ui/dist.stamp)

file(GLOB_RECURSE ui_inputs CONFIGURE_DEPENDS
  ${VIRELDA_UI_SOURCE}/src/*
  ${VIRELDA_UI_SOURCE}/public/*)
list(APPEND ui_inputs
  ${VIRELDA_UI_SOURCE}/index.html
  ${VIRELDA_UI_SOURCE}/package.json
  ${VIRELDA_UI_SOURCE}/package-lock.json
  ${VIRELDA_UI_SOURCE}/vite.config.ts
  ${VIRELDA_UI_SOURCE}/svelte.config.js
  ${VIRELDA_UI_SOURCE}/tsconfig.json)
list(FILTER ui_inputs EXCLUDE REGEX "\\.test\\.ts$")

add_custom_command(
  OUTPUT ${VIRELDA_UI_STAMP}
  COMMAND ${CMAKE_COMMAND} -DNPM=${VIRELDA_NPM} -DUI_DIR=${VIRELDA_UI_SOURCE} -DSTEP=build
          -P ${PROJECT_SOURCE_DIR}/cmake/ui_npm.cmake
  COMMAND ${CMAKE_COMMAND} -E touch ${VIRELDA_UI_STAMP}
  DEPENDS ${ui_inputs} ${PROJECT_SOURCE_DIR}/cmake/ui_npm.cmake
  COMMENT "Building the interface (ui/dist)"
  USES_TERMINAL
  VERBATIM)
add_custom_target(virelda_ui ALL DEPENDS ${VIRELDA_UI_STAMP})

enable_testing()
add_test(NAME ui_unit_tests
         COMMAND ${CMAKE_COMMAND} -DNPM=${VIRELDA_NPM} -DUI_DIR=${VIRELDA_UI_SOURCE} -DSTEP=test
                 -P ${PROJECT_SOURCE_DIR}/cmake/ui_npm.cmake)
set_tests_properties(ui_unit_tests PROPERTIES TIMEOUT 300)
# The Svelte and TypeScript type check of every component, module and test.
add_test(NAME ui_type_check
         COMMAND ${CMAKE_COMMAND} -DNPM=${VIRELDA_NPM} -DUI_DIR=${VIRELDA_UI_SOURCE} -DSTEP=check
                 -P ${PROJECT_SOURCE_DIR}/cmake/ui_npm.cmake)
set_tests_properties(ui_type_check PROPERTIES TIMEOUT 300)
