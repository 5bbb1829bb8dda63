#pragma once
// The currency dialogs: "通貨を追加/変更" edits the currency format of one business folder;
// "複数の通貨" lists a business and its currency copies, switches the open business to one
// of them, adds a copy, changes one and deletes one.

#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"

#include <string>

class LProfile;
class QWidget;

inline constexpr int kIdChangeCurrencySymbol = 103;
inline constexpr int kIdChangeCurrencyName = 105;
inline constexpr int kIdChangeCurrencyOrder = 107;
inline constexpr int kIdChangeCurrencyDigits = 109;
inline constexpr int kIdChangeCurrencyDecimal = 111;
inline constexpr int kIdChangeCurrencyThousands = 113;

inline constexpr int kIdMultiCurrencyList = 103;
inline constexpr int kIdMultiCurrencyAdd = 106;
inline constexpr int kIdMultiCurrencyChange = 107;
inline constexpr int kIdMultiCurrencyDelete = 108;

class ChangeCurrencyDialog : public LDialog {
public:
    explicit ChangeCurrencyDialog(LProfile& business);

    void InitDialog() override;
    void FillComboboxList(int id, const char* const* texts, const char* current);
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmUpdateCurrencyNamePDL();
    void CmUpdateCurrencySymbolPDL();
    void CmHelp() override;

private:
    LProfile& m_business;
};

// Runs the change dialog on the business's folder; true on OK.
bool LChangeCurrencyRun(QWidget* parentView, LProfile& business);

class MultipleCurrenciesDlg : public LDialog, public LListViewSorter {
public:
    explicit MultipleCurrenciesDlg(LProfile& business);
    ~MultipleCurrenciesDlg() override;

    void InitDialog() override;
    void InitList();
    void DestroyDialog() override;
    bool CmOk() override;
    void CmAdd();
    void CmChange();
    void CmDelete();
    void CmHelp() override;
    void Command(int id, int detail) override;
    void EnableControls() override;

private:
    std::string SelectedFolder();

    LProfile& m_business;
    int m_largestCopy = 0;
};

// Runs the dialog over the view, then reloads the business whatever the answer.
bool MultipleCurrenciesSelect(QWidget* parentView, LProfile& business);
