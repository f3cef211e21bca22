# quill_library(NAME folder SOURCES ... DEPS ...): one static library per src/ folder.
function(quill_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)  # a folder with headers only (or none yet) still gives its target
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# quill_test(NAME SOURCES ... DEPS ... [X_TESTS pattern]): one GoogleTest program, its cases
# registered with CTest and labelled with the program's name (`ctest -L NAME` runs them). Cases
# matching the X_TESTS filter share the X server: they take turns through one resource lock and
# each has two minutes.
function(quill_test name)
  cmake_parse_arguments(ARG "" "X_TESTS" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  if(ARG_X_TESTS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_X_TESTS}" PROPERTIES LABELS ${name})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_X_TESTS}"
                         PROPERTIES LABELS ${name} RESOURCE_LOCK x_server TIMEOUT 120)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
  endif()
endfunction()

# quill_keep_pixman_loaded(target): in a sanitizer build, a program that loads and unloads
# Quenbury.clap holds pixman itself. pixman builds its implementation tables once, in a
# constructor, and keeps them in its globals for good; unloaded along with the plug-in, it leaves
# them unreachable, and the leak checker reports them when the program exits. A suppression cannot
# name them: by then pixman is unmapped and its frames have no name.
function(quill_keep_pixman_loaded target)
  if(QUENBURY_SANITIZE)
    target_link_options(${target} PRIVATE LINKER:--no-as-needed)
    target_link_libraries(${target} PRIVATE PkgConfig::PIXMAN)
  endif()
endfunction()

# QUILL_EMULATOR_COMMAND: what a test's shell command puts before a program built here, each word
# quoted: the cross build's emulator (CMAKE_CROSSCOMPILING_EMULATOR), or nothing in a native build.
set(QUILL_EMULATOR_COMMAND "")
foreach(word IN LISTS CMAKE_CROSSCOMPILING_EMULATOR)
  string(APPEND QUILL_EMULATOR_COMMAND "'${word}' ")
endforeach()
