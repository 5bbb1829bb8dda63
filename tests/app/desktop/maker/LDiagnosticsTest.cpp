/*
 * Checks what happens after a run that was killed or crashed: which questions the user gets, and
 * that a report leaves the machine only on consent. WriteReport and LeaveLockFile plant the traces
 * of such a run, then the start-up diagnostics or the crash handler is run through the kit. One
 * local server plays both the product site and the upload host, while a script in place of
 * xdg-open logs the address to be opened. The tests judge the outcome from that log, the server's
 * request log and whether the report file still exists. A separate fixture shows the same two
 * questions in real message boxes, answered by a timer.
 */
#include "app/desktop/LDiagnostics.h"

#include "llib/gen/LUserSettings.h"
#include "llib/platform/LCrashCatcher.h"
#include "llib/platform/LHangDetector.h"
#include "llib/platform/LMakerServices.h"
#include "llib/qt/LGuiQuestions.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/llib/net/NetTestPeers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using tallion_test::ScopedVariable;

// Pieces of the two questions' texts, by which the kit finds the question to answer. The Screens
// test also uses the second one to tell the two boxes apart.
constexpr const char* kHangText = "前回Tallionを実行した際に";
constexpr const char* kReportText = "Tallionが異常終了しました。";

// A file that does not exist reads as an empty string, and the tests rely on this for "nothing
// opened" and "nothing requested".
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A report of this program, as the crash catcher writes it, with a customer's name in a
// line the catcher never writes: whatever is sent must not carry it.
std::string WriteReport() {
    char folder[kLFixedBufferSize];
    LCrashReportsFolder(folder);
    char executable[PATH_MAX] = {};
    // readlink adds no terminator. The zeroed buffer and the one byte held back keep the path a
    // valid string.
    readlink("/proc/self/exe", executable, sizeof executable - 1);
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char date[64];
    strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S +0900", &local);
    // The name is fixed, so a second call writes the same path anew rather than adding another
    // report.
    const std::string path = std::string(folder) + "/Tallion_test.crash";
    std::ofstream(path) << "Process:         Tallion [42]\nPath:            " << executable
                        << "\nIdentifier:      jp.tev.tallion\nVersion:         10.24\n"
                        << "Date/Time:       " << date << "\nNote: 山田商事\n";
    return path;
}
// The lock file of a run that was killed a moment ago.
void LeaveLockFile() {
    // The file is 16 bytes in the machine's byte order: the seconds, then the milliseconds of the
    // same moment cut to 32 bits but stored in 8 bytes. For 1700000000 seconds and no
    // microseconds, 1700000000000 modulo 2^32 gives 3487918080. The detector's path must be set
    // before this is called.
    timeval now{};
    gettimeofday(&now, nullptr);
    const int64_t seconds = now.tv_sec - 60;
    const uint64_t milliseconds = uint32_t(uint64_t(seconds) * 1000 + uint64_t(now.tv_usec / 1000));
    std::string bytes(16, '\0');
    memcpy(&bytes[0], &seconds, 8);
    memcpy(&bytes[8], &milliseconds, 8);
    std::ofstream(gLHangDetector.GetPath(), std::ios::binary) << bytes;
}
// Notes the details of each alert and hands the question on to the kit.
class DetailsRecorder : public LGuiQuestionAsker {
public:
    // Puts itself in front of the asker in force and puts that one back at the end, so it must be
    // created after the kit's asker is installed and destroyed before that asker goes.
    DetailsRecorder() : m_next(LGuiGetQuestionAsker()) { LGuiSetQuestionAsker(this); }
    ~DetailsRecorder() override { LGuiSetQuestionAsker(m_next); }
    LGuiAnswer Ask(LMacWindow* parent, const LGuiQuestion& question) override {
        // An empty text is noted too, so the index in details matches the order of the questions
        // asked since the recorder was created.
        details.emplace_back(question.details.c_str());
        return m_next->Ask(parent, question);
    }
    std::vector<std::string> details;

private:
    // Borrowed, not owned.
    LGuiQuestionAsker* m_next;
};

class DiagnosticsTest : public tallion_test::DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        // In this test's caches folder.
        gLHangDetector.SetPath("");
        const std::string bin = Home().Path("bin");
        fs::create_directories(bin);
        // The link bears the name of the system's opener and its folder comes first in PATH below,
        // so opening an address runs the script instead of a real browser.
        ASSERT_EQ(symlink(net_test::PeerScript("xdg_open.py").c_str(), (bin + "/xdg-open").c_str()),
                  0);
        m_browserLog = Home().Path("browser.log");
        m_path = std::make_unique<ScopedVariable>("PATH", (bin + ":/usr/bin:/bin").c_str());
        // The script is a separate process, so it gets the name of its log through the
        // environment.
        m_log = std::make_unique<ScopedVariable>("TALLION_TEST_BROWSER_LOG", m_browserLog.c_str());
        m_idle = std::make_unique<ScopedVariable>("TALLION_TEST_BROWSER", "idle");
        m_site = Home().Path("site");
        fs::create_directories(m_site);
        m_server.reset(net_test::StartHTTPServer(net_test::TestCertificates().server, 0, m_site));
        ASSERT_TRUE(m_server->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        LUserSettingSetString(kLMakerServicesSection, "FirstSite", host.c_str());
        LUserSettingSetString(kLMakerServicesSection, "CrashUploadHost", host.c_str());
        // Short waits keep the tests quick. They are set for the whole process, not for this
        // fixture, so TearDown sets 30, 2000 and 600 again.
        LDiagnosticsSetWaits(1, 0, 0);
    }
    void TearDown() override {
        LDiagnosticsSetWaits(30, 2000, 600);
        // The detector's file lies in the temporary home, so the detector is ended before the base
        // class is torn down.
        gLHangDetector.Destroy();
        m_server.reset();
        m_idle.reset();
        m_log.reset();
        m_path.reset();
        DesktopTest::TearDown();
    }

    // Looks for the log every 10 ms until it exists or the time is up, and returns an empty string
    // in the latter case. The log is not cleared between calls, so once an address has been logged
    // a later call returns at once.
    std::string Opened(int waitMs = 60000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!fs::exists(m_browserLog) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadAll(m_browserLog);
    }
    std::string Requests() const { return ReadAll(m_site + "/requests.log"); }

    std::string m_browserLog, m_site;
    std::unique_ptr<ScopedVariable> m_path, m_log, m_idle;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

TEST_F(DiagnosticsTest, AfterAKilledRunTheUserIsAskedAndTheReportGoesOnlyOnConsent) {
    // Two clean starts ask nothing.
    for (int run = 0; run < 2; ++run) {
        Kit().Run([] { LMainWindowDiagnosticsStart(); });
        EXPECT_TRUE(Kit().Questions().empty());
        // Ends the run in the orderly way, so that the next start finds no trace of a killed one.
        gLHangDetector.Destroy();
    }
    // "その他": nothing more, nothing sent, and the file is gone.
    LeaveLockFile();
    Kit().Answer(kHangText, "その他");
    Kit().Run([] { LMainWindowDiagnosticsStart(); });
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Kit().Questions()[0].caption, "異常終了が検出されました");
    EXPECT_EQ(Kit().Questions()[0].choices, (std::vector<std::string>{"クラッシュ", "その他"}));
    gLHangDetector.Destroy();

    // "クラッシュ", then "バグを報告": the report shown is the one sent, once.
    const std::string report = WriteReport();
    // Read before the start, because the file is deleted once the report has been sent.
    const std::string shown = ReadAll(report);
    LeaveLockFile();
    Kit().Answer(kHangText, "クラッシュ");
    Kit().Answer(kReportText, "バグを報告");
    DetailsRecorder recorder;
    Kit().Run([] { LMainWindowDiagnosticsStart(); });
    // One question from the first part and two from this one. The recorder came later and so has
    // only the last two.
    ASSERT_EQ(Kit().Questions().size(), 3u);
    ASSERT_EQ(recorder.details.size(), 2u);
    EXPECT_EQ(recorder.details[0], "");
    EXPECT_EQ(recorder.details[1], shown);
    EXPECT_EQ(Kit().Questions()[2].choices, (std::vector<std::string>{"バグを報告", "いいえ"}));
    const std::string opened = Opened();
    // rfind with position 0 looks only at the start of the string, so this checks a prefix. The
    // rest of the address varies from run to run.
    EXPECT_EQ(opened.rfind("https://127.0.0.1:" + std::to_string(m_server->Port()) +
                               "/software/jp/bug.html?software=Tallion&version=10.24&lang=jp"
                               "&xi=AbTermOrHang-Linux",
                           0),
              0u)
        << opened;
    EXPECT_NE(opened.find("&data=dump%3DLinux_Tallion_"), std::string::npos) << opened;
    // These are the percent-encoded UTF-8 bytes of the first two characters of the name in the
    // report's Note line. The user is shown that line, but it must not appear in the address.
    EXPECT_EQ(opened.find("%E5%B1%B1%E7%94%B0"), std::string::npos) << opened;
    // The upload must be the first request in the log, and the search from position 1 shows that
    // no second one follows.
    EXPECT_EQ(Requests().find("POST /minidumpupload "), 0u) << Requests();
    EXPECT_EQ(Requests().find("POST", 1), std::string::npos) << Requests();
    EXPECT_FALSE(fs::exists(report));
}

TEST_F(DiagnosticsTest, TheCrashHandlerSendsNothingUnlessTheUserAsks) {
    const std::string report = WriteReport();
    Kit().Answer(kReportText, "いいえ");
    {
        // The recorder lives only in this block, so the kit's own asker is back in place for the
        // later questions.
        DetailsRecorder recorder;
        EXPECT_EQ(Kit().Run([] { return LDebugCrashHandlerBugReport(); }), 0);
        ASSERT_EQ(recorder.details.size(), 1u);
        EXPECT_NE(recorder.details[0].find("Note: 山田商事"), std::string::npos);
    }
    ASSERT_EQ(Kit().Questions().size(), 1u);
    EXPECT_EQ(Opened(300), "");
    EXPECT_EQ(Requests(), "");
    // Declining keeps the report, and the next call asks about the same file again.
    EXPECT_TRUE(fs::exists(report));

    Kit().Answer(kReportText, "バグを報告");
    Kit().Run([] { LDebugCrashHandlerBugReport(); });
    EXPECT_NE(Opened().find("/software/jp/bug.html?"), std::string::npos);
    EXPECT_EQ(Requests().find("POST /minidumpupload "), 0u) << Requests();
    EXPECT_FALSE(fs::exists(report));

    // Without the upload host nothing is uploaded and the report stays.
    const std::string kept = WriteReport();
    LUserSettingSetString(kLMakerServicesSection, "CrashUploadHost", "");
    Kit().Answer(kReportText, "バグを報告");
    Kit().Run([] { LDebugCrashHandlerBugReport(); });
    // The log still holds the upload from before at position 0. Searching from position 1 finds
    // only a further one.
    EXPECT_EQ(Requests().find("POST", 1), std::string::npos) << Requests();
    EXPECT_TRUE(fs::exists(kept));
}

// The real alerts, without the kit, which would take them for windows of another program.
class DiagnosticsScreensTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        gLHangDetector.SetPath("");
    }
    void TearDown() override {
        gLHangDetector.Destroy();
        TestWithTemporaryHome::TearDown();
    }
    // Returns an empty string when the folder variable is unset or empty. Otherwise the folder
    // "shots" and the name "hang_question" give "shots/hang_question.png".
    static std::string ScreenshotPath(const std::string& name) {
        const char* folder = getenv("TALLION_SCREENSHOT_DIR");
        return folder && *folder ? std::string(folder) + "/" + name + ".png" : std::string();
    }
};

// The two questions as the user sees them, the report's text unfolded, grabbed for review.
TEST_F(DiagnosticsScreensTest, Screens) {
    LDiagnosticsSetWaits(1, 0, 0);
    WriteReport();
    LeaveLockFile();
    LGuiQuestionAsker* kit = LGuiGetQuestionAsker();
    LGuiSetQuestionAsker(nullptr);
    int shown = 0;
    // Acts as the user while the call below is blocked in a message box. It looks for a box every
    // 20 ms, takes its picture and presses a button. It refers to itself and to local variables,
    // so no timer may be left pending when the test returns.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(20, answer);
            return;
        }
        ++shown;
        const bool report = box->text().contains(QString::fromUtf8(kReportText));
        if (report) {
            // The action button that neither reports the bug nor declines is the one that unfolds
            // the details. It is pressed first so that the report's text is in the picture.
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::ActionRole &&
                    !button->text().contains(QString::fromUtf8("バグ")) &&
                    !button->text().contains(QString::fromUtf8("いいえ")))
                    button->click();
        }
        // Unfolding changes the layout, so the size is adjusted and pending events are handled
        // before the grab.
        box->adjustSize();
        QApplication::processEvents();
        if (const std::string path = ScreenshotPath(report ? "report_question" : "hang_question");
            !path.empty())
            box->grab().save(QString::fromStdString(path));
        // Choosing the crash answer in the first box is what brings up the second, and declining
        // there ends the sequence without sending anything. This happens even when no pictures are
        // wanted.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QString::fromUtf8(report ? "いいえ" : "クラッシュ"))
                button->click();
        // Only the first box is followed by another, so after the report question no timer is set
        // again.
        if (!report)
            QTimer::singleShot(20, answer);
    };
    // Must be set before the diagnostics start, which does not return until its boxes are
    // answered. The timer fires in the event loop of the box.
    QTimer::singleShot(20, answer);
    LMainWindowDiagnosticsStart();
    LGuiSetQuestionAsker(kit);
    LDiagnosticsSetWaits(30, 2000, 600);
    EXPECT_EQ(shown, 2);
}

} // namespace
