# Cross build for Debian's s390x port (64-bit, big-endian); see tools/cross_test.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(pixboard_cross_triplet s390x-linux-gnu)
set(pixboard_cross_multiarch s390x-linux-gnu)
set(pixboard_cross_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
