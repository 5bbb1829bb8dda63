/*
 * Opens one customer's record and turns its fields into the contact and address texts of a
 * printout. The caller keeps the result of opening and passes it on as opened, which decides
 * whether the address is read at all.
 */
#include "app/print/LCustomerPrintouts.h"

#include "app/data/LCustomerHelpers.h"
#include "llib/gen/LFileStore.h"

bool LCustomerPrintoutOpen(LProfile& profile, const char* key, LCustomer& customer) {
    if (!key || !key[0])
        return false;
    return LFileStoreListBase(profile.GetDataStore(), kLListCustomers).Open(customer, key);
}

void LCustomerPrintoutContact(const LCustomer& customer, char* contact) {
    customer.GetString("Contact", "", contact);
    if (!contact[0])
        customer.GetString("ContactFirst", "", contact);
}

void LCustomerPrintoutAddress(const LCustomer& customer, bool opened, bool shipping,
                              LStringLongTemplate<char>& address) {
    // Emptied before the test, so an unopened customer leaves no earlier address in a reused
    // buffer.
    address.Empty();
    if (!opened)
        return;
    if (shipping)
        LCustomerReadFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState",
                                 "ShipZIPCode", "ShipCountry", "FullShipAddress", address);
    else
        LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                                 "FullAddress", address);
}
