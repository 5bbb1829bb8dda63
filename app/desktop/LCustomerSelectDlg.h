#pragma once
// The customer select dialog: the user picks one of the proposed customer names or types
// another one; used where documents of different customers become one.

#include "llib/gen/LString.h"
#include "llib/qt/LDialog.h"

class QWidget;

inline constexpr int kIdCustomerSelectName = 101;
inline constexpr int kIdCustomerSelectLabel = 102;
inline constexpr const char* kCustomerSelectEmptyBubble = "取引先を入力してください。";

class LCustomerSelectDlg : public LDialog {
public:
    // name holds kLFixedBufferSize bytes: the text shown first, and the result.
    LCustomerSelectDlg(char* name, const LStringLongTemplate<char>& names);

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

private:
    char* m_name;
    LStringLongTemplate<char> m_names;
};

// Runs the dialog over the parent with the comma-separated names proposed; true when it
// closed with OK, name then holding the chosen text.
bool LCustomerSelectDialogOpen(QWidget* parent, char* name, const LStringLongTemplate<char>& names);
