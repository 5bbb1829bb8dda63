// The print template: what the print panel starts from for a document's paper, and a
// printout through the test's own print server with the panel's choice scripted.

#include "app/net/LOutputPrinting.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LSendBodies.h"
#include "app/net/LSendMembers.h"
#include "app/print/LEnvelopeComposer.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LSendLogPrintout.h"
#include "app/print/LStatementComposer.h"
#include "llib/gen/LClock.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/net/OutputTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/app/print/PrintTestSupport.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shows what it was given, then chooses as told.
class ScriptedPrintPanel : public LPrintPanel {
public:
    ScriptedPrintPanel() { LPrintSetPanel(this); }
    ~ScriptedPrintPanel() override { LPrintSetPanel(nullptr); }

    bool Run(LPaintView*, LPrintInfo& info) override {
        seen.push_back(info);
        if (choose)
            choose(info);
        return ok;
    }

    bool ok = true;
    std::function<void(LPrintInfo&)> choose;
    std::vector<LPrintInfo> seen;
};

class OutputPrintTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        LClockSetFixedTime(1719793815);
        LPrintInfoSetShared(LPrintInfo());
        WriteInvoice("Invoices", "INV-1", 2);
    }
    std::string StoredPaperSize() {
        LRecord options;
        LOptionRecordOpen(Profile(), options, "Options");
        char value[kLFixedBufferSize];
        options.GetString("PaperSize", "", value);
        return value;
    }
};

// The panel opens on the paper of the business and the printout: across for a landscape
// printout (A4 whatever the business's paper), A5 and A6 as they are, an envelope never
// across. A cancelled panel prints nothing and leaves the option as it is stored.
TEST_F(OutputPrintTest, PanelStartsFromTheDocumentsPaper) {
    print_test::UseNoPrintServer();
    struct Case {
        const char* option;
        bool envelope;
        bool landscape;
        double width, height; // in points, portrait
        bool across;
    };
    const Case cases[] = {
        {"0", false, false, 595, 842, false},  {"1", false, false, 612, 792, false},
        {"1", false, true, 595, 842, true},    {"2", false, true, 595, 842, true},
        {"24", false, false, 420, 595, false}, {"25", false, false, 298, 420, false},
        {"1", true, false, 612, 792, false},   {"24", true, false, 420, 595, false},
        {"7", false, false, 595, 842, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.envelope ? " envelope" : "") +
                     (c.landscape ? " across" : ""));
        SetOptions("Options", {{"PaperSize", c.option}});
        ScriptedPrintPanel panel;
        panel.ok = false;
        bool printed;
        if (c.envelope) {
            LEnvelopePrinterData data(Profile(), print_test::kCustomerName);
            printed = LQVPrintToPrinterCopySettings(Profile(), nullptr, data);
        } else {
            LInvoicePrinterData data(Profile(), "INV-1");
            data.landscape = c.landscape;
            printed = LQVPrintToPrinterCopySettings(Profile(), nullptr, data);
        }
        EXPECT_FALSE(printed);
        ASSERT_EQ(panel.seen.size(), 1u);
        EXPECT_EQ(panel.seen[0].paperWidth, c.width);
        EXPECT_EQ(panel.seen[0].paperHeight, c.height);
        EXPECT_EQ(panel.seen[0].landscape, c.across);
        EXPECT_EQ(StoredPaperSize(), c.option);
    }
}

// Printed on the test queue, two copies across as the panel chose: the printer gets the
// invoice twice on landscape A4, and the business keeps its US letter.
TEST_F(OutputPrintTest, PrintsThroughThePanelsChoiceAndKeepsTheBusinessPaper) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    SetOptions("Options", {{"PaperSize", "1"}});
    ScriptedPrintPanel panel;
    panel.choose = [](LPrintInfo& info) {
        snprintf(info.printerName, sizeof info.printerName, "%s", print_test::kTestQueue);
        info.copies = 2;
        info.landscape = true;
    };
    LInvoicePrinterData data(Profile(), "INV-1");
    data.landscape = true;
    ASSERT_TRUE(LQVPrintToPrinterCopySettings(Profile(), nullptr, data)) << server.LogTail();
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();

    EXPECT_EQ(paint_test::PdfInfo(server.OutputPath(), "Pages"), "2");
    EXPECT_EQ(paint_test::PdfInfo(server.OutputPath(), "Page size").substr(0, 13), "842 x 595 pts");
    std::string text = print_test::PdfText(server.OutputPath());
    EXPECT_NE(text.find("INV-1"), std::string::npos) << text;
    EXPECT_NE(text.find(print_test::kCompanyName), std::string::npos) << text;
    EXPECT_EQ(StoredPaperSize(), "1");

    // A stored code the option does not keep is set right after a printout.
    SetOptions("Options", {{"PaperSize", "7"}});
    LInvoicePrinterData portrait(Profile(), "INV-1");
    ASSERT_TRUE(LQVPrintToPrinterCopySettings(Profile(), nullptr, portrait)) << server.LogTail();
    ASSERT_EQ(server.WaitForJobs(), 2) << server.LogTail();
    EXPECT_EQ(StoredPaperSize(), "0");
}

// No printer set up: the print says so and offers a PDF, written where the save panel
// chose; nothing counts as printed and the paper option stays.
TEST_F(OutputPrintTest, WithoutAPrinterAPDFIsOffered) {
    print_test::UseNoPrintServer();
    SetOptions("Options", {{"PaperSize", "1"}});
    output_test::ScriptedSendSteps steps;
    steps.panelChoice = Home().Path("請求書 INV-1.pdf");
    ScriptedPrintPanel panel;
    LInvoicePrinterData data(Profile(), "INV-1");
    EXPECT_FALSE(LQVPrintToPrinterCopySettings(Profile(), output_test::TestParentView(), data));
    ASSERT_EQ(steps.alerts.size(), 1u);
    EXPECT_EQ(steps.alerts[0].text, std::string(kLPrintNoPrinter) + kLPrintOfferPDF);
    EXPECT_EQ(steps.alerts[0].first, kLPrintSavePDFButton);
    EXPECT_TRUE(panel.seen.empty()) << "no print panel without a printer";
    EXPECT_NE(print_test::PdfText(steps.panelChoice).find("INV-1"), std::string::npos);
    EXPECT_EQ(StoredPaperSize(), "1");
    // The panel proposes the name the invoice's PDF gets when it is saved as PDF.
    EXPECT_EQ(steps.panelProposals,
              (std::vector<std::string>{std::string(print_test::kCompanyName) + "請求書 INV-1"}));

    // Declined, nothing is written; the send log, which has no PDF, is only told.
    steps.alertAnswers = {2};
    std::filesystem::remove(steps.panelChoice);
    EXPECT_FALSE(LQVPrintToPrinterCopySettings(Profile(), output_test::TestParentView(), data));
    EXPECT_FALSE(std::filesystem::exists(steps.panelChoice));
    LLogPrinterData log(Profile(), "INV-1");
    EXPECT_FALSE(LQVPrintToPrinterCopySettings(Profile(), output_test::TestParentView(), log));
    ASSERT_EQ(steps.alerts.size(), 3u);
    EXPECT_EQ(steps.alerts[2].text, kLPrintNoPrinter);
    EXPECT_EQ(steps.alerts[2].second, "");
    EXPECT_EQ(steps.panelProposals.size(), 1u);

    // A statement is named as when it is saved as PDF: the business and the customer.
    steps.alertAnswers = {1};
    steps.panelChoice = Home().Path("明細.pdf");
    LStatementPrinterData statement(Profile(), print_test::kCustomerName);
    EXPECT_FALSE(
        LQVPrintToPrinterCopySettings(Profile(), output_test::TestParentView(), statement));
    EXPECT_EQ(steps.panelProposals.back(),
              std::string(print_test::kCompanyName) + "-明細-" + print_test::kCustomerName);
    EXPECT_TRUE(std::filesystem::exists(steps.panelChoice));
}

// Every document's PDF is named by the business, its kind and its number, whichever way it
// is made: offered instead of a print, saved through the panel or into a folder. Five
// documents numbered alike never propose one name.
TEST_F(OutputPrintTest, EveryDocumentsPDFIsNamedByItsKindAndNumber) {
    print_test::UseNoPrintServer();
    for (const char* list : {"Invoices", "Orders", "Quotes", "CreditNotes"})
        WriteInvoice(list, "10000", 1);
    WriteInvoice("Payments", "10000", 1, {{"Amount", "2200"}, {"InvoiceNumber", "10000"}});
    const std::string company = print_test::kCompanyName;
    auto offeredInsteadOfAPrint = [&](auto data) {
        return LQVPrintToPrinterCopySettings(Profile(), output_test::TestParentView(), data);
    };
    struct Row {
        const LSendMember& member;
        const char* key;
        std::string name;
        std::function<bool()> print;
    };
    LProfile& business = Profile();
    const Row rows[] = {
        {LSendInvoiceMember(), "10000", company + "請求書 10000",
         [&] { return offeredInsteadOfAPrint(LInvoicePrinterData(business, "10000")); }},
        {LSendOrderMember(), "10000", company + "注文書 10000",
         [&] { return offeredInsteadOfAPrint(LOrderPrinterData(business, "10000")); }},
        {LSendQuoteMember(), "10000", company + "見積書 10000",
         [&] { return offeredInsteadOfAPrint(LQuotePrinterData(business, "10000")); }},
        {LSendCreditNoteMember(), "10000", company + "貸方票 10000",
         [&] { return offeredInsteadOfAPrint(LCreditNotePrinterData(business, "10000")); }},
        {LSendPaymentMember(), "10000", company + "領収書 10000",
         [&] { return offeredInsteadOfAPrint(LPaymentPrinterData(business, "10000")); }},
        {LSendPackingSlipMember(), "10000", company + " 梱包明細書 10000",
         [&] { return offeredInsteadOfAPrint(LPackingSlipPrinterData(business, "10000")); }},
        {LSendDeliveryStatementMember(), "10000", company + "納品書 10000",
         [&] { return offeredInsteadOfAPrint(LDeliveryStatementPrinterData(business, "10000")); }},
        {LSendShipLabelMember(), "10000", company + "出荷ラベル 10000",
         [&] { return offeredInsteadOfAPrint(LShipLabelPrinterData(business, "10000", "")); }},
        {LSendCustomerShipLabelMember(), print_test::kCustomerName,
         company + "出荷ラベル " + print_test::kCustomerName,
         [&] {
             return offeredInsteadOfAPrint(
                 LCustomerShipLabelPrinterData(business, print_test::kCustomerName, ""));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        output_test::ScriptedSendSteps steps;
        steps.panelOK = false;
        ScriptedPrintPanel panel;
        EXPECT_FALSE(row.print());
        char folder[kLFixedBufferSize] = "/start";
        EXPECT_FALSE(LSendDocumentSaveToPDF(row.member, Profile(), row.key,
                                            output_test::TestParentView(), folder));
        EXPECT_EQ(steps.panelProposals, (std::vector<std::string>{row.name, row.name}));
        if (!row.member.jobs.saveToPDFInFolder)
            continue;
        const std::string into = Home().Path("into");
        std::filesystem::remove_all(into);
        std::filesystem::create_directories(into);
        EXPECT_TRUE(LSendDocumentSaveToPDFInFolder(row.member, Profile(), row.key,
                                                   output_test::TestParentView(), into.c_str()));
        EXPECT_TRUE(std::filesystem::exists(into + "/" + row.name + ".pdf"));
    }
}

// A queue that refuses jobs: the printer's answer is told with the PDF offered. A stopped
// queue takes the job and the user is told that it waits there.
TEST_F(OutputPrintTest, ARefusingOrStoppedQueueIsTold) {
    output_test::ScriptedSendSteps steps;
    steps.alertAnswers = {2, 1};
    ScriptedPrintPanel panel;
    LInvoicePrinterData data(Profile(), "INV-1");
    {
        print_test::CupsTestServer server;
        ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
        ASSERT_TRUE(server.RefuseJobs()) << server.LogTail();
        EXPECT_FALSE(LQVPrintToPrinterCopySettings(Profile(), output_test::TestParentView(), data));
    }
    ASSERT_EQ(steps.alerts.size(), 1u);
    EXPECT_EQ(steps.alerts[0].text.rfind(std::string("印刷できませんでした。プリンタ「") +
                                             print_test::kTestQueue +
                                             "」が印刷を受け付けませんでした",
                                         0),
              0u)
        << steps.alerts[0].text;
    EXPECT_EQ(steps.alerts[0].first, kLPrintSavePDFButton);
    EXPECT_TRUE(steps.panelProposals.empty()) << "declined";

    print_test::CupsTestServer stopped;
    ASSERT_TRUE(stopped.IsRunning()) << stopped.Problem() << stopped.LogTail();
    ASSERT_TRUE(stopped.StopQueue()) << stopped.LogTail();
    EXPECT_TRUE(LQVPrintToPrinterCopySettings(Profile(), output_test::TestParentView(), data))
        << stopped.LogTail();
    ASSERT_EQ(steps.alerts.size(), 2u);
    EXPECT_EQ(steps.alerts[1].text,
              std::string("プリンタ「") + print_test::kTestQueue +
                  "」は停止しています。印刷はプリンタが再開されるまで待機します。");
    EXPECT_EQ(steps.alerts[1].second, "");
}

} // namespace
