#pragma once
// The choice of how the automatic statements go out: e-mail where the customer has an
// address and print the rest, print all, or e-mail all (asking for missing addresses).
// The choice is remembered per user.

#include "llib/qt/LDialog.h"

class QWidget;

class LAutoStatementDlg : public LDialog {
public:
    // OK writes the two flags, which start false.
    LAutoStatementDlg(bool& email, bool& print) : m_email(email), m_print(print) {}

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;

private:
    bool& m_email;
    bool& m_print;
};

// Runs the dialog over the view: true when it closed with OK.
bool LAutoStatementDlgRun(QWidget* parentView, bool& email, bool& print);
