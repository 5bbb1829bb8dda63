/*
 * Writes one invoice as an X12 810 interchange in a single string. Export first checks the
 * addressing fields and control numbers and returns an empty string if one is unfit; then it nests
 * the transaction set (ST to SE) in a group (GS to GE) and an interchange (ISA to IEA), each
 * trailer repeating its header's control number. The segment methods append to one Writer in the
 * order they are called, so that order is the order of the document. Free text from the invoice
 * passes through Clean, so it cannot bring in a separator.
 */
#include "app/import/LEDIInvoiceExport.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

constexpr int kCommonWidth = 15; // ISA06 and ISA08
constexpr int kQualifierWidth = 2;
// These elements are sent as spaces, not left empty, because the ISA segment has a fixed width.
constexpr int kAuthorizationWidth = 10; // ISA02 and ISA04, blank

// The longest texts of the elements, by the 004010 dictionary.
constexpr size_t kNameLength = 60;
constexpr size_t kIdentifierLength = 80;
constexpr size_t kAddressLength = 55;
constexpr size_t kCityLength = 30;
constexpr size_t kStateLength = 2;
constexpr size_t kPostalCodeLength = 15;
constexpr size_t kCountryLength = 3;
constexpr size_t kContactLength = 80;
constexpr size_t kReferenceLength = 22;
constexpr size_t kItemCodeLength = 20;
constexpr size_t kDescriptionLength = 80;
constexpr size_t kCurrencyLength = 3;

bool IsSeparatorOrControl(unsigned char c) {
    // These are the element, segment and component separators that Segment and the ISA segment
    // use. Bytes from 0x80 up pass, so UTF-8 text stays intact.
    return c == '*' || c == '~' || c == '>' || c < 0x20 || c == 0x7f;
}

// A record text as an element: separators and control characters blank, no blanks at the
// ends, cut at a whole character.
std::string Clean(std::string_view text, size_t maxBytes) {
    std::string out(text);
    for (char& c : out)
        if (IsSeparatorOrControl(static_cast<unsigned char>(c)))
            c = ' ';
    const size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    out.erase(0, first);
    // The limit counts bytes, not characters: with three-byte kana, 60 bytes hold 20 characters.
    out.resize(LCharsetsUTF8CutLength(out.data(), out.size(), maxBytes));
    // Trimmed again because the cut may have left a blank at the end. If nothing is left, as when
    // a three-byte character meets a limit of 2, npos + 1 is 0 and the erase simply does nothing.
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

// Fills up but never cuts; a longer text would shift the rest of the ISA segment, which is why
// Export checks the identifiers first.
std::string Padded(const std::string& text, int width) {
    return text + std::string(text.size() < size_t(width) ? width - text.size() : 0, ' ');
}

struct tm LocalTime(time_t t) {
    struct tm local = {};
    localtime_r(&t, &local);
    return local;
}

// "CCYYMMDD", or "YYMMDD" for ISA.
std::string DateText(time_t t, bool century = true) {
    const struct tm local = LocalTime(t);
    char text[16];
    // tm_year counts from 1900: for 2025 it is 125, which gives 2025 with the century and 25
    // without.
    if (century)
        tplsnprintf(text, sizeof text, "%.4d%.2d%.2d", local.tm_year + 1900, local.tm_mon + 1,
                    local.tm_mday);
    else
        tplsnprintf(text, sizeof text, "%.2d%.2d%.2d", local.tm_year % 100, local.tm_mon + 1,
                    local.tm_mday);
    return text;
}

std::string TimeText(time_t t) {
    const struct tm local = LocalTime(t);
    char text[8];
    tplsnprintf(text, sizeof text, "%.2d%.2d", local.tm_hour, local.tm_min);
    return text;
}

// Pads with zeros on the left and never cuts: 42 at width 9 becomes 000000042, at width 1 it stays
// 42.
std::string ControlText(long long number, size_t width) {
    std::string text = std::to_string(number);
    return std::string(text.size() < width ? width - text.size() : 0, '0') + text;
}

// Hundredths as a decimal with two places: "19.99", "-0.50".
std::string HundredthsText(long long hundredths) {
    const bool negative = hundredths < 0;
    // Negating as unsigned keeps even the smallest long long in range, where a signed minus would
    // overflow. The sign is written separately because -50 / 100 is 0 and would lose it: -50
    // becomes "-", "0", ".50".
    const unsigned long long magnitude = negative
                                             ? 0ull - static_cast<unsigned long long>(hundredths)
                                             : static_cast<unsigned long long>(hundredths);
    const unsigned long long cents = magnitude % 100;
    // Cents below ten need the extra zero: 1905 gives "19.05", not "19.5".
    return std::string(negative ? "-" : "") + std::to_string(magnitude / 100) +
           (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

// Other types give an empty text. In the BIG segment that stays as an empty element, since filled
// ones follow it.
const char* TransactionTypeCode(int type) {
    switch (type) {
    case 1:
        return "CR";
    case 2:
        return "DI";
    case 3:
        return "DR";
    default:
        return "";
    }
}

// Returns null when the text is fit and the message otherwise, so callers can use the result
// directly as "has a problem". Only printable ASCII without separators passes, so bytes and
// characters are the same count here.
const char* CheckPlainText(const char* text, size_t least, size_t most, const char* problem) {
    const size_t length = strlen(text);
    if (length < least || length > most)
        return problem;
    for (const char* c = text; *c; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte > 0x7e || IsSeparatorOrControl(byte))
            return problem;
    }
    return nullptr;
}

} // namespace

// Collects the segments and counts those of the transaction set.
class LEDIInvoiceExport::Writer {
public:
    void Segment(std::initializer_list<std::string> elements) {
        auto end = elements.end();
        // Drops empty elements at the end but keeps those in the middle, as position gives an
        // element its meaning. PER, CN, Ann and four empty texts become "PER*CN*Ann~". The begin()
        // + 1 bound keeps the segment's name.
        while (end != elements.begin() + 1 && (end - 1)->empty())
            --end;
        for (auto element = elements.begin(); element != end; ++element) {
            if (element != elements.begin())
                text += '*';
            text += *element;
        }
        text += "~\r\n";
        if (counting)
            ++count;
    }
    std::string text;
    bool counting = false;
    int count = 0;
};

const char* LEDICheckQualifier(const char* text) {
    return CheckPlainText(text, kQualifierWidth, kQualifierWidth,
                          "修飾子は半角英数字2文字で入力してください。");
}

// The upper bound is the width of the ISA field, so an accepted identifier fits when Padded fills
// it up.
const char* LEDICheckIdentifier(const char* text) {
    return CheckPlainText(text, 2, kCommonWidth, "識別子は半角英数字2～15文字で入力してください。");
}

const char* LEDICheckApplicationCode(const char* text) {
    return CheckPlainText(text, 2, kCommonWidth,
                          "アプリケーションコードは半角英数字2～15文字で入力してください。");
}

std::string LEDIInvoiceExport::Export() const {
    if (LEDICheckQualifier(senderQualifier.c_str()) ||
        LEDICheckIdentifier(senderIdentifier.c_str()) ||
        LEDICheckQualifier(receiverQualifier.c_str()) ||
        LEDICheckIdentifier(receiverIdentifier.c_str()) ||
        LEDICheckApplicationCode(applicationSender.c_str()) ||
        LEDICheckApplicationCode(applicationReceiver.c_str()))
        return "";
    // ControlText does not shorten a number, so this range is what bounds the digits in the
    // fixed-width ISA segment.
    for (long long number :
         {interchangeControlNumber, groupControlNumber, transactionSetControlNumber})
        if (number < 1 || number > kLEDIMaxControlNumber)
            return "";
    Writer out;
    // Fixed width: 106 characters with the terminator.
    out.Segment({"ISA", "00", std::string(kAuthorizationWidth, ' '), "00",
                 std::string(kAuthorizationWidth, ' '), senderQualifier,
                 Padded(senderIdentifier, kCommonWidth), receiverQualifier,
                 Padded(receiverIdentifier, kCommonWidth), DateText(interchangeTime, false),
                 TimeText(interchangeTime), "U", "00401", ControlText(interchangeControlNumber, 9),
                 "0", "P", ">"});
    // Kept in one string so that GS and GE carry the same text; the set number in ST and SE must
    // match likewise.
    const std::string group = ControlText(groupControlNumber, 1);
    out.Segment({"GS", "IN", applicationSender, applicationReceiver, DateText(groupTime),
                 TimeText(groupTime), group, "X", "004010"});
    // Switched on after ISA and GS and off after SE, because the trailer's count covers the
    // transaction set alone.
    out.counting = true;
    HeadingSegmentCreate(out);
    NameSegmentCreate(out);
    if (termsPresent)
        out.Segment({"ITD", "03", "03", "", "", "", DateText(dueTime), std::to_string(netDays)});
    ItemsSegmentCreate(out);
    // The total goes out as whole hundredths without a point, 1999 for 19.99, unlike the item
    // prices, which use HundredthsText.
    out.Segment({"TDS", std::to_string(totalHundredths)});
    const std::string set = ControlText(transactionSetControlNumber, 4);
    // The count is read before SE itself is added, hence the + 1: ST, BIG, IT1 and TDS make 4, and
    // SE states 5.
    out.Segment({"SE", std::to_string(out.count + 1), set});
    out.counting = false;
    out.Segment({"GE", "1", group});
    out.Segment({"IEA", "1", ControlText(interchangeControlNumber, 9)});
    return out.text;
}

void LEDIInvoiceExport::HeadingSegmentCreate(Writer& out) const {
    out.Segment({"ST", "810", ControlText(transactionSetControlNumber, 4)});
    out.Segment({"BIG", DateText(invoiceTime), Clean(invoiceNumber, kReferenceLength),
                 purchaseOrderTime > 0 ? DateText(purchaseOrderTime) : "",
                 Clean(purchaseOrderNumber, kReferenceLength), "", "",
                 TransactionTypeCode(transactionType), purposeFlag ? "03" : "00", "NA"});
    const std::string currency = Clean(currencyCode, kCurrencyLength);
    if (!currency.empty())
        out.Segment({"CUR", currencyOfBuyer ? "BY" : "SE", currency});
}

void LEDIInvoiceExport::NameSegmentCreate(Writer& out) const {
    const struct {
        const char* code;
        const Party& party;
    } parties[] = {{"VN", vendor}, {"BT", billTo}, {"ST", shipTo}};
    for (const auto& [code, party] : parties) {
        const std::string name = Clean(party.name, kNameLength);
        const std::string identifier = Clean(party.identifier, kIdentifierLength);
        // A party with neither name nor identifier is left out whole, along with its address and
        // contact, which would have no N1 to belong to.
        if (name.empty() && identifier.empty())
            continue;
        // The qualifier goes out only together with an identifier; a party with just a name ends
        // after it, as in "N1*VN*Acme~".
        out.Segment({"N1", code, name, identifier.empty() ? "" : "01", identifier});
        const std::string address = Clean(party.address, kAddressLength);
        if (!address.empty())
            out.Segment({"N3", address});
        const std::string city = Clean(party.city, kCityLength);
        const std::string state = Clean(party.state, kStateLength);
        const std::string postalCode = Clean(party.postalCode, kPostalCodeLength);
        const std::string country = Clean(party.country, kCountryLength);
        if (!(city + state + postalCode + country).empty())
            out.Segment({"N4", city, state, postalCode, country});
        const std::string contact = Clean(party.contactName, kNameLength);
        const std::string email = Clean(party.contactEmail, kContactLength);
        const std::string phone = Clean(party.contactPhone, kContactLength);
        // Each qualifier appears only beside its value. With a phone alone the empty elements
        // before it stay, giving "PER*CN****TE*" and the number.
        if (!(contact + email + phone).empty())
            out.Segment({"PER", "CN", contact, email.empty() ? "" : "EM", email,
                         phone.empty() ? "" : "TE", phone});
    }
}

void LEDIInvoiceExport::ItemsSegmentCreate(Writer& out) const {
    for (const InvoiceItem& item : items) {
        // Quantity and price are both held in hundredths, so 250 is written as "2.50". PID and TXI
        // follow their own IT1, which is how they belong to that item.
        out.Segment({"IT1", Clean(item.code, kItemCodeLength),
                     HundredthsText(item.quantityHundredths), "UN",
                     HundredthsText(item.priceHundredths)});
        const std::string description = Clean(item.description, kDescriptionLength);
        if (!description.empty())
            out.Segment({"PID", "F", "08", "", "", description});
        // One segment per tax, even when its amount is zero ("0.00").
        for (const Tax& tax : item.taxes)
            out.Segment({"TXI", "GS", HundredthsText(tax.amountHundredths),
                         std::to_string(tax.percentage)});
    }
}
