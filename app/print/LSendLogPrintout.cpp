/*
 * Compiles the send log's printing template once, for paper only.
 */
#include "app/print/LSendLogPrintout.h"

template void PrintingFunction<LPrintSurface>(LPrintSurface&, LLogPrinterData&);
