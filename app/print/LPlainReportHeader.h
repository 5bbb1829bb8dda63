#pragma once
// The plain header of list reports and of receipts on small paper: a large title at the
// right of the page frame, and the business's name, number, address and contact with
// the company logo above the text or at its left, in fixed Helvetica fonts (no invoice
// style). The styled title and company block of the other documents are in
// LDocumentTitle.h and LCompanyDetailsBlock.h.

#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportSurface.h"
#include "llib/gen/LString.h"

#include <algorithm>

inline constexpr const char* kLPlainHeaderFace = "Helvetica";
inline constexpr int kLPlainTitleSize = 20;
inline constexpr int kLPlainNameSize = 12;
inline constexpr int kLPlainDetailSize = 11;
// Below the title.
inline constexpr double kLPlainTitleGap = 0.25;
// Between a logo and the text below it, or beside it.
inline constexpr double kLPlainLogoGapBelow = 0.1;
inline constexpr double kLPlainLogoGapBeside = 0.2;
// A logo more than this many times as wide as high always stands above the text.
inline constexpr double kLPlainWideLogoRatio = 2;

// The business's "Company" record: name and number (kLFixedBufferSize bytes each),
// address, contact and the logo's path (kLFixedBufferSize bytes; empty unless it names a
// picture of the images folder). Reading never writes the record.
void GetCompanyDetails(const LProfile& profile, char* name, char* number,
                       LStringLongTemplate<char>& address, LStringLongTemplate<char>& contact,
                       char* logoPath);

// The business's margins and its own style ("InvoiceStyle", never a named template) as
// the page frame reads them, without writing either record.
void LReportReadLayoutRecords(const LProfile& profile, LOptions& options,
                              LInvoiceStyleOptions& style);

// The width of the page frame that the business's style and normal margins give on this
// surface.
template <class S>
int GetLayoutWidth(const S& s, const LProfile& profile) {
    // The records.
    LOptions options;
    LInvoiceStyleOptions style;
    LReportReadLayoutRecords(profile, options, style);
    // The frame.
    LReportLayoutData frame(options, s, false, &style);
    return frame.width;
}

// Draws the title right-aligned and wrapped in the right half of the frame at y (the
// frame's top for a negative y), then moves y below it by a quarter inch more. The font
// current on entry is current again afterwards.
template <class S>
void LReportPrintTitle(S& s, const LReportLayoutData& frame, const char* title, int& y) {
    // The title font.
    LGuiFont titleFont = LReportMakeFont(LReportScaledFontSize(s, kLPlainTitleSize),
                                         kLFontWeightBold, false, kLPlainHeaderFace);
    // From the top.
    if (y < 0)
        y = frame.top;
    LReportSelectFont(s, titleFont);
    // The right half.
    int height =
        LReportDrawTextRightAlignWrap(s, title, frame.left + frame.halfWidth, y, frame.halfWidth);
    y += height + LReportPixels(s, kLPlainTitleGap);
    LReportRestoreFont(s);
}

// Draws the business's details at (x, y): in width, or from x to the middle of the page
// for a width of 0 or less. The logo stands above the text when logoAbove is set or it
// is more than twice as wide as high, else at the left of the text. Afterwards y is
// below the block (at least below the logo) and x at the text's left edge; the name font
// is left current.
template <class S>
void PrintCompanyDetails(S& s, const LProfile& profile, int& x, int& y, bool logoAbove,
                         double logoHeight, int width) {
    // The company's record.
    char name[kLFixedBufferSize], number[kLFixedBufferSize], logoPath[kLFixedBufferSize];
    LStringLongTemplate<char> address, contact;
    GetCompanyDetails(profile, name, number, address, contact, logoPath);
    // The text column.
    int textWidth = width > 0 ? width : int(s.pageWidth) / 2 - x;
    // The fonts.
    LGuiFont nameFont = LReportMakeFont(LReportScaledFontSize(s, kLPlainNameSize), kLFontWeightBold,
                                        false, kLPlainHeaderFace);
    LGuiFont detailFont = LReportMakeFont(LReportScaledFontSize(s, kLPlainDetailSize),
                                          kLFontWeightRegular, false, kLPlainHeaderFace);
    // The logo.
    int logoDrawnHeight = 0;
    LGuiJPG picture;
    int w = 0, h = 0;
    if (LReportLoadPicture(picture, logoPath) && picture.GetSize(w, h) && h != 0) {
        double ppi = s.pixelsPerInch;
        double inchesWide = double(w) / double(h) * logoHeight;
        int drawnWidth = int(inchesWide * ppi);
        if (logoAbove)
            drawnWidth = std::min(drawnWidth, textWidth);
        logoDrawnHeight = int(ppi * logoHeight);
        int limit = width > 0 ? width : GetLayoutWidth(s, profile);
        drawnWidth = std::min(drawnWidth, limit);
        LReportDrawPicture(s, picture, x, y, drawnWidth, logoDrawnHeight);
        if (inchesWide > kLPlainWideLogoRatio * logoHeight || logoAbove) {
            y += logoDrawnHeight + LReportPixels(s, kLPlainLogoGapBelow);
        } else {
            x += drawnWidth + LReportPixels(s, kLPlainLogoGapBeside);
            textWidth -= drawnWidth;
        }
    }
    picture.Release();
    // Not above the logo's bottom (or one logo height below a logo above the text).
    int bottomLimit = y + logoDrawnHeight;
    // The name.
    LReportSelectFont(s, nameFont);
    y += LReportDrawTextWrap(s, name, x, y, textWidth);
    // The number.
    LReportSelectFont(s, detailFont);
    if (number[0])
        y += LReportDrawTextWrap(s, number, x, y, textWidth);
    // The address.
    y += LReportDrawTextWrap(s, address.c_str(), x, y, textWidth);
    // The contact.
    y = std::max(y + LReportDrawTextWrap(s, contact.c_str(), x, y, textWidth), bottomLimit);
    // The name font.
    LReportRestoreFont(s);
}
