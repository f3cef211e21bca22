# What base, the crusher DSP and their tests need: threads and GoogleTest, nothing else.
find_package(Threads REQUIRED)
include(cmake/GoogleTest.cmake)
