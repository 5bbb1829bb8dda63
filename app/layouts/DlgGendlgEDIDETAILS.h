/*
 * Places three stacked groups in a dialog, then the optional Help, OK and Cancel row. The six
 * inputs have named ids, while groups, hints and labels use plain numbers; each input's label has
 * the input's id plus one. The function only creates the controls and neither fills the inputs nor
 * checks them.
 */
#pragma once
// The generated layout of the EDI export's details: the sender's and the receiver's
// qualifier and identifier and the two application codes, each in its group, and the
// button row. Rectangles in pixels offset by (x, y).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgEDIDETAILSWidth = 720;
// The button row at 378, its height of 21 and 16 below give 415, whether or not the row is added.
inline constexpr int kDlgGendlgEDIDETAILSHeight = 415;
inline constexpr const char* kDlgGendlgEDIDETAILSCaption = "EDI用エクスポートに関する詳細";

inline constexpr int kIdEDISenderQualifier = 104;
inline constexpr int kIdEDISenderIdentifier = 106;
inline constexpr int kIdEDIReceiverQualifier = 110;
inline constexpr int kIdEDIReceiverIdentifier = 112;
inline constexpr int kIdEDIApplicationSender = 115;
inline constexpr int kIdEDIApplicationReceiver = 117;

template <class TDialog>
void DlgGendlgEDIDETAILS(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(102, "送信者の修飾子", x + 18, y + 14, 684, 120);
    d.AddStatic(
        103, "送信者の修飾子と識別子は御社を送信者として一意に識別するものでなければなりません。",
        LStaticFlags(), x + 30, y + 40, 658, 21);
    d.AddStatic(105, "送信者の修飾子：", LStaticFlags(), x + 30, y + 68, 490, 21);
    // Labels end at 30 + 490 = 520 and inputs run from 528 to 688, which is 14 inside the group's
    // right edge at 702.
    d.AddInput(kIdEDISenderQualifier, LInputFlags(), x + 528, y + 66, 160);
    d.AddStatic(107, "送信者の識別子：", LStaticFlags(), x + 30, y + 100, 490, 21);
    d.AddInput(kIdEDISenderIdentifier, LInputFlags(), x + 528, y + 98, 160);
    // This group repeats the sender's 130 lower with ids 6 higher: the qualifier input goes from
    // id 104 at 66 to id 110 at 196. A change to one group's spacing belongs in the other too.
    d.AddGroup(108, "受信者の修飾子", x + 18, y + 144, 684, 120);
    d.AddStatic(109,
                "受信者の修飾子と識別子は帳票の受信者を一位に選別するものでなければなりません。",
                LStaticFlags(), x + 30, y + 170, 658, 21);
    d.AddStatic(111, "受信者の修飾子：", LStaticFlags(), x + 30, y + 198, 490, 21);
    d.AddInput(kIdEDIReceiverQualifier, LInputFlags(), x + 528, y + 196, 160);
    d.AddStatic(113, "受信者の識別子：", LStaticFlags(), x + 30, y + 230, 490, 21);
    d.AddInput(kIdEDIReceiverIdentifier, LInputFlags(), x + 528, y + 228, 160);
    // Without a hint line this group is 26 shorter than the others, 94 instead of 120, and its
    // first label sits 28 below the top instead of 54.
    d.AddGroup(114, "アプリケーションコード", x + 18, y + 274, 684, 94);
    d.AddStatic(116, "アプリケーション送信者コード：", LStaticFlags(), x + 30, y + 302, 490, 21);
    d.AddInput(kIdEDIApplicationSender, LInputFlags(), x + 528, y + 300, 160);
    d.AddStatic(118, "アプリケーション受信者コード：", LStaticFlags(), x + 30, y + 334, 490, 21);
    d.AddInput(kIdEDIApplicationReceiver, LInputFlags(), x + 528, y + 332, 160);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 378);
    d.AddPushButton(kCmOk, "OK", x + 602, y + 378, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 488, y + 378, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
