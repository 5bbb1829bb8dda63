# One static library per source folder; every folder includes from the tree's root.
function(tallion_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPENDS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  endif()
endfunction()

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
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_TIMEOUT 60)
endfunction()
