#pragma once
// One open business: its folder, the record store on it, the lists used all the time,
// its money, number, date and length formats and one in-memory storage per document
// type for previews. Every thread, web request and the service build their own profile
// for the business they work on; profiles share nothing but the record files.

#include "app/data/LBusinessStore.h"
#include "llib/gen/LLocaleProfiles.h"
#include "llib/gen/LQVTempRecordStorage.h"

class LProfile : public LBusinessStore {
public:
    // Opens the default business (the "Shared" folder of the user data folder). Opening a
    // business, here and by SetDatabaseName, finishes the operations that writers which
    // died left half done.
    LProfile();
    // Opens the business of folder staged in stagingFolder (LFileStore.h): what it writes
    // goes only to the staging folder.
    LProfile(const char* folder, const char* stagingFolder);
    ~LProfile();

    using LBusinessStore::Create;
    using LBusinessStore::Destroy;
    // Switches to another business folder; null or empty names the default business.
    void SetDatabaseName(const char* folder);
    // Reads the formats from the "Options" record; seeds the option records of a business
    // opened for the first time.
    void Reload();
    // The default notes and footer texts of the quote, receipt, credit-note and packing
    // slip options.
    void OptionsSetNotesAndFooterText();

    LQVTempRecordStorage& GetInvoiceTempStorage() { return m_invoiceTempStorage; }
    LQVTempRecordStorage& GetOrderTempStorage() { return m_orderTempStorage; }
    LQVTempRecordStorage& GetQuoteTempStorage() { return m_quoteTempStorage; }
    LQVTempRecordStorage& GetCreditNoteTempStorage() { return m_creditNoteTempStorage; }
    // The settings previews' sample payment and customer (LSampleRecords.h).
    LQVTempRecordStorage& GetPaymentTempStorage() { return m_paymentTempStorage; }
    LQVTempRecordStorage& GetCustomerTempStorage() { return m_customerTempStorage; }

    const LLocaleCurrencyProfile& GetCurrencyProfile() const { return m_currencyProfile; }
    const LLocaleDateProfile& GetDateProfile() const { return m_dateProfile; }
    const LLocaleMeasurementUnitProfile& GetMeasurementUnits() const { return m_measurementUnits; }

private:
    void ReadFormats(const LRecord& options);
    void FinishOrphanedOperations();

    LLocaleCurrencyProfile m_currencyProfile;
    LLocaleDateProfile m_dateProfile;
    LLocaleMeasurementUnitProfile m_measurementUnits;
    LQVTempRecordStorage m_invoiceTempStorage;
    LQVTempRecordStorage m_orderTempStorage;
    LQVTempRecordStorage m_quoteTempStorage;
    LQVTempRecordStorage m_creditNoteTempStorage;
    LQVTempRecordStorage m_paymentTempStorage;
    LQVTempRecordStorage m_customerTempStorage;
};

// The currency digits that the "Options" record holds, as an open business reads them.
int LProfileCurrencyDigitsOf(const LRecord& options);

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
