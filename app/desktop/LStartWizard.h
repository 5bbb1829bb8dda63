#pragma once
// The quick-start wizard that sets up a new business: its name (with the country's
// regional defaults), its currency when it has none, its address and contact, and the
// province whose tax rates apply in Canada. Pages write as the user passes them.

#include "llib/qt/LWizard.h"

class LProfile;
class QWidget;

inline constexpr int kIdStartWizardName = 34605;
inline constexpr int kIdStartWizardSymbol = 39604;
inline constexpr int kIdStartWizardCurrencyName = 39606;
inline constexpr int kIdStartWizardAddress = 35602;
inline constexpr int kIdStartWizardContact = 35604;
inline constexpr int kIdStartWizardProvince = 37601;
inline constexpr const char* kStartWizardCaption = "Tallionウィザード";
// The name a business keeps when its first wizard was cancelled.
inline constexpr const char* kStartWizardDefaultName = "[会社名を変更]";

class StartWizardPage : public LWizardPage {
public:
    explicit StartWizardPage(LProfile& business) : business(business) {}
    ~StartWizardPage() override { Destroy(); }
    void CmHelp() override;

    LProfile& business;
};

class StartWizardPageCompanyName : public StartWizardPage {
public:
    using StartWizardPage::StartWizardPage;
    void InitDialog() override;
    bool CmOk() override;
};

class StartWizardPageCurrencySettings : public StartWizardPage {
public:
    using StartWizardPage::StartWizardPage;
    void InitDialog() override;
    // The current value first, then every text of the list but it.
    void FillComboboxList(int id, const char* const* texts, const char* current);
    bool CmOk() override;
    void Command(int id, int detail) override;
};

class StartWizardPageCompanyDetails : public StartWizardPage {
public:
    using StartWizardPage::StartWizardPage;
    void InitDialog() override;
    bool CmOk() override;
};

class StartWizardCountryPage : public StartWizardPage {
public:
    using StartWizardPage::StartWizardPage;
    void InitDialog() override;
    void UpdateProvincePDL();
    bool CmOk() override;
    void Command(int id, int detail) override;
};

class NewBusinessWizard : public LWizard {
public:
    explicit NewBusinessWizard(LProfile& business);
    ~NewBusinessWizard() override;
    // Adds the pages that apply and runs the wizard; true when it was finished.
    bool Open(QWidget* parentView, const char* title);

    LProfile& business;
    StartWizardPageCompanyName namePage;
    StartWizardPageCurrencySettings currencyPage;
    StartWizardPageCompanyDetails detailsPage;
    StartWizardCountryPage countryPage;
};

// Runs the wizard on the business, then its end steps whichever way it ended; true when
// it was finished, false when cancelled.
bool LStartWizardRun(LProfile& business, QWidget* parentView);
