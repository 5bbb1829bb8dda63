// Hyperlinks (with a recording opener first on PATH) and tab views on real widgets.
#include "LControlTestWindow.h"

#include "llib/gen/LString.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "llib/qt/LCocoaTabView.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LProgramTestSupport.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture that puts a script named xdg-open at the head of PATH, so opening an address becomes a
// file the test can read instead of a browser. The link under test sits in a shown window with id
// 80.
class HyperLinkTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        // The base set-up comes first because the folder below is made inside the home it
        // provides.
        TestWithTemporaryHome::SetUp();
        std::string folder = Home().Path("bin");
        mkdir(folder.c_str(), 0700);
        tallion_test::WriteRecordingScript(folder + "/xdg-open");
        // The script's record lies beside it, under its own path with ".out" added. The click test
        // reads, deletes and probes this one path.
        m_record = folder + "/xdg-open.out";
        // The old PATH is kept after the new folder: the recording script is found first, while
        // ordinary programs can still be found.
        m_pPath = std::make_unique<tallion_test::ScopedVariable>(
            "PATH", (folder + ":" + getenv("PATH")).c_str());
        window.Open();
        // The window has to be open by now, since its hWindow is handed to the link.
        link = new LCocoaHyperLinkImpl(QRect(10, 10, 200, 24), &window, window.hWindow);
        link->setID(80);
        link->setText("ウェブサイトを開く");
        window.Add(link, 80);
    }
    void TearDown() override {
        // As a member the variable would otherwise last until the fixture is destroyed, which is
        // after TearDown(). Resetting it here ends the override before the base class takes the
        // home down.
        m_pPath.reset();
        TestWithTemporaryHome::TearDown();
    }
    QColor Shown() const { return link->palette().color(QPalette::WindowText); }

    LControlTestWindow window;
    LCocoaHyperLinkImpl* link = nullptr;
    std::string m_record;
    std::unique_ptr<tallion_test::ScopedVariable> m_pPath;
};

// A click has two outcomes: with an address the opener runs and no command is sent; with an empty
// address the link's id goes to the window as a command.
TEST_F(HyperLinkTest, ClickOpensTheAddressOrSendsTheId) {
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    link->setURL("https://example.com/請求");
    QTest::mouseClick(link, Qt::LeftButton);
    // The opener is a separate process, so its record may appear some time after the click
    // returns.
    std::string opened = tallion_test::WaitForFile(m_record);
    // The address arrives percent-encoded as UTF-8, three bytes for each of the two characters: E8
    // AB 8B and E6 B1 82.
    EXPECT_EQ(opened.substr(0, opened.find('\n')), "https://example.com/%E8%AB%8B%E6%B1%82");
    EXPECT_TRUE(window.commands.empty());

    // With the first record gone, the check at the end can tell a new opening from this one.
    unlink(m_record.c_str());
    link->setURL("");
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(window.commands, std::vector<int>{80});

    // A disabled link ignores the click.
    link->setEnabled(false);
    // The earlier 80 is still in the list, so a size of 1 means that this click added nothing.
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(window.commands.size(), 1u);
    EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);
    // Nothing was handed to the opener meanwhile.
    usleep(100000);
    // A non-zero answer means the file does not exist. The pause before it gives a wrongly started
    // opener time to write.
    EXPECT_NE(access(m_record.c_str(), F_OK), 0);
}

TEST_F(HyperLinkTest, ColourAndUnderline) {
    EXPECT_EQ(Shown(), QColor(0, 0, 238));
    EXPECT_TRUE(link->isUnderlined());

    // Enabling gives the standard colour back after another was set.
    link->setColor(Qt::red);
    EXPECT_EQ(Shown(), QColor(Qt::red));
    link->setEnabled(false);
    // The exact disabled colour is left open; it just must not be the red set before.
    EXPECT_NE(Shown(), QColor(Qt::red));
    link->setEnabled(true);
    // Enabling brings back the standard blue and not the last colour set, so a caller with its own
    // colour must set it again after enabling.
    EXPECT_EQ(Shown(), QColor(0, 0, 238));

    // Underline off counts from the next restyle; the plain restyle keeps the colour.
    link->setUnderLine(false);
    // setUnderLine() by itself leaves the shown text as it was; the setText() that follows makes
    // the change visible.
    EXPECT_TRUE(link->isUnderlined());
    link->setText("別の文");
    EXPECT_FALSE(link->isUnderlined());
    link->setUnderLine(true);
    link->updateText();
    // updateTextNormal() takes the underline away even though it was just switched on and applied
    // by updateText().
    link->updateTextNormal();
    EXPECT_FALSE(link->isUnderlined());
    EXPECT_EQ(Shown(), QColor(0, 0, 238));
}

// Fixture with an empty tab view of id 60 in an open window. No tab commands are registered here,
// so a test can first check the silent case.
class TabViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open();
        tabs = new LCocoaTabViewImpl(QRect(10, 10, 400, 300), 60, &window, window.hWindow);
        window.Add(tabs, 60);
    }
    LControlTestWindow window;
    LCocoaTabViewImpl* tabs = nullptr;
};

TEST_F(TabViewTest, SelectedCommandComesOnceAfterTheChange) {
    tabs->addTab("基本");
    tabs->addTab("詳細");
    tabs->addTab("履歴");
    EXPECT_TRUE(window.commands.empty());
    // -2 is neither a tab index nor the -1 that stands for no tab, so it would show that the
    // command never came.
    int during = -2;
    // Asking for the current tab from inside the command shows whether the change was already made
    // when 61 arrived.
    window.onCommand = [&](int id) {
        if (id == 61)
            during = tabs->getCurrentTab();
    };
    // Unregistered: nothing at all, not even a refresh.
    int refreshes = window.refreshes;
    tabs->selectTab(1);
    EXPECT_EQ(window.refreshes, refreshes);

    tabs->setSelectedCmd(61);
    tabs->setSelectingCmd(62);
    // Going back to the first tab makes the click below a real change; what this step sends is
    // cleared away.
    tabs->selectTab(0);
    window.commands.clear();
    QRect second = tabs->tabBar()->tabRect(1);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, second.center());
    // The selecting command 62 comes before the selected command 61, once each.
    EXPECT_EQ(window.commands, (std::vector<int>{62, 61}));
    EXPECT_EQ(during, 1);

    // Clamped to the last tab; the same tab again sends nothing.
    window.commands.clear();
    // With three tabs, index 5 becomes 2. That is a change from tab 1 and sends one pair; the
    // second call finds tab 2 already current and adds nothing.
    tabs->selectTab(5);
    EXPECT_EQ(tabs->getCurrentTab(), 2);
    tabs->selectTab(2);
    EXPECT_EQ(window.commands, (std::vector<int>{62, 61}));

    char label[kLFixedBufferSize];
    // Qt reads "&" in a tab text as a shortcut mark, so the label has to come back exactly as it
    // was given, with one "&".
    tabs->setTab(0, "A&B");
    tabs->getTabLabel(0, label);
    EXPECT_STREQ(label, "A&B");
    EXPECT_GT(tabs->getTabHeight(), 0);

    while (tabs->count() > 0)
        tabs->removeTab(0);
    // With no tabs left, selecting index 0 is harmless and the current tab is -1.
    tabs->selectTab(0);
    EXPECT_EQ(tabs->getCurrentTab(), -1);
}

TEST_F(TabViewTest, AnEmbeddedWindowIsVisibleOnlyOnItsTab) {
    tabs->addTab("一覧");
    LMacWindow embedded;
    QWidget* page = new QWidget;
    embedded.hWindow = embedded.CreateEmbeddedWindow(window, false, false);
    tabs->addTab("設定", page);
    // As a child of the page, the embedded window is shown and hidden along with its tab.
    embedded.hWindow->setParent(page);
    embedded.InitCommon(kLDialogCenterNone, true);
    Settle();
    // The search is given the embedded window, a child of the page and not the page itself, and
    // still finds tab 1.
    EXPECT_EQ(tabs->TabOfPage(embedded.hWindow), 1);
    // The tab added first is still the current one, so the window stays hidden although it has
    // been initialised.
    EXPECT_FALSE(embedded.IsWindowVisible());
    tabs->selectTab(1);
    EXPECT_TRUE(embedded.IsWindowVisible());
    tabs->selectTab(0);
    EXPECT_FALSE(embedded.IsWindowVisible());
}

} // namespace
