#include "app/data/LTaxRemoval.h"

#include "app/data/LCreditNoteApplication.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kOperationField = "Operation";
constexpr const char* kRemoveTaxOperation = "RemoveTaxFromDocuments";
constexpr const char* kNameField = "Name";
constexpr const char* kListField = "List";
constexpr const char* kKindField = "Kind";
constexpr const char* kSeparatelyField = "Separately";
// One line per changed document: key, customer and balance change, tab-separated.
constexpr const char* kDocumentsField = "Documents";
constexpr const char* kNoTaxName = "なし";
constexpr const char* kNoShippingTaxName = "無し";
constexpr int kDefaultSlotCount = 3;

struct DocumentList {
    const char* pszName;
    LTaxRemovalDocument type;
};
constexpr DocumentList kDocumentLists[] = {
    {kLListInvoices, kLTaxRemovalInvoice},
    {kLListOrders, kLTaxRemovalOrder},
    {kLListQuotes, kLTaxRemovalQuote},
    {kLListCreditNotes, kLTaxRemovalCreditNote},
};

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

// One set of per-tax amounts: by component or by combined tax.
struct SlotSet {
    const char* pszCount;
    const char* pszName;
    const char* pszAmount;
};
constexpr SlotSet kByComponent{"TaxAmountCount", "TaxAmountName", "TaxAmount"};
constexpr SlotSet kByCombined{"TaxAmountCountCombined", "TaxAmountNameCombined",
                              "TaxAmountCombined"};

// The number of the slot named name, 0 when none is.
int FindSlot(const LRecord& document, const SlotSet& set, const char* name) {
    const int count = document.GetInt(set.pszCount, kDefaultSlotCount);
    for (int i = 1; i <= count; ++i) {
        char slotName[kLFixedBufferSize];
        document.GetString(LNumberedField(set.pszName, i), "", slotName);
        if (slotName[0] && strcmp(slotName, name) == 0)
            return i;
    }
    return 0;
}

// Drops the slot named name from one set of per-tax amounts; the later slots move up.
bool DropSlot(LRecord& document, const SlotSet& set, const char* name) {
    const int dropped = FindSlot(document, set, name);
    if (!dropped)
        return false;
    const int count = document.GetInt(set.pszCount, kDefaultSlotCount);
    for (int i = dropped + 1; i <= count; ++i) {
        char slotName[kLFixedBufferSize], amount[kLFixedBufferSize];
        document.GetString(LNumberedField(set.pszName, i), "", slotName);
        document.GetString(LNumberedField(set.pszAmount, i), "", amount);
        document.SetString(LNumberedField(set.pszName, i - 1), slotName);
        document.SetString(LNumberedField(set.pszAmount, i - 1), amount);
    }
    document.DeleteField(LNumberedField(set.pszName, count));
    document.DeleteField(LNumberedField(set.pszAmount, count));
    document.SetInt(set.pszCount, count - 1);
    return true;
}

// The tax the document charged under name: the amount of its slot (by combined tax first,
// where a combined tax has one of its own); false when neither set has one.
bool ChargedTax(const LRecord& document, const char* name, long long& tax) {
    for (const SlotSet* set : {&kByCombined, &kByComponent})
        if (const int n = FindSlot(document, *set, name)) {
            tax = document.GetInt64(LNumberedField(set->pszAmount, n), 0);
            return true;
        }
    return false;
}

// Without a slot: the shipping's tax at its stored rate.
bool ShippingTax(const LQVItemCollectionRecord& document, long long shipping, long long& tax) {
    LQVDecimal rate, rate2;
    bool compound = false;
    document.GetShippingTaxRate(rate, rate2, compound);
    LTaxOptions taxOptions;
    return LCalculateTax(taxOptions, rate, rate2, shipping, false, compound, tax);
}

// The components of a combined definition ("A+B", "*A+B"); nothing for a simple tax.
void AddComponents(const char* definition, std::set<std::string>& components) {
    if (!strchr(definition, '+'))
        return;
    std::string text(definition[0] == '*' ? definition + 1 : definition);
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('+', at), text.size());
        if (end > at)
            components.insert(text.substr(at, end - at));
        at = end + 1;
    }
}

// A combined tax shown by its components has its part of each component's slot taken off
// them: what the document's stored rates charge each component before the tax left its
// lines and after. A slot left at nothing that no other tax charges goes.
bool LowerComponentSlots(LRecord& document, const std::set<std::string>& components,
                         const LQVTaxAmountMap& before, const LQVTaxAmountMap& after) {
    for (const std::string& component : components) {
        const int n = FindSlot(document, kByComponent, component.c_str());
        const auto* was = before.FindNode(component.c_str());
        if (!n || !was)
            continue;
        const auto* is = after.FindNode(component.c_str());
        long long part = was->value;
        long long amount = document.GetInt64(LNumberedField(kByComponent.pszAmount, n), 0);
        if ((is && !LMoneySubtract(part, is->value)) || !LMoneySubtract(amount, part))
            return false;
        if (amount == 0 && !is)
            DropSlot(document, kByComponent, component.c_str());
        else
            document.SetInt64(LNumberedField(kByComponent.pszAmount, n), amount);
    }
    return true;
}

// Whether a line (or the shipping) of that tax name and combined name is charged the removed
// tax: its name is the tax's whichever display is on; a document of an older form that named
// the combined tax only in the combined name is matched there where that name counts.
bool IsChargedTo(const char* taxName, const char* combinedName, const char* removed,
                 bool byTaxName) {
    return strcmp(taxName, removed) == 0 || (!byTaxName && strcmp(combinedName, removed) == 0);
}

struct Change {
    std::string customer;
    long long balanceChange = 0;
};

std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '\t' || c == '\n') {
            char code[4];
            tplsnprintf(code, sizeof code, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += char(strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string FormatChanges(const std::vector<std::string>& keys,
                          const std::map<std::string, Change>& changes) {
    std::string text;
    for (const std::string& key : keys) {
        const Change& change = changes.at(key);
        text += Escape(key) + "\t" + Escape(change.customer) + "\t" +
                std::to_string(change.balanceChange) + "\n";
    }
    return text;
}

void ParseChanges(const char* text, std::vector<std::string>& keys,
                  std::map<std::string, Change>& changes) {
    for (const char* at = text; *at;) {
        const char* end = strchr(at, '\n');
        std::string line(at, end ? size_t(end - at) : strlen(at));
        size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        if (tab1 != std::string::npos && tab2 != std::string::npos) {
            std::string key = Unescape(line.substr(0, tab1));
            Change change{Unescape(line.substr(tab1 + 1, tab2 - tab1 - 1)),
                          strtoll(line.c_str() + tab2 + 1, nullptr, 10)};
            keys.push_back(key);
            changes[key] = change;
        }
        if (!end)
            break;
        at = end + 1;
    }
}

// While it lives, the documents of a list are written without a flush each; it flushes the
// file system that holds them whole at its end, before the balances change and the intent
// ends. A writer killed meanwhile loses nothing (the files are in the page cache); a power
// cut may lose rewrites, never tear a file, and the intent runs them again.
class BatchFlush {
public:
    explicit BatchFlush(const char* folder) : m_folder(folder) {
        LFileMarkUnsyncedTree(m_folder.c_str());
    }
    ~BatchFlush() {
        LFileUnmarkUnsyncedTree(m_folder.c_str());
        LFileWaitForLaterCloses();
        const int descriptor = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return;
        syncfs(descriptor);
        close(descriptor);
    }
    BatchFlush(const BatchFlush&) = delete;
    BatchFlush& operator=(const BatchFlush&) = delete;

private:
    std::string m_folder;
};

bool ShowsSeparately(const LProfile& profile) {
    LRecord invoice;
    LOptionRecordOpen(profile, invoice, kLInvoiceOptionsRecord);
    return LOptionGetBool(invoice, kLInvoiceOptionsRecord, "DisplayCombinedTaxSeparately");
}

// The applications of a rewritten document follow it: a credit note gives up what it no
// longer holds, an invoice what its lowered total no longer takes; the invoices and the
// payments' unapplied credit show it. Each step finds nothing left to do a second time.
void FollowAllocations(LProfile& profile, LTaxRemovalDocument type, const char* key) {
    if (type == kLTaxRemovalCreditNote) {
        LCreditNote creditNote;
        if (profile.GetCreditNotes().Open(creditNote, key))
            LCreditNoteCutBackApplications(profile, creditNote);
    } else if (type == kLTaxRemovalInvoice) {
        LInvoice invoice;
        if (LInvoiceOpen(profile, invoice, key)) {
            LInvoiceGiveUpExcessAllocations(profile, invoice);
            invoice.Flush();
        }
    }
}

// The documents of one list under the intent: each rewritten (a second run finds nothing
// left to do), then each customer's balance once by the sum of its documents.
void RunRemoval(LProcessInterface& process, LProfile& profile, LOperationIntent& intent,
                LRecord& arguments, bool replay) {
    const int listIndex = arguments.GetInt(kListField, -1);
    if (listIndex < 0 || listIndex >= int(std::size(kDocumentLists))) {
        intent.End();
        return;
    }
    const DocumentList& documents = kDocumentLists[listIndex];
    char name[kLFixedBufferSize];
    arguments.GetString(kNameField, "", name);
    const auto kind = LTaxRemovalKind(arguments.GetInt(kKindField, kLTaxRemovalDeleted));
    const bool separately = arguments.GetBool(kSeparatelyField, true);
    LStringLongTemplate<char> text;
    arguments.GetString(kDocumentsField, "", text);
    std::vector<std::string> keys;
    std::map<std::string, Change> changes;
    ParseChanges(text.c_str(), keys, changes);
    const LFileStoreListBase list = List(profile, documents.pszName);
    {
        BatchFlush flush(list.GetListFolder());
        for (size_t k = 0; k < keys.size(); ++k) {
            process.SetProgress(double(k) / double(keys.size()));
            Change& change = changes[keys[k]];
            list.Update(keys[k].c_str(), [&](LRecord& record) {
                if (!record.GetFields().GetFirst())
                    return false;
                LInvoice document;
                document.CopyRecord(record);
                long long balanceChange = 0;
                const bool changed = LTaxRemoveFromDocument(profile, document, documents.type, name,
                                                            kind, separately, balanceChange);
                char customer[kLFixedBufferSize];
                document.GetString("Customer", "", customer);
                // A document changed since the intent was written brings what it brings now; one
                // with nothing left to change was done by an earlier run.
                if ((changed || !replay) &&
                    (balanceChange != change.balanceChange || customer != change.customer)) {
                    change.balanceChange = balanceChange;
                    change.customer = customer;
                    arguments.SetString(kDocumentsField, FormatChanges(keys, changes).c_str());
                    if (!intent.Rewrite(arguments))
                        return false;
                }
                if (!changed)
                    return false;
                // Editors that opened the document before must not write their copy over it.
                LDocumentAdvanceRevision(document);
                record.CopyRecord(document);
                return true;
            });
        }
    }
    for (const std::string& key : keys)
        FollowAllocations(profile, documents.type, key.c_str());
    std::map<std::string, long long> balances;
    for (const auto& [key, change] : changes)
        if (!change.customer.empty() && change.balanceChange)
            balances[change.customer] =
                LMoneyAddSaturated(balances[change.customer], change.balanceChange);
    const LFileStoreListBase customers = List(profile, kLListCustomers);
    {
        BatchFlush flush(customers.GetListFolder());
        for (const auto& entry : balances) {
            const long long change = entry.second;
            intent.UpdateOnce(customers, entry.first.c_str(), [&](LRecord& record) {
                // A customer without record gets no change.
                long long balance = record.GetInt64("Balance", 0);
                if (!record.GetFields().GetFirst() || !LMoneyAdd(balance, change))
                    return false;
                record.SetInt64("Balance", balance);
                return true;
            });
        }
    }
    // A lowered total may settle an invoice, a cut-back credit note leave one owing again.
    if (documents.type == kLTaxRemovalInvoice || documents.type == kLTaxRemovalCreditNote) {
        std::set<std::string> touched;
        for (const auto& [key, change] : changes)
            if (!change.customer.empty() && touched.insert(change.customer).second)
                LCustomerUpdateOldestDueDate(profile, change.customer.c_str());
    }
    // The balances are on the disk; the marks End takes away may be lost to a power cut
    // (the next change of the record drops them).
    BatchFlush flush(customers.GetListFolder());
    intent.End();
}

} // namespace

bool LTaxRemoveFromDocument(LProfile& profile, LQVItemCollectionRecord& document,
                            LTaxRemovalDocument type, const char* name, LTaxRemovalKind kind,
                            bool showSeparately, long long& balanceChange) {
    balanceChange = 0;
    if (!name[0])
        return false;
    const bool byTaxName =
        showSeparately || (kind == kLTaxRemovalReset && type != kLTaxRemovalInvoice);
    const bool inclusive = document.GetTaxInclusive();
    const bool withShipping = type == kLTaxRemovalInvoice;
    // What the tax charged: its slot, which goes whole. A combined tax shown by its
    // components has its parts in theirs, which the stored rates tell.
    long long charged = 0;
    const bool slotted = ChargedTax(document, name, charged);
    const bool inComponents = slotted && !FindSlot(document, kByComponent, name);
    LQVTaxAmountMap before, after, beforeCombined, afterCombined;
    if (inComponents &&
        !LQVComputeChargedTaxes(profile, document, withShipping, before, beforeCombined))
        return false;
    // The lines of the tax, and the shipping charged it, lose it.
    std::set<std::string> components;
    long long lineTaxes = 0;
    bool linesChanged = false;
    const int count = document.GetItemCount();
    for (int i = 0; i < count; ++i) {
        char lineName[kLFixedBufferSize], definition[kLFixedBufferSize];
        document.GetItemTaxName(i, lineName);
        document.GetItemCombinedTaxName(i, definition);
        const long long amount = document.GetItemTaxAmount(i);
        if (!IsChargedTo(lineName, definition, name, byTaxName) || (amount == 0 && charged == 0))
            continue;
        if (!LMoneyAdd(lineTaxes, amount))
            return false;
        AddComponents(definition, components);
        document.SetString(LQVItemField(i, "TaxName"), kNoTaxName);
        document.SetItemTaxRate(i, 0, 0, false);
        document.SetString(LQVItemField(i, "VATPercentage"), "");
        document.SetString(LQVItemField(i, "VATAmount"), "0");
        linesChanged = true;
    }
    char shippingName[kLFixedBufferSize], shippingDefinition[kLFixedBufferSize];
    document.GetShippingTaxName(shippingName);
    document.GetShippingCombinedTaxName(shippingDefinition);
    const long long shipping = document.GetInt64("ShippingCosts", 0);
    if (shipping != 0 && IsChargedTo(shippingName, shippingDefinition, name, byTaxName)) {
        long long tax = 0;
        AddComponents(shippingDefinition, components);
        if (!slotted && (!ShippingTax(document, shipping, tax) || !LMoneyAdd(lineTaxes, tax)))
            return false;
        document.SetString("ShippingTaxName", kNoShippingTaxName);
        document.DeleteField("ShippingCombinedTaxName");
        document.SetString("ShippingTaxRate", "0.000000/0.000000/0");
        linesChanged = true;
    }
    // Without a slot (a document of an older form), what its lines and shipping were charged.
    if (!slotted)
        charged = lineTaxes;
    bool changed = linesChanged;
    if (linesChanged) {
        const long long removed = inclusive ? 0 : charged;
        long long total = document.GetInt64("Total", 0);
        if (!LMoneySubtract(total, removed))
            return false;
        document.SetInt64("Total", total);
        if (type == kLTaxRemovalInvoice && !LMoneyNegate(removed, balanceChange))
            return false;
        if (type == kLTaxRemovalCreditNote)
            balanceChange = removed;
    }
    if (inComponents &&
        (!LQVComputeChargedTaxes(profile, document, withShipping, after, afterCombined) ||
         !LowerComponentSlots(document, components, before, after)))
        return false;
    changed = DropSlot(document, kByComponent, name) || changed;
    changed = DropSlot(document, kByCombined, name) || changed;
    return changed;
}

bool LTaxRemoveFromDocuments(LProcessInterface& process, LProfile& profile, const char* name,
                             LTaxRemovalKind kind) {
    LQVFinishInterruptedOperations(profile);
    if (!name[0])
        return true;
    const LBusinessHold hold(profile);
    if (!hold.IsHeld()) {
        process.SetError(kLBusinessBusyText);
        return false;
    }
    bool written = true;
    for (size_t listIndex = 0; listIndex < std::size(kDocumentLists); ++listIndex) {
        const DocumentList& documents = kDocumentLists[listIndex];
        const bool separately = ShowsSeparately(profile);
        std::vector<std::string> keys;
        std::map<std::string, Change> changes;
        LForEachRecord<LInvoice>(List(profile, documents.pszName), [&](LInvoice& document) {
            LInvoice copy;
            copy.CopyRecord(document);
            long long balanceChange = 0;
            if (LTaxRemoveFromDocument(profile, copy, documents.type, name, kind, separately,
                                       balanceChange)) {
                keys.emplace_back(document.GetPrimaryKey());
                char customer[kLFixedBufferSize];
                document.GetString("Customer", "", customer);
                changes[keys.back()] = Change{customer, balanceChange};
            }
            return true;
        });
        if (keys.empty())
            continue;
        LRecord arguments;
        arguments.SetString(kOperationField, kRemoveTaxOperation);
        arguments.SetString(kNameField, name);
        arguments.SetInt(kListField, int(listIndex));
        arguments.SetInt(kKindField, kind);
        arguments.SetBool(kSeparatelyField, separately);
        arguments.SetString(kDocumentsField, FormatChanges(keys, changes).c_str());
        LOperationIntent intent;
        if (!intent.Begin(profile, arguments)) {
            written = false;
            continue;
        }
        RunRemoval(process, profile, intent, arguments, false);
    }
    process.SetProgress(1);
    return written;
}

bool LTaxRemovalFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    char operation[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    if (strcmp(operation, kRemoveTaxOperation) != 0)
        return false;
    LRecord state;
    state.CopyRecord(arguments);
    LProcessInterfaceVoid quiet;
    RunRemoval(quiet, profile, intent, state, true);
    return true;
}

LTaxRemovalJob::LTaxRemovalJob(LProfile& profile, const char* name, LTaxRemovalKind kind)
    : pProfile(&profile), kind(kind) {
    utf8strlcpy(szName, name, sizeof szName);
}

LProcessResult Process(LProcessInterface& process, LTaxRemovalJob& job) {
    return LTaxRemoveFromDocuments(process, *job.pProfile, job.szName, job.kind) ? kLProcessDone
                                                                                 : kLProcessFailed;
}
