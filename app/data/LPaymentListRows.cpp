#include "app/data/LPaymentListRows.h"

#include "app/data/LListRowTexts.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPayment.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"

LSalesListRows LPaymentListQueryRows(LProfile& profile, const LPaymentListQuery& query) {
    LSalesListRows result;
    std::string firstDay, lastDay;
    const bool dateFiltered = LListFilterGetDays(query.filter, firstDay, lastDay);
    const LFileStoreListBase payments(profile.GetDataStore(), kLListPayments, kLListKeyField);
    LForEachRecord<LPayment>(payments, [&](LPayment& payment) {
        if (payment.GetBool("IsRefund", false) != query.refund)
            return true;
        char date[kLFixedBufferSize], customer[kLFixedBufferSize], method[kLFixedBufferSize],
            amount[kLFixedBufferSize], reference[kLFixedBufferSize];
        payment.GetString("Date", "", date);
        payment.GetString("Customer", "", customer);
        if (!query.customer.empty() && query.customer != customer)
            return true;
        if (dateFiltered && !LListFilterDayInRange(date, firstDay, lastDay))
            return true;
        payment.GetString("PaymentMethod", "", method);
        payment.GetString("Amount", "", amount);
        payment.GetString("PayRefNumber", "", reference);
        LStringLongTemplate<char> invoices;
        payment.GetAppliedToInvoices(invoices, profile);

        LSalesListRow row;
        row.key = payment.GetPrimaryKey();
        row.hasAmount = LListReadStoredAmount(amount, row.amount);
        if (row.hasAmount && !LMoneyAdd(result.total, row.amount))
            row.hasAmount = false;
        row.texts.resize(kLPaymentListColCount);
        row.texts[kLPaymentListColDate] = date;
        row.texts[kLPaymentListColNumber] = row.key;
        row.texts[kLPaymentListColCustomer] = customer;
        row.texts[kLPaymentListColMethod] = method;
        row.texts[kLPaymentListColAmount] =
            (row.hasAmount ? LListMoneyText(profile, row.amount) : std::string(amount)) + " ";
        row.texts[kLPaymentListColInvoices] = invoices.c_str();
        row.texts[kLPaymentListColReference] = reference;
        result.rows.push_back(std::move(row));
        return true;
    });
    return result;
}
