#pragma once
// The one-page wizard that starts a business's tax settings over for a country: the
// country's regional defaults, or for Canada the rates of the province chosen. Nothing is
// written unless it is finished; finishing replaces every tax.

#include "llib/qt/LWizard.h"

class LProfile;
class QWidget;

inline constexpr int kIdResetTaxCountry = 38601;
inline constexpr int kIdResetTaxProvince = 38604;

class LResetTaxWizardPage : public LWizardPage {
public:
    explicit LResetTaxWizardPage(LProfile& business) : m_business(business) {}
    ~LResetTaxWizardPage() override { Destroy(); }

    void InitDialog() override;
    void UpdateProvincePDL();
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

private:
    // The code of the chosen country; empty for "その他".
    const char* ChosenCountry() const;

    LProfile& m_business;
};

class LResetTaxWizard : public LWizard {
public:
    explicit LResetTaxWizard(LProfile& business) : m_page(business) {}
    bool Open(QWidget* parentView, const char* title);

private:
    LResetTaxWizardPage m_page;
};

// Runs the wizard on the business; true when it was finished.
bool LStartResetWizardRun(LProfile& business, QWidget* parentView);

// The position of a two-letter code in the country table, or the position of "その他"
// after the last country when it is empty or unknown.
int GetCountryISO3166Index(const char* code);
