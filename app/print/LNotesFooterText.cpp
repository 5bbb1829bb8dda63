/*
 * Gathers a document's number, customer, total and notes, picks the notes and footer texts to
 * print, and fills in their placeholders. Stored and temporary documents are both reduced to an
 * LNotesDocumentTexts first, so choosing and replacing are written only once. The
 * ExpandNumberAmountAndCustomer overloads all end in LNotesPlaceholders::Expand.
 */
#include "app/print/LNotesFooterText.h"

#include "app/data/LInvoiceOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"

namespace {

constexpr const char* kNumberPlaceholder = "%NUMBER%";
constexpr const char* kAmountPlaceholder = "%AMT%";
constexpr const char* kCustomerPlaceholder = "%CUSTOMER%";
// The amount text always ends with this.
constexpr const char* kAmountSuffix = " ";

// The values of the placeholders.
void ReadValues(const LQVItemCollectionRecord& document, LNotesDocumentTexts& out) {
    // The number of a stored document is the key of its record, not a field in it.
    utf8strlcpy(out.number, document.GetPrimaryKey(), sizeof out.number);
    document.GetString("Customer", "", out.customer);
    out.total = document.GetInt64("Total", 0);
}

void ReadValues(const LInvoiceTemporary& document, LNotesDocumentTexts& out) {
    utf8strlcpy(out.number, document.number, sizeof out.number);
    utf8strlcpy(out.customer, document.customer, sizeof out.customer);
    out.total = document.total;
}

template <class Document>
void ExpandDocument(LProfile& business, const Document& document, LStringLongTemplate<char>& text) {
    LNotesDocumentTexts values;
    // Fills only what the placeholders need; the three notes texts in values stay empty.
    ReadValues(document, values);
    LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(business, values, text);
}

} // namespace

void LNotesReadDocument(const LQVItemCollectionRecord& document, LNotesDocumentTexts& out) {
    ReadValues(document, out);
    document.GetString("Notes", "", out.notes);
    document.GetString("CommonNotes", "", out.commonNotes);
    document.GetString("CommonFootNotes", "", out.commonFootNotes);
}

void LNotesReadDocument(const LInvoiceTemporary& document, LNotesDocumentTexts& out) {
    ReadValues(document, out);
    out.notes = document.notes;
    out.commonNotes = document.commonNotes;
    out.commonFootNotes = document.commonFootNotes;
}

// A null or empty number is answered without asking the list.
bool LNotesIsDraft(const LProfile& business, const char* number) {
    return number && number[0] && business.GetInvoicesDrafts().TestRecordExists(number);
}

void LNotesChooseTexts(const LRecord& documentOptions, const LNotesDocumentTexts& document,
                       bool storedCopies, LStringLongTemplate<char>& notesText,
                       LStringLongTemplate<char>& footerText) {
    if (storedCopies) {
        notesText = document.commonNotes;
        footerText = document.commonFootNotes;
        return;
    }
    documentOptions.GetString("NotesText", "", notesText);
    documentOptions.GetString("FooterText", "", footerText);
}

void LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(
    LProfile& business, const LQVItemCollectionRecord& document, LStringLongTemplate<char>& text) {
    ExpandDocument(business, document, text);
}

void LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(LProfile& business,
                                                                const LInvoiceTemporary& document,
                                                                LStringLongTemplate<char>& text) {
    ExpandDocument(business, document, text);
}

void LStringLongArgumentExpander::ExpandNumberAmountAndCustomer(LProfile& business,
                                                                const LNotesDocumentTexts& document,
                                                                LStringLongTemplate<char>& text) {
    // This object lasts for one call, so what it learns about the option is lost afterwards. For
    // several texts of one document, keep a single LNotesPlaceholders and call its Expand for
    // each.
    LNotesPlaceholders(business, document).Expand(text);
}

// The object holds references to the business and the document's texts, so both must outlive it.
void LNotesPlaceholders::Expand(LStringLongTemplate<char>& text) {
    // Only when the "Invoice" options ask for it.
    if (!m_optionRead) {
        LInvoiceOptions invoiceOptions;
        LOptionRecordOpen(m_business, invoiceOptions);
        m_replaces = invoiceOptions.GetOptionBool("InvoiceCommentsReplaceText");
        // Needed beside m_replaces, which is false both before the option is read and when it is
        // switched off.
        m_optionRead = true;
    }
    if (!m_replaces)
        return;
    // The values.
    char amount[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_business.GetCurrencyProfile(), m_document.total, amount,
                                kAmountSuffix, false);
    // In this order: a value may hold a later placeholder.
    text.ReplaceText(kNumberPlaceholder, m_document.number);
    // A document number that contains "%AMT%" has it replaced here, while a customer name that
    // contains "%NUMBER%" is printed unchanged, because that step is already over.
    text.ReplaceText(kAmountPlaceholder, amount);
    text.ReplaceText(kCustomerPlaceholder, m_document.customer);
}
