#pragma once
// Small customer and item queries of the editors, lists and output: the postal address as
// one text, the tax exemption, the customer keys, whether a customer key fits a record
// file, whether an item code exists and whether a document's PDF was already written.

#include "app/data/LCustomer.h"
#include "llib/gen/LStringList.h"

#include <string>
#include <vector>

class LProfile;

// The address as one text: the field full when the record has it; otherwise street, the
// city, state and postal code joined by "、", and the country, on lines ending in CR LF,
// which is then stored in full (and saved), so that it is kept from then on. The callers
// name the fields: "Address", "City", "State", "ZIPCode", "Country", "FullAddress", or the
// shipping ones "ShippingAddress", "ShipCity", "ShipState", "ShipZIPCode", "ShipCountry",
// "FullShipAddress".
void LCustomerGetFullAddress(LCustomer& customer, const char* street, const char* city,
                             const char* state, const char* zip, const char* country,
                             const char* full, LStringLongTemplate<char>& text);
// The same text without storing it: what printouts and other reads use.
void LCustomerReadFullAddress(const LRecord& customer, const char* street, const char* city,
                              const char* state, const char* zip, const char* country,
                              const char* full, LStringLongTemplate<char>& text);
// True when the record file of a customer of that name would not fit a path.
bool IsCustomerNameTooLong(const LProfile& profile, const char* name);
// True when the customer is tax-exempt ("Tax" 1); false without record.
bool LCustomerGetTax(LProfile& profile, const char* customer);
// Every customer key, or those of the active customers ("Active", default true), in byte
// order; a customer is read only when its file is new or changed since last asked. A staged
// business's customers are walked, in the walk's order.
std::vector<std::string> LCustomerKeys(const LProfile& profile, bool activeOnly);
// Appends LCustomerKeys.
void QVCommonCustomersListGet(LProfile& profile, LStringListTemplate<char>& keys, bool activeOnly);
// True when an item of that code exists, the code compared ignoring case.
bool CheckItemExist(LProfile& profile, const char* code);
// True when the PDF a list window writes for the document, "<company name><type name>
// <number>.pdf" in folder, already exists.
bool LQVTestPDFExists(LProfile& profile, const char* number, const char* folder,
                      const char* typeName);
