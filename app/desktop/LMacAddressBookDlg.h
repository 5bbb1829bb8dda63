#pragma once
// The address-book import: the people of an address book with a check box each; OK
// creates or updates one customer per checked person (LMacAddressBookEntry.h).

#include "llib/qt/LDialog.h"
#include "llib/qt/LListViewHandlers.h"

class LMacAddressBook;
class LProfile;
class QWidget;

inline constexpr int kIdMacAddressBookList = 101;
inline constexpr int kIdMacAddressBookSelectAll = 103;
inline constexpr int kIdMacAddressBookSelectNone = 104;

class LMacAddressBookDlg : public LDialog, public LListViewSorter {
public:
    LMacAddressBookDlg(LProfile& business, LMacAddressBook& book);

    void InitDialog() override;
    void Command(int id, int detail) override;
    bool CmOk() override;
    void CmHelp() override;
    void EnableControls() override;

    void FillList();
    void CmSelectAll();
    void CmSelectNone();
    int GetNumberOfSelectedItems();

    // Checked rows whose customer name was too long for a key, after OK.
    int GetRefusedCount() const { return m_refused; }

private:
    void CheckAll(bool check);

    LProfile& m_business;
    LMacAddressBook& m_book;
    int m_refused = 0;
};

// Runs the import over the book: true when it closed with OK.
bool LRunMacAddressBookDlg(QWidget* parentView, LProfile& business, LMacAddressBook& book);
// The customer list's import from the user's address book: nothing when the book cannot be
// opened.
bool LOpenMacAddressBookDlg(QWidget* parentView, LProfile& business);
