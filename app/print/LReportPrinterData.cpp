/*
 * Turns the paper code of a business's "Options" record into the paper of a printout: a code for
 * drawing, shifted when the paper is used across, or an id for a browser download. Queries given a
 * profile open the record themselves, while those given an LOptions use it as it is.
 * GetPaperSize() also leaves its reading in m_paperReading, which TakePaperReading empties.
 */
#include "app/print/LReportPrinterData.h"

#include "app/data/LDocumentOptions.h"
#include "app/data/LOptions.h"

namespace {

// Codes 0-2 turned across are 12-14.
constexpr int kLandscapeCodeOffset = 12;

int ReadPaperCode(const LProfile& profile) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    return options.GetPaperSize();
}

// A5 and A6 fail this test, so a landscape A5 printout keeps code 24, while a landscape US legal
// one goes from 2 to 14.
bool IsPortraitStandardPaper(int code) {
    return code == kLOptionsPaperA4 || code == kLOptionsPaperLetter || code == kLOptionsPaperLegal;
}

} // namespace

LPrint::PaperSize LReportGetPaperSize(const LProfile& profile, bool landscape) {
    LOptions options;
    LOptionRecordOpen(profile, options);
    return LReportGetPaperSize(options, landscape);
}

LPrint::PaperSize LReportGetPaperSize(const LOptions& options, bool landscape) {
    // The business's code.
    int code = options.GetPaperSize();
    // Turned across.
    if (landscape && IsPortraitStandardPaper(code))
        code += kLandscapeCodeOffset;
    return static_cast<LPrint::PaperSize>(code);
}

LPaperSizeID LReportGetPaperSizeID(const LProfile& profile) {
    switch (ReadPaperCode(profile)) {
    case kLOptionsPaperA4:
        return kLPaperSizeA4;
    case kLOptionsPaperLetter:
        return kLPaperSizeUSLetter;
    case kLOptionsPaperLegal:
        return kLPaperSizeUSLegal;
    // A business on A5 or A6 gets its paper in the browser too, as on the desktop.
    case kLOptionsPaperA5:
        return kLPaperSizeA5;
    case kLOptionsPaperA6:
        return kLPaperSizeA6;
    default:
        return kLPaperSizeUnknownName;
    }
}

LPrint::PaperSize LReportPrinterData::GetPaperSize() const {
    // Held by shared ownership so that the reading outlives this call; a second call replaces it
    // with a fresh one.
    auto options = std::make_shared<LOptions>();
    LOptionRecordOpen(profile, *options);
    m_paperReading = options;
    return LReportGetPaperSize(*options, landscape);
}

LPrint::PaperSize LReportPrinterData::GetPaperSize(const LOptions& options) const {
    return LReportGetPaperSize(options, landscape);
}

LPaperSizeID LReportPrinterData::GetPaperSizeID() const {
    // Small paper.
    if (smallPaper)
        return kLPaperSizeA7;
    // The business's paper.
    return LReportGetPaperSizeID(profile);
}

LPaymentPrinterData::LPaymentPrinterData(LProfile& business, const char* key)
    : LReportPrinterData(business), documentKey(key) {
    // The base class starts with smallPaper false; the receipt record decides it here, once, when
    // the data is built.
    LReceiptOptions receipt;
    LOptionRecordOpen(business, receipt);
    smallPaper = receipt.GetOptionBool("SmallReceipt");
}
