find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# CLAP ABI headers: Debian's dpf-source ships a 1.1.1 copy that is ABI-compatible with 1.2.2.
set(CLAP_INCLUDE_DIR "/usr/share/dpf/distrho/src" CACHE PATH "folder that holds clap/entry.h")
if(NOT EXISTS ${CLAP_INCLUDE_DIR}/clap/entry.h)
  message(FATAL_ERROR "CLAP headers not found under ${CLAP_INCLUDE_DIR}; install dpf-source or set -DCLAP_INCLUDE_DIR=")
endif()
add_library(clap_headers INTERFACE)
target_include_directories(clap_headers SYSTEM INTERFACE ${CLAP_INCLUDE_DIR})

find_package(Boost REQUIRED)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# The LV2 adapter's headers (lv2-dev); the tests' own LV2 host loads the bundle through lilv.
pkg_check_modules(LV2 REQUIRED IMPORTED_TARGET lv2)
pkg_check_modules(LILV REQUIRED IMPORTED_TARGET lilv-0)
# The editor window: X11 through xcb, with shared-memory images, the keyboard's keymap and
# cursor themes; XTest drives the window tests and XFixes shows them the cursor.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-shm xcb-xkb xcb-cursor xkbcommon xkbcommon-x11)
pkg_check_modules(XCB_XTEST REQUIRED IMPORTED_TARGET xcb-xtest xcb-xfixes)
# The standalone program's audio.
pkg_check_modules(JACK REQUIRED IMPORTED_TARGET jack)

include(cmake/GoogleTest.cmake)
if(QUENBURY_BENCH)
  find_package(benchmark REQUIRED)
endif()

# Sanitizer builds only: see quill_keep_pixman_loaded in Helpers.cmake.
if(QUENBURY_SANITIZE)
  pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
endif()
