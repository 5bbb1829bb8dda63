// The invoice editor's submits: the checks in their order, the customer question, the
// form written into the working copy or the edited invoice, recording through the data
// layer (balance, stock, numbers), the draft and recurring saves, the answers that send
// the browser on, and Cancel.
#include "app/web/LWebInvoiceDialog.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/data/LTypedAmount.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LServiceEngine.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Quotes and orders number their states separately: invoiced is 2 for a quote but 1 for an order,
// so the two constants cannot stand in for each other.
constexpr int kQuoteStatusInvoiced = 2;
constexpr int kOrderStatusInvoiced = 1;

// The index a pull-down posted ("%d$text"); -1 for anything else (the lists' lengths are
// checked by ValidateInvoice).
long PostedIndex(const char* value) {
    return WLPullDownIndex(value, INT_MAX, -1);
}

} // namespace

// ---- checks

bool LWebInvoiceDialog::ValidateDraftInvoice() {
    // A draft may be unfinished, so the terms, shipping amount, date, document tax and lines are
    // not checked here. SaveInvoice runs for drafts too and must cope with whatever those controls
    // hold.
    return CheckCustomerName(false) && CheckShippingTax();
}

// Stops at the first control that fails, so the user gets one message at a time. CmOk calls it
// before claiming the working copy, and it changes no record itself.
bool LWebInvoiceDialog::ValidateInvoice() {
    LProfile& business = *m_pBusiness;
    if (!CheckTermsAndDays(false))
        return false;
    const std::string shipping = GetTextAndTrim(138);
    long long amount = 0;
    // An empty shipping field passes and is later stored as 0. The amount read here is thrown
    // away; SaveInvoice reads the same text again with the same function.
    if (!shipping.empty() && !LQVReadTypedAmount(business, shipping.c_str(), amount)) {
        PopupControlDataInvalid(
            138, LQVTypedAmountRefusal(
                     business, shipping.c_str(),
                     "金額を正しく入力してください。無料の商品の場合は0を入力します。"));
        return false;
    }
    if (!WLIsRealDate(GetTextAndTrim(213).c_str())) {
        PopupControlDataInvalid(213, "有効な請求書の日付を入力してください。");
        return false;
    }
    if (!CheckCustomerName(true) || !CheckDocumentTax() || !CheckShippingTax())
        return false;
    return CheckLines();
}

// An empty value passes because a locked shipping tax is a disabled select, which the browser
// leaves out of the post. Anything else must match an entry of the list offered now, so a made-up
// rate does not reach the invoice.
bool LWebInvoiceDialog::CheckShippingTax() {
    const char* posted = GetControlValue(215);
    if (!*posted || WLPullDownEntry(posted, ShippingTaxChoices()) >= 0)
        return true;
    PopupControlDataInvalid(215, kWLBadChoiceText);
    return false;
}

// Returns true when there is nothing to ask: no stored name, an unchanged name, or a typed name
// that is already a customer. With "A" stored and an unknown "B" typed, it puts the question and
// returns false.
bool LWebInvoiceDialog::IsShowNewCustomerSaveOptions(const char* stored, const char* typed) {
    if (!*stored || strcmp(stored, typed) == 0 ||
        LFileStoreListBase(m_pBusiness->GetDataStore(), kLListCustomers, kLListKeyField)
            .TestRecordExists(typed))
        return true;
    WLAskCustomerQuestion(*this, stored, typed);
    return false;
}

// ---- saving

bool LWebInvoiceDialog::SaveCustomer(LInvoice& invoice) {
    // A blank customer name is not an error: there is nothing to save and the invoice's save goes
    // on.
    const std::string name = GetTextAndTrim(109);
    if (name.empty())
        return true;
    const std::string salesPerson = GetTextAndTrim(120);
    const std::string billTo = WLMultilineText(GetControlValue(130));
    const std::string shipTo = WLMultilineText(GetControlValue(136));
    LInvoiceCustomerFields fields;
    fields.name = name.c_str();
    fields.salesPerson = salesPerson.c_str();
    fields.billTo = billTo.c_str();
    fields.shipTo = shipTo.c_str();
    // An empty shipping address counts as the same as the billing address, not as a different one.
    fields.sameAsBilling = shipTo.empty() || shipTo == billTo;
    // The stored terms are the pull-down's index plus one: "0$代引き" gives 1 with 0 days, and index
    // 1 gives 2 with the days taken from the form. A value that cannot be read gives -1 + 1 = 0.
    fields.paymentTerms = static_cast<int>(PostedIndex(GetControlValue(115))) + 1;
    fields.paymentTermsDays = fields.paymentTerms >= 2 ? atoi(GetTextAndTrim(117).c_str()) : 0;
    fields.invoiceKey = invoice.GetPrimaryKey();
    if (!LCustomerSaveFromInvoice(*m_pBusiness, fields))
        return false;
    // A new customer takes the invoice's tax choice.
    if (PostedIndex(GetControlValue(123, "0$")) == 1)
        LFileStoreListBase(m_pBusiness->GetDataStore(), kLListCustomers, kLListKeyField)
            .Update(name.c_str(), [](LRecord& customer) {
                // Written only for the tax-free choice, index 1; with the default choice the
                // customer's own Tax value is not touched here.
                customer.SetInt("Tax", 1);
                return true;
            });
    return true;
}

// Writes the posted form into the record it is given, either the working copy or the recorded
// invoice under edit, then sums the totals and flushes once. The remembered terms and the quote
// and order states follow only after that flush succeeds. Drafts and recurring saves pass false
// for stockSync, which keeps them out of the item sync.
bool LWebInvoiceDialog::SaveInvoice(LInvoice& invoice, bool stockSync) {
    LProfile& business = *m_pBusiness;
    const bool fromOrder = !Origin().fromOrder.empty();
    const std::string typed = GetTextAndTrim(109);
    // A recorded invoice's balances, allocations and oldest due dates move when its edit is
    // finished (LDocumentEditRecording).
    const bool recorded = business.GetInvoices().TestRecordExists(invoice.GetPrimaryKey());
    invoice.SetString("Customer", typed.c_str());
    // An order's invoice keeps the tax choice already in the record, since its pull-down is
    // disabled. Otherwise a missing post counts as "0$", the default tax.
    const int taxChoice = fromOrder ? invoice.GetInt("TaxRate", 0)
                                    : static_cast<int>(PostedIndex(GetControlValue(123, "0$")));
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    // Only choice 0 takes the configured default rate; the tax-free choice gives 0. The same value
    // goes to the record here and to the lines in SaveItemsToRecord, so the two agree.
    const int defaultTax = taxChoice == 0 ? taxOptions.GetOptionInt("DefaultRate") : 0;
    LQVUpdateDefaultTax(taxOptions, invoice, defaultTax);
    // The posted values have to be taken before the two writes below, which store m_top and
    // m_bottom.
    TakePostedCustomFields(invoice);
    LCustomFieldsWrite(invoice, "CustomFieldsTop", m_top);
    LCustomFieldsWrite(invoice, "CustomFieldsBottom", m_bottom);
    const std::string date = PostedDate();
    invoice.SetString("Date", date.c_str());
    invoice.SetString("RecurStart", date.c_str());
    const std::string order = GetTextAndTrim(110);
    invoice.SetString("OrderNumber", order.c_str());
    const std::string salesPerson = GetTextAndTrim(120);
    invoice.SetString("SalesPerson", salesPerson.c_str());
    // Adds the name to the list from which the page's suggestions for this field are built; the
    // shipping method is handled the same way further down.
    WLAddListName(business, kLListSalesPerson, salesPerson);
    invoice.SetInt("TaxRate", taxChoice);
    invoice.SetString("Address", WLMultilineText(GetControlValue(130)).c_str());
    invoice.SetString("ShippingAddress", WLMultilineText(GetControlValue(136)).c_str());
    LDocumentSetShippingAddressRequired(invoice);
    invoice.SetString("UseOldTaxRates", m_bOldRate ? "1" : "0");
    // Runs before this method's flush, so a customer that cannot be saved ends the whole save with
    // the invoice's totals not yet summed.
    if (m_bSaveCustomer && !SaveCustomer(invoice))
        return false;
    long long shipping = 0;
    if (const std::string text = GetTextAndTrim(138); !text.empty())
        LQVReadTypedAmount(business, text.c_str(), shipping);
    invoice.SetInt64("ShippingCosts", shipping);
    // The lines, with the inventory link's queue when it is on.
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    // Both must agree: the caller, which passes false when an order is linked, and the option
    // record, where the link can be turned off.
    const bool linkSync = stockSync && LOptionGetBool(options, kLOptionsRecord, "ClientEnabled");
    LQVItemQuantityMap before;
    // The old quantities have to be collected before SaveItemsToRecord replaces the lines. For a
    // draft, or a new invoice without an order, the map stays empty and there is nothing earlier
    // to compare with.
    if (linkSync && !invoice.IsDraft() && (fromOrder || recorded))
        LQVItemSyncBuildItemMap(invoice, before);
    if (!SaveItemsToRecord(invoice, kWLFirstItemRowId, defaultTax))
        return false;
    if (linkSync) {
        bool queued = false;
        LQVItemSyncUpdateRecordItemDifferences(business, invoice, before, queued, false);
        if (queued)
            WLNotifyDesktops(kWLNotifyWakeItemSync);
    }
    invoice.SetString("Notes", WLMultilineText(GetControlValue(155)).c_str());
    invoice.SetString("NotesIternal", WLMultilineText(GetControlValue(156)).c_str());
    const std::string shipBy = GetTextAndTrim(137);
    invoice.SetString("ShipBy", shipBy.c_str());
    WLAddListName(business, kLListShipBy, shipBy);
    invoice.SetString("TrackingRef", GetTextAndTrim(140).c_str());
    invoice.SetString("CustomerPO", GetTextAndTrim(150).c_str());
    // Read before the new value overwrites it. Cash on delivery posts no useful day count, so
    // terms 1 with 45 days stored keeps 45, or 30 if none were stored, while terms 2 with "60"
    // typed stores 60.
    const int storedDays = invoice.GetInt("PaymentTermsDays", 30);
    const int terms = static_cast<int>(PostedIndex(GetControlValue(115))) + 1;
    const int days = terms >= 2 ? atoi(GetTextAndTrim(117).c_str()) : storedDays;
    invoice.SetInt("PaymentTerms", terms);
    invoice.SetInt("PaymentTermsDays", days);
    // The shipping tax: a combined one takes its two rates.
    LInvoiceWriteShippingTax(taxOptions, invoice, PDLGetText(215).c_str());
    // The shipping tax just above is the last use of the tax options, which have been open since
    // the default rate was read.
    taxOptions.Invalidate();
    // Common notes the invoice did not have yet.
    LRecord invoiceOptions;
    LOptionRecordOpen(business, invoiceOptions, kLInvoiceOptionsRecord);
    for (const auto& [name, option] :
         {std::pair{"CommonNotes", "NotesText"}, std::pair{"CommonFootNotes", "FooterText"}}) {
        LStringLongTemplate<char> text;
        invoice.GetString(name, "", text);
        if (text.IsEmpty()) {
            char value[kLFixedBufferSize];
            LOptionGetText(invoiceOptions, kLInvoiceOptionsRecord, option, value);
            invoice.SetString(name, value);
        }
    }
    // The same terms as stored leave the file as it is, without taking its lock, which every
    // recording of an invoice takes for its number.
    const bool termsStored = invoiceOptions.GetInt("PaymentTerms", INT_MIN) == terms &&
                             invoiceOptions.GetInt("PaymentTermsDays", INT_MIN) == days;
    // The comparison above needs the options record open; from here on only its result is used.
    invoiceOptions.Invalidate();
    // The totals go into the same write as the form's fields (summing reads only the record).
    if (!LInvoiceSumTotalsBeforeRecording(business, invoice) || !invoice.Flush())
        return false;
    // Follows the invoice's flush, so a failed save does not change the remembered terms. Missing
    // values were read as INT_MIN, which no posted terms can equal, so the first save always
    // writes them.
    if (!termsStored)
        LFileStoreListBase(business.GetDataStore(), kLListMisc, kLListKeyField)
            .Update(kLInvoiceOptionsRecord, [&](LRecord& record) {
                // The record is compared once more inside the update: if the same terms have
                // arrived there meanwhile, HasUnsavedChanges is false and the callback says so.
                record.SetInt("PaymentTerms", terms);
                record.SetInt("PaymentTermsDays", days);
                return record.HasUnsavedChanges();
            });
    char quote[kLFixedBufferSize];
    // The quote number comes from the record, but the order number is the text typed in the form,
    // so an order named only by hand is marked as invoiced as well.
    invoice.GetString("QuoteNumber", "", quote);
    if (*quote)
        LQuoteSetStatus(business, quote, kQuoteStatusInvoiced);
    if (!order.empty())
        LOrderSetStatus(business, order.c_str(), kOrderStatusInvoiced);
    return true;
}

// ---- the buttons

bool LWebInvoiceDialog::SaveAsDraft() {
    // Writes the form into the claimed working copy and turns that copy into a draft, whose key
    // comes back in saved. If the lines name unknown items, the browser goes to the item question
    // first and then to the list; otherwise no redirect is set here.
    LInvoice copy;
    const std::string key = m_form.GetParm("id");
    if (!OpenClaimedCopy(copy) || !SaveInvoice(copy, false)) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    // A draft carries no payment, whatever the copy was made from. This has to precede
    // KeepCopyAsDraft because SaveInvoice has already done its own flush.
    copy.SetInt64("AmountPaid", 0);
    std::string saved;
    if (!KeepCopyAsDraft(copy, key, saved))
        return false;
    if (CheckNewItems(kWLFirstItemRowId))
        RedirectItemsSave("invoicelist", saved.c_str());
    return true;
}

bool LWebInvoiceDialog::SaveAsRecurring(bool unknownItems) {
    LInvoice copy;
    const std::string key = m_form.GetParm("id");
    if (!OpenClaimedCopy(copy) || !SaveInvoice(copy, false)) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    // Set after SaveInvoice has flushed, so this value needs the separate flush below, and the
    // schedule page must not be reached unless it succeeds.
    copy.SetInt64("AmountPaid", 0);
    if (!copy.Flush()) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    // The schedule dialog continues with the copy (the session keeps it).
    const char* type = m_form.GetParm("type");
    LStringLongTemplate<char> target;
    target.sprintf("invoiceschedulesave?type=%U&id=%U", *type ? m_type.c_str() : "recurring",
                   key.c_str());
    if (unknownItems)
        RedirectItemsSave(target.c_str(), key.c_str());
    else
        Redirect(target.c_str());
    return true;
}

// Two ways lead to a recorded invoice: a copy with any other origin is recorded as a new one,
// while a copy of a recorded invoice is dropped after its form has gone into the original. Both
// leave the invoice's key in documentKey, and the rest picks the next page from the button,
// unknown items and free payments.
bool LWebInvoiceDialog::Record(const std::string& button, bool unknownItems) {
    LProfile& business = *m_pBusiness;
    const std::string key = m_form.GetParm("id");
    const std::string fromOrder = Origin().fromOrder;
    LInvoice copy;
    if (!OpenClaimedCopy(copy)) {
        PopupBoxError(m_kind.noCopy);
        return false;
    }
    char documentKey[kLFixedBufferSize];
    LQVItemQuantityMap stock;
    if (Origin().list != kLListInvoices) {
        // A new invoice, a conversion or an edited draft or template: the copy is recorded.
        const std::string orderLink = !fromOrder.empty() ? fromOrder : GetTextAndTrim(110);
        // A linked order, whether the source or only a number typed in field 110, switches off
        // both the item sync here and the stock map in the recording below; otherwise its goods
        // would be counted twice.
        if (!SaveInvoice(copy, orderLink.empty())) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        // Its stock moves in the recording, unless an order's stock became the invoice's.
        if (!RecordCopy(copy, key, documentKey, [&](char* draft) {
                return LInvoiceRecord(business, draft, false, "", true,
                                      orderLink.empty() ? &stock : nullptr);
            }))
            return false;
        // Only after the recording has succeeded, so a failure above leaves the edited draft in
        // place.
        DeleteEditedDraft();
        LInvoice recorded;
        if (business.GetInvoices().Open(recorded, documentKey)) {
            recorded.SetString("IsDraft", "0");
            LDocumentSetShippingAddressRequired(recorded);
            recorded.Flush();
        }
    } else {
        // An edited recorded invoice takes the form, as one operation with what it moves;
        // the copy goes.
        LInvoice recorded;
        LDocumentEditRecording edit;
        if (!business.GetInvoices().Open(recorded, Origin().key.c_str())) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        // Takes the quantities as they were recorded, before SaveInvoice overwrites the lines. An
        // invoice from an order leaves the map empty.
        if (fromOrder.empty())
            LInvoiceAddStockChanges(recorded, 1, stock);
        // Must come before the first change to the recorded invoice: the operation opened here is
        // what allows an interrupted save to be finished later.
        if (!edit.Begin(business, kLQVDocumentInvoice, Origin().key.c_str(), stock,
                        fromOrder.empty())) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        LDocumentSetShippingAddressRequired(recorded);
        if (!SaveInvoice(recorded, fromOrder.empty())) {
            // What was saved is finished by the next start.
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        // The invoice is let go before Finish works on the same document, and the copy before its
        // draft is deleted.
        recorded.Invalidate();
        edit.Finish();
        copy.Invalidate();
        LQVDeleteDraft(business.GetInvoicesDrafts(), key.c_str());
        AdvanceOrigin();
        utf8strlcpy(documentKey, Origin().key.c_str(), sizeof documentKey);
    }
    const std::string customer = GetTextAndTrim(109);
    long long unallocated = 0;
    // Calculated after the recording, and 0 if it cannot be determined. Printing and unknown items
    // return before it is looked at, so only the last part of this method asks about a free
    // payment.
    LCustomerCalculateUnallocatedPayments(business, customer.c_str(), unallocated);
    LStringLongTemplate<char> page;
    // The button is recognised by its posted label, so a label changed on the page must be changed
    // here too. Printing wins over everything else, including the question about unknown items.
    if (button == "記録して印刷") {
        page.sprintf("invoiceprintview?type=%U&key=%U&cfm=1", m_type.c_str(), documentKey);
        Redirect(page.c_str());
        return true;
    }
    const bool mail = button == "記録してメール送信";
    // Stored before any redirect because the address "recordemailinfo" does not carry the
    // invoice's key.
    if (mail)
        StoreEmailStep(documentKey);
    if (unknownItems) {
        if (button == "記録して入金処理") {
            page.sprintf("invoicepay?id=%U", documentKey);
            RedirectItemsSave(page.c_str(), documentKey);
        } else {
            RedirectItemsSave(mail ? "recordemailinfo" : "invoicelist", documentKey);
        }
        return true;
    }
    // Where the browser goes on to; a free payment of the customer is asked about first,
    // and the question sends the browser on.
    LStringLongTemplate<char> onward;
    if (button == "記録して入金処理")
        onward.sprintf("invoicepay?id=%U", documentKey);
    else if (mail)
        onward.sprintf("%s", "recordemailinfo");
    // With a free payment, the pay button leads to invoiceapplypayment with the invoicepay address
    // as its onok parameter; without one it goes straight to invoicepay. A plain recording without
    // a free payment sets no redirect.
    if (unallocated > 0) {
        if (*onward.c_str())
            page.sprintf("invoiceapplypayment?id=%U&onok=%U", documentKey, onward.c_str());
        else
            page.sprintf("invoiceapplypayment?id=%U", documentKey);
        Redirect(page.c_str());
    } else if (*onward.c_str()) {
        Redirect(onward.c_str());
    }
    return true;
}

// Each step runs only if the one before it succeeded: read the button, check the form, claim the
// copy, settle the customer, and then save in the way the button asks for.
bool LWebInvoiceDialog::CmOk() {
    std::string button;
    if (!BeginSubmit(button))
        return false;
    const bool draft = button == "下書きとして保存";
    // The claim stands last in the condition, so a form that fails its checks does not claim the
    // copy.
    if (!(draft ? ValidateDraftInvoice() : ValidateInvoice()) || !ClaimPostedCopy())
        return false;
    // A recorded invoice is not turned back into a draft (its page offers no such button).
    if (draft && Origin().list == kLListInvoices) {
        PopupBoxError("記録済みの請求書は下書きとして保存できません。");
        return false;
    }
    if (!SettleCustomerAndCount())
        return false;
    const bool unknownItems = CheckNewItems(kWLFirstItemRowId);
    if (draft)
        return SaveAsDraft();
    if (button == "定期発行として保存")
        return SaveAsRecurring(unknownItems);
    // Every label other than the draft and recurring ones ends here, and Record tells them apart
    // again for the next page.
    return Record(button, unknownItems);
}
