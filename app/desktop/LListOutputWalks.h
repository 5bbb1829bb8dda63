#pragma once
// The row walks the record lists' output commands share: which rows a command takes from
// the list view, what it asks once before it starts, and which folder it remembers. The
// list hands in the function that prints, sends, saves or exports one document; the
// walks ask through the question seam and never show a sender's error text.

#include <functional>
#include <string>
#include <vector>

class LMacWindow;
class LProfile;

// The list view a command reads its rows from, and the column of the document keys.
struct LListOutputRows {
    LMacWindow& window;
    int listId;
    int keyColumn;

    bool HasCurrentRow() const;
    int SelectedCount() const;
    // The current row's key; empty without a current row.
    std::string CurrentKey() const;
    // The selected rows' keys in selection order, empty keys included.
    std::vector<std::string> SelectedKeys() const;
};

// Where a walk keeps the last folder: a user setting, the Documents folder by default.
struct LListFolderSetting {
    const char* section;
    const char* key;
};

// Each selected row until one with an empty key; nothing without a current row.
void LListPrintWalk(const LListOutputRows& rows, const std::function<void(const char*)>& print);

// Sends one document: (key, address, use the given address, always ask, ask when the
// address is not valid, error text of kLFixedBufferSize bytes); true when sent.
using LListEmailSend = std::function<bool(const char*, const char*, bool, bool, bool, char*)>;
// One selected row: the current row with the sender's own address prompt. Several: the
// multiple-recipient dialog first, then each row; a row not sent ends the walk only when
// all go to one address.
void LListEmailWalk(const LListOutputRows& rows, const LListEmailSend& send);

struct LListPDFSave {
    LListFolderSetting folder;
    // The document's word in the file name for the existence test; null saves every row
    // without the test.
    const char* typeName;
    const char* overwriteText;
    const char* overwriteCaption;
    // Through the save panel starting in folder (kLFixedBufferSize bytes, in and out).
    std::function<bool(const char* key, char* folder)> saveOne;
    // Into the folder without a panel.
    std::function<bool(const char* key, const char* folder)> saveInFolder;
};
// One selected row: the current row through the save panel, the folder remembered only
// when it was saved. Several: a chosen folder, each row with a key saved into it; one
// question decides for every file that exists already.
void LListPDFWalk(LProfile& business, const LListOutputRows& rows, const LListPDFSave& save);

// Exports one document to the path; true when written.
using LListEDIExport = std::function<bool(const char* key, const char* path)>;
// As the PDF walk, each file named by QVMakeEDIFilePath; one row through the save panel.
void LListEDIWalk(LProfile& business, const LListOutputRows& rows, const LListFolderSetting& folder,
                  const LListEDIExport& exportTo);
