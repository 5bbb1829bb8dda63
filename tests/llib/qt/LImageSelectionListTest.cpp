// The image selection list and the window's operations on it, on real widgets on the
// offscreen platform; its painting checked on the recording target, its timers fired
// directly.
#include "llib/qt/LImageSelectionList.h"
#include "LControlTestWindow.h"
#include "llib/qt/LCocoaTooltip.h"
#include "tests/llib/qt/LImageListSampleFamily.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <set>
#include <string>

namespace {

using paint_test::PaintOp;

constexpr int kId = 700;
// Fixed caption metrics, so that the layout does not follow the installed fonts.
constexpr int kLineHeight = 30;
constexpr int kPictureWidth = 60;
constexpr int kPictureHeight = 40;
// Tile height: picture + two caption lines + 16.
constexpr int kTileHeight = kPictureHeight + kLineHeight + 16;
constexpr int kClickCommand = 4711;

class ImageListTest : public ::testing::Test {
protected:
    void Make(int width, int height, uint64_t flags = 0) {
        window.Open(600, 600);
        LImageSelectionListFlags listFlags;
        listFlags.flags = flags;
        window.AddImageSelectionList(kId, listFlags);
        window.MoveControlPixels(kId, 10, 10, width, height);
        window.ISLInit(kId);
        list = dynamic_cast<LImageSelectionList*>(ImageSelectionListOf(window.GetControl(kId)));
        ASSERT_NE(list, nullptr);
        list->SetCaptionLineHeight(kLineHeight);
        list->SetImageWidth(kPictureWidth);
        list->SetImageHeight(kPictureHeight);
        Settle();
    }
    void AddItems(int count, const char* prefix = "項目") {
        for (int i = 0; i < count; ++i)
            list->AddItem(-1, (std::string(prefix) + std::to_string(i)).c_str(), i, -1);
        list->Update();
        Settle();
    }
    QWidget* Document() const { return list->GetSubView(); }
    static int ScrollBarExtent() {
        return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    }
    void Key(Qt::Key key, const QString& text = QString()) {
        QTest::sendKeyEvent(QTest::Click, Document(), key, text, Qt::NoModifier);
    }
    // The centre of a tile in view pixels.
    QPoint CentreOf(int index) const {
        const LImageSelectionListRect& r = list->GetItem(index)->picture;
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2 - list->GetScrollOffsetY());
    }

    LControlTestWindow window;
    LImageSelectionList* list = nullptr;
};

TEST(ImageListLayoutTest, ColumnsAndNavigationGrid) {
    EXPECT_EQ(LImageSelectionListColumns(70, 215), 3);
    EXPECT_EQ(LImageSelectionListColumns(0, 215), 1);
    EXPECT_EQ(LImageSelectionListColumns(300, 215), 1);
    struct Case {
        int count, width, tile, columns, rows;
    } cases[] = {
        {1000, 290, 70, 9, 124}, // capped rows widen the grid
        {10, 290, 70, 4, 3},     {3, 290, 70, 3, 1},     {5, 60, 70, 1, 5},
        {5, 290, 0, 1, 5},       {496, 290, 70, 4, 124},
    };
    for (const Case& c : cases) {
        int columns = -1, rows = -1;
        LImageSelectionListNavigationGrid(c.count, c.width, c.tile, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.count << " in " << c.width;
        EXPECT_EQ(rows, c.rows) << c.count << " in " << c.width;
    }
}

TEST_F(ImageListTest, PictureWidthSixtyGivesThreeColumnsIn215Pixels) {
    Make(215, 400);
    EXPECT_EQ(list->Geometry().tileWidth, 70);
    EXPECT_EQ(list->Geometry().tileHeight, kTileHeight);
    AddItems(7);
    ASSERT_FALSE(list->IsVScrollVisible());
    int columns = 0, rows = 0;
    list->GetNumberOfColumnsAndRows(columns, rows, -1);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 3);
    // The measured layout: the fourth tile starts the second row.
    const LImageSelectionListItem* fourth = list->GetItem(3);
    EXPECT_EQ(fourth->tile.left, 0);
    EXPECT_EQ(list->GetItem(2)->tile.left, 140);
    EXPECT_EQ(fourth->picture.top - list->GetItem(0)->picture.top, kTileHeight);
    EXPECT_EQ(list->GetContentSizeVerticalPixels(), 3 * kTileHeight);
    // Hit testing on the tiles: a tile's top-left is inside, its right edge the next one's.
    EXPECT_EQ(list->GetItemAtPoint(fourth->tile.left, fourth->tile.top), 3);
    EXPECT_EQ(list->GetItemAtPoint(fourth->tile.right, fourth->tile.top), 4);
    EXPECT_EQ(list->GetItemAtPoint(214, 5), -1);
}

TEST_F(ImageListTest, AThousandItemsPaintIn250RowsAndNavigateAs124RowsOfNine) {
    Make(4 * 70 + ScrollBarExtent() + 5, 400);
    AddItems(1000);
    ASSERT_TRUE(list->IsVScrollVisible());
    ASSERT_EQ(list->GetWidthPixels() / 70, 4);
    EXPECT_EQ(list->GetContentSizeVerticalPixels(), 250 * kTileHeight);
    paint_test::LPaintRecorder recorder(400, 400);
    recorder.Paint(*list);
    std::set<int> rowTops;
    for (int i = 0; i < 1000; ++i)
        rowTops.insert(list->GetItem(i)->tile.top);
    EXPECT_EQ(rowTops.size(), 250u);
    EXPECT_EQ(list->GetItem(999)->tile.left, 3 * 70);
    // Only the tiles in sight are drawn: five rows of four, the fifth cut.
    EXPECT_EQ(recorder.Texts().size(), 20u);

    int columns = 0, rows = 0;
    list->GetNumberOfColumnsAndRows(columns, rows, -1);
    EXPECT_EQ(columns, 9);
    EXPECT_EQ(rows, 124);
    struct Step {
        Qt::Key key;
        int expected;
    } steps[] = {
        {Qt::Key_Down, 0}, // the first arrow picks the first item
        {Qt::Key_Down, 9}, {Qt::Key_Right, 10},
        {Qt::Key_Left, 9}, {Qt::Key_Left, 9}, // no wrapping at the first column
        {Qt::Key_Up, 0},   {Qt::Key_Up, 0},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(list->GetCurrentSelection(), step.expected);
    }
    // The last row holds 1000 - 123 * 9 = -107: the grid's last row is capped at the
    // last item, and down from it keeps the selection.
    EXPECT_EQ(list->SetCurrentSelection(8, 123), 999);
    EXPECT_EQ(list->SetCurrentSelection(0, 124), -1);
    EXPECT_EQ(list->GetCurrentSelection(), 999);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->GetCurrentSelection(), 999);
    // Selecting the last item scrolled it into view.
    EXPECT_EQ(list->GetScrollOffsetY(),
              list->GetContentSizeVerticalPixels() - list->GetPageHeightPixels());
}

TEST_F(ImageListTest, PageKeysScrollWithoutMovingTheSelection) {
    Make(290, 400);
    AddItems(100);
    list->SetCurrentSelection(5);
    int page = list->GetPageHeightPixels();
    int last = list->GetContentSizeVerticalPixels() - page;
    struct Step {
        Qt::Key key;
        int offset;
    } steps[] = {{Qt::Key_PageDown, page}, {Qt::Key_PageDown, 2 * page},  {Qt::Key_End, last},
                 {Qt::Key_PageDown, last}, {Qt::Key_PageUp, last - page}, {Qt::Key_Home, 0},
                 {Qt::Key_PageUp, 0}};
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(list->GetScrollOffsetY(), step.offset) << step.key;
    }
    EXPECT_EQ(list->GetCurrentSelection(), 5);
    // The wheel scrolls while the pointer's content position lies on the first page.
    list->EvMouseWheel(50, 50, -30);
    EXPECT_EQ(list->GetScrollOffsetY(), 30);
    list->EvMouseWheel(50, 50, 100);
    EXPECT_EQ(list->GetScrollOffsetY(), 0);
    for (QPoint outside : {QPoint(0, 50), QPoint(50, page)}) {
        list->EvMouseWheel(outside.x(), outside.y(), -30);
        EXPECT_EQ(list->GetScrollOffsetY(), 0);
    }
}

TEST_F(ImageListTest, TypeAheadFindsTheFirstCaptionBeginningWithTheTypedLetters) {
    Make(290, 400);
    for (const char* caption : {"Apple", "in", "Invent", "INVOICE", "inv-2", "Vendor"})
        list->AddItem(-1, caption, 0, -1);
    list->Update();
    Key(Qt::Key_I, "i");
    EXPECT_EQ(list->GetCurrentSelection(), 1);
    Key(Qt::Key_N, "n");
    EXPECT_EQ(list->GetCurrentSelection(), 1);
    Key(Qt::Key_V, "v");
    EXPECT_EQ(list->GetCurrentSelection(), 2);
    EXPECT_EQ(list->TypeAheadText(), "inv");
    Key(Qt::Key_O, "o");
    EXPECT_EQ(list->GetCurrentSelection(), 3);
    // A letter that matches nothing keeps the selection.
    Key(Qt::Key_X, "x");
    EXPECT_EQ(list->GetCurrentSelection(), 3);
    // A second after the last letter the search starts again.
    list->EvTimer(kImageSelectionListTypeAheadTimer);
    EXPECT_TRUE(list->TypeAheadText().empty());
    Key(Qt::Key_V, "v");
    EXPECT_EQ(list->GetCurrentSelection(), 5);
    // With a modifier the letter is not a search.
    QTest::sendKeyEvent(QTest::Click, Document(), Qt::Key_A, "a", Qt::ControlModifier);
    EXPECT_EQ(list->TypeAheadText(), "v");
}

TEST_F(ImageListTest, KeysOnAnEmptyListSelectNothing) {
    Make(290, 400);
    int refreshes = window.refreshes;
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_End})
        Key(key);
    Key(Qt::Key_A, "a");
    EXPECT_EQ(list->GetCurrentSelection(), -1);
    EXPECT_EQ(list->GetSelectionCount(), 0);
    list->SetCurrentSelection(0);
    EXPECT_EQ(list->GetCurrentSelection(), -1);
    EXPECT_EQ(window.refreshes, refreshes);
}

TEST_F(ImageListTest, SelectionFollowsInsertsAndDeselection) {
    Make(290, 400, kLImageSelectionListMultipleSelection);
    list->AddGroup(2, "その他");
    list->AddItem(-1, "a", 0, -1);
    list->AddItem(-1, "b", 0, 2);
    EXPECT_EQ(list->AddItem(-1, "c", 0, 99), -1);
    list->SetCurrentSelection(1);
    // An item added to the first group lands before the current one.
    EXPECT_EQ(list->AddItem(-1, "d", 0, -1), 1);
    EXPECT_EQ(list->GetCurrentSelection(), 2);
    EXPECT_STREQ(list->GetCurrentSelectionCaption(), "b");
    // Deselecting the current item passes on to the next selected one, or none.
    list->SetItemSelection(0, false, true);
    EXPECT_EQ(list->GetCurrentSelection(), 0);
    list->SetItemSelection(0, true, false);
    EXPECT_EQ(list->GetCurrentSelection(), 2);
    list->SetItemSelection(2, true, false);
    EXPECT_EQ(list->GetCurrentSelection(), -1);
    EXPECT_EQ(list->GetCurrentSelectionCaption(), nullptr);
    // Clearing without a current item leaves a remaining selection alone.
    list->SetItemSelection(1, false, true);
    list->SetItemSelection(1, false, false);
    EXPECT_EQ(list->GetSelectionCount(), 0);
}

TEST_F(ImageListTest, WindowOperationsReachTheList) {
    Make(290, 400);
    EXPECT_EQ(window.ISLAdd(kId, "見積書", -1, 7, -1), 0);
    EXPECT_EQ(window.ISLAdd(kId, "請求書", -1, 8, -1), 1);
    EXPECT_EQ(window.ISLAdd(kId, "納品書", -1, 9, 5), -1);
    window.HandleISLClick(kId, kClickCommand);
    window.commands.clear();

    int refreshes = window.refreshes;
    window.ISLSetCurSel(kId, "請求書");
    EXPECT_EQ(window.ISLGetCurSel(kId), 1);
    EXPECT_GT(window.refreshes, refreshes);
    char caption[kLFixedBufferSize] = "x";
    window.ISLGetCurSel(kId, caption);
    EXPECT_STREQ(caption, "請求書");
    // The caption form matches whole captions only; no match keeps the selection.
    window.ISLSetCurSel(kId, "見積");
    EXPECT_EQ(window.ISLGetCurSel(kId), 1);
    window.ISLSetCurSel(kId, 0);
    EXPECT_EQ(window.ISLGetCurSel(kId), 0);
    Settle();
    // Selections made by the program send no click command.
    EXPECT_TRUE(window.commands.empty());

    QTest::mouseClick(Document(), Qt::LeftButton, Qt::NoModifier, CentreOf(1));
    EXPECT_EQ(window.ISLGetCurSel(kId), 1);
    ASSERT_TRUE(RunUntil([&] { return !window.commands.empty(); }));
    EXPECT_EQ(window.commands, std::vector<int>{kClickCommand});

    window.ISLDestroy(kId);
    EXPECT_EQ(window.ISLGetCurSel(kId), -1);
    EXPECT_EQ(window.ISLAdd(kId, "x", -1, 0, -1), -1);
    window.ISLGetCurSel(kId, caption);
    EXPECT_STREQ(caption, "");
}

TEST_F(ImageListTest, ACaptionIsMatchedIgnoringCase) {
    Make(290, 400);
    for (const char* caption : {"Standard", "Modern", "modern blue"})
        window.ISLAdd(kId, caption, -1, 0, -1);
    window.ISLSetCurSel(kId, "MODERN");
    EXPECT_EQ(window.ISLGetCurSel(kId), 1);
    EXPECT_EQ(list->SetCurrentSelectionByCaption("MODERN B", false), 2);
    EXPECT_EQ(list->SetCurrentSelectionByCaption("moder", true), -1);
    EXPECT_EQ(list->GetCurrentSelection(), 2);
}

TEST_F(ImageListTest, ClicksPickTilesAndShiftClickTogglesOffAtRelease) {
    Make(290, 400);
    AddItems(6);
    QTest::mouseClick(Document(), Qt::LeftButton, Qt::NoModifier, CentreOf(2));
    EXPECT_EQ(list->GetCurrentSelection(), 2);
    // Empty space below the tiles clears the selection.
    QTest::mouseClick(Document(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 380));
    EXPECT_EQ(list->GetCurrentSelection(), -1);
    QTest::mouseClick(Document(), Qt::RightButton, Qt::NoModifier, CentreOf(4));
    EXPECT_EQ(list->GetCurrentSelection(), 4);
    // Shift-click on the selected tile in single selection deselects it at release.
    QTest::mousePress(Document(), Qt::LeftButton, Qt::ShiftModifier, CentreOf(4));
    EXPECT_TRUE(list->IsItemSelected(4));
    QTest::mouseRelease(Document(), Qt::LeftButton, Qt::ShiftModifier, CentreOf(4));
    EXPECT_FALSE(list->IsItemSelected(4));
    EXPECT_EQ(list->GetCurrentSelection(), -1);
}

TEST_F(ImageListTest, RubberBandInvertsTheTilesItCrossesAtRelease) {
    Make(290, 400, kLImageSelectionListMultipleSelection);
    AddItems(8);
    list->SetItemSelection(1, false, true);
    // With Command held the press on empty space keeps the selection; the band goes from
    // right of the second row up and left over tiles 1-3 and 5-7.
    QPoint start(285, CentreOf(6).y());
    QTest::mousePress(Document(), Qt::LeftButton, Qt::ControlModifier, start);
    QTest::mouseMove(Document(), CentreOf(1));
    QTest::mouseMove(Document(), CentreOf(1) + QPoint(1, 1));
    paint_test::LPaintRecorder recorder(290, 400);
    recorder.Paint(*list);
    bool bandDrawn = false;
    for (const PaintOp& op : recorder.Fills())
        bandDrawn |= op.HasColour(128, 128, 128) && op.alpha == 80;
    EXPECT_TRUE(bandDrawn);
    QTest::mouseRelease(Document(), Qt::LeftButton, Qt::NoModifier, CentreOf(1));
    std::vector<bool> selected;
    for (int i = 0; i < 8; ++i)
        selected.push_back(list->IsItemSelected(i));
    EXPECT_EQ(selected, (std::vector<bool>{false, false, true, true, false, true, true, true}));
    EXPECT_EQ(list->GetCurrentSelection(), 2);
}

TEST_F(ImageListTest, ABandDraggedBelowTheListScrollsItOnEachTimerStep) {
    Make(290, 300, kLImageSelectionListMultipleSelection);
    AddItems(40);
    QPoint start(285, 10);
    QTest::mousePress(Document(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(Document(), QPoint(100, 200));
    // The pointer 50 pixels below the visible area: each step scrolls by that much.
    QWidget* scroll = list->GetScrollView();
    QCursor::setPos(scroll->mapToGlobal(QPoint(100, 350)));
    int before = list->GetScrollOffsetY();
    list->EvTimer(kImageSelectionListAutoScrollTimer);
    int first = list->GetScrollOffsetY() - before;
    EXPECT_GT(first, 40);
    EXPECT_LE(first, 60);
    list->EvTimer(kImageSelectionListAutoScrollTimer);
    EXPECT_EQ(list->GetScrollOffsetY() - before, 2 * first);
    QTest::mouseRelease(Document(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 299));
    // The tiles passed over on the way down were inverted: two columns of six rows, the
    // last two out of sight before the list scrolled.
    ASSERT_EQ(list->GetWidthPixels() / 70, 3);
    EXPECT_EQ(list->GetSelectionCount(), 12);
    EXPECT_TRUE(list->IsItemSelected(16));
    EXPECT_FALSE(list->IsItemSelected(19));
}

TEST_F(ImageListTest, PaintingHighlightsSelectedTilesAndCutsLongCaptions) {
    Make(290, 400);
    list->AddItem(-1, "標準", 0, -1);
    list->AddItem(-1, "クラシック 明朝体の請求書テンプレート 横長 控え付き 二枚組", 0, -1);
    list->Update();
    list->SetCurrentSelection(1);
    paint_test::LPaintRecorder recorder(290, 400);
    recorder.Paint(*list);
    int highlights = 0;
    for (const PaintOp& op : recorder.Fills())
        highlights += op.HasColour(56, 117, 215) ? 1 : 0;
    // The rounded box around the picture and the one behind the caption.
    EXPECT_EQ(highlights, 2);
    std::vector<PaintOp> texts = recorder.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].red, 0);
    EXPECT_EQ(texts[1].red, 255);
    EXPECT_EQ(texts[1].format.trimming, kLTextTrimEllipsis);
    EXPECT_EQ(texts[1].format.alignmentX, kLAlignCentreX);
    EXPECT_LE(texts[1].height, kLineHeight);

    window.EnableControl(kId, false);
    recorder.Clear();
    recorder.Paint(*list);
    highlights = 0;
    for (const PaintOp& op : recorder.Fills())
        highlights += op.HasColour(200, 200, 200) ? 1 : 0;
    EXPECT_EQ(highlights, 2);
}

TEST_F(ImageListTest, OnlyACaptionThatFillsBothLinesShowsItsTip) {
    Make(290, 400);
    list->InitSizes();
    list->SetImageHeight(kPictureHeight);
    list->AddItem(-1, "A", 0, -1);
    list->AddItem(-1, "クラシック 明朝体の請求書テンプレート 横長 控え付き", 0, -1);
    list->Update();
    paint_test::LPaintRecorder recorder(290, 400);
    recorder.Paint(*list);
    ASSERT_FALSE(list->GetItem(0)->captionCut);
    ASSERT_TRUE(list->GetItem(1)->captionCut);
    auto hoverCaption = [&](int index) {
        const LImageSelectionListRect& r = list->GetItem(index)->captionRect;
        list->EvMouseHover((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    hoverCaption(0);
    EXPECT_FALSE(window.bubbleTip.pPanel && window.bubbleTip.pPanel->isVisible());
    hoverCaption(1);
    ASSERT_TRUE(window.bubbleTip.pPanel);
    EXPECT_TRUE(window.bubbleTip.pPanel->isVisible());
    // Over a picture the tip goes.
    list->EvMouseHover(CentreOf(1).x(), CentreOf(1).y());
    EXPECT_FALSE(window.bubbleTip.pPanel->isVisible());
}

TEST_F(ImageListTest, TheSampleFamilyFillsTwoGroups) {
    window.Open(600, 600);
    AddImageListSampleFamily(window, 10, 10, 300, 400);
    auto* sample = dynamic_cast<LImageSelectionList*>(
        ImageSelectionListOf(window.GetControl(kIdImageListSample)));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetItemCount(), 7);
    EXPECT_EQ(window.ISLGetCurSel(kIdImageListSample), 0);
    int columns = 0, rows = 0;
    sample->GetNumberOfColumnsAndRows(columns, rows, kImageListSampleSecondGroup);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 1);
    // Each group starts a row of its own, and the keys count rows across groups.
    EXPECT_EQ(sample->GetItem(5)->tile.left, 0);
    EXPECT_GT(sample->GetItem(5)->tile.top, sample->GetItem(4)->tile.top);
    window.ISLSetCurSel(kIdImageListSample, 6);
    int column = -1, row = -1;
    sample->GetCurrentSelectionCoordinates(column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 2);
    QTest::sendKeyEvent(QTest::Click, sample->GetSubView(), Qt::Key_Up, QString(), Qt::NoModifier);
    // Row 1, column 1 of the first group lies past its last item, which is taken.
    EXPECT_EQ(window.ISLGetCurSel(kIdImageListSample), 4);
    // The window takes the list with it when it goes.
}

} // namespace
