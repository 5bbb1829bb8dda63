#pragma once
// The address book that the customer import reads: opened, read entry by entry, closed.
// The user's own book is a vCard file that the user chooses when it is opened; a book can
// also be made of entries handed in.

#include "app/data/LMacAddressBookEntry.h"

#include <vector>

class QWidget;

class LMacAddressBook {
public:
    // The user's address book.
    LMacAddressBook() = default;
    // A book of these entries, in this order.
    explicit LMacAddressBook(std::vector<LMacAddressBookEntry> entries);

    // Reads the people; false when the book cannot be had (the panel cancelled, the file not
    // readable, which is said), which leaves it empty.
    bool Open(QWidget* parentView);
    bool IsOpen() const { return m_open; }
    int GetCount() const;
    const LMacAddressBookEntry& GetEntry(int index) const;
    // Lets the people go; a book handed in keeps them for the next Open.
    void Close();

private:
    bool m_handedIn = false;
    bool m_open = false;
    std::vector<LMacAddressBookEntry> m_entries;
};
