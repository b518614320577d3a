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
endfunction()

# One test program per *_test.cpp file in tests/<folder>, each linked to the
# folder's library; those named in VIRELDA_THREADED_TESTS (by folder or by
# program) are labelled "threaded".
function(virelda_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  foreach(test_source ${tests})
    get_filename_component(stem ${test_source} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${test_source})
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE ${ARG_LINK} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
      VIRELDA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
      VIRELDA_TESTDATA="${PROJECT_SOURCE_DIR}/../shared/testdata")
    set(labels)
    if(folder IN_LIST VIRELDA_THREADED_TESTS OR target IN_LIST VIRELDA_THREADED_TESTS)
      set(labels threaded)
      set_property(GLOBAL APPEND PROPERTY VIRELDA_THREADED_TARGETS ${target})
    endif()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600 LABELS "${labels}")
  endforeach()
endfunction()

# In the build folder a program finds the data and models that come with it
# through a link to the sources' resources folder, as an installed program
# finds the folder beside itself.
function(virelda_link_resources)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/resources ${CMAKE_CURRENT_BINARY_DIR}/resources SYMBOLIC)
endfunction()
