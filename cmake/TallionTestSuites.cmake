# Run at build time for a test program: lists its cases that FILTER selects and writes to
# OUTPUT one CTest test per test suite, named <NAME>.<suite>, which runs the suite's cases
# in one process; a suite of more cases starts earlier, as CTest has no times yet to order
# a fresh build folder by.
# Arguments: NAME (the program's), PROGRAM, FILTER (GoogleTest's), OUTPUT,
# WORKING_DIRECTORY, LABEL, TIMEOUT.
execute_process(COMMAND ${PROGRAM} --gtest_list_tests --gtest_filter=${FILTER}
                WORKING_DIRECTORY ${WORKING_DIRECTORY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}")
endif()

# The part of the filter after its "-": the cases every suite leaves out.
set(excluded "")
string(FIND "${FILTER}" "-" dash)
if(dash GREATER -1)
  string(SUBSTRING "${FILTER}" ${dash} -1 excluded)
endif()

string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(enabled 0)
set(script "")
macro(add_suite)
  if(suite AND enabled GREATER 0)
    string(APPEND script
      "add_test([==[${NAME}.${suite}]==] [==[${PROGRAM}]==] "
      "[==[--gtest_filter=${suite}.*${excluded}]==])\n"
      "set_tests_properties([==[${NAME}.${suite}]==] PROPERTIES LABELS [==[${LABEL}]==] "
      "TIMEOUT ${TIMEOUT} COST ${enabled} WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==])\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    add_suite()
    set(suite "${CMAKE_MATCH_1}")
    set(enabled 0)
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    endif()
  elseif(line MATCHES "^  ([^ ]+)" AND NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
    math(EXPR enabled "${enabled} + 1")
  endif()
endforeach()
add_suite()
file(WRITE "${OUTPUT}" "${script}")
