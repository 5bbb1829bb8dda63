/*
 * Turns a CSV row into an item or a customer of the staged data. Both row handlers cut and check
 * the key cell first, open the record under that key or make it, write the cells that were given,
 * then advance the record's revision and save it. The item handler reads all its numbers before it
 * opens the item, so a bad number leaves the stored item alone. The enums and
 * kCustomerRecordFields are positions in the two import field tables, so a column moved in one
 * place has to move in the other.
 */
#include "app/import/ProcessImportMasterRecords.h"

#include "app/data/LCustomer.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LItem.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LSalesPersons.h"
#include "app/data/LTaxOptions.h"
#include "app/import/LImportCells.h"

#include <cstring>

namespace {

// Positions in kLItemImportFields, handed to Cell, Given and the Read functions; kItemTax is 6,
// the seventh column.
enum ItemField {
    kItemCode,
    kItemDescription,
    kItemValue,
    kItemQuantity,
    kItemIdeal,
    kItemWarn,
    kItemTax
};
// Limits in bytes, not characters, without the closing zero; the buffers are declared one byte
// larger.
constexpr size_t kItemCodeBytes = 99;
constexpr size_t kTextBytes = 259;

// Only the columns with a treatment of their own have a name here; the others are reached by the
// loop over kCustomerRecordFields.
enum CustomerField { kCustomerName = 0, kCustomerSalesPerson = 10 };
// The record field of each customer column; the address, shipping address and notes are
// whole texts, the others cut.
constexpr const char* kCustomerRecordFields[] = {
    "",       "Contact", "ContactFirst", "FullAddress", "FullShipAddress", "Phone",
    "Phone2", "Fax",     "Email",        "Notes",       "SalesPerson",     "AdditionalInfo",
};

bool IsWholeText(const char* field) {
    return strcmp(field, "FullAddress") == 0 || strcmp(field, "FullShipAddress") == 0 ||
           strcmp(field, "Notes") == 0;
}

} // namespace

// The entry with nullptr ends the table; true marks the one column a row cannot do without.
const LCSVField kLItemImportFields[] = {
    {"（必須）品目コード", true}, {"品名", false},   {"価格", false}, {"数量", false},
    {"最適数量", false},          {"発注点", false}, {"税金", false}, {nullptr, false},
};

const LCSVField kLCustomerImportFields[] = {
    {"(必須)取引先名", true}, {"問い合わせ先", false}, {"名", false},         {"住所", false},
    {"送付先住所", false},    {"電話番号", false},     {"電話番号２", false}, {"Fax", false},
    {"電子メール", false},    {"メモ", false},         {"営業担当者", false}, {"追加情報", false},
    {nullptr, false},
};

ProcessImportItems::ProcessImportItems(LProfile& business, const char* section,
                                       const LCSVField* table)
    : LProcessImportBusiness(business, section, table) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    // The highest number a tax cell may hold, read once here instead of for each row: with
    // TaxSystem 1 the cells 0 to 3 are accepted.
    m_iHighestTaxNumber = taxOptions.GetInt("TaxSystem", 0) + 2;
    taxOptions.Invalidate();
}

LProcessResult ProcessImportItems::OnCSVRowFinish(LProcessInterface&) {
    // 1.
    char code[kItemCodeBytes + 1];
    LImportCutText(code, kItemCodeBytes, Cell(kItemCode));
    if (!code[0])
        return FailRow("「品目コード」がありません");
    if (!CheckKey(kItemCode, code))
        return kLProcessFailed;
    // The numbers of the row, in column order, before anything is written.
    constexpr struct {
        int column;
        const char* field;
    } kQuantities[] = {
        {kItemQuantity, "Quantity"}, {kItemIdeal, "IdealQuantity"}, {kItemWarn, "WarnQuantity"}};
    // quantities runs parallel to kQuantities, the same index in both standing for the same
    // column.
    LImportNumber quantities[std::size(kQuantities)], tax;
    long long value = 0;
    int valueDigits = 0;
    if (!ReadPrice(kItemValue, value, valueDigits))
        return kLProcessFailed;
    for (size_t i = 0; i < std::size(kQuantities); ++i)
        if (!ReadNumber(kQuantities[i].column, quantities[i]))
            return kLProcessFailed;
    if (!ReadNumber(kItemTax, tax))
        return kLProcessFailed;
    // 2.
    LFileStoreListBase items(Staged().GetDataStore(), kLListItems, kLListKeyField);
    LItem item;
    // An item stored under the code is updated, otherwise a new one is begun; GetLoadedKey stays
    // empty for the new one, which the description step below relies on.
    items.OpenAlways(item, code);
    if (!item.IsBound())
        return FailRow("品目コード「%s」は使えません", code);
    // 3. A new item is made even when the row gives nothing but its code.
    if (Given(kItemDescription) || !item.GetLoadedKey()[0]) {
        char description[kTextBytes + 1];
        LImportCutText(description, kTextBytes, Cell(kItemDescription));
        item.SetString("Description", description);
    }
    if (Given(kItemValue)) {
        item.SetInt64("Value", value);
        item.SetInt("ValueDigits", valueDigits);
    }
    // 4. and 5.
    bool anyQuantity = false;
    for (size_t i = 0; i < std::size(kQuantities); ++i) {
        if (!Given(kQuantities[i].column))
            continue;
        // A given 0 is written but does not count: a row with quantity 0 and no other amounts
        // leaves ManageInventory as it was. Nothing here switches it off.
        anyQuantity = anyQuantity || !quantities[i].zero;
        item.SetString(kQuantities[i].field, quantities[i].szText);
    }
    if (anyQuantity)
        item.SetString("ManageInventory", "1");
    // 6.
    if (Given(kItemTax)) {
        // A number outside the range is stored as 0 and the row still succeeds: with TaxSystem 0
        // the limit is 2, so a cell of 3 gives TaxRate 0.
        const bool valid = tax.whole >= 0 && tax.whole <= m_iHighestTaxNumber;
        item.SetInt("TaxRate", valid ? static_cast<int>(tax.whole) : 0);
    }
    // 7. A page or sheet opened on the item before refuses its copy.
    LDocumentAdvanceRevision(item);
    return item.Flush() ? kLProcessDone : FailSave("品目");
}

ProcessImportCustomers::ProcessImportCustomers(LProfile& business, const char* section,
                                               const LCSVField* table)
    : LProcessImportBusiness(business, section, table) {}

LProcessResult ProcessImportCustomers::OnCSVRowFinish(LProcessInterface&) {
    // 1.
    char name[kTextBytes + 1];
    LImportCutText(name, kTextBytes, Cell(kCustomerName));
    if (!name[0])
        return FailRow("「取引先名」がありません");
    if (!CheckKey(kCustomerName, name))
        return kLProcessFailed;
    // 2.
    LFileStoreListBase customers(Staged().GetDataStore(), kLListCustomers, kLListKeyField);
    LCustomer customer;
    customers.OpenAlways(customer, name);
    if (!customer.IsBound())
        return FailRow("取引先名「%s」は使えません", name);
    // 3. A new customer is made even when the row gives nothing but its name.
    if (!customer.GetLoadedKey()[0] && !Given(1))
        customer.SetString(kCustomerRecordFields[1], "");
    // Filled only from a given salesperson cell; while it is empty, nothing is added to the
    // salespersons.
    char salesPerson[kTextBytes + 1] = "";
    // Starts at 1 because column 0 is the name, which is the record's key and was used to open it.
    for (int field = 1; field < static_cast<int>(std::size(kCustomerRecordFields)); ++field) {
        if (!Given(field))
            continue;
        const char* recordField = kCustomerRecordFields[field];
        // These texts may be longer than kTextBytes, so they are trimmed in a growing string
        // instead of being cut into the fixed buffer.
        if (IsWholeText(recordField)) {
            LStringLongTemplate<char> text;
            LImportTrimText(text, Cell(field));
            customer.SetString(recordField, text.c_str());
            continue;
        }
        char text[kTextBytes + 1];
        LImportCutText(text, kTextBytes, Cell(field));
        customer.SetString(recordField, text);
        if (field == kCustomerSalesPerson)
            memcpy(salesPerson, text, sizeof salesPerson);
    }
    // 4.
    if (salesPerson[0] && !LSalesPersonExists(Staged(), salesPerson) &&
        LSalesPersonCheckName(Staged(), salesPerson) == kLSalesPersonNameOk)
        LSalesPersonAdd(Staged(), salesPerson);
    // 5. A page or sheet opened on the customer before refuses its copy.
    LDocumentAdvanceRevision(customer);
    return customer.Flush() ? kLProcessDone : FailSave("取引先");
}
