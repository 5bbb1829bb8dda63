#pragma once
// The settings pages of numbers, dates and money: "地域" (country, number symbols, printed
// date format, unit of length) and its child "通貨" (currency symbol, name, position and
// digits). Each also stores one setting the moment it is left (the unit, the symbol) and
// reloads the business, so the pages shown next see it; a cancelled sheet puts it back.

#include "llib/qt/LEmbeddedWindow.h"

#include <string>

class LMacWindow;
class LProfile;

// An "Options" field that a page stores as it is left, with what it held before the page
// first stored it, so that Cancel can put that back.
class LOptionStoredOnLeaving {
public:
    explicit LOptionStoredOnLeaving(const char* field) : m_field(field) {}
    // Stores value, keeping the field's first value.
    void Store(LProfile& business, const char* value);
    void StoreInt(LProfile& business, int value) { Store(business, std::to_string(value).c_str()); }
    // The page was saved: nothing to put back.
    void Forget() { m_kept = false; }
    // Puts the first value back (removing a field that was not there) and reloads.
    void PutBack(LProfile& business);

private:
    const char* m_field;
    bool m_kept = false;
    bool m_existed = false;
    std::string m_value;
};

inline constexpr int kIdRegionalCountry = 10001;
inline constexpr int kIdRegionalDecimal = 10003;
inline constexpr int kIdRegionalThousands = 10005;
inline constexpr int kIdRegionalDate = 10007;
inline constexpr int kIdRegionalUnits = 10009;

inline constexpr int kIdCurrencySymbol = 10001;
inline constexpr int kIdCurrencyName = 10003;
inline constexpr int kIdCurrencyOrder = 10005;
inline constexpr int kIdCurrencyDigits = 10007;
inline constexpr int kCmCurrencySymbolChanged = 4001;
inline constexpr int kCmCurrencyNameChanged = 4002;

class LRegionalPage : public LEmbeddedPage {
public:
    explicit LRegionalPage(LProfile& business);
    ~LRegionalPage() override;

    void InitDialog() override;
    bool CmOk() override;
    bool CmCancel() override;
    void Deactivate() override;
    void CmHelp() override;

private:
    LProfile& m_business;
    LOptionStoredOnLeaving m_units{"MeasurementUnits"};
};

class LCurrencyPage : public LEmbeddedPage {
public:
    explicit LCurrencyPage(LProfile& business);
    ~LCurrencyPage() override;

    void InitDialog() override;
    // The current value first (when not empty), then every text of the list but it.
    void FillComboboxList(int id, const char* const* texts, const char* current);
    // A change of the digits asks here; CmOk stores the rest, and the answer "変更"
    // converts the stored amounts in CmAfterSave, once every page saved.
    bool CmCheck() override;
    bool CmOk() override;
    bool CmAfterSave() override;
    void Command(int id, int detail) override;
    void CmUpdateCurrencyNamePDL();
    void CmUpdateCurrencySymbolPDL();
    bool CmCancel() override;
    void Deactivate() override;
    void CmHelp() override;

private:
    // The position and digits choices in the symbol typed or chosen.
    void ShowSymbolInSamples();
    int StoredDigits() const;

    LProfile& m_business;
    LOptionStoredOnLeaving m_symbol{"CurrencySymbol"};
    // The digits the check was told to convert to; -1 for none.
    int m_iConvertTo = -1;
};

// Fills a combo box with current (when not empty) and then every text of the list but it,
// and shows current.
void LFillComboboxWithCurrent(LMacWindow& window, int id, const char* const* texts,
                              const char* current);

// Fills the pull-downs of the currency position and digits with their choices shown in
// symbol, keeping what each had selected.
void LFillCurrencySamples(LMacWindow& window, int orderId, int digitsId, const char* symbol);

// Asks whether to change the number of digits amounts are stored in; on "変更" converts
// every stored amount of the business under a progress window, all or nothing. True when
// the digits changed (the job stored them); false when declined, cancelled or failed,
// with everything as it was.
bool LCurrencyDigitsChange(LMacWindow& parent, LProfile& business, int oldDigits, int newDigits);
// Its two halves: the question (true on "変更"), and the conversion.
bool LCurrencyDigitsAsk(LMacWindow& parent);
bool LCurrencyDigitsConvert(LMacWindow& parent, LProfile& business, int oldDigits, int newDigits);
