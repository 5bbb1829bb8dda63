#include "app/desktop/MainDialogReports.h"

#include <iterator>

namespace {

const char* const kUnpaidColumns[] = {"取引先", "残高", "支払い期日", "超過日数", "直近の請求書"};
const char* const kInvoiceColumns[] = {"日付", "請求書", "取引先", "営業担当者",
                                       "状況", "送料",   "税金",   "金額"};
const char* const kQuoteColumns[] = {"日付", "見積書", "取引先", "営業担当者", "状況", "金額"};
const char* const kOrderColumns[] = {"日付", "注文書", "取引先", "営業担当者", "状況", "金額"};
const char* const kPaymentColumns[] = {"日付", "取引先", "請求書", "入金方法", "金額"};
const char* const kSalesPersonColumns[] = {"営業担当者", "売上比率", "売上"};
const char* const kItemSalesColumns[] = {"品目コード", "品名", "数量", "価格", "売上価格"};
const char* const kInventoryColumns[] = {"品目コード", "品名", "数量", "価格"};
const char* const kCustomerColumns[] = {"取引先名",   "住所",         "残高",
                                        "支払い期日", "直近の請求書", "電話番号"};
const char* const kItemPerCustomerColumns[] = {"品目コード", "品名", "数量"};
const char* const kCustomerSalesColumns[] = {"取引先", "請求書総計", "入金額合計"};
const char* const kAgingColumns[] = {"取引先",   "当月",   "1～31日", "32～60日",
                                     "61～90日", "90日超", "合計"};

template <size_t N>
constexpr int Count(const char* const (&)[N]) {
    return int(N);
}

} // namespace

const MainReportCommand kMainReportCommands[kMainReportCommandCount] = {
    {1201, kUnpaidColumns, Count(kUnpaidColumns), 0, kMainPromptSortColumn, false, false},
    {1202, kInvoiceColumns, Count(kInvoiceColumns), 7, kMainPromptPeriodSortColumnCustomers, true,
     false},
    {1203, kQuoteColumns, Count(kQuoteColumns), 5, kMainPromptPeriodSortColumnCustomers, false,
     false},
    {1204, kOrderColumns, Count(kOrderColumns), 5, kMainPromptPeriodSortColumnCustomers, false,
     false},
    {1205, kPaymentColumns, Count(kPaymentColumns), 4, kMainPromptPeriodSortColumnCustomers, false,
     false},
    {1206, kSalesPersonColumns, Count(kSalesPersonColumns), 2, kMainPromptPeriodSortColumn, false,
     false},
    {1207, kItemSalesColumns, Count(kItemSalesColumns), 2, kMainPromptPeriodSortColumn, false,
     false},
    {1208, kInventoryColumns, Count(kInventoryColumns), 2, kMainPromptSortColumn, false, false},
    {1209, kCustomerColumns, Count(kCustomerColumns), 2, kMainPromptSortColumn, true, false},
    {1211, kItemPerCustomerColumns, Count(kItemPerCustomerColumns), 2,
     kMainPromptPeriodSortColumnCustomer, false, false},
    {1212, kCustomerSalesColumns, Count(kCustomerSalesColumns), 1,
     kMainPromptPeriodSortColumnCustomers, false, true},
    {1213, kAgingColumns, Count(kAgingColumns), 6, kMainPromptSortColumnCustomers, true, true},
    {1214, kMainSalesTaxReportTypes, Count(kMainSalesTaxReportTypes), 0, kMainPromptPeriodAndType,
     false, false},
};

const MainReportCommand* MainFindReportCommand(int command) {
    for (const MainReportCommand& report : kMainReportCommands)
        if (report.command == command)
            return &report;
    return nullptr;
}
