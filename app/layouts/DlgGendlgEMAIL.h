#pragma once
// The generated layout of the e-mail sending settings: the route, the SMTP server with
// its user name, password and TLS box, and the default reply address. Rectangles in
// pixels offset by (x, y); no button row (the sheet or the single-page dialog gives it).

#include "llib/qt/LMacWindow.h"

inline constexpr int kDlgGendlgEMAILWidth = 736;
inline constexpr int kDlgGendlgEMAILHeight = 388;
inline constexpr const char* kDlgGendlgEMAILCaption = "電子メール";

template <class TDialog>
void DlgGendlgEMAIL(TDialog& d, int x, int y, bool) {
    d.AddGroup(10001, "送信方法", x + 18, y + 14, 700, 292);
    d.AddRadioButtonGroup();
    d.AddRadioButton(10004, "メールアプリを使ってメール送信", x + 30, y + 40, 674, 21);
    d.AddRadioButton(10005, "Unix sendmailのデフォルトスクリプトを使う", x + 30, y + 66, 674, 21);
    d.AddRadioButton(10007, "相手に直接送信（SMTPサーバーとして機能）", x + 30, y + 92, 674, 21);
    d.AddRadioButton(10008, "SMTPを使って電子メールを直接メールサーバーへ送信", x + 30, y + 118,
                     674, 21);
    d.AddStatic(10011, "SMTPメールホスト：", LStaticFlags(), x + 54, y + 156, 338, 21);
    d.AddComboBox(10010, x + 392, y + 154, 312);
    d.AddStatic(10014, "ユーザー名：", LStaticFlags(), x + 54, y + 188, 330, 21);
    d.AddInput(10013, LInputFlags(), x + 392, y + 186, 312);
    d.AddStatic(10016, "パスワード：", LStaticFlags(), x + 54, y + 220, 330, 21);
    LInputFlags password;
    password.password = true;
    d.AddInput(10015, password, x + 392, y + 218, 312);
    d.AddCheckBox(10017, "可能な場合、安全な接続（SSL/TLS）を使用", x + 54, y + 250, 650, 21);
    d.AddCheckBox(10018, "サーバーがダウンしている場合は直接送信を試みる", x + 54, y + 276, 650,
                  21);
    d.AddGroup(10022, "デフォルトの返信用電子メール", x + 18, y + 316, 700, 62);
    d.AddStatic(10024, "デフォルトの返信用電子メール：", LStaticFlags(), x + 30, y + 344, 330, 21);
    d.AddInput(10023, LInputFlags(), x + 368, y + 342, 336);
}
