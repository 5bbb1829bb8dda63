/*
 * Sends mail and tests mail settings against servers started on this machine, covering encryption,
 * login, MIME encoding, server refusals and broken connections. A test typically starts a peer
 * with options that fix its behaviour, takes a prepared job from the fixture, changes what
 * matters, and runs it through Process. It then compares the result code, the error text and the
 * files the server stored for each message. Jobs hold plain pointers to their texts, file names
 * and host, so the strings behind them must live until Process returns.
 */
#include "llib/net/LEmailSMTP.h"

#include "llib/net/LIPAddress.h"
#include "tests/common/CommandOutput.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace net_test;

namespace {

// A fixed seed gives the same bytes in every run, so a failure can be repeated. The low eight bits
// of each number are kept, so zero bytes and line ends can occur anywhere in the data.
std::string RandomBytes(size_t n, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

class SMTPTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        // The EHLO name needs no look-up, so nothing leaves the machine.
        LIPSetLocalFQDN("localhost");
        // A fatal failure in SetUp keeps the test body from running, so no test starts a server
        // with certificates that could not be made.
        ASSERT_TRUE(TestCertificates().ok);
        // Tests that start several servers add a suffix to this path, which keeps the messages of
        // each server apart.
        m_store = Home().Path("store");
    }

    std::string Host(const PeerProcess& peer) { return "127.0.0.1:" + std::to_string(peer.Port()); }

    // The host is copied into the fixture because smtpHost is a plain pointer and callers pass
    // temporaries. A second call overwrites m_host, so only the job made last can be relied on.
    EmailSMTPSendProcess Job(const std::string& host) {
        m_host = host;
        EmailSMTPSendProcess job;
        job.recipients = "to@example.com";
        job.fromAddress = "from@example.com";
        job.subject = "Subject";
        job.textBody = "Body\r\n";
        job.smtpHost = m_host.c_str();
        return job;
    }

    std::string m_store;
    std::string m_host;
};

TEST_F(SMTPTest, StartTLSAuthAndEveryPartArriveIntact) {
    const Certificates& certificates = TestCertificates();
    auto server = StartSMTPServer(
        m_store, {"--tls", certificates.server, certificates.key, "--auth", "user:secret"});
    ASSERT_TRUE(server->IsRunning());
    std::string pdf = Home().Path("請求書 2024.pdf");
    // The capitals in the extension are deliberate input: the type audio/wav must be found
    // regardless of case.
    std::string wav = Home().Path("report.WAV");
    // 307217 bytes leave a remainder of 2 when divided by 3, so a base64 encoding has to pad its
    // last group.
    std::string pdfBytes = RandomBytes(300 * 1024 + 17, 1);
    WriteFile(pdf, pdfBytes);
    WriteFile(wav, RandomBytes(1000, 2));
    // Too long for one encoded word, which may have at most 75 characters, so the subject must be
    // split and joined again without damage to a multi-byte character.
    std::string subject = "請求書 No.2024-001 のご送付（株式会社テスト様）についてのお知らせです";
    // Three hazards of SMTP in one text: a line that starts with a dot, a line above the limit of
    // 998 characters, and a line that is a single dot. Unless leading dots are doubled, the first
    // would lose its dot and the last would end the message early.
    std::string text =
        ".先頭がドットの行\r\n" + std::string(1000, 'x') + "\r\n日本語の本文\r\n.\r\n";
    std::string html = "<p>日本語の本文</p>";
    const char* attachments[] = {pdf.c_str(), wav.c_str()};
    EmailSMTPSendProcess job = Job(Host(*server));
    job.subject = subject.c_str();
    job.textBody = text.c_str();
    job.htmlBody = html.c_str();
    job.attachments = attachments;
    job.attachmentCount = 2;
    job.userName = "user";
    job.password = "secret";
    job.useSSL = true;
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone) << process.error;
    auto messages = StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    // The lines are sender, recipient and session: tls=1 shows that the connection was encrypted,
    // auth=user who logged in.
    EXPECT_EQ(ReadFile(m + "/envelope.txt"), "from@example.com\nto@example.com\ntls=1 auth=user\n");
    EXPECT_EQ(ReadFile(m + "/subject.txt"), subject);
    EXPECT_EQ(ReadFile(m + "/text.txt"), text);
    EXPECT_EQ(ReadFile(m + "/html.txt"), html);
    EXPECT_EQ(ReadFile(m + "/att-0-請求書 2024.pdf"), pdfBytes);
    EXPECT_EQ(ReadFile(m + "/att-1-report.WAV"), ReadFile(wav));
    // The content type is checked in the raw message because the decoded attachment files do not
    // show it.
    std::string raw = ReadFile(m + "/raw.eml");
    EXPECT_NE(raw.find("Content-Type: audio/wav; name=\"report.WAV\""), std::string::npos);
    EXPECT_GE(process.m_lastProgress, 0.9);
}

// An invoice mail in Japanese as a mail program reads it: the parser notes no defect
// (but the one a quoted encoded-word file name always earns), every header line fits
// 78 characters, a Message-ID names the sender's domain, and every text comes back.
TEST_F(SMTPTest, JapaneseInvoiceMailReadsBackExactly) {
    auto server = StartSMTPServer(m_store, {});
    ASSERT_TRUE(server->IsRunning());
    std::string name = "請求書 No.2024-001 株式会社テスト商事 御中（2024年3月分・再発行）.pdf";
    std::string pdf = Home().Path(name);
    std::string pdfBytes = RandomBytes(5000, 5);
    WriteFile(pdf, pdfBytes);
    const char* attachments[] = {pdf.c_str()};
    std::string subject =
        "【株式会社テスト商事】請求書 No.2024-001 のご送付 (山田 太郎 様) - 2024年3月分";
    std::string text = "株式会社テスト商事\r\n山田 太郎 様\r\n\r\n"
                       "いつもお世話になっております。3月分の請求書をお送りします。\r\n"
                       "ご不明な点がございましたら、お気軽にお問い合わせください。\r\n";
    std::string html =
        "<p>株式会社テスト商事<br>山田 太郎 様</p><p>コメント：よろしくお願いします。</p>";
    EmailSMTPSendProcess job = Job(Host(*server));
    // The three addresses with their separators take 83 characters, 87 with "To: ", so this header
    // has to be folded to stay within 78.
    job.recipients = "yamada.taro@example.co.jp, keiri-tantou@example.co.jp, "
                     "somu-bu.tanaka@example.co.jp";
    job.fromAddress = "seikyu@tallion-test.example.jp";
    job.subject = subject.c_str();
    job.textBody = text.c_str();
    job.htmlBody = html.c_str();
    job.attachments = attachments;
    job.attachmentCount = 1;
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone) << process.error;
    auto messages = StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    EXPECT_EQ(ReadFile(m + "/subject.txt"), subject);
    EXPECT_EQ(ReadFile(m + "/text.txt"), text);
    EXPECT_EQ(ReadFile(m + "/html.txt"), html);
    EXPECT_EQ(ReadFile(m + "/att-0-" + name), pdfBytes);

    std::string raw = ReadFile(m + "/raw.eml");
    std::istringstream lines(raw);
    // The raw file holds the whole message, so body lines are held to the same limit as the
    // headers.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 79u) << line; // with its CR
    }
    // A separate parser reads the message, so an encoding error cannot hide behind the same error
    // in the code that wrote it. The report has one finding per line, told apart by the word at
    // its start.
    std::string report = tallion_test::CommandOutput(
        "/usr/bin/python3 '" + PeerScript("mail_check.py") + "' '" + m + "/raw.eml'");
    std::istringstream reportLines(report);
    std::string messageId;
    for (std::string line; std::getline(reportLines, line);) {
        if (line.rfind("defect ", 0) == 0) {
            // Older readers take the name from encoded words inside the quotes of
            // "name=", which the parser notes as a defect of that header alone.
            bool quotedWordName =
                line.rfind("defect Content-Type: InvalidHeaderDefect(", 0) == 0 &&
                (line.find("encoded word inside quoted string") != std::string::npos ||
                 line.find("missing trailing whitespace after encoded-word") != std::string::npos);
            EXPECT_TRUE(quotedWordName) << line;
        }
        // 12 is the length of "message-id: ". If the line is missing, messageId stays empty and
        // the length check below fails.
        if (line.rfind("message-id: ", 0) == 0)
            messageId = line.substr(12);
    }
    // The line feeds on both sides make this match a complete line, so an address that is missing,
    // added or cut fails it.
    EXPECT_NE(report.find("\nto: yamada.taro@example.co.jp, keiri-tantou@example.co.jp, "
                          "somu-bu.tanaka@example.co.jp\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\npart application/pdf " + name + "\n"), std::string::npos) << report;
    // An opening bracket, 32 characters, the @, the 23 characters of the domain and a closing
    // bracket make 58.
    EXPECT_EQ(messageId.size(), 1 + 32 + 1 + strlen("tallion-test.example.jp") + 1) << report;
    // The @ follows the bracket and the 32 characters, hence position 33.
    EXPECT_EQ(messageId.find("@tallion-test.example.jp>"), 33u) << messageId;
    // The file name in both forms.
    EXPECT_NE(raw.find("filename*0*=utf-8''%E8%AB%8B"), std::string::npos) << raw.substr(0, 3000);
    // The same first character of the name, bytes E8 AB 8B in UTF-8, this time as a
    // quoted-printable encoded word for readers that do not know the split filename parameter.
    EXPECT_NE(raw.find("name=\"=?utf-8?q?=E8=AB=8B"), std::string::npos);
}

TEST_F(SMTPTest, ImplicitTLSOnPort465) {
    const Certificates& certificates = TestCertificates();
    // The server expects TLS from the first byte, with no STARTTLS exchange. The job below sets
    // nothing but the host and port, so the port number has to be enough for the client to start
    // that way.
    auto server = StartSMTPServer(m_store, {"--tls", certificates.server, certificates.key,
                                            "--implicit-tls", "--port", "465"});
    // The port is fixed, so the server cannot start where it is in use or where the account may
    // not bind low ports. That is no fault of the client and skips the test.
    if (!server->IsRunning())
        GTEST_SKIP() << "port 465 is taken";
    EmailSMTPSendProcess job = Job("localhost:465");
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone) << process.error;
    auto messages = StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(ReadFile(messages[0] + "/envelope.txt").find("tls=1"), std::string::npos);

    EmailSMTPVerifyProcess verify;
    verify.smtpHost = "localhost:465";
    EXPECT_EQ(Process(process, verify), kLProcessDone) << process.error;
    // The one message is from the send above, so an unchanged count shows that checking the
    // settings added none.
    EXPECT_EQ(StoredMessages(m_store).size(), 1u) << "the test sends no message";
}

// STARTTLS is taken wherever the EHLO reply offers it, whatever "UseSSL" says; only a
// server without it gets the password in clear, and only with "UseSSL" off.
TEST_F(SMTPTest, StartTLSWheneverOffered) {
    const Certificates& certificates = TestCertificates();
    struct Case {
        const char* offer; // "first", "middle", "last" or "none"
        bool useSSL;
        bool auth;
        LProcessResult result;
        const char* envelopeTail;
    };
    // With STARTTLS offered, the session ends up encrypted for either value of useSSL and for each
    // place in the reply. Without it, useSSL decides: off gives a clear session, on fails the
    // send, even when there is no password to protect.
    const Case cases[] = {
        {"first", true, true, kLProcessDone, "tls=1 auth=user\n"},
        {"middle", false, true, kLProcessDone, "tls=1 auth=user\n"},
        {"last", true, true, kLProcessDone, "tls=1 auth=user\n"},
        {"last", false, false, kLProcessDone, "tls=1 auth=\n"},
        {"none", false, true, kLProcessDone, "tls=0 auth=user\n"},
        {"none", false, false, kLProcessDone, "tls=0 auth=\n"},
        {"none", true, true, kLProcessFailed, ""},
        {"none", true, false, kLProcessFailed, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A store of its own for each case, so that the count of one message below cannot include
        // one from an earlier case.
        std::string store = m_store + std::to_string(n++);
        std::vector<std::string> options;
        if (c.auth)
            options = {"--auth", "user:secret"};
        if (strcmp(c.offer, "none") != 0) {
            options.insert(options.end(), {"--tls", certificates.server, certificates.key});
            // "middle" passes no position because it is where the server puts the offer by
            // default.
            if (strcmp(c.offer, "middle") != 0)
                options.insert(options.end(), {"--starttls-at", c.offer});
        }
        auto server = StartSMTPServer(store, options);
        ASSERT_TRUE(server->IsRunning());
        EmailSMTPSendProcess job = Job(Host(*server));
        job.useSSL = c.useSSL;
        job.userName = c.auth ? "user" : "";
        job.password = c.auth ? "secret" : "";
        RecordingProcess process;
        std::string label =
            std::string(c.offer) + (c.useSSL ? " ssl" : "") + (c.auth ? " auth" : "");
        ASSERT_EQ(Process(process, job), c.result) << label << " " << process.error;
        auto messages = StoredMessages(store);
        // The refusal has to come before the message is handed over: the error names STARTTLS and
        // the store stays empty.
        if (c.result != kLProcessDone) {
            EXPECT_NE(process.error.find("STARTTLS"), std::string::npos) << process.error;
            EXPECT_TRUE(messages.empty()) << label;
            continue;
        }
        ASSERT_EQ(messages.size(), 1u) << label;
        EXPECT_EQ(ReadFile(messages[0] + "/envelope.txt"),
                  std::string("from@example.com\nto@example.com\n") + c.envelopeTail)
            << label;
    }
}

// Outcomes decided by the server's answers.
TEST_F(SMTPTest, ServerAnswers) {
    struct Case {
        // Needs at least two entries, since options[1] labels the case in the failure messages.
        std::vector<std::string> options;
        const char* recipients;
        const char* password;
        LProcessResult result;
        const char* errorPart;
        size_t stored;
    };
    // In the first case one recipient is refused and the other accepted: the message is still
    // delivered once, but the job fails and names the refused address with its code. A 503 to the
    // login does not stop the job, and the message goes out. For the replies to DATA, 552 and 554
    // get texts of their own, while for 550 the server's wording is passed on.
    const Case cases[] = {
        {{"--auth", "user:secret", "--reject", "bad@example.com:550"},
         "good@example.com, bad@example.com",
         "secret",
         kLProcessFailed,
         "bad@example.com (550",
         1},
        {{"--reject", "to@example.com:550"}, "to@example.com", "", kLProcessFailed, "(550)", 0},
        {{"--auth", "user:secret"},
         "to@example.com",
         "wrong",
         kLProcessFailed,
         "承認されません (535)",
         0},
        {{"--auth-reply", "530"}, "to@example.com", "secret", kLProcessFailed, "暗号化が必要", 0},
        {{"--auth-reply", "503"}, "to@example.com", "secret", kLProcessDone, "", 1},
        {{"--data-reply", "552"}, "to@example.com", "", kLProcessFailed, "サイズの上限", 0},
        {{"--data-reply", "554"}, "to@example.com", "", kLProcessFailed, "拒否されました", 0},
        {{"--data-reply", "550"},
         "to@example.com",
         "",
         kLProcessFailed,
         "error: 5.0.0 not accepted",
         0},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string store = m_store + std::to_string(n++);
        auto server = StartSMTPServer(store, c.options);
        ASSERT_TRUE(server->IsRunning());
        EmailSMTPSendProcess job = Job(Host(*server));
        job.recipients = c.recipients;
        // The user name follows the password, so a case states only the password and the two are
        // set or cleared together.
        job.userName = c.password[0] ? "user" : "";
        job.password = c.password;
        RecordingProcess process;
        // A non-fatal check, so one wrong outcome does not keep the remaining cases from running.
        EXPECT_EQ(Process(process, job), c.result) << c.options[1] << " " << process.error;
        EXPECT_NE(process.error.find(c.errorPart), std::string::npos) << process.error;
        EXPECT_EQ(StoredMessages(store).size(), c.stored) << c.options[1];
    }
}

// Faults no well-behaved server makes: each fails with a text, or is judged by the code
// that arrived.
TEST_F(SMTPTest, RawFaults) {
    struct Case {
        const char* scenario;
        bool useSSL;
        LProcessResult result;
        const char* errorPart;
    };
    // The first five end in failure with a text that tells them apart, except that a cut greeting
    // and a non-numeric one both count as no answer. The last two must succeed: a reply of several
    // lines is read to its end, and a connection cut at the end does not undo a message already
    // accepted.
    const Case cases[] = {
        {"cut-greeting", false, kLProcessFailed, "応答がありません"},
        {"nonnumeric", false, kLProcessFailed, "応答がありません"},
        {"ehlo-504", false, kLProcessFailed, "エラーコード504"},
        {"drop-data", false, kLProcessFailed, "切断されました"},
        {"no-starttls", true, kLProcessFailed, "STARTTLS"},
        {"multiline", false, kLProcessDone, ""},
        {"cut-end", false, kLProcessDone, ""},
    };
    std::string attachment = Home().Path("a.pdf");
    WriteFile(attachment, RandomBytes(200000, 3));
    const char* attachments[] = {attachment.c_str()};
    for (const Case& c : cases) {
        // The peer writes what it receives to this file, which allows checks on what the client
        // sent and not just on its result.
        std::string log = Home().Path(std::string(c.scenario) + ".log");
        auto peer = StartRawSMTPPeer(c.scenario, log);
        ASSERT_TRUE(peer->IsRunning());
        EmailSMTPSendProcess job = Job(Host(*peer));
        job.attachments = attachments;
        job.attachmentCount = 1;
        job.useSSL = c.useSSL;
        job.userName = "user";
        job.password = "secret";
        RecordingProcess process;
        EXPECT_EQ(Process(process, job), c.result) << c.scenario << " " << process.error;
        EXPECT_NE(process.error.find(c.errorPart), std::string::npos)
            << c.scenario << " " << process.error;
        std::string received = ReadFile(log);
        // Every case sets a user name and password, but only the one without STARTTLS asks for
        // encryption. There the log proves that the login was never begun on the clear connection.
        if (c.useSSL) {
            EXPECT_EQ(received.find("AUTH LOGIN"), std::string::npos) << c.scenario;
        }
        // Position 0 means that EHLO was the first thing sent, with the name set in SetUp.
        if (c.result == kLProcessDone) {
            EXPECT_EQ(received.find("EHLO localhost"), 0u) << c.scenario << received.substr(0, 40);
        }
    }
}

TEST_F(SMTPTest, UnreachableServerFailsWithoutFallback) {
    // A port that was free a moment ago has no listener, so the connection is refused by this
    // machine.
    int port = FreePort();
    EmailSMTPSendProcess job = Job("127.0.0.1:" + std::to_string(port));
    // Rules out delivery straight to the recipient's mail server, so the failure of the configured
    // server is the final result.
    job.sendDirect = false;
    RecordingProcess process;
    EXPECT_EQ(Process(process, job), kLProcessFailed);
    EXPECT_NE(process.error.find("へ接続できません"), std::string::npos) << process.error;
    // The server's own failure, not that of a direct delivery tried after it.
    EXPECT_NE(process.error.find(m_host), std::string::npos) << process.error;
    EXPECT_EQ(process.error.find("直接"), std::string::npos) << process.error;
    // No recipient may be recorded as served when no connection came about.
    EXPECT_TRUE(job.delivered.empty());
}

TEST_F(SMTPTest, MissingAttachmentFailsBeforeConnecting) {
    // A working server is running, so an empty store means that the client held the message back,
    // not that it had nowhere to send it.
    auto server = StartSMTPServer(m_store, {});
    // Only the path is made; the file is never written. The error must contain this full path.
    std::string missing = Home().Path("gone.pdf");
    const char* attachments[] = {missing.c_str()};
    EmailSMTPSendProcess job = Job(Host(*server));
    job.attachments = attachments;
    job.attachmentCount = 1;
    RecordingProcess process;
    EXPECT_EQ(Process(process, job), kLProcessFailed);
    EXPECT_NE(process.error.find(missing), std::string::npos) << process.error;
    EXPECT_TRUE(StoredMessages(m_store).empty());
}

TEST_F(SMTPTest, StopDuringAttachmentSendsNoEndMark) {
    auto server = StartSMTPServer(m_store, {});
    std::string big = Home().Path("big.pdf");
    // 40 MiB, larger still once encoded, so that the stop at 150 falls within the transfer and not
    // after it.
    WriteFile(big, RandomBytes(40 * 1024 * 1024, 4));
    const char* attachments[] = {big.c_str()};
    EmailSMTPSendProcess job = Job(Host(*server));
    job.attachments = attachments;
    job.attachmentCount = 1;
    RecordingProcess process(150);
    // A stop has a result of its own and must not be reported as a failed send.
    EXPECT_EQ(Process(process, job), kLProcessStopped);
    // Gives the server time to store a message it might have taken as complete. Checked at once,
    // the store could be empty merely because the server had not finished writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(StoredMessages(m_store).empty());
}

TEST_F(SMTPTest, SettingsTest) {
    const Certificates& certificates = TestCertificates();
    auto server = StartSMTPServer(
        m_store, {"--tls", certificates.server, certificates.key, "--auth", "user:secret"});
    auto wrongName =
        StartSMTPServer(m_store + "-w", {"--tls", certificates.wrongHost, certificates.key});
    auto expired =
        StartSMTPServer(m_store + "-e", {"--tls", certificates.expired, certificates.key});
    auto unknownIssuer =
        StartSMTPServer(m_store + "-u", {"--tls", certificates.unknownCA, certificates.key});
    // These strings must outlive the table below, which keeps only pointers into them.
    std::string good = Host(*server), bad = Host(*wrongName), old = Host(*expired),
                stranger = Host(*unknownIssuer);
    struct Case {
        const char* host;
        const char* password;
        bool useSSL;
        LProcessResult result;
        const char* errorPart;
    };
    // The first two cases use the same server and differ in the password. The next three have a
    // certificate for another name, one that has expired and one from an unknown issuer, and each
    // must give its own explanation and not a general connection error.
    const Case cases[] = {
        {good.c_str(), "secret", true, kLProcessDone, ""},
        {good.c_str(), "wrong", true, kLProcessFailed, "承認されません"},
        {bad.c_str(), "", true, kLProcessFailed, "別のサーバー名に対して発行"},
        {old.c_str(), "", true, kLProcessFailed, "有効期限が切れています"},
        {stranger.c_str(), "", true, kLProcessFailed, "発行者が不明"},
        {"", "", false, kLProcessFailed, "接続できません"},
    };
    for (const Case& c : cases) {
        EmailSMTPVerifyProcess verify;
        verify.smtpHost = c.host;
        // The servers with a faulty certificate are tried without a login, so the certificate
        // alone decides the result.
        verify.userName = c.password[0] ? "user" : "";
        verify.password = c.password;
        verify.useSSL = c.useSSL;
        RecordingProcess process;
        EXPECT_EQ(Process(process, verify), c.result) << c.host << " " << process.error;
        EXPECT_NE(process.error.find(c.errorPart), std::string::npos) << process.error;
        // A refused secure connection names the server it was refused by.
        if (process.error.find("セキュリティで保護された") != std::string::npos) {
            // The name stands in its quotation marks without the port, although the host setting
            // includes one.
            EXPECT_NE(process.error.find("「127.0.0.1」"), std::string::npos) << process.error;
        }
    }
    // This is the store of the good server, where the first case went through in full, so it shows
    // that a successful test of the settings sends no message.
    EXPECT_TRUE(StoredMessages(m_store).empty());
}

} // namespace
