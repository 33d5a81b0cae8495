#pragma once
// Memory aligned beyond what operator new gives (huge pages). Windows has no
// std::aligned_alloc, and what it allocates aligned must be freed by its own call.

#include <cstddef>

namespace vosk {

// `size` bytes (a multiple of `alignment`), uninitialised; null when there is no memory.
void* AllocateAligned(std::size_t alignment, std::size_t size);

// Frees what AllocateAligned gave; null is ignored.
void FreeAligned(void* p);

}  // namespace vosk
