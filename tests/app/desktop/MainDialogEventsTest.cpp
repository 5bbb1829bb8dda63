// Handed-over commands, notifications of the sync threads and the seventh-run offer.
#include "MainDialogTestSupport.h"

#include "llib/gen/LFile.h"

#include "tests/llib/platform/PlatformStandIns.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace tallion_test {
namespace {

// These tests feed the window events that come from outside its own menus: command lines handed
// over by another start, notifications of the sync threads and a timer. Run builds an argument
// array, passes it to EvAPICommand and returns both the result and the reply text. Notifications
// are passed in directly on the test's thread, so their effect on the status bar, info bar and
// questions can be read straight after the call. Start-up questions are cleared first so that
// counts begin at zero.
class MainDialogEventsTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        Start();
        asker.questions.clear();
    }
    // The arguments are taken by value because the window receives writable char pointers into
    // them; they stay valid until Run returns.
    int Run(std::vector<std::string> arguments, std::string& reply) {
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        std::vector<char> buffer(8200);
        int result = window->EvAPICommand(int(argv.size()), argv.data(), buffer.data());
        // The reply is read as a zero-terminated string, so what lies behind the terminator in the
        // buffer does not matter.
        reply = buffer.data();
        return result;
    }
    static bool Exists(const std::string& path) {
        struct stat status;
        // lstat looks at the path itself, so even a symbolic link with a missing target would
        // count as existing.
        return lstat(path.c_str(), &status) == 0;
    }
};

TEST_F(MainDialogEventsTest, HandedOverCommandsReplyAndDeleteNothingNotImported) {
    const std::string file = Home().Path("invoice.xml");
    // The file exists but holds no usable invoice, so the import fails although the path is good.
    std::ofstream(file) << "<invoice/>";
    struct Case {
        std::vector<std::string> arguments;
        int result;
        std::string reply;
        size_t questions;
    };
    // The reply names the file, so it has to be built from the path of this run's home folder.
    const std::string refused = "インポートできませんでした： " + file;
    // A reply of "OK" goes with 0 and a failure with -1. In the second case the failed order
    // import asks its question first, and the unknown switch then supplies the reply, so one
    // question and a different message come together. In the third case nothing was imported, so
    // no question appears.
    const Case cases[] = {
        {{"--createinvoice", file, "--deleteimportfile"}, -1, refused, 1},
        {{"--createorder", file, "-bogus"}, -1, "不明なコマンド： -bogus", 1},
        {{"-bogus", "--deleteimportfile"}, -1, "不明なコマンド： -bogus", 0},
        {{"--deleteimportfile"}, 0, "OK", 0},
        // A switch without its path is an unknown command; nothing past the list is read.
        {{"--createinvoice"}, -1, "不明なコマンド： --createinvoice", 0},
        {{"--deleteimportfile", "--createorder"}, -1, "不明なコマンド： --createorder", 0},
    };
    for (const Case& c : cases) {
        asker.questions.clear();
        std::string reply;
        EXPECT_EQ(Run(c.arguments, reply), c.result) << c.arguments[0];
        EXPECT_EQ(reply, c.reply) << c.arguments[0];
        EXPECT_EQ(asker.questions.size(), c.questions) << c.arguments[0];
        // Checked after every case: asking for deletion must not remove a file whose import failed
        // or never took place.
        EXPECT_TRUE(Exists(file));
    }
}

TEST_F(MainDialogEventsTest, StartUpArgumentsRunAsHandedOverCommands) {
    std::string program = "tallion", command = "--createinvoice", path = Home().Path("x.xml");
    char* argv[] = {program.data(), command.data(), path.data(), nullptr};
    // A count of 1 covers only the program name, so nothing runs even though the array holds more
    // entries.
    window->EvRunArguments(argv, 1);
    EXPECT_TRUE(asker.questions.empty());
    // With a count of 3 the switch and its path are used. The file was never created, so the
    // import fails and asks once.
    window->EvRunArguments(argv, 3);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].caption, "請求書のインポートエラーです");
}

TEST_F(MainDialogEventsTest, SyncNotificationsReachTheStatusBarAndTheSignal) {
    window->EvQueuedNotifyData(501, nullptr, 0);
    EXPECT_STREQ(window->GetPart(2).text, "同期中");
    window->EvQueuedNotifyData(502, nullptr, 0);
    EXPECT_STREQ(window->GetPart(2).text, "同期されていません");
    // Neither syncing nor failing to sync may release those waiting for the first sync; only 500
    // does so below.
    EXPECT_FALSE(window->soInitialSync.IsSignaled());
    window->EvQueuedNotifyData(500, nullptr, 0);
    EXPECT_STREQ(window->GetPart(2).text, "同期済み");
    EXPECT_TRUE(window->soInitialSync.IsSignaled());
    // Unknown types are ignored.
    window->EvQueuedNotifyData(999, "x", 1);
    // An unknown type is tried on the engine's entry as well as the queued one.
    window->EvEngineNotify(999, nullptr, 0);
    EXPECT_TRUE(asker.questions.empty());
}

TEST_F(MainDialogEventsTest, ALongSyncErrorIsShownWhole) {
    // Two errors joined by the inventory sync, together past 259 bytes.
    const std::string first = "在庫の同期に失敗しました：" + std::string(200, 'a');
    const std::string second = "サーバーに接続できませんでした（二つ目のエラー）";
    const std::string notice = first + "\n" + second;
    // Guards the test's own input: in UTF-8 the first part takes 39 + 200 bytes, the line break 1
    // and the second part 72, together 312.
    ASSERT_GT(notice.size(), 259u);
    // The length includes the closing zero byte, so the receiver gets a complete string.
    window->EvQueuedNotifyData(400, notice.c_str(), notice.size() + 1);
    ASSERT_TRUE(window->infoBar.IsVisible());
    EXPECT_EQ(std::string(window->infoBar.GetMessageText()), notice);
}

TEST_F(MainDialogEventsTest, LoginFailureOffersARetry) {
    // Row 1 is "キャンセル", so the retry is offered but declined, and the status bar is then expected
    // to have two parts.
    asker.script = {1};
    window->EvQueuedNotifyData(503, nullptr, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].caption, "ログインに失敗しました");
    EXPECT_EQ(asker.questions[0].choices, (std::vector<std::string>{"再試行", "キャンセル"}));
    EXPECT_EQ(window->GetPartCount(), 2);
}

TEST_F(MainDialogEventsTest, SeventhRunOfferAppearsInTheInfoBar) {
    LUserSettingSetString("Settings", "Runs", "14");
    // 14 is two times seven, so the offer is due, and the timer event is sent by hand instead of
    // waiting for it.
    window->EvTimer(kMainTimerSeventhRunOffer);
    ASSERT_TRUE(window->infoBar.IsVisible());
    EXPECT_STREQ(window->infoBar.GetButton(0).text, "Tallion 会計ソフト");
    EXPECT_EQ(window->infoBar.GetButton(0).command, 1101);
    // Offered once per multiple of seven.
    window->infoBar.Hide();
    // Runs is still 14, so the same multiple must not bring the offer a second time.
    window->EvTimer(kMainTimerSeventhRunOffer);
    EXPECT_FALSE(window->infoBar.IsVisible());
    // Not offered once the user set the accounting program up.
    const std::string program = Home().Path("bin/accounting");
    platform_test::WriteStandIn(program, Home().Path("started"));
    ASSERT_TRUE(LUserSettingSetString("Companions", "TallionAccounting", program.c_str()));
    // 21 is the next multiple and has not been offered yet, so only the program set up above can
    // keep the bar hidden.
    LUserSettingSetString("Settings", "Runs", "21");
    window->EvTimer(kMainTimerSeventhRunOffer);
    EXPECT_FALSE(window->infoBar.IsVisible());
}

} // namespace
} // namespace tallion_test
