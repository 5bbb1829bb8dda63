// The output templates of invoices, orders, quotes and credit notes.

#include "app/print/LInvoiceComposer.h"
#include "app/print/LSalesDocumentComposer.h"

#include "app/net/LOutputTemplatesImpl.h"

// Puts out the same four forms, print, jobs, default folder and in-folder, for invoices, orders,
// quotes and credit notes. It also instantiates the send job that takes a ready PDF to the fax
// gateway, which needs no printer data type.
L_OUTPUT_INSTANTIATE_PRINT(LInvoicePrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LInvoicePrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LInvoicePrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LInvoicePrinterData);

// The four lines of a type belong together: a caller that uses a form left out here has no
// instantiation from this group to link with.
L_OUTPUT_INSTANTIATE_PRINT(LOrderPrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LOrderPrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LOrderPrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LOrderPrinterData);

L_OUTPUT_INSTANTIATE_PRINT(LQuotePrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LQuotePrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LQuotePrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LQuotePrinterData);

L_OUTPUT_INSTANTIATE_PRINT(LCreditNotePrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LCreditNotePrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LCreditNotePrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LCreditNotePrinterData);

// A ready PDF to the fax gateway.
template LProcessResult LRunSendJob<LFaxSendPDFProcess>(QWidget*, const char*, LFaxSendPDFProcess&);
