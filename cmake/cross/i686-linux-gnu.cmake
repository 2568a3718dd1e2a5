# Cross build for Debian's i386 port (32-bit); see tools/cross_test.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(pixboard_cross_triplet i686-linux-gnu)
set(pixboard_cross_multiarch i386-linux-gnu)
set(pixboard_cross_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
