# libpng compiled from its unpacked source (VOSK_LIBPNG_SOURCE) as a static library, over the
# static zlib of Debian's libz-mingw-w64-dev: the Windows build has no system libpng. Its
# configuration is the one the source ships prebuilt; the CPU-specific code stays off.
enable_language(C)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
set(vosk_png_names png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
    pngwrite pngwtran pngwutil)
list(TRANSFORM vosk_png_names PREPEND ${VOSK_LIBPNG_SOURCE}/ OUTPUT_VARIABLE vosk_png_sources)
list(TRANSFORM vosk_png_sources APPEND .c)
configure_file(${VOSK_LIBPNG_SOURCE}/scripts/pnglibconf.h.prebuilt ${CMAKE_BINARY_DIR}/libpng/pnglibconf.h COPYONLY)
add_library(vosk_libpng_static STATIC ${vosk_png_sources})
target_include_directories(vosk_libpng_static PUBLIC ${VOSK_LIBPNG_SOURCE} ${CMAKE_BINARY_DIR}/libpng)
target_compile_options(vosk_libpng_static PRIVATE -O2 -w)
target_link_libraries(vosk_libpng_static PUBLIC ZLIB::ZLIB)
add_library(PNG::PNG ALIAS vosk_libpng_static)
