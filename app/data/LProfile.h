#pragma once
// One open business: its folder, the record store on it, the lists used all the time,
// its money, number, date and length formats and one in-memory storage per document
// type for previews. Every thread, web request and the service build their own profile
// for the business they work on; profiles share nothing but the record files.

#include "llib/gen/LFileStore.h"
#include "llib/gen/LLocaleProfiles.h"
#include "llib/gen/LPtr.h"
#include "llib/gen/LQVTempRecordStorage.h"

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

class LOptions;

// Further businesses are numbered folders below this folder of the default business.
inline constexpr const char* kLMultiBusinessFolderName = "MultiBus";

class LProfile {
public:
    // Opens the default business (the "Shared" folder of the user data folder).
    LProfile();
    ~LProfile();
    LProfile(const LProfile&) = delete;
    LProfile& operator=(const LProfile&) = delete;

    // Makes the store and the list handles on the folder, with the folders that are
    // missing.
    void Create();
    // Drops the list handles and the store; no record is touched.
    void Destroy();
    // Switches to another business folder; null or empty names the default business.
    void SetDatabaseName(const char* folder);
    // Reads the formats from the "Options" record; seeds the option records of a business
    // opened for the first time.
    void Reload();
    // The default notes and footer texts of the quote, receipt, credit-note and packing
    // slip options.
    void OptionsSetNotesAndFooterText();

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

    LQVTempRecordStorage& GetInvoiceTempStorage() { return m_invoiceTempStorage; }
    LQVTempRecordStorage& GetOrderTempStorage() { return m_orderTempStorage; }
    LQVTempRecordStorage& GetQuoteTempStorage() { return m_quoteTempStorage; }
    LQVTempRecordStorage& GetCreditNoteTempStorage() { return m_creditNoteTempStorage; }

    const LLocaleCurrencyProfile& GetCurrencyProfile() const { return m_currencyProfile; }
    const LLocaleDateProfile& GetDateProfile() const { return m_dateProfile; }
    const LLocaleMeasurementUnitProfile& GetMeasurementUnits() const { return m_measurementUnits; }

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
        kHeldListCount
    };

    void ReadFormats(const LOptions& options);
    void SeedNewBusiness(LOptions& options);

    LLocaleCurrencyProfile m_currencyProfile;
    LLocaleDateProfile m_dateProfile;
    LLocaleMeasurementUnitProfile m_measurementUnits;
    LPtr<LFileStoreListBase> m_lists[kHeldListCount];
    LQVTempRecordStorage m_invoiceTempStorage;
    LQVTempRecordStorage m_orderTempStorage;
    LQVTempRecordStorage m_quoteTempStorage;
    LQVTempRecordStorage m_creditNoteTempStorage;
    LPtr<LFileStoreDataStore> m_pStore;
    char m_szFolder[kLFixedBufferSize];
};

// The records of type T of one list of the open business.
template <class T>
class LAppDataBaseList : public LFileStoreListBase {
public:
    LAppDataBaseList(const LProfile& profile, const char* listName)
        : LFileStoreListBase(profile.GetDataStore(), listName, kLListKeyField) {}

    // True when the list holds no record that can be loaded.
    bool IsEmpty() const {
        T record;
        LPtr<LFileStoreIteratorBase> iterator(CreateIteratorBase(record));
        bool bound = record.IsBound();
        iterator.Set(nullptr);
        return !bound;
    }
};
