#pragma once
// The generated layout of the delivery-statement dialog: the recipient's name, the
// delivery address and the date of issue with their labels, the closing line and the
// button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LValueControlFlags.h"

inline constexpr int kDlgGendlgDELIVERYSTATEMENTWidth = 560;
inline constexpr int kDlgGendlgDELIVERYSTATEMENTHeight = 217;
inline constexpr const char* kDlgGendlgDELIVERYSTATEMENTCaption = "納品書";

inline constexpr int kIdDeliveryRecipient = 102;
inline constexpr int kIdDeliveryRecipientLabel = 103;
inline constexpr int kIdDeliveryAddress = 104;
inline constexpr int kIdDeliveryAddressLabel = 105;
inline constexpr int kIdDeliveryIssued = 106;
inline constexpr int kIdDeliveryIssuedLabel = 107;

template <class TDialog>
void DlgGendlgDELIVERYSTATEMENT(TDialog& d, int x, int y, bool withButtons) {
    LEditFlags address;
    address.bBorder = true;
    address.bVScroll = true;
    d.AddStatic(kIdDeliveryRecipientLabel, "納品先名：", LStaticFlags(), x + 18, y + 16, 188, 21);
    d.AddInput(kIdDeliveryRecipient, LInputFlags(), x + 214, y + 14, 328);
    d.AddStatic(kIdDeliveryAddressLabel, "納品先住所：", LStaticFlags(), x + 18, y + 49, 196, 21);
    d.AddEdit(kIdDeliveryAddress, address, x + 214, y + 46, 328, 76);
    d.AddStatic(kIdDeliveryIssuedLabel, "納品書発行日：", LStaticFlags(), x + 18, y + 134, 379, 21);
    d.AddDateTime(kIdDeliveryIssued, x + 398, y + 132, 144, LDateTimeFlags(), 0);
    d.AddHLine(kIdButtonRowSeparator, x + 18, y + 164, 524);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 180);
    d.AddPushButton(kCmOk, "OK", x + 442, y + 180, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 328, y + 180, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
