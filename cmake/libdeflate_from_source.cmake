# libdeflate compiled from its unpacked source (VOSK_LIBDEFLATE_SOURCE) as a static library:
# the Windows build has no system libdeflate. Every source of its lib/ folder goes in; the
# CPU-specific ones select their code at run time.
enable_language(C)
file(GLOB vosk_deflate_sources ${VOSK_LIBDEFLATE_SOURCE}/lib/*.c ${VOSK_LIBDEFLATE_SOURCE}/lib/x86/*.c
     ${VOSK_LIBDEFLATE_SOURCE}/lib/arm/*.c)
if(NOT vosk_deflate_sources)
  message(FATAL_ERROR "no libdeflate sources in ${VOSK_LIBDEFLATE_SOURCE}/lib")
endif()
add_library(vosk_libdeflate_static STATIC ${vosk_deflate_sources})
target_include_directories(vosk_libdeflate_static PUBLIC ${VOSK_LIBDEFLATE_SOURCE})
target_compile_options(vosk_libdeflate_static PRIVATE -O2 -w)
add_library(vosk_deflate ALIAS vosk_libdeflate_static)
