#pragma once
// The repairs that make restored business data fit this computer: the salesperson list
// of the user settings, the logo path and the paths by which secondary businesses name
// the shared data folder. They run after a restore that reported success.

class LProfile;

// The 14 list folders of a business, whose presence marks a backup.
inline constexpr const char* kRestoreListFolders[] = {
    "CreditNotes",
    "CreditNotesDrafts",
    "Invoices",
    "InvoicesDrafts",
    "InvoicesRecurring",
    "Logs",
    "Misc",
    "Orders",
    "OrdersDrafts",
    "OrdersRecurring",
    "Payments",
    "Quotes",
    "QuotesDrafts",
    "SalesPerson",
};
// How many of them a folder must hold to be taken for a backup.
inline constexpr int kRestoreListFoldersNeeded = 8;

// "SalesPersonList"/"Item <n>" = the key (the name) of each record of "SalesPerson" in store
// order, from 1, then "SalesPersonList"/"Count".
void RestoreRewriteSalesPersonList(const LProfile& business);
// A set "LogoJpeg" of "Company" names the file of the same base name in the images
// folder, and "LogoImage" is set.
void RestoreRepairLogo(const LProfile& business);
// What a secondary business stores as the path of the shared data folder
// ("ParentCompany" or "ActiveCurrency"), made to lie under this computer's shared data
// folder: unchanged when it lies there; else the same place under this user's data
// folder when that is inside the shared folder; else the shared folder itself. out holds
// kLFixedBufferSize bytes; true when it differs from stored.
bool RestoreRepairBusinessPath(char* out, const char* stored, const char* sharedFolder);
// RestoreRepairBusinessPath on the "Company" record of every folder in "MultiBus".
void RestoreRepairSecondaryBusinesses();
