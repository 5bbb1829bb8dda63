/*
 * Instantiates the PNM decode here once for memory and file streams.
 */
#include "llib/graphics/LPNMDecoder.h"

template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessPNMLoad<LInputStreamFile>&);
