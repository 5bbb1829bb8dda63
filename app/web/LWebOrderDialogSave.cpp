// The order editor's submits: the checks in their order, the customer question, the form
// written into the working copy or the edited order, recording through the data layer
// (numbers, stock, the quote's status), the draft and recurring saves, the fax, the
// answers that send the browser on, and Cancel.
#include "app/web/LWebOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/net/LDocumentSend.h"
#include "app/web/LServiceEngine.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebSendLimit.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"
#include "llib/web/LWebletSession.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

long PostedIndex(const char* value) {
    return WLPullDownIndex(value, INT_MAX, -1);
}

// The quote key of control 110's value: what follows its first "$" (empty without one).
std::string QuoteOf(const char* value) {
    // Both "3$Q1" and "$Q1" give "Q1". The index is ignored on purpose: the list of open quotes
    // may have changed since the page was written, while the key still names the same quote.
    const char* dollar = strchr(value, '$');
    return dollar ? WLTrimmed(dollar + 1) : std::string();
}

// The statuses of the quotes when an order's quote changed from former to now.
void ChangeQuoteStatus(LProfile& business, const std::string& former, const std::string& now) {
    // Going from Q1 to Q2 reopens Q1 and marks Q2 as ordered; clearing the quote just reopens Q1.
    // Callers must read former before SaveOrder, which overwrites QuoteNumber.
    if (!former.empty() && former != now)
        LQuoteSetStatus(business, former.c_str(), kLQuoteStatusOpen);
    if (!now.empty())
        LQuoteSetStatus(business, now.c_str(), kLQuoteStatusOrdered);
}

} // namespace

// ---- checks

bool LWebOrderDialog::ValidateDraftOrder() {
    // A draft may be unfinished, so its date, terms, quote and lines are not checked here.
    return CheckCustomerName(false);
}

// Stops at the first check that fails, so the user sees one message at a time; nothing is written
// to the order yet.
bool LWebOrderDialog::ValidateOrder() {
    // The order shows the days and the date in an error box.
    if (!CheckTermsAndDays(true))
        return false;
    if (!WLIsRealDate(GetTextAndTrim(213).c_str())) {
        PopupBoxError("有効な注文日を入力してください。");
        return false;
    }
    if (!CheckCustomerName(true) || !CheckDocumentTax())
        return false;
    const std::string quote = QuoteOf(GetControlValue(110));
    // No quote is a valid choice. For a named one the key's form is tested first, so that the
    // store is asked only about a well-formed key.
    if (!quote.empty() && (!WLIsRequestKey(quote.c_str()) ||
                           !m_pBusiness->GetQuotes().TestRecordExists(quote.c_str()))) {
        PopupControlDataInvalid(110, kWLBadChoiceText);
        return false;
    }
    return CheckLines();
}

// ---- saving

bool LWebOrderDialog::SaveCustomer() {
    // Called from SaveOrder when the customer is to be saved along with the order.
    const std::string name = GetTextAndTrim(109);
    // An empty name means there is nothing to save and counts as success; a name that can't be a
    // key is a failure, which makes SaveOrder fail too.
    if (name.empty() || !WLIsRequestKey(name.c_str()))
        return !name.empty() ? false : true;
    const std::string salesPerson = GetTextAndTrim(120);
    const std::string billTo = WLMultilineText(GetControlValue(130));
    const std::string shipTo = WLMultilineText(GetControlValue(136));
    const LFileStoreListBase customers(m_pBusiness->GetDataStore(), kLListCustomers,
                                       kLListKeyField);
    // Decides what the update may touch: a known customer becomes active and keeps its own sales
    // person, a new one takes the order's.
    const bool exists = customers.TestRecordExists(name.c_str());
    return customers.Update(name.c_str(), [&](LRecord& customer) {
        if (exists)
            customer.SetString("Active", "1");
        else if (!salesPerson.empty())
            customer.SetString("SalesPerson", salesPerson.c_str());
        // An address left blank on the form does not erase the customer's stored one.
        if (!billTo.empty())
            customer.SetString("FullAddress", billTo.c_str());
        if (!shipTo.empty())
            customer.SetString("FullShipAddress", shipTo.c_str());
        return true;
    });
}

// Shared by all the saves: order is the working copy, or the stored order when Record edits one.
// recording is false for drafts and recurring orders, which keeps their lines out of the inventory
// link's queue.
bool LWebOrderDialog::SaveOrder(LOrder& order, bool recording) {
    LProfile& business = *m_pBusiness;
    const std::string typed = GetTextAndTrim(109);
    order.SetString("Customer", typed.c_str());
    const int taxChoice = static_cast<int>(PostedIndex(GetControlValue(123, "0$")));
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    // Choice 0 takes the rate set in the tax options, any other choice takes 0. The result applies
    // to the order here and to its lines in SaveItemsToRecord.
    const int defaultTax = taxChoice == 0 ? taxOptions.GetOptionInt("DefaultRate") : 0;
    LQVUpdateDefaultTax(taxOptions, order, defaultTax);
    taxOptions.Invalidate();
    const std::string date = PostedDate();
    order.SetString("Date", date.c_str());
    order.SetString("RecurStart", date.c_str());
    order.SetString("QuoteNumber", QuoteOf(GetControlValue(110)).c_str());
    const std::string salesPerson = GetTextAndTrim(120);
    order.SetString("SalesPerson", salesPerson.c_str());
    // A newly typed name goes to the list from which Generate takes its suggestions.
    WLAddListName(business, kLListSalesPerson, salesPerson);
    order.SetInt("TaxRate", taxChoice);
    order.SetString("Address", WLMultilineText(GetControlValue(130)).c_str());
    order.SetString("ShippingAddress", WLMultilineText(GetControlValue(136)).c_str());
    LDocumentSetShippingAddressRequired(order);
    order.SetString("UseOldTaxRates", m_bOldRate ? "1" : "0");
    // The lines, with the inventory link's queue when it is on.
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    const bool linkSync = recording && LOptionGetBool(options, kLOptionsRecord, "ClientEnabled");
    LQVItemQuantityMap before;
    // Must be built before SaveItemsToRecord replaces the lines, because the differences are taken
    // against it. For a draft the map stays empty, so there is no earlier quantity to compare
    // with.
    if (linkSync && !order.IsDraft())
        LQVItemSyncBuildItemMap(order, before);
    if (!SaveItemsToRecord(order, kWLFirstItemRowId, defaultTax))
        return false;
    if (linkSync) {
        bool queued = false;
        LQVItemSyncUpdateRecordItemDifferences(business, order, before, queued, false);
        // The desktops are woken only if the comparison put something in the queue.
        if (queued)
            WLNotifyDesktops(kWLNotifyWakeItemSync);
    }
    if (m_bSaveCustomer && !SaveCustomer())
        return false;
    order.SetString("Notes", WLMultilineText(GetControlValue(155)).c_str());
    order.SetString("NotesIternal", WLMultilineText(GetControlValue(156)).c_str());
    const std::string shipBy = GetTextAndTrim(137);
    order.SetString("ShipBy", shipBy.c_str());
    WLAddListName(business, kLListShipBy, shipBy);
    order.SetString("TrackingRef", GetTextAndTrim(140).c_str());
    order.SetString("CustomerPO", GetTextAndTrim(150).c_str());
    // "0$" becomes 1 and "1$" becomes 2, the reverse of what FillInformation does.
    const int terms = static_cast<int>(PostedIndex(GetControlValue(115))) + 1;
    order.SetInt("PaymentTerms", terms);
    // The page disables the day count for the first payment term, and browsers don't post disabled
    // fields. The stored number of days is kept then, or 30 if there is none.
    order.SetInt("PaymentTermsDays", terms >= 2 ? atoi(GetTextAndTrim(117).c_str())
                                                : order.GetInt("PaymentTermsDays", 30));
    // The first flush stores the form's values before the totals are summed, the second stores the
    // totals. A failure at any step skips the rest and is reported as a failed save.
    return order.Flush() && LOrderSumTotals(business, order) && order.Flush();
}

// ---- the buttons

void LWebOrderDialog::SetQuoteStatusOfConversion() {
    // Does nothing for a copy that was not made from a quote.
    if (const std::string& quote = Origin().fromQuote; !quote.empty())
        LQuoteSetStatus(*m_pBusiness, quote.c_str(), kLQuoteStatusOrdered);
}

// Writes the form into the session's copy and then keeps that copy as a draft; the quotes'
// statuses follow only once both have succeeded.
bool LWebOrderDialog::SaveAsDraft(bool unknownItems) {
    LProfile& business = *m_pBusiness;
    LOrder copy;
    const std::string key = m_form.GetParm("id");
    if (!OpenClaimedCopy(copy)) {
        PopupBoxError(m_kind.noCopy);
        return false;
    }
    char former[kLFixedBufferSize];
    // Read now, because SaveOrder replaces it with the quote chosen on the form.
    copy.GetString("QuoteNumber", "", former);
    if (!SaveOrder(copy, false)) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    std::string saved;
    if (!KeepCopyAsDraft(copy, key, saved))
        return false;
    ChangeQuoteStatus(business, former, QuoteOf(GetControlValue(110)));
    SetQuoteStatusOfConversion();
    // saved is the key of the kept draft, which can differ from the copy's key. Without unknown
    // items no redirect is made here.
    if (unknownItems)
        RedirectItemsSave(m_listPage.c_str(), saved.c_str());
    return true;
}

// Saves the form into the copy and sends the browser on to the schedule dialog. The quotes'
// statuses are left alone at this step.
bool LWebOrderDialog::SaveAsRecurring(bool unknownItems) {
    LOrder copy;
    const std::string key = m_form.GetParm("id");
    if (!OpenClaimedCopy(copy)) {
        PopupBoxError(m_kind.noCopy);
        return false;
    }
    if (!SaveOrder(copy, false)) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    // The schedule dialog continues with the copy (the session keeps it).
    LStringLongTemplate<char> target;
    target.sprintf("orderschedulesave?type=%U&id=%U", m_type.c_str(), key.c_str());
    // With unknown items the browser goes to the page that saves them first, and that page is
    // given the schedule dialog as its target.
    if (unknownItems)
        RedirectItemsSave(target.c_str(), key.c_str());
    else
        Redirect(target.c_str());
    return true;
}

// Takes one of two ways: the form is written over the stored order the copy came from, or the copy
// itself is recorded as a new order. Both leave the order's key in documentKey, and the quote
// statuses, printing, fax and mail then go on from there.
bool LWebOrderDialog::Record(const std::string& button, bool unknownItems) {
    LProfile& business = *m_pBusiness;
    LWebletSessionDataFileBased& session = *m_form.pSession;
    const std::string key = m_form.GetParm("id");
    // Held as a local value, because the steps below move the copy's origin on while this one is
    // still needed.
    const WLCopyOrigin origin = Origin();
    const bool fax = button == "記録してFax送信";
    LOrder copy;
    if (!OpenClaimedCopy(copy)) {
        PopupBoxError(m_kind.noCopy);
        return false;
    }
    char documentKey[kLFixedBufferSize];
    char former[kLFixedBufferSize] = "";
    // Where the copy is kept to after a fax that did not go out: the order recorded.
    WLCopyOrigin recordedOrigin;
    LOrder stored;
    // False for a new order, for a draft and for an order that can no longer be opened; in these
    // cases the copy is recorded instead.
    const bool editingStored = !origin.list.empty() &&
                               origin.list != business.GetOrdersDrafts().GetListName() &&
                               LOrderOpen(business, stored, origin.key.c_str());
    if (editingStored) {
        // A recorded or recurring order takes the form; its stock first comes back.
        stored.GetString("QuoteNumber", "", former);
        const bool recorded = origin.list == kLListOrders;
        // Collects the quantities of the old lines, so it has to run before SaveOrder replaces
        // them. It stays empty for a recurring order.
        LQVItemQuantityMap stock;
        if (recorded && !stored.IsDraft())
            LOrderAddStockChanges(stored, 1, stock);
        // An edit of a recorded order is one operation with the stock it moves.
        LDocumentEditRecording edit;
        // For a recurring order the test stops at recorded, so no edit operation is begun, and
        // none is finished below.
        if (recorded && !edit.Begin(business, kLQVDocumentOrder, origin.key.c_str(), stock, true)) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        // Set ahead of SaveOrder, which takes the old lines into its comparison only when the
        // order is not a draft.
        stored.SetString("IsDraft", "0");
        if (!SaveOrder(stored, true)) {
            // What was saved is finished by the next start.
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        LDocumentSetShippingAddressRequired(stored);
        stored.Flush();
        stored.Invalidate();
        // Comes after the order has been flushed and closed, so the operation ends with its
        // content already stored.
        if (recorded)
            edit.Finish();
        copy.Invalidate();
        recordedOrigin = origin;
        // Takes the version that follows this save, so a copy kept after a failed fax refers to
        // the order as it now stands.
        recordedOrigin.version = AdvanceOrigin();
        // After a fax the copy stays until it went out.
        if (!fax)
            LQVDeleteDraft(business.GetOrdersDrafts(), key.c_str());
        utf8strlcpy(documentKey, origin.key.c_str(), sizeof documentKey);
    } else {
        // A new order, a converted quote or a draft being recorded: the copy is recorded.
        stored.Invalidate();
        // For a converted quote this is already the quote's key; as in the other branch it is read
        // before the form overwrites it.
        copy.GetString("QuoteNumber", "", former);
        if (!SaveOrder(copy, true)) {
            PopupBoxError(m_kind.notSaved);
            return false;
        }
        // Its stock moves in the recording.
        const LQVItemQuantityMap none;
        // RecordCopy fills documentKey with the new order's key, on which everything below
        // depends. The empty map says that no earlier stock has to come back.
        if (!RecordCopy(copy, key, documentKey, [&](char* draft) {
                return LOrderRecord(business, draft, fax, false, &none);
            }))
            return false;
        LOrder recorded;
        if (business.GetOrders().Open(recorded, documentKey)) {
            recorded.SetString("IsDraft", "0");
            LDocumentSetShippingAddressRequired(recorded);
            recorded.Flush();
            // From now on the copy stands for the recorded order. Should the order not open,
            // recordedOrigin stays empty.
            recordedOrigin = {kLListOrders, documentKey, LDocumentVersionOf(business, recorded), "",
                              ""};
        }
        // Until the fax has gone out the copy is kept and tied to the recorded order, so a second
        // press edits that order and doesn't record another.
        if (fax)
            KeepAsWorkingCopy(recordedOrigin);
        DeleteEditedDraft();
    }
    // Reached only after the order was saved on either way, so a failed save leaves the quotes'
    // statuses as they were.
    ChangeQuoteStatus(business, former, QuoteOf(GetControlValue(110)));
    SetQuoteStatusOfConversion();
    LStringLongTemplate<char> page;
    if (button == "記録して印刷") {
        page.sprintf("orderprintview?type=%U&key=%U&cfm=1", m_type.c_str(), documentKey);
        Redirect(page.c_str());
        return true;
    }
    if (fax) {
        char error[kLFixedBufferSize] = "";
        // The fax goes through a peer that may take its time: not while holding a slot.
        m_form.LeaveComposing();
        // The sending limit is asked first, and no fax is tried once it is used up. The second
        // branch then puts the limit's text into error and yields false, so a refusal and a failed
        // fax are handled alike.
        const bool sent = WLTakeEmailSend(session.GetParm(kLWebletSessionUserKey))
                              ? LOrderFax(business, documentKey, nullptr, error)
                              : (utf8strlcpy(error, kWLEmailLimitText, sizeof error), false);
        if (!sent) {
            // The order stays recorded; pressing a button again writes the copy over it.
            KeepAsWorkingCopy(recordedOrigin);
            PopupBoxError(*error ? error : m_kind.notSaved);
            return false;
        }
        // The fax went out, so the copy that both ways had kept for another try can go.
        LQVDeleteDraft(business.GetOrdersDrafts(), key.c_str());
    }
    const bool mail = button == "記録してメール送信";
    // The mail is not sent here: the order's key is stored for the next page, which must happen
    // before the browser is sent there.
    if (mail)
        StoreEmailStep(documentKey);
    // Unknown items come first and their page is told where to go next: to the mail step or to the
    // list. With neither mail nor unknown items no redirect is made here.
    if (unknownItems)
        RedirectItemsSave(mail ? "recordemailinfo" : m_listPage.c_str(), documentKey);
    else if (mail)
        Redirect("recordemailinfo");
    return true;
}

// Runs the submit in a fixed order: find the button, check the form, let ContinueSubmit go ahead
// or stop, look for unknown items, then save. A false at any point ends it before the later steps.
bool LWebOrderDialog::CmOk() {
    std::string button;
    if (!BeginSubmit(button))
        return false;
    const bool draft = button == "下書きとして保存";
    if (!(draft ? ValidateDraftOrder() : ValidateOrder()))
        return false;
    if (!ContinueSubmit())
        return false;
    // Determined before saving and handed to the save, which decides from it where the browser
    // goes next.
    const bool unknownItems = CheckNewItems(kWLFirstItemRowId);
    if (draft)
        return SaveAsDraft(unknownItems);
    if (button == "定期発行として保存")
        return SaveAsRecurring(unknownItems);
    // Buttons are recognised by their exact text, so a label changed in the constructor must be
    // changed here and in Record as well. A text that matches none ends in the error below.
    for (const char* record : {"記録", "記録して印刷", "記録してメール送信", "記録してFax送信"})
        if (button == record)
            return Record(button, unknownItems);
    PopupBoxError(m_kind.notSaved);
    return false;
}
