/*
 * Holds the one compiled copy of the WBMP decoder for each stream type that its header declares
 * extern.
 */
#include "llib/graphics/LWBMPDecoder.h"

template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamMemory>&);
template LProcessResult Process(LProcessInterface&, LProcessWBMPLoad<LInputStreamFile>&);
