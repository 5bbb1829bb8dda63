#pragma once
// The one-transaction file handed to the companion accounting program after a payment or
// an applied credit note: "<transactions>" with one "<transaction>" of type 1, its date and
// its amount.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

#include <string>

// The work order of the writer.
struct LProcessXML {
    char szPath[kLFixedBufferSize] = {};
    // The recorded document's date ("YYYY-MM-DD"); escaped when written.
    const char* pDate = "";
    // The amount in minor units and the currency's digits: written exactly, with at least
    // two decimals.
    long long amountMinor = 0;
    int currencyDigits = 2;
};

// The file's bytes.
std::string LProcessXMLText(const LProcessXML& order);

// Writes the file: 0 written, 2 (with an error naming why) when it cannot be written.
LProcessResult Process(LProcessInterface& process, LProcessXML& order);
