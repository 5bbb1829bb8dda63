#pragma once
// What the printouts addressed to one customer (the envelope and the shipping labels)
// share: the customer's record, contact and address texts, and fixed-size Helvetica text
// drawn left and top aligned, wrapped, in a box as high as the text measures.

#include "app/data/LCustomer.h"
#include "app/data/LProfile.h"
#include "app/print/LReportDrawText.h"
#include "app/print/LReportSurface.h"
#include "llib/gen/LString.h"

inline constexpr const char* kLCustomerPrintoutFace = "Helvetica";

// Opens the customer of that key from "Customers" (never creates one).
bool LCustomerPrintoutOpen(LProfile& profile, const char* key, LCustomer& customer);
// "Contact", or "ContactFirst" when that is empty (kLFixedBufferSize bytes).
void LCustomerPrintoutContact(const LCustomer& customer, char* contact);
// The postal address as one text (LCustomerReadFullAddress); the shipping address, or the
// billing one. Empty for a customer that was not opened. The record is never written.
void LCustomerPrintoutAddress(const LCustomer& customer, bool opened, bool shipping,
                              LStringLongTemplate<char>& address);

// A Helvetica font of a fixed program size, scaled as the surface scales fonts.
template <class S>
LGuiFont LCustomerPrintoutFont(const S& s, int size, int weight) {
    return LReportMakeFont(LReportScaledFontSize(s, size), weight, false, kLCustomerPrintoutFace);
}

// Draws the text at (x, y) in width, as high as it measures there; answers that height.
template <class S>
int LCustomerPrintoutDrawText(S& s, const char* text, int x, int y, int width) {
    int height = LReportMeasureTextHeight(s, text, width);
    LReportSurfaceDrawText(s, text, x, y, width, height,
                           LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
    return height;
}
