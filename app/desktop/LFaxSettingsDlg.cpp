#include "app/desktop/LFaxSettingsDlg.h"

#include "app/layouts/DlgGendlgFAXSETTINGS.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/net/LEmail.h"

#include <QLabel>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kBubbleError = 0;
// The page of recommended gateways among the maker's pages; empty opens nothing.
constexpr const char* kGatewaysPageKey = "FaxGateways";
constexpr const char* kGatewayRequired =
    "ゲートウェイドメインを入力してください。例えば、[Fax番号]@fax.example.comにFaxを送信する際"
    "にはfax.example.comをドメインとして入力します。";

} // namespace

void LFaxSettingsDlg::InitDialog() {
    // The introduction runs over two lines.
    if (auto* introduction = qobject_cast<QLabel*>(GetControl(kIdFaxSettingsIntroduction)))
        introduction->setWordWrap(true);
    char gateway[kLFixedBufferSize];
    LUserSettingGetString("Fax", "Gateway", "", gateway);
    SetText(kIdFaxSettingsGateway, gateway);
    // Without the page's address the link would open nothing.
    char address[kLFixedBufferSize];
    LUserSettingGetString(kLMakerPagesSection, kGatewaysPageKey, "", address);
    ShowControl(kIdFaxSettingsGatewaysLink, address[0] != 0);
}

bool LFaxSettingsDlg::CmOk() {
    char gateway[kLFixedBufferSize];
    GetTextAndTrim(kIdFaxSettingsGateway, gateway);
    // One leading "@" is the user's way of writing it; what is left must be a host name
    // with a dot that a fax number can go in front of.
    const char* domain = gateway[0] == '@' ? gateway + 1 : gateway;
    char sample[kLFixedBufferSize + 2];
    snprintf(sample, sizeof sample, "0@%s", domain);
    if (!strchr(domain, '.') || !LEmail::ValidateAddressSingle(sample)) {
        BubbleTipShow(bubbleTip, kIdFaxSettingsGateway, kGatewayRequired, kBubbleError);
        return false;
    }
    LUserSettingSetString("Fax", "Gateway", domain);
    return true;
}

void LFaxSettingsDlg::Command(int id, int detail) {
    if (id == kIdFaxSettingsGatewaysLink) {
        char address[kLFixedBufferSize];
        LUserSettingGetString(kLMakerPagesSection, kGatewaysPageKey, "", address);
        if (address[0])
            LOpenWebPage(address);
        return;
    }
    LDialog::Command(id, detail);
}

void LFaxSettingsDlg::CmHelp() {
    LOpenHelpPage(hWindow, "faxsettings");
}

bool LFaxSettingsDialogOpen(QWidget* parentView) {
    LFaxSettingsDlg dialog;
    LDialog::OpenGenData gen(kDlgGendlgFAXSETTINGSCaption, kDlgGendlgFAXSETTINGSWidth,
                             kDlgGendlgFAXSETTINGSHeight, DlgGendlgFAXSETTINGS<LDialog>, false);
    return dialog.Open(parentView, gen);
}
