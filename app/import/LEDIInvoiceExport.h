#pragma once
// A recorded invoice as one X12 810 interchange, version 004010, for a trading partner's
// translator: ISA and GS around one transaction set (ST to SE), closed by GE and IEA.
// Segments end with "~" and CR LF, elements are separated by "*" and ">" is the component
// separator. X12 has no escape, so those three and control characters in record texts
// become blanks; texts are cut to their element's length at a whole character, and a
// segment without data, or an element nobody filled at a segment's end, is left out, as
// translators require.

#include "llib/gen/LString.h"

#include <ctime>
#include <string>
#include <vector>

class LProfile;

// The longest control number: ISA13 has nine digits.
inline constexpr long long kLEDIMaxControlNumber = 999999999;

class LEDIInvoiceExport {
public:
    // A name segment group (N1, N3, N4, PER) of the vendor, the bill-to or the ship-to party.
    struct Party {
        std::string name, identifier, address, city, state, postalCode, country;
        std::string contactName, contactEmail, contactPhone;
    };
    struct Tax {
        long long amountHundredths = 0;
        int percentage = 0;
    };
    // One line, with its price and quantity in hundredths (rounded half up from the
    // stored figures).
    struct InvoiceItem {
        std::string code, description;
        long long priceHundredths = 0;
        long long quantityHundredths = 0;
        std::vector<Tax> taxes;
    };

    // The partner's identifiers from the details dialog (LEDICheckIdentifier).
    std::string senderQualifier, senderIdentifier, receiverQualifier, receiverIdentifier;
    std::string applicationSender, applicationReceiver;

    time_t interchangeTime = 0;
    time_t groupTime = 0;
    // 1 to kLEDIMaxControlNumber each; ISA13 writes nine digits, ST02 at least four.
    long long interchangeControlNumber = 1;
    long long groupControlNumber = 1;
    long long transactionSetControlNumber = 1;

    // BIG07: 1 "CR", 2 "DI", 3 "DR", else none.
    int transactionType = 0;
    time_t invoiceTime = 0;
    std::string invoiceNumber;
    // 0 for none.
    time_t purchaseOrderTime = 0;
    std::string purchaseOrderNumber;
    // BIG08: "03" when set, "00" when not.
    bool purposeFlag = false;
    // CUR01: "BY" when set, "SE" when not; CUR is written only with a currency code.
    bool currencyOfBuyer = false;
    std::string currencyCode;

    Party vendor, billTo, shipTo;

    bool termsPresent = false;
    time_t dueTime = 0;
    int netDays = 0;

    // In the order written: the invoice's last line first.
    std::vector<InvoiceItem> items;
    // TDS01 has two implied decimals whatever the currency: the total in hundredths of the
    // major unit (12000.00 yen is 1200000).
    long long totalHundredths = 0;

    // The whole interchange; empty when an identifier is not one X12 accepts.
    std::string Export() const;

private:
    class Writer;
    void HeadingSegmentCreate(Writer& out) const;
    void NameSegmentCreate(Writer& out) const;
    void ItemsSegmentCreate(Writer& out) const;
};

// What is wrong with one of the six identifiers of the details dialog for its fixed-width
// place in ISA and GS, or null when nothing is: qualifiers have two characters, identifiers
// and application codes 2 to 15, all printable ASCII other than the separators.
const char* LEDICheckQualifier(const char* text);
const char* LEDICheckIdentifier(const char* text);
const char* LEDICheckApplicationCode(const char* text);

enum class LEDIFillResult {
    kFilled,
    kInvoiceMissing, // the key opens no recorded invoice
    kFigureTooLarge, // a price, quantity or the total does not fit 64 bits in hundredths
};

// Fills export with the invoice of key, exported at now: the control numbers, the invoice's
// date, number, purchase order, terms (due date as the invoice gives it), lines and total,
// and the business's name as the vendor. The identifiers are left as they are.
LEDIFillResult LEDIInvoiceExportFill(LProfile& business, const char* key, time_t now,
                                     LEDIInvoiceExport& out);

// The control number of an invoice: its key when that is all digits and fits nine, else
// the next of a running number kept in the user settings ("Invoice"/"ExportEDIControlNumber").
long long LEDIControlNumber(const char* key);

// Writes text to path whole: a temporary file in the same folder renamed over the path, so
// an earlier file stays as it was when the write fails. False (errno set) on failure.
bool LEDIWriteFile(const char* path, const std::string& text);
