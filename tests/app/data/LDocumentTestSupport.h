#pragma once
// A business with chosen taxes and currency digits, and the customers, items and document
// lines the document tests build on.

#include "app/data/LDocuments.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LTaxOptions.h"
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
};

} // namespace tallion_test
