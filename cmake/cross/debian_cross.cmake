# What the cross toolchains share: Debian's cross compiler for the triplet, the target's libraries
# unpacked into PIXBOARD_CROSS_SYSROOT, and qemu-user to run what was built (the tests).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${pixboard_cross_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${pixboard_cross_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${pixboard_cross_multiarch})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PIXBOARD_CROSS_SYSROOT)

# Libraries and headers from the unpacked packages only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH ${PIXBOARD_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libpng's own library, zlib, lies in the sysroot's /lib.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,-rpath-link,${PIXBOARD_CROSS_SYSROOT}/lib/${pixboard_cross_multiarch}")

# The cross compiler's C and C++ libraries live in /usr/TRIPLET; libpng and zlib in the sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${pixboard_cross_qemu} -L /usr/${pixboard_cross_triplet} -E
    LD_LIBRARY_PATH=${PIXBOARD_CROSS_SYSROOT}/usr/lib/${pixboard_cross_multiarch}:${PIXBOARD_CROSS_SYSROOT}/lib/${pixboard_cross_multiarch})
