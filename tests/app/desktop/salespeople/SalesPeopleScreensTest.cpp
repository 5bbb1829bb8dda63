// The salesperson list, its dialog on an existing salesperson and the address-book import
// filled from a vCard file, grabbed for review with their Japanese texts.
#include "app/desktop/LMacAddressBookDlg.h"
#include "app/layouts/DlgGendlgMACADDRESSBOOK.h"
#include "tests/app/desktop/salespeople/SalesPeopleTestSupport.h"

#include <fstream>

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

    // The import filled from a vCard file: a phone's Shift_JIS card and two UTF-8 ones.
    const std::string vcard = Home().Path("連絡先.vcf");
    std::ofstream(vcard, std::ios::binary)
        << "BEGIN:VCARD\r\nVERSION:2.1\r\n"
           "N;CHARSET=SHIFT_JIS;ENCODING=QUOTED-PRINTABLE:=8E=52=93=63;=91=BE=98=59\r\n"
           "ORG;CHARSET=SHIFT_JIS:\x8e\x52\x93\x63\x8f\xa4\x93\x58\r\n"
           "TEL;WORK;VOICE:03-1111-2222\r\nEMAIL;INTERNET;WORK:taro@yamada.jp\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nN:佐藤;花子;;;\r\nEMAIL;TYPE=HOME:hanako@sato.jp\r\n"
           "TEL;TYPE=WORK:045-222-3333\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Smith;John;;;\r\nORG:Smith Trading\r\n"
           "EMAIL;TYPE=work:john@smith.example\r\nEND:VCARD\r\n";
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
