# Cross-build for 64-bit Windows with Debian's mingw-w64 compilers. The POSIX-threads variant
# carries std::thread; everything is linked statically, so the programs need no DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(vosk_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${vosk_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vosk_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${vosk_mingw_triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${vosk_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
