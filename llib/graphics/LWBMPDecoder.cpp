#include "llib/graphics/LWBMPDecoder.h"

template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamMemory>&);
