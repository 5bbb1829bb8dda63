#include "app/data/ProcessChangeCurrencyFormat.h"

#include "app/data/LOperationJournal.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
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

namespace {

constexpr const char* kChangingStatus = "通貨のフォーマットを変更...";
constexpr const char* kAmountsField = "InvoiceAmounts";
constexpr const char* kAmountRefundedField = "AmountRefunded";
constexpr const char* kValueDigitsField = "ValueDigits";
constexpr const char* kCurrencyDigitsField = "CurrencyDigits";
constexpr const char* kStatementMinField = "AutoStatementMin";
// "AmountRefunded" of an invoice whose refunds are to be rebuilt: not an amount.
constexpr long long kAmountRefundedUnknown = -1;
constexpr size_t kAmountTextSize = 32;
// The fields one record of a list can have rewritten.
constexpr size_t kMaxTouchedFields = 5;

// The amounts of one list.
struct AmountList {
    const char* pszStatus;
    const char* pszList;
    const char* pszFields[3]; // plain amounts; unused slots are null
    bool bAmountList;         // "InvoiceAmounts"
    bool bValueDigits;        // "ValueDigits" takes the new digits
};

constexpr AmountList kAmountLists[] = {
    {"品目一覧", kLListItems, {"Value"}, false, true},
    {"取引先一覧", kLListCustomers, {"Balance"}, false, false},
    {"請求書一覧", kLListInvoices, {"Total", "AmountPaid", kAmountRefundedField}, false, false},
    {"見積書一覧", kLListQuotes, {"Total"}, false, false},
    {"注文書一覧", kLListOrders, {"Total"}, false, false},
    {"貸方票一覧", kLListCreditNotes, {"Total"}, true, false},
    {"入金一覧", kLListPayments, {"Amount"}, true, false},
};
constexpr size_t kListCount = sizeof kAmountLists / sizeof kAmountLists[0];

// The names of the fields a rewrite of one record touches.
struct TouchedFields {
    const char* pszNames[kMaxTouchedFields];
    size_t count;
};

TouchedFields TouchedBy(const AmountList& list) {
    TouchedFields touched{};
    for (const char* field : list.pszFields)
        if (field)
            touched.pszNames[touched.count++] = field;
    if (list.bAmountList)
        touched.pszNames[touched.count++] = kAmountsField;
    if (list.bValueDigits)
        touched.pszNames[touched.count++] = kValueDigitsField;
    return touched;
}

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

enum RescaleOutcome : int {
    kRescaled,
    kNothingToRescale,
    kAmountTooLarge,
};

// Moves amounts from one number of digits to another.
class Rescaler {
public:
    Rescaler(int currentDigits, int newDigits)
        : m_iShift(newDigits - currentDigits), m_iNewDigits(newDigits) {
        for (int i = 0; i < std::abs(m_iShift); ++i)
            m_factor *= 10;
    }

    bool Amount(long long value, long long& out) const {
        if (m_iShift >= 0)
            return !__builtin_mul_overflow(value, m_factor, &out);
        out = value / m_factor;
        return true;
    }

    RescaleOutcome Record(LRecord& record, const AmountList& list) const {
        bool changed = false;
        for (const char* field : list.pszFields) {
            if (!field || !record.TestFieldExists(field))
                continue;
            long long value = record.GetInt64(field, 0), rescaled;
            if (strcmp(field, kAmountRefundedField) == 0 && value == kAmountRefundedUnknown)
                continue;
            if (!Amount(value, rescaled))
                return kAmountTooLarge;
            record.SetInt64(field, rescaled);
            changed = true;
        }
        if (list.bAmountList && record.TestFieldExists(kAmountsField)) {
            LStringLongTemplate<char> amounts, rescaled;
            record.GetString(kAmountsField, "", amounts);
            for (LCommaSeparatedListIteratorTemplate<char> it(amounts); !it.IsFinished();
                 it.Next()) {
                long long amount;
                if (!Amount(ttoi64template(it.GetItem().c_str()), amount))
                    return kAmountTooLarge;
                char text[kAmountTextSize];
                tplsnprintf(text, sizeof text, "%lld", amount);
                LCommaSeparatedListAppend(rescaled, text);
            }
            record.SetString(kAmountsField, rescaled.c_str());
            changed = true;
        }
        if (list.bValueDigits) {
            record.SetInt(kValueDigitsField, m_iNewDigits);
            changed = true;
        }
        return changed ? kRescaled : kNothingToRescale;
    }

private:
    int m_iShift;
    int m_iNewDigits;
    long long m_factor = 1;
};

// One rewritten record and the touched fields as they were (absent ones absent).
struct UndoRecord {
    UndoRecord* pNext = nullptr;
    const char* pszList;
    LStringLongTemplate<char> key;
    TouchedFields touched;
    LRecord original;
};

enum WriteOutcome : int {
    kWritten,
    kSkipped, // the record went away, or had nothing to rewrite
    kWriteFailed,
};

// The records rewritten so far, newest first, so that a failed run can put them back. A
// record's rescale runs once for the intent: a second run after a crash passes over the
// records the first one rewrote (they hold its mark).
class RewriteJournal {
public:
    explicit RewriteJournal(LOperationIntent& intent) : m_intent(intent) {}

    // Runs modify (LRecord&) → RescaleOutcome on the record of key under its lock, keeping
    // the touched fields as they were first. A missing record is made only when create,
    // and only an option record (create) is written as often as it is run.
    template <class Modify>
    WriteOutcome Write(const LProfile& profile, const char* listName, const char* key,
                       const TouchedFields& touched, bool create, Modify modify) {
        UndoRecord* undo = new UndoRecord;
        undo->pszList = listName;
        undo->key = key;
        undo->touched = touched;
        bool skipped = false, ran = false;
        auto change = [&](LRecord& record) {
            ran = true;
            skipped = !create && !record.GetFields().GetFirst();
            if (skipped)
                return false;
            Keep(record, *undo);
            RescaleOutcome outcome = modify(record);
            skipped = outcome == kNothingToRescale;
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

    // Puts the kept fields back, newest first; a record that cannot be written is logged.
    void RollBack(const LProfile& profile, LProcessInterface& process) {
        for (UndoRecord* undo = m_records.GetFirst(); undo; undo = undo->pNext) {
            bool restored = List(profile, undo->pszList).Update(undo->key, [&](LRecord& record) {
                m_intent.Unmark(record);
                for (size_t i = 0; i < undo->touched.count; ++i) {
                    const char* name = undo->touched.pszNames[i];
                    if (undo->original.TestFieldExists(name)) {
                        LStringLongTemplate<char> value;
                        undo->original.GetString(name, "", value);
                        record.SetString(name, value.c_str());
                    } else {
                        record.DeleteField(name);
                    }
                }
                return true;
            });
            if (!restored)
                process.SetErrorF("%s/%s を元に戻せませんでした。", undo->pszList,
                                  undo->key.c_str());
        }
        m_records.Clear();
    }

private:
    static void Keep(const LRecord& record, UndoRecord& undo) {
        undo.original.ClearFields();
        for (size_t i = 0; i < undo.touched.count; ++i) {
            const char* name = undo.touched.pszNames[i];
            if (!record.TestFieldExists(name))
                continue;
            LStringLongTemplate<char> value;
            record.GetString(name, "", value);
            undo.original.SetString(name, value.c_str());
        }
    }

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
        TouchedFields touched = TouchedBy(list);
        for (size_t k = 0; k < keys[i].GetCount(); ++k) {
            WriteOutcome outcome =
                journal.Write(profile, list.pszList, keys[i][k], touched, false,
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
        TouchedFields touched{{option.pszField}, 1};
        WriteOutcome outcome = journal.Write(profile, kLListMisc, option.pszRecord, touched, true,
                                             [&option](LRecord& record) {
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
    LOperationIntent intent;
    if (!intent.Begin(profile, arguments)) {
        process.SetErrorF("%s を書き込めませんでした。", kChangeOperation);
        return kLProcessFailed;
    }
    RewriteJournal journal(intent);
    if (!RewriteAll(process, profile, rescaler, keys, job.iNewDigits,
                    static_cast<int>(statementMin), journal, progress)) {
        journal.RollBack(profile, process);
        intent.End();
        return kLProcessFailed;
    }
    intent.End();
    job.iCurrentDigits = job.iNewDigits;
    job.iStatementMin = static_cast<int>(statementMin);
    profile.Reload();
    process.SetProgress(1);
    return kLProcessDone;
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
        intent.End();
        profile.Reload();
    }
    return true;
}
