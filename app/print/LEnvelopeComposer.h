#pragma once
// The envelope to one customer, PrintingFunction(surface, LEnvelopePrinterData), on
// whatever paper the caller chose: the business's name, address and logo as sender in
// the top-left corner, the customer's contact, name and address as recipient from the
// middle of the page. Fixed distances from the page's corner, no style, frame or border.
//
// Printing it writes no record.

#include "app/data/LCompanyOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LCustomerPrintouts.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportPrinterData.h"

inline constexpr int kLEnvelopeFontSize = 11;
// The sender's margin from the page's corner (inches).
inline constexpr double kLEnvelopeMargin = 0.125;
// The recipient's top, and the room kept right of it (inches).
inline constexpr double kLEnvelopeRecipientTop = 1.375;
inline constexpr double kLEnvelopeRecipientRightRoom = 0.5;
// Between the logo and the sender's text below it or beside it (inches).
inline constexpr double kLEnvelopeLogoGapBelow = 0.1;
inline constexpr double kLEnvelopeLogoGapBeside = 0.2;
// A logo more than this many times as wide as high stands above the text.
inline constexpr int kLEnvelopeWideLogoRatio = 2;

// The sender: the company's name in bold and address in regular, in half the page's
// width less the margin; a logo ("LogoJpeg", "LogoHeight" of "Invoice" high) at the
// margin, the text beside it or, for a wide logo, below it.
template <class S>
void EnvelopePrinterPrintCompanyAddress(S& s, LProfile& profile) {
    // The company.
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    char name[kLFixedBufferSize];
    company.GetOptionText("Name", name);
    LStringLongTemplate<char> address;
    company.GetString("Address", "", address);
    LReportRepairImagePath(company, &LCompanyOptions::CheckLogoJpegPath);
    char logoPath[kLFixedBufferSize] = {};
    company.GetLogoJpegPath(logoPath);
    // Margin and text width.
    int margin = LReportPixels(s, kLEnvelopeMargin);
    int width = int(s.pageWidth) / 2 - margin;
    // The fonts.
    LGuiFont bold = LCustomerPrintoutFont(s, kLEnvelopeFontSize, kLFontWeightBold);
    LGuiFont regular = LCustomerPrintoutFont(s, kLEnvelopeFontSize, kLFontWeightRegular);
    // The logo, and where the text goes.
    int textX = margin, textY = margin;
    LGuiJPG picture;
    int w = 0, h = 0;
    if (logoPath[0] && LReportLoadPicture(picture, logoPath) && picture.GetSize(w, h) && h != 0) {
        LInvoiceOptions invoiceOptions;
        LOptionRecordOpen(profile, invoiceOptions);
        double logoHeight = invoiceOptions.GetOptionDouble("LogoHeight");
        double logoWidth = double(w) / double(h) * logoHeight;
        LReportDrawPicture(s, picture, margin, margin, LReportPixels(s, logoWidth),
                           LReportPixels(s, logoHeight));
        if (w > kLEnvelopeWideLogoRatio * h)
            textY = margin + LReportPixels(s, logoHeight + kLEnvelopeLogoGapBelow);
        else
            textX = margin + LReportPixels(s, logoWidth + kLEnvelopeLogoGapBeside);
    }
    picture.Release();
    // The name, then the address.
    LReportSelectFont(s, bold);
    textY += LCustomerPrintoutDrawText(s, name, textX, textY, width);
    s.context.font.SetFont(regular);
    LCustomerPrintoutDrawText(s, address.c_str(), textX, textY, width);
    LReportRestoreFont(s);
}

// The recipient from the page's middle: the contact (when there is one) and the
// customer's name in bold, the address in regular.
template <class S>
void EnvelopePrinterPrintCustomerAddress(S& s, LProfile& profile, const char* customerKey) {
    // The customer.
    const char* name = customerKey ? customerKey : "";
    LCustomer customer;
    bool opened = LCustomerPrintoutOpen(profile, name, customer);
    char contact[kLFixedBufferSize];
    LCustomerPrintoutContact(customer, contact);
    LStringLongTemplate<char> address;
    LCustomerPrintoutAddress(customer, opened, false, address);
    // The position.
    int x = int(s.pageWidth) / 2;
    int width = x - LReportPixels(s, kLEnvelopeRecipientRightRoom);
    int y = LReportPixels(s, kLEnvelopeRecipientTop);
    // Contact and name in bold.
    LReportSelectFont(s, LCustomerPrintoutFont(s, kLEnvelopeFontSize, kLFontWeightBold));
    if (contact[0])
        y += LCustomerPrintoutDrawText(s, contact, x, y, width);
    y += LCustomerPrintoutDrawText(s, name, x, y, width);
    // The address in regular.
    s.context.font.SetFont(LCustomerPrintoutFont(s, kLEnvelopeFontSize, kLFontWeightRegular));
    LCustomerPrintoutDrawText(s, address.c_str(), x, y, width);
    LReportRestoreFont(s);
}

template <class S>
void PrintingFunction(S& s, LEnvelopePrinterData& data) {
    LReportStartPage(s);
    LReportSetDefaultStroke(s);
    EnvelopePrinterPrintCompanyAddress(s, data.profile);
    EnvelopePrinterPrintCustomerAddress(s, data.profile, data.customerKey);
    PrintingFunction_EndPage(s, nullptr);
}

extern template void PrintingFunction<LPDFWriter>(LPDFWriter&, LEnvelopePrinterData&);
extern template void PrintingFunction<LPrintSurface>(LPrintSurface&, LEnvelopePrinterData&);
