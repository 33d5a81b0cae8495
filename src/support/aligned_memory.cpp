#include "support/aligned_memory.h"

#include <cstdlib>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace vosk {

void* AllocateAligned(std::size_t alignment, std::size_t size) {
#ifdef _WIN32
    return _aligned_malloc(size, alignment);
#else
    return std::aligned_alloc(alignment, size);
#endif
}

void FreeAligned(void* p) {
#ifdef _WIN32
    _aligned_free(p);
#else
    std::free(p);
#endif
}

}  // namespace vosk
