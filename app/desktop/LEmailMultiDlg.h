#pragma once
// The e-mail dialog of several documents chosen in a list: all to one typed address, or
// each to its customer's own address, and then whether a customer without one is asked
// for or left out. The list windows build and open it themselves; its answers live in
// the dialog.

#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"

class QWidget;

// Control ids of the dialog's layout.
inline constexpr int kIdEmailMultiGroup = 101;
inline constexpr int kIdEmailMultiAllToOne = 102;
inline constexpr int kIdEmailMultiAddress = 103;
inline constexpr int kIdEmailMultiToCustomers = 104;
inline constexpr int kIdEmailMultiMissingGroup = 105;
inline constexpr int kIdEmailMultiPrompt = 106;
inline constexpr int kIdEmailMultiSkip = 107;

inline constexpr const char* kEmailMultiAddressRefused = "電子メールアドレスを入力してください";

class LEmailMultiDlg : public LDialog {
public:
    // Runs the dialog modally over the parent view: true for OK, with the answers below.
    bool Open(QWidget* parentView);

    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    bool bSendAllToOne = false;
    // The typed list, trimmed; checked only when everything goes to it.
    char szAddress[kLFixedBufferSize] = {};
    bool bSendToCustomers = false;
    bool bPromptIfMissing = false;
    bool bSkipIfMissing = false;

private:
    void EnableChoices(bool allToOne);
};
