/*
 * Runs the customer helpers against real records in a test folder and checks both the answer and
 * what is left behind in the store. The tests cover building an address from its parts, the limit
 * on a name's length, the tax, active and item lookups, and finding a PDF by its file name. The
 * longest one writes customers from this process and from others, then checks that the kept key
 * lists follow while only the changed customer is read again. Several tables reuse one record or
 * build on the rows before, so the order of their rows matters.
 */
#include "app/data/LCustomerHelpers.h"

#include "app/data/LKeptRecordFacts.h"
#include "llib/gen/LRecordText.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/llib/gen/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class LCustomerHelpersTest : public tallion_test::DocumentTest {};

TEST_F(LCustomerHelpersTest, FullAddress) {
    // Each part that is empty drops out together with its separator: without a city the middle
    // line is "東京都、150-0001", with no leading "、". The street line and the city line end in "\r\n"
    // but the country does not, so a row with only a country gives "日本" alone.
    struct Case {
        const char* street;
        const char* city;
        const char* state;
        const char* zip;
        const char* country;
        const char* text;
    } cases[] = {
        {"1-2-3 本町", "渋谷区", "東京都", "150-0001", "",
         "1-2-3 本町\r\n渋谷区、東京都、150-0001\r\n"},
        {"1-2-3 本町", "", "東京都", "150-0001", "日本", "1-2-3 本町\r\n東京都、150-0001\r\n日本"},
        {"", "", "", "", "日本", "日本"},
        {"", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        MakeRecord("Customers", "A",
                   {{"ShippingAddress", c.street},
                    {"ShipCity", c.city},
                    {"ShipState", c.state},
                    {"ShipZIPCode", c.zip},
                    {"ShipCountry", c.country}});
        LCustomer customer;
        ASSERT_TRUE(List("Customers").Open(customer, "A"));
        // Every row writes the same customer, so the text stored by the row before must go first;
        // otherwise it would be returned instead of an address built from this row's parts.
        customer.DeleteField("FullShipAddress");
        LStringLongTemplate<char> text;
        LCustomerGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                                "ShipCountry", "FullShipAddress", text);
        EXPECT_STREQ(text.c_str(), c.text);
        // Looked up by list and key instead of through the open customer, so building the address
        // must also have stored it.
        EXPECT_EQ(Field("Customers", "A", "FullShipAddress"), c.text);
    }
    // From then on the stored text is the address.
    MakeRecord("Customers", "A", {{"ShipCity", "新宿区"}});
    LCustomer customer;
    ASSERT_TRUE(List("Customers").Open(customer, "A"));
    LStringLongTemplate<char> text;
    LCustomerGetFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                            "ShipCountry", "FullShipAddress", text);
    // The last row of the table stored an empty text, and a stored text counts even when empty. A
    // rebuild would show 新宿区 here.
    EXPECT_STREQ(text.c_str(), "");
}

TEST_F(LCustomerHelpersTest, CustomerNamesThatFitARecordFile) {
    // The encoded name fits a file name with room for the longest suffix, whatever the
    // folder.
    const size_t room = kLRecordKeyFileNameBytes;
    // A plain letter stays one byte when encoded, so exactly room letters are the longest name
    // accepted and one more is refused.
    EXPECT_FALSE(IsCustomerNameTooLong(Profile(), std::string(room, 'a').c_str()));
    EXPECT_TRUE(IsCustomerNameTooLong(Profile(), std::string(room + 1, 'a').c_str()));
    EXPECT_TRUE(IsCustomerNameTooLong(Profile(), std::string(300, 'a').c_str()));
    // A kanji takes nine bytes once encoded.
    std::string kanji;
    // The division rounds down, so these kanji fit and one more cannot, whatever the remainder. If
    // room were 250, 27 kanji would take 243 bytes and 28 would take 252.
    for (size_t i = 0; i < room / 9; ++i)
        kanji += "株";
    EXPECT_FALSE(IsCustomerNameTooLong(Profile(), kanji.c_str()));
    kanji += "株";
    EXPECT_TRUE(IsCustomerNameTooLong(Profile(), kanji.c_str()));
    EXPECT_FALSE(IsCustomerNameTooLong(Profile(), "株式会社"));
    // An empty name is not too long; refusing it is left to a separate check.
    EXPECT_FALSE(IsCustomerNameTooLong(Profile(), ""));
}

TEST_F(LCustomerHelpersTest, CustomerAndItemQueries) {
    MakeRecord("Customers", "A", {{"Tax", "1"}});
    MakeRecord("Customers", "B", {{"Tax", "0"}, {"Active", "0"}});
    EXPECT_TRUE(LCustomerGetTax(Profile(), "A"));
    EXPECT_FALSE(LCustomerGetTax(Profile(), "B"));
    // A customer without a record answers false, the same as one whose Tax is "0".
    EXPECT_FALSE(LCustomerGetTax(Profile(), "none"));

    // "A" has no Active field and still counts as active; only the stored "0" takes "B" out.
    for (bool activeOnly : {false, true}) {
        LStringListTemplate<char> keys;
        QVCommonCustomersListGet(Profile(), keys, activeOnly);
        std::vector<std::string> got;
        for (size_t i = 0; i < keys.GetCount(); ++i)
            got.push_back(keys[i]);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(
            got, (activeOnly ? std::vector<std::string>{"A"} : std::vector<std::string>{"A", "B"}));
    }

    MakeItem("Bolt-Ä", 1);
    // Letter case is ignored beyond ASCII too, so "ä" finds "Ä". The whole code must match,
    // though: neither the prefix "Bolt" nor the unaccented "Bolt-A" finds the item.
    for (const char* code : {"Bolt-Ä", "BOLT-ä", "bolt-ä"})
        EXPECT_TRUE(CheckItemExist(Profile(), code)) << code;
    for (const char* code : {"Bolt", "Bolt-A", ""})
        EXPECT_FALSE(CheckItemExist(Profile(), code)) << code;
}

// The keys and the list pages' contacts as kept follow every writer of a customer, in this
// process or another, and after one customer changed only that one is read again, once for
// both answers.
TEST_F(LCustomerHelpersTest, CustomerKeysFollowEveryWriterReadingOnlyTheChangedCustomer) {
    // Starts with nothing kept, so the first call of keys below does the initial reading and the
    // rows can count just what their own write causes.
    LKeptRecordsClear();
    for (const char* key : {"山田商店", "a", "C", "B"})
        MakeCustomer(key);
    const auto setActive = [this](const char* key, bool active) {
        LCustomer customer;
        return List("Customers").Open(customer, key) &&
               (customer.SetBool("Active", active), customer.Flush());
    };
    const auto keys = [this](bool activeOnly) {
        std::string joined;
        for (const std::string& key : LCustomerKeys(Profile(), activeOnly))
            joined += key + "|";
        return joined;
    };
    // In byte order, whatever order the folder lists them in.
    EXPECT_EQ(keys(false), "B|C|a|山田商店|");
    // The rows run in order on the same customers, so all and active give the state after every
    // write so far. reads is the number of customers read again: 1 for one that was added or
    // changed, 0 for one that was removed.
    struct Writer {
        const char* what;
        std::function<bool()> write;
        const char* all;
        const char* active;
        unsigned long long reads;
        // The contacts when some customer has an e-mail address, else all.
        const char* contacts = nullptr;
    } writers[] = {
        {"made inactive", [&] { return setActive("C", false); }, "B|C|a|山田商店|", "B|a|山田商店|",
         1},
        {"added", [&] { return MakeCustomer("A"), true; }, "A|B|C|a|山田商店|", "A|B|a|山田商店|",
         1},
        {"removed", [&] { return List("Customers").Delete("B"); }, "A|C|a|山田商店|",
         "A|a|山田商店|", 0},
        {"made active by another process",
         [&] { return tallion_test::RunInProcess([&] { return setActive("C", true); }); },
         "A|C|a|山田商店|", "A|C|a|山田商店|", 1},
        {"made inactive by another process",
         [&] { return tallion_test::RunInProcess([&] { return setActive("山田商店", false); }); },
         "A|C|a|山田商店|", "A|C|a|", 1},
        {"added by another process",
         [&] {
             // The other process has its own memory, so this one can learn of the new customer
             // only from the stored files.
             return tallion_test::RunInProcess([&] {
                 LRecord customer;
                 List("Customers").CreateNewRecord(customer, "D");
                 customer.SetString("Name", "D");
                 return customer.Flush();
             });
         },
         "A|C|D|a|山田商店|", "A|C|D|a|", 1},
        {"removed by another process",
         [&] {
             // Removes the record's file directly instead of calling Delete on the list, so the
             // missing file itself has to be noticed.
             return tallion_test::RunInProcess([&] {
                 std::string path;
                 return LFileStoreDataStore::MakeDataFilePath(
                            path, List("Customers").GetListFolder(), "A") &&
                        remove(path.c_str()) == 0;
             });
         },
         "C|D|a|山田商店|", "C|D|a|", 0},
        {"given an e-mail address by another process",
         [&] {
             return tallion_test::RunInProcess([&] {
                 LCustomer customer;
                 return List("Customers").Open(customer, "C") &&
                        (customer.SetString("Email", "c@example.jp"), customer.Flush());
             });
         },
         "C|D|a|山田商店|", "C|D|a|", 1, "C c@example.jp|D|a|山田商店|"},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.what);
        // Taken before the write, so the difference covers the write and all three queries after
        // it; both key lists and the contacts must share a single read of the changed customer.
        const unsigned long long reads = LKeptRecordsReadCount();
        ASSERT_TRUE(writer.write());
        EXPECT_EQ(keys(false), writer.all);
        EXPECT_EQ(keys(true), writer.active);
        EXPECT_EQ(CustomerContacts(), writer.contacts ? writer.contacts : writer.all);
        EXPECT_EQ(LKeptRecordsReadCount(), reads + writer.reads);
    }
}

TEST_F(LCustomerHelpersTest, PDFAlreadyWritten) {
    SetOption("Company", "Name", "TEV/商事");
    std::string folder = Home().Path("pdf");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(LQVTestPDFExists(Profile(), "10000", folder.c_str(), "請求書"));
    // The expected name is the company name without its "/", then the title, a space and the
    // number. The temporary stream closes at the end of the statement, so the file is complete
    // before the next check.
    std::ofstream(folder + "/TEV商事請求書 10000.pdf") << "%PDF";
    EXPECT_TRUE(LQVTestPDFExists(Profile(), "10000", folder.c_str(), "請求書"));
    EXPECT_FALSE(LQVTestPDFExists(Profile(), "10001", folder.c_str(), "請求書"));
}

} // namespace
