# Cross-builds the menu as a real 32-bit Windows program with Debian's mingw-w64 (i686): what the
# disc carries.
# Usage: cmake --preset windows   (or -DCMAKE_TOOLCHAIN_FILE=<this file>)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LUMARC_MINGW_PREFIX i686-w64-mingw32 CACHE STRING "Target triple of the mingw-w64 tools")
set(LUMARC_WINE_ARCH win32 CACHE STRING "Wine prefix architecture the cross-built tests run in")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
