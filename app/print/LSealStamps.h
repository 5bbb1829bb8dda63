#pragma once
// The seal stamps of an invoice: three square slots side by side (left, middle, right),
// each used when the invoice options enable it. An enabled slot gets a thin black frame
// and, when the user chose a picture of the seal, that picture inside it; a frame
// without a picture is left for a seal pressed by hand. Slots keep their places whatever
// is enabled. The composer draws the pictures first and the frames over them, with the
// same x and y.

#include "app/data/LInvoiceOptions.h"
#include "app/print/LCompanyLogo.h"
#include "app/print/LReportSurface.h"

#include <utility>

// The invoice's slots are 13 mm square, the pictures 13 mm high.
inline constexpr double kLSealStampSize = 13 / 25.4;

// One slot's options: its switch, its picture and the picture's stale-path repair.
struct LSealStampSlot {
    const char* enabledKey;
    void (LInvoiceOptions::*repairPath)();
    bool (LInvoiceOptions::*getPath)(char*) const;
};
inline constexpr int kLSealStampSlotCount = 3;
inline constexpr LSealStampSlot kLSealStampSlots[kLSealStampSlotCount] = {
    {"LeftStampEnabled", &LInvoiceOptions::CheckLeftStampPath, &LInvoiceOptions::GetLeftStampPath},
    {"MiddleStampEnabled", &LInvoiceOptions::CheckMiddleStampPath,
     &LInvoiceOptions::GetMiddleStampPath},
    {"RightStampEnabled", &LInvoiceOptions::CheckRightStampPath,
     &LInvoiceOptions::GetRightStampPath},
};

// Draws the picture of the file in the slot at (x, y), slotWidth pixels wide, imageHeight
// inches high: centred when it fits and centre is set, else squeezed into the slot from
// its left edge. Nothing for an empty path or a file that is not a picture.
template <class S>
void PrintIndividualStamp(S& s, int x, int y, int slotWidth, double imageHeight, const char* path,
                          bool centre) {
    // The picture.
    LGuiJPG picture;
    int w = 0, h = 0;
    if (!LReportLoadPicture(picture, path) || !picture.GetSize(w, h) || h == 0) {
        picture.Release();
        return;
    }
    // Its size.
    int width = 0, height = 0;
    LReportPictureSize(s, w, h, imageHeight, width, height);
    // Centred, or squeezed.
    if (width <= slotWidth && centre)
        x += (slotWidth - width) / 2;
    else if (width > slotWidth)
        width = slotWidth;
    LReportDrawPicture(s, picture, x, y, width, height);
    picture.Release();
}

// Draws the pictures of the enabled slots, starting at x; y is not changed.
template <class S>
void PrintStamps(S& s, LInvoiceOptions& invoiceOptions, int x, int y, double slotWidth,
                 double imageHeight) {
    // The slot's width.
    int slot = LReportPixels(s, slotWidth);
    // Left, middle, right.
    for (int k = 0; k < kLSealStampSlotCount; ++k) {
        const LSealStampSlot& stamp = kLSealStampSlots[k];
        if (!invoiceOptions.GetOptionBool(stamp.enabledKey))
            continue;
        LReportRepairImagePath(invoiceOptions, stamp.repairPath);
        char path[kLFixedBufferSize];
        (invoiceOptions.*stamp.getPath)(path);
        PrintIndividualStamp(s, x + k * slot, y, slot, imageHeight, path, true);
    }
}

// The outline of the rectangle from (left, top) to (right, bottom) with a line that lies
// inside it.
// Lines run through pixel centres: the printer's pages start on pixel corners, the PDF
// and thumbnail pages already on centres.
template <class S>
void LReportStrokeRectInside(S& s, int left, int top, int right, int bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    float centre = LReportSurfaceKindOf<S> == kLReportSurfacePrinter ? 0.5f : 0;
    LReportSurfaceStrokeRect(s, left + centre, top + centre, float(right - left - 1),
                             float(bottom - top - 1));
}

// Draws the frames of the enabled slots at (x, y) and moves y below them when it drew one.
template <class S>
void PrintStampHolder(S& s, LInvoiceOptions& invoiceOptions, int x, int& y, double slotWidth,
                      double slotHeight) {
    // The slot.
    int width = LReportPixels(s, slotWidth);
    int height = LReportPixels(s, slotHeight);
    // The frames, in opaque black.
    bool drawn = false;
    for (int k = 0; k < kLSealStampSlotCount; ++k) {
        if (!invoiceOptions.GetOptionBool(kLSealStampSlots[k].enabledKey))
            continue;
        LReportSurfaceSetPenColor(s, LGuiColor(0, 0, 0));
        LReportStrokeRectInside(s, x + k * width, y, x + (k + 1) * width, y + height);
        drawn = true;
    }
    // Below them.
    if (drawn)
        y += height;
}
