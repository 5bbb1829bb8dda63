#pragma once
// The generated layout of the settings page "在庫": the out-of-stock warning, and the
// inventory server's access code, address, port and warehouse with the warehouse request
// and update buttons. Rectangles in pixels offset by (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgLINKSYNCWidth = 680;
inline constexpr int kDlgGendlgLINKSYNCHeight = 330;

template <class TDialog>
void DlgGendlgLINKSYNC(TDialog& d, int x, int y, bool) {
    d.AddCheckBox(10001, "在庫切れの品目に警告を表示", x + 18, y + 14, 644, 21);
    d.AddGroup(10002, "在庫サーバー同期設定", x + 18, y + 40, 644, 280);
    d.AddCheckBox(10003, "Tallionに在庫サーバーとの同期を許可する", x + 30, y + 66, 618, 21);
    d.AddStatic(10006, "アクセス認証コード（サーバープログラムのものと同じ）：", LStaticFlags(),
                x + 54, y + 94, 434, 21);
    d.AddInput(10005, LInputFlags(), x + 488, y + 92, 160);
    d.AddStatic(10008, "サーバープログラムのIPアドレス（http://は不要）：", LStaticFlags(), x + 54,
                y + 126, 434, 21);
    d.AddInput(10007, LInputFlags(), x + 488, y + 124, 160);
    d.AddStatic(10010, "サーバープログラムが使っているポート番号：", LStaticFlags(), x + 54,
                y + 158, 434, 21);
    d.AddInput(10009, LInputFlags(), x + 488, y + 156, 160);
    d.AddStatic(10012, "この会社に設定されている倉庫名：", LStaticFlags(), x + 54, y + 190, 434,
                21);
    d.AddComboBox(10011, x + 488, y + 188, 160);
    d.AddStatic(10015, "", LStaticFlags(), x + 30, y + 236, 202, 21);
    d.AddButton(10016, "倉庫情報を入手", LButtonFlags(), x + 238, y + 236, 202, 21);
    d.AddButton(10017, "更新する", LButtonFlags(), x + 446, y + 236, 202, 21);
}
