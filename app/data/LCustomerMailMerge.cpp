/*
 * Writes chosen customers to a CSV file, one row each, under a fixed header. The export opens and
 * locks the file first, then writes the optional byte-order mark, the header and the rows, and
 * gives up at the first write that fails. Customer records are only read.
 */
#include "app/data/LCustomerMailMerge.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCSVWriterRow.h"
#include "llib/gen/LFileLock.h"

namespace {

constexpr unsigned kLockTimeoutMs = 1000;
constexpr unsigned char kUTF8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

// The titles must keep the order in which WriteCustomer adds its cells: key, contact, first name
// and two addresses, then the seven fields of its loop, 12 in all.
const char* const kHeader[] = {"取引先",     "問い合わせ先", "名",         "住所",
                               "送付先住所", "電話番号",     "電話番号２", "Fax",
                               "電子メール", "メモ",         "営業担当者", "追加情報"};

bool WithByteOrderMark(LProfile& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    return options.GetOptionBool("CSVBOMIncluded");
}

void AddField(LCSVWriterRow& row, const LRecord& customer, const char* field) {
    LStringLongTemplate<char> text;
    customer.GetString(field, "", text);
    row.AddCol(text.c_str());
}

bool WriteCustomer(LWriteFileRef& writer, const LFileStoreListBase& customers, const char* key) {
    LCustomer customer;
    // The result of Open is not needed: without a record each field reads as its empty default,
    // and the row still has all its columns.
    if (key[0])
        customers.Open(customer, key);
    LCSVWriterRow row;
    row.AddCol(key);
    AddField(row, customer, "Contact");
    LStringLongTemplate<char> first;
    customer.GetString("ContactFirst", "", first);
    // A customer without "ContactFirst" gets the whole "Contact" in this column, so that a
    // salutation is not left blank.
    if (first.GetLength() == 0)
        customer.GetString("Contact", "", first);
    row.AddCol(first.c_str());
    // Read, not stored: an export changes no record.
    LStringLongTemplate<char> address;
    LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                             "FullAddress", address);
    row.AddCol(address.c_str());
    // An absent shipping address gives an empty cell; the main address is not put in its place.
    LCustomerReadFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode",
                             "ShipCountry", "FullShipAddress", address);
    row.AddCol(address.c_str());
    for (const char* field :
         {"Phone", "Phone2", "Fax", "Email", "Notes", "SalesPerson", "AdditionalInfo"})
        AddField(row, customer, field);
    return row.Write(writer);
}

} // namespace

bool LCustomerMailMergeExport(LProfile& business, const std::vector<std::string>& customers,
                              const char* path) {
    LFileDescriptor file(LFileOpenForWriting(path, kLockTimeoutMs));
    if (!file.IsOpen())
        return false;
    LWriteFileRef writer(file.Get());
    // The mark has to be the first bytes of the file, hence before the header.
    if (WithByteOrderMark(business) &&
        !writer.WriteBytes(kUTF8ByteOrderMark, sizeof kUTF8ByteOrderMark))
        return false;
    LCSVWriterRow header;
    for (const char* title : kHeader)
        header.AddCol(title);
    if (!header.Write(writer))
        return false;
    const LFileStoreListBase list(business.GetDataStore(), kLListCustomers, kLListKeyField);
    // Rows follow the caller's order, and a key given twice gives two rows. After a failed row,
    // those already written stay in the file.
    for (const std::string& key : customers)
        if (!WriteCustomer(writer, list, key.c_str()))
            return false;
    // Closing releases the lock.
    return true;
}
