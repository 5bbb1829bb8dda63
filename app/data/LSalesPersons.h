#pragma once
// The salespeople of a business: the records of "SalesPerson", keyed by the salesperson's
// name and holding nothing else. Documents and customers carry the name in their
// "SalesPerson" field; after a rename or a delete LSalesPersonChangeRefProcess
// (LChangeRefProcess.h) rewrites them. The key names the record's file, so a name must
// make a file name of its own.

class LProfile;

enum LSalesPersonNameCheck {
    kLSalesPersonNameOk,
    kLSalesPersonNameEmpty,
    // Holds "/" or "..".
    kLSalesPersonNameNotAFileName,
    // Over 259 bytes, or its record file would not fit a path.
    kLSalesPersonNameTooLong,
};

enum LSalesPersonSaveResult {
    kLSalesPersonSaved,
    kLSalesPersonNameTaken,
    // The record to rename is gone.
    kLSalesPersonMissing,
    kLSalesPersonSaveFailed,
    // The record took the new name; what names the old one is finished by the next
    // operation on the business, or when it is next opened.
    kLSalesPersonRenameUnfinished,
};

LSalesPersonNameCheck LSalesPersonCheckName(const LProfile& profile, const char* name);
// The message that refuses a name; empty for kLSalesPersonNameOk.
const char* LSalesPersonNameCheckText(LSalesPersonNameCheck check);

bool LSalesPersonExists(const LProfile& profile, const char* name);
// Creates the record of a new salesperson; never takes over an existing one.
LSalesPersonSaveResult LSalesPersonAdd(LProfile& profile, const char* name);
// Gives the record of oldName the key newName (its file is renamed). Another salesperson's
// name is refused, the same name in other letter case is not: keys compare byte for byte.
LSalesPersonSaveResult LSalesPersonRename(LProfile& profile, const char* oldName,
                                          const char* newName);
bool LSalesPersonDelete(LProfile& profile, const char* name);
