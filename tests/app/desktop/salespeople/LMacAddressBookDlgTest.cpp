// The address-book import over people handed in: the rows, checking all or none, and the
// customers written for the checked rows; the user's own book read from a vCard file.
#include "app/desktop/LMacAddressBookDlg.h"
#include "app/desktop/LMacAddressBook.h"
#include "app/layouts/DlgGendlgMACADDRESSBOOK.h"
#include "tests/app/desktop/salespeople/SalesPeopleTestSupport.h"

namespace tallion_test {
namespace {

// The three entries differ in what can name a customer. Yamada has a company, which becomes the
// record's key; Hanako has none, so her first name 花子 does; the third has only an e-mail address
// and gets no record.
std::vector<LMacAddressBookEntry> People() {
    return {
        {"太郎", "山田", "山田商店", {{"work", "taro@yamada.jp"}}, {{"work", "03-1111-2222"}}},
        {"花子", "佐藤", "", {{"work", "w@sato.jp"}, {"home", "hanako@sato.jp"}}, {}},
        {"", "", "", {{"home", "nobody@x.jp"}}, {}},
    };
}

class LMacAddressBookDlgTest : public DesktopTest {};

TEST_F(LMacAddressBookDlgTest, CheckedPeopleBecomeCustomers) {
    // This record already has the key Yamada's import will use, with a contact and phone to be
    // replaced and an address the entry lacks.
    MakeRecord("Customers", "山田商店",
               {{"Contact", "旧担当"}, {"Address", "東京都千代田区"}, {"Phone", "03-0000"}});
    Kit().When(kDlgGendlgMACADDRESSBOOKCaption, [&](UserSteps& dialog) {
        ASSERT_EQ(dialog.Rows(kIdMacAddressBookList), 3);
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 1, 0), "花子");
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 1, 1), "花子 佐藤");
        // Her home address is shown although the work address stands first in her entry.
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 1, 4), "hanako@sato.jp");
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 0, 3), "03-1111-2222");
        EXPECT_TRUE(dialog.Enabled(kIdMacAddressBookSelectAll));
        EXPECT_FALSE(dialog.Enabled(kIdMacAddressBookSelectNone));
        dialog.Press(kIdMacAddressBookSelectAll);
        EXPECT_FALSE(dialog.Enabled(kIdMacAddressBookSelectAll));
        EXPECT_TRUE(dialog.Enabled(kIdMacAddressBookSelectNone));
        dialog.Press(kIdMacAddressBookSelectNone);
        EXPECT_FALSE(dialog.Enabled(kIdMacAddressBookSelectNone));
        // Select None has just cleared the rows, so they are checked again before OK; only checked
        // rows are written.
        dialog.Press(kIdMacAddressBookSelectAll);
        dialog.Press(kCmOk);
    });
    LMacAddressBook book(People());
    EXPECT_TRUE(
        Kit().Run([&] { return LRunMacAddressBookDlg(Kit().HostView(), Profile(), book); }));
    // Three rows were checked but two keys result, and 山田商店 appears once because the existing
    // record was updated.
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Customers"),
              (std::vector<std::string>{"山田商店", "花子"}))
        << "the person without a name is skipped";
    const StoredRecord yamada = Stored("Customers", "山田商店");
    EXPECT_EQ(yamada.Get("Contact"), "太郎 山田");
    EXPECT_EQ(yamada.Get("ContactFirst"), "太郎");
    EXPECT_EQ(yamada.Get("Email"), "taro@yamada.jp");
    EXPECT_EQ(yamada.Get("Phone"), "03-1111-2222");
    EXPECT_EQ(yamada.Get("Address"), "東京都千代田区");
    // An entry without a phone leaves the field out of the new record instead of storing it empty.
    EXPECT_FALSE(Stored("Customers", "花子").Has("Phone"));
}

// The user's book: a vCard file chosen in the open panel.
TEST_F(LMacAddressBookDlgTest, TheUsersBookIsAVCardFile) {
    const std::string path = Home().Path("連絡先.vcf");
    WriteJapaneseVCard(path);
    // The answer for the open panel is set up before Run, because the panel comes up inside
    // LOpenMacAddressBookDlg, ahead of the dialog.
    Kit().AnswerPath("vCard", path);
    Kit().When(kDlgGendlgMACADDRESSBOOKCaption, [&](UserSteps& dialog) {
        ASSERT_EQ(dialog.Rows(kIdMacAddressBookList), 3);
        // The company comes from raw Shift_JIS bytes and the contact name from quoted-printable
        // ones, so these two cells check both decodings.
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 0, 0), "山田商店");
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 0, 1), "太郎 山田");
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 0, 3), "03-1111-2222");
        EXPECT_EQ(dialog.Cell(kIdMacAddressBookList, 1, 4), "hanako@sato.jp");
        dialog.Press(kIdMacAddressBookSelectAll);
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Kit().Run([&] { return LOpenMacAddressBookDlg(Kit().HostView(), Profile()); }));
    // The expected keys are in byte order, not card order: Smith Trading is the file's last card,
    // but "S" sorts before the Japanese characters.
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Customers"),
              (std::vector<std::string>{"Smith Trading", "山田商店", "花子"}));
    EXPECT_EQ(Stored("Customers", "山田商店").Get("Email"), "taro@yamada.jp");
}

TEST_F(LMacAddressBookDlgTest, ABookThatCannotBeReadShowsNoDialog) {
    // Nothing writes none.vcf in this test, so the chosen path leads to the alert answered below.
    Kit().AnswerPath("vCard", Home().Path("none.vcf"));
    Kit().Answer("を読み込めませんでした", "OK");
    EXPECT_FALSE(Kit().Run([&] { return LOpenMacAddressBookDlg(Kit().HostView(), Profile()); }));
    EXPECT_EQ(StoredRecord::Keys(SharedFolder(), "Customers"), std::vector<std::string>{});
}

} // namespace
} // namespace tallion_test
