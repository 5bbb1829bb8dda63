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
// Records are only read: the invoice, the "Company" options and the customer (its
// "Contact", else "ContactFirst"). An invoice that cannot be read prints the label with
// its number only.

#include "app/data/LCompanyOptions.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LReportSurface.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"

inline constexpr const char* kLShipLabelFace = "Helvetica";
inline constexpr const char* kLShipLabelSenderHeading = "発送元：  ";
inline constexpr const char* kLShipLabelRecipientHeading = "送付先：  ";
inline constexpr const char* kLShipLabelOrderNumberFormat = "PO %s";

// Font sizes of the address blocks (normal, and reduced when a block is too tall), of the
// order number and instructions, and of the invoice number.
inline constexpr int kLShipLabelAddressSize = 10;
inline constexpr int kLShipLabelSenderReducedSize = 8;
inline constexpr int kLShipLabelRecipientReducedSize = 9;
inline constexpr int kLShipLabelRowSize = 12;
inline constexpr int kLShipLabelNumberSize = 30;

// The label's measures in surface pixels.
struct LShipLabelGeometry {
    static constexpr double kWidth = 3.75;
    static constexpr double kMargin = 0.125;
    static constexpr double kAddressHeightLimit = 0.875;
    static constexpr double kFirstRule = 1.0;
    static constexpr double kRowHeight = 0.75;
    static constexpr double kOrderNumberTop = 1.05;
    static constexpr double kInstructionsTop = 1.875;
    static constexpr double kInvoiceNumberTop = 2.6;
    static constexpr double kBoxHeight = 0.5;

    template <class S>
    explicit LShipLabelGeometry(const S& s)
        : width(LReportPixels(s, kWidth)), margin(LReportPixels(s, kMargin)), half(width / 2),
          twoThirds(2 * width / 3), addressHeightLimit(LReportPixels(s, kAddressHeightLimit)),
          y1(margin + LReportPixels(s, kFirstRule)), y2(y1 + LReportPixels(s, kRowHeight)),
          y3(y2 + LReportPixels(s, kRowHeight)), y4(y3 + LReportPixels(s, kRowHeight)),
          boxHeight(LReportPixels(s, kBoxHeight)) {}

    // The right third's box of the order number and the invoice number.
    int RightBoxX() const { return twoThirds + margin / 2; }
    int RightBoxWidth() const { return twoThirds - margin - margin / 2; }
    // Each address block's box.
    int AddressWidth() const { return half - margin - margin / 2; }

    int width;
    int margin;
    int half;
    int twoThirds;
    int addressHeightLimit;
    int y1, y2, y3, y4;
    int boxHeight;
};

// A Helvetica font of the label, its size scaled as the surface scales fonts.
template <class S>
LGuiFont LShipLabelFont(const S& s, int size, int weight) {
    return LReportMakeFont(LReportScaledFontSize(s, size), weight, false, kLShipLabelFace);
}

// Left and top aligned, wrapped, clipped by the box.
template <class S>
void LShipLabelDrawText(S& s, const char* text, int x, int y, int width, int height) {
    LReportSurfaceDrawText(s, text, x, y, width, height,
                           LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
}

// An address block at (x, margin) in width: the heading and the name in bold, the address
// in regular type below them, in the normal size, or in reducedSize when the three are
// taller than the limit. Leaves the address font current.
template <class S>
void LShipLabelPrintAddressBlock(S& s, int x, int width, const char* heading, const char* name,
                                 const char* address, int reducedSize) {
    LShipLabelGeometry geometry(s);
    int top = geometry.margin;
    int heights[3] = {};
    auto measure = [&](int size) {
        LReportSelectFont(s, LShipLabelFont(s, size, kLFontWeightBold));
        heights[0] = LReportMeasureTextHeight(s, heading, width);
        heights[1] = LReportMeasureTextHeight(s, name, width);
        LReportSelectFont(s, LShipLabelFont(s, size, kLFontWeightRegular));
        heights[2] = LReportMeasureTextHeight(s, address, width);
    };
    // The normal size, or the reduced one when the block is too tall.
    int size = kLShipLabelAddressSize;
    measure(size);
    if (geometry.addressHeightLimit < heights[0] + heights[1] + heights[2]) {
        size = reducedSize;
        measure(size);
    }
    LReportSelectFont(s, LShipLabelFont(s, size, kLFontWeightBold));
    LShipLabelDrawText(s, heading, x, top, width, heights[0]);
    LShipLabelDrawText(s, name, x, top + heights[0], width, heights[1]);
    LReportSelectFont(s, LShipLabelFont(s, size, kLFontWeightRegular));
    LShipLabelDrawText(s, address, x, top + heights[0] + heights[1], width, heights[2]);
}

// The sender block in the label's left half: the business's name and address.
template <class S>
void ShipLabelPrinterPrintCompanyAddress(S& s, LProfile& profile) {
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    char name[kLFixedBufferSize];
    company.GetOptionText("Name", name);
    LStringLongTemplate<char> address;
    company.GetString("Address", "", address);
    LShipLabelGeometry geometry(s);
    LShipLabelPrintAddressBlock(s, geometry.margin, geometry.AddressWidth(),
                                kLShipLabelSenderHeading, name, address.c_str(),
                                kLShipLabelSenderReducedSize);
}

// The heading of the recipient block: "送付先：  " and the customer's contact.
void LShipLabelGetRecipientHeading(LProfile& profile, const char* customerName, char* heading);

// The recipient block in the label's right half: the heading with the contact of the
// customer (by that name), the name and the address.
template <class S>
void ShipLabelPrinterPrintCustomerAddress(S& s, LProfile& profile, const char* customerName,
                                          LStringLongTemplate<char>& address) {
    char heading[kLFixedBufferSize];
    LShipLabelGetRecipientHeading(profile, customerName, heading);
    LShipLabelGeometry geometry(s);
    LShipLabelPrintAddressBlock(s, geometry.half + geometry.margin / 2, geometry.AddressWidth(),
                                heading, customerName, address.c_str(),
                                kLShipLabelRecipientReducedSize);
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
    LShipLabelGeometry g(s);
    // 1. The page; a black stroke of width 1.
    LReportStartPage(s);
    LReportSetDefaultStroke(s);
    // 2. The invoice.
    LShipLabelInvoice invoice;
    bool read = LShipLabelReadInvoice(data.profile, key, invoice);
    // 3, 4. Sender and recipient.
    ShipLabelPrinterPrintCompanyAddress(s, data.profile);
    ShipLabelPrinterPrintCustomerAddress(s, data.profile, invoice.customer, invoice.address);
    // 5. The customer's order number.
    if (read && invoice.orderNumber[0]) {
        char text[kLFixedBufferSize];
        tplsnprintf(text, sizeof text, kLShipLabelOrderNumberFormat, invoice.orderNumber);
        LReportSelectFont(s, LShipLabelFont(s, kLShipLabelRowSize, kLFontWeightBold));
        LShipLabelDrawText(s, text, g.RightBoxX(),
                           g.margin + LReportPixels(s, LShipLabelGeometry::kOrderNumberTop),
                           g.RightBoxWidth(), g.boxHeight);
        LReportRestoreFont(s);
    }
    // 6. The instructions.
    if (instructions[0]) {
        LReportSelectFont(s, LShipLabelFont(s, kLShipLabelRowSize, kLFontWeightBold));
        LShipLabelDrawText(s, instructions, g.margin,
                           g.margin + LReportPixels(s, LShipLabelGeometry::kInstructionsTop),
                           g.width - 2 * g.margin, g.boxHeight);
        LReportRestoreFont(s);
    }
    // 7. The invoice number.
    LReportSelectFont(s, LShipLabelFont(s, kLShipLabelNumberSize, kLFontWeightBold));
    LShipLabelDrawText(s, key, g.RightBoxX(),
                       g.margin + LReportPixels(s, LShipLabelGeometry::kInvoiceNumberTop),
                       g.RightBoxWidth(), g.boxHeight);
    LReportRestoreFont(s);
    // 8. The rules; no frame round the label.
    int right = g.width - g.margin;
    LReportSurfaceDrawLine(s, g.half, g.margin, g.half, g.y1);
    LReportSurfaceDrawLine(s, g.margin, g.y1, right, g.y1);
    LReportSurfaceDrawLine(s, g.twoThirds, g.y1, g.twoThirds, g.y2);
    LReportSurfaceDrawLine(s, g.margin, g.y2, right, g.y2);
    LReportSurfaceDrawLine(s, g.margin, g.y3, right, g.y3);
    LReportSurfaceDrawLine(s, g.twoThirds, g.y3, g.twoThirds, g.y4);
    LReportSurfaceDrawLine(s, g.margin, g.y4, right, g.y4);
    // 9. The page end, without style images.
    PrintingFunction_EndPage(s, nullptr);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LShipLabelPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LShipLabelPrinterData&);
