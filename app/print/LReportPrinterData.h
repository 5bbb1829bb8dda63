#pragma once
// The printer data of one printout: which business, which document and how the paper is
// used. The caller builds it on its own stack, hands it with a surface to the document's
// composer (PrintingFunction(surface, data), one overload per printer-data class) and
// drops it afterwards; it owns nothing it points to, and keys must outlive it.
//
// The paper: the business's "Options" record keeps PaperSize (0 A4, 1 US letter, 2 US
// legal, 24 A5, 25 A6; any other value is A4). GetPaperSize answers the paper code of the
// desktop PDF writer, the printer, the preview and the style's image correction (a
// landscape printout turns 0-2 into 12-14); GetPaperSizeID the paper id of a browser
// download (written portrait at 150 pixels per inch). Each query reads the record anew,
// unless it is given the record a composer has open; GetPaperSize() keeps its reading for
// the composer that follows, so that a printout whose caller asked for its paper first reads
// the record once.

#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LPaperSize.h"

#include <cstdint>
#include <memory>
#include <utility>

// The paper code of a business's printouts, landscape or not.
LPrint::PaperSize LReportGetPaperSize(const LProfile& profile, bool landscape);
LPrint::PaperSize LReportGetPaperSize(const LOptions& options, bool landscape);
// The paper id of a business's printouts for browser downloads.
LPaperSizeID LReportGetPaperSizeID(const LProfile& profile);

class LReportPrinterData {
public:
    explicit LReportPrinterData(LProfile& business, bool small = false, bool across = false)
        : profile(business), smallPaper(small), landscape(across) {}

    LPrint::PaperSize GetPaperSize() const;
    LPrint::PaperSize GetPaperSize(const LOptions& options) const;
    // A7 for small paper, whatever the business's paper.
    LPaperSizeID GetPaperSizeID() const;

    LProfile& profile;
    // Laid out with the small margins; a browser download of it is written on A7.
    bool smallPaper;
    // The paper is used across.
    bool landscape;
    // The business's "Options" record when the caller has it open for this printout (it
    // built the surface's paper from it, LReportWritePDF): the composer reads it instead
    // of opening the record again.
    const LOptions* options = nullptr;

    // The reading of "Options" that the last GetPaperSize() took its paper from, handed over
    // once: a composer takes it instead of reading the record again (LStyledOpening), and a
    // later printout of the same data reads the record anew. Null when there is none.
    std::shared_ptr<const LOptions> TakePaperReading() const {
        return std::exchange(m_paperReading, nullptr);
    }

private:
    mutable std::shared_ptr<const LOptions> m_paperReading;
};

class LInvoicePrinterData : public LReportPrinterData {
public:
    // A null style template is the business's own style ("InvoiceStyle").
    LInvoicePrinterData(LProfile& business, const char* key, const char* style = nullptr)
        : LReportPrinterData(business), documentKey(key), templateName(style) {}

    const char* documentKey;
    const char* templateName;
};

// The printouts of one document by its key.
class LOrderPrinterData : public LReportPrinterData {
public:
    LOrderPrinterData(LProfile& business, const char* key)
        : LReportPrinterData(business), documentKey(key) {}
    const char* documentKey;
};

class LQuotePrinterData : public LReportPrinterData {
public:
    LQuotePrinterData(LProfile& business, const char* key)
        : LReportPrinterData(business), documentKey(key) {}
    const char* documentKey;
};

class LCreditNotePrinterData : public LReportPrinterData {
public:
    LCreditNotePrinterData(LProfile& business, const char* key)
        : LReportPrinterData(business), documentKey(key) {}
    const char* documentKey;
};

// Printed from an invoice: the invoice's key.
class LPackingSlipPrinterData : public LReportPrinterData {
public:
    LPackingSlipPrinterData(LProfile& business, const char* key)
        : LReportPrinterData(business), documentKey(key) {}
    const char* documentKey;
};

class LDeliveryStatementPrinterData : public LReportPrinterData {
public:
    LDeliveryStatementPrinterData(LProfile& business, const char* key)
        : LReportPrinterData(business), documentKey(key) {}
    const char* documentKey;
};

// A receipt or refund: small paper when the business prints small receipts
// (Receipt/SmallReceipt).
class LPaymentPrinterData : public LReportPrinterData {
public:
    LPaymentPrinterData(LProfile& business, const char* key);
    const char* documentKey;
};

// The shipping label of an invoice, with the instructions the user typed (may be empty).
class LShipLabelPrinterData : public LReportPrinterData {
public:
    LShipLabelPrinterData(LProfile& business, const char* key, const char* instructions)
        : LReportPrinterData(business), documentKey(key), shippingInstructions(instructions) {}
    const char* documentKey;
    const char* shippingInstructions;
};

// The statement of one customer: the default period (periodKind 0) or the one given.
class LStatementPrinterData : public LReportPrinterData {
public:
    LStatementPrinterData(LProfile& business, const char* customer)
        : LReportPrinterData(business), customerKey(customer) {}

    const char* customerKey;
    int periodKind = 0;
    // Seconds since the epoch, first and last moment of a given period.
    int64_t periodStart = 0;
    int64_t periodEnd = 0;
    bool sortByDate = false;
    bool sortAscending = false;
};

// The shipping label of a customer: the customer's key and the instructions.
class LCustomerShipLabelPrinterData : public LReportPrinterData {
public:
    LCustomerShipLabelPrinterData(LProfile& business, const char* customer,
                                  const char* instructions)
        : LReportPrinterData(business), documentKey(customer),
          shippingInstructions(instructions ? instructions : "") {}
    const char* documentKey;
    LStringLongTemplate<char> shippingInstructions;
};

// The send log of an invoice.
class LLogPrinterData : public LReportPrinterData {
public:
    LLogPrinterData(LProfile& business, const char* key)
        : LReportPrinterData(business), documentKey(key) {}
    const char* documentKey;
};

// An envelope to a customer. Not a printer data of the paper option: its caller chooses
// the paper.
class LEnvelopePrinterData {
public:
    LEnvelopePrinterData(LProfile& business, const char* customer)
        : profile(business), customerKey(customer) {}

    LProfile& profile;
    const char* customerKey;
};
