#pragma once
// The customer sheet's main tab: name, contacts, bill-to address, tax number, phones,
// e-mail with its send button, additional information and the active box. Its OK checks
// the tab, asks before a rename, saves the customer and rewrites what names it.

#include "app/desktop/LCustomerDialog.h"
#include "llib/qt/LMouseClickRegions.h"

struct LCustomerSheetCheck;
struct LCustomerMainEntry;

inline constexpr int kIdCustomerName = 9602;
inline constexpr int kIdCustomerNameLabel = 9603;
inline constexpr int kIdCustomerContact = 9604;
inline constexpr int kIdCustomerContactFirst = 9606;
inline constexpr int kIdCustomerAddressLabel = 9610;
inline constexpr int kIdCustomerUseForShipping = 9611;
inline constexpr int kIdCustomerAddress = 9612;
inline constexpr int kIdCustomerVRN = 9613;
inline constexpr int kIdCustomerPhone = 9616;
inline constexpr int kIdCustomerPhone2 = 9618;
inline constexpr int kIdCustomerFax = 9620;
inline constexpr int kIdCustomerEmail = 9622;
inline constexpr int kIdCustomerSendEmail = 9624;
inline constexpr int kIdCustomerInfoLabel = 9627;
inline constexpr int kIdCustomerInfoIcon = 9628;
inline constexpr int kIdCustomerAdditionalInfo = 9629;
inline constexpr int kIdCustomerActive = 9630;
// A click on the information icon.
inline constexpr int kCmCustomerInfoBubble = 1001;

inline constexpr const char* kCustomerRenameCaption = "取引先名を変更";
inline constexpr const char* kCustomerRenameContinue = "続行する";
inline constexpr const char* kCustomerRenameProgress = "取引先情報を変換中";
inline constexpr const char* kCustomerEmailBubble = "電子メールアドレスが、無効です";
inline constexpr const char* kCustomerInfoBubble =
    "ここに入力した内容は請求書に印刷されます。社外秘の情報などは「その他」タブの「取引先備考」"
    "欄に入力してください。 ";

class LCustomerPage : public LPropertyPage, public LMouseClickRegions {
public:
    LCustomerPage(LProfile& business, LCustomerSheetShared& shared)
        : m_business(business), m_shared(shared) {}

    void InitDialog() override;
    bool CmOk() override;
    void CmHelp() override;
    void Command(int id, int detail) override;
    void Deactivate() override;

private:
    void SetPrompts();
    void PlaceControls();
    void ShowCustomer();
    void TakeShipping();
    void ReadEntry(LCustomerMainEntry& entry);
    bool ConfirmRename(const char* oldName, const char* newName);
    // Renames the record saved under oldName to the key and what names it; a failure is told
    // and answers false.
    bool RenameRecordAndReferences(const std::string& oldName);
    void CmSendEmail();
    void Refuse(const LCustomerSheetCheck& check);

    LProfile& m_business;
    LCustomerSheetShared& m_shared;
    LToolTip m_toolTip;
    std::string m_billTo;
};
