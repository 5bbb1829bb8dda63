// The salesperson list, its dialog on an existing salesperson and the address-book import
// with a few people, grabbed for review with their Japanese texts.
#include "app/desktop/LMacAddressBook.h"
#include "app/desktop/LMacAddressBookDlg.h"
#include "app/layouts/DlgGendlgMACADDRESSBOOK.h"
#include "tests/app/desktop/salespeople/SalesPeopleTestSupport.h"

namespace tallion_test {
namespace {

TEST_F(SalesPeopleTest, SalesPeopleScreens) {
    for (const char* name : {"山本 健一", "小林 さくら", "高橋 誠"})
        ASSERT_EQ(LSalesPersonAdd(Profile(), name), kLSalesPersonSaved);
    Kit().When(kLSalesPersonListCaption, [&](UserSteps& list) {
        list.SelectRows(kLSalesPersonListView, {2});
        Grab(list, "salesperson_list");
        list.Key(Qt::Key_Return, Qt::AltModifier);
        list.Key(Qt::Key_Escape);
    });
    Kit().When(kDlgGendlgSALESPERSONCaption, [&](UserSteps& dialog) {
        Grab(dialog, "salesperson_dialog");
        dialog.Press(kCmCancel);
    });
    OpenList();

    LMacAddressBook book({
        {"太郎", "山田", "山田商店", {{"work", "taro@yamada.jp"}}, {{"work", "03-1111-2222"}}},
        {"花子", "佐藤", "", {{"home", "hanako@sato.jp"}}, {{"work", "045-222-3333"}}},
        {"John", "Smith", "Smith Trading", {{"work", "john@smith.example"}}, {}},
    });
    Kit().When(kDlgGendlgMACADDRESSBOOKCaption, [&](UserSteps& dialog) {
        dialog.Press(kIdMacAddressBookSelectAll);
        Grab(dialog, "address_book_import");
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LRunMacAddressBookDlg(Kit().HostView(), Profile(), book); });
}

} // namespace
} // namespace tallion_test
