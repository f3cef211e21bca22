# Cross build of the whole tree for 64-bit ARM Linux against Debian's arm64 libraries installed
# beside the build machine's own through multiarch (scripts/setup aarch64-plugin): the cross
# compiler of aarch64-linux-gnu.cmake, pkg-config reading only the arm64 .pc files, no library
# or package looked up in the build machine's x86-64 folders, and the programs run under
# qemu-aarch64 with / as the system root, where the arm64 loader and libraries are.
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)

set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_IGNORE_PREFIX_PATH /usr/local)
set(CMAKE_IGNORE_PATH
  /lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu /usr/local/lib/x86_64-linux-gnu
  /usr/lib/x86_64-linux-gnu/cmake /usr/lib/x86_64-linux-gnu/pkgconfig)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)
