// What the EDI export takes from a stored invoice, its control numbers and its file.
#include "app/data/LCompanyOptions.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/import/LEDIInvoiceExport.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LUserSettings.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr unsigned kPaymentTermsOnAccount = 2;
constexpr int kDefaultPaymentTermsDays = 30;
constexpr mode_t kFileMode = 0666;
constexpr const char* kControlSection = "Invoice";
constexpr const char* kControlKey = "ExportEDIControlNumber";

// A figure in hundredths, rounded half up: value / 10^decimals.
bool Hundredths(LMoneyRatio value, int decimals, long long& out) {
    // Multiplying before dividing keeps the whole calculation in the ratio, so rounding happens
    // once, in RoundHalfUp. With 3 decimals, 12345 becomes 1234500 / 1000 = 1234.5 and is stored
    // as 1235.
    value *= LMoneyRatio(100);
    value.DivideByPowerOfTen(decimals);
    return value.RoundHalfUp(out);
}

} // namespace

long long LEDIControlNumber(const char* key) {
    const size_t length = strlen(key);
    // The limit of nine digits also keeps std::stoll below from overflowing or throwing. Leading
    // zeros are accepted: "00042" gives 42.
    bool digits = length > 0 && length <= 9;
    for (size_t i = 0; digits && i < length; ++i)
        digits = key[i] >= '0' && key[i] <= '9';
    const long long number = digits ? std::stoll(key) : 0;
    // A key of zeros alone, such as "000", is no control number and takes the running number
    // instead.
    if (number > 0)
        return number;
    const long long last = LUserSettingGet<long>(kControlSection, kControlKey, 0);
    // The running number wraps: after 999999999, or when the setting is missing or out of range,
    // it starts again at 1. It is stored before it is returned, so the next call goes on from it.
    const long long next = last >= 1 && last < kLEDIMaxControlNumber ? last + 1 : 1;
    LUserSettingSetString(kControlSection, kControlKey, std::to_string(next).c_str());
    return next;
}

LEDIFillResult LEDIInvoiceExportFill(LProfile& business, const char* key, time_t now,
                                     LEDIInvoiceExport& out) {
    LInvoice invoice;
    // Returning here leaves out untouched and uses up no control number.
    if (!LInvoiceOpen(business, invoice, key))
        return LEDIFillResult::kInvoiceMissing;

    out.interchangeTime = out.groupTime = now;
    // One call serves all three numbers. A separate call for each would advance the running number
    // three times for a key that is not numeric.
    out.interchangeControlNumber = out.groupControlNumber = out.transactionSetControlNumber =
        LEDIControlNumber(key);
    out.invoiceNumber = key;

    // The invoice's date at the export's time of day.
    char date[kLFixedBufferSize], nowDate[kLFixedBufferSize], nowTime[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    LDateTime::GetDateTime(now, nowDate, nowTime);
    // Without a date the invoice keeps the time of the export.
    out.invoiceTime = now;
    if (date[0])
        LDateTime::SetDateTime(out.invoiceTime, date, nowTime);
    char text[kLFixedBufferSize];
    invoice.GetString("CustomerPO", "", text);
    out.purchaseOrderNumber = text;

    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    company.GetOptionText("Name", text);
    out.vendor.name = text;

    // Terms are compared unsigned, as the due date does: negative ones count as on account.
    out.termsPresent =
        static_cast<unsigned>(invoice.GetInt("PaymentTerms", kPaymentTermsOnAccount)) >=
        kPaymentTermsOnAccount;
    if (out.termsPresent) {
        out.netDays = invoice.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays);
        out.dueTime = LInvoiceCalculateDueDate(invoice);
    }

    const int currencyDigits = business.GetCurrencyProfile().iCurrencyDigits;
    const int count = invoice.GetItemCount();
    out.items.clear();
    // A negative count cast to size_t would ask for an enormous reservation.
    out.items.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    // The last line first.
    for (int i = count - 1; i >= 0; --i) {
        LEDIInvoiceExport::InvoiceItem item;
        invoice.GetItemCode(i, text);
        item.code = text;
        LStringLongTemplate<char> description;
        invoice.GetItemDescription(i, description);
        item.description = description.c_str();
        // Negative digits mean the line has none of its own, so its price is read with the
        // currency's. The quantity takes 0 decimals because it is already exact: 2.5 becomes 250.
        const int digits = invoice.GetItemUnitValueDigits(i);
        if (!Hundredths(LMoneyRatio(invoice.GetItemUnitValue(i)),
                        digits < 0 ? currencyDigits : digits, item.priceHundredths) ||
            !Hundredths(LMoneyRatio(invoice.GetItemQtyExact(i)), 0, item.quantityHundredths))
            return LEDIFillResult::kFigureTooLarge;
        out.items.push_back(std::move(item));
    }
    if (!Hundredths(LMoneyRatio(invoice.GetInt64("Total", 0)), currencyDigits, out.totalHundredths))
        return LEDIFillResult::kFigureTooLarge;
    return LEDIFillResult::kFilled;
}

bool LEDIWriteFile(const char* path, const std::string& text) {
    char folder[kLFixedBufferSize];
    // The temporary file goes in the target's folder because a rename replaces a file in one step
    // only within one file system. MoveOver runs only after the whole text was written.
    LFile::_GetFolderFromPath(folder, path);
    LTemporaryFile file;
    return file.Write(folder, text.data(), text.size(), kFileMode) && file.MoveOver(path);
}
