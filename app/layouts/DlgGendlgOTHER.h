#pragma once
// The generated layout of the settings page "その他": the fax settings button, the CSV
// encoding, the user-access restriction, the payment methods and the preview question.
// Rectangles in pixels offset by (x, y); no button row.

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgOTHERWidth = 680;
inline constexpr int kDlgGendlgOTHERHeight = 416;

template <class TDialog>
void DlgGendlgOTHER(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "送信設定", x + 18, y + 14, 644, 62);
    d.AddButton(10002, "Fax設定...", LButtonFlags(), x + 30, y + 40, 618, 21);
    d.AddGroup(10003, "CSV形式の設定", x + 18, y + 86, 644, 82);
    d.AddRadioButtonGroup();
    d.AddRadioButton(10004, "CSVファイルをUTF-8の文字エンコード方式で保存", x + 30, y + 112, 618,
                     21);
    d.AddRadioButton(10005, "エクセルで使用するためCSVファイルで保存", x + 30, y + 138, 618, 21);
    d.AddGroup(10006, "ユーザーのアクセス設定", x + 18, y + 178, 644, 88);
    d.AddCheckBox(10007, "管理者および特定のユーザーのみがTallionを実行できるよう設定する", x + 30,
                  y + 204, 618, 21);
    d.AddStatic(10010, "実行を許可されたユーザー：", LStaticFlags(), x + 54, y + 232, 302, 21);
    d.AddInput(10009, LInputFlags(), x + 364, y + 230, 284);
    d.AddGroup(10011, "支払方法", x + 18, y + 276, 644, 88);
    d.AddStatic(10012, "支払方法を半角カンマで区切り入力してください：", LStaticFlags(), x + 30,
                y + 302, 618, 21);
    d.AddInput(10013, LInputFlags(), x + 30, y + 328, 618);
    d.AddCheckBox(10015, "プレビュー前に変更を保存するかどうかの確認ダイアログを表示", x + 18,
                  y + 390, 644, 21);
}
