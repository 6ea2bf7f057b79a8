# Registers a GoogleTest program with CTest as one test per suite rather
# than one per test case.  Under the sanitizers most of a test's time is the
# start of its process (the runtime, Qt, the fonts), so a process per case
# spent half of ctest on starting; a suite keeps failures as easy to find.
#
# The suites are listed when ctest runs (as gtest_discover_tests' PRE_TEST
# mode does), so the build never waits on running the test programs, and
# listed again only when the program is newer than the list.

set(MVX_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/gtestsuites-list.cmake)

# mvx_gtest_suites(<target> PREFIX <prefix>)
function(mvx_gtest_suites target)
  cmake_parse_arguments(S "" "PREFIX" "" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(MVX_TEST_PROGRAM \"$<TARGET_FILE:${target}>\")
set(MVX_TEST_PREFIX \"${S_PREFIX}\")
set(MVX_TEST_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(MVX_TEST_LIST \"${list_file}\")
set(MVX_CMAKE \"${CMAKE_COMMAND}\")
if(NOT EXISTS \"\${MVX_TEST_LIST}\" OR \"\${MVX_TEST_PROGRAM}\" IS_NEWER_THAN \"\${MVX_TEST_LIST}\")
  include(\"${MVX_GTEST_SUITES_SCRIPT}\")
endif()
include(\"\${MVX_TEST_LIST}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
