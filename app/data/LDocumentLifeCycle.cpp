#include "app/data/LDocumentLifeCycle.h"

#include "app/data/LChangeRefProcess.h"
#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentRecording.h"
#include "app/data/LProfile.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordMigrations.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRecurring.h"
#include "app/data/LSortedInvoiceList.h"
#include "app/data/LStagedUnit.h"
#include "app/data/LStock.h"
#include "app/data/LTaxListChanges.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTaxRemoval.h"
#include "app/data/ProcessChangeCurrencyFormat.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LRecordText.h"

#include <climits>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr int kPaymentTermsCashOnDelivery = 1;
constexpr int kPaymentTermsOnAccount = 2;
constexpr int kDefaultPaymentTermsDays = 30;
constexpr const char* kStartOfDay = "00:00:00";

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

// The customer's oldest due date moves back to due when that is earlier.
void NoteOldestDue(LRecord& customer, time_t due) {
    char oldest[kLFixedBufferSize];
    customer.GetString("OldestDue", "", oldest);
    time_t oldestTime = 0;
    if (oldest[0])
        LDateTime::SetDateTime(oldestTime, oldest, kStartOfDay);
    if (oldest[0] && oldestTime <= due)
        return;
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(due, date);
    customer.SetString("OldestDue", date);
}

void CopyTextField(LRecord& target, const LRecord& source, const char* field) {
    LStringLongTemplate<char> text;
    source.GetString(field, "", text);
    target.SetString(field, text.c_str());
}

// The lines of an order or quote into an invoice (or a quote into an order); a line's former
// tax index becomes the first rate of that tax, or with wholeRate all of that tax's rate.
void CopyLines(LQVItemCollectionRecord& invoice, const LQVItemCollectionRecord& source,
               LProfile& profile, bool wholeRate = false) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    int count = source.GetItemCount();
    for (int i = 0; i < count; ++i) {
        CopyTextField(invoice, source, LQVItemField(i, "Code"));
        CopyTextField(invoice, source, LQVItemField(i, "Description"));
        invoice.SetFloat(LQVItemField(i, "Qty"), source.GetItemQty(i));
        double rate = 0, rate2 = 0;
        bool compound = false;
        int formerIndex = source.GetItemTaxRate(i, rate, rate2, compound);
        if (formerIndex >= 0) {
            int taxNumber =
                formerIndex != 0 ? formerIndex - 1 : taxOptions.GetOptionInt("DefaultRate");
            taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
            if (!wholeRate) {
                rate2 = 0;
                compound = false;
            }
        }
        invoice.SetItemTaxRate(i, rate, rate2, compound);
        CopyTextField(invoice, source, LQVItemField(i, "TaxName"));
        invoice.SetInt64(LQVItemField(i, "UnitValue"), source.GetItemUnitValue(i));
        invoice.SetInt(LQVItemField(i, "UnitValueDigits"), source.GetItemUnitValueDigits(i));
        invoice.SetFloat(LQVItemField(i, "Discount"), source.GetItemDiscount(i));
    }
    invoice.SetInt("ItemCount", count);
}

// The intent of a recording: the draft of a type, the key of its recorded copy and
// whether the draft stays.
constexpr const char* kOperationField = "Operation";
constexpr const char* kRecordOperation = "Record";
constexpr const char* kTypeField = "Type";
constexpr const char* kDraftField = "Draft";
constexpr const char* kRecordedField = "Recorded";
constexpr const char* kKeepDraftField = "KeepDraft";
// The intent of deleting a recorded invoice: its key and its customer.
constexpr const char* kDeleteInvoiceOperation = "DeleteInvoice";
constexpr const char* kKeyField = "Key";
constexpr const char* kDeleteOrderOperation = "DeleteOrder";
constexpr const char* kDeleteQuoteOperation = "DeleteQuote";
// Deleting a credit note names the invoices it applies to; deleting an invoice and applying
// its payments again names the payments.
constexpr const char* kDeleteCreditNoteOperation = "DeleteCreditNote";
constexpr const char* kInvoicesField = "Invoices";
constexpr const char* kDeleteInvoiceReapplyOperation = "DeleteInvoiceReapply";
constexpr const char* kPaymentsField = "Payments";
// The intent of an edit of a recorded invoice, credit note or order: its type (an invoice
// when absent), key, customer and total as stored before, the stock it gives back
// ("Stock<n>Code", "Stock<n>Qty") and whether its saved lines take stock.
constexpr const char* kEditInvoiceOperation = "EditInvoice";
constexpr const char* kFormerCustomerField = "FormerCustomer";
constexpr const char* kFormerTotalField = "FormerTotal";
constexpr const char* kStockCountField = "StockCount";
constexpr const char* kTakeStockField = "TakeStock";

bool SameText(const LRecord& record, const LRecord& other) {
    LStringLongTemplate<char> text, otherText;
    LRecordFormatText(record, text);
    LRecordFormatText(other, otherText);
    return strcmp(text.c_str(), otherText.c_str()) == 0;
}

// The stock an operation gives back, in its intent ("Stock<n>Code", "Stock<n>Qty").
void WriteStock(LRecord& arguments, const LQVItemQuantityMap& stock) {
    int n = 0;
    for (auto* node = stock.GetNodes().GetFirst(); node; node = node->pNext) {
        char field[64];
        ++n;
        snprintf(field, sizeof field, "Stock%dCode", n);
        arguments.SetString(field, node->key.sz);
        snprintf(field, sizeof field, "Stock%dQty", n);
        arguments.SetFloat(field, node->value);
    }
    arguments.SetInt(kStockCountField, n);
}

void ReadStock(const LRecord& arguments, LQVItemQuantityMap& stock) {
    const int lines = arguments.GetInt(kStockCountField, 0);
    for (int i = 1; i <= lines; ++i) {
        char field[64], code[kLFixedBufferSize];
        snprintf(field, sizeof field, "Stock%dCode", i);
        arguments.GetString(field, "", code);
        snprintf(field, sizeof field, "Stock%dQty", i);
        stock.SetValue(code, stock.GetValue(code, 0.0) + arguments.GetFloat(field, 0));
    }
}

// The stock given back and, when the operation says so, an invoice's or order's lines taken
// out, each item once for the operation.
void MoveStockOnce(LProfile& profile, LOperationIntent& intent, const LRecord& arguments,
                   const LRecord& document, LQVDocumentType type = kLQVDocumentInvoice) {
    LQVItemQuantityMap stock;
    ReadStock(arguments, stock);
    if (arguments.GetBool(kTakeStockField, false)) {
        if (type == kLQVDocumentOrder) {
            LOrder order;
            order.CopyRecord(document);
            LOrderAddStockChanges(order, -1, stock);
        } else if (type == kLQVDocumentInvoice) {
            LInvoice invoice;
            invoice.CopyRecord(document);
            LInvoiceAddStockChanges(invoice, -1, stock);
        }
    }
    LItemChangeQuantitiesOnce(profile, stock, intent);
}

// The customer side of recording: an invoice adds its total to the balance and sets the
// salesperson, the oldest due date and the last invoice; a credit note takes its total off
// the balance. Once per recording.
void MoveCustomer(LProfile& profile, LOperationIntent& intent, LQVDocumentType type,
                  const LRecord& recorded) {
    if (type != kLQVDocumentInvoice && type != kLQVDocumentCreditNote)
        return;
    char customerKey[kLFixedBufferSize];
    recorded.GetString("Customer", "", customerKey);
    if (!customerKey[0])
        return;
    long long delta = recorded.GetInt64("Total", 0);
    if (type == kLQVDocumentCreditNote && !LMoneyNegate(delta, delta))
        delta = 0;
    LInvoice invoice;
    invoice.CopyRecord(recorded);
    intent.UpdateOnce(List(profile, kLListCustomers), customerKey, [&](LRecord& customer) {
        // A customer without record is not made here.
        if (!customer.GetFields().GetFirst())
            return false;
        long long balance = customer.GetInt64("Balance", 0);
        if (LMoneyAdd(balance, delta))
            customer.SetInt64("Balance", balance);
        if (type == kLQVDocumentInvoice) {
            CopyTextField(customer, recorded, "SalesPerson");
            NoteOldestDue(customer, LInvoiceCalculateDueDate(invoice));
            customer.SetString("LastInvoice", recorded.GetPrimaryKey());
        }
        return true;
    });
}

// Recording, from the start and when an interrupted one is finished: each step shows on
// disk whether it was done. False when the recorded copy could not be made.
bool RunRecording(LProfile& profile, LOperationIntent& intent, LRecord& arguments) {
    LQVDocumentType type = static_cast<LQVDocumentType>(arguments.GetInt(kTypeField, -1));
    if (type < kLQVDocumentInvoice || type > kLQVDocumentCreditNote) {
        intent.End();
        return false;
    }
    const LQVDocumentLists& lists = LQVGetDocumentLists(type);
    char draftKey[kLFixedBufferSize], recordedKey[kLFixedBufferSize];
    arguments.GetString(kDraftField, "", draftKey);
    arguments.GetString(kRecordedField, "", recordedKey);
    LFileStoreListBase drafts = List(profile, lists.pszDrafts);
    LFileStoreListBase recordedList = List(profile, lists.pszRecorded);
    LRecord draft, recorded;
    bool hasDraft = drafts.Open(draft, draftKey);
    // The recorded copy of the draft. A copy that is there is this recording's when it
    // equals the draft, or when the draft went (it goes only after its copy was made).
    for (;;) {
        if (recordedList.Open(recorded, recordedKey)) {
            if (!hasDraft || SameText(recorded, draft))
                break;
        } else if (!hasDraft) {
            intent.End();
            return false;
        } else {
            LFileStoreSaveResult result =
                LQVSaveNewRecorded(profile, type, draft, recorded, recordedKey);
            if (result == kLFileStoreSaved)
                break;
            if (result == kLFileStoreSaveFailed) {
                // Nothing was changed yet.
                intent.End();
                return false;
            }
        }
        // Another record holds the number: the next one.
        if (!LQVTakeRecordedKey(profile, type, nullptr, recordedKey))
            return false;
        arguments.SetString(kRecordedField, recordedKey);
        if (!intent.Rewrite(arguments))
            return false;
    }
    // The customer, and an invoice's stock when the recording moves it.
    MoveCustomer(profile, intent, type, recorded);
    MoveStockOnce(profile, intent, arguments, recorded, type);
    // The draft goes, and its number is given back. A draft that differs from the copy is
    // another document that took the key meanwhile.
    if (!arguments.GetBool(kKeepDraftField, false)) {
        bool ours = hasDraft && SameText(recorded, draft);
        draft.Invalidate();
        if (ours)
            LQVDeleteDraft(drafts, draftKey);
        const char* optionRecord = lists.pszOptionRecord;
        intent.UpdateOnce(List(profile, kLListMisc), optionRecord, [&](LRecord& options) {
            return LQVStepDraftNumberBack(options, optionRecord);
        });
    }
    recorded.Invalidate();
    intent.End();
    return true;
}

// An edit of a recorded document, after the document was saved (or, when finished after a
// crash, whatever was saved): each step shows on disk that it was done or runs once. An
// invoice adds its total to its customer's balance and a credit note takes it off; an order
// moves stock only.
void RunDocumentEdit(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    const auto type =
        static_cast<LQVDocumentType>(arguments.GetInt(kTypeField, kLQVDocumentInvoice));
    char key[kLFixedBufferSize], former[kLFixedBufferSize], customer[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    arguments.GetString(kFormerCustomerField, "", former);
    const bool isInvoice = type == kLQVDocumentInvoice;
    LInvoice document;
    if (!key[0] || (!isInvoice && type != kLQVDocumentCreditNote && type != kLQVDocumentOrder) ||
        !List(profile, LQVGetDocumentLists(type).pszRecorded).Open(document, key)) {
        intent.End();
        return;
    }
    document.GetString("Customer", "", customer);
    long long formerTotal = arguments.GetInt64(kFormerTotalField, 0);
    long long total = document.GetInt64("Total", 0);
    if (type == kLQVDocumentCreditNote &&
        (!LMoneyNegate(formerTotal, formerTotal) || !LMoneyNegate(total, total)))
        formerTotal = total = 0;
    // A former customer that is no longer on file was renamed to the new one, balance and all.
    const bool moved = strcmp(former, customer) != 0 && former[0] &&
                       List(profile, kLListCustomers).TestRecordExists(former);
    if (type != kLQVDocumentOrder) {
        long long difference = total, lowered = 0;
        if (moved) {
            if (LMoneyNegate(formerTotal, lowered))
                LOperationMoveBalanceOnce(profile, intent, former, lowered);
            // The former customer's payments and credit notes let go of it.
            if (isInvoice) {
                LAllocationsUnderIntent underIntent(profile);
                LInvoiceUnapplyEveryAllocation(profile, document);
            }
        } else if (!LMoneySubtract(difference, formerTotal)) {
            difference = 0;
        }
        LOperationMoveBalanceOnce(profile, intent, customer, difference);
    }
    MoveStockOnce(profile, intent, arguments, document, type);
    // A total that fell below what was paid.
    if (isInvoice) {
        LAllocationsUnderIntent underIntent(profile);
        LInvoiceGiveUpExcessAllocations(profile, document);
    }
    document.SetString("IsDraft", "0");
    document.Flush();
    document.Invalidate();
    if (isInvoice) {
        LCustomerUpdateOldestDueDate(profile, customer);
        if (moved)
            LCustomerUpdateOldestDueDate(profile, former);
    }
    intent.End();
}

// Step 3 of deleting an invoice, from the start and when an interrupted one is finished:
// while the invoice is there, its changes are taken back, each once; the invoice goes
// last, then the customer's figures are taken from the documents.
void RunInvoiceDeletion(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    char key[kLFixedBufferSize], customer[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    arguments.GetString("Customer", "", customer);
    const LFileStoreListBase& recorded = profile.GetInvoices();
    LAllocationsUnderIntent underIntent(profile);
    LInvoice invoice;
    if (key[0] && recorded.Open(invoice, key)) {
        long long reduction;
        if (customer[0] && LMoneyNegate(invoice.GetInt64("Total", 0), reduction)) {
            intent.UpdateOnce(List(profile, kLListCustomers), customer, [&](LRecord& record) {
                long long balance = record.GetInt64("Balance", 0);
                if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, reduction))
                    return false;
                record.SetInt64("Balance", balance);
                return true;
            });
        }
        // The stock of the invoice comes back and the order's goes out again, as
        // LInvoiceResetQuoteOrderStatus does.
        char orderKey[kLFixedBufferSize], quoteKey[kLFixedBufferSize];
        invoice.GetString("OrderNumber", "", orderKey);
        invoice.GetString("QuoteNumber", "", quoteKey);
        LQVItemQuantityMap changes;
        LInvoiceAddStockChanges(invoice, 1, changes);
        LOrder order;
        bool hasOrder = orderKey[0] && LOrderOpen(profile, order, orderKey);
        if (hasOrder)
            LOrderAddStockChanges(order, -1, changes);
        LItemChangeQuantitiesOnce(profile, changes, intent);
        if (hasOrder)
            order.SetInt("Status", kLOrderStatusOpen);
        order.Invalidate();
        LQuote quote;
        if (quoteKey[0] && LQuoteOpen(profile, quote, quoteKey))
            quote.SetInt("Status", orderKey[0] ? kLQuoteStatusOrdered : kLQuoteStatusOpen);
        quote.Invalidate();
        // Taking an allocation back removes it from the payment or credit note first, so a
        // second run finds nothing left to take back.
        LInvoiceUnapplyEveryAllocation(profile, invoice);
        invoice.Invalidate();
        recorded.Delete(key);
    }
    LCustomerUpdateOldestDueDate(profile, customer);
    LCustomerUpdateLastInvoice(profile, customer);
    intent.End();
}

// Deleting an order: every step but the stock is a plain set or a removal, so a second
// run repeats them harmlessly; the stock of a recorded order that was not invoiced comes
// back once.
void RunOrderDeletion(LProfile& profile, LOperationIntent& intent, const char* key) {
    LOrderResetInvoiceOrder(profile, key);
    const LFileStoreListBase& drafts = profile.GetOrdersDrafts();
    LOrder draft;
    if (drafts.Open(draft, key)) {
        LOrderResetQuoteStatus(profile, draft, false);
        draft.Invalidate();
        LQVDeleteDraft(drafts, key);
    }
    if (profile.GetOrdersRecurring().TestRecordExists(key))
        profile.GetOrdersRecurring().Delete(key);
    const LFileStoreListBase& recorded = profile.GetOrders();
    LOrder order;
    if (recorded.Open(order, key)) {
        if (order.GetInt("Status", kLOrderStatusOpen) != kLOrderStatusInvoiced) {
            LQVItemQuantityMap changes;
            LOrderAddStockChanges(order, 1, changes);
            LItemChangeQuantitiesOnce(profile, changes, intent);
        }
        LOrderResetQuoteStatus(profile, order, false);
        order.Invalidate();
        recorded.Delete(key);
    }
}

// Deleting a quote: references go first, the quote last; all can be repeated.
void RunQuoteDeletion(LProfile& profile, const char* key) {
    LQuoteResetInvoiceInvoiceOrder(profile, key);
    if (profile.GetQuotesDrafts().TestRecordExists(key))
        LQVDeleteDraft(profile.GetQuotesDrafts(), key);
    if (profile.GetQuotes().TestRecordExists(key))
        profile.GetQuotes().Delete(key);
}

void RunDeletion(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    char operation[kLFixedBufferSize], key[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    arguments.GetString(kKeyField, "", key);
    if (key[0] && strcmp(operation, kDeleteOrderOperation) == 0)
        RunOrderDeletion(profile, intent, key);
    else if (key[0])
        RunQuoteDeletion(profile, key);
    intent.End();
}

void RunDeletionOf(LProfile& profile, const char* operation, const char* key) {
    LRecord arguments;
    arguments.SetString(kOperationField, operation);
    arguments.SetString(kKeyField, key);
    LOperationIntent intent;
    if (intent.Begin(profile, arguments))
        RunDeletion(profile, intent, arguments);
}

// Deleting a credit note: its balance change is taken back once; taking back its
// allocations moves the invoices' amounts before its lists are emptied, so a finish brings
// those amounts to the stored allocations after running again.
void RunCreditNoteDeletion(LProfile& profile, LOperationIntent& intent, const LRecord& arguments,
                           bool finishing) {
    LAllocationsUnderIntent underIntent(profile);
    char key[kLFixedBufferSize], customer[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    arguments.GetString("Customer", "", customer);
    if (profile.GetCreditNotesDrafts().TestRecordExists(key))
        LQVDeleteDraft(profile.GetCreditNotesDrafts(), key);
    const LFileStoreListBase& recorded = profile.GetCreditNotes();
    LCreditNote creditNote;
    if (key[0] && recorded.Open(creditNote, key)) {
        long long total = creditNote.GetInt64("Total", 0);
        if (customer[0]) {
            intent.UpdateOnce(List(profile, kLListCustomers), customer, [&](LRecord& record) {
                long long balance = record.GetInt64("Balance", 0);
                if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, total))
                    return false;
                record.SetInt64("Balance", balance);
                return true;
            });
        }
        LCreditNoteUnapply(creditNote, profile);
        creditNote.Invalidate();
        recorded.Delete(key);
    }
    if (finishing) {
        LStringLongTemplate<char> invoices;
        arguments.GetString(kInvoicesField, "", invoices);
        LInvoicesRepairAmounts(profile, invoices.c_str());
    }
    // The invoices it paid owe again.
    LCustomerUpdateOldestDueDate(profile, customer);
    profile.GetCreditNoteTempStorage().Delete(key);
    intent.End();
}

// Deleting an invoice, then applying the payments that were applied to it again: both run
// again harmlessly (a payment applies only what it has left).
void RunInvoiceDeletionReapply(LProfile& profile, LOperationIntent& intent,
                               const LRecord& arguments) {
    char key[kLFixedBufferSize];
    arguments.GetString(kKeyField, "", key);
    LStringLongTemplate<char> payments;
    arguments.GetString(kPaymentsField, "", payments);
    if (key[0])
        LInvoiceDelete(profile, key);
    LFileStoreListBase list = List(profile, kLListPayments);
    std::set<std::string> customers;
    for (LCommaSeparatedListIteratorTemplate<char> it(payments); !it.IsFinished(); it.Next()) {
        LPayment payment;
        if (!list.Open(payment, it.GetItem().c_str()))
            continue;
        LPaymentApply(payment, profile);
        char customer[kLFixedBufferSize];
        payment.GetString("Customer", "", customer);
        customers.insert(customer);
    }
    // The invoices the payments now pay.
    for (const std::string& customer : customers)
        LCustomerUpdateOldestDueDate(profile, customer.c_str());
    intent.End();
}

} // namespace

bool LClaimForDeletion(LClaimSet& claims, const char* list, const char* key) {
    if (LClaimWithCustomer(claims, list, key) == LClaimState::kBusy)
        return false;
    LRecord document;
    if (LFileStoreListBase(claims.Business().GetDataStore(), list, kLListKeyField)
            .Open(document, key)) {
        char source[kLFixedBufferSize];
        document.GetString("OrderNumber", "", source);
        claims.AddDocument(kLListOrders, source);
        document.GetString("QuoteNumber", "", source);
        claims.AddDocument(kLListQuotes, source);
    }
    return claims.Claim();
}

namespace {

// Records the draft of that key; key becomes the recorded key.
bool RecordDraft(LProfile& profile, LQVDocumentType type, char* key, bool keepDraft,
                 const char* wanted, const LQVItemQuantityMap* stock = nullptr) {
    const LFileSyncBatch batch;
    char recordedKey[kLFixedBufferSize];
    if (!LQVTakeRecordedKey(profile, type, wanted, recordedKey))
        return false;
    LRecord arguments;
    arguments.SetString(kOperationField, kRecordOperation);
    arguments.SetInt(kTypeField, type);
    arguments.SetString(kDraftField, key);
    arguments.SetString(kRecordedField, recordedKey);
    arguments.SetBool(kKeepDraftField, keepDraft);
    if (stock) {
        WriteStock(arguments, *stock);
        arguments.SetBool(kTakeStockField, true);
    }
    LOperationIntent intent;
    if (!intent.Begin(profile, arguments) || !RunRecording(profile, intent, arguments))
        return false;
    arguments.GetString(kRecordedField, "", key);
    return true;
}

} // namespace

void LQVFinishInterruptedOperations(LProfile& profile) {
    if (!LOperationJournalHasLeftIntent(profile))
        return;
    // No allocation of another process may run meanwhile; when one does not end in time,
    // the next operation finishes.
    LAllocationLock lock(profile, LAllocationLock::kRepair);
    if (!lock.IsHeld())
        return;
    // The paid and refunded amounts first: the other operations read them.
    LOperationJournalForEachIntent(profile, [&profile](const char* id) {
        LOperationIntent intent;
        LRecord arguments;
        if (intent.Adopt(profile, id, arguments) && LPaymentAllocationIsRepair(arguments))
            LPaymentAllocationFinish(profile, intent, arguments);
        return true;
    });
    LOperationJournalForEachIntent(profile, [&profile](const char* id) {
        LOperationIntent intent;
        LRecord arguments;
        if (!intent.Adopt(profile, id, arguments))
            return true;
        char operation[kLFixedBufferSize];
        arguments.GetString(kOperationField, "", operation);
        if (LPaymentAllocationFinish(profile, intent, arguments) ||
            LInvoicePaymentFinish(profile, intent, arguments) ||
            LPaymentRecordingFinish(profile, intent, arguments) ||
            LCreditNoteApplicationFinish(profile, intent, arguments) ||
            LRecurringFinish(profile, intent, arguments) ||
            LRecordMigrationsFinish(profile, intent, arguments) ||
            ProcessChangeCurrencyFormatFinish(profile, intent, arguments) ||
            LStagedUnitFinish(profile, intent, arguments) ||
            LTaxDeleteFinish(profile, intent, arguments) ||
            LTaxRemovalFinish(profile, intent, arguments))
            return true;
        if (strcmp(operation, kRecordOperation) == 0)
            RunRecording(profile, intent, arguments);
        else if (strcmp(operation, kDeleteInvoiceOperation) == 0)
            RunInvoiceDeletion(profile, intent, arguments);
        else if (strcmp(operation, kDeleteOrderOperation) == 0 ||
                 strcmp(operation, kDeleteQuoteOperation) == 0)
            RunDeletion(profile, intent, arguments);
        else if (strcmp(operation, kDeleteCreditNoteOperation) == 0)
            RunCreditNoteDeletion(profile, intent, arguments, true);
        else if (strcmp(operation, kDeleteInvoiceReapplyOperation) == 0)
            RunInvoiceDeletionReapply(profile, intent, arguments);
        else if (strcmp(operation, kEditInvoiceOperation) == 0)
            RunDocumentEdit(profile, intent, arguments);
        else
            LChangeRefFinish(profile, intent, arguments);
        return true;
    });
}

bool LInvoiceRecord(LProfile& profile, char* key, bool keepDraft, const char* wanted,
                    bool noRecurring, const LQVItemQuantityMap* stock) {
    LQVFinishInterruptedOperations(profile);
    // A draft is recorded.
    if (profile.GetInvoicesDrafts().TestRecordExists(key) &&
        !profile.GetInvoices().TestRecordExists(key) &&
        !profile.GetInvoicesRecurring().TestRecordExists(key))
        return RecordDraft(profile, kLQVDocumentInvoice, key, keepDraft, wanted, stock);
    // A template generates an invoice; its customer takes the template's salesperson.
    LInvoice invoice;
    if (noRecurring || !profile.GetInvoicesRecurring().Open(invoice, key) ||
        profile.GetInvoices().TestRecordExists(key))
        return false;
    LCustomer customer;
    char customerKey[kLFixedBufferSize];
    invoice.GetString("Customer", "", customerKey);
    if (customerKey[0] && List(profile, kLListCustomers).Open(customer, customerKey))
        CopyTextField(customer, invoice, "SalesPerson");
    return LRecurringRecord(profile, invoice, key);
}

bool LOrderRecord(LProfile& profile, char* key, bool keepDraft, bool noRecurring,
                  const LQVItemQuantityMap* stock) {
    LQVFinishInterruptedOperations(profile);
    if (profile.GetOrdersDrafts().TestRecordExists(key) &&
        !profile.GetOrders().TestRecordExists(key) &&
        !profile.GetOrdersRecurring().TestRecordExists(key))
        return RecordDraft(profile, kLQVDocumentOrder, key, keepDraft, nullptr, stock);
    LOrder order;
    return !noRecurring && !profile.GetOrders().TestRecordExists(key) &&
           profile.GetOrdersRecurring().Open(order, key) &&
           LRecurringOrderRecord(profile, order, key);
}

bool LQuoteRecord(LProfile& profile, char* key, bool keepDraft) {
    LQVFinishInterruptedOperations(profile);
    return profile.GetQuotesDrafts().TestRecordExists(key) &&
           !profile.GetQuotes().TestRecordExists(key) &&
           RecordDraft(profile, kLQVDocumentQuote, key, keepDraft, nullptr);
}

bool LCreditNoteRecord(LProfile& profile, char* key, bool keepDraft) {
    LQVFinishInterruptedOperations(profile);
    return profile.GetCreditNotesDrafts().TestRecordExists(key) &&
           !profile.GetCreditNotes().TestRecordExists(key) &&
           RecordDraft(profile, kLQVDocumentCreditNote, key, keepDraft, nullptr);
}

bool LInvoiceDelete(LProfile& profile, const char* key) {
    LQVFinishInterruptedOperations(profile);
    LClaimSet claims(profile);
    if (!LClaimForDeletion(claims, kLListInvoices, key))
        return false;
    // A draft.
    const LFileStoreListBase& drafts = profile.GetInvoicesDrafts();
    LInvoice draft;
    if (drafts.Open(draft, key)) {
        LInvoiceResetQuoteOrderStatus(profile, draft, false);
        draft.Invalidate();
        LQVDeleteDraft(drafts, key);
    }
    // A template.
    if (profile.GetInvoicesRecurring().TestRecordExists(key))
        profile.GetInvoicesRecurring().Delete(key);
    // A recorded invoice, with everything it changed.
    LInvoice invoice;
    if (profile.GetInvoices().Open(invoice, key)) {
        LRecord arguments;
        arguments.SetString(kOperationField, kDeleteInvoiceOperation);
        arguments.SetString(kKeyField, key);
        CopyTextField(arguments, invoice, "Customer");
        invoice.Invalidate();
        LOperationIntent intent;
        if (intent.Begin(profile, arguments))
            RunInvoiceDeletion(profile, intent, arguments);
    }
    // A preview.
    profile.GetInvoiceTempStorage().Delete(key);
    return true;
}

bool LQVDeleteInvoice(const char* key, LProfile& profile) {
    LQVFinishInterruptedOperations(profile);
    LClaimSet claims(profile);
    if (!LClaimForDeletion(claims, kLListInvoices, key))
        return false;
    LInvoice invoice;
    if (!LInvoiceOpen(profile, invoice, key))
        return true;
    LStringLongTemplate<char> payments;
    LInvoiceGetPaymentRef(profile, invoice, payments);
    invoice.Invalidate();
    LRecord arguments;
    arguments.SetString(kOperationField, kDeleteInvoiceReapplyOperation);
    arguments.SetString(kKeyField, key);
    arguments.SetString(kPaymentsField, payments.c_str());
    LOperationIntent intent;
    if (intent.Begin(profile, arguments))
        RunInvoiceDeletionReapply(profile, intent, arguments);
    return true;
}

bool LOrderDelete(LProfile& profile, const char* key) {
    LQVFinishInterruptedOperations(profile);
    LClaimSet claims(profile);
    if (!LClaimForDeletion(claims, kLListOrders, key))
        return false;
    RunDeletionOf(profile, kDeleteOrderOperation, key);
    profile.GetOrderTempStorage().Delete(key);
    return true;
}

bool LQuoteDelete(LProfile& profile, const char* key) {
    LQVFinishInterruptedOperations(profile);
    LClaimSet claims(profile);
    if (!LClaimForDeletion(claims, kLListQuotes, key))
        return false;
    RunDeletionOf(profile, kDeleteQuoteOperation, key);
    profile.GetQuoteTempStorage().Delete(key);
    return true;
}

bool LCreditNoteDelete(LProfile& profile, const char* key) {
    LQVFinishInterruptedOperations(profile);
    LClaimSet claims(profile);
    if (!LClaimForDeletion(claims, kLListCreditNotes, key))
        return false;
    LRecord arguments;
    arguments.SetString(kOperationField, kDeleteCreditNoteOperation);
    arguments.SetString(kKeyField, key);
    LCreditNote creditNote;
    if (profile.GetCreditNotes().Open(creditNote, key)) {
        LStringLongTemplate<char> invoices;
        creditNote.GetAppliedToInvoices(invoices, profile);
        arguments.SetString(kInvoicesField, invoices.c_str());
        CopyTextField(arguments, creditNote, "Customer");
    }
    creditNote.Invalidate();
    LOperationIntent intent;
    if (intent.Begin(profile, arguments))
        RunCreditNoteDeletion(profile, intent, arguments, false);
    return true;
}

bool LDocumentEditRecording::Begin(LProfile& profile, LQVDocumentType type, const char* key,
                                   const LQVItemQuantityMap& givenBack, bool takeStock) {
    LQVFinishInterruptedOperations(profile);
    m_pProfile = &profile;
    LRecord stored;
    if (!List(profile, LQVGetDocumentLists(type).pszRecorded).Open(stored, key))
        return false;
    m_arguments.ClearFields();
    m_arguments.SetString(kOperationField, kEditInvoiceOperation);
    m_arguments.SetInt(kTypeField, type);
    m_arguments.SetString(kKeyField, key);
    char former[kLFixedBufferSize];
    stored.GetString("Customer", "", former);
    m_arguments.SetString(kFormerCustomerField, former);
    m_arguments.SetInt64(kFormerTotalField, stored.GetInt64("Total", 0));
    WriteStock(m_arguments, givenBack);
    m_arguments.SetBool(kTakeStockField, takeStock);
    return m_intent.Begin(profile, m_arguments);
}

void LDocumentEditRecording::Finish() {
    if (m_pProfile)
        RunDocumentEdit(*m_pProfile, m_intent, m_arguments);
    m_pProfile = nullptr;
}

void LInvoiceResetQuoteOrderStatus(LProfile& profile, LInvoice& invoice, bool recorded) {
    char orderKey[kLFixedBufferSize], quoteKey[kLFixedBufferSize];
    invoice.GetString("OrderNumber", "", orderKey);
    invoice.GetString("QuoteNumber", "", quoteKey);
    if (recorded)
        LInvoiceChangeQuantity(profile, invoice, 1);
    LOrder order;
    if (orderKey[0] && LOrderOpen(profile, order, orderKey)) {
        if (recorded)
            LOrderChangeQuantity(profile, order, -1);
        order.SetInt("Status", kLOrderStatusOpen);
    }
    LQuote quote;
    if (quoteKey[0] && LQuoteOpen(profile, quote, quoteKey))
        quote.SetInt("Status", orderKey[0] ? kLQuoteStatusOrdered : kLQuoteStatusOpen);
}

void LOrderResetQuoteStatus(LProfile& profile, LOrder& order, bool recorded) {
    if (order.GetInt("Status", kLOrderStatusOpen) != kLOrderStatusInvoiced && recorded)
        LOrderChangeQuantity(profile, order, 1);
    char quoteKey[kLFixedBufferSize];
    order.GetString("QuoteNumber", "", quoteKey);
    if (!quoteKey[0])
        return;
    int orders = 0;
    for (const LFileStoreListBase* list : {&profile.GetOrdersDrafts(), &profile.GetOrders()}) {
        LForEachRecord<LRecord>(*list, [&](LRecord& other) {
            char value[kLFixedBufferSize];
            other.GetString("QuoteNumber", "", value);
            orders += strcmp(value, quoteKey) == 0 ? 1 : 0;
            return true;
        });
    }
    LQuote quote;
    if (orders == 1 && LQuoteOpen(profile, quote, quoteKey))
        quote.SetInt("Status", kLQuoteStatusOpen);
}

void LOrderResetInvoiceOrder(LProfile& profile, const char* key) {
    if (key[0])
        LChangeFieldOfEach(List(profile, kLListInvoices), "OrderNumber", key, "");
}

void LQuoteResetInvoiceInvoiceOrder(LProfile& profile, const char* key) {
    if (!key[0])
        return;
    LChangeFieldOfEach(List(profile, kLListInvoices), "QuoteNumber", key, "");
    LChangeFieldOfEach(List(profile, kLListOrders), "QuoteNumber", key, "");
}

bool LInvoice::LoadFromDraft(LProfile& profile, const char* key) {
    LInvoice draft;
    if (!profile.GetInvoicesDrafts().Open(draft, key))
        return false;
    CopyRecord(draft);
    return true;
}

bool LInvoice::LoadFromOrder(LProfile& profile, const char* key) {
    LOrder order;
    if (!profile.GetOrders().Open(order, key))
        return false;
    CopyTextField(*this, order, "Customer");
    CopyTextField(*this, order, "Date");
    int terms = order.GetInt("PaymentTerms", kPaymentTermsOnAccount);
    bool knownTerms = terms == 0 || terms == kPaymentTermsCashOnDelivery;
    SetInt("PaymentTerms", knownTerms ? terms : kPaymentTermsOnAccount);
    SetInt("PaymentTermsDays", order.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
    SetInt("TaxRate", order.GetInt("TaxRate", 0));
    for (const char* field : {"SalesPerson", "Address", "ShippingAddress", "CustomerPO", "ShipBy",
                              "TrackingRef", "Notes", "NotesIternal"})
        CopyTextField(*this, order, field);
    CopyLines(*this, order, profile);
    SetString("OrderNumber", key);
    CopyTextField(*this, order, "QuoteNumber");
    return true;
}

bool LInvoice::LoadFromQuote(LProfile& profile, const char* key) {
    LQuote quote;
    if (!profile.GetQuotes().Open(quote, key))
        return false;
    CopyTextField(*this, quote, "Customer");
    SetInt("TaxRate", quote.GetInt("TaxRate", 0));
    for (const char* field : {"SalesPerson", "Address", "ShippingAddress", "Notes", "NotesIternal"})
        CopyTextField(*this, quote, field);
    SetInt("PaymentTerms", kPaymentTermsOnAccount);
    SetInt("PaymentTermsDays", kDefaultPaymentTermsDays);
    CopyLines(*this, quote, profile);
    SetString("QuoteNumber", key);
    return true;
}

bool LOrderLoadFromQuote(LProfile& profile, LOrder& order, const char* key) {
    LQuote quote;
    if (!profile.GetQuotes().Open(quote, key))
        return false;
    char name[kLFixedBufferSize];
    quote.GetString("Customer", "", name);
    order.SetString("Customer", name);
    // The customer's terms when it exists; else the order's defaults apply.
    LRecord customer;
    if (name[0] && List(profile, kLListCustomers).Open(customer, name)) {
        const int terms = customer.GetInt("PaymentTerms", kPaymentTermsOnAccount);
        order.SetInt("PaymentTerms", terms == 0 || terms == kPaymentTermsCashOnDelivery
                                         ? terms
                                         : kPaymentTermsOnAccount);
        order.SetInt("PaymentTermsDays",
                     customer.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
        customer.Invalidate();
    }
    order.SetInt("TaxRate", quote.GetInt("TaxRate", 0));
    for (const char* field :
         {"Date", "SalesPerson", "Address", "ShippingAddress", "Notes", "NotesIternal"})
        CopyTextField(order, quote, field);
    CopyLines(order, quote, profile, true);
    order.SetString("QuoteNumber", key);
    return true;
}
