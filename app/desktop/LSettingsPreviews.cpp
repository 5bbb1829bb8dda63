/*
 * Builds sample records in the business's temporary stores, previews them and deletes them.
 * PreviewSample is the common path: create the document, copy in the option content, sum the
 * totals, let the type add its own fields, flush, show by key, delete. The receipt puts a customer
 * and a payment around that path, and the statement needs only the customer. The previews find the
 * sample through its key, so it has to be flushed before they open and may go only when they have
 * returned.
 */
#include "app/desktop/LSettingsPreviews.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVRecordPreviewInfoSet.h"
#include "app/data/LTotals.h"
#include "app/desktop/LDocumentPrintPreviews.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/desktop/LPreviewRecordKinds.h"
#include "app/desktop/LQVAppPrintPreview.h"
#include "app/desktop/LQVPrintPreviewWindow.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LQVTempRecordStorage.h"

namespace {

constexpr const char* kSampleCustomer = "[取引先名]";
constexpr const char* kSampleCustomerAddress = "[住所]";
constexpr const char* kSamplePayment = "[下書き]";

// The sample customer in the in-memory store; dropped by the caller.
bool MakeSampleCustomer(LProfile& business) {
    LRecord customer;
    LQVTempRecordStorage& customers = business.GetCustomerTempStorage();
    // A sample that is already in the store is opened and reused; a new one is made only when that
    // fails. The address is written in both cases.
    if (!customers.Open(customer, kSampleCustomer) &&
        !customers.CreateNewRecord(customer, kSampleCustomer))
        return false;
    customer.SetString("FullAddress", kSampleCustomerAddress);
    return customer.Flush();
}

// "<name>：" for each name of the option's list into "<prefix>1", "<prefix>2", ..., and
// the number of names into countField.
void SetCustomFieldNames(LInvoice& invoice, const LInvoiceOptions& invoiceOptions,
                         const char* listField, const char* namePrefix, const char* countField) {
    LStringLongTemplate<char> names;
    invoiceOptions.GetString(listField, "", names);
    int count = 0;
    // With the prefix CustomFieldsTopName, a list "A,B" gives CustomFieldsTopName1 "A：" and
    // CustomFieldsTopName2 "B：", and the count field gets 2.
    for (LCommaSeparatedListIteratorTemplate<char> it(names); !it.IsFinished(); it.Next()) {
        char field[kLFixedBufferSize];
        char label[kLFixedBufferSize];
        tplsnprintf(field, sizeof field, "%s%d", namePrefix, ++count);
        tplsnprintf(label, sizeof label, "%s：", it.GetItem().c_str());
        invoice.SetString(field, label);
    }
    invoice.SetInt(countField, count);
}

void CopyLongText(const LRecord& from, const char* fromField, LRecord& to, const char* toField) {
    // A long string and not a fixed buffer, so that notes are not cut at kLFixedBufferSize.
    LStringLongTemplate<char> text;
    from.GetString(fromField, "", text);
    to.SetString(toField, text.c_str());
}

// Makes the sample in the type's in-memory store, shows it and drops it. Fill adds what
// the type's sample needs beyond the common content; Show previews the key.
template <class Document, class Fill, class Show>
void PreviewSample(LProfile& business, bool (*create)(LProfile&, Document&),
                   bool (*sumTotals)(LProfile&, Document&),
                   LQVTempRecordStorage& (LProfile::*storage)(), Fill fill, Show show) {
    LOptions options;
    LOptionRecordOpen(business, options);
    // Declared outside the block because the key is needed after the document is gone: the block
    // ends the document before the preview opens the record and before the record is deleted.
    char key[kLFixedBufferSize] = {};
    {
        Document document;
        if (!create(business, document))
            return;
        utf8strlcpy(key, document.GetPrimaryKey(), sizeof key);
        LQVRecordPreviewInfoSet(business, options, document);
        // The totals come before fill, because the receipt's fill reads the invoice's Total for
        // its payment. The flush comes after fill, so that the added fields are stored too.
        sumTotals(business, document);
        fill(document);
        document.Flush();
    }
    // Without a key there is nothing to show and nothing to delete.
    if (!key[0])
        return;
    show(key);
    (business.*storage)().Delete(key);
}

// The fill for samples that need only the common content. It takes the base record, so the same
// function serves invoices, orders, quotes and credit notes.
void NoMore(LQVItemCollectionRecord&) {}

} // namespace

void LSettingsPreviewInvoice(LProfile& business, QWidget* parentView) {
    auto fill = [&](LInvoice& invoice) {
        invoice.SetString("ShippingAddressRequired", "1");
        LInvoiceOptions invoiceOptions;
        LOptionRecordOpen(business, invoiceOptions);
        SetCustomFieldNames(invoice, invoiceOptions, "CustomFieldsTop", "CustomFieldsTopName",
                            "CustomFieldsTopCount");
        // The option's "Notes" list becomes the invoice's "Bottom" names; the two records call it
        // differently.
        SetCustomFieldNames(invoice, invoiceOptions, "CustomFieldsNotes", "CustomFieldsBottomName",
                            "CustomFieldsBottomCount");
        CopyLongText(invoiceOptions, "NotesText", invoice, "CommonNotes");
        CopyLongText(invoiceOptions, "FooterText", invoice, "CommonFootNotes");
    };
    PreviewSample<LInvoice>(business, LInvoiceCreateTemp, LInvoiceSumTotals,
                            &LProfile::GetInvoiceTempStorage, fill, [&](const char* key) {
                                LInvoicePrinterData data(business, key);
                                LQVAppPrintPreview(parentView, data, true, kLPreviewKindInvoice,
                                                   true, false);
                            });
}

void LSettingsPreviewCreditNote(LProfile& business, QWidget* parentView) {
    PreviewSample<LCreditNote>(
        business, LCreditNoteCreateTemp, LCreditNoteSumTotals, &LProfile::GetCreditNoteTempStorage,
        NoMore, [&](const char* key) { LCreditNotePrintPreview(business, key, parentView, true); });
}

// The packing slip is drawn from an invoice, so it uses the invoice's create, totals and store,
// but without the custom names and notes that the invoice preview adds.
void LSettingsPreviewPackingSlip(LProfile& business, QWidget* parentView) {
    PreviewSample<LInvoice>(
        business, LInvoiceCreateTemp, LInvoiceSumTotals, &LProfile::GetInvoiceTempStorage, NoMore,
        [&](const char* key) { LPackingSlipPrintPreview(business, key, parentView, true); });
}

void LSettingsPreviewOrder(LProfile& business, QWidget* parentView) {
    PreviewSample<LOrder>(business, LOrderCreateTemp, LOrderSumTotals,
                          &LProfile::GetOrderTempStorage, NoMore, [&](const char* key) {
                              LOrderPrinterData data(business, key);
                              LQVAppPrintPreview(parentView, data, true, kLPreviewKindOrder, false,
                                                 false);
                          });
}

void LSettingsPreviewQuote(LProfile& business, QWidget* parentView) {
    PreviewSample<LQuote>(
        business, LQuoteCreateTemp, LQuoteSumTotals, &LProfile::GetQuoteTempStorage, NoMore,
        [&](const char* key) { LQuotePrintPreview(business, key, parentView, true, true, false); });
}

// The payment is made inside fill because it needs the invoice's key and summed total. The show
// callback ignores the invoice's key and previews the payment, while PreviewSample still keeps the
// invoice in its store until the preview returns.
void LSettingsPreviewReceipt(LProfile& business, QWidget* parentView) {
    if (!MakeSampleCustomer(business))
        return;
    auto fill = [&](LInvoice& invoice) {
        LRecord payment;
        LQVTempRecordStorage& payments = business.GetPaymentTempStorage();
        // Giving up here does not stop PreviewSample: the invoice is still flushed and the show
        // callback still runs. Its FindRecord test is what keeps the preview from opening a
        // payment that was not made.
        if (!payments.Open(payment, kSamplePayment) &&
            !payments.CreateNewRecord(payment, kSamplePayment))
            return;
        char today[kLFixedBufferSize];
        LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
        const long long total = invoice.GetInt64("Total", 0);
        char amounts[kLFixedBufferSize];
        // The amount per invoice is text with its quotes: a total of 12000 is stored as "12000" in
        // InvoiceAmounts, while Amount takes the plain number.
        tplsnprintf(amounts, sizeof amounts, "\"%lld\"", total);
        payment.SetString("Date", today);
        payment.SetString("PaymentMethod", "現金");
        payment.SetString("Customer", kSampleCustomer);
        payment.SetString("InvoiceNumber", invoice.GetPrimaryKey());
        payment.SetString("InvoiceAmounts", amounts);
        payment.SetInt64("Amount", total);
        payment.Flush();
    };
    PreviewSample<LInvoice>(business, LInvoiceCreateTemp, LInvoiceSumTotals,
                            &LProfile::GetInvoiceTempStorage, fill, [&](const char*) {
                                if (business.GetPaymentTempStorage().FindRecord(kSamplePayment))
                                    LPaymentPrintPreview(business, kSamplePayment, parentView,
                                                         true);
                            });
    // PreviewSample deletes the invoice only. The payment and the customer are dropped here, also
    // when no invoice could be created.
    business.GetPaymentTempStorage().Delete(kSamplePayment);
    business.GetCustomerTempStorage().Delete(kSampleCustomer);
}

void LSettingsPreviewStatement(LProfile& business, QWidget* parentView) {
    if (!MakeSampleCustomer(business))
        return;
    // The statement is drawn from the customer's key, so no document is created and PreviewSample
    // is not used.
    LStatementPrinterData data(business, kSampleCustomer);
    data.sortByDate = true;
    data.sortAscending = true;
    LQVAppPrintPreview(parentView, data, true, kLPreviewKindStatement, false, false);
    business.GetCustomerTempStorage().Delete(kSampleCustomer);
}
