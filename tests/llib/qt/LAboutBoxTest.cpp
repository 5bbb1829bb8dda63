// The about box: its pages and window sizes, the tabs it shows for its texts, and the
// distributor read from the shared settings.
#include "LControlTestWindow.h"

#include "llib/gen/LLicenseTermsAndCredits.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/qt/LAboutBox.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "llib/qt/LCocoaTabView.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <QTabBar>

#include <algorithm>
#include <string>

namespace {

// Opens a real about box over an owner window and checks its pages and texts through its controls.
// What a box shows is settled in two steps: construction fills the terms and credits strings from
// the program's texts plus a process-wide registry, and Open turns the strings into tabs. A test
// that wants other texts therefore changes them between the two. Settings for the distributor are
// written before the box is built. Tab 0 is the about page, and the text tabs after it share one
// text control whose content changes with the tab.
TEST(AboutBoxAddress, HttpOnlyWhereNoSchemeIsNamed) {
    struct Case {
        const char* address;
        const char* target;
    } cases[] = {
        {"www.example.jp/tallion", "http://www.example.jp/tallion"},
        {"https://www.example.jp/", "https://www.example.jp/"},
        {"http://www.example.jp", "http://www.example.jp"},
        {"HTTPS://WWW.EXAMPLE.JP", "HTTPS://WWW.EXAMPLE.JP"},
        {"example.jp:8080/a", "http://example.jp:8080/a"},
        {"www.example.jp/?u=https://x", "http://www.example.jp/?u=https://x"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(LAboutBoxWebAddress(c.address).c_str(), c.target) << c.address;
}

class AboutBoxTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The base class goes first, so that its set-up is complete before the owner window opens.
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        owner.Open(900, 700);
    }
    // GetStaticText writes into the caller's buffer, which must hold kLFixedBufferSize bytes; the
    // returned string is a copy that outlives it.
    std::string Text(LAboutBox& box, int id) {
        char text[kLFixedBufferSize];
        box.GetStaticText(id, text);
        return text;
    }
    QSize Client(LAboutBox& box) {
        int w = 0, h = 0;
        box.GetClientSize(w, h);
        return QSize(w, h);
    }
    // The control must exist, since the pointer is used unchecked; for a control that may be
    // absent, compare GetControl with nullptr instead. isHidden tells of the control's own hiding,
    // whatever the state of its parents.
    bool Shown(LAboutBox& box, int id) { return !box.GetControl(id)->isHidden(); }

    LControlTestWindow owner;
};

// The credits tab widens the box and shows only the text; the first tab brings the
// about page back at its own size, never narrower than every tab title whole.
TEST_F(AboutBoxTest, TabsSwitchBetweenAboutAndTextPages) {
    ASSERT_TRUE(LSharedSettingSetString("Distributor", "Name", "株式会社サンプル販売"));
    ASSERT_TRUE(LSharedSettingSetString("Distributor", "URL", "www.example.jp/tallion"));
    LAboutBox box;
    ASSERT_TRUE(box.Open(owner.hWindow));
    EXPECT_EQ(box.GetCocoaWindow()->windowModality(), Qt::NonModal) << "Open returns at once";
    EXPECT_EQ(box.GetCocoaWindow()->windowTitle(), QStringLiteral("Tallion情報"));
    // The box is measured in character cells, so every expected size below derives from these two
    // whole numbers and holds for any font.
    const int cw = int(box.fCharWidthPixels), ch = int(box.fCharHeightPixels);
    auto* tabs = dynamic_cast<LCocoaTabViewImpl*>(box.GetControl(kIdAboutTabs));
    ASSERT_NE(tabs, nullptr);
    const int titles = tabs->tabBar()->sizeHint().width();
    EXPECT_GE(tabs->tabBar()->width(), titles) << "a title cut";
    // The tab titles may need more than 42.5 characters, so the expected width is the box's own
    // when that is larger. The comparison then fixes the height and a lower limit for the width:
    // cells of 8 by 16 pixels give at least 340 by 240.
    const QSize about(std::max(int(42.5 * cw + 0.5), Client(box).width()), 15 * ch);
    EXPECT_GE(about.width(), int(42.5 * cw + 0.5));
    // With cells of 8 by 16 pixels this is 500 by 565: 35.3 * 16 + 0.5 is 565.3, cut to a whole
    // number.
    const QSize text(int(62.5 * cw + 0.5), int(35.3 * ch + 0.5));
    EXPECT_EQ(Client(box), about);

    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("ライセンス条項"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("クレジット"));
    EXPECT_EQ(Text(box, kIdAboutDistributor), "提供元 株式会社サンプル販売");
    auto* link = dynamic_cast<LCocoaHyperLinkImpl*>(box.GetControl(kIdAboutHomePage));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->url(), QStringLiteral("http://www.example.jp/tallion"));
    EXPECT_FALSE(Shown(box, kIdAboutText));

    tabs->selectTab(2);
    EXPECT_EQ(Client(box), text);
    EXPECT_GE(tabs->tabBar()->width(), titles);
    for (int id : {kIdAboutIcon, kIdAboutProductName, kIdAboutVersion, kIdAboutDistributor,
                   kIdAboutHomePage})
        EXPECT_FALSE(Shown(box, id)) << id;
    EXPECT_TRUE(Shown(box, kIdAboutText));
    LStringLongTemplate<char> shown;
    box.GetText(kIdAboutText, shown);
    EXPECT_STREQ(shown.c_str(), box.strCredits.c_str());
    // Each margin is rounded by itself, so the terms can't be merged without shifting the result
    // by a pixel. With cells of 8 by 16 the text starts at 20, 19 + 19 = 38, and measures 460 by
    // 565 - 19 - 38 = 508, which leaves 20 pixels on the right and 19 below.
    EXPECT_EQ(box.GetControl(kIdAboutText)->geometry(),
              QRect(int(2.5 * cw + 0.5), int(1.2 * ch + 0.5) + int(1.18 * ch + 0.5),
                    text.width() - 5 * cw,
                    text.height() - int(1.2 * ch + 0.5) - int(2.36 * ch + 0.5)));

    // Goes from one text page straight to the other: the same control must now hold the terms
    // instead of the credits.
    tabs->selectTab(1);
    box.GetText(kIdAboutText, shown);
    EXPECT_STREQ(shown.c_str(), box.strLicenseTerms.c_str());

    tabs->selectTab(0);
    EXPECT_EQ(Client(box), about);
    EXPECT_FALSE(Shown(box, kIdAboutText));
    EXPECT_TRUE(Shown(box, kIdAboutDistributor));
    EXPECT_TRUE(box.bAboutPage);
}

// Without texts there are no tabs; without settings the default distributor shows and
// there is no link to follow.
// The components' terms and credits follow the program's own; none has any today.
TEST(AboutBoxTexts, ComponentsFollowTheProgramsOwnTerms) {
    {
        // This box is built while the registry is still empty, and its strings are read without
        // Open, as the constructor has filled them.
        LAboutBox box;
        EXPECT_STREQ(box.strLicenseTerms.c_str(), kLAboutTermsText);
        EXPECT_STREQ(box.strCredits.c_str(), kLAboutCreditsText);
    }
    // Each entry leaves one side empty. An empty side adds no separator, so the collected terms
    // are exactly "A terms" and not a rule followed by nothing.
    LLicenseTermsAndCredits::Instance().Add("A terms", "");
    LLicenseTermsAndCredits::Instance().Add("", "B credits");
    LStringLongTemplate<char> terms, credits;
    LGetLicenseTermsAndCredits(terms, credits);
    EXPECT_STREQ(terms.c_str(), "A terms");
    EXPECT_STREQ(credits.c_str(), "B credits");
    LAboutBox box;
    EXPECT_EQ(std::string(box.strLicenseTerms.c_str()),
              std::string(kLAboutTermsText) + "\r\n\r\n===================\r\n\r\nA terms");
    EXPECT_EQ(std::string(box.strCredits.c_str()),
              std::string(kLAboutCreditsText) + "\r\n\r\n===================\r\n\r\nB credits");
    // The registry outlives this test, and the other tests compare with the program's texts alone.
    // The checks above are EXPECTs, which don't return early, so this line is reached even when
    // one fails.
    LLicenseTermsAndCredits::Instance().Clear();
}

TEST_F(AboutBoxTest, WithoutTextsNoTabs) {
    LAboutBox box;
    // Emptied after the constructor has filled them and before Open decides on the tabs; in any
    // other order the tabs would appear.
    box.strLicenseTerms.Empty();
    box.strCredits.Empty();
    ASSERT_TRUE(box.Open(owner.hWindow));
    EXPECT_EQ(box.GetControl(kIdAboutTabs), nullptr);
    EXPECT_TRUE(Shown(box, kIdAboutProductName));
    // This test writes no distributor setting, so the built-in name is expected, and no link
    // control is created at all.
    EXPECT_EQ(Text(box, kIdAboutDistributor), "提供元 TEV Software");
    EXPECT_EQ(box.GetControl(kIdAboutHomePage), nullptr);

    // Only the credits: two tabs, the second showing them.
    LAboutBox credits;
    // With the terms gone the credits move up from tab 2 to tab 1: a tab's index depends on which
    // texts are present.
    credits.strLicenseTerms.Empty();
    ASSERT_TRUE(credits.Open(owner.hWindow));
    auto* tabs = dynamic_cast<LCocoaTabViewImpl*>(credits.GetControl(kIdAboutTabs));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    tabs->selectTab(1);
    LStringLongTemplate<char> shown;
    credits.GetText(kIdAboutText, shown);
    EXPECT_STREQ(shown.c_str(), kLAboutCreditsText);
}

} // namespace
