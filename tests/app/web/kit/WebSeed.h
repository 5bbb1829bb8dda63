#pragma once
// The seeded businesses of the record page tests: the default business "本社" and
// "MultiBus/1" "支社" (beside "MultiBus/.hidden" and "MultiBus/__MACOSX", which are no
// businesses), each with customers named by hostile texts, items, documents in every list,
// payments, and the five kinds of account. Everything is written through the record store.
//
//   const web_kit::WebSeed seed = web_kit::SeedWebBusinesses(SharedFolder());
//   ASSERT_TRUE(StartService());
//   web_kit::WebClient client(Port());
//   ASSERT_TRUE(client.LogOn(web_kit::kSeedUser, web_kit::kSeedPassword));

#include "app/data/LQVItemCollectionRecord.h"
#include "tests/app/web/WebBusinessFixture.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace web_kit {

// Every seeded account's password.
inline constexpr const char* kSeedPassword = "secret-one";
// An administrator (every business), a user, a view-only user and a disabled user of "支社",
// and a user of "本社" alone.
inline constexpr const char* kSeedAdministrator = "admin@example.jp";
inline constexpr const char* kSeedUser = "user@example.jp";
inline constexpr const char* kSeedViewer = "viewer@example.jp";
inline constexpr const char* kSeedDisabled = "disabled@example.jp";
inline constexpr const char* kSeedOtherUser = "other@example.jp";
// The day the seeded documents are dated around (set the clock seam to it).
inline constexpr const char* kSeedToday = "2026-03-15";

// Texts a page must show as they are and never run: markup, both quotes, an ampersand that
// would start a parameter, printf conversions, a 90-character Japanese text.
inline const std::vector<std::string>& HostileTexts() {
    static const std::vector<std::string> texts = [] {
        std::string longName;
        while (longName.size() < 90 * 3)
            longName += "株式会社長い名前の取引先";
        longName.resize(90 * 3);
        return std::vector<std::string>{"<script>alert(1)</script>",
                                        "\"><img src=x onerror=alert(2)>",
                                        "O'Reilly 商店",
                                        "A&B商会&profile=x",
                                        "%s%n%d 商事",
                                        longName};
    }();
    return texts;
}

struct WebSeed {
    // "MultiBus/1" ("支社"); the default business is the shared data folder.
    std::string branch;
    // Customer keys of each business: the hostile texts (the 90-character name keyed by its
    // first 20 characters: a key, encoded, is a file name of at most 255 bytes), then
    // "山田商店".
    std::vector<std::string> customers;
    // Item codes of each business.
    std::vector<std::string> items;
    // Recorded invoice keys: unpaid, paid, partly paid (by the payment "1").
    std::vector<std::string> invoices{"1001", "1002", "1003"};
};

namespace seed_detail {

struct Document {
    const char* list;
    const char* key;
    const char* date;
};

inline void SeedDocument(const std::string& folder, const Document& document,
                         const std::string& customer, const std::string& description,
                         const std::string& item, long long total, long long paid) {
    LProfile business(folder.empty() ? nullptr : folder.c_str(), nullptr);
    LFileStoreListBase records(business.GetDataStore(), document.list, kLListKeyField);
    LQVItemCollectionRecord record;
    records.OpenAlways(record, document.key);
    record.SetString("Date", document.date);
    record.SetString("Customer", customer.c_str());
    record.SetString("CustomerPO", ("PO-" + description).c_str());
    record.SetString("SalesPerson", description.c_str());
    record.SetString("Notes", description.c_str());
    record.SetString("Total", std::to_string(total).c_str());
    record.SetString("AmountPaid", std::to_string(paid).c_str());
    record.SetInt("ItemCount", 2);
    record.SetString(LQVItemField(0, "Code"), item.c_str());
    record.SetString(LQVItemField(0, "Description"), description.c_str());
    record.SetFloat(LQVItemField(0, "Qty"), 1);
    record.SetInt64(LQVItemField(0, "UnitValue"), total);
    record.SetString(LQVItemField(1, "Code"), "");
    record.SetString(LQVItemField(1, "Description"), "備考の行");
    if (strstr(document.list, "Recurring")) {
        record.SetString("RecurStart", "2026-01-01");
        record.SetString("RecurInterval", "2");
    }
    ASSERT_TRUE(records.Save(record)) << document.list << "/" << document.key;
}

inline void SeedBusinessRecords(const std::string& folder, const WebSeed& seed) {
    const std::vector<std::string>& hostile = HostileTexts();
    for (size_t i = 0; i < hostile.size(); ++i)
        SeedRecord(folder, kLListCustomers, seed.customers[i],
                   {{"Name", hostile[i]},
                    {"Contact", hostile[(i + 1) % hostile.size()]},
                    {"Address", hostile[(i + 2) % hostile.size()]},
                    {"Email", "customer" + std::to_string(i) + "@example.jp"},
                    {"Balance", "0"}});
    SeedRecord(folder, kLListCustomers, "山田商店",
               {{"Name", "山田商店"}, {"Email", "yamada@example.jp"}, {"Balance", "0"}});
    for (size_t i = 0; i < seed.items.size(); ++i)
        SeedRecord(folder, kLListItems, seed.items[i],
                   {{"Description", hostile[i % hostile.size()]},
                    {"Value", std::to_string(1000 * (i + 1))},
                    {"ManageInventory", "1"},
                    {"Quantity", "10"}});
    // Documents of every list, each for another hostile customer.
    static const Document kDocuments[] = {
        {kLListInvoices, "1001", "2026-03-15"},
        {kLListInvoices, "1002", "2026-03-14"},
        {kLListInvoices, "1003", "2026-02-10"},
        {kLListInvoicesDrafts, "DFT1", "2026-03-14"},
        {kLListInvoicesRecurring, "RCR1", "2026-01-01"},
        {kLListOrders, "2001", "2026-03-14"},
        {kLListOrdersDrafts, "DFT1", "2026-03-14"},
        {kLListOrdersRecurring, "RCR1", "2026-01-01"},
        {kLListQuotes, "3001", "2026-03-14"},
        {kLListQuotesDrafts, "DFT1", "2026-03-14"},
        {kLListCreditNotes, "4001", "2026-03-14"},
        {kLListCreditNotesDrafts, "DFT1", "2026-03-14"},
    };
    for (size_t i = 0; i < std::size(kDocuments); ++i) {
        const Document& document = kDocuments[i];
        const long long total = 1000 * static_cast<long long>(i + 1);
        // 1001 unpaid, 1002 paid, 1003 partly paid.
        const long long paid = strcmp(document.key, "1002") == 0   ? total
                               : strcmp(document.key, "1003") == 0 ? total / 2
                                                                   : 0;
        SeedDocument(folder, document, seed.customers[i % hostile.size()],
                     hostile[(i + 3) % hostile.size()], seed.items[i % seed.items.size()], total,
                     paid);
    }
    // The partly paid invoice's payment, and one not applied to any invoice.
    SeedRecord(folder, kLListPayments, "1",
               {{"Date", "2026-03-01"},
                {"Customer", seed.customers[2]},
                {"Amount", "1500"},
                {"InvoiceNumber", "1003"},
                {"InvoiceAmounts", "\"1500\""},
                {"Memo", hostile[0]}});
    SeedRecord(folder, kLListPayments, "2",
               {{"Date", "2026-03-14"},
                {"Customer", seed.customers[0]},
                {"Amount", "700"},
                {"Memo", hostile[4]}});
}

} // namespace seed_detail

// Seeds both businesses, the two folders that are no businesses, and the accounts.
inline WebSeed SeedWebBusinesses(const std::string& shared) {
    WebSeed seed;
    seed.customers = HostileTexts();
    seed.customers.back().resize(20 * 3);
    seed.items = {"A-100", "<b>B&C</b>\"'", "%s%n", "商品-長い"};
    SeedBusiness("本社");
    seed.branch = SeedFurtherBusiness(shared, 1, "支社");
    SeedFurtherBusiness(shared, 2, "隠れた事業所");
    std::filesystem::rename(shared + "/" + kLMultiBusinessFolderName + "/2",
                            shared + "/" + kLMultiBusinessFolderName + "/.hidden");
    SeedFurtherBusiness(shared, 3, "__MACOSX");
    std::filesystem::rename(shared + "/" + kLMultiBusinessFolderName + "/3",
                            shared + "/" + kLMultiBusinessFolderName + "/__MACOSX");
    seed_detail::SeedBusinessRecords("", seed);
    seed_detail::SeedBusinessRecords(seed.branch, seed);
    SeedAccount({kSeedAdministrator, kSeedPassword, "管理者", true, true, 1, ""});
    SeedAccount({kSeedUser, kSeedPassword, "支社の利用者", false, true, 2, "\"支社\","});
    SeedAccount(
        {kSeedViewer, kSeedPassword, "<b>閲覧</b>\"のみ'&amp;", false, true, 3, "\"支社\","});
    SeedAccount({kSeedDisabled, kSeedPassword, "無効な利用者", false, false, 2, "\"支社\","});
    SeedAccount({kSeedOtherUser, kSeedPassword, "本社の利用者", false, true, 2, "\"本社\","});
    return seed;
}

} // namespace web_kit
