/*
 * Shows and stores settings held in two records, the general options and the company options.
 * InitDialog reads both records into the controls, and CmOk writes them back once CmCheck has
 * accepted the payment methods. The administrator flag set at construction decides whether the
 * access restriction can be edited and also whether it is written.
 */
#include "app/desktop/LOtherPage.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LUser.h"
#include "llib/gen/LWebPage.h"

namespace {

constexpr int kBubbleWarning = 2;
constexpr const char* kDefaultPaymentMethods = "現金,小切手,クレジットカード,銀行振込み,その他";
constexpr const char* kPaymentMethodsRequired =
    "支払方法を半角カンマで区切り入力してください。例：現金, 小切手, 銀行振り込み";

// Characters 1 to 32 off both ends.
void TrimControlsAndBlanks(LStringLongTemplate<char>& text) {
    const char* start = text.c_str();
    // The cast matters: bytes of Japanese text lie above 127 and would be negative in a signed
    // char. 0xE7, the first byte of 現 in UTF-8, would become -25, count as a blank and be cut off.
    while (*start && static_cast<unsigned char>(*start) <= ' ')
        ++start;
    size_t length = strlen(start);
    while (length && static_cast<unsigned char>(start[length - 1]) <= ' ')
        --length;
    // Built apart because start points into text's own buffer, which the assignment may replace.
    LStringLongTemplate<char> trimmed;
    trimmed.Append(start, length);
    text = trimmed;
}

} // namespace

// Either test is enough: a program running with administrator rights, or a user who is an
// administrator.
LOtherPage::LOtherPage(LProfile& business)
    : LOtherPage(business, LIsUserRunningAsAdministrator() || LIsUserAdministrator()) {}

LOtherPage::LOtherPage(LProfile& business, bool administrator)
    : LEmbeddedPage(false, true, false), m_business(business), m_bAdministrator(administrator) {}

LOtherPage::~LOtherPage() {
    Destroy();
}

void LOtherPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    LOptions options;
    LOptionRecordOpen(m_business, options);
    SetRadioCheck(options.GetOptionBool("CSVBOMIncluded") ? kIdOtherCSVWithBOM : kIdOtherCSVUTF8,
                  true);
    SetCheck(kIdOtherAllowedOnly, options.GetOptionBool("AllowAdministratorsAndUsers"));
    char login[kLFixedBufferSize];
    LGetLoginName(login);
    LStringLongTemplate<char> text;
    // The login name is the default, so without a stored list the field proposes the current user.
    options.GetString("AllowedUsersList", login, text);
    SetText(kIdOtherAllowedUsers, text);
    SetCheck(kIdOtherPromptSaveOnPreview, options.GetOptionBool("PromptSaveOnPreview"));
    LCompanyOptions company;
    LOptionRecordOpen(m_business, company);
    company.GetString("PaymentMethodsList", kDefaultPaymentMethods, text);
    SetText(kIdOtherPaymentMethods, text);
}

void LOtherPage::EnableControls() {
    EnableControl(kIdOtherAllowedOnly, m_bAdministrator);
    // The user list needs both conditions: an administrator with the box unticked finds it
    // disabled, and so does another user with the box ticked.
    const bool users = m_bAdministrator && GetCheck(kIdOtherAllowedOnly);
    EnableControl(kIdOtherAllowedUsers, users);
    EnableControl(kIdOtherAllowedUsersLabel, users);
}

void LOtherPage::Command(int id, int detail) {
    if (id == kIdOtherFaxSettings) {
        LDesktopOpenFaxSettings(hWindow);
        return;
    }
    LEmbeddedPage::Command(id, detail);
}

bool LOtherPage::CmCheck() {
    LStringLongTemplate<char> methods;
    GetText(kIdOtherPaymentMethods, methods);
    TrimControlsAndBlanks(methods);
    // Checked after trimming, so a field holding nothing but spaces is refused like an empty one.
    if (methods.IsEmpty()) {
        BubbleTipShow(bubbleTip, kIdOtherPaymentMethods, kPaymentMethodsRequired, kBubbleWarning);
        return false;
    }
    return true;
}

bool LOtherPage::CmOk() {
    // 1.
    if (!CmCheck())
        return false;
    LStringLongTemplate<char> methods;
    // Read and trimmed again, because CmCheck keeps its copy to itself.
    GetText(kIdOtherPaymentMethods, methods);
    TrimControlsAndBlanks(methods);
    // 2.
    {
        // The block ends this record's life before the general options are opened.
        LCompanyOptions company;
        LOptionRecordOpen(m_business, company);
        company.SetString("PaymentMethodsList", methods.c_str());
    }
    LOptions options;
    LOptionRecordOpen(m_business, options);
    options.SetBool("CSVBOMIncluded", GetRadioCheck(kIdOtherCSVWithBOM));
    // For other users the two restriction values are left out of the write, so the stored ones
    // stay as they are.
    if (m_bAdministrator) {
        options.SetBool("AllowAdministratorsAndUsers", GetCheck(kIdOtherAllowedOnly));
        LStringLongTemplate<char> users;
        GetText(kIdOtherAllowedUsers, users);
        TrimControlsAndBlanks(users);
        options.SetString("AllowedUsersList", users.c_str());
    }
    options.SetBool("PromptSaveOnPreview", GetCheck(kIdOtherPromptSaveOnPreview));
    return true;
}

void LOtherPage::CmHelp() {
    LOpenHelpPage(hWindow, "other");
}
