// The settings-style sheet: pages made when first shown, the collapse into tree or page
// with Back and the title, OK and Cancel asking only the pages that were shown, Help,
// child pages in the tree, and one page alone as a dialog.
#include "LControlTestWindow.h"
#include "tests/common/LTestEnvironment.h"

#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaTreeView.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "llib/qt/LMacWindowManager.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kLabel = 10;
constexpr int kField = 11;

void BuildPage(LDialog& d, int, int, bool) {
    d.AddStatic(kLabel, "会社名");
    d.AddInput(kField, LInputFlags());
    d.layoutTable.StartTable(d.layoutWindow);
    d.layoutTable.AddRowControl(kField, LGUILayoutAttributes(100, 24, 100, 0, 0, 0));
    d.layoutTable.EndTable(d.layoutWindow);
}

class SheetPage : public LEmbeddedPage {
public:
    SheetPage() : LEmbeddedPage(false, false, false) {}
    ~SheetPage() override { Destroy(); }
    void InitDialog() override {
        LEmbeddedPage::InitDialog();
        ++inits;
    }
    bool CmCheck() override {
        ++checks;
        return checkAnswer;
    }
    bool CmOk() override {
        ++oks;
        return okAnswer;
    }
    bool CmCancel() override {
        ++cancels;
        return cancelAnswer;
    }
    void Activate() override { Note('+'); }
    void Deactivate() override { Note('-'); }
    void Note(char sign) {
        char entry[kLFixedBufferSize + 1];
        std::snprintf(entry, sizeof entry, "%c%s", sign, szTitle);
        log->push_back(entry);
    }
    bool Shown() const { return hWindow && hWindow->isVisible() && hWindow->width() > 0; }

    std::vector<std::string>* log = &ownLog;
    std::vector<std::string> ownLog;
    int inits = 0, checks = 0, oks = 0, cancels = 0;
    bool checkAnswer = true, okAnswer = true, cancelAnswer = true;
};

class TestSheet : public LEmbeddedSheet {
public:
    void InitDialog() override {
        LEmbeddedSheet::InitDialog();
        QTimer::singleShot(0, [this] {
            if (whenRunning)
                whenRunning(*this);
        });
    }
    bool Visible(int id) const { return GetControl(id) && GetControl(id)->isVisible(); }
    void ResizeChars(int chars) {
        pCocoaWindow->resize(LLayoutCharsToPixels(fCharWidthPixels, chars), 400);
        Settle();
    }
    LCocoaTreeViewImpl* Tree() const {
        return ScrollableControlGetImplById<LCocoaTreeViewImpl>(kIdTree);
    }
    // A click on the item's row, as the user chooses a page.
    void ClickItem(LCocoaOutlineViewNode* item) {
        QRect row = Tree()->visualRect(Tree()->baseManager()->model()->IndexOfNode(item));
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, row.center());
        Settle();
    }
    std::string Title() {
        char text[kLFixedBufferSize];
        GetText(kIdTitle, text);
        return text;
    }

    std::function<void(TestSheet&)> whenRunning;
};

std::vector<std::string> gHelpPages;

void RecordHelpPage(char* out, const char* pageName, bool) {
    gHelpPages.push_back(pageName);
    out[0] = 0;
}

class EmbeddedSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.Open();
        gHelpPages.clear();
        LHelpSetOnlineHelpPageURLFunction(RecordHelpPage);
        for (size_t i = 0; i < std::size(pages); ++i) {
            pages[i].log = &log;
            sheet.AddPage(&pages[i], gen, kTitles[i]);
        }
    }
    void TearDown() override { LHelpSetOnlineHelpPageURLFunction(nullptr); }
    bool Open(int widthChars) { return sheet.Open(owner.hWindow, "", widthChars, 30, 20, 10); }

    static constexpr const char* kTitles[] = {"基本設定", "印刷", "メール"};
    tallion_test::TemporaryHome home;
    LControlTestWindow owner;
    LDialog::OpenGenData gen{"ページ", 200, 100, BuildPage, false};
    SheetPage pages[3];
    std::vector<std::string> log;
    TestSheet sheet;
};

// Wide, tree and page show side by side; narrow, the chosen page shows alone under Back
// and its title; Back returns to the tree without a choice; choosing shows the page.
TEST_F(EmbeddedSheetTest, CollapsesNarrowWithBackAndTitle) {
    struct Seen {
        bool tree, back, page0, page2;
        std::string title;
    };
    std::vector<Seen> seen;
    bool selectionCleared = false;
    sheet.whenRunning = [&](TestSheet& s) {
        auto look = [&] {
            seen.push_back({s.Visible(LEmbeddedSheet::kIdTree), s.Visible(LEmbeddedSheet::kIdBack),
                            pages[0].Shown(), pages[2].Shown(), s.Title()});
        };
        look();
        s.ResizeChars(40);
        EXPECT_TRUE(s.IsCollapsed());
        look();
        QTest::mouseClick(s.GetControl(LEmbeddedSheet::kIdBack), Qt::LeftButton);
        Settle();
        selectionCleared = s.TVGetSel(LEmbeddedSheet::kIdTree) == nullptr;
        look();
        s.ClickItem(pages[2].pTreeItem);
        look();
        s.ResizeChars(120);
        look();
        s.SendCommand(kCmCancel);
    };
    EXPECT_FALSE(Open(120));
    ASSERT_EQ(seen.size(), 5u);
    const bool F = false, T = true;
    const Seen expected[] = {
        {T, F, T, F, "基本設定"}, // wide
        {F, T, T, F, "基本設定"}, // narrow: the chosen page
        {T, F, F, F, "基本設定"}, // Back: the tree
        {F, T, F, T, "メール"},   // a choice: that page
        {T, F, F, T, "メール"},   // wide again
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].tree, expected[i].tree);
        EXPECT_EQ(seen[i].back, expected[i].back);
        EXPECT_EQ(seen[i].page0, expected[i].page0);
        EXPECT_EQ(seen[i].page2, expected[i].page2);
        EXPECT_EQ(seen[i].title, expected[i].title);
    }
    EXPECT_TRUE(selectionCleared);
    EXPECT_EQ(pages[1].inits, 0);
    EXPECT_EQ(pages[2].inits, 1);
}

// Opened narrow on the first page, the sheet shows only the tree, no page is made yet,
// and Help opens the start page of the help.
TEST_F(EmbeddedSheetTest, OpenedNarrowShowsTheTreeAndHelpOpensTheIndex) {
    bool treeOnly = false;
    sheet.whenRunning = [&](TestSheet& s) {
        treeOnly = s.IsCollapsed() && s.Visible(LEmbeddedSheet::kIdTree) &&
                   !s.Visible(LEmbeddedSheet::kIdBack) && !pages[0].Shown();
        s.SendCommand(kCmHelp);
        s.SendCommand(kCmCancel);
    };
    EXPECT_FALSE(Open(30));
    EXPECT_TRUE(treeOnly);
    EXPECT_EQ(pages[0].inits, 0);
    EXPECT_EQ(gHelpPages, (std::vector<std::string>{"index"}));
}

// OK asks only the pages that were shown; the first that refuses comes to the front and
// the sheet stays open.
TEST_F(EmbeddedSheetTest, OkAsksOnlyShownPagesAndShowsTheRefusingOne) {
    pages[1].okAnswer = false;
    pages[2].okAnswer = false; // never shown
    bool stayed = false;
    sheet.whenRunning = [&](TestSheet& s) {
        s.ClickItem(pages[1].pTreeItem);
        s.ClickItem(pages[0].pTreeItem);
        s.SendCommand(kCmOk);
        stayed = s.IsWindowValid() && s.currentPage == 1 &&
                 s.TVGetSel(LEmbeddedSheet::kIdTree) == pages[1].pTreeItem && pages[1].Shown();
        pages[1].okAnswer = true;
        s.SendCommand(kCmOk);
    };
    EXPECT_TRUE(Open(120));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(pages[0].oks, 2);
    EXPECT_EQ(pages[1].oks, 2);
    EXPECT_EQ(pages[2].oks, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"+基本設定", "-基本設定", "+印刷", "-印刷",
                                             "+基本設定", "-基本設定", "+印刷"}));
}

// Every shown page is checked before any saves: a page whose check refuses comes to the
// front and no page saves, not even those before it.
TEST_F(EmbeddedSheetTest, OkChecksEveryShownPageBeforeAnySaves) {
    pages[1].checkAnswer = false;
    bool stayed = false;
    sheet.whenRunning = [&](TestSheet& s) {
        s.ClickItem(pages[1].pTreeItem);
        s.ClickItem(pages[0].pTreeItem);
        s.SendCommand(kCmOk);
        stayed = s.IsWindowValid() && s.currentPage == 1;
        s.SendCommand(kCmCancel);
    };
    EXPECT_FALSE(Open(120));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(pages[0].checks, 1);
    EXPECT_EQ(pages[1].checks, 1);
    EXPECT_EQ(pages[0].oks, 0);
    EXPECT_EQ(pages[1].oks, 0);
}

// Cancel keeps the sheet open when any shown page refuses, not only the last one asked;
// pages after the refusing one are not asked.
TEST_F(EmbeddedSheetTest, CancelStaysOpenWhenAnyShownPageRefuses) {
    for (int refusing : {0, 1}) {
        SCOPED_TRACE(refusing);
        for (SheetPage& page : pages)
            page.cancels = 0;
        pages[refusing].cancelAnswer = false;
        bool stayed = false;
        int askedAfter = -1;
        TestSheet other;
        for (size_t i = 0; i < std::size(pages); ++i)
            other.AddPage(&pages[i], gen, kTitles[i]);
        other.whenRunning = [&](TestSheet& s) {
            s.ClickItem(pages[1].pTreeItem);
            s.SendCommand(kCmCancel);
            stayed = s.IsWindowValid();
            askedAfter = refusing == 0 ? pages[1].cancels : 0;
            pages[refusing].cancelAnswer = true;
            s.SendCommand(kCmCancel);
        };
        EXPECT_FALSE(other.Open(owner.hWindow, "", 120, 30, 20, 10));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(askedAfter, 0);
        EXPECT_EQ(pages[2].cancels, 0);
    }
}

// A child page sits under its parent in the tree; an initial page past the end shows
// the first page; a page's Help without a handler of its own opens the help once.
TEST_F(EmbeddedSheetTest, ChildPagesInitialPageAndHelpOfAPage) {
    SheetPage child;
    child.log = &log;
    sheet.AddPageAsChild(&pages[1], &child, gen, "プリンタ");
    sheet.initialPage = 9;
    bool underParent = false;
    int topLevel = 0;
    bool firstShown = false;
    sheet.whenRunning = [&](TestSheet& s) {
        firstShown = s.currentPage == 0 && pages[0].Shown();
        underParent = child.pTreeItem && child.pTreeItem->parent == pages[1].pTreeItem;
        topLevel = int(pages[0].pTreeItem->parent->children.size());
        QTest::mouseClick(s.GetControl(kCmHelp), Qt::LeftButton);
        Settle(100);
        s.SendCommand(kCmCancel);
    };
    EXPECT_FALSE(Open(120));
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(underParent);
    EXPECT_EQ(topLevel, 3);
    EXPECT_EQ(gHelpPages, (std::vector<std::string>{"index"}));
}

// One page alone: the page's title as caption, the page inside the margins, OK closes.
TEST_F(EmbeddedSheetTest, SinglePageDialog) {
    class Single : public LSingleEmbeddedPageDialog {
    public:
        using LSingleEmbeddedPageDialog::LSingleEmbeddedPageDialog;
        void InitDialog() override {
            LSingleEmbeddedPageDialog::InitDialog();
            QTimer::singleShot(0, whenRunning);
        }
        std::function<void()> whenRunning;
    };
    SheetPage page;
    Single dialog(&page, gen, "電子メール");
    std::string caption;
    QRect frame;
    int clientWidth = 0, clientHeight = 0;
    dialog.whenRunning = [&] {
        caption = dialog.pCocoaWindow->windowTitle().toStdString();
        frame = page.hWindow->geometry();
        dialog.GetClientSize(clientWidth, clientHeight);
        dialog.SendCommand(kCmOk);
    };
    dialog.defaultWidth = dialog.minimumWidth = 90;
    dialog.defaultHeight = dialog.minimumHeight = 32;
    // Sizes in characters count in the character the dialog has before it is made.
    const float cw = dialog.fCharWidthPixels, ch = dialog.fCharHeightPixels;
    EXPECT_TRUE(dialog.Open(owner.hWindow, ""));
    EXPECT_EQ(caption, "電子メール");
    EXPECT_EQ(frame.topLeft(), QPoint(LLayoutCharsToPixels(dialog.fCharWidthPixels, 2),
                                      LLayoutCharsToPixels(dialog.fCharHeightPixels, 0.94)));
    EXPECT_EQ(page.oks, 1);
    EXPECT_EQ(clientWidth, LLayoutCharsToPixels(cw, 90));
    EXPECT_EQ(clientHeight, LLayoutCharsToPixels(ch, 32));
}

} // namespace
