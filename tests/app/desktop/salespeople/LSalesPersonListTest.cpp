// The salesperson list driven as a user drives it: adding, renaming and deleting
// salespeople, with every document and customer that names them rewritten.
#include "tests/app/desktop/salespeople/SalesPeopleTestSupport.h"

#include "app/data/LDocumentClaim.h"
#include "app/data/LDocumentLifeCycle.h"
#include "llib/gen/LFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tallion_test {
namespace {

// A new salesperson is saved and selected; a taken name and names that make no key are
// refused at the field with the dialog left open; Return in the list does nothing.
TEST_F(SalesPeopleTest, AddSelectsTheNewRowAndRefusesBadNames) {
    Kit().When(kLSalesPersonListCaption, [&](UserSteps& list) {
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Sato", "伊藤"}));
        EXPECT_FALSE(ToolEnabled(list, kLSalesPersonCmEdit)) << "no row is current";
        list.Key(Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Kato", "Sato", "伊藤"}));
        EXPECT_EQ(Current(list), "Kato");
        list.Key(Qt::Key_Return);
        list.Key(Qt::Key_Escape);
    });
    Kit().When(kDlgGendlgSALESPERSONCaption, [&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kCmOk), "保存");
        EXPECT_FALSE(dialog.Enabled(kCmOk)) << "no name yet";
        const std::pair<std::string, std::string> refused[] = {
            {"伊藤", "同名の営業担当者が既に存在します。別の名前を入力してください。"},
            {"a/b", "営業担当者名に「/」や「..」は使えません。別の名前を入力してください。"},
            {"..", "営業担当者名に「/」や「..」は使えません。別の名前を入力してください。"},
            {std::string(260, 'k'), "営業担当者名が長すぎます。短い名前を入力してください。"},
            {"   ", "営業担当者名を入力してください。"},
        };
        for (const auto& [name, text] : refused) {
            dialog.Type(kIdSalesPersonName, name);
            dialog.Press(kCmOk);
            EXPECT_TRUE(dialog.IsOpen()) << name;
            EXPECT_EQ(dialog.BubbleId(), kIdSalesPersonName) << name;
            EXPECT_EQ(dialog.BubbleText(), text) << name;
        }
        dialog.Type(kIdSalesPersonName, "  Kato ");
        dialog.Press(kCmOk);
    });
    OpenList();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Kato", "Sato", "伊藤"}));
}

// Renamed to the same name in capitals: the record's file follows and every reference
// spelled exactly like the old name is rewritten, one in other letter case is not.
// Renaming onto another salesperson is refused.
TEST_F(SalesPeopleTest, RenameRewritesEveryList) {
    ASSERT_EQ(LSalesPersonRename(Profile(), "伊藤", "Ito"), kLSalesPersonSaved);
    for (const char* list : kSalesPersonLists)
        MakeRecord(list, "K1", {{"SalesPerson", "Ito"}});
    MakeRecord("Quotes", "K3", {{"SalesPerson", "ito"}});
    Kit().Answer("営業担当者名を「Ito」から「Sato」に変更しようとしています。", "続行する");
    Kit().Answer("営業担当者名を「Ito」から「ITO」に変更しようとしています。", "続行する");
    Kit().When(kLSalesPersonListCaption, [&](UserSteps& list) {
        list.SelectRows(kLSalesPersonListView, {0});
        ASSERT_EQ(Current(list), "Ito");
        EXPECT_TRUE(ToolEnabled(list, kLSalesPersonCmEdit));
        list.Key(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"ITO", "Sato"}));
        EXPECT_EQ(Current(list), "ITO");
        list.Key(Qt::Key_Escape);
    });
    Kit().When(kDlgGendlgSALESPERSONCaption, [&](UserSteps& dialog) {
        EXPECT_EQ(dialog.Text(kIdSalesPersonName), "Ito");
        dialog.Type(kIdSalesPersonName, "Sato");
        dialog.Press(kCmOk);
        EXPECT_EQ(dialog.BubbleText(),
                  "同名の営業担当者が既に存在します。別の名前を入力してください。");
        dialog.Type(kIdSalesPersonName, "ITO");
        dialog.Press(kCmOk);
    });
    OpenList();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"ITO", "Sato"}));
    for (const char* list : kSalesPersonLists)
        EXPECT_EQ(Stored(list, "K1").Get("SalesPerson"), "ITO") << list;
    EXPECT_EQ(Stored("Quotes", "K3").Get("SalesPerson"), "ito");
    EXPECT_EQ(Stored("Invoices", "K2").Get("SalesPerson"), "Sato");
    EXPECT_EQ(Kit().ShownWindows().back(), kSalesPersonChangeRefCaption);
}

// A rename whose references cannot all be written (a customer held by another writer) is
// told; the salesperson has the new name and the next operation rewrites the rest.
TEST_F(SalesPeopleTest, ARenameThatCannotFinishIsTold) {
    int held = open((SharedFolder() + "/Customers/K1.dat").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    LFileLockSetWaitDivisor(1000);
    Kit().Answer("営業担当者名を「伊藤」から「Ito」に変更しようとしています。", "続行する");
    Kit().Answer(kSalesPersonChangeRefUnfinishedText, "OK");
    Kit().When(kLSalesPersonListCaption, [&](UserSteps& list) {
        list.SelectRows(kLSalesPersonListView, {1});
        ASSERT_EQ(Current(list), "伊藤");
        list.Key(Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Ito", "Sato"}));
        list.Key(Qt::Key_Escape);
    });
    Kit().When(kDlgGendlgSALESPERSONCaption, [&](UserSteps& dialog) {
        dialog.Type(kIdSalesPersonName, "Ito");
        dialog.Press(kCmOk);
    });
    OpenList();
    close(held);
    LFileLockSetWaitDivisor(1);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ito", "Sato"}));
    EXPECT_EQ(Stored("Invoices", "K1").Get("SalesPerson"), "Ito");
    EXPECT_EQ(Stored("Customers", "K1").Get("SalesPerson"), "伊藤");
    LQVFinishInterruptedOperations(Profile());
    for (const char* list : kSalesPersonLists)
        EXPECT_EQ(Stored(list, "K1").Get("SalesPerson"), "Ito") << list;
}

// A salesperson that another user renamed while the dialog was open: the dialog's rename
// is refused with the claims' message and changes nothing, the other user's name stays.
TEST_F(SalesPeopleTest, ARenameOfOneRenamedMeanwhileIsRefused) {
    MakeRecord("Invoices", "K1", {{"SalesPerson", "伊藤"}});
    Kit().Answer("営業担当者名を「伊藤」から「Ito」に変更しようとしています。", "続行する");
    Kit().When(kLSalesPersonListCaption, [&](UserSteps& list) {
        list.SelectRows(kLSalesPersonListView, {1});
        ASSERT_EQ(Current(list), "伊藤");
        list.Key(Qt::Key_Return, Qt::AltModifier);
        list.Key(Qt::Key_Escape);
    });
    Kit().When(kDlgGendlgSALESPERSONCaption, [&](UserSteps& dialog) {
        LProfile elsewhere;
        ASSERT_EQ(LSalesPersonRename(elsewhere, "伊藤", "伊東"), kLSalesPersonSaved);
        dialog.Type(kIdSalesPersonName, "Ito");
        dialog.Press(kCmOk);
        EXPECT_TRUE(dialog.IsOpen());
        EXPECT_EQ(dialog.BubbleText(), LClaimMessage(LClaimState::kGone, "営業担当者"));
        dialog.Press(kCmCancel);
    });
    OpenList();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Sato", "伊東"}));
    EXPECT_EQ(Stored("Invoices", "K1").Get("SalesPerson"), "伊藤");
}

// Forward Delete on two rows, answered "削除": both records go, every reference to them is
// emptied and the documents stay. Cancelling the question deletes nothing.
TEST_F(SalesPeopleTest, DeleteEmptiesTheReferences) {
    ASSERT_EQ(LSalesPersonAdd(Profile(), "Kato"), kLSalesPersonSaved);
    Kit().Answer("選択した営業担当者を削除します。", "キャンセル");
    Kit().Answer("選択した営業担当者を削除します。", "削除");
    Kit().When(kLSalesPersonListCaption, [&](UserSteps& list) {
        list.SelectRows(kLSalesPersonListView, {1, 2});
        list.Key(Qt::Key_Delete);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Kato", "Sato", "伊藤"}));
        list.Key(Qt::Key_Delete);
        EXPECT_EQ(Names(list), (std::vector<std::string>{"Kato"}));
        list.Key(Qt::Key_Escape);
    });
    OpenList();
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Kato"}));
    for (const char* list : kSalesPersonLists) {
        EXPECT_EQ(Stored(list, "K1").Get("SalesPerson"), "") << list;
        EXPECT_EQ(Stored(list, "K1").Get("Total"), "100") << list;
    }
    EXPECT_EQ(Stored("Invoices", "K2").Get("SalesPerson"), "");
}

// The context menu offers what the selection allows, with the list's shortcuts; find
// selects the first name that begins with the text.
TEST_F(SalesPeopleTest, ContextMenuAndFind) {
    Kit().Answer("新規営業担当者を追加\tCtrl+N", "営業担当者を検索\tCtrl+F");
    Kit().When("営業担当者を検索", [&](UserSteps& prompt) {
        prompt.Type(kIdStockTextInput, "sa");
        prompt.Press(kCmOk);
    });
    Kit().When(kLSalesPersonListCaption, [&](UserSteps& list) {
        list.Window().SendCommand(kLSalesPersonCmContextMenu);
        EXPECT_EQ(Current(list), "Sato");
        list.Key(Qt::Key_Escape);
    });
    OpenList();
    const AskedQuestion& menu = Kit().Questions().front();
    EXPECT_EQ(menu.choices, (std::vector<std::string>{
                                "新規営業担当者を追加\tCtrl+N", "この営業担当者を削除\tDel",
                                "この営業担当者を編集\tAlt+Return", "", "営業担当者を検索\tCtrl+F",
                                "次の営業担当者を検索\tCtrl+G"}));
}

} // namespace
} // namespace tallion_test
