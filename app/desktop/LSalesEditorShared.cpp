/*
 * Carries the steps that sales document editors share: customer choice and addresses, totals,
 * stock warnings, saving the customer, and layout. The functions keep nothing between calls; the
 * window, control ids and remembered answers come from the caller, and the data from the profile's
 * lists. Saving a customer takes two calls: LSalesEditorAskDocumentCustomer finds out what a
 * changed name means, and LSalesEditorSaveDocumentCustomer carries the answer out. The address
 * functions work together through the "same as billing" check box, which decides whether the
 * shipping text follows the billing text.
 */
#include "app/desktop/LSalesEditorShared.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LItem.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/desktop/LCustomerDialog.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LInvItemsList.h"
#include "app/desktop/LSalesTotalDisplayControl.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LTimerHandler.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LDialogMenu.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMainWindow.h"

#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kShipByListMinimum = 2;
constexpr const char* kStoredDateTime = "12:00:00";
constexpr int kTaxExempt = 1;

} // namespace

std::vector<std::string> LSalesEditorListKeys(const LProfile& business, const char* listName,
                                              bool sorted) {
    std::vector<std::string> keys;
    LFileStoreListBase list(business.GetDataStore(), listName, kLListKeyField);
    LForEachRecord<LRecord>(list, [&](LRecord& record) {
        keys.emplace_back(record.GetPrimaryKey());
        // True continues the walk over the records; a callback that returns false ends it.
        return true;
    });
    if (sorted)
        std::sort(keys.begin(), keys.end());
    return keys;
}

bool LSalesEditorHasShipByList(const LProfile& business) {
    int count = 0;
    LFileStoreListBase shipBy(business.GetDataStore(), kLListShipBy, kLListKeyField);
    // The callback returns false at the second record, which ends the walk early: the answer needs
    // no full count. A list with a single entry counts as no list.
    LForEachRecord<LRecord>(shipBy, [&](LRecord&) { return ++count < kShipByListMinimum; });
    return count >= kShipByListMinimum;
}

void LSalesEditorAddListName(LProfile& business, const char* listName, const char* name) {
    if (!name[0])
        return;
    LFileStoreListBase list(business.GetDataStore(), listName, kLListKeyField);
    // The key is all such a list needs, so the callback sets no fields. The test before it leaves
    // an existing record untouched.
    if (!list.TestRecordExists(name))
        list.Update(name, [](LRecord&) { return true; });
}

void LSalesEditorShowTotals(LSalesTotalDisplayControl& box, const LSalesDocumentTotals& totals) {
    // Cleared first, because a document with fewer tax rows than the last one would otherwise
    // leave old rows standing.
    box.ClearRows();
    box.subTotal.Set(totals.GetSubTotalRow().label, totals.GetSubTotalRow().amount);
    box.shipping.Set(totals.GetShippingRow().label, totals.GetShippingRow().amount);
    box.total.Set(totals.GetTotalRow().label, totals.GetTotalRow().amount);
    // Tax rows are shifted by one in the box: tax row 0 goes to box row 1.
    for (int row = 0; row < totals.GetTaxRowCount(); ++row)
        box.SetText(row + 1, totals.GetTaxRow(row).label, totals.GetTaxRow(row).amount);
    box.Update();
}

bool LSalesEditorAskTwo(QWidget* parent, const char* text, const char* caption, const char* first,
                        const char* second) {
    LAlertWithButtonTextAndCheckBox alert(parent, text, caption);
    alert.SetButtonText(1, first);
    alert.SetButtonText(2, second);
    // Dismissing the alert counts as the second answer and returns false, so callers should put
    // the answer that changes less in second place.
    alert.iCancelButton = 2;
    return alert._Run() == 1;
}

// The shipping text is touched in two situations: while the box is ticked it copies the billing
// text, and at the moment the box is unticked an earlier address comes back. If the box was
// already off, the text is the user's own and stays.
void LSalesEditorApplyShipToSame(LMacWindow& window, LProfile& business,
                                 const LSalesShipToControls& ids, LSalesShipToState& state) {
    bool same = window.GetCheck(ids.sameAsBillTo);
    LStringLongTemplate<char> billTo;
    window.GetText(ids.billTo, billTo);
    if (same) {
        window.SetText(ids.shipTo, billTo);
    } else if (state.same) {
        char name[kLFixedBufferSize];
        window.CBGetText(ids.customer, name);
        LStringTrimWhiteSpace(name);
        LCustomer customer;
        // An empty or unknown name leaves customerShipTo empty below.
        bool known =
            name[0] && LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                           .Open(customer, name);
        LStringLongTemplate<char> customerShipTo;
        if (known)
            LCustomerGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState",
                                    "ShipZIPCode", "ShipCountry", "FullShipAddress",
                                    customerShipTo);
        // The document's own stored address takes precedence over the customer's. If the two
        // differ, the user is asked once; state keeps the answer, so that ticking and unticking
        // the box again applies it without a second question.
        if (!state.stored.IsEmpty()) {
            window.SetText(ids.shipTo, state.stored);
            if (known && !state.asked && strcmp(customerShipTo, state.stored) != 0) {
                LAlertWithButtonTextAndCheckBox alert(
                    window.hWindow, "送付先住所を既存の取引先住所に変更しますか？",
                    "警告：送付先住所が変更されました");
                alert.SetButtonText(1, "置き換える");
                alert.SetButtonText(2, "いいえ");
                state.replace = alert._Run() == 1;
                state.asked = true;
            }
            if (known && state.replace)
                window.SetText(ids.shipTo, customerShipTo);
        } else {
            // Without a stored address the customer's shipping address goes in; for an unknown
            // customer this empties the field.
            window.SetText(ids.shipTo, customerShipTo);
        }
    }
    // Must stay after the branches above, which need the previous value to recognise the change
    // from ticked to unticked.
    state.same = same;
    window.EnableControl(ids.shipTo, !same);
}

// Replaces the list entries only. LSalesEditorRefillCustomers and LSalesEditorSelectCustomer set
// the combo's text themselves afterwards.
int LSalesEditorFillCustomers(LMacWindow& window, LProfile& business, int comboId) {
    window.CBClear(comboId);
    LStringListTemplate<char> customers;
    QVCommonCustomersListGet(business, customers, false);
    window.CBAddStrings(comboId, customers.GetItems(), customers.GetCount());
    return int(customers.GetCount());
}

LSalesCustomerChange LSalesEditorAskCustomerChange(QWidget* parent, const char* stored,
                                                   const char* name) {
    constexpr int kCmRenameCustomer = 5000;
    constexpr int kCmNewCustomer = 5001;
    constexpr int kCmKeepCustomer = 5002;
    char rename[kLFixedBufferSize], renameText[kLFixedBufferSize];
    char create[kLFixedBufferSize], createText[kLFixedBufferSize];
    // The names change places between the two choices: renaming goes from stored to name, while
    // creating makes name and leaves stored as it is.
    tplsnprintf(rename, sizeof rename, "取引先名を%sから%sに変更", stored, name);
    tplsnprintf(renameText, sizeof renameText, "取引先名「%s」を「%s」に変更します。", stored,
                name);
    tplsnprintf(create, sizeof create, "「%s」を新しい取引先として作成し「%s」はそのまま残す", name,
                stored);
    tplsnprintf(createText, sizeof createText, "「%s」を新規取引先として作成します。", name);
    const LDialogMenuItem items[] = {
        {kCmRenameCustomer, rename, renameText},
        {kCmNewCustomer, create, createText},
        {kCmKeepCustomer, "何もしない", "取引先情報を保存せずこのまま編集を続けます。"},
        {0, nullptr, nullptr},
    };
    LDialogMenu menu(parent, "取引先を保存",
                     "取引先名が変更されています。以下のいずれかの作業を選択してください：",
                     nullptr, items, kCmRenameCustomer, false);
    menu.NoCancel();
    switch (menu.Run()) {
    case kCmRenameCustomer:
        return LSalesCustomerChange::kRename;
    case kCmNewCustomer:
        return LSalesCustomerChange::kNewCustomer;
    // Whatever is not one of the two explicit choices keeps the user editing, the answer that
    // saves nothing.
    default:
        return LSalesCustomerChange::kKeepEditing;
    }
}

bool LSalesEditorRenameCustomer(QWidget* parent, LProfile& business, const char* stored,
                                const char* name) {
    // The record and what names it, as one operation; without a record only the references.
    LCustomerRename job(business, stored, name);
    LProcessDialog<LCustomerRename> progress("取引先情報を変換中", job);
    progress.Open(parent);
    if (progress.result == kLProcessDone)
        return true;
    // Reached for every result other than kLProcessDone, so the warning appears even when the
    // function goes on to return true.
    LAlert alert(parent, job.FailureText(), "取引先名を変更");
    alert.iStyle = kLAlertStyleWarning;
    alert._Run();
    // A customer under its new name is the document's, the rest of the rename follows later.
    return job.bRecordRenamed;
}

// True means the caller may go on: the warning is switched off, no line falls below its limit, or
// the user chose to continue. The first line that falls below asks the question, and its answer
// settles the whole document.
bool LSalesEditorWarnAboutStock(QWidget* parent, LProfile& business, const LInvItemsList& grid,
                                const LQVItemCollectionRecord* stored, const char* question) {
    LOptions options;
    LOptionRecordOpen(business, options);
    bool warn = options.GetOptionBool("WarnAboutQty");
    options.Invalidate();
    if (!warn)
        return true;
    LFileStoreListBase items(business.GetDataStore(), kLListItems, kLListKeyField);
    for (int i = 0; i < grid.GetItemCount(); ++i) {
        char code[kLFixedBufferSize];
        grid.GetItemCode(i, code);
        LItem item;
        // Lines without a code, with a code missing from the item list, or with an item whose
        // inventory is not managed have no stock to check.
        if (!code[0] || !items.Open(item, code) || !item.GetBool("ManageInventory", false))
            continue;
        double warnAt = item.GetFloat("WarnQuantity", 0);
        // A limit of 0 or less, which includes an item with none set, means no warning for that
        // item.
        if (warnAt <= 0)
            continue;
        double quantity = grid.GetTotalItemQty(code);
        if (stored && i < stored->GetItemCount())
            quantity -= stored->GetItemQty(i);
        // Compares what would be left with the limit. With 10 in stock and a limit of 5, a
        // quantity of 4 leaves 6 and passes, while a quantity of 6 leaves 4 and asks.
        if (warnAt <= item.GetFloat("Quantity", 0) - quantity)
            continue;
        // The first answer ends the check.
        return LSalesEditorAskTwo(parent, question, "在庫管理を行う", "続行する", "キャンセル");
    }
    return true;
}

// Spaces and tabs alone count as empty, but a line break is content: " \t" gives true and "\n"
// gives false.
bool LSalesEditorIsShipToEmpty(const char* shipTo) {
    std::string text(shipTo);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text.empty();
}

void LSalesEditorShowCustomerAddresses(LMacWindow& window, const LSalesAddressControls& ids,
                                       LRecord* customer) {
    // With a null customer both texts stay empty, so the fields are cleared and the box is ticked.
    LStringLongTemplate<char> billTo, shipTo;
    if (customer) {
        // The cast is unchecked: callers must pass a record from the customer list or null.
        LCustomer& record = static_cast<LCustomer&>(*customer);
        LCustomerGetFullAddress(record, "Address", "City", "State", "ZIPCode", "Country",
                                "FullAddress", billTo);
        LCustomerGetFullAddress(record, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                                "ShipCountry", "FullShipAddress", shipTo);
    }
    window.SetText(ids.billTo, billTo);
    // A customer without a shipping address is treated as shipping to the billing address.
    const bool same = shipTo.IsEmpty() || strcmp(shipTo, billTo) == 0;
    window.SetCheck(ids.sameAsBillTo, same);
    window.SetText(ids.shipTo, same ? billTo : shipTo);
}

void LSalesEditorCheckTypedAddresses(LMacWindow& window, LProfile& business,
                                     const LSalesAddressControls& ids) {
    char name[kLFixedBufferSize];
    window.CBGetText(ids.customer, name);
    LStringTrimWhiteSpace(name);
    // Without a name there is nothing to compare, and the save box stays as it was.
    if (!name[0])
        return;
    LCustomer customer;
    if (!LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
             .Open(customer, name)) {
        // A name that is no customer yet is ticked and locked, matching LSalesEditorSaveCustomer,
        // which stores a new customer in full whatever the box says.
        window.SetCheck(ids.saveCustomer, true);
        window.EnableControl(ids.saveCustomer, false);
        return;
    }
    LStringLongTemplate<char> stored, typed;
    LCustomerGetFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                            "FullAddress", stored);
    window.GetText(ids.billTo, typed);
    bool same = strcmp(stored, typed) == 0;
    // One difference is enough, so the shipping address is compared only after the billing address
    // has matched. Both buffers are reused for it.
    if (same) {
        LCustomerGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                                "ShipCountry", "FullShipAddress", stored);
        window.GetText(ids.shipTo, typed);
        same = strcmp(stored, typed) == 0;
    }
    // With nothing to save the box is both unticked and disabled; a difference ticks it and leaves
    // the user free to untick it.
    window.SetCheck(ids.saveCustomer, !same);
    window.EnableControl(ids.saveCustomer, !same);
}

void LSalesEditorSaveCustomer(LProfile& business, const LSalesCustomerFields& fields) {
    constexpr int kLastMethodEmail = 2;
    if (!fields.name[0])
        return;
    LFileStoreListBase customers(business.GetDataStore(), kLListCustomers, kLListKeyField);
    // Asked before Update, because the callback needs it to tell a new record from an existing
    // one.
    const bool exists = customers.TestRecordExists(fields.name);
    // A new customer is stored in full; the caller's saveChanges matters only for an existing one.
    const bool saveChanges = !exists || fields.saveChanges;
    char country[kLFixedBufferSize] = "";
    // The business's country is looked up just for a new customer; an existing one keeps its own
    // code.
    if (!exists) {
        LOptions options;
        LOptionRecordOpen(business, options);
        options.GetOptionText("CountryCode", country);
        options.Invalidate();
    }
    customers.Update(fields.name, [&](LRecord& customer) {
        if (!exists) {
            customer.SetString("Name", fields.name);
            customer.SetString("CustomerCountryCode", country);
        } else if (!saveChanges) {
            customer.SetString("Active", "1");
        }
        if (saveChanges) {
            // Without hasTerms the stored payment terms stay as they are.
            if (fields.hasTerms) {
                customer.SetInt("PaymentTerms", fields.paymentTerms);
                customer.SetInt("PaymentTermsDays", fields.paymentTermsDays);
            }
            customer.SetString("SalesPerson", fields.salesPerson);
        }
        // An empty address does not erase the stored one; the same holds for the shipping address
        // below.
        if (fields.billTo[0])
            customer.SetString("FullAddress", fields.billTo);
        if (fields.shipTo[0])
            customer.SetString("FullShipAddress", fields.shipTo);
        customer.SetString("UseForShipping", fields.sameAsBilling ? "1" : "0");
        // A zero lastMethod records nothing, and a stored 2 is not replaced: a customer at 2 stays
        // there when 1 comes in, while one at 3 changes to 1. The default of -1 lets a first value
        // through.
        if (fields.lastMethod && customer.GetInt("LastMethod", -1) != kLastMethodEmail)
            customer.SetInt("LastMethod", fields.lastMethod);
        return true;
    });
}

// The result is the button's number: 1 keeps the draft, 2 cancels and is also what dismissing the
// alert gives, 3 discards.
int LSalesEditorAskKeepDraft(QWidget* parent, const char* text) {
    constexpr int kKeepDraft = 1;
    // A quit the system asks for (a signal, the log-out) waits on no one: nothing typed is
    // lost.
    if (LMainWindow::pInstance && LMainWindow::pInstance->GetShutdownFlag())
        return kKeepDraft;
    LAlertWithButtonTextAndCheckBox alert(parent, text, "下書きとして保存");
    alert.SetButtonText(1, "保存");
    alert.SetButtonText(2, "キャンセル");
    alert.SetButtonText(3, "破棄");
    alert.iCancelButton = 2;
    return alert._Run();
}

// Looks for the first invoice whose given field equals key and returns its primary key. out must
// hold kLFixedBufferSize bytes; it is emptied first, so an empty out means none was found.
void LSalesEditorFindLinkedInvoice(LProfile& business, const char* field, const char* key,
                                   char* out) {
    out[0] = 0;
    if (!key[0])
        return;
    // Drafts come first, so a draft wins over an invoice that points to the same source.
    for (const char* listName : {kLListInvoicesDrafts, kLListInvoices}) {
        LFileStoreListBase list(business.GetDataStore(), listName, kLListKeyField);
        LForEachRecord<LRecord>(list, [&](LRecord& invoice) {
            char source[kLFixedBufferSize];
            invoice.GetString(field, "", source);
            if (strcmp(source, key) != 0)
                return true;
            utf8strlcpy(out, invoice.GetPrimaryKey(), kLFixedBufferSize);
            // Ends this list's walk at the first match; the test of out below then skips the
            // remaining list.
            return false;
        });
        if (out[0])
            return;
    }
}

int LSalesEditorRefillCustomers(LMacWindow& window, LProfile& business, int comboId,
                                const char* current, const char* noCustomersTip) {
    int count = LSalesEditorFillCustomers(window, business, comboId);
    // An empty current leaves the combo's text alone.
    if (current[0])
        window.CBSetText(comboId, current);
    // The tip appears only while the business has no customers to offer.
    if (count == 0)
        window.BubbleTipShow(window.bubbleTip, comboId, noCustomersTip);
    return count;
}

// Places the lower part from the bottom edge upwards: buttons, separator line, comments beside the
// totals box, and then the grid in the height that remains between gridTop and the comments.
void LSalesEditorLayoutBottom(LMacWindow& window, LInvItemsList& grid,
                              const LSalesBottomControls& ids, int width, int height, int gridTop,
                              int recordButtonWidth) {
    constexpr int kMargin = 14;
    constexpr int kGap = 6;
    constexpr int kRowGap = 4;
    constexpr int kCommentRows = 4;
    constexpr int kGridMinRows = 3;
    // The comments' share of the width; the totals box takes the rest.
    constexpr double kCommentShare = 0.70;
    constexpr int kButtonExtra = 24;
    // With a control height of 22, pitch and button height are 26. A window of 800 by 600 then has
    // an inner width of 772, the buttons at y = 560 and the line at 553.
    const int row = window.GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    const int inner = width - 2 * kMargin;

    const int buttonHeight = row + kRowGap;
    const int buttonY = height - kMargin - buttonHeight;
    const int previewWidth = window.MeasureButtonWidthPixels(ids.preview) + kButtonExtra;
    const int invoiceWidth = window.MeasureButtonWidthPixels(ids.invoice) + kButtonExtra;
    window.MoveControlPixels(ids.preview, kMargin, buttonY, previewWidth, buttonHeight);
    window.MoveControlPixels(ids.invoice, kMargin + previewWidth + kGap, buttonY, invoiceWidth,
                             buttonHeight);
    const int cancelWidth = window.MeasureButtonWidthPixels(kCmCancel) + kButtonExtra;
    // The free right edge, which moves left past each button placed: help, a square, then cancel,
    // then the record button.
    int right = width - kMargin;
    window.MoveControlPixels(kCmHelp, right - buttonHeight, buttonY, buttonHeight, buttonHeight);
    right -= buttonHeight + kGap;
    window.MoveControlPixels(kCmCancel, right - cancelWidth, buttonY, cancelWidth, buttonHeight);
    right -= cancelWidth + kGap;
    // The record button gets the width asked for, or what is left between the invoice and cancel
    // buttons when that is less. It shrinks to 0 before it could overlap them.
    const int recordWidth =
        std::min(recordButtonWidth,
                 std::max(0, right - kGap - (kMargin + previewWidth + kGap + invoiceWidth)));
    window.MoveControlPixels(kCmOk, right - recordWidth, buttonY, recordWidth, buttonHeight);
    const int lineY = buttonY - kGap - 1;
    window.MoveControlPixels(ids.line, kMargin, lineY, inner, 1);

    const int commentHeight = row + kCommentRows * pitch;
    // Comments sit just above the line unless that would leave the grid fewer than three rows.
    // With gridTop = 200 in the window above, the choice is max(284, 553 - 6 - 126 = 421), so 421.
    const int commentY =
        std::max(gridTop + kGridMinRows * pitch + kGap, lineY - kGap - commentHeight);
    // For an inner width of 772 the comments share 540 pixels, each box 267 wide. The totals box
    // starts at 560 with a width of 226 and ends at 786, exactly one margin from the edge.
    const int commentsWidth = int(kCommentShare * inner);
    const int commentWidth = (commentsWidth - kGap) / 2;
    const int internalX = kMargin + commentWidth + kGap;
    window.MoveControlPixels(ids.notesLabel, kMargin, commentY, commentWidth, row);
    window.MoveControlPixels(ids.notes, kMargin, commentY + row, commentWidth, commentHeight - row);
    window.MoveControlPixels(ids.internalNotesLabel, internalX, commentY, commentWidth, row);
    window.MoveControlPixels(ids.internalNotes, internalX, commentY + row, commentWidth,
                             commentHeight - row);
    window.MoveControlPixels(ids.totals, kMargin + commentsWidth + kGap, commentY,
                             inner - commentsWidth - kGap, commentHeight);
    grid.MovePixels(kMargin, gridTop, inner, std::max(pitch, commentY - kGap - gridTop));
}

void LSalesEditorWriteShippingAddress(LMacWindow& window, LProfile& business,
                                      const LSalesAddressControls& ids, LRecord& document,
                                      const char* customer) {
    LStringLongTemplate<char> billTo, shipTo, address;
    window.GetText(ids.billTo, billTo);
    window.GetText(ids.shipTo, shipTo);
    const bool same = window.GetCheck(ids.sameAsBillTo);
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(business, invoiceOptions);
    // A missing option counts as 1, so equal addresses are hidden unless the business has turned
    // that off.
    const bool hideSame = invoiceOptions.GetInt("HideBillLabelSameAsShip", 1) != 0;
    invoiceOptions.Invalidate();
    // With hiding off, the address in force is stored even when it equals the billing address.
    // With hiding on, it stays empty unless the box is unticked and the two texts really differ.
    if (!hideSame)
        address = same ? billTo : shipTo;
    else if (!same && strcmp(shipTo, billTo) != 0)
        address = shipTo;
    document.SetString("ShippingAddress", address.c_str());
    document.SetString("ShippingAddressRequired", same ? "0" : "1");
    if (same)
        LUserSettingSetString("Settings", "SameAsBillingAddress", "1");
    LFileStoreListBase customers(business.GetDataStore(), kLListCustomers, kLListKeyField);
    // The document has its address by now. An empty or unknown name stops here, since Update could
    // otherwise add a customer nobody asked for.
    if (!customer[0] || !customers.TestRecordExists(customer))
        return;
    customers.Update(customer, [&](LRecord& record) {
        record.SetString("UseForShipping", same ? "1" : "0");
        record.SetString("FullShipAddress", address.c_str());
        return true;
    });
}

bool LSalesEditorHasRecordableLine(const LInvItemsList& grid) {
    for (int i = 0; i < grid.GetItemCount(); ++i) {
        char code[kLFixedBufferSize];
        grid.GetItemCode(i, code);
        // Lines with the code "割引" (discount) do not count, so a grid with no lines or with
        // discounts alone gives false.
        if (strcmp(code, "割引") != 0)
            return true;
    }
    return false;
}

void LSalesEditorApplyTotals(QWidget* parent, LProfile& business, LSalesDocumentKind kind,
                             const LInvItemsList& grid, const LQVItemCollectionRecord* stored,
                             bool exempt, bool& asked, bool& keepOld,
                             LSalesTotalDisplayControl& box) {
    // asked and keepOld belong to the caller and survive between calls, so the user is asked once
    // although the totals are computed again and again. A document without a stored version has no
    // earlier rates and skips the question.
    if (stored && !asked && LSalesTotalsAskToKeepOldRates(business, kind, *stored, false)) {
        asked = true;
        keepOld = LSalesEditorAskTwo(parent, "税率が変更されています。以前の税率を使いますか？",
                                     "税率が変更されました", "古いものを使う", "新しいものを使う");
    }
    LSalesTotalsChoices choices;
    choices.exempt = exempt;
    choices.storedDocument = stored;
    // The stored rates are used only if the user chose them. storedDocument is set either way and
    // does not by itself keep the old rates.
    if (keepOld)
        choices.keptRates = stored;
    LSalesDocumentTotals totals(business, kind);
    totals.Compute(grid, choices);
    LSalesEditorShowTotals(box, totals);
}

namespace {

// A name typed over the previous customer's that is no customer yet.
bool IsTypedOverToNewName(LProfile& business, const char* previous, const char* name) {
    const bool known =
        name[0] && LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                       .TestRecordExists(name);
    // An empty previous name, as in a new document, or an unchanged one gives false. Clearing the
    // name gives true: going from "A" to "" is a change, and an empty name is never known.
    return previous[0] && strcmp(previous, name) != 0 && !known;
}

} // namespace

LSalesCustomerChange LSalesEditorAskDocumentCustomer(QWidget* parent, LProfile& business,
                                                     const char* previous, const char* name) {
    // Without a doubtful change no question is asked, and kNewCustomer stands for simply saving
    // under the given name.
    if (!IsTypedOverToNewName(business, previous, name))
        return LSalesCustomerChange::kNewCustomer;
    return LSalesEditorAskCustomerChange(parent, previous, name);
}

bool LSalesEditorSaveDocumentCustomer(QWidget* parent, LProfile& business, const char* previous,
                                      const char* name, LSalesCustomerChange change,
                                      const std::function<void()>& saveCustomer) {
    // The test is repeated because the answer may be older than the data: if name has become a
    // customer since, a rename no longer applies and the plain save runs.
    if (!IsTypedOverToNewName(business, previous, name))
        change = LSalesCustomerChange::kNewCustomer;
    switch (change) {
    case LSalesCustomerChange::kRename:
        return LSalesEditorRenameCustomer(parent, business, previous, name);
    case LSalesCustomerChange::kNewCustomer:
        saveCustomer();
        return true;
    // Keeping on editing returns false, so the caller can tell that the customer was not saved.
    default:
        return false;
    }
}

std::string LSalesEditorSelectCustomer(LMacWindow& window, LProfile& business, int comboId) {
    char typed[kLFixedBufferSize];
    window.CBGetText(comboId, typed);
    const std::string chosen = LSelectCustomer(window.hWindow, business);
    // Refilled even when nothing was chosen, in case customers changed while the selection window
    // was open. The typed text was read beforehand so that it can be put back.
    LSalesEditorFillCustomers(window, business, comboId);
    if (chosen.empty()) {
        window.CBSetText(comboId, typed);
        return chosen;
    }
    window.CBSetCurSel(comboId, chosen.c_str());
    window.CBSetText(comboId, chosen.c_str());
    return chosen;
}

// name goes both ways: it must be a writable buffer, because the dialog may put a changed name
// into it. The result is false for an empty name or when the dialog was not confirmed.
bool LSalesEditorEditCustomer(LMacWindow& window, LTimerHandlerBase& timers, LProfile& business,
                              int comboId, int refillTimer, char* name) {
    const std::string typed = name;
    if (!name[0] || !LOpenCustomerDialog(window.hWindow, business, name, false, 0, false))
        return false;
    if (typed != name) {
        window.CBSetText(comboId, name);
        // Only the text is updated at once; the refill of the list is left to the caller's timer,
        // set with no delay.
        timers.TimerSet(refillTimer, 0);
    }
    return true;
}

void LSalesEditorFollowTypedAddresses(LMacWindow& window, LProfile& business,
                                      const LSalesAddressControls& ids) {
    LSalesEditorCheckTypedAddresses(window, business, ids);
    // While the box is ticked the shipping text mirrors the billing text, so each call copies it
    // again; otherwise it is left to the user.
    if (!window.GetCheck(ids.sameAsBillTo))
        return;
    LStringLongTemplate<char> billTo;
    window.GetText(ids.billTo, billTo);
    window.SetText(ids.shipTo, billTo);
}

bool LSalesEditorSavePDF(const char* section, const std::function<bool(char* folder)>& save) {
    char folder[kLFixedBufferSize];
    // folder starts as the last folder used, or the documents folder the first time. The temporary
    // that holds the default path lives until the end of this statement, long enough for the call.
    LUserSettingGetString(
        section, "SaveFolder",
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toUtf8().constData(),
        folder);
    if (!save(folder))
        return false;
    // Stored after save has succeeded, with whatever folder it left in the buffer, so a cancelled
    // save does not change the remembered place.
    LUserSettingSetString(section, "SaveFolder", folder);
    return true;
}

// Hides the window while openInvoice runs. Success closes it for good, and nothing touches the
// window after Close; failure brings it back.
void LSalesEditorOpenInvoiceHidden(LMacWindow& window, const std::function<bool()>& openInvoice) {
    window.ShowWindow(false);
    if (openInvoice()) {
        window.Close();
        return;
    }
    window.ShowWindow(true);
}

LEditFlags LSalesEditorMultiLineEditFlags() {
    LEditFlags flags;
    flags.bBorder = true;
    flags.bVScroll = true;
    return flags;
}

int LSalesEditorCustomerMethod(const LRecord& customer) {
    const int preferred = customer.GetInt("PreferredMethod", 0);
    // A preferred method of 0 means none is set, and the last method used takes its place; -1
    // means the customer has neither.
    return preferred ? preferred : customer.GetInt("LastMethod", -1);
}

void LSalesEditorShowStoredDate(LMacWindow& window, int dateId, const LRecord& document) {
    char date[kLFixedBufferSize];
    document.GetString("Date", "", date);
    time_t t = 0;
    // The document gives a day without a time. Noon lies far from both ends of the day, so a shift
    // of an hour cannot change the date shown.
    LDateTime::SetDateTime(t, date, kStoredDateTime);
    window.DTPSetDateTime(dateId, LDateTime(t));
}

void LSalesEditorShowCustomerSalesPersonAndTax(LMacWindow& window, int salesPersonId, int taxId,
                                               const LRecord* customer) {
    char salesPerson[kLFixedBufferSize] = "";
    if (customer)
        customer->GetString("SalesPerson", "", salesPerson);
    // The index that CBAddString returns is selected, so the name need not be in the list
    // beforehand. Without a customer an empty entry is selected.
    window.CBSetCurSel(salesPersonId, window.CBAddString(salesPersonId, salesPerson));
    // Just the stored value 1 selects the exempt entry; any other value, or no customer, selects
    // entry 0.
    window.PDLSetCurSel(taxId,
                        customer && customer->GetInt("Tax", 0) == kTaxExempt ? kTaxExempt : 0);
}
