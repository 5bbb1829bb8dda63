/*
 * Turns the invoice or order elements at the top level of an XML file into recorded documents of a
 * business. LImportXMLDocuments loads the file and gives each element a staged unit of its own, in
 * which a DocumentImport creates a draft, fills it from the header, adds the lines, then totals
 * and records it. Header has to run before Lines, which reads back the tax choice stored there.
 * The Outcome steers the loop: a refused line discards that unit and goes on to the next document,
 * a refused header ends the import. Refusal texts and recorded numbers are gathered for one
 * closing alert.
 */
#include "app/import/LImportXMLDocuments.h"

#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LItem.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LStagedUnit.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/data/LTypedAmount.h"
#include "app/import/LImportCells.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordText.h"
#include "llib/gen/LXMLElement.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace {

// Counts bytes without the terminator, so buffers are declared with one byte more; kMessageBytes
// works the same way.
constexpr size_t kTextBytes = 259;
constexpr size_t kMessageBytes = 258;
constexpr int kDefaultPaymentTerms = 2;
// Used only when neither the customer nor the option record has a PaymentTermsDays field.
constexpr int kDefaultPaymentTermsDays = 30;
// Keeps the number well inside an int, so the cast in Header cannot overflow.
constexpr long long kMaxPaymentTermsDays = 999999;
constexpr long long kMaxLineTaxRate = 4;

// The texts of one document type.
struct XMLDocumentType {
    // Also decides which concrete record Run passes on, and so which casts in Create and Record
    // are valid.
    LQVDocumentType type;
    const char* element;
    const char* optionRecord;
    const char* errorCaption;
    // A format with a single %s, which takes the finished detail text of the closing alert.
    const char* errorText;
    const char* noun;
};

constexpr XMLDocumentType kInvoiceType{
    kLQVDocumentInvoice,
    "invoice",
    kLInvoiceOptionsRecord,
    "請求書のインポートエラーです",
    "請求書のインポートを試みましたが、ファイルにエラーが発生しました：\n\r%s",
    "請求書"};
constexpr XMLDocumentType kOrderType{
    kLQVDocumentOrder,
    "order",
    kLOrderOptionsRecord,
    "注文書のインポートエラーです",
    "注文書のインポートを試みましたが、ファイルにエラーが発生しました：\n\r%s",
    "注文書"};

// What ended a document.
enum class Outcome { kAccepted, kLineRefused, kHeaderRefused };

// How much of a refused number its message shows.
constexpr size_t kShownNumberBytes = 40;

// strspn counts the leading white space; if the next character is the terminator there was nothing
// else, so an empty text is blank too.
bool IsBlank(const char* text) {
    return text[strspn(text, " \t\r\n")] == 0;
}

// A whole number, not negative, read as the CSV cells are; false for anything else and
// for an empty text.
bool ReadWhole(const LProfile& profile, const char* text, long long& value) {
    // The blank test comes first so that the reader is not handed an empty cell. A point in the
    // text the reader gives back means a fraction, which is refused like a minus sign. On false,
    // value is left as it was.
    LImportNumber number;
    if (IsBlank(text) || LImportReadNumber(profile, text, number) != LImportNumberRead::kRead ||
        number.negative || strchr(number.szText, '.'))
        return false;
    value = number.whole;
    return true;
}

// An element's text cut to 259 bytes at a whole character, trimmed of white space when
// asked; null when the element is missing.
bool ElementText(const LXMLElement& parent, const char* name, char* out, bool trim = true) {
    // When the element is missing, out is not written, so a caller must test the result before
    // using the buffer.
    const LXMLElement* element = parent.GetElement(name);
    if (!element)
        return false;
    LStringLongTemplate<char> text;
    element->GetText(text);
    // The two cutters count differently: LImportCutText is given the bytes of text,
    // LCharsetsCopyCut the whole buffer with its terminator.
    if (trim)
        LImportCutText(out, kTextBytes, text.c_str());
    else
        LCharsetsCopyCut(out, kTextBytes + 1, text.c_str(), text.GetLength());
    return true;
}

// An address element: its own text, then one line per child whose name begins with
// "address", joined by CR LF, every part trimmed.
void AddressText(const LXMLElement& element, LStringLongTemplate<char>& out) {
    // Emptied first because Header uses one string for both addresses; without this the shipping
    // address would follow on from the billing one.
    out.Empty();
    char part[kTextBytes + 1];
    LStringLongTemplate<char> text;
    for (const LXMLElement* child = element.GetFirstChild(); child; child = child->pNext) {
        // Text and CDATA nodes count as the element's own text; other children are taken by name
        // prefix, so "address", "address1" and "address2" all give a line, in file order.
        const bool own = child->IsText() || child->IsCDATA();
        if (!own && strncmp(child->GetName(), "address", strlen("address")) != 0)
            continue;
        if (own)
            text = child->IsText() ? child->GetData() : child->GetElementData();
        else
            child->GetText(text);
        LImportCutText(part, kTextBytes, text.c_str());
        // White space of the element's own text between its children is no line.
        size_t length = strlen(part);
        // The length test comes first, so a part of nothing but white space stops at 0 and does
        // not read before the buffer.
        while (length && (part[length - 1] == '\n' || part[length - 1] == '\r' ||
                          part[length - 1] == '\t' || part[length - 1] == ' '))
            part[--length] = 0;
        const char* start = part;
        while (*start == '\n' || *start == '\r' || *start == '\t' || *start == ' ')
            ++start;
        // A part with nothing left adds neither a line nor a separator, so no blank lines arise.
        if (!*start)
            continue;
        // The separator goes before every part but the first: two parts give one CR LF, and none
        // at the end.
        if (!out.IsEmpty())
            out.Append("\r\n");
        out.Append(start);
    }
}

// Imports one document into a staged business. It keeps references only, so the type, the staged
// profile and the XML element must outlive it. Make a new one for each document, since the message
// is not cleared between runs.
class DocumentImport {
public:
    DocumentImport(const XMLDocumentType& type, LProfile& staged, const LXMLElement& element)
        : m_type(type), m_business(staged), m_element(element) {}

    // Key must hold kLFixedBufferSize bytes; it is filled once the draft has been saved, so it
    // counts only when the outcome is kAccepted.
    Outcome Run(char* key);
    const char* Message() const { return m_szMessage; }

private:
    bool Create(LQVItemCollectionRecord& document);
    Outcome Header(LQVItemCollectionRecord& document);
    Outcome Lines(LQVItemCollectionRecord& document);
    bool Record(LQVItemCollectionRecord& document, char* key);
    // Stores the reason and hands the outcome back, so a caller can refuse and return in one
    // statement. A long message is cut to the buffer.
    Outcome Refuse(Outcome outcome, const char* message) {
        LCharsetsCopyCut(m_szMessage, kMessageBytes + 1, message, strlen(message));
        return outcome;
    }
    Outcome RefuseOverLimit(int line, const char* quantity, const char* unitValue);
    // A key too long to name a record, in element.
    Outcome RefuseLongKey(Outcome outcome, const char* element, const char* key);
    Outcome RefuseNumber(int line, const char* element, const char* field, const char* text,
                         LImportNumberRead read);

    const XMLDocumentType& m_type;
    LProfile& m_business;
    const LXMLElement& m_element;
    // Starts empty, which Run relies on to tell whether Record left a reason of its own.
    char m_szMessage[kMessageBytes + 1] = {};
};

// The field's own message, then the line, the element and its text.
Outcome DocumentImport::RefuseNumber(int line, const char* element, const char* field,
                                     const char* text, LImportNumberRead read) {
    char shown[kShownNumberBytes + 1];
    LCharsetsCopyCut(shown, sizeof shown, text, strlen(text));
    char message[kLFixedBufferSize * 2];
    // Line counts from 0 and is shown from 1. Text that is no number gets its own wording; the
    // other read results bring theirs from LImportNumberReadText.
    tplsnprintf(message, sizeof message, "「%s」%s（%d行目の<%s>「%s」）", field,
                read == LImportNumberRead::kNotANumber ? "は数字でなければなりません"
                                                       : LImportNumberReadText(read),
                line + 1, element, shown);
    return Refuse(Outcome::kLineRefused, message);
}

// A line whose amount the editors would refuse: its line, its two numbers and the limit.
Outcome DocumentImport::RefuseLongKey(Outcome outcome, const char* element, const char* key) {
    char shown[kShownNumberBytes + 1], cell[kLFixedBufferSize], message[kLFixedBufferSize * 2];
    LCharsetsCopyCut(shown, sizeof shown, key, strlen(key));
    // The element and the start of the key are joined first, as the long-key text takes them as
    // one description.
    tplsnprintf(cell, sizeof cell, "%s「%s」", element, shown);
    LImportDescribeLongKey(message, cell);
    return Refuse(outcome, message);
}

// Shows both numbers as the file wrote them, not as they were read, so the user can find them in
// the file; the limit is formatted for the business.
Outcome DocumentImport::RefuseOverLimit(int line, const char* quantity, const char* unitValue) {
    char shownQuantity[kShownNumberBytes + 1], shownValue[kShownNumberBytes + 1];
    LCharsetsCopyCut(shownQuantity, sizeof shownQuantity, quantity, strlen(quantity));
    LCharsetsCopyCut(shownValue, sizeof shownValue, unitValue, strlen(unitValue));
    char limit[kLFixedBufferSize], message[kLFixedBufferSize * 2];
    LQVFormatTypedAmount(m_business, kLMaxTypedAmount, limit);
    tplsnprintf(message, sizeof message,
                "%d行目の<itemqty>「%s」×<itemunitvalue>「%s」の金額が上限（%s未満）を超えます",
                line + 1, shownQuantity, shownValue, limit);
    return Refuse(Outcome::kLineRefused, message);
}

// The casts hold because Run chose the concrete record by the same type test.
bool DocumentImport::Create(LQVItemCollectionRecord& document) {
    return m_type.type == kLQVDocumentInvoice
               ? LInvoiceCreateDraft(m_business, static_cast<LInvoice&>(document))
               : LOrderCreateDraft(m_business, static_cast<LOrder&>(document));
}

// Fills everything but the lines. A value in the file wins, then mostly the customer's own, then
// for some fields the option record of the document type. Each failure here is a header refusal,
// which also stops the documents after this one.
Outcome DocumentImport::Header(LQVItemCollectionRecord& document) {
    char text[kTextBytes + 1];
    // The customer, made when missing.
    char customerName[kTextBytes + 1];
    if (!ElementText(m_element, "customer", customerName))
        return Refuse(Outcome::kHeaderRefused, "「customer」がありません");
    if (!customerName[0])
        return Refuse(Outcome::kHeaderRefused, "「customer」が空です");
    // Tested before the name is used as a record key, both for the lookup and for making the
    // customer.
    if (!LRecordKeyFits(customerName))
        return RefuseLongKey(Outcome::kHeaderRefused, "<customer>", customerName);
    document.SetString("Customer", customerName);
    LFileStoreListBase customers(m_business.GetDataStore(), kLListCustomers, kLListKeyField);
    LCustomer customer;
    // The new customer is made in the staged business, so it disappears with the unit if the
    // document is refused later.
    if (!customers.Open(customer, customerName)) {
        if (customers.CreateNewRecordReserved(customer, customerName) != kLFileStoreSaved)
            return Refuse(Outcome::kHeaderRefused, "「customer」の取引先を作れませんでした");
    }
    LRecord options;
    LOptionRecordOpen(m_business, options, m_type.optionRecord);
    // The order type.
    if (m_type.type == kLQVDocumentOrder) {
        if (!ElementText(m_element, "type", text))
            return Refuse(Outcome::kHeaderRefused, "「type」がありません");
        long long orderType = 0;
        if (!ReadWhole(m_business, text, orderType))
            return Refuse(Outcome::kHeaderRefused, "「type」は数字でなければなりません");
        // Any whole number other than 0 or 1 is stored as 2, so 7 becomes 2 and is not refused.
        document.SetInt("OrderType", orderType == 0 || orderType == 1 ? int(orderType) : 2);
    }
    // The date.
    if (ElementText(m_element, "date", text, false)) {
        if (!CheckDate(text))
            return Refuse(Outcome::kHeaderRefused, "「日付」が間違っています");
        document.SetString("Date", text);
    } else {
        char today[kLFixedBufferSize];
        LImportToday(today);
        document.SetString("Date", today);
    }
    // Payment terms and days.
    int terms = customer.GetInt("PaymentTerms",
                                LOptionGetInt(options, m_type.optionRecord, "PaymentTerms"));
    // The file's value replaces the one from the customer or the options. Negative numbers are
    // already refused by ReadWhole, which leaves only the upper bound to test.
    if (ElementText(m_element, "paymentterms", text)) {
        long long given = 0;
        if (!ReadWhole(m_business, text, given))
            return Refuse(Outcome::kHeaderRefused, "「支払条件」は数字でなければなりません");
        if (given > 2)
            return Refuse(Outcome::kHeaderRefused, "「支払条件」は 0、1、2 でなければなりません");
        terms = static_cast<int>(given);
    }
    // The file's value is 0 to 2 by now, but one from the customer or options is unchecked: a
    // stored 5 is written as 2.
    document.SetInt("PaymentTerms", terms == 0 || terms == 1 ? terms : kDefaultPaymentTerms);
    // The customer's field comes first; the option record is asked only when the customer has no
    // such field at all, so a customer's 0 days stands.
    int days = customer.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays);
    if (!customer.TestFieldExists("PaymentTermsDays") &&
        options.TestFieldExists("PaymentTermsDays"))
        days = options.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays);
    if (ElementText(m_element, "paymenttermsdays", text)) {
        long long given = 0;
        // The range is tested on the long long, before the cast to int below.
        if (!ReadWhole(m_business, text, given) || given > kMaxPaymentTermsDays)
            return Refuse(Outcome::kHeaderRefused, "「支払条件」は数字でなければなりません");
        days = static_cast<int>(given);
    }
    document.SetInt("PaymentTermsDays", days);
    // Tax.
    int tax = customer.GetInt("Tax", 0) == 1 ? 1 : 0;
    // Replaces the customer's setting, which counts as 1 only when it is exactly 1.
    if (ElementText(m_element, "taxrate", text)) {
        long long given = 0;
        if (!ReadWhole(m_business, text, given))
            return Refuse(Outcome::kHeaderRefused, "「税率」は数字でなければなりません");
        if (given > 1)
            return Refuse(Outcome::kHeaderRefused,
                          "「税率」は、0、1 のいずれかでなければなりません");
        tax = static_cast<int>(given);
    }
    // Lines reads this back: 1 makes the default tax 0, while 0 takes the business's DefaultRate.
    document.SetInt("TaxRate", tax);
    // Salesperson, addresses, shipping and notes.
    if (ElementText(m_element, "salesperson", text, false))
        document.SetString("SalesPerson", text);
    else {
        // The buffer may still hold an earlier element's text; the read with an empty default
        // replaces it.
        customer.GetString("SalesPerson", "", text);
        document.SetString("SalesPerson", text);
    }
    LStringLongTemplate<char> address;
    // An address element in the file replaces the customer's address even when it is empty; the
    // shipping address below follows the same rule.
    if (const LXMLElement* element = m_element.GetElement("address"))
        AddressText(*element, address);
    else
        LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                                 "FullAddress", address);
    document.SetString("Address", address.c_str());
    if (const LXMLElement* element = m_element.GetElement("shippingaddress"))
        AddressText(*element, address);
    else
        LCustomerReadFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState",
                                 "ShipZIPCode", "ShipCountry", "FullShipAddress", address);
    document.SetString("ShippingAddress", address.c_str());
    for (const char* name : {"shipby", "trackingref", "customerpo"}) {
        // The customer's order number is taken for invoices only; in an order the element is
        // passed over without a message.
        if (strcmp(name, "customerpo") == 0 && m_type.type != kLQVDocumentInvoice)
            continue;
        if (ElementText(m_element, name, text))
            document.SetString(strcmp(name, "shipby") == 0        ? "ShipBy"
                               : strcmp(name, "trackingref") == 0 ? "TrackingRef"
                                                                  : "CustomerPO",
                               text);
    }
    // The standard notes of the options are used only when the element is missing; an empty
    // element gives empty notes.
    if (ElementText(m_element, "notes", text))
        document.SetString("Notes", text);
    else {
        LStringLongTemplate<char> notes;
        options.GetString("NotesText", "", notes);
        document.SetString("Notes", notes.c_str());
    }
    options.Invalidate();
    return Outcome::kAccepted;
}

// Writes the lines into the document and updates or makes the item of each line that has a code. A
// file without an items element is a header refusal; every failure after that is a line refusal.
Outcome DocumentImport::Lines(LQVItemCollectionRecord& document) {
    const LXMLElement* items = m_element.GetElement("items");
    if (!items)
        return Refuse(Outcome::kHeaderRefused, "「items」がありません");
    LFileStoreListBase itemList(m_business.GetDataStore(), kLListItems, kLListKeyField);
    char today[kLFixedBufferSize];
    LImportToday(today);
    const int digits = m_business.GetCurrencyProfile().iCurrencyDigits;
    // The business's default tax, as the editor records a new document (none for a customer
    // without tax): the lines without a rate of their own are of it.
    LTaxOptions taxOptions;
    LOptionRecordOpen(m_business, taxOptions);
    const int defaultTax =
        document.GetInt("TaxRate", 0) == 1 ? 0 : taxOptions.GetOptionInt("DefaultRate");
    LQVUpdateDefaultTax(taxOptions, document, defaultTax);
    document.SetString("IsTaxInclusive", taxOptions.GetOptionBool("TaxInclusive") ? "1" : "0");
    double defaultRate = 0, defaultRate2 = 0;
    bool defaultCompound = false;
    // Read once, before the options are invalidated, and reused for every line without a rate of
    // its own.
    taxOptions.GetTaxRate(defaultTax, defaultRate, defaultRate2, defaultCompound);
    taxOptions.Invalidate();
    int line = 0;
    // The line number builds the field names, so it counts item elements only. A continue in the
    // body still runs the increment, so a line without a code keeps its place.
    for (LXMLElement::NamedElementIterator it(*items, "item"); it.Get(); it.Next(), ++line) {
        char code[kTextBytes + 1], description[kTextBytes + 1], quantity[kTextBytes + 1],
            unitValue[kTextBytes + 1], taxRate[kTextBytes + 1];
        // The elements must be present, but the code may be empty: such a line is kept and no item
        // is touched for it.
        for (const char* required : {"itemcode", "itemqty", "itemunitvalue"})
            if (!it->GetElement(required)) {
                char message[kLFixedBufferSize];
                tplsnprintf(message, sizeof message, "%d行目の「%s」がありません", line + 1,
                            required);
                return Refuse(Outcome::kLineRefused, message);
            }
        // The code is taken untrimmed, and its length is tested only when there is one.
        ElementText(*it.Get(), "itemcode", code, false);
        if (code[0] && !LRecordKeyFits(code)) {
            char element[kLFixedBufferSize];
            tplsnprintf(element, sizeof element, "%d行目の<itemcode>", line + 1);
            return RefuseLongKey(Outcome::kLineRefused, element, code);
        }
        // The result is kept because the buffer holds nothing usable when the element is missing;
        // both uses below depend on it.
        const bool hasDescription = ElementText(*it.Get(), "itemdescription", description, false);
        ElementText(*it.Get(), "itemqty", quantity);
        ElementText(*it.Get(), "itemunitvalue", unitValue);
        // Numbers as the CSV cells are read: a number with more after it is no number.
        LImportNumber quantityNumber;
        // A blank quantity is refused here as not a number, without asking the reader.
        LImportNumberRead read = IsBlank(quantity)
                                     ? LImportNumberRead::kNotANumber
                                     : LImportReadNumber(m_business, quantity, quantityNumber);
        if (read != LImportNumberRead::kRead)
            return RefuseNumber(line, "itemqty", "品目数量", quantity, read);
        long long amount = 0;
        // Starts at the currency's digits, and the price read may change it; the comparison
        // further down depends on this starting value.
        int amountDigits = digits;
        read = IsBlank(unitValue) ? LImportNumberRead::kNotANumber
                                  : LImportReadPrice(m_business, unitValue, amount, amountDigits);
        if (read != LImportNumberRead::kRead)
            return RefuseNumber(line, "itemunitvalue", "品目単価", unitValue, read);
        if (ElementText(*it.Get(), "itemtaxrate", taxRate)) {
            long long rate = 0;
            // Negative and fractional rates fail here, so after the bound below only 0, 1, 2, 3
            // and 4 remain.
            if (!ReadWhole(m_business, taxRate, rate))
                return Refuse(Outcome::kLineRefused, "「品目別税率」は数字でなければなりません");
            if (rate > kMaxLineTaxRate)
                return Refuse(Outcome::kLineRefused,
                              "「品目別税率」は0～4の値でなければなりません");
            // A rate from the file stands alone: no second rate, not compound and no tax name
            // written.
            document.SetItemTaxRate(line, static_cast<double>(rate), 0, false);
        } else {
            document.SetString(LQVItemField(line, "TaxName"), kLTaxNameDefault);
            document.SetItemTaxRate(line, defaultRate, defaultRate2, defaultCompound);
        }
        document.SetString(LQVItemField(line, "Code"), code);
        if (hasDescription)
            document.SetString(LQVItemField(line, "Description"), description);
        // The number's text as the reader gave it is stored, not the file's own spelling.
        document.SetString(LQVItemField(line, "Qty"), quantityNumber.szText);
        document.SetInt64(LQVItemField(line, "UnitValue"), amount);
        // Written only when the price has more digits than the currency. With 2 currency digits, a
        // price read with 4 stores 4, and one read with 2 leaves the field out.
        if (amountDigits > digits)
            document.SetInt(LQVItemField(line, "UnitValueDigits"), amountDigits);
        // Has to follow the writes of quantity, unit value and digits, because the check takes the
        // line from the document.
        if (!LQVItemTotalWithinLimit(m_business, document, line))
            return RefuseOverLimit(line, quantity, unitValue);
        // The item of the line, made when missing.
        if (!code[0])
            continue;
        LItem item;
        // Opens the item or prepares a new one under the code; the bound test after it catches a
        // code that could not be used.
        itemList.OpenAlways(item, code);
        if (!item.IsBound())
            return Refuse(Outcome::kLineRefused, "「品目コード」が使えません");
        // An empty loaded key marks an item that was not there before. Only such an item gets a
        // description and a value, so importing does not overwrite those of an existing one.
        if (!item.GetLoadedKey()[0]) {
            if (hasDescription)
                item.SetString("Description", description);
            // The new item's value is 0, not the unit price of the line; that price stays in the
            // document.
            item.SetInt64("Value", 0);
            if (m_type.type == kLQVDocumentOrder)
                item.SetString("ManageInventory", "1");
        }
        // Set for existing items as well as new ones.
        item.SetString("LastUsed", today);
        if (!item.Flush())
            return Refuse(Outcome::kLineRefused, "品目を保存できませんでした");
    }
    // After the loop this is the number of lines: three items use the indexes 0 to 2 and give 3.
    // An items element with no item in it gives 0 and is accepted.
    document.SetInt("ItemCount", line);
    return Outcome::kAccepted;
}

// Totals the draft, saves it, records it and then takes the quantities from stock. Only an
// excessive total leaves a message; any other failure returns false without one, and Run supplies
// a general text.
bool DocumentImport::Record(LQVItemCollectionRecord& document, char* key) {
    const bool totalled = m_type.type == kLQVDocumentInvoice
                              ? LInvoiceSumTotals(m_business, static_cast<LInvoice&>(document))
                              : LOrderSumTotals(m_business, static_cast<LOrder&>(document));
    if (!totalled || !LQVAmountWithinLimit(document.GetInt64("Total", 0))) {
        char limit[kLFixedBufferSize], message[kLFixedBufferSize * 2];
        LQVFormatTypedAmount(m_business, kLMaxTypedAmount, limit);
        tplsnprintf(message, sizeof message, "合計が上限（%s未満）を超えます", limit);
        Refuse(Outcome::kLineRefused, message);
        return false;
    }
    // The draft must be saved before recording, since the recording functions are given the key
    // and not this record.
    if (!document.Flush())
        return false;
    // The key is copied out before the record is invalidated on the next line.
    utf8strlcpy(key, document.GetPrimaryKey(), kLFixedBufferSize);
    document.Invalidate();
    if (m_type.type == kLQVDocumentInvoice) {
        if (!LInvoiceRecord(m_business, key, false, "", false))
            return false;
        // Stock is reduced only after recording succeeded; the order branch keeps the same
        // sequence.
        LInvoiceDecrementQuantity(m_business, key);
    } else {
        if (!LOrderRecord(m_business, key, false, false))
            return false;
        LOrderDecrementQuantity(m_business, key);
    }
    return true;
}

Outcome DocumentImport::Run(char* key) {
    LInvoice invoice;
    LOrder order;
    // Both records are constructed, but only the one matching the type is used; the base reference
    // lets Header and Lines serve both.
    LQVItemCollectionRecord& document = m_type.type == kLQVDocumentInvoice
                                            ? static_cast<LQVItemCollectionRecord&>(invoice)
                                            : static_cast<LQVItemCollectionRecord&>(order);
    if (!Create(document))
        return Refuse(Outcome::kHeaderRefused, "下書きを作れませんでした");
    Outcome outcome = Header(document);
    if (outcome == Outcome::kAccepted)
        outcome = Lines(document);
    if (outcome != Outcome::kAccepted)
        return outcome;
    // Header and Lines were accepted, so a message found here can only come from Record.
    if (!Record(document, key))
        return m_szMessage[0] ? Outcome::kLineRefused
                              : Refuse(Outcome::kLineRefused, "記録できませんでした");
    return Outcome::kAccepted;
}

// The first element of the name at any depth below element.
const LXMLElement* FindNested(const LXMLElement& element, const char* name) {
    // Searches depth first: a child is compared before its own children, and those before its next
    // sibling. Text nodes are skipped because they are not elements to compare by name.
    for (const LXMLElement* child = element.GetFirstChild(); child; child = child->pNext) {
        if (child->IsText())
            continue;
        if (strcmp(child->GetName(), name) == 0)
            return child;
        if (const LXMLElement* found = FindNested(*child, name))
            return found;
    }
    return nullptr;
}

// Why a file gave no document: where its document element is, if anywhere.
void DescribeNoDocument(const LXMLDocument& file, const char* name, char* out, size_t size) {
    // Called when no top-level element matched, so only the insides of the top elements are
    // searched. An invoice inside a "data" element, for example, gives a message naming "data".
    for (const LXMLElement* top = file.GetFirstChild(); top; top = top->pNext)
        if (!top->IsText() && FindNested(*top, name)) {
            tplsnprintf(out, size,
                        "「%s」要素がファイルの最上位にありません（「%s」要素の中にあります）",
                        name, top->GetName());
            return;
        }
    tplsnprintf(out, size, "ファイルに「%s」要素がありません", name);
}

// stat follows symbolic links, so a link to a regular file passes; a path that cannot be examined
// gives false.
bool IsRegularFile(const char* path) {
    struct stat status;
    return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

// Imports all documents of one type from a file and returns how many were tried and how many
// recorded. Documents already committed stay when a later one fails. Any type other than order is
// handled as an invoice.
LXMLImportOutcome LImportXMLDocuments(LQVDocumentType documentType, const char* path,
                                      LProfile& business, LXMLImportWindowSteps& steps) {
    const XMLDocumentType& type = documentType == kLQVDocumentOrder ? kOrderType : kInvoiceType;
    LXMLImportOutcome result;
    // 1. Only a regular file is read: a pipe or a device could block or never end.
    LXMLDocument file;
    char error[260] = {};
    LProcessInterfaceVoid process;
    if (!IsRegularFile(path)) {
        steps.ShowAlert("ファイルが見つからないか、通常のファイルではありません。",
                        type.errorCaption);
        return result;
    }
    // A load counts as failed either by its result or by an error text, even if the result says
    // done.
    if (file.LoadFromFile(process, path, error) != kLProcessDone || error[0]) {
        steps.ShowAlert(error, type.errorCaption);
        return result;
    }
    // 2. and 3. In a file of several documents, the one refused is named by its place, and
    // those recorded by their place and number.
    int elements = 0;
    // Counted ahead of the import so that a refusal can tell whether its place needs naming; a
    // file with one document gets no such prefix.
    for (LXMLElement::NamedElementIterator it(file, type.element); it.Get(); it.Next())
        ++elements;
    char message[kMessageBytes + 1] = {};
    char refusedDocument[kLFixedBufferSize] = {};
    // Keeps only the latest refusal: if documents 2 and 3 of three are refused, the alert explains
    // the third. The count was already raised for the current document, so the place starts at 1.
    auto refuse = [&](const char* why) {
        utf8strlcpy(message, why, sizeof message);
        if (elements > 1)
            tplsnprintf(refusedDocument, sizeof refusedDocument, "%d件目の%s：", result.documents,
                        type.noun);
    };
    LStringLongTemplate<char> recorded;
    bool lastRecorded = false;
    for (LXMLElement::NamedElementIterator it(file, type.element); it.Get(); it.Next()) {
        ++result.documents;
        // Reset for each document, so after the loop it tells whether the last one tried was
        // recorded.
        lastRecorded = false;
        // One unit per document, so discarding a refused one leaves the earlier commits alone.
        LStagedUnit unit(business);
        if (!unit.IsOpen()) {
            refuse("作業フォルダを作れませんでした");
            break;
        }
        // Works on the unit's profile and not on the business, so nothing reaches the business
        // before Commit.
        DocumentImport document(type, unit.GetProfile(), *it.Get());
        char key[kLFixedBufferSize] = {};
        const Outcome outcome = document.Run(key);
        if (outcome != Outcome::kAccepted) {
            unit.Discard();
            refuse(document.Message());
            // A header refusal leaves the remaining documents untried; a line refusal goes on to
            // the next.
            if (outcome == Outcome::kHeaderRefused)
                break;
            continue;
        }
        const LStagedCommitResult committed = unit.Commit();
        if (committed != kLStagedCommitted) {
            // The text from LImportWithSystemError is a temporary that lasts until this call ends,
            // which is enough because refuse copies it.
            refuse(committed == kLStagedConflict
                       ? kLStagedConflictText
                       : LImportWithSystemError("データを保存できませんでした", unit.GetError())
                             .c_str());
            continue;
        }
        ++result.recorded;
        lastRecorded = true;
        char place[kLFixedBufferSize];
        // Builds a list such as "1件目（番号 12）、3件目（番号 14）", with the separator before every entry but
        // the first.
        tplsnprintf(place, sizeof place, "%s%d件目（番号 %s）", recorded.IsEmpty() ? "" : "、",
                    result.documents, key);
        recorded.Append(place);
        // Runs only after the commit, when the document exists in the business under this key.
        steps.OpenRecorded(type.type, key);
    }
    // 5. and 6.
    if (result.documents > 0 && lastRecorded && result.IsWhole())
        return result;
    // With no document found no refusal was stored, so the message is filled here.
    if (result.documents == 0)
        DescribeNoDocument(file, type.element, message, sizeof message);
    char detail[kLFixedBufferSize * 4];
    // Documents recorded before or after a refusal are listed under the reason, so the user knows
    // which ones not to import again.
    if (recorded.IsEmpty())
        tplsnprintf(detail, sizeof detail, "%s%s", refusedDocument, message);
    else
        tplsnprintf(detail, sizeof detail, "%s%s\n記録した%s：%s", refusedDocument, message,
                    type.noun, recorded.c_str());
    char text[kLFixedBufferSize * 5];
    tplsnprintf(text, sizeof text, type.errorText, detail);
    steps.ShowAlert(text, type.errorCaption);
    return result;
}
