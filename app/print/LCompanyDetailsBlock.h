#pragma once
// The seller's block in the header of every styled document: the business's name as a
// heading, then its registration number, address and contact lines, optionally with the
// company logo at the left of the text or above it, all inside the decoration of the
// company block style (CompanyInfoHeaderStyle, or the global one).
//
// The logo goes beside the text only when it is at least as tall as the text and leaves
// the text a column of at least "WWWWW"; small paper always puts it above, and the
// style's ForceCompanyInfoRight always beside. Both operations leave the heading font
// current (and in the saved slot); printing leaves the text colour black.

#include "app/data/LCompanyOptions.h"
#include "app/print/LBlockTextAttributes.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"
#include "app/print/LStyledBlocks.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LString.h"

#include <algorithm>
#include <initializer_list>

// Between a logo and the text beside it.
inline constexpr double kLCompanyLogoGap = 0.2;
// Between a logo and the text below it.
inline constexpr double kLCompanyLogoGapBelow = 0.1;
// Under the name, beyond the heading gap: a fixed 5 pixels whatever the resolution.
inline constexpr int kLCompanyNameGap = 5;
// The narrowest text column beside a logo.
inline constexpr const char* kLCompanyNarrowestColumn = "WWWWW";

// The texts of the block and their heights wrapped in one width.
struct LCompanyDetailsTexts {
    explicit LCompanyDetailsTexts(const LCompanyOptions& company) {
        company.GetString("Name", "", name);
        company.GetString("Number", "", number);
        company.GetString("Address", "", address);
        company.GetString("Contact", "", contact);
    }

    char name[kLFixedBufferSize];
    char number[kLFixedBufferSize];
    LStringLongTemplate<char> address;
    LStringLongTemplate<char> contact;
};

struct LCompanyDetailsHeights {
    int name = 0;
    int number = 0;
    int address = 0;
    int contact = 0;
    int Details() const { return number + address + contact; }
};

// Whether the block style's decoration runs beside a logo only: heading rules and the
// left bar.
inline bool LCompanyDetailsDecorationBesideLogo(eInvoiceStyleBlockOptions style) {
    return style >= eBlockStyleHeadingRules1 && style <= eBlockStyleLeftBar2;
}

// The fonts of the block: the company-name (heading) and other-text (detail) attributes.
struct LCompanyDetailsFonts {
    template <class S>
    LCompanyDetailsFonts(const S& s, const LInvoiceStyleOptions& style) {
        LReportGetBlockTextAttributes(style, &LInvoiceStyleOptions::GetCompanyNameTextAttributes,
                                      headingAttributes);
        LReportGetBlockTextAttributes(style, &LInvoiceStyleOptions::GetOtherTextAttributes,
                                      detailAttributes);
        heading = LReportAttributeFont(s, headingAttributes);
        detail = LReportAttributeFont(s, detailAttributes);
    }

    stTextAttributeSettings headingAttributes;
    stTextAttributeSettings detailAttributes;
    LGuiFont heading;
    LGuiFont detail;
};

// A text's height wrapped in width; 0 for an empty text.
template <class S>
int LCompanyDetailsTextHeight(S& s, const char* text, int width) {
    return text[0] ? LReportMeasureTextHeight(s, text, width) : 0;
}

// The name in the heading font, the rest in the detail font (left current).
template <class S>
LCompanyDetailsHeights LCompanyDetailsMeasure(S& s, const LCompanyDetailsTexts& texts,
                                              const LCompanyDetailsFonts& fonts, int width) {
    LCompanyDetailsHeights heights;
    LReportSelectFont(s, fonts.heading);
    heights.name = LReportMeasureTextHeight(s, texts.name, width);
    LReportSelectFont(s, fonts.detail);
    heights.number = LCompanyDetailsTextHeight(s, texts.number, width);
    heights.address = LCompanyDetailsTextHeight(s, texts.address.c_str(), width);
    heights.contact = LCompanyDetailsTextHeight(s, texts.contact.c_str(), width);
    return heights;
}

// Draws the block at (x, y) in width; y ends below the block and x at the text column's
// left edge.
template <class S>
void PrintCompanyDetails(S& s, LCompanyOptions& company, const LInvoiceStyleOptions& style, int& x,
                         int& y, int width, bool smallPaper, bool includeLogo, double logoHeight) {
    // Style and layout.
    eInvoiceStyleBlockOptions blockStyle = ReportGetBlockStyle(style, "CompanyInfoHeaderStyle");
    BlockStyleLayout layout(s);
    layout.MeasureLayout(s, blockStyle);
    bool besideDecoration = LCompanyDetailsDecorationBesideLogo(blockStyle);
    // The logo's size.
    int logoWidth = 0, logoDrawnHeight = 0;
    if (includeLogo)
        MeasureCompanyLogo(s, company, width, logoHeight, logoWidth, logoDrawnHeight);
    // Fonts and texts.
    LCompanyDetailsFonts fonts(s, style);
    LCompanyDetailsTexts texts(company);
    bool forceRight = style.GetOptionBool("ForceCompanyInfoRight");
    // The text column beside a logo.
    int gap = includeLogo && logoWidth > 0 ? LReportPixels(s, kLCompanyLogoGap) : 0;
    int textWidth = width - logoWidth - gap - layout.paddingLeft - layout.paddingRight;
    // The heights there, and the narrowest column.
    LCompanyDetailsHeights heights = LCompanyDetailsMeasure(s, texts, fonts, textWidth);
    int narrowest = LReportMeasureTextWidth(s, kLCompanyNarrowestColumn);
    // Beside or not.
    int textHeight = heights.name + heights.Details();
    if (besideDecoration)
        textHeight += layout.paddingTop + layout.headingGap + layout.paddingBottom;
    bool beside = textWidth > 0 && includeLogo && !smallPaper && !forceRight &&
                  logoDrawnHeight >= textHeight && textWidth >= narrowest;
    // Decoration and logo.
    int y0 = y;
    if (!includeLogo) {
        // N: no logo.
        ReportDrawStyleBlock(s, x, y0, width,
                             layout.paddingTop + heights.name + layout.headingGap +
                                 heights.Details() + layout.paddingBottom,
                             heights.name, blockStyle, style);
        x += layout.paddingLeft;
        y += layout.paddingTop;
    } else if (forceRight || beside) {
        // L: the logo at the left of the text.
        int logoMaximum = width - layout.paddingLeft - layout.paddingRight;
        if (besideDecoration) {
            ReportDrawStyleBlock(s, x + gap + logoWidth, y0, width - gap - logoWidth,
                                 logoDrawnHeight, heights.name, blockStyle, style);
            int logoY = y0;
            PrintCompanyLogo(s, company, x, logoY, logoMaximum, logoHeight, false);
            x += gap + layout.paddingLeft;
        } else {
            ReportDrawStyleBlock(s, x, y0, width,
                                 layout.paddingTop + logoDrawnHeight + layout.paddingBottom, 0,
                                 blockStyle, style);
            x += layout.paddingLeft;
            int logoY = y0 + layout.paddingTop;
            PrintCompanyLogo(s, company, x, logoY, logoMaximum, logoHeight, false);
            x += gap;
        }
        y = y0 + layout.paddingTop;
    } else {
        // T: the logo above the text, which takes the whole width.
        textWidth = width - layout.paddingLeft - layout.paddingRight;
        heights = LCompanyDetailsMeasure(s, texts, fonts, textWidth);
        int below = LReportPixels(s, kLCompanyLogoGapBelow);
        if (besideDecoration) {
            PrintCompanyLogo(s, company, x, y, textWidth, logoHeight, false);
            y += below;
            x -= std::min(logoWidth, textWidth);
            ReportDrawStyleBlock(s, x, y, width,
                                 layout.paddingTop + heights.name + layout.headingGap +
                                     heights.Details() + layout.paddingBottom,
                                 heights.name, blockStyle, style);
            y += layout.paddingTop;
            x += layout.paddingLeft;
        } else {
            ReportDrawStyleBlock(s, x, y0, width,
                                 layout.paddingTop + logoDrawnHeight + below + heights.name +
                                     heights.Details() + layout.paddingBottom,
                                 0, blockStyle, style);
            y += layout.paddingTop;
            x += layout.paddingLeft;
            PrintCompanyLogo(s, company, x, y, textWidth, logoHeight, false);
            y += below;
            x -= std::min(logoWidth, textWidth);
        }
    }
    // The text.
    LReportSelectFont(s, fonts.heading);
    LReportSetTextColor(s, fonts.headingAttributes.colour);
    LReportDrawBlockText(s, layout, texts.name, x, y, textWidth, heights.name,
                         fonts.headingAttributes.alignment);
    y += heights.name + layout.headingGap + kLCompanyNameGap;
    LReportSelectFont(s, fonts.detail);
    LReportSetTextColor(s, fonts.detailAttributes.colour);
    int detailAlignment = fonts.detailAttributes.alignment;
    if (layout.textTransparent) {
        // One text, the parts joined by line breaks.
        LStringLongTemplate<char> joined;
        joined.Append(texts.number);
        for (const LStringLongTemplate<char>* part : {&texts.address, &texts.contact}) {
            if (part->GetLength() == 0)
                continue;
            tsprintfappend(joined, joined.GetLength() ? "\r\n%s" : "%s", part->c_str());
        }
        if (joined.GetLength())
            LReportDrawTextTransparent(s, joined.c_str(), x, y, textWidth, heights.Details(),
                                       detailAlignment);
        y += heights.Details();
    } else {
        const char* parts[] = {texts.number, texts.address.c_str(), texts.contact.c_str()};
        const int partHeights[] = {heights.number, heights.address, heights.contact};
        for (int i = 0; i < 3; ++i) {
            if (parts[i][0])
                LReportDrawText(s, parts[i], x, y, textWidth, partHeights[i], detailAlignment);
            y += partHeights[i];
        }
    }
    // Below the block.
    if (beside)
        y = besideDecoration ? y0 + logoDrawnHeight
                             : y0 + layout.paddingTop + logoDrawnHeight + layout.paddingBottom;
    else
        y += logoDrawnHeight + layout.paddingBottom;
    // The heading font (the one parked last), black text.
    LReportRestoreFont(s);
    LReportSetTextColorBlack(s);
}

// The outer width the block needs to show every line unwrapped.
template <class S>
int MeasureWidthCompanyDetails(S& s, LCompanyOptions& company, const LInvoiceStyleOptions& style,
                               bool includeLogo, double logoHeight, int maximumLogoWidth) {
    // Style and layout.
    BlockStyleLayout layout(s);
    layout.MeasureLayout(s, ReportGetBlockStyle(style, "CompanyInfoHeaderStyle"));
    // The logo.
    int logoWidth = 0, logoDrawnHeight = 0;
    if (includeLogo)
        MeasureCompanyLogo(s, company, maximumLogoWidth, logoHeight, logoWidth, logoDrawnHeight);
    // Fonts and texts.
    LCompanyDetailsFonts fonts(s, style);
    LCompanyDetailsTexts texts(company);
    // The widest line.
    LReportSelectFont(s, fonts.heading);
    int textWidth = LReportMeasureTextWidth(s, texts.name);
    LReportSelectFont(s, fonts.detail);
    for (const char* part :
         {static_cast<const char*>(texts.number), texts.address.c_str(), texts.contact.c_str()})
        if (part[0])
            textWidth = std::max(textWidth, LReportMeasureTextWidth(s, part));
    // With the gap counted whenever a logo is wanted.
    int result = textWidth + (includeLogo ? LReportPixels(s, kLCompanyLogoGap) : 0) +
                 layout.paddingLeft + logoWidth + layout.paddingRight;
    // The heading font.
    LReportRestoreFont(s);
    return result;
}
