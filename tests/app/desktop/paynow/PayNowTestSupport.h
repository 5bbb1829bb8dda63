#pragma once
// The fixture of the pay-now and invoice-log tests: the window-test fixture in yen with a
// customer who owes one recorded invoice, and the dialog captions.

#include "tests/app/desktop/kit/DesktopTest.h"

#include <string>
#include <utility>

namespace tallion_test {

inline constexpr const char* kPayNowCaption = "入金方法を選択";
inline constexpr const char* kInvoiceLogCaption = "請求書の記録履歴";
inline constexpr const char* kPayNowCustomer = "山田商店";
inline constexpr const char* kPayNowInvoice = "10001";
inline constexpr const char* kPayNowInvoiceDate = "2026-03-10";
inline constexpr long long kPayNowInvoiceTotal = 10800;

class PayNowTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        MakeCustomer(kPayNowCustomer, kPayNowInvoiceTotal);
        MakeInvoice(kPayNowInvoice, kPayNowInvoiceTotal);
    }
    // A fresh record: one of that key goes first.
    void MakeInvoice(const char* key, long long total, long long paid = 0,
                     const std::string& log = "", const char* list = "Invoices") {
        List(list).Delete(key);
        MakeRecord(list, key,
                   {{"Customer", kPayNowCustomer},
                    {"Date", kPayNowInvoiceDate},
                    {"Total", std::to_string(total)},
                    {"AmountPaid", std::to_string(paid)},
                    {"InvLog", log}});
    }
    // A stored payment applied whole to one invoice.
    void MakePayment(const char* key, long long amount, const char* invoice) {
        std::string quoted = "\"";
        quoted += std::to_string(amount);
        quoted += '"';
        MakeRecord("Payments", key,
                   {{"Customer", kPayNowCustomer},
                    {"Amount", std::to_string(amount)},
                    {"InvoiceNumber", invoice},
                    {"InvoiceAmounts", quoted}});
    }
    // Scripts the window of that caption and runs the opener; answers what it answers.
    template <class F>
    auto RunWindow(const char* caption, DesktopKit::Script steps, F&& opener) {
        Kit().When(caption, std::move(steps));
        return Kit().Run(std::forward<F>(opener));
    }
    static void Grab(UserSteps& user, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            user.Grab(path);
    }
};

} // namespace tallion_test
