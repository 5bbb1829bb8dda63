#pragma once
// The application's page and dialog bases (authenticated by AuthenticateEx), the main
// page with its task tables, the top links, the confirmation and warning pages of the
// delete actions, log-off and user deletion.

#include "llib/web/LHtmlList.h"
#include "llib/web/LWebDialog.h"
#include "llib/web/LWebPage.h"

class LWebPageEx : public LWebPage {
public:
    LWebPageEx(LWebletForm& form, const char* title);
    bool Authenticate() override;
};

class LWebPageWithNavTabsEx : public LWebPageWithNavTabs {
public:
    LWebPageWithNavTabsEx(LWebletForm& form, const char* title);
    bool Authenticate() override;
};

class LWebPageMainEx : public LWebPageMain {
public:
    LWebPageMainEx(LWebletForm& form, const char* title);
    bool Authenticate() override;
};

class LWebDialogEx : public LWebDialog {
public:
    explicit LWebDialogEx(LWebletForm& form, int width = 0) : LWebDialog(form, width) {}
    bool Authenticate() override;
};

// The main page: the tasks and common tasks the account's rights and the device allow.
class InvMainPage : public LWebPageMainEx {
public:
    explicit InvMainPage(LWebletForm& form);
};

// The tables of the main page (ending in a null link).
const LWebPageMain::Task* WLMainTasks(int privileges, bool mobile);
const LWebPageMain::CommonTask* WLMainCommonTasks(int privileges, bool mobile);

// An LHtmlList in a scrolling box of the given height, rows in list order.
class LHtmlListQV : public LHtmlList {
public:
    explicit LHtmlListQV(int boxHeight) : m_boxHeight(boxHeight) {}
    void WriteBox(LWebletForm& form, int widthPercent, int tableId);

private:
    int m_boxHeight;
};

// Sets "onok" and "oncancel" where the request has none.
void WLSetOkCancelPage(LWebletForm& form, const char* okPage, const char* cancelPage);
// The standard header with the links "メイン", "ログオフ" and "ヘルプ".
void WLPrintTopNavLinks(LWebletForm& form);

// Whether the request confirms with "name=yes", posted with the session's token; a GET
// with it only asks again.
bool WLIsConfirmed(const LWebletForm& form, const char* name);
// The delete questions: true when they asked (the caller stops); false when the request
// confirms (the caller deletes). "はい" posts "id", the confirmation, the extra parameters
// (percent-encoded "a=b&c=d") and the token to yesPage; "いいえ" links to noPage.
bool WLConfirmYesNo(LWebletForm& form, const char* yesPage, const char* noPage, const char* extra);
bool WLConfirmMsgYesNo(LWebletForm& form, const char* yesPage, const char* noPage,
                       const char* message, const char* extra);
// WLConfirmMsgYesNo with the delete answers "はい、削除します。" and "いいえ、削除しません。".
bool WLConfirmDeleteMsgYesNo(LWebletForm& form, const char* yesPage, const char* noPage,
                             const char* message, const char* extra);
bool WLConfirmDeletePaidInvoiceYesNo(LWebletForm& form, const char* yesPage, const char* noPage,
                                     const char* extra);
void WLDisplayWarningPage(LWebletForm& form, const char* link, const char* message);

void WLLogout(LWebletForm& form);
void WLUserDelete(LWebletForm& form);
// "ratechanged": asks whether a document keeps its older tax rates.
void WLUseOldTaxRate(LWebletForm& form);
