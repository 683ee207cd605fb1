# The mingw-w64 cross toolchain for ${tovix_triplet} (set by the including toolchain file), posix
# thread variant.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${tovix_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tovix_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${tovix_triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${tovix_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
