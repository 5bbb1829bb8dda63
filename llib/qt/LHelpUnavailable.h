#pragma once
// What help says when it cannot open: no help page is installed and no online help address
// is set. Every Help button, Help menu item, tool bar button and F1 asks through
// LOpenHelpPage, which shows this message over the asking window.

inline constexpr const char* kLNoHelpCaption = "ヘルプを開けません";
inline constexpr const char* kLNoHelpText =
    "このコンピューターにはヘルプのページがインストールされておらず、オンラインヘルプの"
    "アドレスも設定されていません。";

// Makes the message what LOpenHelpPage shows without an address.
void LHelpInstallUnavailableMessage();
