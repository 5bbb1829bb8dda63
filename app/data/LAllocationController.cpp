/*
 * Shares m_amount out over the invoice rows of m_list, on the paid or the refunded side as
 * m_refund says. Spread works in list order and rebuilds the priority order from the result; Serve
 * works from the priority order, which SetByHand changes. Setting an amount or loading rows shares
 * nothing out by itself: the caller follows with Spread, Serve or ServeAndTopUp. Edit and
 * ApplyInvoices serve on their own, and the remaining methods read the rows to tell what is shown,
 * left or owed.
 */
#include "app/data/LAllocationController.h"

#include "app/data/LMoneyArithmetic.h"
#include "app/data/LTypedAmount.h"
#include "llib/gen/LCommaSeparatedList.h"

#include <algorithm>

namespace {

constexpr const char* kWrongAmountTitle = "金額が正しくありません";
constexpr const char* kTooLargeTitle = "入金金額が大きすぎます";

bool IsBlank(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\t')
            return false;
    return true;
}

} // namespace

LAllocationEditMessage LAllocationEditGetMessage(LAllocationEdit result) {
    switch (result) {
    case LAllocationEdit::kRefusedPaidInvoice:
        return {"入金済みの請求書に入金処理を行うことはできません。", "入金処理エラー"};
    case LAllocationEdit::kRefusedNegative:
        return {"マイナスの金額での入金処理はできません。", kWrongAmountTitle};
    case LAllocationEdit::kRefusedAboveInvoice:
        return {"請求金額より大きい金額で入金処理を行うことはできません。", kTooLargeTitle};
    case LAllocationEdit::kRefusedAboveAmount:
        return {"実勢の入金額より大きい金額で入金処理を行うことはできません。", kTooLargeTitle};
    case LAllocationEdit::kRefusedNotAnAmount:
        return {"正数を入力してください。", kWrongAmountTitle};
    case LAllocationEdit::kRefusedTooManyDecimals:
        return {kLTypedAmountTooManyDecimals, kWrongAmountTitle};
    case LAllocationEdit::kAccepted:
    case LAllocationEdit::kUnknownInvoice:
        break;
    }
    return {"", ""};
}

LAllocationController::LAllocationController(LProfile& profile, bool refund)
    : m_profile(profile), m_refund(refund), m_list(profile) {}

bool LAllocationController::ReadAmount(const char* text, long long& amount) const {
    amount = 0;
    // An emptied cell counts as a typed zero, so Edit can take a row's share away instead of
    // refusing the text.
    if (!text || IsBlank(text))
        return true;
    return LQVReadTypedAmount(m_profile, text, amount);
}

const char* LAllocationController::AmountRefusal(const char* text, const char* notAnAmount) const {
    return LQVTypedAmountRefusal(m_profile, text, notAnAmount);
}

void LAllocationController::FormatAmount(long long amount, char* out) const {
    LQVFormatTypedAmount(m_profile, amount, out);
}

void LAllocationController::LoadCustomer(const char* customer) {
    m_list.LoadInvoices(customer);
}

void LAllocationController::LoadPayment(LPayment& payment) {
    m_list.LoadInvoices(payment);
}

void LAllocationController::KeepOnly(const char* keys) {
    m_list.KeepOnly(keys);
}

// Empties the rows and then rebuilds the priority order from the empty list, so that both agree.
// The amount stays as it was.
void LAllocationController::Clear() {
    m_list.LoadInvoicesById("");
    m_list.GetPriorityList().Initialise(m_list);
}

// Goes through the keys twice because the priority order can be built only once all the rows have
// joined the list, and the amounts set by hand need that order. Keys without a row are skipped and
// add nothing. Rows owing 300 and 500 make the amount 800, which is stored before Serve because
// Serve shares out m_amount.
void LAllocationController::ApplyInvoices(const char* keys) {
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next())
        m_list.AddAtTop(it.GetItem().c_str());
    LPrioritySortedInvoiceList& priorities = m_list.GetPriorityList();
    priorities.Initialise(m_list);
    long long sum = 0;
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        const LSortedInvoice* row = m_list.Find(it.GetItem().c_str());
        if (!row)
            continue;
        long long owed = LMoneySubtractSaturated(row->iTotal, row->iPaid);
        SetByHand(row->szKey, owed);
        sum = LMoneyAddSaturated(sum, owed);
    }
    m_amount = sum;
    Serve();
}

void LAllocationController::SetByHand(const char* key, long long value) {
    if (m_refund)
        m_list.GetPriorityList().SetRefundedAppliedAmount(key, value);
    else
        m_list.GetPriorityList().SetAppliedAmount(key, value);
}

void LAllocationController::Spread() {
    // Has to come before Initialise, which would otherwise build the priority order from the rows'
    // former amounts.
    m_list.ApplyPayment(m_amount, m_refund);
    m_list.GetPriorityList().Initialise(m_list);
}

void LAllocationController::Serve() {
    m_list.GetPriorityList().ApplyPayment(m_amount, m_refund);
}

void LAllocationController::ServeAndTopUp() {
    Serve();
    m_list.GetPriorityList().TopUp(m_amount, m_refund);
}

LAllocationEdit LAllocationController::Edit(const char* key, const char* text,
                                            bool refusePaidRows) {
    if (!m_list.Find(key))
        return LAllocationEdit::kUnknownInvoice;
    long long value = 0;
    // AmountRefusal gets null as its text for no amount, so null coming back means just that, and
    // anything else is the message about decimals.
    if (!ReadAmount(text, value))
        return AmountRefusal(text, nullptr) ? LAllocationEdit::kRefusedTooManyDecimals
                                            : LAllocationEdit::kRefusedNotAnAmount;
    return Edit(key, value, refusePaidRows);
}

// The order of the checks decides which message appears. With a total of 1000 and an amount of
// 600, 1200 is refused as above the invoice although it is above the amount too, 800 as above the
// amount, and 600 is accepted.
LAllocationEdit LAllocationController::Edit(const char* key, long long value, bool refusePaidRows) {
    const LSortedInvoice* row = m_list.Find(key);
    if (!row)
        return LAllocationEdit::kUnknownInvoice;
    // Zero passes even here, so a share can still be taken off a row that owes nothing.
    if (refusePaidRows && value > 0 && GetOwed(*row) == 0)
        return LAllocationEdit::kRefusedPaidInvoice;
    if (value < 0)
        return LAllocationEdit::kRefusedNegative;
    if (value > GetEditLimit(*row))
        return LAllocationEdit::kRefusedAboveInvoice;
    if (value > m_amount)
        return LAllocationEdit::kRefusedAboveAmount;
    SetByHand(key, value);
    Serve();
    return LAllocationEdit::kAccepted;
}

long long LAllocationController::GetApplied(const LSortedInvoice& row) const {
    return m_refund ? row.iRefundApplied : row.iApplied;
}

long long LAllocationController::GetEditLimit(const LSortedInvoice& row) const {
    return GetEditLimit(row, m_refund);
}

// An invoice with 1000 paid and 300 refunded can be given 700 more as a refund. A payment is
// measured against the whole total, not against what is still owed.
long long LAllocationController::GetEditLimit(const LSortedInvoice& row, bool refund) {
    return refund ? LMoneySubtractSaturated(row.iPaid, row.iRefunded) : row.iTotal;
}

long long LAllocationController::GetOwed(const LSortedInvoice& row) {
    return std::max(LMoneySubtractSaturated(row.iTotal, row.iPaid), 0LL);
}

bool LAllocationController::IsPaid(const LSortedInvoice& row) {
    // Without the test of iPaid, a total of -500 with nothing paid would count as paid, since 0 >=
    // -500. An invoice with a total of 0 is not paid either, although GetOwed gives 0 for it.
    return row.iTotal != 0 && row.iPaid != 0 && row.iPaid >= row.iTotal;
}

bool LAllocationController::IsListed(const LSortedInvoice& row, bool showPaid) const {
    if (m_refund)
        return row.iPaid != 0;
    return showPaid || !IsPaid(row);
}

// For an amount of 1000 with 300 on a listed row and 200 on a hidden one, 500 is left with
// countHidden and 700 without. Negative shares are passed over, so they cannot raise the rest.
long long LAllocationController::GetAmountLeft(bool showPaid, bool countHidden) const {
    long long left = m_amount;
    for (const LSortedInvoice* row = First(); row; row = row->pNext) {
        long long applied = GetApplied(*row);
        if (applied > 0 && (countHidden || IsListed(*row, showPaid)))
            left = LMoneySubtractSaturated(left, applied);
    }
    return std::max(left, 0LL);
}

bool LAllocationController::ClearsEveryInvoiceItCan() const {
    // A refund owes nothing to the invoices.
    if (m_refund)
        return true;
    long long owed = 0, given = 0;
    for (const LSortedInvoice* row = First(); row; row = row->pNext) {
        // What the row owed before this allocation gave it anything.
        long long before = LMoneySubtractSaturated(row->iPaid, row->iStartApplied);
        // A total of 1000 with 600 paid, 200 of it from this allocation at the start, owed 600
        // before it. Overpaid rows count as 0 and so do not lower what the others owe.
        owed =
            LMoneyAddSaturated(owed, std::max(LMoneySubtractSaturated(row->iTotal, before), 0LL));
        given = LMoneyAddSaturated(given, std::max(GetApplied(*row), 0LL));
    }
    // With 1500 owed and 1400 given, an amount of 1500 gives false, but one of 1400 gives true
    // because it could not clear everything anyway. An empty list gives true.
    return m_amount < owed || given >= owed;
}

const LSortedInvoice* LAllocationController::First() const {
    return m_list.GetInvoices().GetFirst();
}
