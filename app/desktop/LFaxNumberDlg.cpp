/*
 * Asks for a fax number and lets the prompt close with OK only when the number is plain digits and
 * a gateway exists to send through. The text goes straight into the caller's buffer, where it is
 * trimmed, stripped of separators and then checked, in that order. The remember flag lives in the
 * dialog and is copied back once the prompt has closed.
 */
#include "app/desktop/LFaxNumberDlg.h"

#include "app/desktop/LFaxSettingsDlg.h"
#include "app/desktop/LRecipientPromptFields.h"
#include "app/layouts/DlgGendlgFAXNUMBER.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LEmail.h"

#include <cstring>

namespace {

constexpr int kBubbleError = 2;

// Hyphens and spaces, as numbers are written on paper and in the customer's record
// ("03-9876-5432"), ASCII or full-width: the gateway dials the digits alone.
void RemoveSeparators(char* number) {
    static const char* const separators[] = {"-", " ", "\xEF\xBC\x8D", "\xE3\x80\x80"};
    char* out = number;
    for (const char* in = number; *in;) {
        // A full-width separator takes three bytes in UTF-8, so the whole matched length is
        // skipped, not one byte; "03-9876 5432" becomes "0398765432".
        size_t skip = 0;
        for (const char* separator : separators)
            if (strncmp(in, separator, strlen(separator)) == 0)
                skip = strlen(separator);
        if (skip) {
            in += skip;
            continue;
        }
        *out++ = *in++;
    }
    *out = '\0';
}

// An empty text passes, which is why CmOk tests for a missing number first. Full-width digits are
// refused.
bool IsDigitsOnly(const char* text) {
    for (; *text; ++text)
        if (*text < '0' || *text > '9')
            return false;
    return true;
}

} // namespace

LFaxNumberDlg::LFaxNumberDlg(char* faxNumber, bool remember, const char* rememberText)
    : szFaxNumber(faxNumber), bRemember(remember), szRememberText(rememberText) {}

void LFaxNumberDlg::InitDialog() {
    SetText(kIdFaxPromptNumber, szFaxNumber);
    LPromptInitRememberBox(*this, bRemember, szRememberText);
}

bool LFaxNumberDlg::CmOk() {
    const char* refused = nullptr;
    if (!LPromptReadTrimmedField(*this, kIdFaxPromptNumber, szFaxNumber))
        refused = kFaxPromptNumberTooLong;
    else {
        // Stripping comes before the empty test, so an entry of hyphens alone counts as missing.
        RemoveSeparators(szFaxNumber);
        if (!*szFaxNumber)
            refused = kFaxPromptNumberMissing;
        else if (!IsDigitsOnly(szFaxNumber))
            refused = kFaxPromptDigitsOnly;
    }
    if (refused) {
        BubbleTipShow(bubbleTip, kIdFaxPromptNumber, refused, kBubbleError);
        return false;
    }
    bRemember = GetCheck(kIdFaxPromptRemember);
    char gateway[kLFixedBufferSize];
    LUserSettingGetString("Fax", "Gateway", "", gateway);
    // The settings dialog opens only when no gateway is stored; if it is not confirmed, OK is
    // refused and the number stays in the prompt.
    return *gateway || LDesktopOpenFaxSettings(hWindow);
}

void LFaxNumberDlg::CmHelp() {
    LOpenHelpPage(hWindow, "faxnumber");
}

bool LPromptFaxNumber(QWidget* parentView, char* faxNumber, bool& remember,
                      const char* rememberText) {
    LFaxNumberDlg dialog(faxNumber, remember, rememberText);
    LDialog::OpenGenData gen(kDlgGendlgFAXNUMBERCaption, kDlgGendlgFAXNUMBERWidth,
                             kDlgGendlgFAXNUMBERHeight, DlgGendlgFAXNUMBER<LDialog>, false);
    const bool confirmed = dialog.Open(parentView, gen);
    remember = dialog.bRemember;
    return confirmed;
}

bool LDesktopOpenFaxSettings(QWidget* parentView) {
    if (LFax::HasSettingsDialog())
        return LFax::OpenSettingsDialog(parentView);
    return LFaxSettingsDialogOpen(parentView);
}
