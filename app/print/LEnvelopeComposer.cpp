/*
 * Instantiates the envelope template that the header declares extern.
 */
#include "app/print/LEnvelopeComposer.h"

template void PrintingFunction<LPDFWriter>(LPDFWriter&, LEnvelopePrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LEnvelopePrinterData&);
