/*
 * Asks for six EDI sender and receiver codes and stores them in the caller's export object. One
 * table ties each input to its target field and its check, and both the initial clearing and OK
 * walk that table.
 */
#include "app/desktop/LEDIDetailsDlg.h"

#include "app/import/LEDIInvoiceExport.h"
#include "app/layouts/DlgGendlgEDIDETAILS.h"
#include "llib/gen/LWebPage.h"

#include <string>

namespace {

constexpr int kBubbleError = 2;

struct Box {
    int id;
    std::string LEDIInvoiceExport::*field;
    // Returns null when the text is accepted, otherwise the message to show.
    const char* (*check)(const char*);
};

// The order decides which problem is reported first when several boxes are wrong.
constexpr Box kBoxes[] = {
    {kIdEDISenderQualifier, &LEDIInvoiceExport::senderQualifier, LEDICheckQualifier},
    {kIdEDISenderIdentifier, &LEDIInvoiceExport::senderIdentifier, LEDICheckIdentifier},
    {kIdEDIReceiverQualifier, &LEDIInvoiceExport::receiverQualifier, LEDICheckQualifier},
    {kIdEDIReceiverIdentifier, &LEDIInvoiceExport::receiverIdentifier, LEDICheckIdentifier},
    {kIdEDIApplicationSender, &LEDIInvoiceExport::applicationSender, LEDICheckApplicationCode},
    {kIdEDIApplicationReceiver, &LEDIInvoiceExport::applicationReceiver, LEDICheckApplicationCode},
};

} // namespace

// Only a reference is kept, so the export object must outlive the dialog.
LEDIDetailsDlg::LEDIDetailsDlg(LEDIInvoiceExport& exportTo) : m_export(exportTo) {}

// Values already in the export object are not shown; the boxes start empty.
void LEDIDetailsDlg::InitDialog() {
    for (const Box& box : kBoxes)
        SetText(box.id, "");
}

bool LEDIDetailsDlg::CmOk() {
    // Every box is checked before any is taken, so a refused OK changes nothing.
    char texts[std::size(kBoxes)][kLFixedBufferSize];
    for (size_t i = 0; i < std::size(kBoxes); ++i) {
        GetTextAndTrim(kBoxes[i].id, texts[i]);
        // Stops at the first refusal: if the box at index 1 fails, its bubble appears and boxes 2
        // to 5 are not read.
        if (const char* problem = kBoxes[i].check(texts[i])) {
            BubbleTipShow(bubbleTip, kBoxes[i].id, problem, kBubbleError);
            return false;
        }
    }
    for (size_t i = 0; i < std::size(kBoxes); ++i)
        m_export.*kBoxes[i].field = texts[i];
    return true;
}

void LEDIDetailsDlg::CmHelp() {
    LOpenHelpPage(hWindow, "edidetails");
}

bool LEDIDetailsDlgRun(QWidget* parentView, LEDIInvoiceExport& exportTo) {
    LEDIDetailsDlg dialog(exportTo);
    LDialog::OpenGenData gen(kDlgGendlgEDIDETAILSCaption, kDlgGendlgEDIDETAILSWidth,
                             kDlgGendlgEDIDETAILSHeight, DlgGendlgEDIDETAILS<LDialog>, false);
    return dialog.Open(parentView, gen);
}
