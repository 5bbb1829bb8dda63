#pragma once
// The generated layout of the automatic statements' choice of method: three ways to
// issue them in a group, and the button row. Rectangles in pixels offset by (x, y),
// wide enough for the longest choice in the program's font.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgAUTOSTATEMENTWidth = 700;
inline constexpr int kDlgGendlgAUTOSTATEMENTHeight = 169;
inline constexpr const char* kDlgGendlgAUTOSTATEMENTCaption = "明細書の自動発行";

inline constexpr int kIdAutoStatementGroup = 102;
inline constexpr int kIdAutoStatementEmailOrPrint = 103;
inline constexpr int kIdAutoStatementPrint = 104;
inline constexpr int kIdAutoStatementEmail = 105;

template <class TDialog>
void DlgGendlgAUTOSTATEMENT(TDialog& d, int x, int y, bool withButtons) {
    d.AddGroup(kIdAutoStatementGroup, "発行方法を選択してください", x + 18, y + 14, 664, 108);
    d.AddRadioButtonGroup();
    d.AddRadioButton(kIdAutoStatementEmailOrPrint,
                     "メールアドレスが設定されている場合メールで送信。その他の場合は印刷", x + 30,
                     y + 40, 638, 21);
    d.AddRadioButton(kIdAutoStatementPrint, "明細書を印刷", x + 30, y + 66, 638, 21);
    d.AddRadioButton(kIdAutoStatementEmail,
                     "取引先に電子メールで明細書を送信(アドレスが未入力の場合はプロンプトを表示)",
                     x + 30, y + 92, 638, 21);
    if (!withButtons)
        return;
    d.AddHelp(x + 18, y + 132);
    d.AddPushButton(kCmOk, "OK", x + 582, y + 132, 100, 21);
    d._SetButtonStyleOk(kCmOk);
    d.AddPushButton(kCmCancel, "キャンセル", x + 468, y + 132, 100, 21);
    d._SetButtonStyleCancel(kCmCancel);
}
