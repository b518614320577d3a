# One static library per subsystem folder, built from every source file in it,
# so a new module needs no edit of a build file.
function(virelda_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # an empty folder joins the build with its first source file
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  virelda_unity(${name})
endfunction()

# With VIRELDA_UNITY (scripts/test turns it on) a library is compiled sixteen
# source files at a time: the standard library, JSON and our own headers are
# parsed, and their templates compiled, once per group instead of once per
# file, which halves a cold build. Names in a file's anonymous namespace must
# therefore be unique within its library.
function(virelda_unity target)
  if(VIRELDA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# One test program per folder, `<folder>_tests`, from every *_test.cpp file in
# tests/<folder>, linked to the folder's library: compiling the test framework
# and linking the library stack once per folder, not once per file, is what
# keeps a build on two cores short. Files named in VIRELDA_THREADED_TESTS (as
# <folder>_<stem>) go into `<folder>_threaded_tests` instead, and a folder named
# there whole keeps one program; both carry the label "threaded", so that
# ThreadSanitizer builds and runs only them. The targets of a folder are kept in
# the global property VIRELDA_TEST_TARGETS_<folder>.
function(virelda_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  set(plain_sources)
  set(threaded_sources)
  foreach(test_source ${tests})
    get_filename_component(stem ${test_source} NAME_WE)
    if(folder IN_LIST VIRELDA_THREADED_TESTS OR ${folder}_${stem} IN_LIST VIRELDA_THREADED_TESTS)
      list(APPEND threaded_sources ${test_source})
    else()
      list(APPEND plain_sources ${test_source})
    endif()
  endforeach()
  if(folder IN_LIST VIRELDA_THREADED_TESTS)
    virelda_test_program(${folder} ${folder}_tests threaded "${threaded_sources}" "${ARG_LINK}")
    return()
  endif()
  if(plain_sources)
    virelda_test_program(${folder} ${folder}_tests "" "${plain_sources}" "${ARG_LINK}")
  endif()
  if(threaded_sources)
    virelda_test_program(${folder} ${folder}_threaded_tests threaded "${threaded_sources}" "${ARG_LINK}")
  endif()
endfunction()

function(virelda_test_program folder target labels sources links)
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${links} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    VIRELDA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    VIRELDA_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata")
  # Under the sanitizers the tests' own code is compiled without optimising,
  # which halves its compile time; the libraries it calls are optimised.
  if(VIRELDA_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  virelda_precompile_test_headers(${target})
  if(labels)
    set_property(GLOBAL APPEND PROPERTY VIRELDA_THREADED_TARGETS ${target})
  endif()
  set_property(GLOBAL APPEND PROPERTY VIRELDA_TEST_TARGETS_${folder} ${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS "${labels}")
endfunction()

# The test framework and the JSON and formatting libraries are parsed once per
# test program instead of once per test file.
function(virelda_precompile_test_headers target)
  target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp> <fmt/format.h>
    <filesystem> <string> <string_view> <vector> <map> <optional> <expected>)
endfunction()

# In the build folder a program finds the data and models that come with it
# through a link to the sources' resources folder, as an installed program
# finds the folder beside itself.
function(virelda_link_resources)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/resources ${CMAKE_CURRENT_BINARY_DIR}/resources SYMBOLIC)
endfunction()
