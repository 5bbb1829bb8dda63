/*
 * Decides what follows when a print cannot start or has ended, and tells the user about it. Both
 * public functions answer with a route, and both leave the alert and the PDF question to
 * TellNotPrinted.
 */
#include "app/net/LOutputPrinting.h"

#include "app/net/LOutputSave.h"
#include "llib/gen/LPrintf.h"
#include "llib/graphics/LPrintJob.h"

#include <string>

namespace {

// LOutputAlert's answer for the first button. Without window steps it answers 2, which reads here
// as a refusal of the PDF.
constexpr int kFirstButton = 1;

// Tells why nothing is printed; with offerPDF asks whether a PDF should be saved instead.
LPrintRoute TellNotPrinted(QWidget* parent, const std::string& why, bool offerPDF) {
    if (!offerPDF) {
        LOutputAlert(parent, why.c_str(), kLPrintCaption, "OK", nullptr);
        return LPrintRoute::kNone;
    }
    const std::string question = why + kLPrintOfferPDF;
    return LOutputAlert(parent, question.c_str(), kLPrintCaption, kLPrintSavePDFButton,
                        "キャンセル") == kFirstButton
               ? LPrintRoute::kSavePDF
               : LPrintRoute::kNone;
}

} // namespace

LPrintRoute LOutputPrintRoute(QWidget* parent, bool offerPDF) {
    if (!parent || LPrintHasPrinter())
        return LPrintRoute::kPrint;
    return TellNotPrinted(parent, kLPrintNoPrinter, offerPDF);
}

LPrintRoute LOutputPrintAfter(QWidget* parent, bool printed, const LPrintOutcome& outcome,
                              bool offerPDF) {
    char text[4 * kLFixedBufferSize];
    // A print that was not made and left no failure text ends without an alert.
    if (!printed && !outcome.failure.empty()) {
        tplsnprintf(text, sizeof text, kLPrintFailedFormat, outcome.failure.c_str());
        return TellNotPrinted(parent, text, offerPDF);
    }
    // The printer has taken the job and will print it later, so no PDF is offered.
    if (printed && !outcome.stoppedPrinter.empty()) {
        tplsnprintf(text, sizeof text, kLPrintStoppedFormat, outcome.stoppedPrinter.c_str());
        LOutputAlert(parent, text, kLPrintCaption, "OK", nullptr);
    }
    return LPrintRoute::kNone;
}
