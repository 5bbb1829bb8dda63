#include "app/data/ProcessChangeCurrencyFormat.h"

#include "app/data/LCurrencyTables.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LKeptDocumentAmounts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LList.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LStringFunctions.h"
#include "llib/gen/LStringList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kChangingStatus = "通貨のフォーマットを変更...";
constexpr const char* kAmountsField = "InvoiceAmounts";
constexpr const char* kAmountRefundedField = "AmountRefunded";
constexpr const char* kValueField = "Value";
constexpr const char* kValueDigitsField = "ValueDigits";
constexpr const char* kCurrencyDigitsField = "CurrencyDigits";
constexpr const char* kStatementMinField = "AutoStatementMin";
constexpr const char* kUnfinishedText =
    "桁数の変更を元に戻せなかったため、書き込めるようになりしだい、次の操作で変更を終えます。";
constexpr const char* kPendingText = "前回の桁数の変更がまだ終わっていません。ディスクの空きを確か"
                                     "めてから、もう一度お試しください。";
constexpr const char* kChangedMeanwhileText =
    "通貨の桁数が他の操作で変更されました。設定を開き直してから、もう一度お試しください。";
// "AmountRefunded" of an invoice whose refunds are to be rebuilt: not an amount.
constexpr long long kAmountRefundedUnknown = -1;
constexpr size_t kAmountTextSize = 32;

// How the records of a list hold money.
enum class ListKind {
    kItems,     // "Value" in "ValueDigits"
    kCustomers, // balances
    kDocuments, // totals, taxes, shipping, allocations and lines
    kPayments,  // the amount and its allocation
};

// The amounts of one list. A recorded document keeps being computed in the digits it was
// recorded in.
struct AmountList {
    const char* pszStatus;
    const char* pszList;
    ListKind kind;
    bool recorded = false;
};

constexpr AmountList kAmountLists[] = {
    {"品目一覧", kLListItems, ListKind::kItems},
    {"取引先一覧", kLListCustomers, ListKind::kCustomers},
    {"請求書一覧", kLListInvoices, ListKind::kDocuments, true},
    {"請求書の下書き", kLListInvoicesDrafts, ListKind::kDocuments},
    {"定期請求書", kLListInvoicesRecurring, ListKind::kDocuments},
    {"見積書一覧", kLListQuotes, ListKind::kDocuments, true},
    {"見積書の下書き", kLListQuotesDrafts, ListKind::kDocuments},
    {"注文書一覧", kLListOrders, ListKind::kDocuments, true},
    {"注文書の下書き", kLListOrdersDrafts, ListKind::kDocuments},
    {"定期注文書", kLListOrdersRecurring, ListKind::kDocuments},
    {"貸方票一覧", kLListCreditNotes, ListKind::kDocuments, true},
    {"貸方票の下書き", kLListCreditNotesDrafts, ListKind::kDocuments},
    {"入金一覧", kLListPayments, ListKind::kPayments},
};
constexpr size_t kListCount = sizeof kAmountLists / sizeof kAmountLists[0];

// The plain amounts of each kind of record.
constexpr const char* kCustomerAmounts[] = {"Balance", "OpeningBalance"};
constexpr const char* kDocumentAmounts[] = {"Total", "AmountPaid", kAmountRefundedField,
                                            "ShippingCosts", "RecordDiscountAmount"};
constexpr const char* kPaymentAmountField = "Amount";
constexpr const char* kPaymentAmounts[] = {kPaymentAmountField};

// Whether name is prefix, a number and suffix ("Item12UnitValue").
bool IsNumberedField(const char* name, const char* prefix, const char* suffix) {
    size_t length = strlen(prefix);
    if (strncmp(name, prefix, length) != 0)
        return false;
    const char* p = name + length;
    if (*p < '0' || *p > '9')
        return false;
    while (*p >= '0' && *p <= '9')
        ++p;
    return strcmp(p, suffix) == 0;
}

// The amount of a line's tax text, written with separators ("1,234") or plainly.
bool ReadAmountText(const char* text, long long& amount) {
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = *p == '-';
    amount = 0;
    bool any = false;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9')
            continue;
        any = true;
        if (__builtin_mul_overflow(amount, 10LL, &amount) ||
            __builtin_add_overflow(amount, *p - '0', &amount))
            return false;
    }
    if (negative)
        amount = -amount;
    return any;
}

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

enum RescaleOutcome : int {
    kRescaled,
    kNothingToRescale,
    kAmountTooLarge,
};

// Moves amounts from one number of digits to another. An amount in minor units is
// multiplied by 10 for each digit more and divided by 10, truncating toward zero, for each
// digit less. A price keeps its value (Price).
class Rescaler {
public:
    Rescaler(int currentDigits, int newDigits)
        : m_iCurrentDigits(currentDigits), m_iNewDigits(newDigits) {}

    bool Amount(long long value, long long& out) const {
        return Shift(value, m_iNewDigits - m_iCurrentDigits, out);
    }

    RescaleOutcome Record(LRecord& record, const AmountList& list) const {
        Changes changes;
        bool fits = true;
        const bool keepsAmounts = list.recorded && (CutsComputedAmounts(record) ||
                                                    LKeptAmountsHold(record, m_iCurrentDigits));
        switch (list.kind) {
        case ListKind::kItems:
            fits = Price(record, kValueField, kValueDigitsField, changes);
            break;
        case ListKind::kCustomers:
            fits = PlainAmounts(record, kCustomerAmounts, changes);
            break;
        case ListKind::kDocuments:
            fits = PlainAmounts(record, kDocumentAmounts, changes) &&
                   AllocationList(record, changes) && DocumentFields(record, changes);
            if (list.recorded)
                RoundingDigits(record, changes);
            break;
        case ListKind::kPayments:
            fits = record.TestFieldExists(kAmountsField)
                       ? PaymentAmount(record, changes) && AllocationList(record, changes)
                       : PlainAmounts(record, kPaymentAmounts, changes);
            break;
        }
        if (!fits)
            return kAmountTooLarge;
        for (const auto& [name, value] : changes) {
            if (value)
                record.SetString(name.c_str(), value->c_str());
            else
                record.DeleteField(name.c_str());
        }
        if (changes.empty())
            return kNothingToRescale;
        if (keepsAmounts)
            LKeptAmountsMark(record, m_iNewDigits);
        else if (list.recorded)
            record.DeleteField(kLKeptAmountsField);
        return kRescaled;
    }

private:
    // A field's new text, or none: the field goes.
    using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

    static bool Shift(long long value, int shift, long long& out) {
        long long factor = 1;
        for (int i = 0; i < std::abs(shift); ++i)
            factor *= 10;
        if (shift >= 0)
            return !__builtin_mul_overflow(value, factor, &out);
        out = value / factor;
        return true;
    }
    static std::string Text(long long value) {
        char text[kAmountTextSize];
        tplsnprintf(text, sizeof text, "%lld", value);
        return text;
    }
    bool Rescale(const char* name, long long value, Changes& changes) const {
        long long rescaled;
        if (!Amount(value, rescaled))
            return false;
        changes.emplace_back(name, Text(rescaled));
        return true;
    }

    template <size_t N>
    bool PlainAmounts(const LRecord& record, const char* const (&fields)[N],
                      Changes& changes) const {
        for (const char* field : fields) {
            if (!record.TestFieldExists(field))
                continue;
            long long value = record.GetInt64(field, 0);
            if (strcmp(field, kAmountRefundedField) == 0 && value == kAmountRefundedUnknown)
                continue;
            if (!Rescale(field, value, changes))
                return false;
        }
        return true;
    }

    // A payment is the sum of its parts: what it applies to each invoice and what it leaves
    // unapplied, each cut on its own. So one that settled its invoices still applies all of
    // itself to them, and no unapplied rest comes of cut digits the customer never paid.
    bool PaymentAmount(const LRecord& record, Changes& changes) const {
        if (!record.TestFieldExists(kPaymentAmountField))
            return true;
        long long unapplied = record.GetInt64(kPaymentAmountField, 0), amount = 0, part;
        LStringLongTemplate<char> amounts;
        record.GetString(kAmountsField, "", amounts);
        for (LCommaSeparatedListIteratorTemplate<char> it(amounts); !it.IsFinished(); it.Next()) {
            const long long applied = ttoi64template(it.GetItem().c_str());
            if (!LMoneySubtract(unapplied, applied) || !Amount(applied, part) ||
                !LMoneyAdd(amount, part))
                return false;
        }
        if (!Amount(unapplied, part) || !LMoneyAdd(amount, part))
            return false;
        changes.emplace_back(kPaymentAmountField, Text(amount));
        return true;
    }

    bool AllocationList(const LRecord& record, Changes& changes) const {
        if (!record.TestFieldExists(kAmountsField))
            return true;
        LStringLongTemplate<char> amounts, rescaled;
        record.GetString(kAmountsField, "", amounts);
        for (LCommaSeparatedListIteratorTemplate<char> it(amounts); !it.IsFinished(); it.Next()) {
            long long amount;
            if (!Amount(ttoi64template(it.GetItem().c_str()), amount))
                return false;
            LCommaSeparatedListAppend(rescaled, Text(amount).c_str());
        }
        changes.emplace_back(kAmountsField, rescaled.c_str());
        return true;
    }

    // The taxes ("TaxAmount<n>", "TaxAmountCombined<n>") and each line's tax
    // ("Item<n>VATAmount", when it holds one) and unit value.
    bool DocumentFields(const LRecord& record, Changes& changes) const {
        for (const LRecordField* field = record.GetFields().GetFirst(); field;
             field = field->pNext) {
            if (field->bDeleted)
                continue;
            const char* name = field->szName;
            if (IsNumberedField(name, "TaxAmount", "") ||
                IsNumberedField(name, "TaxAmountCombined", "")) {
                if (!Rescale(name, record.GetInt64(name, 0), changes))
                    return false;
            } else if (IsNumberedField(name, "Item", "VATAmount")) {
                long long amount;
                if (ReadAmountText(field->GetValue().c_str(), amount) &&
                    !Rescale(name, amount, changes))
                    return false;
            } else if (IsNumberedField(name, "Item", "UnitValue")) {
                std::string digits = std::string(name) + "Digits";
                if (!Price(record, name, digits.c_str(), changes))
                    return false;
            }
        }
        return true;
    }

    // A price (an item's value, a line's unit value) is in the currency's digits when its
    // digits field is absent or holds them, else in its own. It keeps its value: one with
    // fewer digits than the new ones is brought up to them; one in the currency's digits
    // that the new ones cannot hold keeps the fewest digits of its own that hold it, so that
    // a price raised by one change comes back as it was by the change back.
    bool Price(const LRecord& record, const char* valueField, const char* digitsField,
               Changes& changes) const {
        if (!record.TestFieldExists(valueField))
            return true;
        const long long value = record.GetInt64(valueField, 0);
        const bool hasDigits = record.TestFieldExists(digitsField);
        const int stored = record.GetInt(digitsField, -1);
        const bool currencyDigits = stored < 0 || stored == m_iCurrentDigits;
        const int digits = currencyDigits ? m_iCurrentDigits : stored;
        if (digits <= m_iNewDigits) {
            if (digits == m_iNewDigits)
                return true;
            long long raised;
            if (!Shift(value, m_iNewDigits - digits, raised))
                return false;
            changes.emplace_back(valueField, Text(raised));
            if (hasDigits)
                changes.emplace_back(digitsField, Text(m_iNewDigits));
            return true;
        }
        if (!currencyDigits)
            return true;
        int kept = m_iNewDigits;
        while (kept < digits && !IsWholeIn(value, digits - kept))
            ++kept;
        if (kept == digits && hasDigits)
            return true;
        long long shifted;
        Shift(value, kept - digits, shifted);
        changes.emplace_back(valueField, Text(shifted));
        if (hasDigits || kept != m_iNewDigits)
            changes.emplace_back(digitsField, Text(kept));
        return true;
    }

    // Whether value is a whole number of 10^digits.
    static bool IsWholeIn(long long value, int digits) {
        long long factor = 1;
        for (int i = 0; i < digits; ++i)
            factor *= 10;
        return value % factor == 0;
    }

    // Whether fewer digits cut the document's total or one of its taxes: the document then
    // keeps what the change stores until its lines change (LKeptDocumentAmounts.h).
    bool CutsComputedAmounts(const LRecord& record) const {
        if (m_iNewDigits >= m_iCurrentDigits)
            return false;
        const int cut = m_iCurrentDigits - m_iNewDigits;
        for (const LRecordField* field = record.GetFields().GetFirst(); field;
             field = field->pNext) {
            const char* name = field->szName;
            if (!field->bDeleted &&
                (strcmp(name, "Total") == 0 || IsNumberedField(name, "TaxAmount", "") ||
                 IsNumberedField(name, "TaxAmountCombined", "")) &&
                !IsWholeIn(record.GetInt64(name, 0), cut))
                return true;
        }
        return false;
    }

    // A recorded document keeps its amounts computed in the digits it was recorded in: the
    // currency's digits it has no use for (LQVItemCollection::GetAmountRoundingDigits) grow
    // with the currency's and shrink with them, and go at none.
    void RoundingDigits(const LRecord& record, Changes& changes) const {
        const int rounding = std::clamp(record.GetInt(kLAmountRoundingDigitsField, 0), 0,
                                        kLMaxAmountRoundingDigits) +
                             m_iNewDigits - m_iCurrentDigits;
        if (rounding > 0)
            changes.emplace_back(kLAmountRoundingDigitsField, Text(rounding));
        else if (record.TestFieldExists(kLAmountRoundingDigitsField))
            changes.emplace_back(kLAmountRoundingDigitsField, std::nullopt);
    }

    int m_iCurrentDigits;
    int m_iNewDigits;
};

// One rewritten record: the fields the rewrite changed, with their values before (absent
// ones absent from original).
struct UndoRecord {
    UndoRecord* pNext = nullptr;
    const char* pszList;
    LStringLongTemplate<char> key;
    LRecord original;
    std::vector<std::string> changed;
};

enum WriteOutcome : int {
    kWritten,
    kSkipped, // the record went away, or had nothing to rewrite
    kWriteFailed,
};

// The fields of after that before did not hold or held otherwise, and those after lost.
std::vector<std::string> ChangedFields(const LRecord& before, const LRecord& after) {
    std::vector<std::string> changed;
    for (const LRecordField* field = after.GetFields().GetFirst(); field; field = field->pNext) {
        if (field->bDeleted)
            continue;
        LStringLongTemplate<char> old;
        if (before.TestFieldExists(field->szName)) {
            before.GetString(field->szName, "", old);
            if (strcmp(old.c_str(), field->GetValue().c_str()) == 0)
                continue;
        }
        changed.emplace_back(field->szName);
    }
    for (const LRecordField* field = before.GetFields().GetFirst(); field; field = field->pNext)
        if (!field->bDeleted && !after.TestFieldExists(field->szName))
            changed.emplace_back(field->szName);
    return changed;
}

// The records rewritten so far, newest first, so that a failed run can put them back. A
// record's rescale runs once for the intent: a second run after a crash passes over the
// records the first one rewrote (they hold its mark).
class RewriteJournal {
public:
    explicit RewriteJournal(LOperationIntent& intent) : m_intent(intent) {}

    // Runs modify (LRecord&) → RescaleOutcome on the record of key under its lock, keeping
    // what the fields it changes held. A missing record is made only when create, and only
    // an option record (create) is written as often as it is run.
    template <class Modify>
    WriteOutcome Write(const LProfile& profile, const char* listName, const char* key, bool create,
                       Modify modify) {
        UndoRecord* undo = new UndoRecord;
        undo->pszList = listName;
        undo->key = key;
        bool skipped = false, ran = false;
        auto change = [&](LRecord& record) {
            ran = true;
            skipped = !create && !record.GetFields().GetFirst();
            if (skipped)
                return false;
            undo->original.ClearFields();
            undo->original.CopyRecord(record);
            RescaleOutcome outcome = modify(record);
            skipped = outcome == kNothingToRescale;
            undo->changed = ChangedFields(undo->original, record);
            return outcome == kRescaled;
        };
        LFileStoreListBase list = List(profile, listName);
        bool written = create ? list.Update(key, change) : m_intent.UpdateOnce(list, key, change);
        if (written && ran) {
            m_records.AddHead(undo);
            return kWritten;
        }
        delete undo;
        // Rewritten by an earlier run.
        if (written)
            return kWritten;
        return skipped ? kSkipped : kWriteFailed;
    }

    // Puts the kept fields back, newest first. False when a record could not be written: it
    // keeps the change and the intent's mark, so the intent must stay for the next run.
    bool RollBack(const LProfile& profile, LProcessInterface& process) {
        bool all = true;
        for (UndoRecord* undo = m_records.GetFirst(); undo; undo = undo->pNext) {
            bool restored = List(profile, undo->pszList).Update(undo->key, [&](LRecord& record) {
                m_intent.Unmark(record);
                for (const std::string& name : undo->changed) {
                    if (undo->original.TestFieldExists(name.c_str())) {
                        LStringLongTemplate<char> value;
                        undo->original.GetString(name.c_str(), "", value);
                        record.SetString(name.c_str(), value.c_str());
                    } else {
                        record.DeleteField(name.c_str());
                    }
                }
                return true;
            });
            if (!restored) {
                process.SetErrorF("%s/%s を元に戻せませんでした。", undo->pszList,
                                  undo->key.c_str());
                all = false;
            }
        }
        m_records.Clear();
        return all;
    }

private:
    LOperationIntent& m_intent;
    LList<UndoRecord> m_records;
};

// Progress over both passes, within 0 to 1.
class Progress {
public:
    Progress(LProcessInterface& process, size_t records) : m_process(process) {
        m_total = 2.0 * static_cast<double>(std::max<size_t>(records, 1));
    }
    void Step() {
        ++m_done;
        m_process.SetProgress(std::min(1.0, m_done / m_total));
    }

private:
    LProcessInterface& m_process;
    double m_total;
    double m_done = 0;
};

size_t CountRecords(const LProfile& profile) {
    size_t count = 0;
    for (const AmountList& list : kAmountLists) {
        LFile::FolderIterator listing;
        for (bool more = listing.Open(List(profile, list.pszList).GetListFolder(), "*.dat"); more;
             more = listing.Next())
            ++count;
    }
    return count;
}

bool IsValidDigits(int digits) {
    return digits >= 0 && digits <= kLMaxCurrencyDigits;
}

// The first pass: every record is read and every amount checked; nothing is written.
LProcessResult CheckAll(LProcessInterface& process, const LProfile& profile,
                        const Rescaler& rescaler, LStringListTemplate<char> (&keys)[kListCount],
                        Progress& progress) {
    LProcessResult result = kLProcessDone;
    for (size_t i = 0; i < kListCount && result == kLProcessDone; ++i) {
        const AmountList& list = kAmountLists[i];
        process.SetStatus(list.pszStatus, 1);
        LForEachRecord<LRecord>(List(profile, list.pszList), [&](LRecord& record) {
            if (process.IsToStop()) {
                result = kLProcessStopped;
                return false;
            }
            LRecord scratch;
            scratch.CopyRecord(record);
            if (rescaler.Record(scratch, list) == kAmountTooLarge) {
                process.SetErrorF("%s「%s」の金額は、桁数を変更すると大きすぎます。",
                                  list.pszStatus, record.GetPrimaryKey());
                result = kLProcessFailed;
                return false;
            }
            keys[i].Add(record.GetPrimaryKey());
            progress.Step();
            return true;
        });
    }
    return result;
}

// The keys of every list, for a run finished after a crash (its check passed before).
void CollectKeys(const LProfile& profile, LStringListTemplate<char> (&keys)[kListCount]) {
    for (size_t i = 0; i < kListCount; ++i) {
        LForEachRecord<LRecord>(List(profile, kAmountLists[i].pszList), [&](LRecord& record) {
            keys[i].Add(record.GetPrimaryKey());
            return true;
        });
    }
}

// The intent of a change: the digits before and after, and the rescaled statement minimum.
constexpr const char* kOperationField = "Operation";
constexpr const char* kChangeOperation = "ChangeCurrencyFormat";
constexpr const char* kCurrentDigitsField = "CurrentDigits";
constexpr const char* kNewDigitsField = "NewDigits";

// The second pass: the records, then the option records.
bool RewriteAll(LProcessInterface& process, const LProfile& profile, const Rescaler& rescaler,
                const LStringListTemplate<char> (&keys)[kListCount], int newDigits,
                int statementMin, RewriteJournal& journal, Progress& progress) {
    for (size_t i = 0; i < kListCount; ++i) {
        const AmountList& list = kAmountLists[i];
        process.SetStatus(list.pszStatus, 1);
        for (size_t k = 0; k < keys[i].GetCount(); ++k) {
            WriteOutcome outcome =
                journal.Write(profile, list.pszList, keys[i][k], false,
                              [&](LRecord& record) { return rescaler.Record(record, list); });
            if (outcome == kWriteFailed) {
                process.SetErrorF("%s「%s」を書き込めませんでした。", list.pszStatus, keys[i][k]);
                return false;
            }
            progress.Step();
        }
    }
    struct OptionValue {
        const char* pszRecord;
        const char* pszField;
        int iValue;
    } options[] = {{kLCompanyOptionsRecord, kStatementMinField, statementMin},
                   {kLOptionsRecord, kCurrencyDigitsField, newDigits}};
    for (const OptionValue& option : options) {
        WriteOutcome outcome =
            journal.Write(profile, kLListMisc, option.pszRecord, true, [&option](LRecord& record) {
                record.SetInt(option.pszField, option.iValue);
                return kRescaled;
            });
        if (outcome != kWritten) {
            process.SetErrorF("%s を書き込めませんでした。", option.pszRecord);
            return false;
        }
    }
    return true;
}

// Fewer digits cut each amount on its own, so a sum stored beside its parts can come to a
// unit more than they do: a customer's balance beside its documents, an invoice's paid
// amount beside its allocations. Those that agreed with their parts before the change are
// named in the intent ("SumCustomers", "SumInvoices", a key a line) and summed again from
// the rescaled parts after it; those that did not are left rescaled as they are.
constexpr const char* kSumCustomersField = "SumCustomers";
constexpr const char* kSumInvoicesField = "SumInvoices";
// The customers whose "OldestDue" agreed with their invoices: a cut total may settle one.
constexpr const char* kSumDuesField = "SumDues";

std::vector<std::string> Lines(const char* text) {
    std::vector<std::string> lines;
    for (const char* at = text; *at;) {
        const char* end = strchr(at, '\n');
        lines.emplace_back(at, end ? size_t(end - at) : strlen(at));
        if (!end)
            break;
        at = end + 1;
    }
    return lines;
}

// What the invoice's allocations pay of it, whatever its cache says.
long long AllocatedPaid(LProfile& profile, const LInvoice& invoice) {
    LInvoice rebuilt;
    rebuilt.CopyRecord(invoice);
    rebuilt.SetKeys(invoice.GetPrimaryKey(), "");
    rebuilt.DeleteField("AmountPaid");
    return rebuilt.GetAmountPaid(profile);
}

// Each customer's documents and opening balance (refunds raising it), for the customers of
// keys; fits is false where the sum leaves 64 bits.
std::vector<LCustomerFigures> CustomerSums(LProfile& profile,
                                           const std::vector<std::string>& keys) {
    std::vector<LCustomerFigures> figures;
    LCustomersCalculateFigures(profile, keys, true, figures);
    for (size_t i = 0; i < keys.size(); ++i) {
        LRecord customer;
        figures[i].fits = figures[i].fits &&
                          List(profile, kLListCustomers).Open(customer, keys[i].c_str()) &&
                          LMoneyAdd(figures[i].balance, customer.GetInt64("OpeningBalance", 0));
    }
    return figures;
}

// Names in arguments the customers and invoices whose sums agree with their parts now, and
// the customers whose oldest due date agrees with their invoices.
void NameAgreeingSums(LProfile& profile, const LStringListTemplate<char> (&keys)[kListCount],
                      LRecord& arguments) {
    std::string customers, invoices, dues;
    for (size_t i = 0; i < kListCount; ++i) {
        const AmountList& list = kAmountLists[i];
        if (list.kind == ListKind::kCustomers) {
            std::vector<std::string> names;
            for (size_t k = 0; k < keys[i].GetCount(); ++k)
                names.emplace_back(keys[i][k]);
            const std::vector<LCustomerFigures> sums = CustomerSums(profile, names);
            for (size_t k = 0; k < names.size(); ++k) {
                LRecord customer;
                if (!List(profile, list.pszList).Open(customer, names[k].c_str()))
                    continue;
                if (sums[k].fits && customer.GetInt64("Balance", 0) == sums[k].balance)
                    customers += names[k] + "\n";
                char due[kLFixedBufferSize];
                customer.GetString("OldestDue", "", due);
                if (strcmp(due, sums[k].szOldestDue) == 0)
                    dues += names[k] + "\n";
            }
        } else if (strcmp(list.pszList, kLListInvoices) == 0) {
            for (size_t k = 0; k < keys[i].GetCount(); ++k) {
                LInvoice invoice;
                if (profile.GetInvoices().Open(invoice, keys[i][k]) &&
                    invoice.TestFieldExists("AmountPaid") &&
                    invoice.GetInt64("AmountPaid", 0) == AllocatedPaid(profile, invoice))
                    invoices += std::string(keys[i][k]) + "\n";
            }
        }
    }
    arguments.SetString(kSumCustomersField, customers.c_str());
    arguments.SetString(kSumInvoicesField, invoices.c_str());
    arguments.SetString(kSumDuesField, dues.c_str());
}

// Sums the named customers and invoices again from their rescaled parts; running it again
// changes nothing.
void SumAgain(LProfile& profile, const LRecord& arguments) {
    LStringLongTemplate<char> text;
    arguments.GetString(kSumInvoicesField, "", text);
    for (const std::string& key : Lines(text.c_str())) {
        LInvoice invoice;
        if (!profile.GetInvoices().Open(invoice, key.c_str()))
            continue;
        const long long paid = AllocatedPaid(profile, invoice);
        invoice.Invalidate();
        profile.GetInvoices().Update(key.c_str(), [paid](LRecord& record) {
            if (!record.GetFields().GetFirst() || record.GetInt64("AmountPaid", 0) == paid)
                return false;
            record.SetInt64("AmountPaid", paid);
            return true;
        });
    }
    arguments.GetString(kSumCustomersField, "", text);
    const std::vector<std::string> customers = Lines(text.c_str());
    const std::vector<LCustomerFigures> sums = CustomerSums(profile, customers);
    for (size_t k = 0; k < customers.size(); ++k) {
        if (!sums[k].fits)
            continue;
        List(profile, kLListCustomers).Update(customers[k].c_str(), [&](LRecord& record) {
            if (!record.GetFields().GetFirst() || record.GetInt64("Balance", 0) == sums[k].balance)
                return false;
            record.SetInt64("Balance", sums[k].balance);
            return true;
        });
    }
    arguments.GetString(kSumDuesField, "", text);
    const std::vector<std::string> dued = Lines(text.c_str());
    const std::vector<LCustomerFigures> dues = CustomerSums(profile, dued);
    for (size_t k = 0; k < dued.size(); ++k)
        List(profile, kLListCustomers).Update(dued[k].c_str(), [&](LRecord& record) {
            char stored[kLFixedBufferSize];
            record.GetString("OldestDue", "", stored);
            if (!record.GetFields().GetFirst() || strcmp(stored, dues[k].szOldestDue) == 0)
                return false;
            record.SetString("OldestDue", dues[k].szOldestDue);
            return true;
        });
}

enum class StoredDigits { kAsRead, kAlreadyNew, kChangedMeanwhile };

// The digits the job was given were read before the business was held: another process, or
// the finish of a change left half done, may have changed them since. Rescaling from stale
// digits would rescale every amount twice. Digits stored outside the list the settings offer
// are taken as the nearest of them. Already at the new digits, the job takes them and the
// stored statement minimum.
StoredDigits CompareStoredDigits(LProcessInterface& process, LProfile& profile,
                                 ProcessChangeCurrencyFormat& job) {
    LRecord options, company;
    LOptionRecordOpen(profile, options, kLOptionsRecord);
    const int stored = LProfileCurrencyDigitsOf(options);
    if (stored != job.iNewDigits || stored == job.iCurrentDigits)
        return std::clamp(stored, 0, kCurrencyDigitsCount - 1) == job.iCurrentDigits
                   ? StoredDigits::kAsRead
                   : StoredDigits::kChangedMeanwhile;
    LOptionRecordOpen(profile, company, kLCompanyOptionsRecord);
    job.iCurrentDigits = stored;
    job.iStatementMin = LOptionGetInt(company, kLCompanyOptionsRecord, kStatementMinField);
    profile.Reload();
    process.SetProgress(1);
    return StoredDigits::kAlreadyNew;
}

} // namespace

LProcessResult Process(LProcessInterface& process, ProcessChangeCurrencyFormat& job) {
    LProfile& profile = *job.pProfile;
    process.SetStatus(kChangingStatus, 0);
    // The direction, and the statement minimum in the new digits.
    if (!IsValidDigits(job.iCurrentDigits) || !IsValidDigits(job.iNewDigits)) {
        process.SetErrorF("通貨の桁数 %d は使えません。", job.iNewDigits);
        return kLProcessFailed;
    }
    Rescaler rescaler(job.iCurrentDigits, job.iNewDigits);
    long long statementMin;
    if (!rescaler.Amount(job.iStatementMin, statementMin) || statementMin > INT_MAX ||
        statementMin < INT_MIN) {
        process.SetErrorF("%s の金額は、桁数を変更すると大きすぎます。", kStatementMinField);
        return kLProcessFailed;
    }
    // A change left half done goes first; one that still cannot end blocks another.
    const bool leftBefore = ProcessChangeCurrencyFormatIsUnfinished(profile);
    LQVFinishInterruptedOperations(profile);
    if (leftBefore && ProcessChangeCurrencyFormatIsUnfinished(profile)) {
        process.SetError(kPendingText);
        return kLProcessFailed;
    }
    // No other change runs meanwhile: an amount recorded in the old digits would stay so.
    const LBusinessHold hold(profile);
    if (!hold.IsHeld()) {
        process.SetError(kLBusinessBusyText);
        return kLProcessFailed;
    }
    switch (CompareStoredDigits(process, profile, job)) {
    case StoredDigits::kAsRead:
        break;
    case StoredDigits::kAlreadyNew:
        return kLProcessDone;
    case StoredDigits::kChangedMeanwhile:
        process.SetError(kChangedMeanwhileText);
        return kLProcessFailed;
    }
    // Every record is read and checked first, then every record is rewritten.
    LStringListTemplate<char> keys[kListCount];
    Progress progress(process, job.iNewDigits != job.iCurrentDigits ? CountRecords(profile) : 0);
    if (job.iNewDigits != job.iCurrentDigits) {
        LProcessResult checked = CheckAll(process, profile, rescaler, keys, progress);
        if (checked != kLProcessDone)
            return checked;
    }
    if (process.IsToStop())
        return kLProcessStopped;
    // The new digits and the statement minimum after the last record. A run cut short by a
    // crash is finished by ProcessChangeCurrencyFormatFinish.
    LRecord arguments;
    arguments.SetString(kOperationField, kChangeOperation);
    arguments.SetInt(kCurrentDigitsField, job.iCurrentDigits);
    arguments.SetInt(kNewDigitsField, job.iNewDigits);
    arguments.SetInt(kStatementMinField, static_cast<int>(statementMin));
    if (job.iNewDigits < job.iCurrentDigits)
        NameAgreeingSums(profile, keys, arguments);
    LOperationIntent intent;
    if (!intent.Begin(profile, arguments)) {
        process.SetErrorF("%s を書き込めませんでした。", kChangeOperation);
        return kLProcessFailed;
    }
    RewriteJournal journal(intent);
    if (!RewriteAll(process, profile, rescaler, keys, job.iNewDigits,
                    static_cast<int>(statementMin), journal, progress)) {
        // Half a change cannot stay: what could not be put back is carried forward by the
        // next operation (or the next try) once the disk takes writes again.
        if (journal.RollBack(profile, process))
            intent.End();
        else
            process.SetError(kUnfinishedText);
        return kLProcessFailed;
    }
    SumAgain(profile, arguments);
    intent.End();
    job.iCurrentDigits = job.iNewDigits;
    job.iStatementMin = static_cast<int>(statementMin);
    profile.Reload();
    process.SetProgress(1);
    return kLProcessDone;
}

bool ProcessChangeCurrencyFormatIsUnfinished(const LBusinessStore& business) {
    if (!LOperationJournalHasLeftIntent(business))
        return false;
    bool left = false;
    LOperationJournalForEachIntent(business, [&](const char* id) {
        LOperationIntent intent;
        LRecord arguments;
        char operation[kLFixedBufferSize] = {};
        if (intent.Adopt(business, id, arguments))
            arguments.GetString(kOperationField, "", operation);
        left = strcmp(operation, kChangeOperation) == 0;
        return !left;
    });
    return left;
}

bool ProcessChangeCurrencyFormatFinish(LProfile& profile, LOperationIntent& intent,
                                       const LRecord& arguments) {
    char operation[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kChangeOperation) != 0)
        return false;
    int currentDigits = arguments.GetInt(kCurrentDigitsField, -1);
    int newDigits = arguments.GetInt(kNewDigitsField, -1);
    if (!IsValidDigits(currentDigits) || !IsValidDigits(newDigits)) {
        intent.End();
        return true;
    }
    Rescaler rescaler(currentDigits, newDigits);
    LStringListTemplate<char> keys[kListCount];
    CollectKeys(profile, keys);
    LProcessInterfaceVoid process;
    Progress progress(process, 0);
    RewriteJournal journal(intent);
    // A record that cannot be written leaves the intent for the next finish.
    if (RewriteAll(process, profile, rescaler, keys, newDigits,
                   arguments.GetInt(kStatementMinField, 0), journal, progress)) {
        SumAgain(profile, arguments);
        intent.End();
        profile.Reload();
    }
    return true;
}
