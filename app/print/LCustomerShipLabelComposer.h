#pragma once
// The shipping label of one customer, PrintingFunction(surface,
// LCustomerShipLabelPrinterData), made from the customer list without a document: a label
// 3.75 inch wide in the page's top-left corner with the sender and the recipient (the
// customer's shipping address, else the billing one) in its top row, the shipping
// instructions the user typed across its middle row, and the ruled form.
//
// Printing it writes no record.

#include "app/print/LReportLayoutData.h"
#include "app/print/LReportPrinterData.h"
#include "app/print/LShipLabelAddressBlocks.h"

inline constexpr int kLShipLabelInstructionsSize = 12;
// The instructions' box: from this far below the margin, this high (inches).
inline constexpr double kLShipLabelInstructionsTop = 1.875;
inline constexpr double kLShipLabelInstructionsHeight = 0.5;
// The form's rows below the top one (inches).
inline constexpr double kLShipLabelRowHeight = 0.75;

// The ruled form: the top row's split at W / 2, the form rows' at 2W / 3; the rows' lines
// y1 (under the top row, one inch below the margin) to y4.
template <class S>
struct LShipLabelForm {
    explicit LShipLabelForm(const S& s) : label(s) {
        int row = LReportPixels(s, kLShipLabelRowHeight);
        lines[0] = label.margin + int(s.pixelsPerInch);
        for (int i = 1; i < kLines; ++i)
            lines[i] = lines[i - 1] + row;
        twoThirds = 2 * label.width / 3;
    }

    // The seven lines with the surface's current stroke.
    void Draw(S& s) const {
        int left = label.margin, right = label.width - label.margin;
        LReportSurfaceDrawLine(s, label.half, label.margin, label.half, lines[0]);
        LReportSurfaceDrawLine(s, left, lines[0], right, lines[0]);
        LReportSurfaceDrawLine(s, twoThirds, lines[0], twoThirds, lines[1]);
        LReportSurfaceDrawLine(s, left, lines[1], right, lines[1]);
        LReportSurfaceDrawLine(s, left, lines[2], right, lines[2]);
        LReportSurfaceDrawLine(s, twoThirds, lines[2], twoThirds, lines[3]);
        LReportSurfaceDrawLine(s, left, lines[3], right, lines[3]);
    }

    static constexpr int kLines = 4;
    LShipLabelGeometry<S> label;
    int lines[kLines];
    int twoThirds;
};

template <class S>
void PrintingFunction(S& s, LCustomerShipLabelPrinterData& data) {
    LProfile& profile = data.profile;
    const char* key = data.documentKey ? data.documentKey : "";
    // The page.
    LReportStartPage(s);
    // The customer.
    LCustomer customer;
    bool opened = LCustomerPrintoutOpen(profile, key, customer);
    // The sender.
    ShipLabelPrinterPrintCompanyAddress(s, profile);
    // The shipping address, else the billing one.
    LStringLongTemplate<char> address;
    LCustomerPrintoutAddress(customer, opened, true, address);
    if (address.IsEmpty())
        LCustomerPrintoutAddress(customer, opened, false, address);
    // The recipient.
    ShipLabelPrinterPrintCustomerAddress(s, profile, key, address);
    // The instructions, clipped to their box.
    LShipLabelForm<S> form(s);
    if (!data.shippingInstructions.IsEmpty()) {
        int margin = form.label.margin;
        LReportSelectFont(s,
                          LCustomerPrintoutFont(s, kLShipLabelInstructionsSize, kLFontWeightBold));
        LReportSurfaceDrawText(
            s, data.shippingInstructions.c_str(), margin,
            margin + LReportPixels(s, kLShipLabelInstructionsTop), form.label.width - 2 * margin,
            LReportPixels(s, kLShipLabelInstructionsHeight),
            LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
        LReportRestoreFont(s);
    }
    // The form.
    form.Draw(s);
    PrintingFunction_EndPage(s, nullptr);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LCustomerShipLabelPrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&,
                                                     LCustomerShipLabelPrinterData&);
