#pragma once
// The shipping label of an invoice: PrintingFunction(surface, LShipLabelPrinterData) draws
// one label of a fixed 3.75 inches in the top-left corner of one page, on a PDF writer or a
// printer surface (through LPrintFunctionTemplate):
//
//   sender ("発送元：  ", the business's name and address) | recipient ("送付先：  " and the
//   customer's contact, the customer, the shipping address)
//   ---------------------------------------------------------------- y1
//                                        | "PO " and the customer's order number
//   ---------------------------------------------------------------- y2
//   the shipping instructions the user typed
//   ---------------------------------------------------------------- y3
//                                        | the invoice number in large type
//   ---------------------------------------------------------------- y4
//
// No option record, no style: the geometry comes from the surface's pixels per inch and
// the fonts are Helvetica of fixed sizes (scaled as the surface scales fonts). An address
// block too tall for its 0.875 inch is set once in smaller type; every other text that
// does not fit is clipped by its box. The order-number and invoice-number boxes are as
// wide as two thirds less the margins, so they reach past the label's right edge.
//
// The address blocks and the ruled form are those of the customer's label
// (LShipLabelAddressBlocks.h, LCustomerShipLabelComposer.h).
//
// Records are only read: the invoice, the "Company" options and the customer (its
// "Contact", else "ContactFirst"). An invoice that cannot be read prints the label with
// its number only.

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/print/LCustomerShipLabelComposer.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LShipLabelAddressBlocks.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"

inline constexpr const char* kLShipLabelOrderNumberFormat = "PO %s";
// The order number and the invoice number: sizes, and the tops of their boxes below the
// margin (inches); their boxes are as high as the instructions'.
inline constexpr int kLShipLabelOrderNumberSize = 12;
inline constexpr int kLShipLabelInvoiceNumberSize = 30;
inline constexpr double kLShipLabelOrderNumberTop = 1.05;
inline constexpr double kLShipLabelInvoiceNumberTop = 2.6;

// A text of the label in a box of the right third (from 2W / 3 + m / 2, 2W / 3 - m - m / 2
// wide, so past the label's right edge) or across the label, in its own bold size.
template <class S>
void LShipLabelDrawBoxText(S& s, const char* text, int size, int x, double topInches, int width) {
    LShipLabelGeometry<S> label(s);
    LReportSelectFont(s, LCustomerPrintoutFont(s, size, kLFontWeightBold));
    LReportSurfaceDrawText(s, text, x, label.margin + LReportPixels(s, topInches), width,
                           LReportPixels(s, kLShipLabelInstructionsHeight),
                           LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
    LReportRestoreFont(s);
}

// What the label shows of the invoice: its customer, the shipping address (the billing
// address when none is required or it is empty) and the customer's order number. False,
// all empty, when the invoice cannot be read.
struct LShipLabelInvoice {
    char customer[kLFixedBufferSize] = {};
    LStringLongTemplate<char> address;
    char orderNumber[kLFixedBufferSize] = {};
};
bool LShipLabelReadInvoice(LProfile& profile, const char* key, LShipLabelInvoice& out);

template <class S>
void PrintingFunction(S& s, LShipLabelPrinterData& data) {
    const char* key = data.documentKey ? data.documentKey : "";
    const char* instructions = data.shippingInstructions ? data.shippingInstructions : "";
    LShipLabelForm<S> form(s);
    int margin = form.label.margin;
    int rightX = form.twoThirds + margin / 2;
    int rightWidth = form.twoThirds - margin - margin / 2;
    // The page; a black stroke of width 1.
    LReportStartPage(s);
    LReportSetDefaultStroke(s);
    // The invoice.
    LShipLabelInvoice invoice;
    bool read = LShipLabelReadInvoice(data.profile, key, invoice);
    // Sender and recipient.
    ShipLabelPrinterPrintCompanyAddress(s, data.profile);
    ShipLabelPrinterPrintCustomerAddress(s, data.profile, invoice.customer, invoice.address);
    // The customer's order number.
    if (read && invoice.orderNumber[0]) {
        char text[kLFixedBufferSize];
        tplsnprintf(text, sizeof text, kLShipLabelOrderNumberFormat, invoice.orderNumber);
        LShipLabelDrawBoxText(s, text, kLShipLabelOrderNumberSize, rightX,
                              kLShipLabelOrderNumberTop, rightWidth);
    }
    // The instructions.
    if (instructions[0])
        LShipLabelDrawBoxText(s, instructions, kLShipLabelInstructionsSize, margin,
                              kLShipLabelInstructionsTop, form.label.width - 2 * margin);
    // The invoice number.
    LShipLabelDrawBoxText(s, key, kLShipLabelInvoiceNumberSize, rightX, kLShipLabelInvoiceNumberTop,
                          rightWidth);
    // The rules; no frame round the label.
    form.Draw(s);
    // The page end, without style images.
    PrintingFunction_EndPage(s, nullptr);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LShipLabelPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LShipLabelPrinterData&);
