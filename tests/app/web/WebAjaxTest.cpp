// The AJAX answers over HTTP: their frames byte for byte, the totals of posted lines equal
// to the desktop editors' for the same lines, the list filters stored as the desktop list
// reads them, and values that hold "&", "=" or quotes coming back whole.
#include "app/data/LCustomer.h"
#include "app/data/LInvItemLines.h"
#include "app/data/LListFilter.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LMoneyFormat.h"
#include "tests/app/web/kit/WebKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using web_kit::Response;

// Turns each "%" and the two characters after it into one byte, so UTF-8 text is rebuilt byte by
// byte. With "a%26b", the "%" at index 1 takes "26", hex for 38, and gives "a&b". A "+" is copied
// as it is, and std::stoi throws when the two characters do not begin with a hex number.
std::string Decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Two more characters must follow the "%", so one at the very end of the text is copied as
        // a plain character.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Steps over the two digits; the loop's own increment passes the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A value of a name=value answer, decoded as the page scripts decode it.
std::string Value(const std::string& body, const std::string& name) {
    // The body is cut at "&" and "=" before anything is decoded, so an encoded separator stays
    // inside its value.
    size_t at = 0;
    // "<=" gives an empty body one pass. After the last pair, at becomes size + 1 and the loop
    // ends.
    while (at <= body.size()) {
        size_t end = body.find('&', at);
        if (end == std::string::npos)
            end = body.size();
        std::string pair = body.substr(at, end - at);
        const size_t equals = pair.find('=');
        std::string key = pair.substr(0, equals);
        // Frames may begin with a space, which would otherwise become part of the first name. A
        // name of spaces alone is erased whole, as find_first_not_of then returns npos.
        key.erase(0, key.find_first_not_of(' '));
        // The first pair of that name wins, so a repeated name further on has to be looked for in
        // the body itself.
        if (equals != std::string::npos && key == name)
            return Decode(pair.substr(equals + 1));
        at = end + 1;
    }
    // A marker instead of an empty string, so a test can tell a missing name from an empty value.
    return "<none>";
}

class WebAjaxTest : public web_kit::WebKitTest {
protected:
    void SetUp() override {
        WebKitTest::SetUp();
        web_kit::SeedHeadOffice();
    }
    // Builds expected amounts with the business's own currency profile, so the tests hold no fixed
    // currency text.
    std::string Money(long long amount) {
        LProfile business;
        char text[kLFixedBufferSize];
        LLocaleFormatCurrencyToText(business.GetCurrencyProfile(), amount, text, "", false);
        return text;
    }
};

TEST_F(WebAjaxTest, FramesAndValuesThatHoldSeparators) {
    {
        // The inner block destroys the profile and both lists before the service starts.
        LProfile business;
        LFileStoreListBase items(business.GetDataStore(), kLListItems);
        LRecord item;
        items.CreateNewRecord(item, "A-1");
        item.SetString("Description", "a&b=c");
        item.SetInt64("Value", 1500);
        item.SetInt("TaxRate", 2);
        ASSERT_TRUE(items.Save(item));
        LFileStoreListBase customers(business.GetDataStore(), kLListCustomers);
        LCustomer customer;
        customers.CreateNewRecord(customer, "');alert(1);//");
        // The "&profile=" inside this value would show up as a pair of its own if the answer left
        // it unencoded; the check for "profile" below relies on that.
        customer.SetString("SalesPerson", "田中&profile=x%");
        customer.SetInt("PaymentTerms", 5);
        customer.SetInt64("Balance", 1234);
        ASSERT_TRUE(customers.Save(customer));
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));

    // Spaced, plain, empty and no content.
    Response answer = client.Get("cbrpselchange?rps=9");
    // The leading space belongs to the frame, so whole bodies are compared here and not parsed
    // values.
    EXPECT_EQ(answer.body, " datestart=&dateend=");
    EXPECT_EQ(answer.Header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(answer.Header("cache-control"), "no-store");
    EXPECT_EQ(client.Get("getInvoiceInfo?invoice=").body, "");
    // An empty invoice gives a single space here, but no bytes at all from getInvoiceInfo.
    EXPECT_EQ(client.Get("getInvoiceDueInfo?invoice=").body, " ");
    answer = client.Post("invoicelistdatechange", "start=2024-01-01&end=2024-01-31");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "");
    answer = client.Get("cbcustselchange?cust=%20%20");
    // A customer of two spaces gets 204, unlike the date change above, which answers 200 with an
    // empty body.
    EXPECT_EQ(answer.status, 204);
    EXPECT_EQ(answer.body, "");

    // Report rows: the one customer; an unknown report has no count.
    EXPECT_EQ(client.Get("getreportitemcount?rep=10&csv=1").body, " id=10&count=1&csv=1");
    EXPECT_EQ(client.Get("getreportitemcount?rep=3").body, " id=3&count=");

    // Separators in values come back whole.
    answer = client.Get("cbitemselchange?item=A-1");
    EXPECT_EQ(Value(answer.body, "description"), "a&b=c") << answer.body;
    // rfind from position 0 tests that the body starts with this text. It looks at the raw bytes
    // because Value would return the same for a correctly decoded answer whatever its encoding or
    // field order.
    EXPECT_EQ(answer.body.rfind(" description=a%26b%3Dc&value=", 0), 0u) << answer.body;
    EXPECT_EQ(Value(answer.body, "tax"), "2");
    answer = client.Get("cbcustselchange?cust=" + web_kit::Encode("');alert(1);//"));
    EXPECT_EQ(Value(answer.body, "salesperson"), "田中&profile=x%");
    // The record was saved with PaymentTerms 5 and the answer says 2, so the stored number is not
    // sent as it is.
    EXPECT_EQ(Value(answer.body, "paymentterms"), "2");
    EXPECT_EQ(Value(answer.body, "profile"), "<none>");
    answer = client.Get("getCustomerBalance?customer=" + web_kit::Encode("');alert(1);//"));
    // substr(1) drops the frame's leading space before the amount is compared.
    EXPECT_EQ(Decode(answer.body.substr(1)), Money(1234));
    // Never contacted: listed among the older customers, its key encoded.
    answer = client.Get("getallcustomers");
    EXPECT_EQ(Decode(answer.body), " ');alert(1);//|");
    // Decoding would also accept a key sent raw, so the undecoded body is searched too, from index
    // 1 to pass the leading space.
    EXPECT_EQ(answer.body.find_first_of("'();/", 1), std::string::npos);
    // Unknown keys and keys too long or holding NUL.
    EXPECT_EQ(Value(client.Get("cbitemselchange?item=" + std::string(300, 'x')).body, "tax"), "0");
    EXPECT_EQ(client.Get("cbcustselchange?cust=a%00b").status, 204);
    EXPECT_EQ(client.Get("cbuseselchange?cust=a&type=-1").status, 204);
}

TEST_F(WebAjaxTest, TaxRequestTotalsEqualTheDesktopEditors) {
    {
        LProfile business;
        LTaxOptions taxOptions;
        LOptionRecordOpen(business, taxOptions);
        // Clears the rates already there, so that the two tax rows expected later come from the
        // two rates set here.
        taxOptions.DeleteAllTaxRates();
        const LTaxRate rows[] = {LTaxRate("消費税", 10), LTaxRate("軽減", 8)};
        LTaxOptionsSetRates(taxOptions, rows, 2);
        taxOptions.SetInt("DefaultRate", 1);
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));

    // Two taxes, shipping under the first, a 10 % line at the third place of four.
    const std::string body =
        "itemcount=4&Qty0=2&UnitValue0=1000&Discount0=0&TaxName0=" + web_kit::Encode("消費税") +
        "&Qty1=3&UnitValue1=" + web_kit::Encode("1,250") +
        "&Discount1=0&TaxName1=" + web_kit::Encode("軽減") +
        "&Qty2=1&UnitValue2=&Discount2=10&TaxName2=" + web_kit::Encode("無し") +
        "&Qty3=" + web_kit::Encode("１") +
        "&UnitValue3=300&Discount3=0&TaxName3=" + web_kit::Encode("デフォルト") +
        "&iDiscountFixed=3&sc=800&shtax=" + web_kit::Encode("消費税");
    // The same body is posted again at the end with cbtax=1, so the exempt flag is the only
    // difference between the two answers.
    const Response answer = client.Post("pdltaxselchange", body + "&cbtax=0");
    ASSERT_EQ(answer.status, 200);

    LProfile business;
    // The expected side: the four posted lines are entered again through the line and totals
    // classes, and the answer is compared with their results. The last quantity is a plain 1 here
    // but a full-width digit in the post, so both must be read as the same number.
    LInvItemLines lines(business, false, false);
    lines.AddItem(2, "", "", "消費税", "1,000", 0);
    lines.AddItem(3, "", "", "軽減", "1,250", 0);
    lines.AddItem(1, kLDiscountItemCode, kLDiscountItemCode, kLTaxNameNone, "", 10);
    // Counts from zero, so 2 is the third line; the posted iDiscountFixed for the same line is 3.
    lines.SetFixedPercentageDiscountItem(2);
    lines.AddItem(1, "", "", kLTaxNameDefault, "300", 0);
    LSalesDocumentTotals totals(business, LSalesDocumentKind::kInvoice);
    ASSERT_TRUE(totals.Compute(lines, {.shipping = 800, .shippingTaxName = "消費税"}));
    // Stops the test here if there are not two rows, as rows 0 and 1 are read next.
    ASSERT_EQ(totals.GetTaxRowCount(), 2);
    EXPECT_EQ(Value(answer.body, "tax1"),
              std::string(totals.GetTaxRow(0).label) + ":" + totals.GetTaxRow(0).amount)
        << answer.body;
    EXPECT_EQ(Value(answer.body, "tax2"),
              std::string(totals.GetTaxRow(1).label) + ":" + totals.GetTaxRow(1).amount);
    // The answer carries taxcount more than once. Value finds the first, 1; the next check finds
    // the 2 that stands right before textt.
    EXPECT_EQ(Value(answer.body, "taxcount"), "1");
    EXPECT_NE(answer.body.find("&taxcount=2&textt="), std::string::npos);
    EXPECT_EQ(Value(answer.body, "textt"), "合計：" + std::string(totals.GetTotalRow().amount));
    EXPECT_EQ(Value(answer.body, "textst"), "小計：" + Money(totals.GetSubTotal()));
    EXPECT_EQ(Value(answer.body, "textsc"), "送料：" + Money(800));
    // The line was added with an empty unit value, so this amount was worked out from the
    // percentage.
    const long long discount = lines.GetItemUnitValue(2);
    EXPECT_EQ(Value(answer.body, "fixeddisc"), Money(discount));
    // Both sides of the comparison above are calculated, so this makes sure that they did not
    // merely agree on zero.
    EXPECT_LT(discount, 0);
    // Each line's total as the line code holds it: the page shows these.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Value(answer.body, "line" + std::to_string(i)), lines.GetCell(i, kLInvCellTotal))
            << i;

    // Numbers that are none, a tax outside the list, a row count far too high: an answer.
    for (const char* bad : {"1e309", "NaN", "--5", "", "%EF%BC%91%EF%BC%90"}) {
        // Only row 0 is posted although itemcount claims a thousand million, and iDiscountFixed
        // points at a row that was not sent.
        const Response odd = client.Post(
            "pdltaxselchange", std::string("itemcount=1000000000&Qty0=") + bad +
                                   "&UnitValue0=" + bad + "&TaxName0=nothing&iDiscountFixed=7");
        EXPECT_EQ(odd.status, 200) << bad;
        // A 200 alone could be an empty answer; the total must be in it as well.
        EXPECT_NE(odd.body.find("textt="), std::string::npos) << bad;
    }
    EXPECT_EQ(client.Post("pdltaxselchange", "itemcount=-5").status, 200);
    // The document exempt: no tax lines.
    EXPECT_EQ(Value(client.Post("pdltaxselchange", body + "&cbtax=1").body, "tax1"), "<none>");
}

TEST_F(WebAjaxTest, ListFiltersStoreWhatTheDesktopListReads) {
    {
        LProfile business;
        // The customer filter at the end is posted with this key, so the record has to exist by
        // then.
        LFileStoreListBase customers(business.GetDataStore(), kLListCustomers);
        LCustomer customer;
        customers.CreateNewRecord(customer, "a&b=c");
        ASSERT_TRUE(customers.Save(customer));
    }
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port()), viewer(Port());
    ASSERT_TRUE(client.LogOn("admin@example.jp", "secret-one"));
    ASSERT_TRUE(viewer.LogOn("viewer@example.jp", "secret-one"));
    // Opens a new profile on each call, so the filter is read from the store and not from an
    // object filled before the last post.
    const auto stored = [](const char* list) {
        LProfile business;
        LListFilter filter;
        LListFilterRead(business, list, filter);
        return filter;
    };

    Response answer = client.Post("creditnotelistperiodchange", "rps=6");
    char first[kLFixedBufferSize], last[kLFixedBufferSize];
    // The expected range is computed from the current date, as the text for this month changes
    // with the day of the run.
    LQVGetDTRangeText(kLListFilterPeriodThisMonth, first, last);
    EXPECT_EQ(answer.body, std::string(" filterdatestart=") + first + "&filterdateend=" + last);
    EXPECT_EQ(stored("CreditNoteList").period, kLListFilterPeriodThisMonth);

    answer = client.Post("invoicelistperiodchange",
                         "rps=0&filterdatestart=2024-02-01&filterdateend=2024-02-29");
    EXPECT_EQ(Value(answer.body, "filterdatestart"), "2024-02-01");
    LListFilter invoices = stored("InvoiceList");
    EXPECT_EQ(invoices.period, kLListFilterPeriodDates);
    EXPECT_EQ(invoices.dateEnd, "2024-02-29");
    // Not real dates, a period out of range, a view-only account: answered, not stored.
    client.Post("invoicelistperiodchange", "rps=0&filterdatestart=2024-02-30&filterdateend=x");
    client.Post("invoicelistperiodchange", "rps=8");
    client.Post("invoicelistdatechange", "start=2024-13-01&end=2024-01-01");
    EXPECT_EQ(viewer.Post("invoicelistperiodchange", "rps=6").status, 200);
    invoices = stored("InvoiceList");
    // Had the viewer's rps=6 been stored, the period would now be this month; had rps=8 been
    // stored, it would not be the dates period either.
    EXPECT_EQ(invoices.period, kLListFilterPeriodDates);
    EXPECT_EQ(invoices.dateStart, "2024-02-01");
    // "rps" 1 answers the stored dates.
    EXPECT_EQ(Value(client.Post("invoicelistperiodchange", "rps=1").body, "filterdateend"),
              "2024-02-29");

    // The customer: one of the list, or the list's "all" entry.
    EXPECT_EQ(client.Post("quotelistcustomerchange", "customer=a%26b%3Dc").body, "");
    LProfile business;
    LRecord options;
    LOptionRecordOpen(business, options, kLOptionsRecord);
    char customer[kLFixedBufferSize];
    options.GetString("QuoteListFilterCustomer", "", customer);
    EXPECT_STREQ(customer, "a&b=c");
    client.Post("quotelistcustomerchange", "customer=nobody");
    client.Post("quotelistcustomerchange", "customer=");
    // The record is opened again so that the value is read after the two posts; the copy from
    // before them would pass the check whatever they had stored.
    LOptionRecordOpen(business, options, kLOptionsRecord);
    options.GetString("QuoteListFilterCustomer", "", customer);
    EXPECT_STREQ(customer, "a&b=c");
}

} // namespace
