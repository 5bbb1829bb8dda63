/*
 * Provides the application's page bases, the main page's menus and the pages that ask before
 * something is deleted. The bases all hand authentication to AuthenticateEx, and the main page
 * picks its task tables by the account's rights and the device. A confirmation takes two requests:
 * the first writes the question and the caller stops, then the "はい" form posts back with the
 * confirmation and the session's token, and the caller goes on. User deletion runs through this
 * exchange, while log-off checks the post and token itself.
 */
#include "app/web/LAppWebPages.h"

#include "app/web/LAppWebAccess.h"
#include "llib/gen/LLog.h"
#include "llib/web/LWebAccount.h"
#include "llib/web/LWebAccountPages.h"
#include "llib/web/LWebletSession.h"

#include <cstring>
#include <string>

namespace {

using Task = LWebPageMain::Task;
using CommonTask = LWebPageMain::CommonTask;

// Each task is defined once and copied into the tables below, so a changed link or text reaches
// every menu that shows it.
constexpr Task kInvoices{
    "invoicelistperiod", "請求書", "新規請求書の作成と既存の請求書の変更", "", "", "invoices.jpg"};
constexpr Task kQuotes{"quotelistperiod", "見積書", "新規見積書の作成と既存の見積書の変更", "", "",
                       "quotes.jpg"};
constexpr Task kOrders{"orderlistperiod", "注文書", "新規注文書の作成と既存の注文書の変更", "", "",
                       "orders.jpg"};
constexpr Task kPayments{"paymentlistperiod", "入金", "入金記録を表示", "", "", "payments.jpg"};
constexpr Task kItems{"itemlist", "品目", "新規品目の作成と既存の品目の変更", "", "", "items.jpg"};
constexpr Task kCustomers{"customerlist", "取引先", "新規取引先の作成と既存の取引先の変更", "", "",
                          "customer.jpg"};
constexpr Task kReports{"reports", "報告書", "報告書を表示", "", "", "reports.jpg"};
constexpr Task kUsers{"userlist", "ユーザー", "新規ユーザーの作成と既存ユーザーの変更",
                      "",         "",         "users.jpg"};
// Ends each task table; a table without it would have no end for its reader to find, as no count
// is passed along.
constexpr Task kTaskEnd{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The only table with kUsers; WLMainTasks gives it to administrators who are not on a mobile
// device.
constexpr Task kAdministratorTasks[] = {kInvoices,  kQuotes,  kOrders, kPayments, kItems,
                                        kCustomers, kReports, kUsers,  kTaskEnd};
// Users and view-only accounts.
constexpr Task kUserTasks[] = {kInvoices, kQuotes,    kOrders,  kPayments,
                               kItems,    kCustomers, kReports, kTaskEnd};
// For mobile devices: neither reports nor users, whatever the account's rights.
constexpr Task kSmallNoUsersTasks[] = {kInvoices, kPayments, kCustomers, kItems,
                                       kQuotes,   kOrders,   kTaskEnd};

// These three entries appear in both common task tables, so they are named; the links used once
// are written in place.
constexpr CommonTask kCreditNotes{"creditnotelistperiod", "貸方票を表示"};
constexpr CommonTask kChooseProfile{"chooseprofile?onok=main&oncancel=main", "会社を選択"};
constexpr CommonTask kChangePassword{"changepassword?onok=main&oncancel=main", "パスワードを変更"};
constexpr CommonTask kCommonTaskEnd{nullptr, nullptr};

// Links that open an editor carry "onok" and "oncancel", which name the list to return to: after
// "itemprop" both lead to "itemlist".
constexpr CommonTask kNormalCommonTasks[] = {
    {"invoiceprop?onok=invoicelist&oncancel=invoicelist&dialogtype=invoice", "新規請求書を作成"},
    {"quoteprop?onok=quotelist&oncancel=quotelist&dialogtype=quote", "新規見積書を作成"},
    {"orderprop?onok=orderlist&oncancel=orderlist&dialogtype=order", "新規注文書を作成"},
    {"paymentprop?onok=paymentlist&oncancel=paymentlist", "入金処理"},
    kCreditNotes,
    {"itemprop?onok=itemlist&oncancel=itemlist", "新規品目を追加"},
    {"customerprop?onok=customerlist&oncancel=customerlist", "新規取引先を追加"},
    kChooseProfile,
    kChangePassword,
    kCommonTaskEnd};
// For view-only accounts and mobile devices: no entry here creates a record.
constexpr CommonTask kSimpleCommonTasks[] = {kCreditNotes, kChooseProfile, kChangePassword,
                                             kCommonTaskEnd};

const LWebPage::LNavLinkData kMainLinks[] = {
    {"logoff", "ログオフ", false}, {"help/index.html", "ヘルプ", true}, {nullptr, nullptr, false}};

// Gives "" without a session, so callers can print or compare the result without testing pSession
// themselves.
const char* SessionUser(const LWebletForm& form) {
    return LWebletHasSession(form) ? form.pSession->GetParm(kLWebletSessionUserKey) : "";
}

// The percent-encoded "a=b&c=d" as hidden fields of the confirmation's form, decoded.
void WriteHiddenFields(LWebletForm& form, const char* extra) {
    LHashTableTemplate<char> fields;
    // A null extra counts as empty and writes no fields. "type=recorded&page=2" gives two hidden
    // inputs, and a name without a value gets an empty one.
    fields.LoadHTTPString(extra ? extra : "");
    for (auto* node = fields.GetFirstNode(); node; node = fields.GetNextNode(node))
        wfprintf(form, "<input type=hidden name='%H' value='%H'>", node->key.c_str(),
                 node->pValue ? node->pValue->c_str() : "");
}

// The question with "はい" as a form and "いいえ" as a link.
void WriteQuestion(LWebletForm& form, const char* message, const char* yesPage,
                   const char* confirmName, const char* extra, const char* yesText,
                   const char* noPage, const char* noText) {
    // Both targets go through WLSafeRedirectTarget before they are written, and the page uses only
    // the results in yes and no. The posted form sends back the request's "id" and confirmName
    // with the value "yes", which is what WLIsConfirmed looks for.
    char yes[kLFixedBufferSize], no[kLFixedBufferSize];
    WLSafeRedirectTarget(yesPage, yes);
    WLSafeRedirectTarget(noPage, no);
    WLPrintTopNavLinks(form);
    wfprintf(form,
             "<center><font color=#a00000>%H</font><p><form method=post action='%H' "
             "style='display:inline;margin:0px'><input type=hidden name=id value='%H'><input "
             "type=hidden name='%H' value=yes>",
             message, yes, form.GetParm("id"), confirmName);
    // Must stay between the opening and closing form tags, or the extra parameters are not posted
    // with the answer.
    WriteHiddenFields(form, extra);
    wfprintf(form,
             "<input type=hidden name=csrftoken value='%H'><button type=submit "
             "id=confirmyes>%H</button></form><br><a id=confirmno href='%H'>%H</a><p></center>",
             LWebletHasSession(form) ? form.pSession->GetCsrfToken() : "", yesText, no, noText);
    WLStandardFooter(form);
}

} // namespace

// ---- bases

LWebPageEx::LWebPageEx(LWebletForm& form, const char* title) : LWebPage(form) {
    SetTitle(title);
}

bool LWebPageEx::Authenticate() {
    return AuthenticateEx(m_form);
}

// Starts with no tabs; a derived page has to supply its own.
LWebPageWithNavTabsEx::LWebPageWithNavTabsEx(LWebletForm& form, const char* title)
    : LWebPageWithNavTabs(form, LWebNavTabs()) {
    SetTitle(title);
}

bool LWebPageWithNavTabsEx::Authenticate() {
    return AuthenticateEx(m_form);
}

// Both task tables start as null; InvMainPage fills them in once it knows the privileges.
LWebPageMainEx::LWebPageMainEx(LWebletForm& form, const char* title)
    : LWebPageMain(form, nullptr, nullptr, "") {
    SetTitle(title);
}

bool LWebPageMainEx::Authenticate() {
    return AuthenticateEx(m_form);
}

bool LWebDialogEx::Authenticate() {
    return AuthenticateEx(m_form);
}

// ---- main page

const LWebPageMain::Task* WLMainTasks(int privileges, bool mobile) {
    // The device is tested before the rights, so an administrator on a mobile device gets the
    // small table too.
    if (mobile)
        return kSmallNoUsersTasks;
    return privileges == kWLPrivilegeAdministrator ? kAdministratorTasks : kUserTasks;
}

const LWebPageMain::CommonTask* WLMainCommonTasks(int privileges, bool mobile) {
    // View-only accounts get the short table on any device. A normal user gets the long one on a
    // desktop and the short one on mobile.
    return mobile || privileges == kWLPrivilegeViewOnly ? kSimpleCommonTasks : kNormalCommonTasks;
}

InvMainPage::InvMainPage(LWebletForm& form) : LWebPageMainEx(form, "") {
    m_sideImage = "side_image.jpg";
    SetNavLinks(kMainLinks);
    // Without a session the tables stay null; the lines below use pSession directly and must not
    // run.
    if (!LWebletHasSession(form))
        return;
    LWebAccount account;
    const bool found = LWebAccountOpen(SessionUser(form), account);
    // Written anew from the stored account each time the main page is built, so a change of rights
    // since log-on reaches the session. An account that cannot be opened counts as no
    // administrator.
    form.pSession->SetString("administrator", found && account.IsAdministrator() ? "1" : "0");
    const int privileges = WLGetPrivileges(form);
    m_pTasks = WLMainTasks(privileges, form.bMobile);
    m_pCommonTasks = WLMainCommonTasks(privileges, form.bMobile);
}

// ---- lists

void LHtmlListQV::WriteBox(LWebletForm& form, int widthPercent, int tableId) {
    wfprintf(form,
             "<div style='overflow: auto; height: %dpx; border: 1px solid #963; "
             "padding-bottom: 8px;'>",
             m_boxHeight);
    // A tableId of zero or less is passed on as -1.
    Write(form, widthPercent, tableId > 0 ? tableId : -1, false);
    wfprintf(form, "</div>");
}

// ---- small pages

void WLSetOkCancelPage(LWebletForm& form, const char* okPage, const char* cancelPage) {
    // An empty "onok=" counts as missing and is replaced. The value goes into the form's own
    // parameters, so later GetParm calls see it as if the request had sent it.
    if (!*form.GetParm("onok"))
        form.parameters.SetString("onok", okPage);
    if (!*form.GetParm("oncancel"))
        form.parameters.SetString("oncancel", cancelPage);
}

void WLPrintTopNavLinks(LWebletForm& form) {
    WLStandardHeader(form,
                     "<a href=\"main\" class=toptext>メイン</a>&nbsp;|&nbsp;<a href=\"logoff\" "
                     "class=toptext>ログオフ</a>&nbsp;|&nbsp;<a href=\"help/index.html\" "
                     "target=\"_blank\" class=toptext>ヘルプ</a>",
                     "", SessionUser(form), "");
}

bool WLIsConfirmed(const LWebletForm& form, const char* name) {
    // All three conditions must hold. A post with "yes" but an outdated token is not a
    // confirmation, and the question is simply shown again.
    return strcmp(form.GetParm(name), "yes") == 0 && form.bPost && LWebletIsSessionTokenValid(form);
}

bool WLConfirmYesNo(LWebletForm& form, const char* yesPage, const char* noPage, const char* extra) {
    // The usual pattern of these four functions: test first, and write the page only if the answer
    // is still open. A caller that goes on after true would act without consent and write into a
    // finished page.
    if (WLIsConfirmed(form, "confirmed"))
        return false;
    WriteQuestion(form, "選択した項目を削除します。よろしいですか？", yesPage, "confirmed", extra,
                  "はい、削除します。", noPage, "いいえ、削除しません。");
    return true;
}

bool WLConfirmMsgYesNo(LWebletForm& form, const char* yesPage, const char* noPage,
                       const char* message, const char* extra) {
    if (WLIsConfirmed(form, "confirmed"))
        return false;
    WriteQuestion(form, message, yesPage, "confirmed", extra, "はい", noPage, "いいえ");
    return true;
}

bool WLConfirmDeleteMsgYesNo(LWebletForm& form, const char* yesPage, const char* noPage,
                             const char* message, const char* extra) {
    if (WLIsConfirmed(form, "confirmed"))
        return false;
    WriteQuestion(form, message, yesPage, "confirmed", extra, "はい、削除します。", noPage,
                  "いいえ、削除しません。");
    return true;
}

bool WLConfirmDeletePaidInvoiceYesNo(LWebletForm& form, const char* yesPage, const char* noPage,
                                     const char* extra) {
    // Uses its own parameter name, so a plain "confirmed=yes" does not answer this question. A
    // caller that asks both must pass the earlier answer in extra, because the form posts only
    // "id", this confirmation, the extra fields and the token; otherwise the first question comes
    // back.
    if (WLIsConfirmed(form, "confirmeddelpaid"))
        return false;
    WriteQuestion(form, "この請求書は入金処理済みです。この請求書を削除してもよろしいですか？",
                  yesPage, "confirmeddelpaid", extra, "はい、削除します。", noPage,
                  "いいえ、削除しません。");
    return true;
}

void WLDisplayWarningPage(LWebletForm& form, const char* link, const char* message) {
    char target[kLFixedBufferSize];
    // The link is checked like those of the questions, and only the result is written.
    WLSafeRedirectTarget(link, target);
    WLPrintTopNavLinks(form);
    wfprintf(form, "<center><font color=#a00000>%H</font><p><a href=\"%H\">OK</a><br><p></center>",
             message, target);
    WLStandardFooter(form);
}

// ---- actions

void WLLogout(LWebletForm& form) {
    if (!LWebletHasSession(form)) {
        WLSessionInvalidPage(form);
        return;
    }
    // A GET asks (the page's form posts with the token); the post logs off.
    if (form.bPost && LWebletIsSessionTokenValid(form)) {
        LStringLongTemplate<char> line;
        line.sprintf("Webユーザー「%s」はログアウトしました。", SessionUser(form));
        gLLog.LogWithoutEmailing(line.c_str(), kLLogInformation);
    }
    WLWebPageRun<LWebLogOff>(form);
}

void WLUserDelete(LWebletForm& form) {
    // The first request ends here with the question; "はい" posts to "userdelete" with the same
    // "id".
    if (WLConfirmYesNo(form, "userdelete", "userlist", ""))
        return;
    char key[kLFixedBufferSize];
    // The id is turned into the stored key first, so the comparison with the session's user is key
    // against key and a different spelling of one's own id does not slip past. An unknown id,
    // one's own account and a refused delete all end in the same warning.
    const char* id = form.GetParm("id");
    // One's own account stays; the last enabled administrator stays (LWebAccountDelete).
    if (LWebAccountFindKey(id, key) && strcmp(key, SessionUser(form)) != 0 &&
        LWebAccountDelete(key)) {
        LStringLongTemplate<char> line;
        line.sprintf("Webユーザー「%s」を削除しました。", key);
        gLLog.LogWithoutEmailing(line.c_str(), kLLogInformation);
        WLRedirect(form, "userlist");
        return;
    }
    WLDisplayWarningPage(form, "userlist", "このユーザーは削除できません。");
}

void WLUseOldTaxRate(LWebletForm& form) {
    static constexpr const char* kEditors[] = {"invoiceprop", "orderprop", "quoteprop",
                                               "creditnoteprop"};
    // The requested class is only compared with the known editors; the link is built from the
    // matching literal, or from "main" when none matches, so request text never becomes the page
    // name.
    const char* requested = form.GetParm("class");
    const char* editor = "main";
    for (const char* known : kEditors)
        if (strcmp(requested, known) == 0)
            editor = known;
    LStringLongTemplate<char> yes, no;
    // With class "quoteprop", id 7 and no type, "はい" leads to
    // "quoteprop?type=recorded&id=7&oldrate=true" and "いいえ" to the same link ending in "false".
    // Nothing is stored here; the answer travels only in "oldrate".
    yes.sprintf("%s?type=%U&id=%U&oldrate=true", editor, form.GetParm("type", "recorded"),
                form.GetParm("id"));
    no.sprintf("%s?type=%U&id=%U&oldrate=false", editor, form.GetParm("type", "recorded"),
               form.GetParm("id"));
    WLPrintTopNavLinks(form);
    wfprintf(form,
             "<center><font color=#a00000>%H</font><p><a id=confirmyes href='%H'>はい</a><br><a "
             "id=confirmno href='%H'>いいえ</a><p></center>",
             "税率が変更されています。以前の税率を使いますか？", yes.c_str(), no.c_str());
    WLStandardFooter(form);
}
