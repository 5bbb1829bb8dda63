/*
 * Runs the preview window for one printer-data object and ties the e-mail and fax jobs to that
 * object's type. The opener builds the print function and the window over the same data, sets the
 * kind, opens the window and then returns its printed flag. The two job methods are the
 * type-specific end of the base window's e-mail and fax commands. The template bodies live here,
 * so the instantiations at the end provide them for callers elsewhere.
 */
#include "app/desktop/LQVAppPrintPreview.h"

#include "app/desktop/LQVPrintPreviewWindow.h"
#include "app/net/LOutputPDF.h"
#include "app/net/LOutputTemplates.h"
#include "app/print/LCustomerShipLabelComposer.h"
#include "app/print/LDeliveryStatementComposer.h"
#include "app/print/LEnvelopeComposer.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LPackingSlipComposer.h"
#include "app/print/LPrintFunctionTemplate.h"
#include "app/print/LReceiptComposer.h"
#include "app/print/LReportComposer.h"
#include "app/print/LSalesDocumentComposer.h"
#include "app/print/LShippingLabelComposer.h"
#include "app/print/LStatementComposer.h"

namespace {

constexpr const char* kSendingCaption = "送信中";
constexpr const char* kFaxingCaption = "ファックスで送信中";

// The document's key as the window keeps it: none for a report.
template <class T>
const char* PreviewKey(const T& data) {
    // The window keeps this pointer without copying the text, so the key must stay valid for as
    // long as the window does.
    const char* key = LOutputDocumentKey(data);
    return key[0] ? key : nullptr;
}

} // namespace

// The base initialisers read the parameter data, since the member pData is bound only after the
// base is built.
template <class T>
LQVPrintPreviewWindow<T>::LQVPrintPreviewWindow(LProfile& business, LPrintFunction& function,
                                                T& data, bool noPrint, bool noLayout, bool noEdit)
    : LQVPrintPreviewWindowBase(business, function, LOutputPaperSize(data), PreviewKey(data),
                                noPrint, noLayout, noEdit),
      pData(data) {}

template <class T>
int LQVPrintPreviewWindow<T>::RunEmailJob(const char* to, const char* subject, const char* body,
                                          const char* attachmentName) {
    LEmailPrintProcess<T> job;
    job.szTo = to;
    job.szSubject = subject;
    job.szBody = body;
    job.szPDFName = attachmentName;
    job.pData = &pData;
    job.iPaperSize = iPaperSize;
    // The result goes back unchanged; the base window compares it with kLProcessDone to decide
    // whether to show its failure alert.
    return LRunSendJob(hWindow, kSendingCaption, job);
}

template <class T>
int LQVPrintPreviewWindow<T>::RunFaxJob(const char* number) {
    LFaxPrintProcess<T> job;
    job.szFaxNumber = number;
    job.pData = &pData;
    job.iPaperSize = iPaperSize;
    return LRunSendJob(hWindow, kFaxingCaption, job);
}

template <class T>
bool LQVAppPrintPreview(QWidget* parentView, T& data, bool noPrint, const char* kind, bool noLayout,
                        bool noEdit) {
    // Declared before the window, which refers to it: locals are destroyed in reverse order, so
    // the window goes first.
    LPrintFunctionTemplate<T> function(data);
    LQVPrintPreviewWindow<T> window(data.profile, function, data, noPrint, noLayout, noEdit);
    // Must come before Open, because the menu, the tool bar and the document state are chosen by
    // the kind text.
    window.SetKind(kind);
    window.Open(parentView, kLPrintPreviewWindowName, kLPrintPreviewWidthChars,
                kLPrintPreviewHeightChars, kLPrintPreviewMinWidthChars,
                kLPrintPreviewMinHeightChars, 1);
    return window.IsPrinted();
}

// Emits both the window class and the opener for one data class. A new data class needs a line
// here and one in the header's declaration list.
#define L_PREVIEW_INSTANTIATE(Data)                                                                \
    template class LQVPrintPreviewWindow<Data>;                                                    \
    template bool LQVAppPrintPreview<Data>(QWidget*, Data&, bool, const char*, bool, bool)
L_PREVIEW_INSTANTIATE(LInvoicePrinterData);
L_PREVIEW_INSTANTIATE(LOrderPrinterData);
L_PREVIEW_INSTANTIATE(LQuotePrinterData);
L_PREVIEW_INSTANTIATE(LCreditNotePrinterData);
L_PREVIEW_INSTANTIATE(LPaymentPrinterData);
L_PREVIEW_INSTANTIATE(LStatementPrinterData);
L_PREVIEW_INSTANTIATE(LReportPrinter);
L_PREVIEW_INSTANTIATE(LPackingSlipPrinterData);
L_PREVIEW_INSTANTIATE(LDeliveryStatementPrinterData);
L_PREVIEW_INSTANTIATE(LShipLabelPrinterData);
L_PREVIEW_INSTANTIATE(LCustomerShipLabelPrinterData);
L_PREVIEW_INSTANTIATE(LEnvelopePrinterData);
