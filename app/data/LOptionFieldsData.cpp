// The fields of the option records, in the order a settings page shows them, with the
// value a reader takes when a field is absent or empty.
#include "app/data/LOptionFields.h"

namespace {

// The number stays 0, so a numeric getter called on a text field falls back to 0. A null value is
// allowed and differs from an empty one: LOptionGetText then puts in the login name instead of a
// fixed text.
constexpr LOptionField Text(const char* name, const char* value) {
    return {name, kLOptionText, value, 0};
}
// The default is kept as a double, which holds a 32-bit int exactly, so LOptionGetInt casts
// 10000.0 back to 10000 without loss. The text default is empty, so LOptionGetText on an absent
// "Number" gives an empty text and not "10000".
constexpr LOptionField Int(const char* name, int value) {
    return {name, kLOptionInt, "", static_cast<double>(value)};
}
// Stored as 1.0 or 0.0 because LOptionGetBool tests the default number against 0. Absent and false
// are different things for a field that defaults to true: to turn it off, a record has to store
// the false value.
constexpr LOptionField Bool(const char* name, bool value) {
    return {name, kLOptionBool, "", value ? 1.0 : 0.0};
}
// Fractions survive only through LOptionGetDouble. LOptionGetInt truncates the default, so a
// margin of 2.25 would be read as 2 and one of 0.75 as 0.
constexpr LOptionField Double(const char* name, double value) {
    return {name, kLOptionDouble, "", value};
}
// The null name ends a table: LOptionRecordFindField steps through the entries until it meets one,
// and the arrays carry no length. A table without this last entry would be read past its end.
constexpr LOptionField kEnd = {nullptr, kLOptionText, nullptr, 0};

// Lengths are inches.
constexpr double kPageMargin = 0.75;
// Used for both small margins, top and bottom as well as sides.
constexpr double kSmallPageMargin = 0.25;
// Shared by the invoice and receipt records. It equals the page margin by value only, so either
// can change without the other.
constexpr double kLogoHeight = 0.75;

// Invoices, orders, quotes, receipts and credit notes share this start but not a count: each
// record stores its own "Number", so an invoice and an order can both be 10000.
constexpr int kFirstDocumentNumber = 10000;
// Drafts count apart from the final numbers, in the invoice, order, quote and credit note records.
// Receipts have no such field.
constexpr int kFirstDraftNumber = 1;
// Only the invoice and order records carry this count.
constexpr int kFirstRecurringNumber = 1;
// A choice number, not a count of days: the days are in the separate field "PaymentTermsDays",
// which defaults to 30 in both records that use this constant.
constexpr int kDefaultPaymentTerms = 2;
// The full-width colon is part of the text, as in the number titles beside it. Five document
// records take this default, so a change here shows in all of them whose own title is absent or
// empty.
constexpr const char* kDateTitle = "日付：";

} // namespace

// The printed notes and footer of every document record.
#define LOPTION_NOTES_FIELDS                                                                       \
    Text("NotesText", ""), Text("FooterText", ""), Int("NotesAlign", 0), Int("NotesFontSize", 0),  \
        Int("FooterAlign", 0), Int("FooterFontSize", 0)

// The last filter of a document list.
#define LOPTION_LIST_FILTER_FIELDS(list)                                                           \
    Text(list "ListFilterCustomer", ""), Text(list "ListFilterDateStart", ""),                     \
        Text(list "ListFilterDateEnd", ""), Int(list "ListFilterPeriod", 0)

// "AllowedUsersList" is the one entry with a null default, so LOptionGetText answers with the
// login name while no list is stored. The filter macro joins its argument to the field names:
// "Invoice" gives "InvoiceListFilterCustomer" and so on. The filter type is written out after it
// because the payment list has none. Names must match those the callers pass exactly: an unknown
// name raises no error, it just yields 0, false or an empty text. If a name occurs twice in a
// table, lookups use the first entry.
const LOptionField kLOptionsFields[] = {
    Bool("Init", false),
    Text("CurrencySymbol", kLDefaultCurrencySymbol),
    Text("CurrencyName", "円"),
    Text("CurrencyType", ""),
    Int("CurrencyOrder", kLDefaultCurrencyOrder),
    Int("CurrencyDigits", kLDefaultCurrencyDigits),
    Text("DecimalSymbol", kLDefaultDecimalSymbol),
    Text("ThousandsSymbol", kLDefaultThousandsSymbol),
    Bool("UseParenthesesForNegative", false),
    Int("MeasurementUnits", kLDefaultMeasurementUnits),
    Text("CountryCode", ""),
    Int("PrintedDateFormat", 2),
    Int("PrintedDateOrder", -1),
    Text("PrintedDateSeparator", ""),
    Int("PaperSize", 0),
    Double("MarginTopBottom", kPageMargin),
    Double("MarginSides", kPageMargin),
    Double("SmallMarginTopBottom", kSmallPageMargin),
    Double("SmallMarginSides", kSmallPageMargin),
    Bool("AddressPositioningEnabled", false),
    Double("CustomerAddressMarginLeft", 1),
    Double("CustomerAddressMarginTop", 2.25),
    Double("CustomerShippingMarginLeft", 5.5),
    Double("CustomerShippingMarginTop", 2.25),
    Bool("CompanyInfoPositioningEnabled", false),
    Double("CompanyInfoMarginLeft", 0.75),
    Double("CompanyInfoMarginTop", 0.75),
    Text("SalesTaxLabel", "税率"),
    Bool("DisplayTaxRateColumn", false),
    Bool("DisplayRowTaxPercentage", true),
    Bool("DisplayRowTaxName", false),
    Bool("DisplayRowTaxAmount", false),
    Bool("DontShowDiscountColumn", true),
    Bool("WarnAboutQty", false),
    Bool("PromptSaveOnPreview", true),
    Bool("CSVBOMIncluded", false),
    Bool("AllowAdministratorsAndUsers", false),
    Text("AllowedUsersList", nullptr),
    Bool("ClientEnabled", false),
    Text("ServerAddress", ""),
    Int("ServerPort", 0),
    Text("ClientAuthKey", ""),
    Text("ClientLocation", ""),
    LOPTION_LIST_FILTER_FIELDS("Invoice"),
    Text("InvoiceListFilterType", ""),
    LOPTION_LIST_FILTER_FIELDS("Order"),
    Text("OrderListFilterType", ""),
    LOPTION_LIST_FILTER_FIELDS("Quote"),
    Text("QuoteListFilterType", ""),
    LOPTION_LIST_FILTER_FIELDS("CreditNote"),
    Text("CreditNoteListFilterType", ""),
    LOPTION_LIST_FILTER_FIELDS("Payment"),
    kEnd,
};

// "LogoJpeg" and "LogoImage" are the pair that kLCompanyLogoImage names: setting or clearing the
// logo writes both in one update, the path and the switch. Renaming one here without the other
// place would make readers miss what was saved.
const LOptionField kLCompanyOptionsFields[] = {
    Text("Name", ""),
    Text("Address", ""),
    Text("Contact", ""),
    Text("Number", ""),
    Bool("LogoImage", false),
    Text("LogoJpeg", ""),
    Text("PaymentMethodsList", ""),
    Bool("AutomatedStatement", false),
    Int("AutomatedStatementDuration", 30),
    Int("AutomatedStatementType", 0),
    Int("AutoStatementOption", 1),
    Int("AutoStatementMin", 500),
    Bool("SendToAllCustomers", false),
    Text("LastAutoStatement", ""),
    Bool("IsCurrency", false),
    Text("ParentCompany", ""),
    Text("ActiveCurrency", ""),
    kEnd,
};

// The numbered fields of the rates are LTaxOptions's.
const LOptionField kLTaxOptionsFields[] = {
    Int("TaxSystem", 0),
    Int("DefaultRate", 0),
    Bool("TaxInclusive", false),
    Bool("DefaultExempt", false),
    kEnd,
};

// An empty stored title counts as absent for LOptionGetText, so clearing "Title" brings back the
// default instead of printing nothing. The three stamp path fields are also listed in kImageFields
// of LOptionImages.cpp. A new image field has to be added there too, or its file could be deleted
// while this record still names it. The stamp switches are separate from the paths: setting a
// stamp's path through that list leaves its switch as it was.
const LOptionField kLInvoiceOptionsFields[] = {
    Int("Number", kFirstDocumentNumber),
    Text("NumberPrefix", ""),
    Int("DraftNumber", kFirstDraftNumber),
    Int("RecurringNumber", kFirstRecurringNumber),
    Text("Title", "請求書"),
    Text("InvoiceDateTitle", kDateTitle),
    Text("InvoiceNoTitle", "請求書番号："),
    Bool("FirstTimeUse", true),
    Int("PreferredMethod", 0),
    LOPTION_NOTES_FIELDS,
    Text("DueDateTitle", "支払い期日："),
    Text("BillingAddressTitle", "請求先："),
    Text("ShippingAddressTitle", "送付先："),
    Text("SalespersonTitle", "営業担当者："),
    Text("CustomerPONumColumnTitle", "取引先参照番号："),
    Text("OrderNumColumnTitle", "注文番号："),
    Text("ShipByColumnTitle", "発送方法："),
    Text("TrackingRefColumnTitle", "配送伝票番号："),
    Text("QuantityColumnTitle", "数量"),
    Text("ItemcodeColumnTitle", "品目コード"),
    Text("DescriptionColumnTitle", "品名"),
    Text("UnitPriceColumnTitle", "単価"),
    Text("DiscountColumnTitle", "割引"),
    Text("SalesTaxRateColumnTitle", "税金%"),
    Text("SalesTaxAmountColumnTitle", "消費税"),
    Text("SalesTaxNameColumnTitle", "税金"),
    Text("TotalColumnTitle", "合計"),
    Text("ShippingCostsTitle", "送料"),
    Text("SubtotalTitle", "小計"),
    Text("TotalTitle", "合計"),
    Text("PaidTitle", "入金済み"),
    Text("BalanceTitle", "残高"),
    Bool("PrintDueDate", true),
    Bool("PrintSalesperson", true),
    Bool("ShowItemCode", true),
    Bool("HideBillShipLabels", false),
    Bool("HideBillLabelSameAsShip", true),
    Bool("RemittanceSlip", false),
    Bool("PaidWatermark", true),
    Bool("OverdueWatermark", true),
    Bool("CopyWatermark", false),
    Bool("DisplayCombinedTaxSeparately", true),
    Bool("InvoiceCommentsReplaceText", false),
    Text("CustomFieldsTop", ""),
    Text("CustomFieldsNotes", ""),
    Int("DiscountType", 0),
    Int("PaymentTerms", kDefaultPaymentTerms),
    Int("PaymentTermsDays", 30),
    Double("LogoHeight", kLogoHeight),
    Bool("StampsEnabled", false),
    Bool("LeftStampEnabled", false),
    Text("LeftStampPath", ""),
    Bool("MiddleStampEnabled", false),
    Text("MiddleStampPath", ""),
    Bool("RightStampEnabled", false),
    Text("RightStampPath", ""),
    kEnd,
};

// Defaults belong to one record and do not fall back to the invoice's. "LogoHeight", for example,
// has no entry here, so asking this record for it gives 0 when nothing is stored, not the
// invoice's 0.75.
const LOptionField kLOrderOptionsFields[] = {
    Int("Number", kFirstDocumentNumber),
    Text("NumberPrefix", ""),
    Int("DraftNumber", kFirstDraftNumber),
    Int("RecurringNumber", kFirstRecurringNumber),
    Text("Title", "注文書"),
    Text("OrderDateTitle", kDateTitle),
    Text("OrderNoTitle", "注文番号："),
    // A new order's days on account (the desktop's default too).
    Int("PaymentTermsDays", 30),
    Bool("FirstTimeUse", true),
    Int("PreferredMethod", 0),
    LOPTION_NOTES_FIELDS,
    Int("PaymentTerms", kDefaultPaymentTerms),
    kEnd,
};

// There is no "RecurringNumber" here, so a lookup of it would start from 0 and not from 1 as for
// invoices and orders.
const LOptionField kLQuoteOptionsFields[] = {
    Int("Number", kFirstDocumentNumber),
    Text("NumberPrefix", ""),
    Int("DraftNumber", kFirstDraftNumber),
    Text("Title", "見積書"),
    Text("QuoteDateTitle", kDateTitle),
    Text("QuoteNoTitle", "見積書番号："),
    Bool("FirstTimeUse", true),
    Int("PreferredMethod", 0),
    LOPTION_NOTES_FIELDS,
    Bool("AutomatedFollowUp", false),
    Int("AutomatedDuration", 0),
    Int("AutomatedExpiry", 0),
    Text("AutomatedMessage", ""),
    Bool("QuoteConversionTracking", false),
    Int("QuoteConversionTime", 80),
    Int("QuoteConversionProbability", 10),
    kEnd,
};

// With neither "DraftNumber" nor "FirstTimeUse" listed, an absent "FirstTimeUse" reads as false
// for receipts, while the invoice, order, quote, payment and credit note records read it as true.
const LOptionField kLReceiptOptionsFields[] = {
    Int("Number", kFirstDocumentNumber),
    Text("NumberPrefix", ""),
    Text("Title", "領収書"),
    Text("ReceiptDateTitle", kDateTitle),
    Text("ReceiptNoTitle", "領収書番号："),
    LOPTION_NOTES_FIELDS,
    Double("LogoHeight", kLogoHeight),
    Bool("SmallReceipt", false),
    kEnd,
};

// Payments have no number, title or notes of their own here. Both switches read as true until a
// record stores false.
const LOptionField kLPaymentOptionsFields[] = {
    Bool("FirstTimeUse", true),
    Int("PreferredRecordAction", 0),
    Bool("ShowPaidInvoices", true),
    kEnd,
};

// The date and number titles carry no document name, unlike "InvoiceDateTitle" or "QuoteNoTitle".
// A name built by that pattern, such as "CreditNoteDateTitle", finds no entry and gives an empty
// text.
const LOptionField kLCreditNoteOptionsFields[] = {
    Int("Number", kFirstDocumentNumber),
    Text("NumberPrefix", ""),
    Int("DraftNumber", kFirstDraftNumber),
    Text("Title", "貸方票"),
    Text("DateTitle", kDateTitle),
    Text("NumberTitle", "貸方票番号："),
    Bool("FirstTimeUse", true),
    LOPTION_NOTES_FIELDS,
    Bool("ShowPaidInvoices", true),
    kEnd,
};

// Only the title and the six notes and footer fields: no number is kept for a packing slip.
const LOptionField kLPackingSlipOptionsFields[] = {
    Text("Title", "梱包明細書"),
    LOPTION_NOTES_FIELDS,
    kEnd,
};

// Same shape as the packing slip record, but a separate table, so the two titles and notes are set
// independently.
const LOptionField kLDeliveryStatementOptionsFields[] = {
    Text("Title", "納品書"),
    LOPTION_NOTES_FIELDS,
    kEnd,
};

// The notes macro is not used: the text under a statement is in the "Comments" fields, and there
// is no footer. Code that handles the notes of all documents alike finds no "NotesText" default
// here.
const LOptionField kLStatementOptionsFields[] = {
    Text("Title", "明細書"),
    Text("StatementFromDateTitle", "開始日："),
    Text("StatementToDateTitle", "終了日："),
    Text("StatementOpeningBalanceTitle", "期首残高："),
    Text("CommentsText", ""),
    Int("CommentsAlign", 0),
    Int("CommentsFontSize", 0),
    kEnd,
};

// One set of text attributes of an invoice style: size, weight, face, italic, colour
// number and alignment (0 left, 1 right, 2 centred).
#define LOPTION_TEXT_ATTRIBUTE_FIELDS(prefix, alignField, size, weight, face)                      \
    Int(prefix "FontSize", size), Int(prefix "FontWeight", weight), Text(prefix "FontFace", face), \
        Bool(prefix "Italic", false), Int(prefix "Color", 0), Int(alignField, 0)

// The palette ("Color%dRed", ...) and the images ("Image%d", "Image%dx", ...) are numbered
// fields read by the style itself.
const LOptionField kLInvoiceStyleOptionsFields[] = {
    Text("Name", kLDefaultStyleTemplateName),
    Int("Colors", 0),
    Int("Images", 0),
    Bool("UseGlobalTextAttributes", false),
    LOPTION_TEXT_ATTRIBUTE_FIELDS("Global", "GlobalTextAlign", 12, 400, "MS Gothic"),
    LOPTION_TEXT_ATTRIBUTE_FIELDS("CompanyName", "CompanyNameTextAlign", 13, 700, "MS Gothic"),
    LOPTION_TEXT_ATTRIBUTE_FIELDS("InvoiceTitle", "InvoiceTitleTextAlign", 13, 700, "MS Gothic"),
    LOPTION_TEXT_ATTRIBUTE_FIELDS("HeaderText", "HeaderTextAlign", 11, 700, "MS Gothic"),
    LOPTION_TEXT_ATTRIBUTE_FIELDS("TableHeadingText", "TableHeadingTextAlign", 12, 700,
                                  "Helvetica"),
    LOPTION_TEXT_ATTRIBUTE_FIELDS("OtherText", "OtherTextAlign", 12, 400, "MS Gothic"),
    Int("TextBlockTopLeft", 0),
    Int("TextBlockTopMiddle", 0),
    Int("TextBlockTopRight", 0),
    Int("TextBlockLeftHeader", 0),
    Int("TextBlockMiddleHeader", 0),
    Int("TextBlockRightHeader", 1),
    Int("TextBlockMiddleLeft", 2),
    Int("TextBlockMiddleRight", 3),
    Int("TextBlockCenter", 0),
    Int("TextBlockBottomLeft", 5),
    Int("TextBlockBottomRight", 6),
    Int("GlobalHeaderStyle", 0),
    Int("CompanyInfoHeaderStyle", 0),
    Int("InvoiceTitleHeaderStyle", 0),
    Int("InvoiceDetailsHeaderStyle", 0),
    Int("BillToShipToHeaderStyle", 0),
    Int("RemittanceSlipHeaderStyle", 0),
    Bool("UseGlobalHeaderStyle", true),
    Int("BorderStyle", 0),
    Int("HeaderBorderStyle", 0),
    Int("FooterBorderStyle", 0),
    Bool("HeaderBorderStyleInline", false),
    Double("HeaderPadding", 0),
    Double("FooterPadding", 0),
    Double("TablePadding", 0),
    Bool("CompanyInfoIncludesLogo", true),
    Double("CompanyInfoLeft", 0),
    Double("CompanyInfoTop", 0),
    Double("CompanyInfoWidth", 0),
    Bool("ShadeAlternateLines", false),
    kEnd,
};
