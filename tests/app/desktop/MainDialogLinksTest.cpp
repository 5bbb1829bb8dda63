// The main window's links to the maker's pages: the Help menu's tutorial link and the
// Share tool-bar item with its menu.
#include "MainDialogTestSupport.h"

#include "app/desktop/MainDialogContent.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LMakerServices.h"
#include "llib/platform/LShareLinks.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LCocoaToolbarImpl.h"
#include "llib/qt/LHelpLinks.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <string>

namespace tallion_test {
namespace {

class MainDialogLinksTest : public MainDialogTest {
protected:
    void SetUp() override {
        MainDialogTest::SetUp();
        m_browser = std::make_unique<net_test::IdleBrowser>(Home().Path("bin"));
    }
    void TearDown() override {
        // The window goes first, while the browser and the home folder it may still use are there;
        // the base class cleans up last.
        Close();
        m_browser.reset();
        MainDialogTest::TearDown();
    }
    // The long default is a limit for a page that is expected; a test that expects none passes a
    // short wait.
    std::string Opened(int waitMs = 60000) { return m_browser->Opened(waitMs); }
    // Looked up anew on each call, because a restart replaces the menu bar and an old pointer
    // would no longer be valid.
    QMenu* HelpMenu() { return LCocoaMenuImpl::getSubmenu(window->GetMenuBar(), "ヘルプ"); }
    std::vector<std::string> ShareItems() {
        std::vector<std::string> items;
        // The title is read from the item's own property and not from its displayed text.
        for (QAction* item : window->menuShare.pNSMenu->actions())
            items.push_back(item->property("llibTitle").toString().toStdString());
        return items;
    }

    std::unique_ptr<net_test::IdleBrowser> m_browser;
};

TEST_F(MainDialogLinksTest, TheHelpMenuLinksTheTutorialOnlyWhenItsPageIsSet) {
    Start();
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(HelpMenu(), kCmHelpLinkFirst), nullptr);
    // The command is sent although no item offers it; it must do no harm without a page.
    window->Command(kCmHelpLinkFirst, 0);
    Close();

    LUserSettingSetString(kLMakerPagesSection, kMainTutorialPageKey,
                          "https://maker.example/jp/tutorial.html");
    Start();
    const QList<QAction*> items = HelpMenu()->actions();
    // Four entries are needed before the fixed positions below may be read: product help,
    // separator, tutorial link, separator.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(LCocoaMenuImpl::itemCommand(items[0]), kCmMainProductHelp);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(LCocoaMenuImpl::itemCommand(items[2]), kCmHelpLinkFirst);
    EXPECT_EQ(items[2]->property("llibTitle").toString(), QStringLiteral("チュートリアル動画"));
    EXPECT_TRUE(items[3]->isSeparator());
    window->Command(kCmHelpLinkFirst, 0);
    EXPECT_EQ(Opened(), "https://maker.example/jp/tutorial.html\n");
}

// Feedback goes to the maker's first site: without one the item is not offered and its
// command says why; with one it opens the site's suggestions page.
TEST_F(MainDialogLinksTest, FeedbackIsOfferedOnlyWithTheMakersSite) {
    Start();
    EXPECT_EQ(LCocoaMenuImpl::findFirstItem(HelpMenu(), kCmMainFeedback), nullptr);
    // Without a site the command answers with one question instead of a page.
    window->Command(kCmMainFeedback, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].caption, "フィードバック");
    Close();

    LUserSettingSetString(kLMakerServicesSection, "FirstSite", "maker.example");
    Start();
    EXPECT_NE(LCocoaMenuImpl::findFirstItem(HelpMenu(), kCmMainFeedback), nullptr);
    window->Command(kCmMainFeedback, 0);
    // rfind with position 0 matches only at the start, so this is a prefix test that leaves the
    // query after "?" open.
    EXPECT_EQ(Opened().rfind("https://maker.example/suggestions/jp/index.html?", 0), 0u);
    // The questions were not cleared since the first part, so a count of 1 shows that the second
    // command asked nothing.
    EXPECT_EQ(asker.questions.size(), 1u);
}

TEST_F(MainDialogLinksTest, TheShareMenuHoldsOnlyTheItemsWhosePagesAreSet) {
    Start();
    EXPECT_TRUE(ShareItems().empty());
    EXPECT_FALSE(window->pCocoaToolbar->isItemVisible(kCmShareMenu)) << "no page: no Share item";
    // The casts give the list one element type, which a braced list in a range loop needs.
    for (int id : {int(kCmShareMenu), int(kCmShareFacebook), int(kCmShareTwitter),
                   int(kCmShareMakerOnFacebook)})
        window->Command(id, 0);
    EXPECT_TRUE(asker.questions.empty());
    Close();

    // Two links and the shared product address are set, while LinkedIn has no page. The menu must
    // then hold just two items, in a fixed order.
    LUserSettingSetString(kLShareLinksSection, "FacebookPage", "https://facebook.example/tev");
    LUserSettingSetString(kLShareLinksSection, "Twitter", "https://twitter.example/share");
    LUserSettingSetString(kLShareLinksSection, "Product", "tallion.example");
    Start();
    EXPECT_EQ(ShareItems(), (std::vector<std::string>{"Facebookで「いいね！」する",
                                                      "TwitterでTallionをシェアする"}));
    EXPECT_TRUE(window->pCocoaToolbar->isItemVisible(kCmShareMenu));
    // Grabbed for review when a folder is named (run under xvfb-run).
    if (const char* folder = getenv("TALLION_SCREENSHOT_DIR")) {
        window->hWindow->window()->resize(1280, 800);
        window->hWindow->window()->grab().save(QString(folder) + "/main_window_share.png");
    }
    window->Command(kCmShareMakerOnFacebook, 0);
    EXPECT_EQ(Opened(), "https://facebook.example/tev\n");

    // The Share item's menu, with Twitter chosen.
    asker.questions.clear();
    // Row 1 is the Twitter item in the list checked above; row 0 would be the Facebook one.
    asker.script = {1};
    window->Command(kCmShareMenu, 0);
    ASSERT_EQ(asker.questions.size(), 1u);
    EXPECT_EQ(asker.questions[0].kind, LGuiQuestionKind::kPopupMenu);
    const std::string opened = Opened();
    // The address is checked in two pieces: the beginning up to the encoded space after the
    // product name, and the end, where "%3A%2F%2F" is "://" in encoded form. The message text
    // between them is left open.
    EXPECT_EQ(opened.rfind("https://twitter.example/share?status=Tallion%20", 0), 0u) << opened;
    EXPECT_NE(opened.find("https%3A%2F%2Ftallion.example\n"), std::string::npos) << opened;
    // An item whose page is not set opens nothing.
    window->Command(kCmShareLinkedIn, 0);
    // Waits only 300 ms, since no page is expected and the default would hold the test up for a
    // minute.
    EXPECT_EQ(Opened(300), "");
}

} // namespace
} // namespace tallion_test
