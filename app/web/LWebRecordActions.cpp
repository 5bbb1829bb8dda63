#include "app/web/LWebRecordActions.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerListRows.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocumentNewItems.h"
#include "app/data/LInvoiceDeleteJob.h"
#include "app/data/LItemListRows.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesListRules.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LAppWebPages.h"
#include "app/web/LServiceEngine.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LPrintf.h"
#include "llib/web/LWebPage.h"

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Parameters the question's form sets itself, never carried along.
constexpr const char* kNotCarried[] = {"id", "csrftoken", "confirmed", "confirmeddelpaid"};

// The request's other parameters as percent-encoded name=value pairs: the question's form
// posts them again.
std::string CarriedQuery(const LWebletForm& form) {
    LHashTableTemplate<char> carried;
    for (auto* node = form.parameters.GetFirstNode(); node;
         node = form.parameters.GetNextNode(node)) {
        bool skip = false;
        for (const char* name : kNotCarried)
            skip = skip || strcmp(node->key.c_str(), name) == 0;
        if (!skip)
            carried.SetString(node->key.c_str(), node->pValue ? node->pValue->c_str() : "");
    }
    LStringLongTemplate<char> text;
    carried.SaveHTTPString(text);
    return text.c_str();
}

// "<list>?type=<type>" with the request's type (default "recorded").
std::string ListOfType(const LWebletForm& form, const char* list) {
    LStringLongTemplate<char> text;
    text.sprintf("%s?type=%U", list, form.GetParm("type", "recorded"));
    return text.c_str();
}

// The key of the request, or a 404 answered.
const char* KeyOrNotFound(LWebletForm& form) {
    const char* key = nullptr;
    if (WLRequestKey(form, "id", &key))
        return key;
    WLAnswerNotFound(form);
    return nullptr;
}

// The session's business, or a 404 answered.
std::unique_ptr<LProfile> BusinessOrNotFound(LWebletForm& form) {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form);
    if (!business)
        WLAnswerNotFound(form);
    return business;
}

void WakeItemSyncWhen(bool queued) {
    if (queued)
        WLNotifyDesktops(kWLNotifyWakeItemSync);
}

// The deletion of key of list, under the document's claim (the data layer's deletion claims
// it again, which passes), then the redirect back; a deletion that meets another finds the
// document gone and answers as for a missing one. A claim not had in time deletes nothing
// and says so. A session's working copy (a draft of draftType) is no document to delete: it
// is that session's alone.
template <class Delete>
void DeleteClaimed(LWebletForm& form, LProfile& business, const char* list, int draftType,
                   const char* key, const std::string& back, Delete&& deleteDocument) {
    {
        LClaimSet claims(business);
        if (!LClaimForDeletion(claims, list, key)) {
            WLDisplayWarningPage(form, back.c_str(), kLBusinessBusyText);
            return;
        }
        if (WLIsWorkingCopyKey(business, draftType, key)) {
            WLAnswerNotFound(form);
            return;
        }
        deleteDocument(business, key);
    }
    WLRedirect(form, back.c_str());
}

// A document delete: the standard question with the carried query, then the deletion and
// the redirect back to the list.
template <class Delete>
void DeleteDocument(LWebletForm& form, const char* path, const std::string& back, int draftType,
                    const char* list, Delete&& deleteDocument) {
    const char* key = KeyOrNotFound(form);
    if (!key || WLConfirmYesNo(form, path, back.c_str(), CarriedQuery(form).c_str()))
        return;
    if (std::unique_ptr<LProfile> business = BusinessOrNotFound(form))
        DeleteClaimed(form, *business, list, draftType, key, back, deleteDocument);
}

// The editors' items-save: one body for the four document types.
struct ItemsSaveMember {
    const char* path;
    LQVDocumentType type;
    const char* message;
    const char* list;
};

constexpr ItemsSaveMember kInvoiceItemsSave{
    "invoiceitemssave", kLQVDocumentInvoice,
    "この請求書にある品目のいくつかは、品目一覧に記載されていません。これらの品目情報を作成し保"
    "存しますか？",
    "invoicelist"};
constexpr ItemsSaveMember kQuoteItemsSave{
    "quoteitemssave", kLQVDocumentQuote,
    "この見積書にある品目のいくつかは、品目一覧に記載されていません。これらの品目情報を作成し保"
    "存しますか？",
    "quotelist"};
constexpr ItemsSaveMember kOrderItemsSave{
    "orderitemssave", kLQVDocumentOrder,
    "この注文書内の品目のいくつかは、品目一覧に記載されていません。これらの品目情報を作成し保存"
    "しますか？",
    "orderlist"};
constexpr ItemsSaveMember kCreditNoteItemsSave{
    "creditnoteitemssave", kLQVDocumentCreditNote,
    "この貸方票に品目一覧に無い品目が含まれています。新しい品目を作成しますか？", "creditnotelist"};

void ItemsSave(LWebletForm& form, const ItemsSaveMember& member) {
    const char* onok = form.GetParm("onok");
    const std::string back = *onok ? std::string(onok) : ListOfType(form, member.list);
    const char* key = KeyOrNotFound(form);
    if (!key || WLConfirmMsgYesNo(form, member.path, back.c_str(), member.message,
                                  CarriedQuery(form).c_str()))
        return;
    std::unique_ptr<LProfile> business = BusinessOrNotFound(form);
    if (!business)
        return;
    LDocumentSaveNewItems(*business, member.type, key);
    WLRedirect(form, back.c_str());
}

// A conversion opens the editor on a new document made from the source; nothing is
// written here.
void Convert(LWebletForm& form, const char* target, const char* sourceParameter,
             const char* cancelList) {
    const char* key = KeyOrNotFound(form);
    if (!key)
        return;
    LStringLongTemplate<char> location;
    location.sprintf("%s?type=%U&%s=%U&cncl=%s", target, form.GetParm("type", "recorded"),
                     sourceParameter, key, cancelList);
    WLRedirect(form, location.c_str());
}

} // namespace

void WLItemDelete(LWebletForm& form) {
    const char* key = KeyOrNotFound(form);
    if (!key || WLConfirmYesNo(form, "itemdelete", "itemlist", ""))
        return;
    std::unique_ptr<LProfile> business = BusinessOrNotFound(form);
    if (!business)
        return;
    const LItemDeleteResult result = LItemListDeleteItem(*business, key);
    if (result == LItemDeleteResult::kUsedByRecurringInvoice ||
        result == LItemDeleteResult::kUsedByRecurringOrder) {
        WLDisplayWarningPage(form, "itemlist", LItemListDeleteRefusedText(key, result).c_str());
        return;
    }
    WLRedirect(form, "itemlist");
}

void WLCustomerDelete(LWebletForm& form) {
    const char* key = KeyOrNotFound(form);
    if (!key)
        return;
    std::unique_ptr<LProfile> business = BusinessOrNotFound(form);
    if (!business)
        return;
    // A customer who still owes money is named in the question.
    const bool asked = LCustomerListBalance(*business, key) > 0
                           ? WLConfirmMsgYesNo(form, "customerdelete", "customerlist",
                                               LCustomerListUnpaidDeleteText(key).c_str(), "")
                           : WLConfirmYesNo(form, "customerdelete", "customerlist", "");
    if (asked)
        return;
    if (!LCustomerListDelete(*business, key)) {
        WLDisplayWarningPage(form, "customerlist", kLBusinessBusyText);
        return;
    }
    WLRedirect(form, "customerlist");
}

void WLQuoteDelete(LWebletForm& form) {
    DeleteDocument(form, "quotedelete", ListOfType(form, "quotelist"), kDraftQuotes, kLListQuotes,
                   [](LProfile& business, const char* key) { LQuoteDelete(business, key); });
}

void WLInvoiceDelete(LWebletForm& form) {
    const std::string back = ListOfType(form, "invoicelist");
    const char* key = KeyOrNotFound(form);
    if (!key || WLConfirmYesNo(form, "invoicedelete", back.c_str(), CarriedQuery(form).c_str()))
        return;
    std::unique_ptr<LProfile> business = BusinessOrNotFound(form);
    if (!business)
        return;
    // Money paid on it takes a second question.
    long long paid = 0;
    {
        LInvoice invoice;
        if (LInvoiceOpen(*business, invoice, key))
            paid = invoice.GetAmountPaid(*business);
    }
    if (paid >= 1) {
        const std::string carried = "confirmed=yes&" + CarriedQuery(form);
        if (WLConfirmDeletePaidInvoiceYesNo(form, "invoicedelete", back.c_str(), carried.c_str()))
            return;
    }
    DeleteClaimed(form, *business, kLListInvoices, kDraftInvoices, key, back,
                  [](LProfile& business, const char* key) {
                      WakeItemSyncWhen(LInvoiceDeleteKeys(business, {key}));
                  });
}

void WLOrderDelete(LWebletForm& form) {
    DeleteDocument(form, "orderdelete", ListOfType(form, "orderlist"), kDraftOrders, kLListOrders,
                   [](LProfile& business, const char* key) {
                       WakeItemSyncWhen(LOrderListDeleteKeys(business, {key}));
                   });
}

void WLCreditNoteDelete(LWebletForm& form) {
    DeleteDocument(form, "creditnotedelete", ListOfType(form, "creditnotelist"), kDraftCreditNotes,
                   kLListCreditNotes,
                   [](LProfile& business, const char* key) { LCreditNoteDelete(business, key); });
}

void WLPaymentDelete(LWebletForm& form) {
    DeleteDocument(
        form, "paymentdelete", "paymentlist", -1, kLListPayments,
        [](LProfile& business, const char* key) { LPaymentDelete(key, business, false); });
}

void WLPaymentDeleteFromInvoice(LWebletForm& form) {
    const std::string back = ListOfType(form, "invoicelist");
    // Each key of the list once, in list order; empty items are skipped, and a list holding
    // a key that may name no record is refused whole.
    std::vector<std::string> keys;
    std::set<std::string> seen;
    const std::string list = form.GetParm("id");
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string key = list.substr(start, end - start);
        if (!key.empty()) {
            if (form.bParameterHadNul || !WLIsRequestKey(key.c_str())) {
                WLAnswerNotFound(form);
                return;
            }
            if (seen.insert(key).second)
                keys.push_back(key);
        }
        start = end + 1;
    }
    if (keys.empty()) {
        WLAnswerNotFound(form);
        return;
    }
    LStringLongTemplate<char> carried;
    carried.sprintf("type=%U", form.GetParm("type", "recorded"));
    if (WLConfirmDeleteMsgYesNo(form, "paymentdeletefi", back.c_str(),
                                "この請求書に対する入金があります。それらも一緒に削除しますか？",
                                carried.c_str()))
        return;
    std::unique_ptr<LProfile> business = BusinessOrNotFound(form);
    if (!business)
        return;
    // Each under its claim; a payment another deletion took is gone and passed over.
    bool busy = false;
    for (const std::string& key : keys)
        busy = !LPaymentDelete(key.c_str(), *business, false) || busy;
    if (busy)
        WLDisplayWarningPage(form, back.c_str(), kLBusinessBusyText);
    else
        WLRedirect(form, back.c_str());
}

void WLInvoiceApplyPayment(LWebletForm& form) {
    // The page to go on to, answered or declined: one of this application's own (the editor
    // sends pay-now or the e-mail step), else the list.
    const char* onok = form.GetParm("onok");
    const bool carriesOnward = WLIsSafeRedirectTarget(onok);
    const std::string next = carriesOnward ? onok : "invoicelist?type=recorded";
    LStringLongTemplate<char> carried;
    if (carriesOnward)
        carried.sprintf("onok=%U", onok);
    const char* key = KeyOrNotFound(form);
    if (!key || WLConfirmMsgYesNo(form, "invoiceapplypayment", next.c_str(),
                                  "取引先には過払い金があります。この請求書に適用しますか？",
                                  carriesOnward ? carried.c_str() : ""))
        return;
    std::unique_ptr<LProfile> business = BusinessOrNotFound(form);
    if (!business)
        return;
    // The customer, then the invoice; a claim not had in time applies nothing and says so.
    LClaimSet claims(*business);
    const LClaimState state = LClaimWithCustomer(claims, kLListInvoices, key);
    if (state == LClaimState::kBusy) {
        WLDisplayWarningPage(form, next.c_str(), LClaimMessage(state, "請求書").c_str());
        return;
    }
    LInvoice invoice;
    if (state == LClaimState::kCurrent && business->GetInvoices().Open(invoice, key) &&
        LInvoiceApplyPayment(*business, invoice) > 0) {
        invoice.Invalidate();
        claims.Find(kLListInvoices, key)->Advance();
    }
    WLRedirect(form, next.c_str());
}

void WLQuoteCreateOrder(LWebletForm& form) {
    Convert(form, "orderprop", "quoteid", "quotelist");
}

void WLOrderCreateInvoice(LWebletForm& form) {
    Convert(form, "invoiceprop", "orderid", "orderlist");
}

void WLQuoteCreateInvoice(LWebletForm& form) {
    Convert(form, "invoiceprop", "quoteid", "quotelist");
}

void WLInvoiceItemsSave(LWebletForm& form) {
    ItemsSave(form, kInvoiceItemsSave);
}

void WLQuoteItemsSave(LWebletForm& form) {
    ItemsSave(form, kQuoteItemsSave);
}

void WLOrderItemsSave(LWebletForm& form) {
    ItemsSave(form, kOrderItemsSave);
}

void WLCreditNoteItemsSave(LWebletForm& form) {
    ItemsSave(form, kCreditNoteItemsSave);
}
