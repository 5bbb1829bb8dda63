/*
 * Shows a page with a country and a province, then rewrites the business's tax options from the
 * choice. The country list follows the order of the code table with one extra entry at the end, so
 * a list position converts directly to a code. A change of country comes back through Command,
 * which resets the province. The options are touched in CmOk alone, and LStartResetWizardRun
 * reloads the profile afterwards.
 */
#include "app/desktop/LResetTaxWizard.h"

#include "app/data/LCurrencyTables.h"
#include "app/data/LNewBusiness.h"
#include "app/data/LProfile.h"
#include "app/data/LRegionalDefaults.h"
#include "app/data/LTaxDefaults.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LTaxPage.h"
#include "app/layouts/DlgGendlgTAX.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LSystemLocale.h"
#include "llib/gen/LWebPage.h"

#include <cstring>

namespace {

constexpr int kCmCountryChanged = 1000;
constexpr const char* kOtherCountry = "その他";
constexpr const char* kCanada = "CA";
constexpr size_t kCodeBytes = 259;

// The table ends with a null pointer. Its length is also the list position of kOtherCountry, which
// InitDialog adds after the countries.
int CountryCount() {
    int count = 0;
    while (szaCountryCodeOptions[count])
        ++count;
    return count;
}

bool IsFrench() {
    const char* locale = LSystemLocaleGet().szIdentifier;
    // The part before the first separator must be exactly two letters long: "fr_CA" gives 2 and
    // matches, "fra_FR" gives 3 and does not.
    return strcspn(locale, "_.@") == 2 && strncmp(locale, "fr", 2) == 0;
}

} // namespace

int GetCountryISO3166Index(const char* code) {
    const int count = CountryCount();
    if (!code || !code[0])
        return count;
    // The comparison is case-sensitive, so "ca" does not find "CA" and ends at the position after
    // the last country.
    for (int i = 0; i < count; ++i)
        if (strncmp(szaCountryCodeOptions[i], code, kCodeBytes) == 0)
            return i;
    return count;
}

void LResetTaxWizardPage::InitDialog() {
    PDLFill(kIdResetTaxProvince, aszProvinces);
    PDLFill(kIdResetTaxCountry, szaCountryOptions);
    PDLAddString(kIdResetTaxCountry, kOtherCountry);
    HandlePDLSelChange(kIdResetTaxCountry, kCmCountryChanged);
    char country[kLFixedBufferSize];
    LGetLocationCountryISO3166(country);
    PDLSetCurSel(kIdResetTaxCountry, GetCountryISO3166Index(country));
    // Called directly so that the province fits the country selected first, without relying on a
    // change notice for a selection made in code.
    UpdateProvincePDL();
}

const char* LResetTaxWizardPage::ChosenCountry() const {
    const int index = PDLGetCurSel(kIdResetTaxCountry);
    // No selection and the extra last entry both lie outside the code table and give an empty
    // code, which counts as not Canada.
    return index >= 0 && index < CountryCount() ? szaCountryCodeOptions[index] : "";
}

void LResetTaxWizardPage::UpdateProvincePDL() {
    const bool canada = strcmp(ChosenCountry(), kCanada) == 0;
    PDLSetCurSel(kIdResetTaxProvince, !canada      ? kProvinceNone
                                      : IsFrench() ? kProvinceQuebec
                                                   : kProvinceOntario);
    EnableControl(kIdResetTaxProvince, canada);
}

void LResetTaxWizardPage::Command(int id, int detail) {
    if (id == kCmCountryChanged) {
        UpdateProvincePDL();
        return;
    }
    LWizardPage::Command(id, detail);
}

bool LResetTaxWizardPage::CmOk() {
    const char* country = ChosenCountry();
    {
        // The old taxes go only now: a cancelled wizard leaves them.
        LTaxOptions tax;
        // The inner block closes this record before the code below opens the same options again to
        // write the new rates.
        LOptionRecordOpen(m_business, tax);
        tax.DeleteAllTaxRates();
    }
    // The empty code takes this branch too and reaches LSetDefaultOptions as an empty string.
    if (strcmp(country, kCanada) != 0) {
        LSetDefaultOptions(m_business, country);
        return true;
    }
    LTaxOptions tax;
    LOptionRecordOpen(m_business, tax);
    // List positions start at 0 while the call is given one more: the first province is passed as
    // 1.
    LTaxOptionsSetCanadaRates(tax, PDLGetCurSel(kIdResetTaxProvince) + 1);
    return true;
}

void LResetTaxWizardPage::CmHelp() {
    LOpenHelpPage(hWindow, "startwizardtax");
}

bool LResetTaxWizard::Open(QWidget* parentView, const char* title) {
    AddPage(m_page,
            LDialog::OpenGenData(kDlgGendlgSTARTWIZARDTAXCaption, kDlgGendlgSTARTWIZARDTAXWidth,
                                 kDlgGendlgSTARTWIZARDTAXHeight, DlgGendlgSTARTWIZARDTAX<LDialog>,
                                 false),
            "地域の設定", "国を選択してください", title != nullptr);
    return LWizard::Open(parentView, title);
}

bool LStartResetWizardRun(LProfile& business, QWidget* parentView) {
    bool finished;
    {
        LResetTaxWizard wizard(business);
        finished = wizard.Open(parentView, kResetTaxWizardCaption);
    }
    // The block above has destroyed the wizard and its page by now. The reload also follows a
    // cancelled wizard.
    business.Reload();
    return finished;
}
