#pragma once
// The item sheet: the two-tab window in which one item of the business is made or edited,
// its code, description, unit price and tax on the first tab and its stock levels on the
// second. The checks and writes are the item sheet rules of the data model.

#include "app/data/LDocumentClaim.h"
#include "llib/qt/LPropertySheet.h"

#include <string>

class LMacWindow;
class LProfile;
class LTaxOptions;
class QWidget;
struct LItemSheetCheck;

// Item tab.
inline constexpr int kIdItemCode = 14601;
inline constexpr int kIdItemCodeLabel = 14602;
inline constexpr int kIdItemDescription = 14603;
inline constexpr int kIdItemDescriptionLabel = 14604;
inline constexpr int kIdItemPrice = 14605;
inline constexpr int kIdItemPriceLabel = 14606;
inline constexpr int kIdItemTax = 14607;
inline constexpr int kIdItemTaxLabel = 14608;
// Sent when the focus leaves the price field.
inline constexpr int kCmItemPriceLeft = 1005;

// Inventory tab.
inline constexpr int kIdInventoryManage = 15601;
inline constexpr int kIdInventoryQuantity = 15602;
inline constexpr int kIdInventoryQuantityLabel = 15603;
inline constexpr int kIdInventoryIdeal = 15604;
inline constexpr int kIdInventoryIdealLabel = 15605;
inline constexpr int kIdInventoryWarn = 15606;
inline constexpr int kIdInventoryWarnLabel = 15607;

inline constexpr const char* kItemSheetCaption = "品目";
inline constexpr const char* kItemTabTitle = "品目コード";
inline constexpr const char* kInventoryTabTitle = "在庫";
// What the claims' messages call an item.
inline constexpr const char* kItemKindName = "品目";

// Runs the item sheet over the parent on the code (260 bytes; empty: a new item); true
// when it was closed with OK, the code then naming the saved item.
bool LOpenItemDialog(QWidget* parentView, LProfile& business, char* code, bool unused);

// Fills an item-tax pull-down so that an entry's index is the item's "TaxRate": only "無し"
// without taxes (the pull-down and the label of the next id disabled), else "デフォルト",
// "無し" and the business's taxes in their order.
void LItemTaxListInit(LMacWindow& window, int id, const LTaxOptions& taxOptions);

class LItemPage : public LPropertyPage {
public:
    // code is the caller's 260-byte buffer and version the version of the item the sheet
    // holds, both shared with the inventory tab.
    LItemPage(LProfile& business, char* code, LDocumentVersion& version)
        : m_business(business), m_code(code), m_version(version) {}

    void InitDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

private:
    void SetLabel(int id, const char* titleField);
    void ReformatPrice();
    void Refuse(const LItemSheetCheck& check);

    LProfile& m_business;
    char* m_code;
    LDocumentVersion& m_version;
};

class LInventoryPage : public LPropertyPage {
public:
    LInventoryPage(LProfile& business, char* code, LDocumentVersion& version)
        : m_business(business), m_code(code), m_version(version) {}

    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void CmHelp() override;

private:
    LProfile& m_business;
    char* m_code;
    LDocumentVersion& m_version;
    // The stock on hand as the tab showed it, and whether it was managed then.
    bool m_shownManaged = false;
    std::string m_shownQuantity;
};
