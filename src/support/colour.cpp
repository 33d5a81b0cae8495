#include "support/colour.h"

static_assert(vosk::Color16To32(0x7FFF) == 0x1F1F1F00u);
static_assert(vosk::Color16To32(0x8000) == 0u);
