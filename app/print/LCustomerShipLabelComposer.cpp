/*
 * Instantiates the label's printing once per surface, matching the header's extern declarations.
 */
#include "app/print/LCustomerShipLabelComposer.h"

template void PrintingFunction<LPDFWriter>(LPDFWriter&, LCustomerShipLabelPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LCustomerShipLabelPrinterData&);
