/*
 * Holds the decisions behind the refunds-and-returns dialog, apart from its window code. The query
 * builds one row per customer, and the comparison and the button rules then work from those rows
 * without reading the store again. The explanation takes the button states worked out earlier, so
 * both must come from the same selection.
 */
#include "app/data/LRefundsReturnsRules.h"

#include "app/data/LDocuments.h"
#include "app/data/LListRowTexts.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LDateTime.h"

#include <cstring>

namespace {

// Less than a year and a second.
constexpr long long kAdjustableSeconds = 31536001;

constexpr const char* kChooseCustomer = "取引先を選択してください。";
constexpr const char* kChooseOneCustomer = "取引先を1つだけ選択してください。";
constexpr const char* kNoOpenInvoice = "この取引先には未払いの請求書がありません。";
constexpr const char* kNothingToRefund = "この取引先には未払い額がありません。"
                                         "請求額の変更または貸方票の発行を先に行ってください。";

std::string Field(const LRecord& record, const char* name) {
    char text[kLFixedBufferSize];
    record.GetString(name, "", text);
    return text;
}

// A string comparison may return any negative or positive int. Reducing it to -1, 0 or 1 keeps the
// negation in Descending from overflowing.
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Later texts first.
int Descending(const std::string& a, const std::string& b) {
    return -Sign(a.compare(b));
}

} // namespace

std::vector<LRefundsReturnsRow> LRefundsReturnsQueryRows(LProfile& profile) {
    std::vector<LRefundsReturnsRow> rows;
    const LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    LForEachRecord<LRecord>(customers, [&](LRecord& customer) {
        LRefundsReturnsRow row;
        row.balance = customer.GetInt64("Balance", 0);
        // Sized before any cell is set by index; the invoice date cell stays empty unless the
        // invoice opens.
        row.texts.resize(kLRefundsReturnsColCount);
        row.texts[kLRefundsReturnsColCustomer] = customer.GetPrimaryKey();
        row.texts[kLRefundsReturnsColBalance] = LListMoneyText(profile, row.balance) + " ";
        row.texts[kLRefundsReturnsColOldestDue] = Field(customer, "OldestDue");
        const std::string last = Field(customer, "LastInvoice");
        row.texts[kLRefundsReturnsColLastInvoice] = last;
        LInvoice invoice;
        if (!last.empty() && profile.GetInvoices().Open(invoice, last.c_str()))
            row.texts[kLRefundsReturnsColInvoiceDate] = Field(invoice, "Date");
        rows.push_back(std::move(row));
        return true;
    });
    return rows;
}

int LRefundsReturnsCompare(long long amountA, long long amountB, const LRefundsReturnsRow& a,
                           const LRefundsReturnsRow& b) {
    const std::string& dateA = a.texts[kLRefundsReturnsColInvoiceDate];
    const std::string& dateB = b.texts[kLRefundsReturnsColInvoiceDate];
    // Credit decides before dates: -500 comes before -300, and -300 before 200. Equal credits fall
    // through to the invoice date.
    if (amountA < 0 || amountB < 0) {
        if (amountA != amountB)
            return amountA < amountB ? -1 : 1;
        return Descending(dateA, dateB);
    }
    const std::string& dueA = a.texts[kLRefundsReturnsColOldestDue];
    const std::string& dueB = b.texts[kLRefundsReturnsColOldestDue];
    if (dueA.empty() && dueB.empty())
        return Descending(dateA, dateB);
    // Amounts play no part here, so 900 and 100 are ordered by due date alone. An empty text sorts
    // below any date, which puts a customer without a due date after those that have one.
    return Descending(dueA, dueB);
}

LRefundsReturnsButtons LRefundsReturnsEnable(const LRefundsReturnsRow* selected, time_t now) {
    LRefundsReturnsButtons buttons;
    if (!selected)
        return buttons;
    const std::string& date = selected->texts[kLRefundsReturnsColInvoiceDate];
    if (!selected->texts[kLRefundsReturnsColLastInvoice].empty() && CheckDate(date.c_str())) {
        time_t noon = 0;
        LDateTime::SetDateTime(noon, date.c_str(), "12:00:00");
        // The age counts from noon of the invoice date. At 31536000 seconds, exactly 365 days, the
        // button is still open; one second more closes it. A date in the future gives a negative
        // age and passes.
        buttons.adjustInvoice =
            static_cast<long long>(now) - static_cast<long long>(noon) < kAdjustableSeconds;
    }
    buttons.creditNote = true;
    buttons.refund = selected->balance < 0;
    return buttons;
}

// The selection is checked first, since the button states mean nothing without exactly one row.
LRefundsReturnsExplanation LRefundsReturnsExplain(int button, int selectedCount,
                                                  const LRefundsReturnsButtons& enabled) {
    using E = LRefundsReturnsExplanation;
    if (selectedCount != 1)
        return {E::kBubble, kLRefundsReturnsIdList,
                selectedCount == 0 ? kChooseCustomer : kChooseOneCustomer};
    switch (button) {
    case kLRefundsReturnsIdAdjustInvoice:
        return {E::kAlert, 0, kNoOpenInvoice};
    case kLRefundsReturnsIdRefund:
        // The bubble points at a way that is open: adjusting the invoice if allowed, otherwise the
        // credit note, which is open for any single selection.
        return {E::kBubble,
                enabled.adjustInvoice ? kLRefundsReturnsIdAdjustInvoice
                                      : kLRefundsReturnsIdCreditNote,
                kNothingToRefund};
    default:
        return {};
    }
}

int LRefundsReturnsInvoiceCount(LProfile& profile, const std::string& customer) {
    int count = 0;
    LForEachRecord<LInvoice>(profile.GetInvoices(), [&](LInvoice& invoice) {
        if (Field(invoice, "Customer") == customer)
            ++count;
        // Returning false ends the walk at the second match, so a customer with five invoices
        // gives 2 without the rest being read.
        return count < 2;
    });
    return count;
}
