#pragma once
// A printout drawn into a new PDF file of the business's paper. The paper comes from the
// "Options" record that the composer reads too: it is opened once, here, and handed to
// the composer with the printer data (LReportPrinterData::options).

#include "app/print/LReportPrinterData.h"
#include "llib/graphics/LPDFWriter.h"

// Draws the printout of data with its composer (PrintingFunction; the caller includes the
// composer's header) and finishes the file; false when it could not be written.
// Writer: LPDFWriter, or a surface that draws like it.
template <class Data, class Writer = LPDFWriter>
bool LReportWritePDF(const char* path, Data& data) {
    LOptions options;
    LOptionRecordOpen(data.profile, options);
    Writer writer(path, data.GetPaperSize(options));
    if (!writer.IsOpen())
        return false;
    const LOptions* given = data.options;
    data.options = &options;
    PrintingFunction(writer, data);
    data.options = given;
    return writer.Finish();
}
