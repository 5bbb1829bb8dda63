/*
 * Checks the XML that an LProcessXML order becomes, both as the file that Process writes to szPath
 * and as the string that LProcessXMLText returns. Each test fills the order's fields directly,
 * then compares the whole content or looks for one element in it. The failure test passes in a
 * process object that keeps the error texts, so that the result code and the number of messages
 * can be checked together.
 */
#include "app/import/LProcessXML.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

namespace {

using tallion_test::TestWithTemporaryHome;

class RecordingProcess : public LProcessInterfaceVoid {
public:
    // Copies the text into a string of its own, so a message built in a temporary buffer can still
    // be read after Process returns.
    void SetError(const char* text) override { errors.emplace_back(text); }
    std::vector<std::string> errors;
};

class ProcessXMLTest : public TestWithTemporaryHome {};

TEST_F(ProcessXMLTest, TheFileHoldsTheTransactionExactly) {
    LProcessXML order;
    const std::string path = Home().Path("0abcdef");
    snprintf(order.szPath, sizeof order.szPath, "%s", path.c_str());
    order.pDate = "2025-01-31";
    order.amountMinor = 123450;
    // Two digits put the decimal point before the last two figures: 123450 becomes 1234.50.
    order.currencyDigits = 2;
    // An earlier, longer content is replaced whole.
    std::ofstream(path) << std::string(500, 'x');
    RecordingProcess process;
    ASSERT_EQ(Process(process, order), kLProcessDone);
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<transactions>\r\n\t<transaction>\r\n"
              "\t\t<type>1</type>\r\n\t\t<date>2025-01-31</date>\r\n\t\t<amount>1234.50</amount>"
              "\r\n\t</transaction>\r\n</transactions>");
}

TEST_F(ProcessXMLTest, AmountsComeExactlyFromMinorUnitsAndDatesAreEscaped) {
    // With 0 digits two decimals are still written, so 1234 gives 1234.00. 9007199254740993 is
    // 2^53 + 1, which a double can't hold, and LLONG_MIN has no positive counterpart in a long
    // long, so neither a detour through floating point nor a plain negation would pass.
    struct Case {
        long long minor;
        int digits;
        const char* amount;
    } cases[] = {
        {123450, 2, "1234.50"},
        {-5, 2, "-0.05"},
        {1234, 0, "1234.00"},
        {-1234, 0, "-1234.00"},
        {1234, 3, "1.234"},
        {0, 3, "0.000"},
        {9007199254740993, 2, "90071992547409.93"},
        {LLONG_MIN, 2, "-92233720368547758.08"},
    };
    for (const Case& c : cases) {
        LProcessXML order;
        order.pDate = "2025-01-31";
        order.amountMinor = c.minor;
        order.currencyDigits = c.digits;
        const std::string text = LProcessXMLText(order);
        EXPECT_NE(text.find(std::string("<amount>") + c.amount + "</amount>"), std::string::npos)
            << c.minor << "/" << c.digits << ": " << text;
    }
    LProcessXML order;
    order.pDate = "2025-01-31</date><type>2</type><date>&";
    EXPECT_NE(
        LProcessXMLText(order).find(
            "<date>2025-01-31&lt;/date&gt;&lt;type&gt;2&lt;/type&gt;&lt;date&gt;&amp;</date>"),
        std::string::npos);
}

TEST_F(ProcessXMLTest, AnUnwritableFileFailsWithAnError) {
    // The first path lies in a folder that doesn't exist; /proc takes no new files even from root.
    for (const std::string& path : {Home().Path("missing/0abcdef"), std::string("/proc/0abcdef")}) {
        LProcessXML order;
        snprintf(order.szPath, sizeof order.szPath, "%s", path.c_str());
        RecordingProcess process;
        EXPECT_EQ(Process(process, order), kLProcessFailed) << path;
        EXPECT_EQ(process.errors.size(), 1u) << path;
    }
}

} // namespace
