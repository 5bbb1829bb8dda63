/*
 * Carries what an invoice changes in other records: the items' quantities, the next invoice number
 * and the customer's data. Those changes run inside the list's Update, whose callback works on the
 * record it is handed and answers false when there is nothing to write. The last two functions
 * instead set fields on a record the caller passes in, and leave saving it to the caller.
 */
#include "app/data/LInvoiceRecording.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LPrintf.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kLastMethodEmail = 2;

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

} // namespace

void LItemChangeQuantities(LProfile& profile, const LQVItemQuantityMap& changes) {
    LFileStoreListBase items = List(profile, kLListItems);
    for (auto* node = changes.GetNodes().GetFirst(); node; node = node->pNext) {
        double delta = node->value;
        if (delta == 0)
            continue;
        // The change is added to the quantity read here, not to one the caller saw earlier: 10
        // with a change of -3 becomes 7, and 2 becomes -1, as there is no floor at zero.
        items.Update(node->key.sz, [delta](LRecord& item) {
            // A record without fields fails this test too, so an item that is gone is not made
            // again.
            if (!item.GetBool("ManageInventory", false) || !item.TestFieldExists("Quantity"))
                return false;
            double quantity = item.GetFloat("Quantity", 0) + delta;
            // A sum that is infinite or not a number would spoil the stock for good, so the old
            // quantity stays.
            if (!std::isfinite(quantity))
                return false;
            item.SetFloat("Quantity", quantity);
            return true;
        });
    }
}

// Only the digits at the key's end count: "A-0099" gives 99 and stores 100, while "99-A" ends in
// no digit and changes nothing.
bool LInvoiceSetNumberAfter(LProfile& profile, const char* key) {
    size_t length = strlen(key), start = length;
    while (start > 0 && key[start - 1] >= '0' && key[start - 1] <= '9')
        --start;
    if (start == length)
        return false;
    long long number = strtoll(key + start, nullptr, 10);
    // The next number must still fit an int. A run of digits too long for strtoll comes back as
    // its largest value and is refused here as well.
    if (number >= INT_MAX)
        return false;
    return List(profile, kLListMisc).Update("Invoice", [number](LRecord& options) {
        options.SetInt("Number", int(number + 1));
        return true;
    });
}

bool LCustomerSaveFromInvoice(LProfile& profile, const LInvoiceCustomerFields& fields) {
    if (!fields.name[0])
        return false;
    LRecord countryOptions;
    LOptionRecordOpen(profile, countryOptions, "Options");
    char countryCode[kLFixedBufferSize];
    LOptionGetText(countryOptions, "Options", "CountryCode", countryCode);
    countryOptions.Invalidate();
    // A draft's or a recurring template's key is no invoice of the customer's.
    const bool recorded =
        fields.invoiceKey[0] && List(profile, kLListInvoices).TestRecordExists(fields.invoiceKey);
    return List(profile, kLListCustomers).Update(fields.name, [&](LRecord& customer) {
        // A record without any field is one not stored yet. Name, sales person and country are set
        // only then, so an existing customer keeps its own.
        bool exists = customer.GetFields().GetFirst() != nullptr;
        if (exists) {
            customer.SetString("Active", "1");
        } else {
            customer.SetString("Name", fields.name);
            customer.SetString("SalesPerson", fields.salesPerson);
            customer.SetString("CustomerCountryCode", countryCode);
        }
        // An empty address on the invoice leaves the customer's stored one as it is.
        if (fields.billTo[0])
            customer.SetString("FullAddress", fields.billTo);
        if (fields.shipTo[0])
            customer.SetString("FullShipAddress", fields.shipTo);
        customer.SetString("UseForShipping", fields.sameAsBilling ? "1" : "0");
        customer.SetInt("PaymentTerms", fields.paymentTerms);
        if (fields.paymentTerms >= 2)
            customer.SetInt("PaymentTermsDays", fields.paymentTermsDays);
        // 0 means the method has no stored counterpart and leaves "LastMethod" alone. A stored
        // e-mail method also stays, whatever this invoice used.
        int method = LInvoiceStoredMethodOf(fields.recordMethod);
        if (method && customer.GetInt("LastMethod", 0) != kLastMethodEmail)
            customer.SetInt("LastMethod", method);
        if (recorded)
            customer.SetString("LastInvoice", fields.invoiceKey);
        return true;
    });
}

// The two numberings agree on 1, 2 and 10 but swap 4 and 5, so a value must be converted exactly
// once.
int LInvoiceStoredMethodOf(int recordMethod) {
    switch (recordMethod) {
    case 1:
    case 2:
    case 10:
        return recordMethod;
    case 4:
        return 5;
    case 5:
        return 4;
    default:
        return 0;
    }
}

namespace {

// A rate as "%.6lf" with a point, whatever the locale.
std::string RateText(double rate) {
    // 8.25 gives "8.250000", also where the locale would print "8,250000".
    char text[kLFixedBufferSize];
    tplsnprintf(text, sizeof text, "%.6lf", rate);
    for (char* c = text; *c; ++c)
        if (*c == ',')
            *c = '.';
    return text;
}

} // namespace

void LInvoiceWriteShippingTax(const LTaxOptions& taxOptions, LRecord& invoice,
                              const char* taxName) {
    invoice.SetString("ShippingTaxName", taxName);
    // The tax is found by its name: a pull-down's position may be in another order than the
    // taxes' numbers, or name a tax the list no longer holds.
    const int number = taxOptions.GetTaxNumberFromName(taxName);
    // These starting values stand when the name matches no tax, and the rate text is then
    // "0.000000/0/0".
    char combined[kLFixedBufferSize] = {}, rateText[kLFixedBufferSize];
    double rate = 0, rate2 = 0;
    bool compound = false;
    if (number > 0) {
        char field[kLFixedBufferSize];
        tplsnprintf(field, sizeof field, "TaxCombined%d", number);
        taxOptions.GetString(field, "", combined);
        taxOptions.GetTaxRate(number, rate, rate2, compound);
    }
    // A plus sign in the combined name tells a pair of taxes from a single one. Rates 5 and 9.975,
    // compounded, give "5.000000/9.975000/1"; a single rate of 10 gives "10.000000/0/0".
    if (strchr(combined, '+')) {
        invoice.SetString("ShippingCombinedTaxName", combined);
        tplsnprintf(rateText, sizeof rateText, "%s/%s/%d", RateText(rate).c_str(),
                    RateText(rate2).c_str(), compound ? 1 : 0);
    } else {
        tplsnprintf(rateText, sizeof rateText, "%s/0/0", RateText(rate).c_str());
    }
    invoice.SetString("ShippingTaxRate", rateText);
}

// The comparison is byte by byte, so even a differing space or line break counts as another
// address. An empty shipping address gives "0".
void LDocumentSetShippingAddressRequired(LRecord& document) {
    LStringLongTemplate<char> address, shipping;
    document.GetString("Address", "", address);
    document.GetString("ShippingAddress", "", shipping);
    document.SetString("ShippingAddressRequired",
                       !shipping.IsEmpty() && strcmp(address.c_str(), shipping.c_str()) != 0 ? "1"
                                                                                             : "0");
}
