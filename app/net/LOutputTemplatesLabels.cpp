// The output templates of shipping labels and envelopes.

#include "app/print/LCustomerShipLabelComposer.h"
#include "app/print/LEnvelopeComposer.h"
#include "app/print/LShippingLabelComposer.h"

#include "app/net/LOutputTemplatesImpl.h"

// Puts out the printing and PDF forms for the two label types and the envelope type, with the
// template code taken from LOutputTemplatesImpl.h. Both label types get the default-folder form,
// while the envelope gets the save-panel form in its place. The envelope also has its own naming
// overload, which turns the document key into a PDF name.
L_OUTPUT_INSTANTIATE_PRINT(LShipLabelPrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LShipLabelPrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LShipLabelPrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LShipLabelPrinterData);

L_OUTPUT_INSTANTIATE_PRINT(LCustomerShipLabelPrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LCustomerShipLabelPrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LCustomerShipLabelPrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LCustomerShipLabelPrinterData);

void LOutputPrintPDFName(LEnvelopePrinterData& data, char* out) {
    // A key that cannot be made into a file name leaves an empty string in out.
    if (!LFile::PreprocessName(LOutputDocumentKey(data), out))
        out[0] = 0;
}

// The envelope's paper is the business's; its key is the customer's name.
L_OUTPUT_INSTANTIATE_PRINT(LEnvelopePrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LEnvelopePrinterData);
L_OUTPUT_INSTANTIATE_SAVE_PANEL(LEnvelopePrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LEnvelopePrinterData);
