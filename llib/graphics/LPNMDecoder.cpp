#include "llib/graphics/LPNMDecoder.h"

template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamMemory>&);
