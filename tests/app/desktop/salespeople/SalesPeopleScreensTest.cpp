// The salesperson list, its dialog on an existing salesperson and the address-book import
// filled from a vCard file, grabbed for review with their Japanese texts.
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

    // The import filled from a vCard file.
    const std::string vcard = Home().Path("連絡先.vcf");
    WriteJapaneseVCard(vcard);
    Kit().AnswerPath("vCard", vcard);
    Kit().When(kDlgGendlgMACADDRESSBOOKCaption, [&](UserSteps& dialog) {
        dialog.Press(kIdMacAddressBookSelectAll);
        Grab(dialog, "address_book_import");
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LOpenMacAddressBookDlg(Kit().HostView(), Profile()); });
}

} // namespace
} // namespace tallion_test
