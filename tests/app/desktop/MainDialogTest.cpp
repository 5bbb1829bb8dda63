// The main window's start-up over real business folders, its layout, its threads and
// quitting with and without the service's agent running.
#include "MainDialogTestSupport.h"

#include "app/desktop/LMultipleBusinessDlg.h"
#include "app/desktop/LServiceAgent.h"
#include "app/desktop/MainDialogTables.h"
#include "app/net/LFileStoreSyncThread.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LToolBar.h"
#include "llib/unix/LPipeLock.h"

#include <gtest/gtest.h>

#include <QString>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the real main window in a temporary home and compares what it shows, stores and starts with
// what the folders and settings call for. Most cases write records or user settings first, then
// call Start(), which expects InitApplication() to succeed and lets the event loop settle. A
// second start in the same test needs Close() before it, so that the old window is gone and new
// settings count. Questions go to the fixture's asker, which answers from a script; dialogs are
// closed by its event filter unless OnShown gets to them first.
extern char** environ;

namespace tallion_test {
namespace {

// Serves as both user and group id, first when the home folder is handed over and again when the
// death test's child gives up root.
constexpr uid_t kNobody = 65534;

// A symbolic link counts by itself, even when its target is gone, because lstat does not follow
// it. Every failure of lstat reads as absent, not just a missing file.
bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// What the window shows of a business right after start: hidden list items, the to-do
// topic, dimmed blocks in both layouts and the hint of the next refresh.
TEST_F(MainDialogTest, StartShowsWhatTheBusinessHolds) {
    // One row of the table: make fills the folder before the start, and the other members are what
    // the window must show afterwards. The sets hold command numbers, so a failure prints the item
    // and not its position.
    struct Fixture {
        const char* name;
        std::function<void()> make;
        std::set<int> hiddenListItems;
        bool firstInvoiceOffered;
        std::set<int> dimmed;
        std::string hintButton;
    };
    // Every list item checked below. A row names only those it expects hidden; each of the others
    // must be visible, so a number missing from this set is not checked at all.
    const std::set<int> lists = {1301, 1302, 1303, 1305, 1307, 1308};
    // The blocks dimmed in an empty business. The other rows spell out what stays dimmed: one
    // quote draft lifts only 1302, while one invoice lifts 1003, 1201, 1212 and 1301.
    const std::set<int> dimmable = {1003, 1201, 1212, 1301, 1302, 1304, 1309, 1311};
    // Keys run from K0 to K(count - 1), so a count of 10 writes K0 to K9 as ten separate records.
    auto records = [this](const char* list, int count) {
        for (int i = 0; i < count; ++i)
            MakeRecord(list, (std::string("K") + std::to_string(i)).c_str(), {{"Total", "1"}});
    };
    const Fixture fixtures[] = {
        {"empty business", [] {}, lists, true, dimmable, "ロゴ画像を設定"},
        {"only quote drafts",
         [&] { records("QuotesDrafts", 1); },
         {1301, 1303, 1305, 1307, 1308},
         true,
         {1003, 1201, 1212, 1301, 1304, 1309, 1311},
         "ロゴ画像を設定"},
        {"one invoice",
         [&] { records("Invoices", 1); },
         {1302, 1303, 1305, 1307, 1308},
         false,
         {1302, 1304, 1309, 1311},
         "ロゴ画像を設定"},
        {"10 items",
         [&] {
             // Ten items change neither the lists nor the blocks; only the hint differs. LogoImage
             // is set because the rows without it expect the logo hint instead.
             records("Items", 10);
             SetOption("Company", "LogoImage", "1");
         },
         lists, true, dimmable, "Tallion 在庫管理"},
        {"30 invoices",
         [&] {
             // The same lists and blocks as with one invoice, so the number of invoices shows only
             // in the hint.
             records("Invoices", 30);
             SetOption("Company", "LogoImage", "1");
         },
         {1302, 1303, 1305, 1307, 1308},
         false,
         {1302, 1304, 1309, 1311},
         "バックアップ"},
    };
    for (const Fixture& fixture : fixtures) {
        SCOPED_TRACE(fixture.name);
        // The test framework has already run SetUp once, so each round first undoes the last one
        // and then prepares the fixture anew. Without this the records of one row would still
        // count in the next.
        TearDown();
        SetUp();
        fixture.make();
        Start();
        for (int item : lists)
            EXPECT_EQ(ItemVisible(item), !fixture.hiddenListItems.count(item)) << item;
        // The offer of a first invoice goes away with the first recorded invoice; a quote draft or
        // items leave it in place.
        EXPECT_EQ(ItemVisible(1013), fixture.firstInvoiceOffered);
        EXPECT_TRUE(window->explorerBar.GetTopic(0)->bVisible);
        // The reports beyond the first three wait for "その他...".
        EXPECT_TRUE(ItemVisible(1201) && ItemVisible(1210));
        EXPECT_FALSE(ItemVisible(1203) || ItemVisible(1214));
        std::set<int> dimmed;
        // Each row has one block in the wide layout and one in the narrow, and both must be dimmed
        // alike. The null checks end the test before the pointers are used.
        for (int row = 0; row < kMainDialogDiagramBlocks; ++row) {
            ASSERT_NE(window->wideBlocks[row], nullptr);
            ASSERT_NE(window->narrowBlocks[row], nullptr);
            EXPECT_EQ(window->wideBlocks[row]->bDimmed, window->narrowBlocks[row]->bDimmed);
            if (window->wideBlocks[row]->bDimmed)
                dimmed.insert(window->wideBlocks[row]->command);
        }
        // Comparing whole sets catches a block dimmed by mistake as well as one that should be
        // dimmed and is not.
        EXPECT_EQ(dimmed, fixture.dimmed);
        window->UpdateInfoBar();
        ASSERT_TRUE(window->infoBar.IsVisible());
        EXPECT_EQ(window->infoBar.GetButton(0).text, fixture.hintButton);
        Close();
    }
}

TEST_F(MainDialogTest, BackupReminderAfterThirtyDays) {
    // The clock is fixed, so the backup is exactly 31 days old: 31 * 86400 = 2678400 seconds
    // before now. The second start uses 29 days, which puts the two cases on either side of the
    // limit.
    LUserSettingSetString("Setting", "LastBackup",
                          std::to_string(kMainTestNow - 31 * 86400).c_str());
    Start();
    EXPECT_TRUE(ItemVisible(1407));
    Close();
    LUserSettingSetString("Setting", "LastBackup",
                          std::to_string(kMainTestNow - 29 * 86400).c_str());
    Start();
    EXPECT_FALSE(ItemVisible(1407));
}

TEST_F(MainDialogTest, FirstStartKeepsABusinessThatHoldsFiles) {
    MakeRecord("Invoices", "INV1", {{"Total", "1000"}});
    MakeRecord("Misc", "Company", {{"Name", "山田商店"}});
    const std::string stray = SharedFolder() + "/devices.dat";
    std::ofstream(stray) << "x";
    // SetUp marks the first start as done; deleting the mark makes the next start a first one,
    // over a folder that already holds records and a foreign file.
    LUserSettingDeleteItem("Settings", "FirstRun");

    Start();

    EXPECT_EQ(Field("Invoices", "INV1", "Total"), "1000");
    EXPECT_EQ(Field("Misc", "Company", "Name"), "山田商店");
    EXPECT_TRUE(Exists(stray));
    char firstRun[kLFixedBufferSize] = {};
    // The default is empty, so a "1" here can only have been written by the start itself.
    _LUserSettingGetString("Settings", "FirstRun", "", firstRun);
    EXPECT_STREQ(firstRun, "1");
}

// Callback of nftw: a result other than 0 stops the walk and becomes nftw's own result, so the
// caller's single check covers every file. lchown changes a link itself and leaves its target
// alone.
int GiveToUser(const char* path, const struct stat*, int, struct FTW*) {
    return lchown(path, kNobody, kNobody);
}

// The list names other users; the real user decides, not LOGNAME. Root, an administrator,
// is let in; another user gets the alert and the program ends before any thread starts.
TEST_F(MainDialogTest, ARefusedUserQuitsBeforeAnythingStarts) {
    if (getuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    SetOption("Options", "AllowAdministratorsAndUsers", "1");
    SetOption("Options", "AllowedUsersList", "tanaka, suzuki");
    // tanaka is on the list. If the check went by LOGNAME, the refused user below would be let in
    // and the test would fail.
    ScopedVariable logname("LOGNAME", "tanaka");
    {
        // The block ends this window before the folder changes hands and the child process is
        // forked.
        MainDialog administrator;
        EXPECT_TRUE(administrator.InitApplication());
    }
    // After this the child can still use the home once it is no longer root. FTW_PHYS keeps the
    // walk from following links out of the folder; 16 limits the directories held open at once.
    ASSERT_EQ(nftw(Home().Root().c_str(), GiveToUser, 16, FTW_PHYS), 0);
    // The fast style forks and goes straight on in the child, which therefore has this test's
    // home, settings and asker as they stand.
    GTEST_FLAG_SET(death_test_style, "fast");
    // Groups are given up before the user id, since afterwards the right to change them is gone.
    // The child checks everything itself, because questions recorded in its copy of asker never
    // reach the parent. It leaves with 2 if it could not change user, 1 if a check failed and 0 if
    // all held; _exit skips the exit handlers inherited from the parent.
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                setresuid(kNobody, kNobody, kNobody) != 0)
                _exit(2);
            MainDialog refused;
            const bool started = refused.InitApplication();
            const bool quiet = !MainDialog::templatesPreviewLoadThread.IsRunning() &&
                               !gFileStoreSyncThread.IsRunning() && asker.questions.size() == 1 &&
                               asker.questions[0].caption == "アクセスが拒否されました";
            _exit(!started && quiet ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainDialogTest, EveryBusinessFolderGetsItsMiscFolderAndKeepsItsFiles) {
    const std::string second = SharedFolder() + "/MultiBus/2";
    LFile::CreateFolderTree(second.c_str());
    std::ofstream(second + "/devices.dat") << "keep";
    // A folder under MultiBus whose name starts with a dot is not taken for a business, so it must
    // get no Misc folder.
    LFile::CreateFolderTree((SharedFolder() + "/MultiBus/.hidden").c_str());

    Start();

    EXPECT_TRUE(LFile::IsFolder((second + "/Misc").c_str()));
    EXPECT_TRUE(Exists(second + "/devices.dat"));
    EXPECT_FALSE(Exists(SharedFolder() + "/MultiBus/.hidden/Misc"));
    EXPECT_TRUE(LFile::IsFolder((SharedFolder() + "/Misc").c_str()));
}

TEST_F(MainDialogTest, RemembersTheWorkingFolderOnlyWhenItExists) {
    const std::string second = SharedFolder() + "/MultiBus/2";
    LFile::CreateFolderTree(second.c_str());
    {
        // Named, so that it does not start the quick-start wizard.
        LProfile business;
        business.SetDatabaseName(second.c_str());
        LRecord company;
        LOptionRecordOpen(business, company, "Company");
        company.SetString("Name", "支店");
    }
    LUserSettingSetString("MultipleBusiness", "WorkingFolder", second.c_str());
    Start();
    // rfind with position 0 matches only at the start, so the name must begin with the folder but
    // may go on after it.
    EXPECT_EQ(std::string(window->GetProfile().GetDatabaseName()).rfind(second, 0), 0u);
    Close();

    // This folder is never created. The window must then open a business outside MultiBus instead
    // of making the missing one.
    LUserSettingSetString("MultipleBusiness", "WorkingFolder", (second + "-gone").c_str());
    Start();
    EXPECT_EQ(std::string(window->GetProfile().GetDatabaseName()).find("MultiBus"),
              std::string::npos);
}

// Acts on the first window of the caption as it shows, before the test's closer does.
class OnShown : public QObject {
public:
    // Qt calls the filter installed last first. This one therefore sees the window before the
    // fixture's closer, installed in SetUp, and queues its step ahead of the closing.
    OnShown(const char* caption, std::function<void(LMacWindow&)> act)
        : caption(caption), act(std::move(act)) {
        qApp->installEventFilter(this);
    }
    ~OnShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only the first matching window counts; later ones pass untouched. False is returned in
        // either case, so the event goes on to the closer and to the window.
        if (acted || event->type() != QEvent::Show || !widget || !widget->isWindow() ||
            widget->windowTitle().toStdString() != caption)
            return false;
        // Turns true when the window shows, not when act runs; tests read it to learn that the
        // command reached its dialog.
        acted = true;
        // The step waits until the show event is over. By then the widget may be gone, which
        // leaves the pointer null and act uncalled. The lambda also uses this object, so the
        // caller must let the event loop run before the object goes out of scope.
        QPointer<QWidget> target(widget);
        QTimer::singleShot(0, widget, [this, target] {
            auto* impl = dynamic_cast<LCocoaWindowImpl*>(target.data());
            if (impl && impl->GetManager() && impl->GetManager()->GetLlibWindow())
                act(*impl->GetManager()->GetLlibWindow());
        });
        return false;
    }
    std::string caption;
    std::function<void(LMacWindow&)> act;
    bool acted = false;
};

TEST_F(MainDialogTest, ChoosingAnotherBusinessIsWhereTheNextStartOpens) {
    const std::string second = SharedFolder() + "/MultiBus/1";
    LFile::CreateFolderTree(second.c_str());
    {
        LProfile business;
        business.SetDatabaseName(second.c_str());
        LRecord company;
        LOptionRecordOpen(business, company, "Company");
        company.SetString("Name", "支店");
    }
    // Goes the user's way: open the dialog from the status bar, select the row by business name
    // and confirm. Settle runs while chooser still exists, as its queued step needs it.
    auto choose = [this](const char* name) {
        OnShown chooser("複数の会社", [name](LMacWindow& dialog) {
            dialog.LVSetCurSel(kIdMultiBusinessList, name);
            dialog.Command(kCmOk, 0);
        });
        // The status bar's business part is the way in.
        window->Command(window->GetPart(1).command, 0);
        Settle();
        EXPECT_TRUE(chooser.acted) << name;
    };
    Start();
    // This is the name SetUp gives the business already open, so confirming it must leave the
    // setting unwritten.
    choose("山田商店");
    EXPECT_FALSE(LUserSettingTestExists("MultipleBusiness", "WorkingFolder"))
        << "the same business writes nothing";
    choose("支店");
    EXPECT_EQ(window->GetProfile().GetDatabaseName(), second);
    EXPECT_STREQ(window->GetPart(1).text, "会社概要：支店 (円) ");
    Close();

    // A new window has only the stored settings to go by, so this shows that the choice was saved
    // and not just applied to the old window.
    Start();
    EXPECT_EQ(window->GetProfile().GetDatabaseName(), second);
    EXPECT_STREQ(window->GetPart(1).text, "会社概要：支店 (円) ");
}

TEST_F(MainDialogTest, SettingsCommandsOpenTheSheetOnTheirPage) {
    Start();
    for (const auto& [command, title] :
         {std::pair{1015, "ビジネス"}, std::pair{1410, "会社ロゴ"}}) {
        // Stays empty if the sheet never shows, which fails the comparison. It is filled before
        // the closer shuts the sheet, so the second command opens the sheet afresh.
        std::string shown;
        OnShown sheet("Tallionの環境設定", [&shown](LMacWindow& window) {
            if (LEmbeddedPage* page = dynamic_cast<LEmbeddedSheet&>(window).CurrentPage())
                shown = page->szTitle;
        });
        window->Command(command, 0);
        Settle();
        EXPECT_EQ(shown, title) << command;
    }
}

TEST_F(MainDialogTest, StatusBarNamesTheCompanyAndItsCurrency) {
    MakeRecord("Misc", "Company", {{"Name", "山田商店"}});
    Start();
    EXPECT_STREQ(window->GetPart(1).text, "会社概要：山田商店 (円) ");
    EXPECT_NE(std::string(window->GetPart(0).text).find("v 10.24"), std::string::npos);
    // The business part shows its drop-down picture, and a click on it chooses a business.
    EXPECT_TRUE(window->GetPart(1).icon.image.HasImage());
    EXPECT_EQ(window->GetPart(1).command, 1007);

    // A business of another currency under a parent company shows the parent's name.
    const std::string child = SharedFolder() + "/MultiBus/3";
    LFile::CreateFolderTree(child.c_str());
    // The expected text below still ends in 円 although this option says US$, while the name comes
    // from the folder given as ParentCompany and not from the child's own 子会社.
    SetOption("Options", "CurrencyName", "US$");
    {
        LProfile business;
        business.SetDatabaseName(child.c_str());
        LRecord company;
        LOptionRecordOpen(business, company, "Company");
        company.SetString("Name", "子会社");
        company.SetString("ParentCompany", SharedFolder().c_str());
    }
    // Written while the first window is still open; it takes effect only with the start after
    // Close().
    LUserSettingSetString("MultipleBusiness", "WorkingFolder", child.c_str());
    Close();
    Start();
    EXPECT_STREQ(window->GetPart(1).text, "会社概要：山田商店 (円) ");
}

// A business name of 60 characters: the part holds it whole, and so does its tip. Where the
// window is wide enough for both texts each part is as wide as its text; where it is not
// (a 1024 or 1280 screen), each gives up room in proportion and neither takes the bar.
TEST_F(MainDialogTest, ALongBusinessNameIsCutOnlyWhenTheTextsCannotAllFit) {
    // Six times 9 characters make 54, and the last 6 bring the name to 60. The size is taken from
    // a QString because std::string would count the bytes of UTF-8, three for each of these
    // characters.
    std::string name;
    for (int n = 0; n < 6; ++n)
        name += "株式会社さくら商事";
    name += "東京本社営業";
    ASSERT_EQ(QString::fromStdString(name).size(), 60);
    MakeRecord("Misc", "Company", {{"Name", name}});
    Start();
    const std::string shown = "会社概要：" + name + " (円) ";
    EXPECT_EQ(window->GetPart(1).text, shown);
    EXPECT_EQ(window->GetPart(1).tipText, shown);
    const int program = window->MeasureStaticTextWidthPixels(window->GetPart(0).text);
    const int business = window->MeasureStaticTextWidthPixels(shown.c_str());
    for (int width : {2400, 1280, 1024}) {
        window->LayoutControls(width, 700);
        const int edge = int(window->GetPart(0).width);
        // The measured texts decide which rule applies, not the width alone, so the test does not
        // depend on the font. When there is too little room at 1024, the edge must lie above 256
        // and below 512: the program part is cut but keeps over a quarter, and the business part
        // keeps over half.
        if (program + business < width) {
            EXPECT_GE(edge, program) << width;
            EXPECT_GE(width - edge, business) << width;
        } else {
            EXPECT_LT(edge, program) << width;
            EXPECT_GT(edge, width / 4) << width;
            EXPECT_GT(width - edge, width / 2) << width;
        }
    }
}

TEST_F(MainDialogTest, ExplorerBarTakesAThirdAtMostAndTheDiagramTheRest) {
    Start();
    for (int width : {90, 1200}) {
        window->LayoutControls(width, 600);
        QWidget* bar = window->GetControl(kMainDialogExplorerBarId);
        ASSERT_NE(bar, nullptr);
        // The bar wants 38 character widths, rounded to whole pixels, but gets no more than a
        // third of the window. At 90 pixels the third is 30 and wins; at 1200 it is 400, which
        // leaves room for the 38 characters unless the font is very wide.
        const int expected = std::min(int(38 * window->fCharWidthPixels + 0.5f), width / 3);
        EXPECT_EQ(bar->width(), expected) << width;
    }
}

TEST_F(MainDialogTest, TimersOfTheStartFireAfterTheirDelays) {
    MakeRecord("Misc", "Company", {{"Name", "山田商店"}});
    // Taken before the start, so the time measured can only be longer than a timer's real delay,
    // never shorter.
    const auto armed = std::chrono::steady_clock::now();
    // Without the window-ready step, whose to-do timer would otherwise mix with the three expected
    // here.
    Start(false);
    RunUntil([&] { return window->firedTimers.size() >= 3; }, 2000);
    for (auto at : window->firedAt)
        EXPECT_GE(at - armed, std::chrono::milliseconds(100));
    std::vector<int> fired = window->firedTimers;
    // The timers may fire in any order; sorting makes the comparison depend only on which ones
    // fired and how often.
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, (std::vector<int>{kMainTimerWebServerState, kMainTimerItemSync,
                                       kMainTimerSeventhRunOffer}));
    // A named business refreshes its to-do topic as soon as the window is ready.
    window->firedTimers.clear();
    window->EvWindowReady();
    RunUntil([&] { return !window->firedTimers.empty(); }, 1000);
    EXPECT_EQ(window->firedTimers, std::vector<int>{kMainTimerTodo});
}

TEST_F(MainDialogTest, LinkSyncThreadFollowsItsOption) {
    Start();
    // Called directly instead of waiting for the timer. The option is not set yet, so the tick
    // must start no thread; the same call after the options are written must start one, without a
    // new window.
    window->EvTimer(kMainTimerItemSync);
    EXPECT_EQ(window->itemSyncThread, nullptr);

    SetOption("Options", "ClientEnabled", "1");
    SetOption("Options", "ServerAddress", "127.0.0.1");
    SetOption("Options", "ServerPort", "9");
    window->EvTimer(kMainTimerItemSync);
    ASSERT_NE(window->itemSyncThread, nullptr);
    EXPECT_TRUE(window->itemSyncThread->IsRunning());
    window->Command(kCmMainWakeItemSync, 0);

    // The service's restart notice starts the thread again; switched off, none runs.
    window->EvEngineNotify(5045, nullptr, 0);
    ASSERT_NE(window->itemSyncThread, nullptr);
    EXPECT_TRUE(window->itemSyncThread->IsRunning());
    SetOption("Options", "ClientEnabled", "0");
    window->EvEngineNotify(5045, nullptr, 0);
    EXPECT_EQ(window->itemSyncThread, nullptr);
}

// The service as the desktop sees it: its lock, held here.
class AgentProcess {
public:
    // The result of TryLock is not looked at here; the test asserts LServiceIsRunning() right
    // after creating this object.
    AgentProcess() { lock.TryLock(kLServicePipeName); }
    LPipeLock lock;
};

// One test for both, so that its own agent process never meets the quit without one.
TEST_F(MainDialogTest, QuitAsksOnlyWhileTheServiceRuns) {
    Start();
    {
        // With no service there is nothing to ask: the window is destroyed and the program ended
        // at once. Close() then finds hWindow null and only drops the object.
        EXPECT_TRUE(window->CmExit());
        EXPECT_TRUE(asker.questions.empty());
        EXPECT_EQ(window->terminations, 1);
        EXPECT_EQ(window->hWindow, nullptr);
    }
    Close();

    AgentProcess agent;
    ASSERT_TRUE(LServiceIsRunning());
    Start();

    // A visible value matters only where quits is false, since there is no window left to look at
    // after quitting.
    struct Case {
        int choice; // of the seam: 0 first button
        bool quits;
        bool visible;
    };
    // The order matters: quitting destroys the window, so it comes last. Continuing in the
    // background hides the window, which is why each round shows it again first.
    for (const Case& c : {Case{1, false, true}, Case{0, false, false}, Case{2, true, false}}) {
        window->ShowWindow(true);
        asker.questions.clear();
        asker.script = {c.choice};
        EXPECT_EQ(window->CmExit(), c.quits) << c.choice;
        ASSERT_EQ(asker.questions.size(), 1u);
        EXPECT_EQ(asker.questions[0].caption, "終了する");
        EXPECT_EQ(asker.questions[0].text,
                  "バックグラウンドでTallion 請求書作成ソフトの作業を続けますか？");
        EXPECT_EQ(
            asker.questions[0].choices,
            (std::vector<std::string>{"バックグラウンドで継続", "キャンセル", "プログラムを終了"}));
        if (!c.quits) {
            EXPECT_EQ(window->IsWindowVisible(), c.visible) << c.choice;
        }
    }
    // The count belongs to the second window and started at 0, so cancelling and going to the
    // background ended nothing.
    EXPECT_EQ(window->terminations, 1);
}

TEST_F(MainDialogTest, AProgramThatTheSessionEndsStartsAtTheNextLogIn) {
    const std::string entry = Home().Path(".config/autostart/jp.tev.tallion.desktop");
    auto setting = [](const char* key) {
        char value[kLFixedBufferSize];
        LUserSettingGetString("Settings", key, "", value);
        return std::string(value);
    };
    // Closed by the user: nothing registered.
    Start();
    Close();
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Closed by the session's end: registered, and taken back at the next start.
    Start();
    // Marks the coming Close() as part of the session's end; the same Close() without the flag
    // left no entry above.
    window->SetShutdownFlag(true);
    Close();
    EXPECT_TRUE(std::filesystem::exists(entry));
    EXPECT_EQ(setting("MacLaunchAtLogin"), "1");
    Start();
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(setting("MacLaunchAtLogin"), "0");
    EXPECT_EQ(setting("DisableLaunchAtLogin"), "1");
    // A user who said thanks is never registered.
    LUserSettingSetString("Settings", "Thanks", "1");
    window->SetShutdownFlag(true);
    Close();
    EXPECT_FALSE(std::filesystem::exists(entry));
}

} // namespace
} // namespace tallion_test
