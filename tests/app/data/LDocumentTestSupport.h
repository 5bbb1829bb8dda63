#pragma once
// A business with chosen taxes and currency digits, and the customers, items and document
// lines the document tests build on.

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "tests/app/data/LDataTestSupport.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tallion_test {

// One line of a document as the editors store it.
struct Line {
    std::string code = "";
    double qty = 1;
    long long unit = 0;
    std::string tax = "";      // "Item<n>TaxName"
    std::string rate = "";     // "Item<n>TaxRate"; nothing stored when empty
    double discount = 0;       // stored only when not 0
    int digits = -1;           // "Item<n>UnitValueDigits"; nothing stored when -1
    std::string combined = ""; // "Item<n>CombinedTaxName"; nothing stored when empty
};

class DocumentTest : public BusinessTest {
protected:
    // The tax rates 1 to n, the default tax and whether prices include tax.
    void SetTaxes(std::initializer_list<LTaxRate> rows, int defaultRate, bool inclusive = false) {
        LTaxOptions taxOptions;
        LOptionRecordOpen(Profile(), taxOptions);
        taxOptions.DeleteAllTaxRates();
        LTaxOptionsSetRates(taxOptions, rows.begin(), static_cast<int>(rows.size()));
        taxOptions.SetInt("DefaultRate", defaultRate);
        taxOptions.SetBool("TaxInclusive", inclusive);
    }
    void SetOption(const char* record, const char* field, const char* value) {
        LRecord options;
        LOptionRecordOpen(Profile(), options, record);
        options.SetString(field, value);
    }
    void SetCurrencyDigits(int digits) {
        SetOption("Options", "CurrencyDigits", std::to_string(digits).c_str());
        Profile().Reload();
    }
    // Yen as Japanese businesses write it: the symbol ("￥" unless told) before the amount,
    // no minor digits, "," between thousands and "." as the decimal symbol.
    void UseYen(const char* symbol = "￥") {
        SetOption("Options", "CurrencySymbol", symbol);
        SetOption("Options", "CurrencyOrder", "0");
        SetOption("Options", "DecimalSymbol", ".");
        SetOption("Options", "ThousandsSymbol", ",");
        SetCurrencyDigits(0);
    }
    LFileStoreListBase List(const char* name) {
        return LFileStoreListBase(Profile().GetDataStore(), name);
    }
    // The list pages' customers, "key[ e-mail]|" each in their order.
    std::string CustomerContacts() {
        const LCustomerContacts contacts = LListCustomerContacts(Profile());
        std::string text;
        for (const auto& customer : *contacts.customers) {
            const std::string& email = contacts.Email(customer->key);
            text += customer->key + (email.empty() ? "" : " " + email) + "|";
        }
        return text;
    }
    void MakeRecord(const char* list, const char* key,
                    std::initializer_list<std::pair<const char*, std::string>> fields) {
        LRecord record;
        List(list).CreateNewRecord(record, key);
        for (const auto& [name, value] : fields)
            record.SetString(name, value.c_str());
        ASSERT_TRUE(record.Flush());
    }
    void MakeCustomer(const char* key, long long balance = 0) {
        MakeRecord("Customers", key, {{"Name", key}, {"Balance", std::to_string(balance)}});
    }
    // An item with stock; quantity < 0 makes one without "Quantity".
    void MakeItem(const char* code, double quantity, bool managed = true) {
        LRecord item;
        List("Items").CreateNewRecord(item, code);
        item.SetBool("ManageInventory", managed);
        if (quantity >= 0)
            item.SetFloat("Quantity", quantity);
        ASSERT_TRUE(item.Flush());
    }
    static void WriteLines(LQVItemCollectionRecord& document, const std::vector<Line>& lines) {
        int i = 0;
        for (const Line& line : lines) {
            document.SetString(LQVItemField(i, "Code"), line.code.c_str());
            document.SetFloat(LQVItemField(i, "Qty"), line.qty);
            document.SetInt64(LQVItemField(i, "UnitValue"), line.unit);
            document.SetString(LQVItemField(i, "TaxName"), line.tax.c_str());
            if (!line.rate.empty())
                document.SetString(LQVItemField(i, "TaxRate"), line.rate.c_str());
            if (line.discount != 0)
                document.SetFloat(LQVItemField(i, "Discount"), line.discount);
            if (line.digits != -1)
                document.SetInt(LQVItemField(i, "UnitValueDigits"), line.digits);
            if (!line.combined.empty())
                document.SetString(LQVItemField(i, "CombinedTaxName"), line.combined.c_str());
            ++i;
        }
        document.SetInt("ItemCount", i);
    }
    // A document of the type for customer, dated date, with the lines, recorded as the
    // editors record it: its totals, the customer's balance and, for invoices and orders,
    // the stock moved. Its key.
    std::string RecordAsEditorsDo(LQVDocumentType type, const char* customer, const char* date,
                                  const std::vector<Line>& lines) {
        LInvoice draft;
        EXPECT_TRUE(LQVCreateDraft(Profile(), draft, type));
        draft.SetString("Customer", customer);
        draft.SetString("Date", date);
        WriteLines(draft, lines);
        EXPECT_TRUE(LInvoiceSumTotalsUnsaved(Profile(), draft));
        EXPECT_TRUE(draft.Flush());
        char key[kLFixedBufferSize];
        snprintf(key, sizeof key, "%s", draft.GetPrimaryKey());
        draft.Invalidate();
        LQVItemQuantityMap none;
        switch (type) {
        case kLQVDocumentInvoice:
            // The invoice's stock moves in its recording.
            EXPECT_TRUE(LInvoiceRecord(Profile(), key, false, "", true, &none));
            break;
        case kLQVDocumentOrder:
            // So does the order's.
            EXPECT_TRUE(LOrderRecord(Profile(), key, false, true, &none));
            break;
        case kLQVDocumentQuote:
            EXPECT_TRUE(LQuoteRecord(Profile(), key, false));
            break;
        case kLQVDocumentCreditNote:
            EXPECT_TRUE(LCreditNoteRecord(Profile(), key, false));
            break;
        }
        return key;
    }
};

} // namespace tallion_test
