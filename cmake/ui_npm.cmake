# Runs one npm step in ui/ (STEP=build, test or check), installing the locked
# packages first when node_modules does not match package-lock.json. STEP
# install only installs them, in any package folder given as UI_DIR (the
# typesetting helper in tools/typst uses it too).
# Usage: cmake -DNPM=<npm> -DUI_DIR=<ui> -DSTEP=<step> -P ui_npm.cmake
cmake_minimum_required(VERSION 3.25)

# Several build folders share ui/: one step at a time, or a second `npm ci`
# would delete node_modules under a running build.
file(LOCK ${UI_DIR}/.npm.lock GUARD PROCESS TIMEOUT 900)

set(installed ${UI_DIR}/node_modules/.virelda-lock.json)
set(need_install TRUE)
if(EXISTS ${installed})
  file(SHA256 ${installed} installed_hash)
  file(SHA256 ${UI_DIR}/package-lock.json lock_hash)
  if(installed_hash STREQUAL lock_hash)
    set(need_install FALSE)
  endif()
endif()

if(need_install)
  execute_process(COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund
                  WORKING_DIRECTORY ${UI_DIR} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${UI_DIR}")
  endif()
  file(COPY_FILE ${UI_DIR}/package-lock.json ${installed})
endif()

if(STEP STREQUAL "install")
  return()
elseif(STEP STREQUAL "build")
  execute_process(COMMAND ${NPM} run build WORKING_DIRECTORY ${UI_DIR} RESULT_VARIABLE result)
elseif(STEP STREQUAL "test")
  execute_process(COMMAND ${NPM} test WORKING_DIRECTORY ${UI_DIR} RESULT_VARIABLE result)
elseif(STEP STREQUAL "check")
  execute_process(COMMAND ${NPM} run check WORKING_DIRECTORY ${UI_DIR} RESULT_VARIABLE result)
else()
  message(FATAL_ERROR "unknown step ${STEP}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "npm ${STEP} failed in ${UI_DIR}")
endif()
