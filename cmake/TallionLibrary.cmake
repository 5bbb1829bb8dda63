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

# One GoogleTest program per library folder, labelled with the library's name.
function(tallion_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE tallion_test_common ${ARG_DEPENDS})
  if(ARG_DEPENDS MATCHES "tallion_qt_widgets_app|tallion_desktop_kit")
    tallion_test_code(${name} QT)
  else()
    tallion_test_code(${name})
  endif()
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${TALLION_TEST_CASE_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
endfunction()
