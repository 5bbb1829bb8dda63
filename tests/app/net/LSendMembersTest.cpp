// The rows of the send functions: the attachment and PDF names they make from the
// company and the key, and the remember-box labels cut on a whole character.

#include "app/net/LSendMembers.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/print/InvoiceTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SendMembersTest : public print_test::InvoiceBusinessTest {};

std::string Repeat(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

} // namespace

// Names from the company, the document's word and the key; characters a file name cannot
// hold are dropped; the setting turns names off only when it begins with "0".
TEST_F(SendMembersTest, AttachmentAndPdfNames) {
    SetOptions("Company", {{"Name", "A/B:C"}});
    struct Row {
        const LSendMember& member;
        const char* attachment;
        const char* prefix;
    } rows[] = {
        {LSendInvoiceMember(), "ABC-請求書-10001", "A/B:C請求書"},
        {LSendOrderMember(), "ABC-Order-10001", "A/B:C注文書"},
        {LSendQuoteMember(), "ABC-Quote-10001", "A/B:C見積書"},
        {LSendCreditNoteMember(), "ABC-CreditNote-10001", "A/B:C貸方票"},
        {LSendPackingSlipMember(), "ABC-梱包明細書-10001", "A/B:C 梱包明細書"},
        {LSendDeliveryStatementMember(), "ABC-納品書-10001", "A/B:C納品書"},
        {LSendShipLabelMember(), "ABC-ShipLabel-10001", "A/B:C出荷ラベル"},
        {LSendCustomerShipLabelMember(), "ABC-ShipLabel-10001", "A/B:C出荷ラベル"},
        {LSendPaymentMember(), "ABC領収書 10001", "A/B:C領収書"},
        {LSendRefundMember(), "ABC領収書 10001", "A/B:C領収書"},
    };
    struct Setting {
        const char* value; // null: missing
        bool named;
    } settings[] = {{nullptr, true}, {"", true},   {"1", true},
                    {"yes", true},   {"0", false}, {"01", false}};
    char name[kLFixedBufferSize], prefix[kLFixedBufferSize];
    for (const Setting& setting : settings) {
        LUserSettingDeleteSection("Settings");
        if (setting.value) {
            ASSERT_TRUE(LUserSettingSetString("Settings", "UseSpecialPDFFileNames", setting.value));
        }
        for (const Row& row : rows) {
            LSendAttachmentName(Profile(), row.member, "10001", name);
            EXPECT_STREQ(name, setting.named ? row.attachment : "")
                << (setting.value ? setting.value : "missing");
            LSendPDFPrefix(Profile(), row.member, prefix);
            EXPECT_STREQ(prefix, row.prefix);
        }
    }

    // A company name that fills the buffer: the formatted name is cut on a whole
    // character, never inside one.
    SetOptions("Company", {{"Name", Repeat("株", 86)}});
    LUserSettingDeleteSection("Settings");
    LSendAttachmentName(Profile(), LSendOrderMember(), "10001", name);
    EXPECT_EQ(std::string(name), Repeat("株", 86) + "-");
}

// "アドレスを保存：" (24 bytes) and the customer, cut to 78 bytes for invoices and 50
// for the other documents, backing off to a whole character, then "..."; no customer
// and the credit note's fixed text.
TEST_F(SendMembersTest, RememberLabels) {
    const std::string prefix = "アドレスを保存：";
    const std::string ascii30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    struct Case {
        const LSendMember& member;
        std::string customer;
        std::string label;
    } cases[] = {
        {LSendOrderMember(), ascii30, prefix + ascii30.substr(0, 26) + "..."},
        {LSendQuoteMember(), Repeat("山", 10), prefix + Repeat("山", 8) + "..."},
        {LSendOrderMember(), ascii30.substr(0, 26), prefix + ascii30.substr(0, 26)},
        {LSendInvoiceMember(), "x" + Repeat("山", 20), prefix + "x" + Repeat("山", 17) + "..."},
        {LSendInvoiceMember(), Repeat("山", 18), prefix + Repeat("山", 18)},
        {LSendInvoiceMember(), Repeat("山", 18) + "x", prefix + Repeat("山", 18) + "..."},
        {LSendInvoiceMember(), "", "これをメールアドレスとして保存"},
        {LSendOrderMember(), "", "これをメールアドレスとして保存"},
        {LSendCreditNoteMember(), ascii30, "取引先メールとして保存"},
        {LSendCreditNoteMember(), "", "取引先メールとして保存"},
    };
    for (const Case& c : cases) {
        char label[kLFixedBufferSize];
        LSendRememberLabel(c.member, c.customer.c_str(), label);
        EXPECT_EQ(std::string(label), c.label) << c.customer;
    }
}
