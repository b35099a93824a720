# Cross-builds the same sources for 64-bit Windows (x86-64), for the tests alone: on a kernel that
# runs no 32-bit program, Wine's 32-bit loader cannot start, and wine64 runs this build instead.
# The disc always carries the 32-bit build.
# Usage: cmake --preset windows64-tests   (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LUMARC_MINGW_PREFIX x86_64-w64-mingw32 CACHE STRING "Target triple of the mingw-w64 tools")
set(LUMARC_WINE_ARCH win64 CACHE STRING "Wine prefix architecture the cross-built tests run in")
# GCC cannot keep 32-byte AVX values aligned on the 16-byte-aligned stacks of 64-bit Windows (GCC
# bug 54412): assembled as unaligned moves, its aligned ones cannot fault, and the vector paths
# run here as they do in the 32-bit build.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
