// The seeded businesses of the record page tests: each kind of account lands where its
// rights say, and the invoice list shows every hostile customer as text.
#include "tests/app/web/kit/WebSeed.h"
#include "app/data/LDocuments.h"
#include "app/data/LTotals.h"

#include <gtest/gtest.h>

namespace {

class WebSeedTest : public web_kit::WebKitTest {};

// The text as the page's HTML escaping writes it.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

TEST_F(WebSeedTest, EveryAccountKindAndHostileCustomer) {
    const web_kit::WebSeed seed = web_kit::SeedWebBusinesses(SharedFolder());
    // The seeded invoices store no default tax: their rates differ from the business's.
    bool ratesChanged = false;
    {
        LProfile branch(seed.branch.c_str(), nullptr);
        LInvoice invoice;
        ASSERT_TRUE(branch.GetInvoices().Open(invoice, "1001"));
        ratesChanged = LQVIsTaxRateChanged(branch, invoice);
    }
    EXPECT_TRUE(ratesChanged);
    bool templateChanged = false;
    {
        LProfile branch(seed.branch.c_str(), nullptr);
        LInvoice invoice;
        ASSERT_TRUE(branch.GetInvoicesRecurring().Open(invoice, "RCR1"));
        templateChanged = LQVIsTaxRateChanged(branch, invoice);
    }
    EXPECT_TRUE(templateChanged);
    ASSERT_TRUE(StartService()) << Service().Errors();
    struct Case {
        const char* email;
        bool logsOn;
        int listStatus;
    };
    for (const Case& c :
         {Case{web_kit::kSeedUser, true, 200}, Case{web_kit::kSeedViewer, true, 200},
          Case{web_kit::kSeedOtherUser, true, 200}, Case{web_kit::kSeedDisabled, false, 302}}) {
        SCOPED_TRACE(c.email);
        web_kit::WebClient client(Port());
        EXPECT_EQ(client.LogOn(c.email, web_kit::kSeedPassword), c.logsOn) << client.LastError();
        const web_kit::Response list = client.Get("invoicelist?type=all");
        EXPECT_EQ(list.status, c.listStatus);
        if (!c.logsOn)
            continue;
        for (const char* key : {"1001", "1002", "1003", "DFT1"})
            EXPECT_NE(list.body.find(std::string(">") + key + "<"), std::string::npos) << key;
        for (const std::string& text : seed.customers) {
            if (text.find('<') != std::string::npos) {
                EXPECT_EQ(list.body.find(text), std::string::npos) << text;
            }
            EXPECT_NE(list.body.find(Escaped(text)), std::string::npos) << text;
        }
        // The view-only user has no edit or delete links; an editor's link to an invoice
        // whose stored rates are not the business's asks first which rates to keep.
        const bool editor = c.email != std::string(web_kit::kSeedViewer);
        EXPECT_EQ(list.body.find("invoicedelete?type=all&amp;id=1001") != std::string::npos,
                  editor);
        EXPECT_EQ(list.body.find("ratechanged?class=invoiceprop&amp;type=all&amp;id=1001") !=
                      std::string::npos,
                  editor && ratesChanged);
        EXPECT_EQ(list.body.find("ratechanged?class=invoiceprop&amp;type=all&amp;id=DFT1"),
                  std::string::npos);
        // The recurring tab's edit link follows the same rule.
        const web_kit::Response recurring = client.Get("invoicelist?type=recurring");
        EXPECT_NE(recurring.body.find(">RCR1<"), std::string::npos);
        EXPECT_EQ(recurring.body.find("ratechanged?class=invoiceprop&amp;type=recurring&amp;id="
                                      "RCR1") != std::string::npos,
                  editor && templateChanged);
    }
    // The administrator chooses between the two businesses only.
    web_kit::WebClient administrator(Port());
    ASSERT_TRUE(administrator.LogOn(web_kit::kSeedAdministrator, web_kit::kSeedPassword));
    const web_kit::Response choice = administrator.Get("chooseprofile");
    EXPECT_NE(choice.body.find("支社"), std::string::npos);
    EXPECT_EQ(choice.body.find("隠れた事業所"), std::string::npos);
    EXPECT_EQ(choice.body.find("__MACOSX"), std::string::npos);
    EXPECT_EQ(web_kit::StoredField(seed.branch, kLListPayments, "1", "Amount"), "1500");
}

} // namespace
