# The same sources as 64-bit Windows programs: lets the Windows tests run under Wine on a
# Linux kernel that cannot execute 32-bit code (where the 32-bit Wine loader cannot start).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
