#pragma once
// A new message in the user's mail client, addressed and filled but not sent: the user
// finishes and sends it there.

class QWidget;

inline constexpr const char* kLMailClientStartFailed =
    "メールプログラムを開始することができません。デフォルトのメールプログラムをインストールして"
    "設定してください。";

// Opens the message to the checked address list with the subject and body, without
// attachments; shows kLMailClientStartFailed over the parent when no client starts.
void LMailClientOpenMessage(QWidget* parentView, const char* recipients, const char* subject,
                            const char* body);
