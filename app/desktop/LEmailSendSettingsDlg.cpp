/*
 * Shows, checks and stores how the program sends e-mail: through a mail application, sendmail, an
 * SMTP server or direct delivery. InitDialog turns the settings of the "Email" section into
 * controls, with StoredRoute deciding which route is ticked. On the way out CmCheck validates the
 * fields and, for SMTP, has VerifyConnection try the server; CmOk writes the section only after
 * that has passed. m_bChecked carries a passed check from CmCheck to the next CmOk. The page can
 * run inside a larger sheet or alone through LEmailSendSettingsDialogOpen.
 */
#include "app/desktop/LEmailSendSettingsDlg.h"

#include "app/desktop/ProcessDialogs.h"
#include "app/layouts/DlgGendlgEMAIL.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LEmail.h"
#include "llib/net/LEmailSend.h"
#include "llib/qt/LEmbeddedSheet.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr const char* kSection = "Email";
constexpr int kBubbleError = 0;
// The e-mail help article among the maker's pages; empty opens nothing.
constexpr const char* kHelpPageKey = "EmailHelp";
// The single-page dialog's size in character units, also its least size.
constexpr int kDialogWidthChars = 90;
constexpr int kDialogHeightChars = 32;

// Sits at index 0 of the combo box; Command, ChosenHost and the search in InitDialog all rely on
// that to tell it from a real host.
constexpr const char* kHostHeading = "--人気商品--";
// Name, blank, the host in square brackets; ":25" marks a server without TLS.
constexpr const char* const kPopularHosts[] = {
    "Gmail [smtp.gmail.com]",
    "Outlook.com [smtp-mail.outlook.com]",
    "Microsoft 365 [smtp.office365.com]",
    "Yahoo!メール [smtp.mail.yahoo.co.jp]",
    "iCloudメール [smtp.mail.me.com]",
    "このコンピューターのメールサーバー [localhost:25]",
};
// Some servers stand in both lists, Gmail for one; the search in InitDialog stops at the first
// match, so the popular entry gets selected. No entry here carries ":25", so picking one ticks the
// SSL box.
constexpr const char* const kOtherHosts[] = {
    "AOL Mail [smtp.aol.com]",
    "Fastmail [smtp.fastmail.com]",
    "Gmail [smtp.gmail.com]",
    "GMX Mail [mail.gmx.com]",
    "iCloudメール [smtp.mail.me.com]",
    "Microsoft 365 [smtp.office365.com]",
    "Outlook.com [smtp-mail.outlook.com]",
    "Yahoo! Mail [smtp.mail.yahoo.com]",
    "Yahoo!メール [smtp.mail.yahoo.co.jp]",
    "Zoho Mail [smtp.zoho.com]",
};

constexpr const char* kHostExample = "例： smtp.example.com";
constexpr const char* kReplyExample = "例： info@example.com";

constexpr const char* kReplyRequired =
    "SMTPを選択する場合は、有効な返信アドレスを入力する必要があります。電子メールアドレスを入"
    "力してください。";
constexpr const char* kReplyInvalid = "有効な返信用電子メールアドレスを入力してください。";
constexpr const char* kHostRequired =
    "SMTPを選択する場合は、SMTPメールホストを入力する必要があります。SMTPメールホストがわからな"
    "い場合は、お使いのインターネットプロバイダに連絡の上ご確認ください。";
constexpr const char* kUserRequired =
    "SMTPサーバーの接続に認証が必要な場合は、SMTPユーザー名を入力しなければなりません。";
constexpr const char* kPasswordRequired =
    "SMTPサーバーの接続に認証が必要な場合は、有効なSMTPパスワードを入力しなければなりません。";

// A stored value is on when it is neither empty nor begins with "0".
bool SettingOn(const char* key) {
    // Only the first character is looked at: an unset key gives "" and is off, "0" is off, "1" is
    // on.
    char value[kLFixedBufferSize];
    LUserSettingGetString(kSection, key, "", value);
    return value[0] && value[0] != '0';
}

void SetFlag(const char* key, bool on) {
    LUserSettingSetString(kSection, key, on ? "1" : "0");
}

// The route the sending code takes with the stored settings: the mail application, else
// sendmail, else the SMTP server when one is kept, else direct delivery (also with
// nothing stored).
int StoredRoute() {
    if (SettingOn("UseAppleMail"))
        return kIdEmailRouteMailApp;
    if (SettingOn("UseSendMail"))
        return kIdEmailRouteSendMail;
    char host[kLFixedBufferSize];
    LUserSettingGetString(kSection, "MailSMTPHost", "", host);
    // All three parts count: with UseSMTPHost "1" and a host stored, SendDirect "0" gives the SMTP
    // route, but SendDirect "1" or an empty host falls through to direct delivery.
    if (SettingOn("UseSMTPHost") && host[0] && !SettingOn("SendDirect"))
        return kIdEmailRouteSMTP;
    return kIdEmailRouteDirect;
}

// The sendmail route is offered where the tool is installed, and always to a user who
// chose it, so that the chosen route stays in view.
bool SendMailRouteOffered() {
    char tool[kLFixedBufferSize];
    LEmailFindSendMailTool(tool);
    return access(tool, X_OK) == 0 || StoredRoute() == kIdEmailRouteSendMail;
}

// Clears a secret held on the stack when it goes.
struct SecretBuffer {
    char text[kLFixedBufferSize] = {};
    // explicit_bzero rather than memset, because a compiler may drop a plain memset on memory that
    // is about to go out of use.
    ~SecretBuffer() { explicit_bzero(text, sizeof text); }
};

} // namespace

LEmailSendSettingsDlg::LEmailSendSettingsDlg() : LEmbeddedPage(false, true, false) {}

LEmailSendSettingsDlg::~LEmailSendSettingsDlg() {
    // Called here while this class is still whole; once the base destructor runs, its overrides
    // can no longer be reached.
    Destroy();
}

void LEmailSendSettingsDlg::InitDialog() {
    LEmbeddedPage::InitDialog();
    // 1.
    LEmail::CheckInstallDefaults();
    // 2. The route.
    SetRadioCheck(StoredRoute(), true);
    // 3.
    SetCheck(kIdEmailDownSend, SettingOn("SMTPDownSend"));
    CBPromptSet(kIdEmailHost, kHostExample);
    EditPromptSet(kIdEmailReplyTo, kReplyExample);
    // 4. The host list and the stored host.
    FillHostList();
    char host[kLFixedBufferSize];
    LUserSettingGetString(kSection, "MailSMTPHost", "", host);
    if (host[0]) {
        // Room for the two brackets on top of the host and its terminator. Searching with the
        // brackets demands the whole name: "mail.yahoo.co.jp" does not match the entry with
        // "[smtp.mail.yahoo.co.jp]", though it is part of it.
        char bracketed[kLFixedBufferSize + 2];
        snprintf(bracketed, sizeof bracketed, "[%s]", host);
        int found = -1;
        for (int i = 1; i < CBGetCount(kIdEmailHost) && found < 0; ++i) {
            char entry[kLFixedBufferSize];
            CBGetItemText(kIdEmailHost, i, entry);
            if (strstr(entry, bracketed))
                found = i;
        }
        if (found >= 0)
            CBSetCurSel(kIdEmailHost, found);
        else
            CBSetText(kIdEmailHost, host);
    }
    // 5.
    char text[kLFixedBufferSize];
    LUserSettingGetString(kSection, "ReplyToEmail", "", text);
    SetText(kIdEmailReplyTo, text);
    HandleCBSelChange(kIdEmailHost, kCmEmailHostChosenAgain);
    HandleCBSelChange(kIdEmailHost, kCmEmailHostChosen);
    LUserSettingGetString(kSection, "SMTPUserName", "", text);
    SetText(kIdEmailUserName, text);
    SecretBuffer password;
    LUserSettingGetPassword(kSection, "SMTPPassword", "", password.text);
    SetText(kIdEmailPassword, password.text);
    // Must follow the handling of the host selection above, since Command sets this box from the
    // chosen entry and would overwrite the stored choice.
    SetCheck(kIdEmailUseSSL, SettingOn("UseSSL"));
    // 6.
    SetupResponsiveLayout();
}

// Sizes are given in characters and converted by W and H, so the page scales with the font;
// measured captions can widen a label column or a box beyond that.
void LEmailSendSettingsDlg::SetupResponsiveLayout() {
    LLayoutWindowQt& lw = layoutWindow;
    const auto W = [this](double chars) { return LLayoutCharsToPixels(fCharWidthPixels, chars); };
    const auto H = [this](double chars) { return LLayoutCharsToPixels(fCharHeightPixels, chars); };
    const int line = H(1.23);
    // The server's labels share the widest one's width, so that their fields line up.
    int serverLabelWidth = W(16);
    for (int id : {kIdEmailHostLabel, kIdEmailUserNameLabel, kIdEmailPasswordLabel})
        serverLabelWidth = std::max(serverLabelWidth, MeasureStaticTextWidthPixels(id));
    const auto Label = [&](int width) { return LGUILayoutAttributes(width, line, 0, 0, 0, 1); };
    const auto Field = LGUILayoutAttributes(W(20), line, 100, 0, 0, 1);
    // A route or a box is never narrower than its caption, and takes the row's width so
    // that the groups fill the page.
    const auto Caption = [&](int id) {
        return LGUILayoutAttributes(MeasureCheckBoxWidthPixels(id), line, 100, 0, 0, 1);
    };
    // 1. Margins.
    LGUILayoutTable* table = StartFramedLayoutTable();
    // Below a group's title, as the fixed layout has it.
    const auto Group = [&](int id) {
        auto* group = LGUILayoutGroup::AddRowGroupToTable(*table, id);
        group->SetInsets(W(1.75), H(2), H(0.82));
        group->StartTable(lw);
        return group;
    };
    // 2. The routes, the server's settings under the SMTP route.
    auto* routes = Group(kIdEmailRouteGroup);
    const bool sendMail = SendMailRouteOffered();
    // A route that is not offered is hidden and also skipped in the loop below, so no empty row
    // stays in its place.
    ShowControl(kIdEmailRouteSendMail, sendMail);
    for (int id : {kIdEmailRouteSendMail, kIdEmailRouteMailApp, kIdEmailRouteSMTP}) {
        if (id == kIdEmailRouteSendMail && !sendMail)
            continue;
        routes->AddRowControl(id, Caption(id));
        routes->AddVSpaceRowStandard();
    }
    // One cell for the indent and the box, so that the routes above keep their own column.
    auto* indented = routes->AddRowHBox(lw);
    indented->AddHVSpace(W(3), 0);
    auto* server = indented->AddVBox(lw);
    const auto Gap = [&] { server->AddVSpaceRowElastic(H(0.59), 100); };
    for (auto [label, field] : {std::pair{kIdEmailHostLabel, kIdEmailHost},
                                std::pair{kIdEmailUserNameLabel, kIdEmailUserName},
                                std::pair{kIdEmailPasswordLabel, kIdEmailPassword}}) {
        auto* pair = new LGUILayoutAutoHVBox(&lw, 0.3);
        pair->Fill(label, Label(serverLabelWidth), field, Field, true, true);
        pair->elasticH = 100;
        server->AddCell(pair);
        Gap();
    }
    for (int id : {kIdEmailUseSSL, kIdEmailDownSend}) {
        server->AddCell(new LGUILayoutControl(id, Caption(id)));
        Gap();
    }
    // Kept out of the loop above because the server box must come straight after the SMTP route
    // and before this one.
    routes->AddRowControl(kIdEmailRouteDirect, Caption(kIdEmailRouteDirect));
    routes->AddVSpaceRowStandard();
    routes->EndTable(lw);
    // 3. The reply address.
    table->AddVSpaceRowStandard();
    auto* reply = Group(kIdEmailReplyGroup);
    reply->StartRow();
    reply
        ->AddAutoHVBox(lw, 0.3, kIdEmailReplyToLabel,
                       Label(std::max(W(16), MeasureStaticTextWidthPixels(kIdEmailReplyToLabel))),
                       kIdEmailReplyTo, Field, true, true)
        ->elasticH = 100;
    reply->EndTable(lw);
    // Tables are ended from the inside out: both groups are done before the table that holds them,
    // and layoutTable comes last.
    table->EndTable(lw);
    layoutTable.EndTable(lw);
}

void LEmailSendSettingsDlg::FillHostList() {
    CBAddString(kIdEmailHost, kHostHeading);
    for (const char* entry : kPopularHosts)
        CBAddString(kIdEmailHost, entry);
    CBAddSeparator(kIdEmailHost);
    for (const char* entry : kOtherHosts)
        CBAddString(kIdEmailHost, entry);
}

// Ticks or clears the SSL box to suit a picked entry: "[smtp.gmail.com]" ticks it,
// "[localhost:25]" clears it. The heading, at index 0, and any negative index leave it alone.
void LEmailSendSettingsDlg::Command(int id, int detail) {
    if (id == kCmEmailHostChosen || id == kCmEmailHostChosenAgain) {
        const int chosen = CBGetCurSel(kIdEmailHost);
        if (chosen > 0) {
            char entry[kLFixedBufferSize];
            CBGetItemText(kIdEmailHost, chosen, entry);
            SetCheck(kIdEmailUseSSL, !strstr(entry, ":25"));
        }
        return;
    }
    LEmbeddedPage::Command(id, detail);
}

void LEmailSendSettingsDlg::EnableControls() {
    EnableControl(kIdEmailRouteMailApp, true);
    const bool smtp = GetRadioCheck(kIdEmailRouteSMTP);
    for (int id : {kIdEmailHost, kIdEmailHostLabel, kIdEmailUserName, kIdEmailUserNameLabel,
                   kIdEmailPassword, kIdEmailPasswordLabel, kIdEmailUseSSL, kIdEmailDownSend})
        EnableControl(id, smtp);
    // Matches the routes for which CmCheck demands a reply address, so a field it complains about
    // can always be filled in.
    const bool reply = smtp || GetRadioCheck(kIdEmailRouteDirect);
    EnableControl(kIdEmailReplyTo, reply);
    EnableControl(kIdEmailReplyToLabel, reply);
}

// Reduces the combo box's text to a bare host name; host must have room for kLFixedBufferSize
// bytes. "Gmail [smtp.gmail.com]" gives "smtp.gmail.com", a typed "smtp.example.com" stays as it
// is, and the heading or a blank field gives an empty string, which CmCheck then refuses for SMTP.
void LEmailSendSettingsDlg::ChosenHost(char* host) {
    char text[kLFixedBufferSize];
    CBGetText(kIdEmailHost, text);
    LStringTrim(text);
    host[0] = 0;
    if (!text[0] || CBGetCurSel(kIdEmailHost) == 0)
        return;
    const char* open = strchr(text, '[');
    if (!open) {
        utf8strlcpy(host, text, kLFixedBufferSize);
        return;
    }
    const char* start = open + 1;
    const char* close = strchr(start, ']');
    // A missing closing bracket takes the rest of the text. The piece is at least one character
    // shorter than text, having lost the "[", so it fits inner with its terminator.
    const size_t length = close ? size_t(close - start) : strlen(start);
    char inner[kLFixedBufferSize];
    memcpy(inner, start, length);
    inner[length] = 0;
    utf8strlcpy(host, LStringTrim(inner), kLFixedBufferSize);
}

// What the page's fields hold.
struct LEmailSendSettingsDlg::Form {
    char host[kLFixedBufferSize];
    char userName[kLFixedBufferSize];
    char reply[kLFixedBufferSize];
    // Wiped when the Form goes out of scope, so CmCheck and CmOk each hold the password no longer
    // than their own run.
    SecretBuffer password;
    bool smtp;
    bool direct;
};

void LEmailSendSettingsDlg::ReadForm(Form& form) {
    ChosenHost(form.host);
    GetTextAndTrim(kIdEmailUserName, form.userName);
    GetTextAndTrim(kIdEmailPassword, form.password.text);
    GetTextAndTrim(kIdEmailReplyTo, form.reply);
    form.smtp = GetRadioCheck(kIdEmailRouteSMTP);
    form.direct = GetRadioCheck(kIdEmailRouteDirect);
}

bool LEmailSendSettingsDlg::CmCheck() {
    // Cleared first, so that a failed check cannot leave an earlier pass standing for CmOk to use.
    m_bChecked = false;
    // 1. and 2.
    Form form;
    ReadForm(form);
    const char* host = form.host;
    const char* userName = form.userName;
    const char* reply = form.reply;
    SecretBuffer& password = form.password;
    const bool smtp = form.smtp;
    const bool direct = form.direct;
    // 3. The reply address, also the sender of the test.
    if (smtp || direct) {
        // An empty reply and a malformed one get different messages. The mail application and
        // sendmail skip both this and the server checks, so those routes pass straight away.
        const char* problem =
            !reply[0] ? kReplyRequired
            : !LEmail::ValidateAddressSingle(reply) || LEmailHasControlCharacters(reply)
                ? kReplyInvalid
                : nullptr;
        if (problem) {
            BubbleTipShow(bubbleTip, kIdEmailReplyTo, problem, kBubbleError);
            return false;
        }
    }
    // 4. The server, proved before it is kept.
    if (smtp) {
        // Checked from top to bottom, and the first empty field ends the check, so one bubble
        // shows at a time and no connection is tried with a gap.
        const struct {
            const char* text;
            int id;
            const char* message;
        } required[] = {{host, kIdEmailHost, kHostRequired},
                        {userName, kIdEmailUserName, kUserRequired},
                        {password.text, kIdEmailPassword, kPasswordRequired}};
        for (const auto& field : required)
            if (!field.text[0]) {
                BubbleTipShow(bubbleTip, field.id, field.message, kBubbleError);
                return false;
            }
        if (!VerifyConnection(host, userName, password.text, reply))
            return false;
    }
    m_bChecked = true;
    return true;
}

bool LEmailSendSettingsDlg::CmOk() {
    // A check just passed (the sheet checks every page first) is not run, nor the server
    // tested, again.
    const bool checked = m_bChecked;
    if (!checked && !CmCheck())
        return false;
    // A pass is good for one OK; the next one checks again.
    m_bChecked = false;
    Form form;
    ReadForm(form);
    // Stored only for SMTP, unlike the fields below: under another route the earlier value stays.
    if (form.smtp)
        SetFlag("SMTPDownSend", GetCheck(kIdEmailDownSend));
    // 5.
    SetFlag("SendDirect", form.direct);
    // All four route flags are written each time, so no earlier route stays on. Choosing SMTP
    // stores UseSMTPHost "1" and "0" for the others, which StoredRoute reads back as SMTP.
    SetFlag("UseAppleMail", GetRadioCheck(kIdEmailRouteMailApp));
    SetFlag("UseSendMail", GetRadioCheck(kIdEmailRouteSendMail));
    SetFlag("UseSMTPHost", form.smtp);
    // The server's details are kept whichever route was chosen, so they are there again when the
    // user goes back to SMTP.
    LUserSettingSetString(kSection, "MailSMTPHost", form.host);
    LUserSettingSetString(kSection, "SMTPUserName", form.userName);
    LUserSettingSetPassword(kSection, "SMTPPassword", form.password.text);
    LUserSettingSetString(kSection, "ReplyToEmail", form.reply);
    SetFlag("UseSSL", GetCheck(kIdEmailUseSSL));
    LUserSettingSetString(kSection, "SetViewed", "1");
    return true;
}

bool LEmailSendSettingsDlg::VerifyConnection(const char* host, const char* userName,
                                             const char* password, const char* replyAddress) {
    // 1. What is stored.
    char storedHost[kLFixedBufferSize], storedUser[kLFixedBufferSize],
        storedReply[kLFixedBufferSize], storedSMTP[kLFixedBufferSize];
    SecretBuffer storedPassword;
    // UseSMTPHost has to be on for the shortcut below, because CmOk stores these fields under the
    // other routes too, where no connection was tried. After a switch from direct delivery to SMTP
    // even an unchanged host is therefore tested.
    LUserSettingGetString(kSection, "UseSMTPHost", "", storedSMTP);
    LUserSettingGetString(kSection, "MailSMTPHost", "", storedHost);
    LUserSettingGetString(kSection, "SMTPUserName", "", storedUser);
    LUserSettingGetPassword(kSection, "SMTPPassword", "", storedPassword.text);
    LUserSettingGetString(kSection, "ReplyToEmail", "", storedReply);
    const bool useSSL = GetCheck(kIdEmailUseSSL);
    // 2. Nothing changed since a kept (so tested) server.
    if (storedSMTP[0] && storedSMTP[0] != '0' && SettingOn("UseSSL") == useSSL &&
        strcmp(host, storedHost) == 0 && strcmp(userName, storedUser) == 0 &&
        strcmp(password, storedPassword.text) == 0 && strcmp(replyAddress, storedReply) == 0)
        return true;
    // 3. The test, under a window whose Cancel reaches it.
    EmailSMTPVerifyProcess job;
    job.smtpHost = host;
    job.userName = userName;
    job.password = password;
    job.replyAddress = replyAddress;
    job.useSSL = useSSL;
    LProcessDialog<EmailSMTPVerifyProcess> dialog(kEmailVerifyCaption, job);
    // A failed test ends there: its message leads back to the settings.
    dialog.szErrorButton = kEmailVerifyFailedButton;
    if (!dialog.Open(hWindow))
        return false;
    // Closing the window without trouble is not enough: the check passes only if the result is
    // kLProcessDone.
    return dialog.result == kLProcessDone;
}

void LEmailSendSettingsDlg::CmHelp() {
    char address[kLFixedBufferSize];
    LUserSettingGetString(kLMakerPagesSection, kHelpPageKey, "", address);
    if (address[0])
        LOpenWebPage(address);
}

LEmailSettingsDlg::LEmailSettingsDlg() = default;

LEmailSettingsDlg::~LEmailSettingsDlg() = default;

void LEmailSettingsDlg::InitDialog() {
    LEmailSendSettingsDlg::InitDialog();
}

// Both are empty: InitDialog fills the fields and CmOk stores them, so nothing is loaded or saved
// here.
void LEmailSettingsDlg::Activate() {}

void LEmailSettingsDlg::Deactivate() {}

bool LEmailSendSettingsDialogOpen(QWidget* parentView) {
    // Declared before dialog, which is given its address, so that it is destroyed after it.
    LEmailSendSettingsDlg page;
    LDialog::OpenGenData gen("", kDlgGendlgEMAILWidth, kDlgGendlgEMAILHeight,
                             DlgGendlgEMAIL<LDialog>, true);
    LSingleEmbeddedPageDialog dialog(&page, gen, kDlgGendlgEMAILCaption);
    dialog.defaultWidth = dialog.minimumWidth = kDialogWidthChars;
    dialog.defaultHeight = dialog.minimumHeight = kDialogHeightChars;
    return dialog.Open(parentView, kEmailSendSettingsWindowName);
}
