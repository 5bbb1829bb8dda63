#pragma once
// CSV imports of invoices, orders and quotes: every row is one line item; rows of one run
// that carry the same document key are gathered into one document, line after line, and a
// row without key is a draft of its own. A key that names a document that was there before
// the run fails its row: an import never appends lines to a stored document. Customers,
// salespeople and items that rows name are made when missing; invoices and orders take the
// sold quantity from managed stock and collect items that run low and documents that run
// short, which their drivers report after the run. A document stays open from one of its rows
// to the next and is saved once, when a row of another document comes or the rows end.

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/import/LProcessImportBusiness.h"

#include <set>
#include <string>

extern const LCSVField kLInvoiceImportFields[];
extern const LCSVField kLOrderImportFields[];
extern const LCSVField kLQuoteImportFields[];
inline constexpr const char* kLInvoicesCSVImportSection = "InvoicesCSVImport";
inline constexpr const char* kLOrdersCSVImportSection = "OrdersCSVImport";
inline constexpr const char* kLQuotesCSVImportSection = "QuotesCSVImport";

// The columns of one document type, by what they hold; -1 where the type has none.
struct LSalesImportColumns {
    LQVDocumentType type;
    int key, sourceNumber, customer, date, paymentTerms, paymentTermsDays, salesPerson, address,
        shippingAddress, customerPO, shipBy, shippingCosts, shippingTaxRate, taxRate, trackingRef,
        quantity, code, description, unitValue, discount, lineTaxRate, notes, notesInternal, total;
};

class ProcessImportSalesDocuments : public LProcessImportBusiness {
public:
    ~ProcessImportSalesDocuments() { DropPending(); }
    LProcessResult OnCSVRowFinish(LProcessInterface& process) override;
    LProcessResult OnImportEnd(LProcessInterface& process, LProcessResult result) override;

protected:
    ProcessImportSalesDocuments(LProfile& business, const LSalesImportColumns& columns,
                                const char* section, const LCSVField* table,
                                LStringListTemplate<char>* touchedCustomers,
                                LStringListTemplate<char>* lowStock,
                                LStringListTemplate<char>* shortDocuments);
    // The open document saved, then for invoices the balances of the customers the run
    // touched, before the commit.
    bool OnRowsDone(LProcessInterface& process) override;

private:
    // The numbers of a row, read before anything of it is written.
    struct RowNumbers {
        LImportNumber paymentTerms, paymentTermsDays, shippingTaxRate, taxRate, quantity, discount,
            lineTaxRate;
        long long shippingCosts = 0, unitValue = 0, total = 0;
        int unitValueDigits = 0;
    };

    // In the order of the columns, so that a refusal names the row's first bad cell.
    bool ReadNumbers(RowNumbers& numbers);
    LProcessResult ImportRow(const char* key, const char* customer, const RowNumbers& numbers);
    // The record of the open document (unbound when none is open).
    LQVItemCollectionRecord& Pending();
    // Saves and closes the open document; a failed save fails the run at its end.
    void FinishPending();
    // Closes the open document without saving it (the run kept nothing).
    void DropPending();
    bool OpenDocument(LQVItemCollectionRecord& document, const char* key);
    void WriteHeader(LQVItemCollectionRecord& document, bool isNew, const char* customer,
                     const RowNumbers& numbers);
    bool WriteCustomer(const char* name, const char* key);
    LProcessResult WriteLine(LQVItemCollectionRecord& document, const char* key,
                             const RowNumbers& numbers);
    bool SumTotals(LQVItemCollectionRecord& document);
    // Fails the row whose amount (what) the editors would refuse, naming its quantity and
    // unit price cells and the limit.
    LProcessResult FailOverLimit(const char* what);
    void ReadDate(char* out) const;

    const LSalesImportColumns& m_columns;
    LStringListTemplate<char>* m_pTouchedCustomers;
    LStringListTemplate<char>* m_pLowStock;
    LStringListTemplate<char>* m_pShortDocuments;
    std::set<std::string> m_documentsOfRun;
    LInvoice m_pendingInvoice;
    LOrder m_pendingOrder;
    LQuote m_pendingQuote;
    std::string m_pendingKey;
    bool m_bPendingSaveFailed = false;
    int m_iWarnAboutQty = -1; // read at the first row
};

class ProcessImportInvoices : public ProcessImportSalesDocuments {
public:
    ProcessImportInvoices(LProfile& business, LStringListTemplate<char>& customers,
                          LStringListTemplate<char>& lowStock,
                          LStringListTemplate<char>& shortDocuments, const char* section,
                          const LCSVField* table);
};

class ProcessImportOrders : public ProcessImportSalesDocuments {
public:
    ProcessImportOrders(LProfile& business, LStringListTemplate<char>& lowStock,
                        LStringListTemplate<char>& shortDocuments, const char* section,
                        const LCSVField* table);
};

class ProcessImportQuotes : public ProcessImportSalesDocuments {
public:
    ProcessImportQuotes(LProfile& business, const char* section, const LCSVField* table);
};
