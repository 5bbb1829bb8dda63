# One static library per source folder; every folder includes from the tree's root.
function(tallion_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

# Seconds one GoogleTest case may run: a hung case fails then instead of holding up the
# whole run. The slowest take about 20 s under the sanitizers on a busy machine.
set(TALLION_TEST_CASE_TIMEOUT 600 CACHE STRING "Seconds each GoogleTest case may run under CTest")
# Seconds the cases of one test suite may run together.
set(TALLION_TEST_SUITE_TIMEOUT 1500 CACHE STRING "Seconds each GoogleTest suite may run under CTest")

# Test programs whose cases drive a headless browser run those cases in this many parts, each
# part one process that starts its browser once and hands it from case to case (a browser's
# start costs more than most cases), the parts side by side.
set(TALLION_BROWSER_TEST_PARTS 4 CACHE STRING "Processes the browser cases of a test program run in")

# The cases of a test program that filter selects, one CTest test per test suite
# (<program>.<suite>): a suite's cases share a process, as a start and an end of a test
# program under the sanitizers (loading its libraries, the leak check) cost more than most
# cases.
function(tallion_test_suites name filter label)
  set(tests ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DPROGRAM=$<TARGET_FILE:${name}> -DFILTER=${filter}
            -DOUTPUT=${tests} -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -DLABEL=${label}
            -DTIMEOUT=${TALLION_TEST_SUITE_TIMEOUT}
            -P ${PROJECT_SOURCE_DIR}/cmake/TallionTestSuites.cmake
    BYPRODUCTS ${tests} VERBATIM)
  file(WRITE ${include}
    "if(EXISTS \"${tests}\")\n  include(\"${tests}\")\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# One GoogleTest program per library folder, labelled with the library's name, its cases run
# a suite to a process. BROWSER: a GoogleTest filter of its cases that drive a headless
# browser, LONG: of its other cases that take several seconds. Those run a case to a process
# and start first, as CTest has no times yet to order a fresh build folder by, and a long
# case started last would end the run alone; the browser cases run in parts
# (<program>.browser.<n>, GoogleTest's shards) that take a "core" resource each
# (scripts/test gives fewer than there are cores), as Chromium beside the timing tests on
# one core makes them miss their bounds.
function(tallion_test name)
  cmake_parse_arguments(ARG "" "LABEL;BROWSER;LONG" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tallion_test_common ${ARG_DEPENDS})
  if(ARG_DEPENDS MATCHES "tallion_qt_widgets_app|tallion_desktop_kit")
    tallion_test_code(${name} QT)
  else()
    tallion_test_code(${name})
  endif()
  set(others "")
  if(ARG_BROWSER)
    math(EXPR last "${TALLION_BROWSER_TEST_PARTS} - 1")
    foreach(part RANGE ${last})
      add_test(NAME ${name}.browser.${part}
               COMMAND ${name} --gtest_filter=${ARG_BROWSER})
      set_tests_properties(${name}.browser.${part} PROPERTIES
        LABELS ${ARG_LABEL} TIMEOUT 1800 COST 200
        RESOURCE_GROUPS core:1
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${TALLION_BROWSER_TEST_PARTS};GTEST_SHARD_INDEX=${part}")
    endforeach()
    set(others ${ARG_BROWSER})
  endif()
  if(ARG_LONG)
    set(long ${ARG_LONG})
    if(others)
      string(APPEND long "-${others}")
      string(APPEND others ":${ARG_LONG}")
    else()
      set(others ${ARG_LONG})
    endif()
    gtest_discover_tests(${name} TEST_FILTER ${long}
      PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${TALLION_TEST_CASE_TIMEOUT} COST 100
      DISCOVERY_TIMEOUT 60)
  endif()
  if(others)
    tallion_test_suites(${name} "*-${others}" ${ARG_LABEL})
  else()
    tallion_test_suites(${name} "*" ${ARG_LABEL})
  endif()
endfunction()
