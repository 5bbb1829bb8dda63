/*
 * Builds the browser page that lists a business's payments, as a wide table or, on mobile, a
 * narrow one. Generate opens the session's business, settles the filter, declares the columns,
 * writes the control bar and then hands each queried row that passes the customer test to AddRow.
 * Cells carry no column name, so the column tables, the icon columns added in Generate and the
 * order in which AddRow appends its cells must be changed together. The mobile and edit-rights
 * flags steer both sides and have to reach AddRow with the same values.
 */
#include "app/web/LWebPaymentsPage.h"

#include "app/data/LPaymentListRows.h"
#include "app/data/LProfile.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebPageLists.h"

#include <memory>
#include <sstream>

namespace {

// The entries here flagged true get cells with a separate sort text from AddRow; the one flagged
// false holds an icon, which has none.
constexpr LWebColumn kFullColumns[] = {
    {"ID", 10, kLHtmlAlignLeft, true},         {"日付", 10, kLHtmlAlignLeft, true},
    {"取引先", 14, kLHtmlAlignLeft, true},     {"入金方法", 12, kLHtmlAlignLeft, true},
    {"金額", 10, kLHtmlAlignLeft, true},       {"請求書", 12, kLHtmlAlignLeft, true},
    {"PDF 領収書", 8, kLHtmlAlignLeft, false},
};
constexpr LWebColumn kSmallColumns[] = {
    {"日付", 25, kLHtmlAlignLeft, true},
    {"取引先", 45, kLHtmlAlignLeft, true},
    {"金額", 12, kLHtmlAlignRight, true},
};

// One link for each invoice of the payment's comma list, each opening that invoice.
std::string InvoiceLinks(const std::string& invoices) {
    std::string cell;
    std::stringstream entries(invoices);
    std::string entry;
    // Blank entries are skipped before the separator is chosen, so "12, ,15" gives two links
    // joined by a single ", ".
    while (std::getline(entries, entry, ',')) {
        const size_t first = entry.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        // Trims spaces at both ends: " 12 " has its first non-space at 1 and its last at 2, so two
        // characters are kept.
        entry = entry.substr(first, entry.find_last_not_of(' ') - first + 1);
        const std::string link = WLListLink(
            "invoiceprop?type=recorded&id=%U&oldrate=false&oncancel=paymentlist", {entry.c_str()});
        LStringLongTemplate<char> anchor;
        anchor.sprintf("%s<a href='%H'>%H</a>", cell.empty() ? "" : ", ", link.c_str(),
                       entry.c_str());
        cell += anchor.c_str();
    }
    return cell;
}

void AddRow(LHtmlList& list, const LSalesListRow& source, bool small, bool mayEdit) {
    const char* key = source.key.c_str();
    auto row = std::make_unique<LHtmlListRowExB>();
    const std::string& date = source.texts[kLPaymentListColDate];
    const std::string& customer = source.texts[kLPaymentListColCustomer];
    const std::string& amount = source.texts[kLPaymentListColAmount];
    const std::string amountOrder = std::to_string(source.amount);
    // Positions count from 0 in the column table in use: date and amount in the small one; ID,
    // date and amount in the full one.
    if (small) {
        row->AddNumericColumn(0);
        row->AddNumericColumn(2);
    } else {
        row->AddNumericColumn(0);
        row->AddNumericColumn(1);
        row->AddNumericColumn(4);
        row->AddCellPrintFWithOrder(WLSortNumber(source.key).c_str(), "%H", key);
    }
    row->AddCellPrintFWithOrder(WLListDateOrder(date).c_str(), "%H", date.c_str());
    row->AddCellPrintFWithOrder(WLListLowerCase(customer).c_str(), "%H", customer.c_str());
    if (!small) {
        const std::string& method = source.texts[kLPaymentListColMethod];
        row->AddCellPrintFWithOrder(WLListLowerCase(method).c_str(), "%H", method.c_str());
    }
    // The cell shows the amount's prepared text but sorts by the plain number, so formatting does
    // not affect the order.
    row->AddCellPrintFWithOrder(amountOrder.c_str(), "%H", amount.c_str());
    if (!small) {
        const std::string& invoices = source.texts[kLPaymentListColInvoices];
        // Each name is escaped inside its link; the cell is the links themselves.
        row->AddCellPrintFWithOrder(invoices.c_str(), "%s", InvoiceLinks(invoices).c_str());
        WLListIconCell(*row, "receiptsaveaspdf?id=%U", {key}, "pdf", "領収書を保存");
        if (mayEdit)
            WLListIconCell(*row, "paymentprop?oncancel=paymentlist&onok=paymentlist&id=%U", {key},
                           "edit", "編集");
    }
    // Both layouts offer deletion, but only the wide one also offers editing. That is why Generate
    // adds one icon column for mobile and two otherwise.
    if (mayEdit)
        WLListIconCell(*row, "paymentdelete?id=%U", {key}, "trash", "入金を削除");
    list.AddRow(std::move(row));
}

} // namespace

LWebPaymentsPage::LWebPaymentsPage(LWebletForm& form)
    : LWebFilteredListPage(form, "入金一覧", "paymentlist", kLPaymentListName) {
    SetLinksAndTabs("help/paymentslistweb.html", nullptr, 0);
}

void LWebPaymentsPage::Generate() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    // A customer named by the link from a customer takes the place of the saved filter.
    const char* named = WLRequestValue(m_form, "customer");
    // Kept in lower case for the comparison in the row loop; an empty name switches that
    // comparison off.
    const std::string namedCustomer = named ? WLListLowerCase(named) : std::string();
    if (named)
        m_form.parameters.SetString("filtercustomer", named);
    // Must follow the parameter set above, or the customer named by the link would not be there
    // when the filter is read.
    ReadFilter(*business);

    LHtmlList list(m_form, 0, true);
    InitList(list);
    small ? WLAddColumns(list, kSmallColumns) : WLAddColumns(list, kFullColumns);
    if (mayEdit) {
        if (small) {
            list.AddColumn("", 8, kLHtmlAlignLeft, false);
        } else {
            list.AddColumn("編集", 8, kLHtmlAlignLeft, false);
            list.AddColumn("削除", 8, kLHtmlAlignLeft, false);
        }
    }

    WriteControlBar(
        true, mayEdit ? WLListAddButton("paymentprop", "newpayment", "入金処理",
                                        {{"onok", "paymentlist"}, {"oncancel", "paymentlist"}})
                      : std::string());

    LPaymentListQuery query;
    query.filter = m_filter;
    query.customer = m_customer;
    for (const LSalesListRow& source : LPaymentListQueryRows(*business, query).rows) {
        // The named customer is compared without regard to case.
        if (!namedCustomer.empty() &&
            WLListLowerCase(source.texts[kLPaymentListColCustomer]) != namedCustomer)
            continue;
        AddRow(list, source, small, mayEdit);
    }
    WriteList(list);
}

void WLPaymentList(LWebletForm& form) {
    WLWebPageRun<LWebPaymentsPage>(form);
}
