#pragma once
// What the output templates take from a printer-data class, and the one way they write
// its PDF: the document's composer on an LPDFWriter of the paper, checked to have left a
// whole, non-empty file. The caller includes the composer's header.

#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/print/LReportPrinterData.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LPDFWriter.h"

#include <type_traits>

// Whether the document can be written as a PDF: the send log prints on paper only.
template <class Data>
inline constexpr bool kLOutputHasPDF = !std::is_same_v<Data, LLogPrinterData>;

// The document's key: the record key, the envelope's customer; a report has none.
template <class Data>
const char* LOutputDocumentKey(const Data& data) {
    if constexpr (requires { data.documentKey; })
        return data.documentKey ? data.documentKey : "";
    else if constexpr (requires { data.customerKey; })
        return data.customerKey ? data.customerKey : "";
    else
        return "";
}

// The paper of the printout; an envelope takes the business's paper, never across.
template <class Data>
LPrint::PaperSize LOutputPaperSize(Data& data) {
    if constexpr (requires { data.GetPaperSize(); }) {
        return data.GetPaperSize();
    } else {
        LOptions options;
        LOptionRecordOpen(data.profile, options);
        return static_cast<LPrint::PaperSize>(options.GetPaperSize());
    }
}

// True when path holds a written file of some bytes; the reason otherwise.
bool LOutputCheckPDFWritten(const char* path, LStringLongTemplate<char>& reason);

// Writes the document into path on that paper; false with the reason when the file could
// not be made, finished or was left empty (a file not written whole is removed).
template <class Data>
bool LOutputWritePDF(const char* path, Data& data, LPrint::PaperSize paper,
                     LStringLongTemplate<char>& reason) {
    LPDFWriter writer(path, paper);
    if (!writer.IsOpen()) {
        reason = writer.GetError().c_str();
        return false;
    }
    PrintingFunction(writer, data);
    if (!writer.Finish()) {
        reason = writer.GetError().c_str();
        return false;
    }
    return LOutputCheckPDFWritten(path, reason);
}
