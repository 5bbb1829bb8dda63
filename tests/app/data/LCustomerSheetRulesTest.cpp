// The customer sheet's rules on a real business folder: the names the main tab takes, how
// it saves and renames a customer (the references rewritten by the rename job), the
// contact checks against the sending method, the other tab's tables and writes, and the
// info tab's opening balance.
#include "app/data/LCustomerSheetRules.h"

#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace tallion_test {
namespace {

bool HasAt(const char* address) {
    return strchr(address, '@') != nullptr;
}

class CustomerSheetRulesTest : public DocumentTest {
protected:
    LCustomerMainEntry Entry(const char* name) {
        LCustomerMainEntry entry;
        entry.name = name;
        entry.address = "東京都千代田区1-1";
        return entry;
    }
    // Saves the entry onto the customer of key, running the rename job after a rename as
    // the sheet does.
    LCustomerSheetCheck Save(char* key, const LCustomerMainEntry& entry) {
        std::string renamedFrom;
        LCustomerSheetCheck check = LCustomerSaveMain(Profile(), key, entry, renamedFrom);
        if (check.Passed() && !renamedFrom.empty()) {
            LCustomerChangeRefProcess job(Profile(), renamedFrom.c_str(), key, true);
            LProcessInterfaceVoid quiet;
            EXPECT_EQ(Process(quiet, job), kLProcessDone);
        }
        return check;
    }
    bool Exists(const char* key) { return List("Customers").TestRecordExists(key); }
};

// The name is trimmed and refused when empty or too long for a record file; names with
// "/" or ".." are kept as typed, inside the customers' folder.
TEST_F(CustomerSheetRulesTest, NamesTheMainTabTakes) {
    const std::string longest(150, 'N');
    const std::string tooLong(260, 'N');
    std::string kanji90;
    for (int i = 0; i < 90; ++i)
        kanji90 += "名";
    struct Case {
        std::string typed;
        const char* stored;
        const char* message;
    } cases[] = {
        {"  山田商店  ", "山田商店", ""},
        {"A/S Nordic", "A/S Nordic", ""},
        {"..", "..", ""},
        {"../../etc/passwd", "../../etc/passwd", ""},
        {longest, longest.c_str(), ""},
        {"", "", kLCustomerNameMissing},
        {" \t ", "", kLCustomerNameMissing},
        {tooLong, "", kLCustomerNameTooLong},
        {kanji90, "", kLCustomerNameTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string name;
        const LCustomerSheetCheck check = LCustomerReadName(Profile(), c.typed.c_str(), name);
        EXPECT_EQ(check.message, c.message);
        if (!check.Passed()) {
            EXPECT_EQ(check.field, LCustomerSheetField::kName);
            continue;
        }
        EXPECT_EQ(name, c.stored);
        char key[kLFixedBufferSize] = {};
        ASSERT_TRUE(Save(key, Entry(name.c_str())).Passed());
        EXPECT_EQ(key, name);
        EXPECT_EQ(Field("Customers", key, "FullAddress"), "東京都千代田区1-1");
    }
    // Every record stayed in the customers' folder, where the lists find it.
    LStringListTemplate<char> keys;
    QVCommonCustomersListGet(Profile(), keys, false);
    std::vector<std::string> listed(keys.GetItems(), keys.GetItems() + keys.GetCount());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"..", "../../etc/passwd", "A/S Nordic", longest,
                                                "山田商店"}));
    EXPECT_TRUE(ListFolder(SharedFolder() + "/etc").empty());
}

// A new customer gets the main tab's fields only; the country code comes from the
// address, else from the business.
TEST_F(CustomerSheetRulesTest, ANewCustomerGetsTheMainTabsFields) {
    SetOption("Options", "CountryCode", "JP");
    LCustomerMainEntry entry = Entry("山田商店");
    entry.contact = "  山田 太郎 ";
    entry.address = "  東京都千代田区丸の内1-1\n日本\n";
    entry.email = "taro@example.co.jp";
    entry.useForShipping = false;
    LCustomerTrimEntry(entry);
    char key[kLFixedBufferSize] = {};
    ASSERT_TRUE(Save(key, entry).Passed());
    EXPECT_STREQ(key, "山田商店");
    const FieldList expected = {{"Contact", "山田 太郎"},
                                {"ContactFirst", ""},
                                {"FullAddress", "  東京都千代田区丸の内1-1\n日本\n"},
                                {"CustomerCountryCode", "JP"},
                                {"CustomerVRN", ""},
                                {"Phone", ""},
                                {"Phone2", ""},
                                {"Fax", ""},
                                {"Email", "taro@example.co.jp"},
                                {"AdditionalInfo", ""},
                                {"UseForShipping", "0"},
                                {"Active", "1"}};
    EXPECT_EQ(Fields("Customers", "山田商店"), expected);

    LCustomerMainEntry seoul = Entry("Kim Trading");
    seoul.address = "Seoul 韓国";
    char other[kLFixedBufferSize] = {};
    ASSERT_TRUE(Save(other, seoul).Passed());
    EXPECT_EQ(Field("Customers", "Kim Trading", "CustomerCountryCode"), "KR");
    EXPECT_EQ(Field("Customers", "Kim Trading", "FullShipAddress"), "Seoul 韓国");

    // The same name again is refused and leaves the record alone.
    char fresh[kLFixedBufferSize] = {};
    const LCustomerSheetCheck taken = Save(fresh, Entry("山田商店"));
    EXPECT_EQ(taken.field, LCustomerSheetField::kName);
    EXPECT_EQ(taken.message, kLCustomerNewTaken);
    EXPECT_STREQ(fresh, "");
    EXPECT_EQ(Field("Customers", "山田商店", "Contact"), "山田 太郎");
}

// "Acme" renamed "Acme KK": the record moves with its fields, and every list that named
// it, recurring templates included, names the new key; "ACME", another customer here,
// keeps its documents.
TEST_F(CustomerSheetRulesTest, ARenameRewritesEveryListThatNamedTheCustomer) {
    MakeRecord("Customers", "Acme",
               {{"Name", "Acme"}, {"Balance", "12000"}, {"Notes", "大口"}, {"Group", "卸"}});
    MakeRecord("Customers", "ACME", {{"Balance", "1"}});
    const char* lists[] = {
        "Invoices", "InvoicesDrafts", "InvoicesRecurring", "Quotes",      "QuotesDrafts",
        "Orders",   "OrdersDrafts",   "OrdersRecurring",   "CreditNotes", "CreditNotesDrafts",
        "Payments"};
    for (const char* list : lists) {
        MakeRecord(list, "1", {{"Customer", "Acme"}, {"Total", "100"}});
        MakeRecord(list, "2", {{"Customer", "ACME"}, {"Total", "200"}});
    }
    char key[kLFixedBufferSize] = "Acme";
    LCustomerMainEntry entry = Entry("Acme KK");
    ASSERT_TRUE(LCustomerIsRename(key, entry.name));
    ASSERT_TRUE(Save(key, entry).Passed());
    EXPECT_STREQ(key, "Acme KK");
    EXPECT_FALSE(Exists("Acme"));
    EXPECT_EQ(Field("Customers", "Acme KK", "Name"), "Acme KK");
    EXPECT_EQ(Field("Customers", "Acme KK", "Balance"), "12000");
    EXPECT_EQ(Field("Customers", "Acme KK", "Notes"), "大口");
    EXPECT_EQ(Field("Customers", "Acme KK", "Group"), "卸");
    EXPECT_EQ(Field("Customers", "ACME", "Balance"), "1");
    for (const char* list : lists) {
        SCOPED_TRACE(list);
        EXPECT_EQ(Field(list, "1", "Customer"), "Acme KK");
        EXPECT_EQ(Field(list, "1", "Total"), "100");
        EXPECT_EQ(Field(list, "2", "Customer"), "ACME");
    }
}

// Keys that differ only in letter case are two customers: a case-only rename goes ahead
// when no record holds the new key exactly, and is refused when one does, as is a rename
// onto another customer's name.
TEST_F(CustomerSheetRulesTest, RenamesOntoATakenNameAreRefused) {
    MakeRecord("Customers", "Acme", {{"Phone", "03 1111 1111"}});
    MakeRecord("Customers", "Beta", {{"Phone", "03 2222 2222"}});
    MakeRecord("Invoices", "1", {{"Customer", "Acme"}});
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"Acme", "Beta", kLCustomerRenameTaken},
        {"Acme", "ACME", ""},
        {"Beta", "ACME", kLCustomerRenameTaken},
        {"Beta", "beta", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        char key[kLFixedBufferSize];
        std::strcpy(key, c.from);
        const LCustomerSheetCheck check = Save(key, Entry(c.to));
        EXPECT_EQ(check.message, c.message);
        EXPECT_STREQ(key, check.Passed() ? c.to : c.from);
        EXPECT_EQ(Exists(c.from), !check.Passed());
    }
    EXPECT_EQ(Field("Customers", "ACME", "Phone"), "");
    EXPECT_EQ(Field("Customers", "beta", "Phone"), "");
    EXPECT_EQ(Field("Invoices", "1", "Customer"), "ACME");
    EXPECT_EQ(ListFolder(SharedFolder() + "/Customers"),
              (std::vector<std::string>{"ACME.dat", "beta.dat"}));
}

// The address, fax and e-mail checks, in that order, against the other tab's method.
TEST_F(CustomerSheetRulesTest, ContactsAreCheckedAgainstTheSendingMethod) {
    struct Case {
        const char* address;
        const char* fax;
        const char* email;
        const char* method;
        LCustomerSheetField field;
        const char* message;
    } cases[] = {
        {"", "", "", "デフォルト", LCustomerSheetField::kNone, ""},
        {" \n ", "", "", "郵送", LCustomerSheetField::kAddress, kLCustomerAddressForPost},
        {"東京", "", "", "郵送", LCustomerSheetField::kNone, ""},
        {"", "", "", "Fax", LCustomerSheetField::kFax, kLCustomerFaxForFax},
        {"", "03 1234", "", "Fax", LCustomerSheetField::kNone, ""},
        {"", "", "", "電子メール", LCustomerSheetField::kEmail, kLCustomerEmailForEmail},
        {"", "", "no-address", "デフォルト", LCustomerSheetField::kEmail, kLCustomerEmailInvalid},
        {"", "", "taro@example.jp", "電子メール", LCustomerSheetField::kNone, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " / " + c.email);
        LCustomerMainEntry entry = Entry("山田商店");
        entry.address = c.address;
        entry.fax = c.fax;
        entry.email = c.email;
        const LCustomerSheetCheck check = LCustomerCheckContacts(entry, c.method, HasAt);
        EXPECT_EQ(check.field, c.field);
        EXPECT_EQ(check.message, c.message);
    }
}

TEST_F(CustomerSheetRulesTest, MethodAndTermsTables) {
    const int codes[] = {0, 2, 3, 5, 4, 1};
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(LCustomerMethodCodeOfIndex(index), codes[index]) << index;
        EXPECT_EQ(LCustomerMethodIndexOfCode(codes[index]), index) << index;
    }
    EXPECT_STREQ(kLCustomerMethodNames[LCustomerMethodIndexOfCode(4)], "記録");
    EXPECT_STREQ(kLCustomerMethodNames[LCustomerMethodIndexOfCode(5)], "入金");
    for (int unknown : {-1, 6, 99})
        EXPECT_EQ(LCustomerMethodIndexOfCode(unknown), 0) << unknown;
    EXPECT_EQ(LCustomerMethodCodeOfIndex(-1), 0);
    const std::pair<int, int> terms[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {-4, 1}};
    for (const auto& [stored, index] : terms)
        EXPECT_EQ(LCustomerTermsIndexOf(stored), index) << stored;
}

// The other tab writes its fields, makes the salesperson and group it names ("デフォルト"
// never gets a record) and keeps long notes and ship-to addresses whole.
TEST_F(CustomerSheetRulesTest, TheOtherTabWritesItsFieldsAndMakesWhatItNames) {
    MakeRecord("Customers", "山田商店", {{"FullShipAddress", "旧住所"}, {"Notes", "旧メモ"}});
    MakeRecord("SalesPerson", "鈴木", {{"Phone", "1"}});
    MakeRecord("CustomerGroups", "卸", {{"Type", "0"}});
    EXPECT_EQ(LCustomerGroupNames(Profile()), (std::vector<std::string>{"デフォルト", "卸"}));
    MakeRecord("SalesPerson", "佐藤", {{"Phone", "2"}});
    EXPECT_EQ(LCustomerSalesPersonKeys(Profile()), (std::vector<std::string>{"佐藤", "鈴木"}));

    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "長い";
    LCustomerOtherEntry entry;
    entry.writeShipTo = true;
    entry.shipTo = "大阪府" + longText;
    entry.methodIndex = 4;
    entry.taxExempt = true;
    entry.termsIndex = -1;
    entry.termsDays = 45;
    entry.salesPerson = "  高橋 ";
    entry.notes = "メモ" + longText;
    entry.group = "デフォルト";
    ASSERT_TRUE(LCustomerSaveOther(Profile(), "山田商店", entry));
    EXPECT_EQ(Field("Customers", "山田商店", "FullShipAddress"), entry.shipTo);
    EXPECT_EQ(Field("Customers", "山田商店", "PreferredMethod"), "4");
    EXPECT_EQ(Field("Customers", "山田商店", "Tax"), "1");
    EXPECT_EQ(Field("Customers", "山田商店", "PaymentTerms"), "0");
    EXPECT_EQ(Field("Customers", "山田商店", "PaymentTermsDays"), "45");
    EXPECT_EQ(Field("Customers", "山田商店", "SalesPerson"), "高橋");
    EXPECT_EQ(Field("Customers", "山田商店", "Notes"), entry.notes);
    EXPECT_EQ(Field("Customers", "山田商店", "Group"), "デフォルト");
    EXPECT_EQ(LCustomerSalesPersonKeys(Profile()),
              (std::vector<std::string>{"佐藤", "鈴木", "高橋"}));
    EXPECT_FALSE(List("CustomerGroups").TestRecordExists("デフォルト"));

    // Shipping to the bill-to address leaves the ship-to field alone; a new group is made.
    entry.writeShipTo = false;
    entry.shipTo = "無視される";
    entry.group = "小売";
    entry.salesPerson = "";
    ASSERT_TRUE(LCustomerSaveOther(Profile(), "山田商店", entry));
    EXPECT_EQ(Field("Customers", "山田商店", "FullShipAddress"), "大阪府" + longText);
    EXPECT_EQ(Field("Customers", "山田商店", "SalesPerson"), "");
    EXPECT_EQ(Field("CustomerGroups", "小売", "Type"), "0");
    EXPECT_FALSE(LCustomerSaveOther(Profile(), "いない", entry));
    EXPECT_FALSE(List("Customers").TestRecordExists("いない"));
}

// The opening balance is asked about when it changed or the stored balance is not the
// opening balance plus the documents' balance; storing writes both.
TEST_F(CustomerSheetRulesTest, OpeningBalanceAsksAndStores) {
    MakeRecord("Customers", "Acme", {{"OpeningBalance", "0"}, {"Balance", "12000"}});
    MakeRecord(
        "Invoices", "1",
        {{"Customer", "Acme"}, {"Total", "20000"}, {"Date", "2026-03-01"}, {"PaymentTerms", "1"}});
    MakeRecord("Payments", "1", {{"Customer", "acme"}, {"Amount", "9000"}});
    MakeRecord("Payments", "2", {{"Customer", "Acme"}, {"Amount", "1000"}, {"IsRefund", "1"}});
    long long computed = -1;
    EXPECT_FALSE(LCustomerOpeningBalanceAsks(Profile(), "Acme", 0, computed));
    EXPECT_EQ(computed, 12000);
    EXPECT_TRUE(LCustomerOpeningBalanceAsks(Profile(), "Acme", 5000, computed));
    ASSERT_TRUE(LCustomerStoreOpeningBalance(Profile(), "Acme", 5000, computed));
    EXPECT_EQ(Field("Customers", "Acme", "OpeningBalance"), "5000");
    EXPECT_EQ(Field("Customers", "Acme", "Balance"), "17000");
    EXPECT_EQ(Field("Customers", "Acme", "OldestDue"), "2026-03-01");

    // A stale balance with the opening balance unchanged.
    MakeRecord("Customers", "Beta", {{"OpeningBalance", "300"}, {"Balance", "999"}});
    EXPECT_TRUE(LCustomerOpeningBalanceAsks(Profile(), "Beta", 300, computed));
    EXPECT_EQ(computed, 0);
    EXPECT_FALSE(LCustomerOpeningBalanceAsks(Profile(), "Gone", 300, computed));
    EXPECT_FALSE(LCustomerOpeningBalanceAsks(Profile(), "Acme", LLONG_MAX, computed));
}

} // namespace
} // namespace tallion_test
