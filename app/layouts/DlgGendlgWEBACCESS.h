#pragma once
// The generated layout of the web access page of the settings sheet: browser access on the
// local network and from the internet with their addresses, the routing wizard, the status
// line and its help link, the advanced routing button, then the web accounts with their
// buttons. Rectangles in pixels offset by (x, y).

#include "llib/qt/LListViewHandlers.h"
#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgWEBACCESSWidth = 640;
inline constexpr int kDlgGendlgWEBACCESSHeight = 708;

template <class TDialog>
void DlgGendlgWEBACCESS(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "ブラウザアクセス", x + 18, y + 14, 604, 375);
    d.AddCheckBox(10002, "ローカルネットワーク上でTallionにアクセス可能にする", x + 30, y + 40, 578,
                  21);
    d.AddStatic(10006, "ローカルネットワーク：", LStaticFlags(), x + 54, y + 66, 180, 29);
    d.AddHyperLinkWithStyle(10007, "", "", 0, x + 240, y + 66, 368, 25);
    d.AddCheckBox(10009, "インターネットからTallionにアクセス可能にする（クラウドアクセス）",
                  x + 30, y + 123, 578, 21);
    d.AddStatic(10013, "インターネット：", LStaticFlags(), x + 54, y + 149, 180, 29);
    d.AddHyperLinkWithStyle(10014, "", "", 0, x + 240, y + 149, 368, 25);
    d.AddButton(10016, "Webのルーティングとテスト用ウィザードを実行", LButtonFlags(), x + 30,
                y + 206, 578, 21);
    d.AddStatic(10018, "現在の状態：", LStaticFlags(), x + 30, y + 238, 120, 21);
    d.AddStatic(10019, "ネットワークは正しく設定されています", LStaticFlags(), x + 156, y + 238,
                452, 55);
    d.AddStatic(10021, "設定に関する詳細：", LStaticFlags(), x + 30, y + 305, 150, 21);
    d.AddHyperLinkWithStyle(10022, "", "", 0, x + 186, y + 305, 422);
    d.AddButton(10024, "詳細ルーティング...", LButtonFlags(), x + 320, y + 353, 288, 21);
    d.AddGroup(10027, "Webアカウント", x + 18, y + 399, 604, 242);
    d.AddList(10028, LListFlags(), x + 30, y + 425, 578, 170);
    d.AddButton(10030, "追加...", LButtonFlags(), x + 30, y + 605, 188, 21);
    d.AddButton(10031, "削除", LButtonFlags(), x + 224, y + 605, 189, 21);
    d.AddButton(10032, "編集...", LButtonFlags(), x + 419, y + 605, 189, 21);
    d.AddStatic(10033, "", LStaticFlags(), x + 18, y + 651, 604, 21);
    d.AddStatic(10034, "", LStaticFlags(), x + 18, y + 677, 604, 21);
}
