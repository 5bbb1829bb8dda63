#pragma once
// The salesperson list's and the address-book import's tests: a business with two
// salespeople, one of them named by a record of every list that refers to salespeople.
#include "app/data/LSalesPersons.h"
#include "app/desktop/LSalesPersonDialog.h"
#include "app/desktop/LSalesPersonListWindow.h"
#include "app/layouts/DlgGendlgSALESPERSON.h"
#include "llib/qt/LStockDialogs.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace tallion_test {

// Every list whose records name a salesperson.
inline const char* const kSalesPersonLists[] = {
    "Invoices",  "InvoicesDrafts", "InvoicesRecurring", "Quotes",      "QuotesDrafts",
    "Orders",    "OrdersDrafts",   "OrdersRecurring",   "CreditNotes", "CreditNotesDrafts",
    "Customers",
};

class SalesPeopleTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        ASSERT_EQ(LSalesPersonAdd(Profile(), "伊藤"), kLSalesPersonSaved);
        ASSERT_EQ(LSalesPersonAdd(Profile(), "Sato"), kLSalesPersonSaved);
        for (const char* list : kSalesPersonLists)
            MakeRecord(list, "K1", {{"SalesPerson", "伊藤"}, {"Total", "100"}});
        MakeRecord("Invoices", "K2", {{"SalesPerson", "Sato"}});
    }
    static std::vector<std::string> Names(UserSteps& list) {
        std::vector<std::string> names;
        for (int row = 0; row < list.Rows(kLSalesPersonListView); ++row)
            names.push_back(list.Cell(kLSalesPersonListView, row, 0));
        return names;
    }
    static std::string Current(UserSteps& list) {
        const int row = list.Window().LVGetFirstSel(kLSalesPersonListView);
        return row < 0 ? "" : list.Cell(kLSalesPersonListView, row, 0);
    }
    static bool ToolEnabled(UserSteps& list, int command) {
        return dynamic_cast<LSalesPersonListWindow&>(list.Window()).IsToolBarItemEnabled(command);
    }
    std::vector<std::string> StoredNames() {
        return StoredRecord::Keys(SharedFolder(), "SalesPerson");
    }
    void OpenList() {
        Kit().Run([&] { LOpenSalesPersonList(Kit().HostView(), Profile()); });
    }
    static void Grab(UserSteps& steps, const char* name) {
        const std::string path = ScreenshotPath(name);
        if (!path.empty())
            steps.Grab(path);
    }
};

// A vCard file of the address-book import: a phone's 2.1 card in Shift_JIS and
// quoted-printable (山田 太郎 of 山田商店), a 3.0 card (佐藤 花子) and a 4.0 one (John Smith).
inline void WriteJapaneseVCard(const std::string& path) {
    std::ofstream(path, std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:2.1\r\n"
           "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52=93=63;=91=BE=98=59\r\n"
           "ORG;CHARSET=SHIFT_JIS:\x8e\x52\x93\x63\x8f\xa4\x93\x58\r\n"
           "TEL;WORK;VOICE:03-1111-2222\r\nEMAIL;INTERNET;HOME:taro@yamada.jp\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:佐藤;花子;;;\r\n"
           "EMAIL;TYPE=INTERNET,WORK:w@sato.jp\r\nEMAIL;TYPE=HOME:hanako@sato.jp\r\n"
           "TEL;TYPE=WORK:045-222-3333\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Smith;John;;;\r\nORG:Smith Trading\r\n"
           "EMAIL;TYPE=work:john@smith.example\r\nEND:VCARD\r\n";
}

} // namespace tallion_test
