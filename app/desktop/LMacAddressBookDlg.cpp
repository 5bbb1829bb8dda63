/*
 * Shows the entries of an address book as checkable rows and imports the checked ones into the
 * business as customers. LOpenMacAddressBookDlg opens the book before the dialog exists; FillList
 * then copies the entries into the list and closes the book. From there on the list control holds
 * the only state: CmOk rebuilds each row from its column texts, so sorting cannot mix people up.
 */
#include "app/desktop/LMacAddressBookDlg.h"

#include "app/data/LMacAddressBookEntry.h"
#include "app/desktop/LMacAddressBook.h"
#include "app/layouts/DlgGendlgMACADDRESSBOOK.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

namespace {

// Sent by the list when a check box changes; it shares Command's switch with the control ids 101,
// 103 and 104 and must differ from them.
constexpr int kCmCheckChanged = 105;

// The order is that of LMacAddressBookRow's texts, which FillList writes and CmOk reads back by
// column number. The nullptr row ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"取引先名", 20, 0, 0}, {"担当者", 20, 0, 0},     {"担当者の姓", 15, 0, 0},
    {"優先番号", 15, 0, 0}, {"電子メール", 20, 0, 1}, {nullptr, -1, 0, 0},
};

} // namespace

// Both references are kept, so the business and the book must outlive the dialog.
LMacAddressBookDlg::LMacAddressBookDlg(LProfile& business, LMacAddressBook& book)
    : m_business(business), m_book(book) {}

void LMacAddressBookDlg::InitDialog() {
    LVInit(kIdMacAddressBookList, kColumns);
    LVSetStyleCheck(kIdMacAddressBookList);
    HandleLVCheckChange(kIdMacAddressBookList, kCmCheckChanged);
    LVSorterInit(this, kIdMacAddressBookList);
    FillList();
}

// Uses a book that is already open and opens it otherwise. As the book is closed at the end, a
// second call opens it again, which for the user's own book means choosing the file again.
void LMacAddressBookDlg::FillList() {
    LVClear(kIdMacAddressBookList);
    // A book that cannot be opened leaves the list empty.
    if (!m_book.IsOpen() && !m_book.Open(hWindow))
        return;
    for (int i = 0; i < m_book.GetCount(); ++i) {
        const LMacAddressBookRow row = LMacAddressBookRowOf(m_book.GetEntry(i));
        LVAddRow(kIdMacAddressBookList, row.texts[0].c_str(), row.texts[1].c_str(),
                 row.texts[2].c_str(), row.texts[3].c_str(), row.texts[4].c_str());
    }
    m_book.Close();
}

void LMacAddressBookDlg::CheckAll(bool check) {
    const int rows = LVGetCount(kIdMacAddressBookList);
    // Rows already in the wanted state are left alone.
    for (int row = 0; row < rows; ++row)
        if (LVGetCheck(kIdMacAddressBookList, row) != check)
            LVSetCheck(kIdMacAddressBookList, row, check);
}

void LMacAddressBookDlg::CmSelectAll() {
    CheckAll(true);
}

void LMacAddressBookDlg::CmSelectNone() {
    CheckAll(false);
}

int LMacAddressBookDlg::GetNumberOfSelectedItems() {
    int checked = 0;
    const int rows = LVGetCount(kIdMacAddressBookList);
    for (int row = 0; row < rows; ++row)
        checked += LVGetCheck(kIdMacAddressBookList, row) ? 1 : 0;
    return checked;
}

void LMacAddressBookDlg::EnableControls() {
    const int checked = GetNumberOfSelectedItems();
    // With 5 rows and 2 checked both buttons work; with all 5 checked only the second does; an
    // empty list disables both, as 0 < 0 is false.
    EnableControl(kIdMacAddressBookSelectAll, checked < LVGetCount(kIdMacAddressBookList));
    EnableControl(kIdMacAddressBookSelectNone, checked > 0);
}

void LMacAddressBookDlg::Command(int id, int detail) {
    switch (id) {
    case kIdMacAddressBookSelectAll:
        CmSelectAll();
        break;
    case kIdMacAddressBookSelectNone:
        CmSelectNone();
        break;
    // Needs no work of its own, but must break rather than return so that EnableControls runs
    // below.
    case kCmCheckChanged:
        break;
    default:
        LDialog::Command(id, detail);
        return;
    }
    EnableControls();
}

bool LMacAddressBookDlg::CmOk() {
    // Counted afresh on each OK.
    m_refused = 0;
    const int rows = LVGetCount(kIdMacAddressBookList);
    for (int row = 0; row < rows; ++row) {
        if (!LVGetCheck(kIdMacAddressBookList, row))
            continue;
        LMacAddressBookRow texts;
        for (int column = 0; column < kLMacAddressBookColCount; ++column) {
            char text[kLFixedBufferSize] = {};
            texts.texts[column] = LVGetColumnString(kIdMacAddressBookList, row, column, text);
        }
        // Only a name that is too long counts as refused. The loop goes on after it, so the other
        // checked rows are still imported and the dialog closes all the same.
        m_refused +=
            LMacAddressBookImportRow(m_business, texts) == kLMacAddressBookNameTooLong ? 1 : 0;
    }
    if (m_refused) {
        char text[kLFixedBufferSize];
        tplsnprintf(text, sizeof text,
                    "取引先名が長すぎるため、%d件の連絡先をインポートできませんでした。",
                    m_refused);
        LAlert alert(hWindow, text, kDlgGendlgMACADDRESSBOOKCaption);
        alert.iStyle = kLAlertStyleWarning;
        alert._Run();
    }
    return true;
}

void LMacAddressBookDlg::CmHelp() {
    LOpenHelpPage(hWindow, "macaddressbook");
}

bool LRunMacAddressBookDlg(QWidget* parentView, LProfile& business, LMacAddressBook& book) {
    LMacAddressBookDlg dialog(business, book);
    LDialog::OpenGenData gen(kDlgGendlgMACADDRESSBOOKCaption, kDlgGendlgMACADDRESSBOOKWidth,
                             kDlgGendlgMACADDRESSBOOKHeight, DlgGendlgMACADDRESSBOOK<LDialog>,
                             false);
    return dialog.Open(parentView, gen);
}

bool LOpenMacAddressBookDlg(QWidget* parentView, LProfile& business) {
    // The book is read before the dialog shows, so that one that cannot be had shows none.
    LMacAddressBook book;
    if (!book.Open(parentView))
        return false;
    // The book is still open here, so FillList takes its entries without asking for the file
    // again.
    return LRunMacAddressBookDlg(parentView, business, book);
}
