# GoogleTest for the tests: built here from GTEST_SOURCE_DIR when that is set (a cross build),
# else the installed one.
if(NOT QUENBURY_TESTS)
  return()
endif()
if(GTEST_SOURCE_DIR)
  if(NOT EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "no googletest sources under ${GTEST_SOURCE_DIR}; install googletest or clear GTEST_SOURCE_DIR")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)  # older sources name no GTest:: targets of their own
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
