// The invoice editor's checks before a recording and before a draft is saved: each
// failure says why at its control and keeps the editor open.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LItem.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LTypedAmount.h"
#include "app/desktop/LInvoiceRecordMethods.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LAlert.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks run one after another and stop at the first failure, so the operator sees one message at
// a time. ValidateInvoice takes the full path through date, customer, number, lines, shipping,
// notes, stock and ship-to address, while ValidateDraftInvoice refuses nothing but an overlong
// customer name. Both bring the right address tab forward before pointing at a control on it. The
// checks write no record, so a refusal leaves only the editor's display changed.
constexpr long long kLargestInvoiceNumber = 2000000000;
// Compared with strlen, so it is a limit in bytes: 1024 pass and 1025 are refused. Characters
// outside ASCII use up more than one byte each.
constexpr size_t kLongestNotes = 1024;
constexpr int kBillToTab = 0;
constexpr int kShipToTab = 1;
constexpr const char* kNameTooLong = "取引先名が長すぎます";
constexpr const char* kShippingTipTitle = "送料が間違っています。";

} // namespace

void LInvoiceDialog::ShowBubble(int id, const char* text, const char* title) {
    BubbleTipShow(bubbleTip, id, text, 2, title);
}

// Trims in place, so a name made only of spaces comes back empty and counts as missing for both
// validations.
void LInvoiceDialog::GetCustomerName(char* name) {
    CBGetText(kIdInvCustomer, name);
    LStringTrimWhiteSpace(name);
}

// Builds the record key from the typed number and the business's invoice prefix. The key buffer
// must hold kLFixedBufferSize characters, and it is written only on success. With showTips false
// the same tests run silently.
bool LInvoiceDialog::GetWantedKey(char* key, bool showTips) {
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdInvNumber, text);
    if (!text[0]) {
        if (showTips)
            ShowBubble(kIdInvNumber, "請求書番号を入力してください。", nullptr);
        return false;
    }
    // Digits only (the field takes no others); a pasted text of anything else is no number.
    bool digits = strspn(text, "0123456789") == strlen(text);
    // The length test comes before the conversion, so strtoll sees at most ten digits and cannot
    // overflow. 2000000000 is accepted and 2000000001 refused; leading zeros count towards the
    // length.
    if (!digits || strlen(text) > 10 || strtoll(text, nullptr, 10) > kLargestInvoiceNumber) {
        if (showTips)
            ShowBubble(kIdInvNumber, "入力した数値は大きすぎます。別の数値を入力してください。",
                       nullptr);
        return false;
    }
    char prefix[kLFixedBufferSize];
    LQVGetNumberPrefix(m_business, "Invoice", prefix);
    // The number is printed again from its value, so "007" and "7" give the same key and cannot
    // pass as two different invoices.
    tplsnprintf(key, kLFixedBufferSize, "%s%lld", prefix, strtoll(text, nullptr, 10));
    return true;
}

bool LInvoiceDialog::ValidateInvoice() {
    // The date.
    if (DTPGetDateTime(kIdInvDate).t <= 0) {
        ShowBubble(kIdInvDate, "有効な請求書の日付を入力してください。", "日付が必要です");
        return false;
    }
    // The customer.
    TABSetCurSel(kIdInvCustomerTab, kBillToTab);
    CmCustomerTabChange();
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0]) {
        ShowBubble(kIdInvCustomer, "取引先名を入力してください。", "取引先名が必要です");
        return false;
    }
    if (IsCustomerNameTooLong(m_business, name)) {
        ShowBubble(kIdInvCustomer, kNameTooLong, nullptr);
        return false;
    }
    // The number of a new invoice.
    if (m_bNewInvoice && recordMethod != kLInvoiceSaveAsRecurring) {
        char key[kLFixedBufferSize];
        if (!GetWantedKey(key, true))
            return false;
        if (IsKeyOf(kLListInvoices, key)) {
            ShowBubble(
                kIdInvNumber,
                "入力した番号は既に他の請求書に使われています。別の番号を入力してください。 ",
                nullptr);
            return false;
        }
    }
    // The lines.
    if (!grid.ValidateItems())
        return false;
    if (grid.GetItemCount() == 0) {
        grid.BubbleTipShow(grid.bubbleTip, kIdItemsList,
                           "未入力の請求書を保存することはできません。最低限の入力をしてください。",
                           2, "未入力の請求書");
        return false;
    }
    // The shipping costs, as typed or pasted.
    char shipping[kLFixedBufferSize];
    // Reads the field itself and not m_acceptedShipping, because a text that the focus handler
    // refused may still be standing there. An empty field leaves the amount at zero and passes.
    GetTextAndTrim(kIdInvShipping, shipping);
    long long amount = 0;
    if (shipping[0] && !LQVReadTypedAmount(m_business, shipping, amount)) {
        ShowBubble(kIdInvShipping,
                   LQVTypedAmountRefusal(m_business, shipping, "正しい送料を入力してください。"),
                   kShippingTipTitle);
        return false;
    }
    if (amount < 0) {
        ShowBubble(kIdInvShipping, "負の数を送料に使用することはできません。", kShippingTipTitle);
        return false;
    }
    // The notes.
    LStringLongTemplate<char> notes;
    GetText(kIdInvNotes, notes);
    if (strlen(notes) > kLongestNotes) {
        ShowBubble(kIdInvNotes, "コメントが長すぎます。", nullptr);
        return false;
    }
    // New items are made only once the invoice is written, after every question.
    // Stock at or below the warning level.
    {
        LInvoice stored;
        bool existing = !m_bNewInvoice && LInvoiceOpen(m_business, stored, m_szInvoiceKey);
        // The stored version goes along only when an existing invoice could be opened; a new one
        // passes null. Declining the question ends the validation like any other failure.
        if (!LSalesEditorWarnAboutStock(hWindow, m_business, grid, existing ? &stored : nullptr,
                                        "請求書に記載されている品目のいくつかの在庫が、発"
                                        "注点以下になりました。続行しますか？"))
            return false;
    }
    // A ship-to address of its own.
    if (!GetCheck(kIdInvSameAsBillTo)) {
        LStringLongTemplate<char> shipTo;
        GetText(kIdInvShipTo, shipTo);
        if (LSalesEditorIsShipToEmpty(shipTo)) {
            TABSetCurSel(kIdInvCustomerTab, kShipToTab);
            CmCustomerTabChange();
            ShowBubble(kIdInvShipTo, "正しい送付先住所を入力してください。", nullptr);
            return false;
        }
    }
    return true;
}

// A draft may be incomplete, so a missing customer is accepted. The tab is switched only on
// failure, which leaves the operator's view alone when the draft can be saved.
bool LInvoiceDialog::ValidateDraftInvoice() {
    char name[kLFixedBufferSize];
    GetCustomerName(name);
    if (!name[0] || !IsCustomerNameTooLong(m_business, name))
        return true;
    TABSetCurSel(kIdInvCustomerTab, kBillToTab);
    CmCustomerTabChange();
    ShowBubble(kIdInvCustomer, kNameTooLong, nullptr);
    return false;
}

// An empty key is never reported as taken, and the list is not opened for it.
bool LInvoiceDialog::IsKeyOf(const char* listName, const char* key) const {
    return key[0] && LFileStoreListBase(m_business.GetDataStore(), listName, kLListKeyField)
                         .TestRecordExists(key);
}
