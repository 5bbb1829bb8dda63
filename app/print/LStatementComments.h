#pragma once
// The free comment a customer statement may end with ("Statement" options: CommentsText,
// CommentsFontSize, CommentsAlign). The statement composer measures it before its table,
// so that the table keeps that room free at the bottom of the last page, and prints it
// below the table, flowing over as many pages as it needs.
//
// The room is measured in the style's body text size and weight, while the comment
// prints in 12 bold (CommentsFontSize 0) or 11 regular: the printed comment can be
// taller than the room kept, and then runs on down to the page height less the top
// margin before it goes on on a new page.

#include "app/data/LDocumentOptions.h"
#include "app/print/LColumnSizing.h"
#include "app/print/LInvoiceStyleOptions.h"
#include "app/print/LPageHeaderFooter.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportLayoutData.h"
#include "app/print/LReportSurface.h"
#include "app/print/LReportTable.h"

// Above the comment (inches).
inline constexpr double kLStatementCommentGap = 0.2;
// The comment's sizes: CommentsFontSize 0 chooses the large ones.
inline constexpr int kLCommentMeasureSizeLarge = 11;
inline constexpr int kLCommentMeasureSizeSmall = 10;
inline constexpr int kLCommentPrintSizeLarge = 12;
inline constexpr int kLCommentPrintSizeSmall = 11;

// Sets height to the room the comment needs with the gap above it; leaves it as it is
// when there is no comment. Nothing is drawn; the font current on entry is current again.
template <class S>
void LStatementPrinterMeasureComment(S& s, const LStatementOptions& statementOptions,
                                     const LReportLayoutData& frame, int& height,
                                     const LInvoiceStyleOptions* style) {
    // The comment.
    LStringLongTemplate<char> comment;
    statementOptions.GetString("CommentsText", "", comment);
    if (comment.IsEmpty())
        return;
    // The measuring font: the style's size, or without a style the comment's size.
    stTextAttributeSettings attributes;
    LInvoiceStyleOptions::GetTextAttributes(attributes, style);
    int size = attributes.fontSize;
    if (!style)
        size = statementOptions.GetOptionInt("CommentsFontSize") == 0 ? kLCommentMeasureSizeLarge
                                                                      : kLCommentMeasureSizeSmall;
    LReportSelectFont(s, LReportMakeFont(LReportScaledFontSize(s, size), attributes.fontWeight,
                                         attributes.italic, attributes.fontFace));
    int measured = LReportMeasureTextHeight(s, comment.c_str(), frame.width);
    LReportRestoreFont(s);
    if (measured != 0)
        measured += LReportPixels(s, kLStatementCommentGap);
    height = measured;
}

// Ends the page the comment has filled: the page's furniture without the style, its
// layer-3 images, the page end; the next page goes on at the frame's top.
template <class S>
void LStatementCommentBreakPage(S& s, const LReportTable& table, unsigned long& page,
                                const LReportLayoutData& frame, const LInvoiceStyleOptions* style,
                                int& y) {
    LReportPageHeaderFooter(s, table, page, frame, nullptr);
    PrintingFunction_EndPage(s, style);
    LReportStartPage(s);
    y = frame.top;
}

// Prints the comment from y downwards and leaves y below its last line. The table only
// serves the furniture of the pages the comment ends. A page that cannot take even one
// line of the comment ends it: the rest is not printed, rather than pages made without
// end. The text colour is left at the attributes' colour.
template <class S>
void LStatementPrintComments(S& s, const LReportTable& table, int& y,
                             const LReportLayoutData& frame,
                             const LStatementOptions& statementOptions, unsigned long& page,
                             const LInvoiceStyleOptions* style) {
    // The comment.
    LStringLongTemplate<char> comment;
    statementOptions.GetString("CommentsText", "", comment);
    if (comment.IsEmpty())
        return;
    // The printing font and the alignment.
    stTextAttributeSettings attributes;
    LInvoiceStyleOptions::GetTextAttributes(attributes, style);
    bool large = statementOptions.GetOptionInt("CommentsFontSize") == 0;
    LGuiFont font = LReportMakeFont(
        LReportScaledFontSize(s, large ? kLCommentPrintSizeLarge : kLCommentPrintSizeSmall),
        large ? kLFontWeightBold : kLFontWeightRegular, attributes.italic, attributes.fontFace);
    int alignment = statementOptions.GetOptionInt("CommentsAlign");
    // The bottom: the page height less the top margin.
    int bottom = int(s.pageHeight) - frame.top;
    // The font, the colour, one line's height.
    LReportSelectFont(s, font);
    LReportSetTextColor(s, attributes.colour);
    int line = LReportMeasureTextHeight(s, kLLineHeightSample, int(s.pageWidth));
    // A comment that measures nothing.
    if (LReportMeasureTextHeight(s, comment.c_str(), frame.width) == 0) {
        LReportRestoreFont(s);
        return;
    }
    // The gap; a new page when not one line fits.
    y += LReportPixels(s, kLStatementCommentGap);
    bool freshPage = false;
    if (bottom - y < line) {
        LStatementCommentBreakPage(s, table, page, frame, style, y);
        freshPage = true;
    }
    // Piece by piece.
    LStringLongTemplate<char> piece;
    while (!comment.IsEmpty()) {
        piece.Empty();
        s.context.font.SetFont(font);
        LFitFirstString(s, comment, frame.width, bottom - y, piece);
        if (piece.IsEmpty() && freshPage)
            break;
        int height = LReportMeasureTextHeight(s, piece.c_str(), frame.width);
        PrintTextCustomSettings(s, piece.c_str(), frame.left, y, frame.width, height, alignment);
        y += height;
        freshPage = false;
        if (!comment.IsEmpty() &&
            bottom - y < LReportMeasureTextHeightBeyond(s, comment, frame.width, bottom - y)) {
            LStatementCommentBreakPage(s, table, page, frame, style, y);
            freshPage = true;
        }
    }
    LReportRestoreFont(s);
}
