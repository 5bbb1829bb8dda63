#pragma once
// The folder of one business, the record store on it and the lists used all the time.
// What reads or writes option records needs no more of a business than this; the open
// business with its formats and first-use seeding (LProfile.h) builds on it.

#include "llib/gen/LFileStore.h"
#include "llib/gen/LPtr.h"

// The lists of a business, each a sub-folder of its folder.
inline constexpr const char* kLListInvoices = "Invoices";
inline constexpr const char* kLListInvoicesRecurring = "InvoicesRecurring";
inline constexpr const char* kLListInvoicesDrafts = "InvoicesDrafts";
inline constexpr const char* kLListOrders = "Orders";
inline constexpr const char* kLListOrdersRecurring = "OrdersRecurring";
inline constexpr const char* kLListOrdersDrafts = "OrdersDrafts";
inline constexpr const char* kLListQuotes = "Quotes";
inline constexpr const char* kLListQuotesDrafts = "QuotesDrafts";
inline constexpr const char* kLListCreditNotes = "CreditNotes";
inline constexpr const char* kLListCreditNotesDrafts = "CreditNotesDrafts";
inline constexpr const char* kLListSalesPerson = "SalesPerson";
inline constexpr const char* kLListCustomers = "Customers";
inline constexpr const char* kLListItems = "Items";
inline constexpr const char* kLListPayments = "Payments";
inline constexpr const char* kLListCustomerGroups = "CustomerGroups";
inline constexpr const char* kLListShipBy = "ShipBy";
inline constexpr const char* kLListSyncItems = "SyncItems";
inline constexpr const char* kLListMisc = "Misc";
// Every list is opened with this key-field name, which the store does not use.
inline constexpr const char* kLListKeyField = "ID";

// Further businesses are numbered folders below this folder of the default business.
inline constexpr const char* kLMultiBusinessFolderName = "MultiBus";

class LBusinessStore {
public:
    LBusinessStore(const LBusinessStore&) = delete;
    LBusinessStore& operator=(const LBusinessStore&) = delete;

    const char* GetDatabaseName() const { return m_szFolder; }
    const LFileStoreDataStore& GetDataStore() const { return *m_pStore; }

    const LFileStoreListBase& GetInvoices() const { return *m_lists[kInvoices]; }
    const LFileStoreListBase& GetInvoicesRecurring() const { return *m_lists[kInvoicesRecurring]; }
    const LFileStoreListBase& GetInvoicesDrafts() const { return *m_lists[kInvoicesDrafts]; }
    const LFileStoreListBase& GetOrders() const { return *m_lists[kOrders]; }
    const LFileStoreListBase& GetOrdersRecurring() const { return *m_lists[kOrdersRecurring]; }
    const LFileStoreListBase& GetOrdersDrafts() const { return *m_lists[kOrdersDrafts]; }
    const LFileStoreListBase& GetQuotes() const { return *m_lists[kQuotes]; }
    const LFileStoreListBase& GetQuotesDrafts() const { return *m_lists[kQuotesDrafts]; }
    const LFileStoreListBase& GetCreditNotes() const { return *m_lists[kCreditNotes]; }
    const LFileStoreListBase& GetCreditNotesDrafts() const { return *m_lists[kCreditNotesDrafts]; }
    const LFileStoreListBase& GetSalesPersons() const { return *m_lists[kSalesPerson]; }
    const LFileStoreListBase& GetMisc() const { return *m_lists[kMisc]; }
    // The held list of that name (one of those above); null for any other.
    const LFileStoreListBase* FindHeldList(const char* name) const;

protected:
    // The default business (the "Shared" folder of the user data folder), not yet made.
    LBusinessStore();
    // The business of folder (null or empty: the default one), not yet made.
    explicit LBusinessStore(const char* folder);
    ~LBusinessStore();

    // Makes the store and the list handles on the folder, with the folders that are
    // missing.
    void Create();
    // Drops the list handles and the store; no record is touched.
    void Destroy();
    // The folder of Create; null or empty names the default business.
    void SetFolder(const char* folder);
    // The staging folder of Create's store (LFileStoreDataStore::SetStagingFolder).
    void SetStagingFolder(const char* folder);

private:
    // The held lists, in the order they are made.
    enum HeldList : int {
        kInvoices,
        kInvoicesRecurring,
        kInvoicesDrafts,
        kOrders,
        kOrdersRecurring,
        kOrdersDrafts,
        kQuotes,
        kQuotesDrafts,
        kCreditNotes,
        kCreditNotesDrafts,
        kSalesPerson,
        kMisc,
        kHeldListCount
    };

    LPtr<LFileStoreListBase> m_lists[kHeldListCount];
    LPtr<LFileStoreDataStore> m_pStore;
    char m_szFolder[kLFixedBufferSize];
    char m_szStagingFolder[kLFixedBufferSize] = {};
};
