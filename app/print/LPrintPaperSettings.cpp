#include "app/print/LPrintPaperSettings.h"

#include "app/data/LOptions.h"

namespace {

LPaperSizeID PaperIdOf(LPrint::PaperSize code) {
    switch (code) {
    case LPrint::kPaperLetter:
        return kLPaperSizeUSLetter;
    case LPrint::kPaperLegal:
        return kLPaperSizeUSLegal;
    case LPrint::kPaperA7:
        return kLPaperSizeA7;
    case LPrint::kPaperA5:
        return kLPaperSizeA5;
    case LPrint::kPaperA6:
        return kLPaperSizeA6;
    default:
        // The landscape forms 12-14 among them: the panel offers A4 across.
        return kLPaperSizeA4;
    }
}

bool IsAcross(LPrint::PaperSize code) {
    switch (code) {
    case LPrint::kPaperLetter150Landscape:
    case LPrint::kPaperLetter600Landscape:
    case LPrint::kPaperA4Landscape:
    case LPrint::kPaperLetterLandscape:
    case LPrint::kPaperLegalLandscape:
    case LPrint::kPaperA0Landscape:
    case LPrint::kPaperA1Landscape:
    case LPrint::kPaperA2Landscape:
    case LPrint::kPaperA3Landscape:
        return true;
    default:
        return false;
    }
}

} // namespace

LPrintSettings LPrintSettingsForPaperSize(LPrint::PaperSize code) {
    LPrintSettings settings;
    settings.paperSizeID = PaperIdOf(code);
    settings.orientation = IsAcross(code) ? kLPaperLandscape : kLPaperPortrait;
    if (code == LPrint::kPaperA7) {
        double width, height;
        LPaperSizeGetPhysicalDimensionsMm(kLPaperSizeA7, width, height);
        settings.printableWidth = float(width);
        settings.printableHeight = float(height);
        settings.printableAreaKnown = true;
    }
    return settings;
}

void LPrintKeepBusinessPaperSize(const LProfile& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    options.SetPaperSize(options.GetPaperSize());
}
