# Run by ctest (see gtestsuites.cmake): lists the suites of MVX_TEST_PROGRAM
# and writes one add_test a suite into MVX_TEST_LIST.

if(NOT EXISTS "${MVX_TEST_PROGRAM}")
  file(WRITE "${MVX_TEST_LIST}"
       "add_test(\"${MVX_TEST_PREFIX}NOT_BUILT\" \"${MVX_TEST_PROGRAM}\")\n")
  return()
endif()

# Listing a sanitizer build on a loaded machine can take several seconds.
execute_process(COMMAND "${MVX_TEST_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${MVX_TEST_DIR}"
                TIMEOUT 120
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  # Written as a test that fails, so the run says which program and why.
  string(REPLACE "\n" " " errors "${errors}")
  file(WRITE "${MVX_TEST_LIST}" "add_test(\"${MVX_TEST_PREFIX}LISTING_FAILED\" \"${MVX_CMAKE}\" -E false)\n")
  message(WARNING "${MVX_TEST_PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
  return()
endif()

set(content "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends in "." (a typed or
  # parameterised suite's is followed by a comment).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_")
      continue()
    endif()
    set(name "${MVX_TEST_PREFIX}${suite}")
    string(APPEND content
      "add_test(\"${name}\" \"${MVX_TEST_PROGRAM}\" \"--gtest_filter=${suite}.*\")\n"
      "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${MVX_TEST_DIR}\")\n")
  endif()
endforeach()
if(content STREQUAL "")
  set(content "add_test(\"${MVX_TEST_PREFIX}NO_TESTS\" \"${MVX_CMAKE}\" -E false)\n")
endif()
file(WRITE "${MVX_TEST_LIST}" "${content}")
