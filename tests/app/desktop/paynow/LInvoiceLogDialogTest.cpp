// The invoice's log dialog: the log shown read-only, printing through the print panel
// onto the test's own print server (the dialog stays open and the day log says how it
// went), and saving the log as a file made under the process's file mask, with a failed
// write said.
#include "app/desktop/LInvoiceLogDialog.h"
#include "app/net/LOutputPrinting.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LStatusWindow.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/desktop/paynow/PayNowTestSupport.h"
#include "tests/llib/graphics/CupsTestServer.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using tallion_test::kInvoiceLogCaption;
using tallion_test::kPayNowInvoice;
using tallion_test::PayNowTest;
using tallion_test::UserSteps;

const std::string kLog = "2026-03-10 09:12:01 請求書10001が印刷されました。\r\n"
                         "2026-03-11 14:03:55 請求書10001の印刷に失敗しました。\r\n";

// The print panel as the user answers it.
class ScriptedPrintPanel : public LPrintPanel {
public:
    ScriptedPrintPanel() { LPrintSetPanel(this); }
    ~ScriptedPrintPanel() override { LPrintSetPanel(nullptr); }
    bool Run(LPaintView*, LPrintInfo& info) override {
        ++runs;
        if (ok)
            snprintf(info.printerName, sizeof info.printerName, "%s", print_test::kTestQueue);
        return ok;
    }
    bool ok = true;
    int runs = 0;
};

// The day log's lines as an attached status window sees them.
class DayLogLines : public LStatusWindow {
public:
    DayLogLines() { gLLog.AttachStatusWindow(this); }
    ~DayLogLines() override { gLLog.AttachStatusWindow(nullptr); }
    std::string Text() {
        LStringLongTemplate<char> text;
        GetText(text);
        return text.c_str();
    }

protected:
    void QueueTextColor(unsigned short, unsigned short, unsigned short) override {}
    void PostQueueNotify() override {}
    void SetTextViewColor(double, double, double, double) override {}
};

// The text of a PDF as pdftotext reads it.
std::string PdfText(const std::string& path) {
    QProcess tool;
    tool.start("pdftotext", {"-enc", "UTF-8", QString::fromStdString(path), "-"});
    tool.waitForFinished();
    return tool.readAllStandardOutput().toStdString();
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class InvoiceLogDialogTest : public PayNowTest {
protected:
    bool Run(const char* key, const tallion_test::DesktopKit::Script& steps) {
        return RunWindow(kInvoiceLogCaption, steps,
                         [&] { return LOpenInvoiceLog(Kit().HostView(), Profile(), key); });
    }
};

TEST_F(InvoiceLogDialogTest, ShowsTheLogAndPrintsAndSavesOnlyWhenThereIsOne) {
    MakeInvoice(kPayNowInvoice, 10800, 0, kLog);
    MakeInvoice("10002", 500);
    for (const char* key : {kPayNowInvoice, "10002", "99999"}) {
        SCOPED_TRACE(key);
        const bool hasLog = key == std::string(kPayNowInvoice);
        EXPECT_FALSE(Run(key, [&](UserSteps& user) {
            const std::string shown = user.Text(kIdInvoiceLogText);
            if (hasLog) {
                EXPECT_NE(shown.find("請求書10001が印刷されました。"), std::string::npos) << shown;
                EXPECT_NE(shown.find("請求書10001の印刷に失敗しました。"), std::string::npos)
                    << shown;
            } else {
                EXPECT_EQ(shown, "");
            }
            EXPECT_EQ(user.Text(kCmOk), "印刷");
            EXPECT_EQ(user.Text(kCmCancel), "閉じる");
            EXPECT_EQ(user.Enabled(kCmOk), hasLog);
            EXPECT_EQ(user.Enabled(kIdInvoiceLogSave), hasLog);
            EXPECT_TRUE(user.Control(kCmCancel)->hasFocus());
            user.Press(kCmCancel);
        }));
    }
}

// Printed on the test queue the printout holds the log; a cancelled panel and a printer
// that cannot be reached print nothing. Each time the dialog stays open, the day log says
// how it went and the invoice is left as it was.
TEST_F(InvoiceLogDialogTest, PrintsTheLogAndStaysOpen) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    MakeInvoice(kPayNowInvoice, 10800, 0, kLog);
    const std::string before = Stored("Invoices", kPayNowInvoice).Dump();
    ScriptedPrintPanel panel;
    DayLogLines dayLog;
    EXPECT_FALSE(Run(kPayNowInvoice, [&](UserSteps& user) {
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        EXPECT_EQ(panel.runs, 1);
        panel.ok = false;
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        user.Press(kCmCancel);
    }));
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    const std::string printed = PdfText(server.OutputPath());
    EXPECT_NE(printed.find("請求書10001が印刷されました。"), std::string::npos) << printed;
    EXPECT_NE(printed.find("請求書10001の印刷に失敗しました。"), std::string::npos) << printed;
    const std::string lines = dayLog.Text();
    const size_t done = lines.find("請求書10001の記録履歴を印刷しました。");
    const size_t notDone = lines.find("請求書10001の記録履歴は印刷されませんでした。");
    EXPECT_NE(done, std::string::npos) << lines;
    EXPECT_NE(notDone, std::string::npos) << lines;
    EXPECT_LT(done, notDone) << lines;
    EXPECT_EQ(Stored("Invoices", kPayNowInvoice).Dump(), before);
}

// Without a reachable printer the user is told so before any panel; the log has no PDF to
// offer instead.
TEST_F(InvoiceLogDialogTest, APrinterThatCannotBeReachedPrintsNothing) {
    print_test::UseNoPrintServer();
    MakeInvoice(kPayNowInvoice, 10800, 0, kLog);
    ScriptedPrintPanel panel;
    DayLogLines dayLog;
    EXPECT_FALSE(Run(kPayNowInvoice, [&](UserSteps& user) {
        Kit().Answer(kLPrintNoPrinter, "OK");
        user.Press(kCmOk);
        EXPECT_TRUE(user.IsOpen());
        user.Press(kCmCancel);
    }));
    EXPECT_EQ(panel.runs, 0);
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].caption, kLPrintCaption);
    EXPECT_NE(dayLog.Text().find("請求書10001の記録履歴は印刷されませんでした。"),
              std::string::npos)
        << dayLog.Text();
}

// The file holds the log byte for byte and is the user's alone under the program's mask;
// a file that cannot be written is said, and a cancelled panel writes nothing.
TEST_F(InvoiceLogDialogTest, SavesTheLogUnderTheFileMask) {
    MakeInvoice(kPayNowInvoice, 10800, 0, kLog);
    const std::string saved = Home().Path("請求書10001.log");
    const std::string unwritable = Home().Path("missing-folder/請求書10001.log");
    const mode_t previousMask = umask(077);
    Kit().AnswerPath(kInvoiceLogSaveTitle, saved);
    Kit().AnswerPath(kInvoiceLogSaveTitle, unwritable);
    Kit().Answer("保存できませんでした", "OK");
    EXPECT_FALSE(Run(kPayNowInvoice, [&](UserSteps& user) {
        user.Press(kIdInvoiceLogSave);
        user.Press(kIdInvoiceLogSave);
        EXPECT_TRUE(user.IsOpen());
        user.Press(kCmCancel);
    }));
    umask(previousMask);

    EXPECT_EQ(ReadWhole(saved), kLog);
    struct stat status {};
    ASSERT_EQ(stat(saved.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    ASSERT_EQ(Kit().Questions().size(), 3u);
    EXPECT_EQ(Kit().Questions()[0].caption, kInvoiceLogSaveTitle);
    EXPECT_EQ(Kit().Questions()[2].caption, kInvoiceLogSaveFailedCaption);
    EXPECT_NE(Kit().Questions()[2].text.find(unwritable), std::string::npos);
}

} // namespace
