#include "llib/net/LEmailSend.h"
#include "llib/net/LEmail.h"
#include "llib/net/LEmailBackground.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/MailTestPeers.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace net_test;

namespace {

void SetEmail(const char* key, const char* value) {
    ASSERT_TRUE(LUserSettingSetString("Email", key, value));
}

std::vector<double> LoggedTimes(const std::string& log) {
    std::istringstream in(ReadFile(log));
    std::vector<double> times;
    for (double t; in >> t;)
        times.push_back(t);
    return times;
}

// Polls until the condition holds, for a minute at most.
bool WaitFor(const std::function<bool()>& condition) {
    auto start = std::chrono::steady_clock::now();
    while (!condition()) {
        if (ElapsedMs(start) > 60000)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class EmailSendTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        LIPSetLocalFQDN("localhost");
        m_store = Home().Path("store");
        m_log = Home().Path("sendmail.log");
    }
    void TearDown() override {
        LSendEmailBackgroundStopNow();
        LEmailBackgroundSetTiming({});
        TestWithTemporaryHome::TearDown();
    }

    std::string m_store;
    std::string m_log;
};

// Which route a set of settings takes: the mail client (not available here), the
// sendmail tool, or the configured SMTP server.
TEST_F(EmailSendTest, RouteChoice) {
    SendMailStandIn sendmail(m_store + "-sendmail", m_log);
    auto server = StartSMTPServer(m_store + "-smtp", {});
    std::string host = "127.0.0.1:" + std::to_string(server->Port());
    struct Case {
        std::vector<std::pair<const char*, const char*>> settings;
        const char* route; // "sendmail", "smtp" or "none"
    };
    const Case cases[] = {
        {{}, "smtp"},
        {{{"UseAppleMail", "1"}}, "none"},
        {{{"UseAppleMail", "0"}, {"UseSendMail", "1"}}, "sendmail"},
        {{{"UseSendMail", "1"}, {"UseSMTPHost", "1"}}, "sendmail"},
        {{{"UseSendMail", "0"}, {"UseSMTPHost", "1"}}, "smtp"},
        {{{"UseAppleMail", ""}, {"UseSendMail", ""}}, "smtp"},
    };
    for (const Case& c : cases) {
        LUserSettingDeleteSection("Email");
        SetEmail("MailSMTPHost", host.c_str());
        for (const auto& setting : c.settings)
            SetEmail(setting.first, setting.second);
        size_t sentBefore = StoredMessages(m_store + "-sendmail").size();
        size_t smtpBefore = StoredMessages(m_store + "-smtp").size();
        LEmailSendProcess job;
        job.recipients = "to@example.com";
        job.subject = "route";
        job.textBody = "body";
        job.SetFromAddress("from@example.com");
        RecordingProcess process;
        LProcessResult result = Process(process, job);
        size_t bySendMail = StoredMessages(m_store + "-sendmail").size() - sentBefore;
        size_t bySMTP = StoredMessages(m_store + "-smtp").size() - smtpBefore;
        std::string route = c.route;
        EXPECT_EQ(result, route == "none" ? kLProcessFailed : kLProcessDone) << process.error;
        EXPECT_EQ(bySendMail, route == "sendmail" ? 1u : 0u) << route;
        EXPECT_EQ(bySMTP, route == "smtp" ? 1u : 0u) << route;
        if (route == "none") {
            EXPECT_NE(process.error.find("メールクライアント"), std::string::npos);
        }
    }
}

TEST_F(EmailSendTest, SendMailGetsOneArgumentPerValueAndAnEncodedMessage) {
    SendMailStandIn sendmail(m_store, m_log);
    std::string pdf = Home().Path("見積書.pdf");
    std::string pdfBytes(70000, '\0');
    for (size_t i = 0; i < pdfBytes.size(); ++i)
        pdfBytes[i] = static_cast<char>(i * 7);
    WriteFile(pdf, pdfBytes);
    const char* attachments[] = {pdf.c_str()};
    std::string from = "a$b`c'd@example.com";
    std::string subject =
        "お見積りのご送付について（長い件名が複数の語に分かれることを確かめます）";
    LEmailSendProcessSendMail job;
    job.recipients = "to@example.com";
    job.fromAddress = from.c_str();
    job.subject = subject.c_str();
    job.textBody = "日本語の本文\r\n.\r\n";
    job.attachments = attachments;
    job.attachmentCount = 1;
    RecordingProcess process;
    ASSERT_EQ(Process(process, job), kLProcessDone) << process.error;
    auto messages = StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    std::string argv = ReadFile(messages[0] + "/argv.txt");
    EXPECT_EQ(argv, std::string("-f\0", 3) + from + std::string("\0-oi\0-t", 7));
    EXPECT_EQ(ReadFile(messages[0] + "/subject.txt"), subject);
    EXPECT_EQ(ReadFile(messages[0] + "/text.txt"), job.textBody)
        << "inside Base64 the body is kept";
    EXPECT_EQ(ReadFile(messages[0] + "/att-0-見積書.pdf"), pdfBytes);
    EXPECT_EQ(ReadFile(messages[0] + "/raw.eml").find('\r'), std::string::npos);
}

TEST_F(EmailSendTest, SendMailFailuresAreReported) {
    std::string missing = Home().Path("gone.pdf");
    const char* attachments[] = {missing.c_str()};
    struct Case {
        int exitCode;
        const char* subject;
        int attachmentCount;
        const char* errorPart;
        size_t runs;
    };
    const Case cases[] = {
        {3, "s", 0, "refused by stand-in", 1},
        {0, "s", 1, "gone.pdf", 0},
        {0, "s\r\nBcc: evil@example.com", 0, "件名", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string store = m_store + std::to_string(n++);
        SendMailStandIn sendmail(store, m_log, c.exitCode);
        LEmailSendProcessSendMail job;
        job.recipients = "to@example.com";
        job.fromAddress = "from@example.com";
        job.subject = c.subject;
        job.textBody = "b";
        job.attachments = attachments;
        job.attachmentCount = c.attachmentCount;
        RecordingProcess process;
        EXPECT_EQ(Process(process, job), kLProcessFailed);
        EXPECT_NE(process.error.find(c.errorPart), std::string::npos) << process.error;
        EXPECT_EQ(StoredMessages(store).size(), c.runs);
    }
}

// Sixteen attempts, the k-th retry at least k steps and the pause after the k-th
// failure, then the mail is dropped; a mail queued meanwhile goes at once.
TEST_F(EmailSendTest, BackgroundRetryScheduleAndOrder) {
    SetEmail("DefaultsSet", "1");
    SetEmail("UseSendMail", "1");
    constexpr unsigned kStep = 30, kPause = 10;
    LEmailBackgroundSetTiming({kStep, kPause, 60000, nullptr});
    {
        SendMailStandIn failing(m_store, m_log, 1);
        LSendEmailBackground("to@example.com", "failing", "from@example.com", "b", nullptr, 0,
                             false);
        ASSERT_TRUE(WaitFor([&] { return LoggedTimes(m_log).size() >= 16; })) << "16 attempts";
        std::this_thread::sleep_for(std::chrono::milliseconds(16 * kStep + 100));
    }
    std::vector<double> times = LoggedTimes(m_log);
    ASSERT_EQ(times.size(), 16u) << "dropped after the sixteenth failure";
    for (size_t k = 1; k < times.size(); ++k)
        EXPECT_GE((times[k] - times[k - 1]) * 1000, double(k * kStep + kPause)) << k;

    SendMailStandIn working(m_store + "-ok", m_log);
    LSendEmailBackground("to@example.com", "first", "from@example.com", "b", nullptr, 0, false);
    LSendEmailBackground("to@example.com", "second", "from@example.com", "b", nullptr, 0, false);
    ASSERT_TRUE(WaitFor([&] { return StoredMessages(m_store + "-ok").size() == 2; }))
        << "both mails stored";
    auto messages = StoredMessages(m_store + "-ok");
    EXPECT_EQ(ReadFile(messages[0] + "/subject.txt"), "first");
    EXPECT_EQ(ReadFile(messages[1] + "/subject.txt"), "second");
    EXPECT_TRUE(LSendEmailBackgroundStopNow()) << "nothing pending: the thread ended";
}

// Keeps the log lines passed on, each after its level ("E ", "W " or "I ").
class LogLines : public LLogServiceForward {
public:
    LogLines() { gLLog.SetServiceForward(this); }
    ~LogLines() override { gLLog.SetServiceForward(nullptr); }
    void Log(const char*, const char* text, int level) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_text += level == kLLogError ? "E " : level == kLLogWarning ? "W " : "I ";
        m_text += text;
        m_text += "\n";
    }
    // The lines that begin with start.
    size_t Count(const std::string& start) {
        std::istringstream lines(Text());
        size_t count = 0;
        for (std::string line; std::getline(lines, line);)
            count += line.rfind(start, 0) == 0;
        return count;
    }
    std::string Text() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
};

// One of three recipients refused for good, one for now: the message reaches the first
// once, the retry goes to the second alone, and the third's refusal is logged.
TEST_F(EmailSendTest, BackgroundRetriesOnlyTheRecipientsThatDidNotTakeTheMail) {
    SetEmail("DefaultsSet", "1");
    SetEmail("UseSendMail", "0");
    SetEmail("UseSMTPHost", "1");
    SetEmail("SendDirect", "0");
    LogLines log;
    auto server = StartSMTPServer(
        m_store, {"--reject", "later@example.com:450:1", "--reject", "never@example.com:550"});
    ASSERT_TRUE(server->IsRunning());
    SetEmail("MailSMTPHost", ("127.0.0.1:" + std::to_string(server->Port())).c_str());
    LEmailBackgroundSetTiming({30, 10, 60000, nullptr});
    LSendEmailBackground("first@example.com, never@example.com, later@example.com", "partly",
                         "from@example.com", "b", nullptr, 0, false);
    ASSERT_TRUE(WaitFor([&] { return StoredMessages(m_store).size() >= 2; })) << "two sends";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto messages = StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 2u) << "no third send";
    EXPECT_EQ(ReadFile(messages[0] + "/envelope.txt"),
              "from@example.com\nfirst@example.com\ntls=0 auth=\n");
    EXPECT_EQ(ReadFile(messages[1] + "/envelope.txt"),
              "from@example.com\nlater@example.com\ntls=0 auth=\n");
    std::string logged = log.Text();
    EXPECT_NE(logged.find("「never@example.com」はメールサーバーに恒久的に拒否された"),
              std::string::npos)
        << logged;
    LSendEmailBackgroundStopNow();
}

// Mails asked for from outside whose server refuses them (nothing listens on its port): each
// attempt logs one warning that says when the mail is tried again, the last one its drop;
// nothing logs an error, which would be mailed as an error report.
TEST_F(EmailSendTest, BackgroundFailuresLogOneWarningForEachAttempt) {
    SetEmail("DefaultsSet", "1");
    SetEmail("UseSendMail", "0");
    SetEmail("UseSMTPHost", "1");
    SetEmail("SendDirect", "0");
    SetEmail("MailSMTPHost", ("127.0.0.1:" + std::to_string(FreePort())).c_str());
    LogLines log;
    LEmailBackgroundSetTiming({30, 10, 60000, nullptr});
    for (const char* subject : {"lost 1", "lost 2", "lost 3"})
        LSendEmailBackground("to@example.com", subject, "from@example.com", "b", nullptr, 0, false);
    ASSERT_TRUE(WaitFor([&] { return log.Count("W 電子メールは送信されずに破棄されました") == 3; }))
        << log.Text();
    LSendEmailBackgroundStopNow();
    EXPECT_EQ(log.Count("W 電子メールを送信できませんでした"), 3u * 15u) << log.Text();
    EXPECT_EQ(log.Count("W 電子メールを送信できませんでした（1回目）"), 3u);
    EXPECT_EQ(log.Count("E "), 0u) << log.Text();
    std::istringstream lines(log.Text());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("W 電子メールを送信できませんでした", 0) == 0) {
            EXPECT_NE(line.find("分後にもう一度送信します"), std::string::npos) << line;
        }
    }
}

TEST_F(EmailSendTest, BackgroundDeletesFlaggedAttachmentsAfterSending) {
    SetEmail("DefaultsSet", "1");
    SetEmail("UseSendMail", "1");
    SendMailStandIn sendmail(m_store, m_log);
    std::string file = Home().Path("temp.pdf");
    WriteFile(file, "pdf");
    const char* attachments[] = {file.c_str()};
    LSendEmailBackground("to@example.com", "s", " from@example.com, other@example.com", "b",
                         attachments, 1, true);
    ASSERT_TRUE(WaitFor([&] { return access(file.c_str(), F_OK) != 0; })) << "attachment deleted";
    auto messages = StoredMessages(m_store);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadFile(messages[0] + "/att-0-temp.pdf"), "pdf");
    EXPECT_NE(ReadFile(messages[0] + "/argv.txt").find("from@example.com"), std::string::npos);
}

TEST_F(EmailSendTest, ErrorLinesAreMailedTogether) {
    SetEmail("DefaultsSet", "1");
    SetEmail("UseSendMail", "1");
    SetEmail("ReplyToEmail", "from@example.com");
    ASSERT_TRUE(LUserSettingSetString("EmailErrors", "On", "1"));
    ASSERT_TRUE(LUserSettingSetString("EmailErrors", "Email", "admin@example.com"));
    ASSERT_TRUE(LUserSettingSetString("EmailErrors", "DelayAfterError", "1"));
    SendMailStandIn sendmail(m_store, m_log);
    LEmailErrorsEngine engine;
    LEmailErrorsError("first problem");
    LEmailErrorsError("second problem");
    ASSERT_TRUE(WaitFor([&] { return StoredMessages(m_store).size() == 1; })) << "the error mail";
    std::string text = ReadFile(StoredMessages(m_store)[0] + "/text.txt");
    EXPECT_NE(text.find("first problem\r\nsecond problem"), std::string::npos) << text;
    EXPECT_EQ(ReadFile(StoredMessages(m_store)[0] + "/subject.txt"),
              "Tallion 請求書作成ソフト エラー");
    LEmailErrorsError("within the quiet period");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(StoredMessages(m_store).size(), 1u);
}

TEST_F(EmailSendTest, FirstRunDefaults) {
    LEmail::CheckInstallDefaults();
    char value[kLFixedBufferSize];
    LUserSettingGetString("Email", "DefaultsSet", "", value);
    EXPECT_STREQ(value, "1");
    LUserSettingGetString("Email", "UseSMTPHost", "", value);
    EXPECT_STREQ(value, "0") << "no mail client server here: direct delivery";
    // Done once: a changed setting stays.
    SetEmail("MailSMTPHost", "mail.example.com");
    LEmail::CheckInstallDefaults();
    LUserSettingGetString("Email", "MailSMTPHost", "", value);
    EXPECT_STREQ(value, "mail.example.com");
    // "0" asks for the defaults again.
    SetEmail("DefaultsSet", "0");
    LEmail::CheckInstallDefaults();
    LUserSettingGetString("Email", "MailSMTPHost", "", value);
    EXPECT_STREQ(value, "");
    EXPECT_FALSE(LEmail::SendSettingsDialog(nullptr));
    EXPECT_FALSE(LFax::OpenSettingsDialog(nullptr));
}

} // namespace
