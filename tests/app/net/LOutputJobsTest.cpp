// The e-mail and fax jobs against the SMTP stand-in on 127.0.0.1: what arrives is decoded
// by the stand-in and compared with the PDF the composer writes at the same fixed clock.

#include "app/net/LOutputTemplates.h"
#include "app/print/LInvoiceComposer.h"
#include "app/print/LReportPDF.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "tests/app/net/OutputTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace output_test;

namespace {

// Set as the reply address in SetUp and expected as the sender in each message's envelope.
constexpr const char* kSender = "billing@example.test";
constexpr const char* kCustomerAddress = "customer@example.test";
constexpr const char* kGateway = "fax.example.test";
constexpr const char* kFaxSubject = "Tallion 請求書作成ソフト AutoFax";
constexpr const char* kFaxBody = "で自動Fax：Tallion 請求書作成ソフト";

// One received message as the stand-in decoded it.
struct Received {
    std::vector<std::string> envelope; // sender, then the recipients
    std::string subject, text, html, raw;
    std::map<std::string, std::string> attachments; // name -> bytes
};

Received ReadMessage(const std::string& folder) {
    Received message;
    std::istringstream envelope(ReadBytes(folder + "/envelope.txt"));
    // Takes lines up to the one that starts with "tls=", which describes the connection and is not
    // an address.
    for (std::string line; std::getline(envelope, line) && line.rfind("tls=", 0) != 0;)
        message.envelope.push_back(line);
    message.subject = ReadBytes(folder + "/subject.txt");
    message.text = ReadBytes(folder + "/text.txt");
    message.html = ReadBytes(folder + "/html.txt");
    message.raw = ReadBytes(folder + "/raw.eml");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // Attachment files are named "att-", a part without a dash, another dash and the name. The
        // search starts behind the first dash, so "att-0-a-b.pdf" gives "a-b.pdf" and dashes in
        // the name itself survive.
        if (name.rfind("att-", 0) == 0)
            message.attachments[name.substr(name.find('-', 4) + 1)] = ReadBytes(entry.path());
    }
    return message;
}

std::string ThreadName(const char* format) {
    char name[64];
    // Uses the id of the calling thread, so it matches a job's default name only if the job ran on
    // the same thread as the test.
    snprintf(name, sizeof name, format, int(gettid()));
    return name;
}

class OutputJobTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        // The clock stands still, so a PDF rendered by a job and one rendered later for comparison
        // can be equal byte for byte.
        LClockSetFixedTime(1719793815);
        LIPSetLocalFQDN("localhost");
        m_store = Home().Path("store");
        SetSetting("Email", "DefaultsSet", "1");
        SetSetting("Email", "UseSMTPHost", "1");
        SetSetting("Email", "SendDirect", "0");
        SetSetting("Email", "ReplyToEmail", kSender);
        SetSetting("Fax", "Gateway", kGateway);
        WriteInvoice("Invoices", "INV-1", 3);
    }

    static void SetSetting(const char* section, const char* key, const char* value) {
        ASSERT_TRUE(LUserSettingSetString(section, key, value));
    }
    // The stand-in with its options, in a store of its own.
    void StartMail(const std::vector<std::string>& options = {}) {
        m_store = Home().Path("store" + std::to_string(++m_stores));
        m_server = net_test::StartSMTPServer(m_store, options);
        ASSERT_TRUE(m_server->IsRunning());
        std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        SetSetting("Email", "MailSMTPHost", host.c_str());
    }
    std::vector<std::string> Messages() const { return net_test::StoredMessages(m_store); }
    Received LastMessage() const {
        auto messages = Messages();
        // Without any message an empty one is returned, so the expectations of a test fail instead
        // of reading past the end of the list.
        return messages.empty() ? Received{} : ReadMessage(messages.back());
    }
    // The invoice's PDF as its composer writes it.
    std::string ReferencePDF(LProfile& business, const char* key) {
        // Uses the same path on each call and removes the file after reading it. Calls must
        // therefore not overlap.
        std::string path = Home().Path("reference.pdf");
        LInvoicePrinterData data(business, key);
        EXPECT_TRUE(LReportWritePDF(path.c_str(), data));
        std::string bytes = ReadBytes(path);
        unlink(path.c_str());
        return bytes;
    }

    std::string m_store;
    int m_stores = 0;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

// Name and paper of the attachment: the given name or the thread's default, the business's
// A4, A5 and A6, and a name too long for a file cut at a whole character before ".pdf".
TEST_F(OutputJobTest, EmailJobAttachesTheComposersPDF) {
    StartMail();
    // One hundred characters of three bytes each in UTF-8 make 300 bytes, more than the 255 a file
    // name may have. At most 83 whole characters fit before ".pdf": 249 + 4 = 253.
    std::string kanji;
    for (int i = 0; i < 100; ++i)
        kanji += "請";
    struct Case {
        std::string pdfName;
        const char* paper;
        std::string attachment; // empty: cut from the long name
        const char* pageSize;
    };
    // An empty name asks for the default with the thread's id. The slash and the colon are dropped
    // from a given name, while its spaces stay. The paper numbers are the stored option values,
    // and the last column is the page they must lead to.
    const Case cases[] = {
        {"タリオン商事 請求書 INV-1", "0", "タリオン商事 請求書 INV-1.pdf", "595 x 842 pts (A4)"},
        {"", "24", ThreadName("Tallion%d.pdf"), "420 x 595 pts (A5)"},
        {"", "25", ThreadName("Tallion%d.pdf"), "298 x 420 pts"},
        {"請求書/2024: INV-1", "0", "請求書2024 INV-1.pdf", "595 x 842 pts (A4)"},
        {kanji, "0", "", "595 x 842 pts (A4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdfName);
        // Must come before the printer data is made and asked for its paper size, which the job
        // then gets below.
        SetOptions("Options", {{"PaperSize", c.paper}});
        size_t before = Messages().size();
        LInvoicePrinterData data(Profile(), "INV-1");
        LEmailPrintProcess<LInvoicePrinterData> job;
        job.szTo = kCustomerAddress;
        job.szSubject = "請求書 INV-1";
        job.szBody = "いつもお世話になっております。\r\n請求書をお送りします。";
        job.szPDFName = c.pdfName.c_str();
        job.pData = &data;
        job.iPaperSize = data.GetPaperSize();
        // Without a parent the job runs on this thread, which is what makes ThreadName() name the
        // right attachment.
        ASSERT_EQ(LRunSendJob(nullptr, "送信", job), kLProcessDone);

        ASSERT_EQ(Messages().size(), before + 1);
        Received message = LastMessage();
        EXPECT_EQ(message.envelope, (std::vector<std::string>{kSender, kCustomerAddress}));
        EXPECT_EQ(message.subject, job.szSubject);
        EXPECT_EQ(message.text, job.szBody);
        EXPECT_EQ(message.html, "");
        ASSERT_EQ(message.attachments.size(), 1u);
        const auto& [name, bytes] = *message.attachments.begin();
        if (c.attachment.empty()) {
            EXPECT_LE(name.size(), 255u);
            EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
            // Compares bytes: what stands before ".pdf" must be the beginning of the long name,
            // without anything replaced or added.
            EXPECT_EQ(kanji.compare(0, name.size() - 4, name, 0, name.size() - 4), 0) << name;
        } else {
            EXPECT_EQ(name, c.attachment);
        }
        // Compared inside EXPECT_TRUE, so a failure prints the short message and not the bytes of
        // two PDFs.
        EXPECT_TRUE(bytes == ReferencePDF(Profile(), "INV-1")) << "the composer's PDF";
        std::string received = Home().Path("received.pdf");
        net_test::WriteFile(received, bytes);
        // Checks the paper in the file that arrived. The comparison above would not notice if the
        // job and the reference both used the same wrong paper.
        EXPECT_EQ(paint_test::PdfInfo(received, "Page size"), c.pageSize);
        EXPECT_EQ(CacheEntries(), std::vector<std::string>{}) << "the job's folder is gone";
    }
}

// While the dispatcher sends, the PDF is the only file of a folder of the job's own that
// only the user may enter, and only the user may read it.
TEST_F(OutputJobTest, JobPDFIsPrivateWhileItSends) {
    StartMail();
    // Looks into the cache folder from within a status call. The job makes that call while it
    // sends, the only time at which its PDF can be seen.
    struct Watching : RecordingProcess {
        void SetStatus(const char* text, int line) override {
            RecordingProcess::SetStatus(text, line);
            if (!seen.empty() || line != 0 || std::string(text).rfind("送信先", 0) != 0)
                return;
            char cache[kLFixedBufferSize];
            LFile::GetTempFolder(cache);
            for (const auto& folder : std::filesystem::directory_iterator(cache))
                for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
                    struct stat folderStatus, fileStatus;
                    // lstat describes a link itself and not its target, so a link in place of the
                    // folder or the file would show up in the modes.
                    lstat(folder.path().c_str(), &folderStatus);
                    lstat(file.path().c_str(), &fileStatus);
                    // One entry for each file found, so a second file in the folder would fail the
                    // comparison. The modes are written as decimal numbers: 0700 becomes 448 and
                    // 0600 becomes 384, and the expected text is built in the same way.
                    seen.push_back(file.path().filename().string() + " " +
                                   std::to_string(folderStatus.st_mode & 07777) + " " +
                                   std::to_string(fileStatus.st_mode & 07777) + " " +
                                   std::to_string(fileStatus.st_size > 0));
                }
        }
        std::vector<std::string> seen;
    };
    LInvoicePrinterData data(Profile(), "INV-1");
    LEmailPrintProcess<LInvoicePrinterData> job;
    job.szTo = kCustomerAddress;
    job.szPDFName = "請求書 INV-1";
    job.pData = &data;
    Watching process;
    ASSERT_EQ(Process(process, job), kLProcessDone) << process.error;
    EXPECT_EQ(process.seen, std::vector<std::string>{"請求書 INV-1.pdf " + std::to_string(0700) +
                                                     " " + std::to_string(0600) + " 1"});
    EXPECT_EQ(CacheEntries(), std::vector<std::string>{});
}

// An HTML message is sent as text and HTML alternatives and renders no PDF: the job has
// no document to render at all.
TEST_F(OutputJobTest, HTMLEmailJobSendsAlternativesWithoutAttachment) {
    StartMail();
    LEmailPrintProcess<LInvoicePrinterData> job;
    job.szTo = kCustomerAddress;
    job.szSubject = "請求書 INV-1";
    job.szBody = "請求書の本文";
    job.szHTMLBody = "<html><body><p>請求書 INV-1</p></body></html>";
    // A PDF name is given on purpose: it must not lead to an attachment when there is an HTML
    // body.
    job.szPDFName = "請求書";
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone) << process.error;
    Received message = LastMessage();
    EXPECT_EQ(message.text, job.szBody);
    EXPECT_EQ(message.html, job.szHTMLBody);
    EXPECT_TRUE(message.attachments.empty());
    EXPECT_NE(message.raw.find("multipart/alternative"), std::string::npos);
    EXPECT_EQ(process.status.front(), "0 電子メールを送信中");
    EXPECT_EQ(process.status[1], std::string("1 ") + kCustomerAddress);
    EXPECT_EQ(CacheEntries(), std::vector<std::string>{});
}

TEST_F(OutputJobTest, FaxJobSendsThePDFToTheGateway) {
    StartMail();
    LInvoicePrinterData data(Profile(), "INV-1");
    LFaxPrintProcess<LInvoicePrinterData> job;
    // Brackets, the space and the dot are taken out, which leaves 0312345678 in front of the
    // gateway's name.
    job.szFaxNumber = "(03) 1234.5678";
    job.pData = &data;
    job.iPaperSize = data.GetPaperSize();
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone) << process.error;
    EXPECT_EQ(process.status.front(), "0 Faxをプリント中...");
    Received message = LastMessage();
    EXPECT_EQ(message.envelope, (std::vector<std::string>{kSender, "0312345678@fax.example.test"}));
    EXPECT_EQ(message.subject, kFaxSubject);
    EXPECT_EQ(message.text, kFaxBody);
    ASSERT_EQ(message.attachments.size(), 1u);
    // The default name of a fax ends in "fax", so it differs from that of an e-mail job on the
    // same thread.
    EXPECT_EQ(message.attachments.begin()->first, ThreadName("Tallion%dfax.pdf"));
    EXPECT_TRUE(message.attachments.begin()->second == ReferencePDF(Profile(), "INV-1"));
    EXPECT_EQ(CacheEntries(), std::vector<std::string>{});
}

// What the gateway's address is made of, and what never reaches an envelope. The refused
// numbers go through the fax job without a document: a job that rendered before its
// checks would fail on the PDF instead.
TEST_F(OutputJobTest, FaxNumbersAreCleanedOrRefused) {
    StartMail();
    struct Case {
        const char* number;
        const char* address; // null: refused
    };
    // Brackets, spaces, dots and trailing commas are removed and dashes are kept. A plus may only
    // come first, and at least one digit must be left. So "+81 (3) 1234-5678" becomes
    // "+8131234-5678", while "+" alone is refused. Line ends, "@" and ">" are refused rather than
    // removed, since dropping them would turn the input into some other number.
    const Case cases[] = {
        {"(03) 1234.5678", "0312345678@fax.example.test"},
        {"+81 (3) 1234-5678", "+8131234-5678@fax.example.test"},
        {"03-1234-5678,,", "03-1234-5678@fax.example.test"},
        {"03\r\n1234", nullptr},
        {"03\r\nBcc: other@example.test", nullptr},
        {"03@evil.example.test", nullptr},
        {"0312,x", nullptr},
        {"zero three", nullptr},
        {"03+1234", nullptr},
        {"+", nullptr},
        {"( ). ,", nullptr},
        {"", nullptr},
        {"03>1234", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        size_t before = Messages().size();
        RecordingProcess process;
        if (c.address) {
            // The sending step on its own, without a PDF: the address is what matters here, and
            // the message goes out without an attachment.
            LFaxSendPDFProcess gateway;
            gateway.szFaxNumber = c.number;
            ASSERT_EQ(Process(process, gateway), kLProcessDone) << process.error;
            ASSERT_EQ(Messages().size(), before + 1);
            EXPECT_EQ(LastMessage().envelope, (std::vector<std::string>{kSender, c.address}));
            EXPECT_TRUE(LastMessage().attachments.empty());
        } else {
            LFaxPrintProcess<LInvoicePrinterData> job;
            job.szFaxNumber = c.number;
            EXPECT_EQ(Process(process, job), kLProcessFailed);
            // The reason must name the fax number. Without this check a failure from the absent
            // document would pass as a refusal.
            EXPECT_NE(process.error.find("Fax番号"), std::string::npos) << process.error;
            EXPECT_EQ(Messages().size(), before);
        }
    }
}

// A gateway setting that is empty or no host refuses every fax before anything is made.
TEST_F(OutputJobTest, FaxGatewaySettingMustBeUsable) {
    StartMail();
    struct Case {
        const char* gateway;
        const char* error;
    };
    // An empty setting has a message of its own. The others share one beginning for a line end
    // that would start another header, a name with spaces and a name that brings its own "@".
    const Case cases[] = {
        {"", "Faxゲートウェイサーバーがセットされていません。"},
        {"fax.example.test\r\nBcc: other@example.test", "Faxゲートウェイサーバーの設定"},
        {"fax example test", "Faxゲートウェイサーバーの設定"},
        {"@fax.example.test", "Faxゲートウェイサーバーの設定"},
    };
    LInvoicePrinterData data(Profile(), "INV-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateway);
        SetSetting("Fax", "Gateway", c.gateway);
        LFaxPrintProcess<LInvoicePrinterData> job;
        job.szFaxNumber = "03-1234-5678";
        job.pData = &data;
        RecordingProcess process;
        EXPECT_EQ(Process(process, job), kLProcessFailed);
        // A search at position 0 only finds a match at the very start, so the error may go on with
        // details after the expected text.
        EXPECT_EQ(process.error.rfind(c.error, 0), 0u) << process.error;
        // The sending step checks the setting itself, so it refuses as well when it is used
        // without the print job around it.
        LFaxSendPDFProcess gateway;
        gateway.szFaxNumber = "03-1234-5678";
        EXPECT_EQ(Process(process, gateway), kLProcessFailed);
        EXPECT_EQ(Messages().size(), 0u);
        EXPECT_EQ(CacheEntries(), std::vector<std::string>{});
    }
}

// Asked to stop before they start, both jobs answer stopped and make nothing: without a
// document, a job that went on would fail instead.
TEST_F(OutputJobTest, StoppedBeforeStartMakesAndSendsNothing) {
    StartMail();
    // Zero makes the process ask for a stop from the beginning. Both jobs share it, so both must
    // look at it before doing any work.
    RecordingProcess process(0);
    LEmailPrintProcess<LInvoicePrinterData> email;
    email.szTo = kCustomerAddress;
    EXPECT_EQ(Process(process, email), kLProcessStopped);
    LFaxPrintProcess<LInvoicePrinterData> fax;
    fax.szFaxNumber = "03-1234-5678";
    EXPECT_EQ(Process(process, fax), kLProcessStopped);
    // A stop is not a failure: the result says so, and no error text is left for the user.
    EXPECT_EQ(process.error, "");
    EXPECT_EQ(Messages().size(), 0u);
    EXPECT_EQ(CacheEntries(), std::vector<std::string>{});
}

// Each failure answers failed with a reason and leaves no file: a peer refusing the
// recipient, recipients that would be cut or carry line ends, a paper without a page and
// a cache folder where no job folder can be made.
TEST_F(OutputJobTest, FailuresAnswerFailedWithAReason) {
    // 250 letters and the 13 characters of "@example.test" make 263. The string has to outlive the
    // table, which keeps only a pointer to its text.
    const std::string tooLong = std::string(250, 'a') + "@example.test";
    char cache[kLFixedBufferSize];
    LFile::GetTempFolder(cache);
    struct Case {
        const char* what;
        const char* to;
        int paper;
        bool blockCache;
        const char* errorStart;
    };
    // The first case accepts whatever reason the peer's refusal leads to, as its expected start is
    // empty; the check that the error is not empty still asks for one. The case that replaces the
    // cache folder comes last, because the folder is not made again afterwards.
    const Case cases[] = {
        {"refused", kCustomerAddress, LPrint::kPaperA4, false, ""},
        {"line end", "customer@example.test\r\nBcc: other@example.test", LPrint::kPaperA4, false,
         "電子メールの宛先に使えない文字"},
        {"cut list", tooLong.c_str(), LPrint::kPaperA4, false, "電子メールの宛先が長すぎます"},
        {"paper", kCustomerAddress, 99, false, "PDFファイルを作成できませんでした："},
        {"cache", kCustomerAddress, LPrint::kPaperA4, true, "PDFファイルを作成できませんでした："},
    };
    StartMail({"--reject", std::string(kCustomerAddress) + ":550"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.blockCache) {
            // A file in place of the cache folder stops even a privileged user.
            std::filesystem::remove_all(cache);
            net_test::WriteFile(cache, "not a folder");
        }
        LInvoicePrinterData data(Profile(), "INV-1");
        LEmailPrintProcess<LInvoicePrinterData> job;
        job.szTo = c.to;
        job.pData = &data;
        job.iPaperSize = c.paper;
        RecordingProcess process;
        EXPECT_EQ(Process(process, job), kLProcessFailed);
        EXPECT_FALSE(process.error.empty());
        EXPECT_EQ(process.error.rfind(c.errorStart, 0), 0u) << process.error;
        EXPECT_EQ(Messages().size(), 0u);
        // Here the cache path is a file, so there are no entries to list; it is removed instead.
        if (c.blockCache) {
            unlink(cache);
        } else {
            EXPECT_EQ(CacheEntries(), std::vector<std::string>{});
        }
    }
}

// The desktop and service jobs of two businesses send at once under one attachment name;
// each recipient gets its own business's document.
TEST_F(OutputJobTest, ConcurrentJobsUnderOneNameKeepTheirDocuments) {
    StartMail();
    // The second business lives in a folder below the first, under a number of its own. Both have
    // an invoice called INV-1, so a mix-up could not be noticed by its key.
    const std::string second = std::string(Profile().GetDatabaseName()) + "/MultiBus/1";
    {
        // The records are written and closed in this block, before any job opens them through a
        // profile of its own.
        LProfile other;
        other.SetDatabaseName(second.c_str());
        LRecord company;
        LOptionRecordOpen(other, company, "Company");
        company.SetString("Name", "別会社工業");
        ASSERT_TRUE(company.Flush());
        LRecord invoice;
        LFileStoreListBase(other.GetDataStore(), "Invoices").CreateNewRecord(invoice, "INV-1");
        print_test::SetFields(invoice, {{"Customer", "別の取引先"},
                                        {"Date", "2024-06-01"},
                                        {"ItemCount", "1"},
                                        {"Item1Description", "ノート"},
                                        {"Item1Qty", "5.000000"},
                                        {"Item1UnitValue", "300"},
                                        {"Total", "1500"}});
        ASSERT_TRUE(invoice.Flush());
    }
    const std::string folders[] = {"", second};
    const char* recipients[] = {"first@example.test", "second@example.test"};
    std::string references[2];
    // Made one after the other before the threads start, because ReferencePDF uses a single path
    // for its file.
    for (int i = 0; i < 2; ++i) {
        LProfile business;
        business.SetDatabaseName(folders[i].c_str());
        references[i] = ReferencePDF(business, "INV-1");
    }
    // If the two documents were equal, a job that sent the wrong one would go unnoticed.
    ASSERT_FALSE(references[0] == references[1]);
    constexpr int kRounds = 3;
    // Each thread writes only its own row and the test reads them after both joins, so no lock is
    // needed.
    LProcessResult results[2][kRounds];
    auto send = [&](int i) {
        // Each thread opens its own profile, and each round has its own printer data and job. What
        // the threads still share is the process, the cache folder and the attachment name, and
        // that is what the test is about.
        LProfile business;
        business.SetDatabaseName(folders[i].c_str());
        for (int round = 0; round < kRounds; ++round) {
            LInvoicePrinterData data(business, "INV-1");
            LEmailPrintProcess<LInvoicePrinterData> job;
            job.szTo = recipients[i];
            // The same name in both threads: two jobs writing to one shared path would overwrite
            // each other's file.
            job.szPDFName = "明細書";
            job.pData = &data;
            job.iPaperSize = data.GetPaperSize();
            results[i][round] = LRunSendJob(nullptr, "送信", job);
        }
    };
    std::thread first(send, 0), other(send, 1);
    first.join();
    other.join();
    for (int i = 0; i < 2; ++i)
        for (int round = 0; round < kRounds; ++round)
            EXPECT_EQ(results[i][round], kLProcessDone);
    auto messages = Messages();
    ASSERT_EQ(messages.size(), size_t(2 * kRounds));
    for (const std::string& folder : messages) {
        Received message = ReadMessage(folder);
        ASSERT_EQ(message.envelope.size(), 2u);
        // The messages of the two threads arrive in no fixed order, so each is matched by its
        // recipient. Entry 0 of the envelope is the sender and entry 1 the only recipient.
        int i = message.envelope[1] == recipients[0] ? 0 : 1;
        ASSERT_EQ(message.attachments.count("明細書.pdf"), 1u);
        EXPECT_TRUE(message.attachments["明細書.pdf"] == references[i]) << recipients[i];
    }
    EXPECT_EQ(CacheEntries(), std::vector<std::string>{});
}

// With a parent view the job runs under the installed progress window, with the caption;
// without one, or with nothing installed, it runs at once on this thread.
TEST_F(OutputJobTest, RunSendJobUsesTheProgressWindowOnlyWithAParent) {
    StartMail();
    LFaxSendPDFProcess job;
    job.szFaxNumber = "03-1234-5678";
    // A parent is given, but no progress window is installed yet, so the job still has to run here
    // and send its message.
    EXPECT_EQ(LRunSendJob(TestParentView(), "Fax送信", job), kLProcessDone);
    {
        ScriptedSendSteps steps;
        EXPECT_EQ(LRunSendJob(nullptr, "Fax送信", job), kLProcessDone);
        // Even with a window installed, a job without a parent must not open it.
        EXPECT_TRUE(steps.progressCaptions.empty());
        EXPECT_EQ(LRunSendJob(TestParentView(), "Fax送信", job), kLProcessDone);
        EXPECT_EQ(steps.progressCaptions, std::vector<std::string>{"Fax送信"});
        // Stops the test before entries 0 and 2 are read from a list that is too short.
        ASSERT_GE(steps.progress.status.size(), 3u) << "the job reports to the window";
        EXPECT_EQ(steps.progress.status[0], "0 Faxを送信中...");
        EXPECT_EQ(steps.progress.status[2], "0 送信先: 03-1234-5678@fax.example.test");
    }
    // One message for each of the three runs, so none was skipped and none was sent both with and
    // without the window.
    EXPECT_EQ(Messages().size(), 3u);
}

} // namespace
