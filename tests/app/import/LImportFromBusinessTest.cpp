/*
 * Tests copying items and customers from another business into the open one, and converting
 * amounts between numbers of currency digits. SetUp builds the second business in a folder of its
 * own, with other taxes, no currency digits, items and customers. The copying tests hand a copy
 * object to Process and read the open business's records back, so what they expect follows from
 * how the two businesses' settings differ. The conversion has a table test without the fixture.
 */
#include "app/import/LImportFromBusiness.h"

#include "app/data/LTaxOptions.h"
#include "tests/app/import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using tallion_test::FolderTree;

class LImportFromBusinessTest : public tallion_test::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        SetCurrencyDigits(2);
        SetTaxes({LTaxRate("軽減", 8)}, 1);
        m_other = SharedFolder() + "/MultiBus/1";
        LProfile other;
        other.SetDatabaseName(m_other.c_str());
        LRecord company;
        LOptionRecordOpen(other, company, kLCompanyOptionsRecord);
        company.SetString("Name", "他社");
        company.Invalidate();
        LRecord options;
        LOptionRecordOpen(other, options, "Options");
        options.SetString("CurrencyDigits", "0");
        options.Invalidate();
        LTaxOptions tax;
        LOptionRecordOpen(other, tax);
        // Old rates go first so that the three below become taxes 1 to 3. An item's TaxRate is one
        // higher than its tax's number: X holds 2 and is of tax 1, AB税, while Y holds 3 and is of
        // tax 2, A税.
        tax.DeleteAllTaxRates();
        const LTaxRate rates[] = {LTaxRate("AB税", 5, 3, false, "A税+B税"), LTaxRate("A税", 5),
                                  LTaxRate("B税", 3)};
        LTaxOptionsSetRates(tax, rates, 3);
        tax.SetString("TaxCombined1", "A税+B税");
        tax.SetInt("DefaultRate", 1);
        tax.Invalidate();
        LFileStoreListBase items(other.GetDataStore(), kLListItems);
        for (const auto& [code, value, rate] :
             {std::tuple{"X", "1234", "2"}, {"Y", "5", "3"}, {"SAME", "1", "1"}}) {
            LRecord item;
            items.CreateNewRecord(item, code);
            item.SetString("Description", code);
            item.SetString("Value", value);
            item.SetString("TaxRate", rate);
            item.SetString("LastUsed", "2020-01-01");
            ASSERT_TRUE(item.Flush());
        }
        LFileStoreListBase customers(other.GetDataStore(), kLListCustomers);
        // 甲 and 丙 share 卸 while 乙 is of デフォルト, so the copy meets one group twice and one that is
        // expected to add no group record.
        for (const auto& [name, group] :
             {std::pair{"甲", "卸"}, {"乙", "デフォルト"}, {"丙", "卸"}}) {
            LRecord customer;
            customers.CreateNewRecord(customer, name);
            customer.SetString("Group", group);
            customer.SetString("Balance", "999");
            customer.SetString("SalesPerson", "鈴木");
            ASSERT_TRUE(customer.Flush());
        }
        MakeRecord("Items", "SAME", {{"Description", "mine"}});
    }
    std::string m_other;
};

TEST_F(LImportFromBusinessTest, ItemsWithTheirTaxesAndCurrencyDigits) {
    EXPECT_EQ(LOtherBusinessFolders(Profile()), std::vector<std::string>{m_other});
    const auto otherBefore = FolderTree(m_other);
    // SAME exists in both businesses and NONE in neither, yet the copy must end as done, with the
    // open business keeping its own SAME.
    LItemCopyFromBusiness copy{&Profile(), m_other, {"X", "Y", "SAME", "NONE"}, true, true, ""};
    tallion_test::RecordingProcess process;
    EXPECT_EQ(Process(process, copy), kLProcessDone) << copy.error;
    // The combined tax's parts, then the tax itself; the item of the combined tax maps to it.
    LTaxOptions tax;
    LOptionRecordOpen(Profile(), tax);
    char name[kLFixedBufferSize];
    for (const auto& [number, expected] : {std::pair{2, "A税"}, {3, "B税"}, {4, "AB税"}}) {
        tax.GetTaxName(number, name);
        EXPECT_STREQ(name, expected) << number;
    }
    // The default follows the tax, not its number: tax 1 over there, AB税, is tax 4 here. For the
    // same reason X's TaxRate becomes 4 + 1 = 5.
    EXPECT_EQ(tax.GetInt("DefaultRate", 0), 4);
    tax.Invalidate();
    EXPECT_EQ(Field("Items", "X", "TaxRate"), "5");
    EXPECT_EQ(Field("Items", "Y", "TaxRate"), "3");
    // 1234 with no digits into two digits.
    EXPECT_EQ(Field("Items", "X", "Value"), "123400");
    EXPECT_EQ(Field("Items", "X", "LastUsed"), "");
    EXPECT_EQ(Field("Items", "SAME", "Description"), "mine");
    EXPECT_EQ(FolderTree(m_other), otherBefore);
}

TEST_F(LImportFromBusinessTest, DeclinedTaxesMapByNameAndAStopKeepsNothing) {
    SetTaxes({LTaxRate("軽減", 8), LTaxRate("A税", 5)}, 1);
    // SetUp has already stored SAME, so the stopped copy is checked against the whole tree of
    // Items and not against an empty folder.
    const auto before = FolderTree(SharedFolder() + "/Items");
    LItemCopyFromBusiness stopped{&Profile(), m_other, {"X", "Y"}, false, false, ""};
    tallion_test::RecordingProcess stopAtOnce(0);
    EXPECT_EQ(Process(stopAtOnce, stopped), kLProcessStopped);
    EXPECT_EQ(FolderTree(SharedFolder() + "/Items"), before);

    LItemCopyFromBusiness copy{&Profile(), m_other, {"X", "Y"}, false, false, ""};
    tallion_test::RecordingProcess process;
    EXPECT_EQ(Process(process, copy), kLProcessDone);
    EXPECT_EQ(Field("Items", "X", "TaxRate"), "1") << "the open business has no AB税";
    EXPECT_EQ(Field("Items", "Y", "TaxRate"), "3") << "A税 is the open business's tax 2";
}

TEST_F(LImportFromBusinessTest, CustomersStartWithoutBalanceAndBringTheirGroup) {
    LCustomerCopyFromBusiness copy{&Profile(), m_other, {"甲", "乙", "丙"}, ""};
    tallion_test::RecordingProcess process;
    EXPECT_EQ(Process(process, copy), kLProcessDone) << copy.error;
    EXPECT_EQ(Field("Customers", "甲", "Balance"), "0");
    EXPECT_EQ(Field("Customers", "乙", "Group"), "デフォルト");
    EXPECT_EQ(tallion_test::ListFolder(SharedFolder() + "/CustomerGroups").size(), 1u);
    EXPECT_TRUE(List("SalesPerson").TestRecordExists("鈴木"));
}

TEST(LConvertCurrencyDigitsTest, Table) {
    // An amount goes from p digits to q. Growing multiplies, and a product past long long must
    // return false. Shrinking cuts toward zero: LLONG_MIN ends in 808 and its tenth must end in
    // 580, where rounding would give 581.
    const struct {
        long long value;
        int p, q;
        bool fits;
        long long out;
    } cases[] = {{1234, 2, 0, true, 12},
                 {1234, 2, 3, true, 12340},
                 {-1234, 2, 0, true, -12},
                 {5, 0, 2, true, 500},
                 {LLONG_MAX / 10 + 1, 0, 1, false, 0},
                 {LLONG_MIN, 1, 0, true, LLONG_MIN / 10}};
    for (const auto& c : cases) {
        long long out = 0;
        EXPECT_EQ(LConvertCurrencyDigits(c.value, c.p, c.q, out), c.fits) << c.value;
        if (c.fits) {
            EXPECT_EQ(out, c.out) << c.value;
        }
    }
}

} // namespace
