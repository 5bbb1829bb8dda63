// The EDI X12 810 export of a stored invoice: the exact bytes of a three-line invoice, the
// file read back by an independent X12 reader (node-x12 in its strict mode), hostile record
// texts, control numbers of keys that are not numbers, terms, and the refusals.
#include "app/import/LEDIInvoiceExport.h"

#include "llib/gen/LDateTime.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/common/CommandOutput.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

// The X12 reader in this clone (written by the build).
extern const char kX12Check[];

namespace tallion_test {
namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

time_t LocalTime(int year, int month, int day, int hour, int minute) {
    time_t t = 0;
    LDateTime::SetDateTime(t, year, month, day, hour, minute, 0);
    return t;
}

class EDIInvoiceExportTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        SetOption("Company", "Name", "ABC商事");
        SetCurrencyDigits(2);
    }
    void MakeInvoice(const char* key, const std::vector<Line>& lines,
                     const std::vector<std::string>& descriptions,
                     std::initializer_list<std::pair<const char*, std::string>> fields) {
        LInvoice invoice;
        List("Invoices").CreateNewRecord(invoice, key);
        WriteLines(invoice, lines);
        for (size_t i = 0; i < descriptions.size(); ++i)
            invoice.SetString(LQVItemField(int(i), "Description"), descriptions[i].c_str());
        for (const auto& [name, value] : fields)
            invoice.SetString(name, value.c_str());
        ASSERT_TRUE(invoice.Flush());
    }
    LEDIInvoiceExport Filled(const char* key, time_t now) {
        LEDIInvoiceExport edi;
        edi.senderQualifier = "ZZ";
        edi.senderIdentifier = "SENDER1";
        edi.receiverQualifier = "12";
        edi.receiverIdentifier = "5551234567";
        edi.applicationSender = "APPSEND";
        edi.applicationReceiver = "APPRECV";
        EXPECT_EQ(LEDIInvoiceExportFill(Profile(), key, now, edi), LEDIFillResult::kFilled) << key;
        return edi;
    }
    // The segments of the transaction set as the independent reader gives them back, one a
    // line ("IT1|P-1|2.00|UN|19.99"), or "refused: ..." with its reason.
    std::string ReadBack(const std::string& text) {
        const std::string path = Home().Path("edi.txt");
        EXPECT_TRUE(LEDIWriteFile(path.c_str(), text));
        return CommandOutput("node " + std::string(kX12Check) + " '" + path + "' 2>&1");
    }
};

// Three lines, written last first; prices and quantities from the stored integers and
// decimal texts, rounded half up; a total beyond 32 bits; the due date from the invoice's
// own date; fixed-width ISA with the six-digit date; GE and IEA closing with the control
// numbers of GS and ISA.
TEST_F(EDIInvoiceExportTest, ThreeLineInvoiceIsWrittenExactlyAndReadBack) {
    MakeInvoice("1001",
                {{.code = "P-1", .qty = 2, .unit = 1999},
                 {.code = "W*2", .qty = 1.5, .unit = 1999, .digits = 3},
                 {.code = "S-3", .qty = 0.125, .unit = 500}},
                {"部品A", "ネジ~長い\r\n説明", ">記号"},
                {{"Date", "2025-01-05"},
                 {"CustomerPO", "PO-77"},
                 {"PaymentTerms", "2"},
                 {"PaymentTermsDays", "45"},
                 {"Total", "3000000000"}});
    const std::string text = Filled("1001", LocalTime(2025, 3, 1, 9, 30)).Export();
    EXPECT_EQ(text, "ISA*00*          *00*          *ZZ*SENDER1        *12*5551234567     "
                    "*250301*0930*U*00401*000001001*0*P*>~\r\n"
                    "GS*IN*APPSEND*APPRECV*20250301*0930*1001*X*004010~\r\n"
                    "ST*810*1001~\r\n"
                    "BIG*20250105*1001**PO-77****00*NA~\r\n"
                    "N1*VN*ABC商事~\r\n"
                    "ITD*03*03****20250219*45~\r\n"
                    "IT1*S-3*0.13*UN*5.00~\r\n"
                    "PID*F*08***記号~\r\n"
                    "IT1*W 2*1.50*UN*2.00~\r\n"
                    "PID*F*08***ネジ 長い  説明~\r\n"
                    "IT1*P-1*2.00*UN*19.99~\r\n"
                    "PID*F*08***部品A~\r\n"
                    "TDS*3000000000~\r\n"
                    "SE*12*1001~\r\n"
                    "GE*1*1001~\r\n"
                    "IEA*1*000001001~\r\n");
    EXPECT_EQ(text.find("~"), 105u);
    // The reader is strict: the unpadded ISA of old is refused.
    std::string unpadded = text;
    unpadded.replace(unpadded.find("SENDER1 "), 15, "SENDER1");
    EXPECT_EQ(ReadBack(unpadded).rfind("refused: ", 0), 0u);
    EXPECT_EQ(ReadBack(text), "ST|810|1001\n"
                              "BIG|20250105|1001||PO-77||||00|NA\n"
                              "N1|VN|ABC商事\n"
                              "ITD|03|03||||20250219|45\n"
                              "IT1|S-3|0.13|UN|5.00\n"
                              "PID|F|08|||記号\n"
                              "IT1|W 2|1.50|UN|2.00\n"
                              "PID|F|08|||ネジ 長い  説明\n"
                              "IT1|P-1|2.00|UN|19.99\n"
                              "PID|F|08|||部品A\n"
                              "TDS|3000000000\n"
                              "SE|12|1001\n");
}

// Record texts that would break the interchange: separators and line ends become blanks,
// long texts are cut at their element's length at a whole character, and the reader
// accepts every file.
TEST_F(EDIInvoiceExportTest, HostileTextsNeverBreakTheInterchange) {
    struct Case {
        std::string company, code, description, purchaseOrder;
        std::string n1, it1, pid, po;
    };
    std::string kanji;
    for (int i = 0; i < 40; ++i)
        kanji += "株";
    const Case cases[] = {
        {"A*B~C>D", "1*2", "a~b", "P*O", "N1|VN|A B C D", "IT1|1 2|1.00|UN|1.00", "PID|F|08|||a b",
         "P O"},
        {"\r\n山田\t商店\r\n", "\x01X", "\x7f", "~", "N1|VN|山田 商店", "IT1|X|1.00|UN|1.00", "",
         ""},
        // 60 bytes for a name: twenty characters of three bytes each.
        {kanji, "CODE-0123456789-ABCDEF", kanji, "", "N1|VN|" + kanji.substr(0, 60),
         "IT1|CODE-0123456789-ABCD|1.00|UN|1.00", "PID|F|08|||" + kanji.substr(0, 78), ""},
    };
    for (const Case& c : cases) {
        SetOption("Company", "Name", c.company.c_str());
        MakeInvoice(
            "7", {{.code = c.code, .qty = 1, .unit = 100}}, {c.description},
            {{"Date", "2025-01-05"}, {"PaymentTerms", "1"}, {"CustomerPO", c.purchaseOrder}});
        const std::string back = ReadBack(Filled("7", LocalTime(2025, 1, 5, 8, 0)).Export());
        EXPECT_EQ(back.find("refused"), std::string::npos) << back;
        EXPECT_NE(back.find("\n" + c.n1 + "\n"), std::string::npos) << back;
        EXPECT_NE(back.find("\n" + c.it1 + "\n"), std::string::npos) << back;
        if (!c.pid.empty())
            EXPECT_NE(back.find("\n" + c.pid + "\n"), std::string::npos) << back;
        else
            EXPECT_EQ(back.find("PID"), std::string::npos) << back;
        EXPECT_NE(back.find("\nBIG|20250105|7||" + c.po + "||||00|NA\n"), std::string::npos)
            << back;
        List("Invoices").Delete("7");
    }
}

// Control numbers are digits that fit nine: the invoice key when it is one, else the next
// of a running number; ISA/IEA, GS/GE and ST/SE match.
TEST_F(EDIInvoiceExportTest, KeysThatAreNotNumbersTakeARunningControlNumber) {
    struct Case {
        const char* key;
        const char* isa;
        const char* group;
        const char* set;
    };
    const Case cases[] = {
        {"42", "000000042", "42", "0042"},
        {"INV-7", "000000001", "1", "0001"},
        {"1234567890", "000000002", "2", "0002"},
        {"000", "000000003", "3", "0003"},
        {"999999999", "999999999", "999999999", "999999999"},
    };
    for (const Case& c : cases) {
        MakeInvoice(c.key, {}, {}, {{"Date", "2025-01-05"}, {"PaymentTerms", "0"}});
        const std::string text = Filled(c.key, LocalTime(2025, 1, 5, 8, 0)).Export();
        EXPECT_NE(text.find(std::string("*") + c.isa + "*0*P*>~"), std::string::npos) << c.key;
        EXPECT_NE(text.find(std::string("*0800*") + c.group + "*X*004010~"), std::string::npos)
            << c.key;
        EXPECT_NE(text.find(std::string("ST*810*") + c.set + "~"), std::string::npos) << c.key;
        // Without lines or terms: ST, BIG, N1, TDS and SE.
        EXPECT_NE(text.find(std::string("SE*5*") + c.set + "~\r\nGE*1*" + c.group + "~\r\nIEA*1*" +
                            c.isa + "~\r\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(ReadBack(text).find("refused"), std::string::npos) << c.key;
    }
    // The running number wraps before it leaves nine digits.
    LUserSettingSetString("Invoice", "ExportEDIControlNumber", "999999999");
    EXPECT_EQ(LEDIControlNumber("x"), 1);
}

// TDS has two implied decimals whatever the currency's digits; a total too large for that
// is refused.
TEST_F(EDIInvoiceExportTest, TheTotalIsInHundredthsOfTheMajorUnit) {
    MakeInvoice("8", {}, {}, {{"Total", "12345"}});
    for (const auto& [digits, tds] : {std::pair{0, "1234500"}, {2, "12345"}, {3, "1235"}}) {
        SetCurrencyDigits(digits);
        EXPECT_NE(Filled("8", 0).Export().find(std::string("TDS*") + tds + "~"), std::string::npos)
            << digits;
    }
    SetCurrencyDigits(0);
    MakeInvoice("11", {}, {}, {{"Total", std::to_string(LLONG_MAX / 10)}});
    LEDIInvoiceExport edi;
    EXPECT_EQ(LEDIInvoiceExportFill(Profile(), "11", 0, edi), LEDIFillResult::kFigureTooLarge);
}

// Terms appear only on account; cash on delivery and none write no ITD.
TEST_F(EDIInvoiceExportTest, TermsOnlyOnAccount) {
    for (const char* terms : {"0", "1", "2"}) {
        MakeInvoice("5", {}, {}, {{"Date", "2025-01-31"}, {"PaymentTerms", terms}});
        const std::string text = Filled("5", LocalTime(2025, 6, 1, 12, 0)).Export();
        EXPECT_EQ(text.find("ITD*03*03****20250302*30~") != std::string::npos,
                  std::string(terms) == "2")
            << terms;
        List("Invoices").Delete("5");
    }
}

// What is refused: a key that opens no invoice, a figure beyond 64 bits in hundredths,
// identifiers that do not fit ISA's fixed widths, and a file that cannot be written, which
// leaves the file there as it was.
TEST_F(EDIInvoiceExportTest, Refusals) {
    LEDIInvoiceExport edi;
    EXPECT_EQ(LEDIInvoiceExportFill(Profile(), "404", 0, edi), LEDIFillResult::kInvoiceMissing);
    MakeInvoice("9", {{.code = "X", .qty = 1, .unit = LLONG_MAX, .digits = 0}}, {}, {});
    EXPECT_EQ(LEDIInvoiceExportFill(Profile(), "9", 0, edi), LEDIFillResult::kFigureTooLarge);

    MakeInvoice("10", {}, {}, {});
    const LEDIInvoiceExport good = Filled("10", LocalTime(2025, 1, 5, 8, 0));
    ASSERT_FALSE(good.Export().empty());
    const std::vector<std::function<void(LEDIInvoiceExport&)>> spoil = {
        [](LEDIInvoiceExport& e) { e.senderQualifier = "Z"; },
        [](LEDIInvoiceExport& e) { e.receiverQualifier = "ZZZ"; },
        [](LEDIInvoiceExport& e) { e.senderIdentifier = "1234567890123456"; },
        [](LEDIInvoiceExport& e) { e.receiverIdentifier = ""; },
        [](LEDIInvoiceExport& e) { e.applicationSender = "A*B"; },
        [](LEDIInvoiceExport& e) { e.applicationReceiver = "山田"; },
        [](LEDIInvoiceExport& e) { e.interchangeControlNumber = 1000000000; },
    };
    for (const auto& change : spoil) {
        LEDIInvoiceExport bad = good;
        change(bad);
        EXPECT_EQ(bad.Export(), "");
    }
    EXPECT_STREQ(LEDICheckQualifier("Z"), "修飾子は半角英数字2文字で入力してください。");
    EXPECT_EQ(LEDICheckIdentifier("ABC DEF"), nullptr);

    const std::string folder = Home().Path("readonly");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/old.txt";
    std::ofstream(path) << "old";
    chmod(folder.c_str(), 0555);
    // As root the folder's mode stops nothing: a path through a file does.
    EXPECT_FALSE(LEDIWriteFile((path + "/x.txt").c_str(), good.Export()));
    if (geteuid() != 0) {
        EXPECT_FALSE(LEDIWriteFile(path.c_str(), good.Export()));
    }
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(FileText(path), "old");
    EXPECT_TRUE(LEDIWriteFile(path.c_str(), good.Export()));
    EXPECT_EQ(FileText(path), good.Export());
    EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "old.txt");
}

} // namespace
} // namespace tallion_test
