// The output templates of packing slips, delivery statements and receipts.

#include "app/print/LDeliveryStatementComposer.h"
#include "app/print/LPackingSlipComposer.h"
#include "app/print/LReceiptComposer.h"

#include "app/net/LOutputTemplatesImpl.h"

L_OUTPUT_INSTANTIATE_PRINT(LPackingSlipPrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LPackingSlipPrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LPackingSlipPrinterData);

L_OUTPUT_INSTANTIATE_PRINT(LDeliveryStatementPrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LDeliveryStatementPrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LDeliveryStatementPrinterData);

L_OUTPUT_INSTANTIATE_PRINT(LPaymentPrinterData);
L_OUTPUT_INSTANTIATE_JOBS(LPaymentPrinterData);
L_OUTPUT_INSTANTIATE_DEFAULT_FOLDER(LPaymentPrinterData);
L_OUTPUT_INSTANTIATE_IN_FOLDER(LPaymentPrinterData);

bool LAppSaveToPDFInFolderPromptOverwrite(QWidget* parent, LPackingSlipPrinterData& data,
                                          const char* prefix, const char* folder) {
    // The path, of a cleaned name like every other.
    char name[kLFixedBufferSize], path[kLFixedBufferSize];
    if (!LOutputNameFromPrefix(name, prefix, LOutputDocumentKey(data)) ||
        !LOutputPDFPathInFolder(path, folder, name)) {
        LOutputAlertNoFileName(parent);
        return false;
    }
    // An existing file stays unless the user lets it go.
    if (LFile::TestFileExists(path) && !LOutputAskOverwrite(parent, path))
        return false;
    return LOutputSavePDF(parent, data, path);
}
