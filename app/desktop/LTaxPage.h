#pragma once
// The settings page of the business's taxes: the numbered tax list ("Tax" of "Misc"), added
// to and edited through the tax-rate dialog, deleted and reset (with the removal of the
// removed taxes from the recorded documents when the user agrees), and the tax display
// options. The tax list is written at once by those commands; the display options wait
// for the sheet's OK.

#include "llib/qt/LDialog.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LListViewHandlers.h"

class LProfile;
class QWidget;

inline constexpr int kIdTaxList = 10002;
inline constexpr int kIdTaxAdd = 10004;
inline constexpr int kIdTaxEdit = 10005;
inline constexpr int kIdTaxDelete = 10006;
inline constexpr int kIdTaxReset = 10007;
inline constexpr int kIdTaxDefault = 10009;
inline constexpr int kIdTaxInclusive = 10011;
inline constexpr int kIdTaxDefaultExempt = 10012;
inline constexpr int kIdTaxCombinedSeparately = 10013;
inline constexpr int kIdTaxRateColumn = 10014;
inline constexpr int kIdTaxRowPercentage = 10016;
inline constexpr int kIdTaxRowName = 10018;
inline constexpr int kIdTaxRowAmount = 10019;

inline constexpr int kIdTaxRateName = 103;
inline constexpr int kIdTaxRateSingle = 106;
inline constexpr int kIdTaxRateValue = 107;
inline constexpr int kIdTaxRateCombined = 108;
inline constexpr int kIdTaxRateFirst = 110;
inline constexpr int kIdTaxRateSecond = 112;
inline constexpr int kIdTaxRateCompound = 114;
inline constexpr int kIdTaxRateZero = 115;

inline constexpr const char* kTaxRateDialogCaption = "税金";
inline constexpr const char* kResetTaxWizardCaption = "税率をリセット";

class LTaxPage : public LEmbeddedPage, public LListViewSorter {
public:
    explicit LTaxPage(LProfile& business);
    ~LTaxPage() override;

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    void FillList();
    void CmTaxSystemChanged();
    void CmAdd();
    void CmEdit();
    void CmDelete();
    void CmResetTaxRates();
    void UpdateCombinedTaxRates(int number);
    static void ParseCombinedTaxString(const char* definition, char* first, char* second);
    static void UpdateCombinedTaxString(const char* deletedNames, const char* definition,
                                        char* out);

private:
    // Asks whether the removed taxes leave the recorded documents, and takes them out.
    void OfferRemovalFromDocuments(const std::vector<std::string>& names, int kind);

    LProfile& m_business;
};

class LTaxRateDlg : public LDialog {
public:
    // number 0 adds a tax.
    LTaxRateDlg(LProfile& business, int number) : m_business(business), m_number(number) {}

    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void CmHelp() override;

private:
    bool Refuse(int id, const char* message);

    LProfile& m_business;
    int m_number;
    char m_szOldName[kLFixedBufferSize] = {};
};

// Opens the tax-rate dialog over the view on that tax (0 adds one); true when saved.
bool LTaxRateDlgRun(LProfile& business, QWidget* parentView, int number);
