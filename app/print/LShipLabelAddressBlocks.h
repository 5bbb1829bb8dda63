#pragma once
// The sender and recipient blocks of a shipping label (the invoice's and the customer's):
// a label int(3.75 inch) wide with a margin of int(0.125 inch), the sender in the top
// row's left half, the recipient in its right half. Each block is a heading, a name in
// bold and an address in regular, Helvetica 10; when the three do not fit int(0.875
// inch) the block is measured and drawn again a size smaller (8 for the sender, 9 for
// the recipient). The font current on entry is current again afterwards; the text
// colour is left as it is.

#include "app/data/LCompanyOptions.h"
#include "app/print/LCustomerPrintouts.h"
#include "app/print/LReportSurface.h"
#include "llib/gen/LPrintf.h"

inline constexpr double kLShipLabelWidth = 3.75;
inline constexpr double kLShipLabelMargin = 0.125;
inline constexpr double kLShipLabelAddressHeightLimit = 0.875;
inline constexpr int kLShipLabelAddressFontSize = 10;
inline constexpr int kLShipLabelSenderReducedSize = 8;
inline constexpr int kLShipLabelRecipientReducedSize = 9;
inline constexpr const char* kLShipLabelSenderHeading = "発送元：  ";
inline constexpr const char* kLShipLabelRecipientHeading = "送付先：  ";

// The label's width, margin and half width on the surface.
template <class S>
struct LShipLabelGeometry {
    explicit LShipLabelGeometry(const S& s)
        : width(LReportPixels(s, kLShipLabelWidth)), margin(LReportPixels(s, kLShipLabelMargin)),
          half(width / 2) {}
    int width;
    int margin;
    int half;
    // Each address block's text width.
    int BlockWidth() const { return half - margin - margin / 2; }
};

// Heading and name in bold, address in regular, at (x, top) in width; a size smaller
// when the normal size is taller than the limit.
template <class S>
void LShipLabelPrintAddressBlock(S& s, const char* heading, const char* name, const char* address,
                                 int x, int top, int width, int reducedSize) {
    int limit = LReportPixels(s, kLShipLabelAddressHeightLimit);
    int size = kLShipLabelAddressFontSize;
    int heights[3] = {};
    for (;;) {
        LGuiFont bold = LCustomerPrintoutFont(s, size, kLFontWeightBold);
        LReportSelectFont(s, bold);
        heights[0] = LReportMeasureTextHeight(s, heading, width);
        heights[1] = LReportMeasureTextHeight(s, name, width);
        s.context.font.SetFont(LCustomerPrintoutFont(s, size, kLFontWeightRegular));
        heights[2] = LReportMeasureTextHeight(s, address, width);
        LReportRestoreFont(s);
        if (size == reducedSize || limit >= heights[0] + heights[1] + heights[2])
            break;
        size = reducedSize;
    }
    LDrawTextFormat format(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);
    LReportSelectFont(s, LCustomerPrintoutFont(s, size, kLFontWeightBold));
    LReportSurfaceDrawText(s, heading, x, top, width, heights[0], format);
    LReportSurfaceDrawText(s, name, x, top + heights[0], width, heights[1], format);
    s.context.font.SetFont(LCustomerPrintoutFont(s, size, kLFontWeightRegular));
    LReportSurfaceDrawText(s, address, x, top + heights[0] + heights[1], width, heights[2], format);
    LReportRestoreFont(s);
}

// "発送元：  ", the company's "Name" and "Address" in the label's top-left half.
template <class S>
void ShipLabelPrinterPrintCompanyAddress(S& s, LProfile& profile) {
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    char name[kLFixedBufferSize];
    company.GetOptionText("Name", name);
    LStringLongTemplate<char> address;
    company.GetString("Address", "", address);
    LShipLabelGeometry<S> label(s);
    LShipLabelPrintAddressBlock(s, kLShipLabelSenderHeading, name, address.c_str(), label.margin,
                                label.margin, label.BlockWidth(), kLShipLabelSenderReducedSize);
}

// "送付先：  " with the customer's contact, the customer's name and the address text in
// the label's top-right half.
template <class S>
void ShipLabelPrinterPrintCustomerAddress(S& s, LProfile& profile, const char* customerName,
                                          LStringLongTemplate<char>& address) {
    const char* name = customerName ? customerName : "";
    char contact[kLFixedBufferSize] = {};
    LCustomer customer;
    if (LCustomerPrintoutOpen(profile, name, customer))
        LCustomerPrintoutContact(customer, contact);
    char heading[kLFixedBufferSize];
    tplsnprintf(heading, sizeof heading, "%s%s", kLShipLabelRecipientHeading, contact);
    LShipLabelGeometry<S> label(s);
    LShipLabelPrintAddressBlock(s, heading, name, address.c_str(), label.half + label.margin / 2,
                                label.margin, label.BlockWidth(), kLShipLabelRecipientReducedSize);
}
