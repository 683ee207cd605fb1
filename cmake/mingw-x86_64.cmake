# Cross build for 64-bit Windows, for machines that cannot run 32-bit x86 code (see scripts/arch.sh).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(tovix_triplet x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
