#pragma once
// The fax number prompt: digits only and a remember box. Before it closes with OK it
// makes sure a fax gateway is configured, opening the fax settings when none is.

#include "llib/qt/LDialog.h"

class QWidget;

// Control ids of the prompt's layout.
inline constexpr int kIdFaxPromptLabel = 102;
inline constexpr int kIdFaxPromptNumber = 103;
inline constexpr int kIdFaxPromptRemember = 104;

inline constexpr const char* kFaxPromptNumberMissing = "Fax番号を入力してください";
inline constexpr const char* kFaxPromptDigitsOnly = "Fax番号には数字のみ入力してください。";
inline constexpr const char* kFaxPromptNumberTooLong = "Fax番号が長すぎます。";

class LFaxNumberDlg : public LDialog {
public:
    // faxNumber holds kLFixedBufferSize bytes. rememberText: null keeps the layout's
    // caption, "" hides the box.
    LFaxNumberDlg(char* faxNumber, bool remember, const char* rememberText);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

    char* szFaxNumber;
    bool bRemember;
    const char* szRememberText;
};

// Runs the prompt modally over the parent view: true for OK. The remember flag comes
// back either way.
bool LPromptFaxNumber(QWidget* parentView, char* faxNumber, bool& remember,
                      const char* rememberText);

// The fax settings dialog over the parent view (the one registered with LFax when there
// is one): true when it was confirmed.
bool LDesktopOpenFaxSettings(QWidget* parentView);
