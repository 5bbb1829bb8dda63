// The print template: what the print panel starts from for a document's paper, and a
// printout through the test's own print server with the panel's choice scripted.

#include "app/net/LOutputTemplates.h"
#include "app/print/LEnvelopeComposer.h"
#include "app/print/LInvoiceComposer.h"
#include "llib/gen/LClock.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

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

} // namespace
