// The responsive layout engine placing real controls of a real window, offscreen.
// Expected positions come from the window's measured character size.
#include "LControlTestWindow.h"

#include "llib/gui/LGUILayout.h"
#include "llib/qt/LLayoutWindowQt.h"
#include "llib/qt/LListViewHandlers.h"

#include <gtest/gtest.h>

#include <QRect>

namespace {

constexpr int kA = 101, kB = 102, kC = 103, kD = 104, kE = 105;
// Tests without a list use this id for their label.
constexpr int kList = 110;
constexpr int kGroupBox = 111;

// The row with a null name ends the table, leaving columns 0 to 2.
const LVColDynamicGlobal kColumns[] = {
    {"品番", 8, 0, 0},
    {"品名", 8, 0, 0},
    {"数量", 8, 1, 0},
    {nullptr, -1, 0, 0},
};

// Opens a window with five buttons that the tests then place through layout cells. Expected values
// go through the same character-to-pixel conversion as the engine, so they hold for whatever font
// the platform provides.
class LayoutEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open(900, 500);
        for (int id : {kA, kB, kC, kD, kE})
            window.AddButton(id, "項目");
    }
    // Compare sums only in the form the engine builds them: each call converts on its own, so
    // W(30) + W(5) need not equal W(35).
    int W(double k) const { return LLayoutCharsToPixels(window.fCharWidthPixels, k); }
    int H(double k) const { return LLayoutCharsToPixels(window.fCharHeightPixels, k); }
    // Rounds the character width to whole pixels before multiplying, so that a given count lands
    // exactly on a scale limit. At 7.4 pixels a character, 40 characters make 280 pixels, not 296.
    int CharsToWidth(int chars) const { return chars * int(window.fCharWidthPixels + 0.5f); }
    QRect At(int id) const {
        int x = 0, y = 0, w = 0, h = 0;
        window.GetControlPixels(id, x, y, w, h);
        return QRect(x, y, w, h);
    }
    bool Shown(int id) const { return LMacWindow::_IsControlVisible(window.GetControl(id)); }
    // A cell without elasticity in either direction. Leaving out h gives the height of one
    // standard row, H(1.23).
    LGUILayoutControl* Fixed(int id, int w, int h = -1) {
        return new LGUILayoutControl(id, LGUILayoutAttributes(w, h < 0 ? H(1.23) : h, 0, 0, 0, 0));
    }
    // Measures at one scale and places, as a container would.
    static void PlaceAt(LGUILayoutCell& cell, LLayoutWindow& w, double scale, int width,
                        int height) {
        // With selfMeasure on, Layout would choose a scale from the width and override the one
        // under test. The height is measured after the width because it can depend on the
        // arrangement chosen at that scale.
        cell.selfMeasure = false;
        cell.MeasureMinWidthResponsive(scale);
        cell.MeasureMinHeightForWidth(width);
        cell.Layout(w, 0, 0, width, height);
    }

    // Must stay ahead of layout, which is constructed from it.
    LControlTestWindow window;
    LLayoutWindowQt layout{window};
};

TEST_F(LayoutEngineTest, DefaultScaleFollowsWidthInCharacters) {
    // The pairs sit on both sides of each limit, and the limits belong to the narrower scale: 60
    // characters still give 0.6 and 61 give 1.0.
    const struct {
        int chars;
        double scale;
    } cases[] = {{30, 0.3},  {31, 0.6},   {60, 0.6},   {61, 1.0},
                 {100, 1.0}, {101, 1.25}, {125, 1.25}, {126, 1.5}};
    LGUILayoutTable table;
    for (const auto& c : cases)
        EXPECT_EQ(table.GetDefaultResponsiveWidthScale(layout, CharsToWidth(c.chars)), c.scale)
            << c.chars;
    // A character width of 0.4 rounds to 0 pixels. The result is then the narrowest scale,
    // although 1000 pixels would otherwise be wide.
    EXPECT_EQ(LLayoutDefaultScale(0.4f, 1000), 0.3);
    LGUILayoutRootTable root;
    // With the responsive mode off the width no longer counts: even 10 pixels give 2.0, above
    // every scale in the table.
    root.responsiveMode = 0;
    EXPECT_EQ(root.GetDefaultResponsiveWidthScale(layout, 10), 2.0);
}

TEST_F(LayoutEngineTest, BuildingAndQueries) {
    LGUILayoutTable table;
    table.StartTable(layout);
    // A started table without cells has no columns and must measure as 0 by 0.
    EXPECT_EQ(table.GetColumnCount(), 0);
    table.Measure();
    EXPECT_EQ(table.minWidth, 0);
    EXPECT_EQ(table.minHeight, 0);
    EXPECT_EQ(table.maxHeight, 0);

    // A null child makes a spacer cell, which takes the default minimum width and may grow without
    // limit.
    LGUILayoutCell* spacer = table.AddCell(nullptr);
    const LGUILayoutAttributes defaults;
    EXPECT_EQ(spacer->minWidth, defaults.minWidth);
    EXPECT_EQ(spacer->elasticH, 0);
    EXPECT_EQ(spacer->maxWidth, kLLayoutUnlimited);
    LGUILayoutCell* control = table.AddCell(Fixed(kA, 10));
    EXPECT_FALSE(control->selfMeasure);
    LGUILayoutTable* inner = table.AddVBox(layout);
    inner->AddCell(Fixed(kB, 10));
    // This control gets a row of its own. The first row has the spacer, the control and the box,
    // so the count below is 3 and not 4.
    table.AddRowControlElastic(kC, 10, 10, 100, 0);
    table.EndTable(layout);

    EXPECT_EQ(table.GetColumnCount(), 3);
    EXPECT_EQ(table.ChildCellGetById(kA), control);
    // The search goes down into nested boxes; an id that is nowhere gives null.
    EXPECT_EQ(table.ChildCellGetById(kB)->IdGet(), kB);
    EXPECT_EQ(table.ChildCellGetById(999), nullptr);
    // Duplicate hands over a new tree that the caller must delete. The copy has the same ids in
    // the same order but cells of its own; the spacer adds no id.
    std::unique_ptr<LGUILayoutCell> copy(table.Duplicate());
    LVector<int> ids, copiedIds;
    table.GetAllControlIDs(ids);
    copy->GetAllControlIDs(copiedIds);
    ASSERT_EQ(ids.GetSize(), 3u);
    ASSERT_EQ(copiedIds.GetSize(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(ids[i], copiedIds[i]);
    EXPECT_NE(copy->ChildCellGetById(kA), control);
}

// Spare width goes to the columns by cumulative weight; a cell of weight 0 keeps its column
// fixed; a spanning cell wider than its columns widens only the last one.
TEST_F(LayoutEngineTest, ColumnsShareSpareWidthByWeight) {
    LGUILayoutTable table;
    table.StartTable(layout);
    table.StartRow();
    table.AddCell(new LGUILayoutControl(kA, LGUILayoutAttributes(W(10), H(1.23), 100, 0, 0, 0)));
    table.AddCell(new LGUILayoutControl(kB, LGUILayoutAttributes(W(10), H(1.23), 50, 0, 0, 0)));
    table.AddCell(new LGUILayoutControl(kC, LGUILayoutAttributes(W(5), H(1.23), 100, 0, 0, 0)));
    table.StartRow();
    // Weight 100 keeps these empty cells from fixing their columns, as a weight of 0 would. The
    // third cell does just that, so column 2 stays fixed although kC above has weight 100.
    table.AddCell(new LGUILayoutSpacer(LGUILayoutAttributes(0, 0, 100, 0, 0, 0)));
    table.AddCell(new LGUILayoutSpacer(LGUILayoutAttributes(0, 0, 100, 0, 0, 0)));
    table.AddCell(Fixed(kD, W(5)));
    table.StartRow();
    // Right-aligned across two columns and one row. The maximum equal to its minimum keeps it at
    // W(30) when the columns below it grow, which makes the alignment visible.
    auto* spanning =
        new LGUILayoutControl(kE, LGUILayoutAttributes(W(30), H(1.23), 100, 0, 2, 0, 2, 1));
    spanning->SetMaxWidth(W(30));
    table.AddCell(spanning);
    table.EndTable(layout);

    table.Measure();
    // The first two columns need W(30) together because of the spanning cell. Column 0 stays at
    // W(10) and column 1 takes the remaining W(30) - W(10). The weights add up to 100 + 50 + 0 =
    // 150.
    ASSERT_EQ(table.minWidth, W(30) + W(5));
    EXPECT_EQ(table.elasticH, 150);
    EXPECT_EQ(table.colMinPos[1], W(10));
    table.Layout(layout, 0, 0, table.minWidth + 30, 300);

    const int h = H(1.23);
    // Of the 30 spare pixels column 0 gets 30 * 100 / 150 = 20 and column 1 the other 10. Column 1
    // therefore ends at W(30) + 30, where the fixed column begins.
    EXPECT_EQ(At(kA), QRect(0, 0, W(10) + 20, h));
    EXPECT_EQ(At(kB), QRect(W(10) + 20, 0, W(30) + 30 - (W(10) + 20), h));
    EXPECT_EQ(At(kC), QRect(W(30) + 30, 0, W(5), h));
    EXPECT_EQ(At(kD), QRect(W(30) + 30, h, W(5), h));
    EXPECT_EQ(At(kE), QRect(30, 2 * h, W(30), h)); // right-aligned in its 2 columns
}

TEST_F(LayoutEngineTest, ResponsiveColumnHidesBelowItsScale) {
    LGUILayoutTable table;
    table.StartTable(layout);
    table.StartRow();
    table.AddCell(Fixed(kA, W(10)));
    table.AddCell(Fixed(kB, W(10)));
    table.EndTable(layout);
    table.Measure();
    table.columnAttributes[1].responsive = true;
    table.columnAttributes[1].minScale = 1.0;

    // The last case goes back up after the column was hidden, to show that hiding is not
    // permanent. A hidden column adds nothing to the minimum width.
    const struct {
        double scale;
        int minWidth;
        bool visible;
    } cases[] = {{1.0, W(20), true}, {0.6, W(10), false}, {1.25, W(20), true}};
    for (const auto& c : cases) {
        table.MeasureMinWidthResponsive(c.scale);
        EXPECT_EQ(table.minWidth, c.minWidth) << c.scale;
        EXPECT_EQ(table.columnAttributes[1].visible, c.visible) << c.scale;
    }
    // Measured last at 1.25, the table reports the next scale at which something changes: just
    // below the column's minimum of 1.0.
    EXPECT_DOUBLE_EQ(table.nextScale, 0.9999);

    // Now Layout picks the scale from the width: 40 characters give 0.6 and hide the column, 120
    // give 1.25 and bring it back.
    table.selfMeasure = true;
    table.Layout(layout, 0, 0, CharsToWidth(40), 100);
    EXPECT_FALSE(Shown(kB));
    table.Layout(layout, 0, 0, CharsToWidth(120), 100);
    EXPECT_TRUE(Shown(kB));
}

// Wide above the swap scale, narrow at it; a table too wide at every scale overflows in
// its narrowest arrangement.
TEST_F(LayoutEngineTest, SwapCellAndOverflow) {
    LGUILayoutTable table;
    table.StartTable(layout);
    auto* swap = table.AddSwappedControl(kA, 0.3, LGUILayoutAttributes(W(200), H(1.23), 0, 0, 0, 0),
                                         LGUILayoutAttributes(W(150), H(1.23), 0, 0, 0, 0));
    table.EndTable(layout);

    // The swap scale itself already counts as narrow; 0.31 is still wide and names 0.3 as the next
    // scale to try.
    swap->MeasureMinWidthResponsive(0.3);
    EXPECT_TRUE(swap->narrowActive);
    EXPECT_EQ(swap->minWidth, W(150));
    swap->MeasureMinWidthResponsive(0.31);
    EXPECT_FALSE(swap->narrowActive);
    EXPECT_EQ(swap->minWidth, W(200));
    EXPECT_EQ(swap->nextScale, 0.3);

    // 80 characters start at scale 1.0, where W(200) does not fit. The narrow form at 0.3 is still
    // too wide at W(150), so the control keeps that width and runs past the table's edge.
    table.Layout(layout, 0, 0, CharsToWidth(80), 100);
    EXPECT_EQ(At(kA), QRect(0, 0, W(150), H(1.23)));
}

TEST_F(LayoutEngineTest, AutoBoxStacksAtItsScale) {
    window.AddStatic(kList, "品名");
    LGUILayoutTable table;
    table.StartTable(layout);
    auto* box = table.AddControlElasticWithLabel(layout, kList, W(10), kA, H(1.23), 0.6);
    table.EndTable(layout);

    const int width = CharsToWidth(100);
    // The same width is used for both placements, so only the scale can cause the stacking. Side
    // by side, the field starts after the label and a gap of W(1.25) and takes all the rest.
    PlaceAt(table, layout, 1.0, width, 200);
    EXPECT_GE(box->nextScale, 0.6);
    EXPECT_EQ(At(kList).topLeft(), QPoint(0, 0));
    EXPECT_EQ(At(kA), QRect(W(10) + W(1.25), 0, width - W(10) - W(1.25), H(1.23)));

    PlaceAt(table, layout, 0.6, width, 200);
    EXPECT_TRUE(box->collapsed);
    EXPECT_EQ(box->minWidth, W(10));
    // Stacked, the height is the label row, a gap of H(0.59) and the field row, and the field gets
    // the full width.
    EXPECT_EQ(box->minHeight, H(1.23) + H(0.59) + H(1.23));
    EXPECT_EQ(At(kList).topLeft(), QPoint(0, 0));
    EXPECT_EQ(At(kA), QRect(0, H(1.23) + H(0.59), width, H(1.23)));
}

// A pull-down list keeps its own height one pixel down in a taller row; the gap spacer
// separates the pair side by side and the box collapses only at its scale.
TEST_F(LayoutEngineTest, PullDownPairCollapsesOnlyAtItsScale) {
    LGUILayoutTable table;
    table.StartTable(layout);
    auto* box =
        table.AddAutoHVBoxPDL(layout, 0.6, kA, LGUILayoutAttributes(W(10), H(2), 0, 0, 0, 0), kB,
                              LGUILayoutAttributes(W(15), H(2), 0, 0, 0, 0), true, false);
    table.EndTable(layout);

    // Just above the collapse scale the pair stays side by side. Both cells ask for a height of
    // H(2), but the list is placed at y = 1 with its own H(1.23).
    PlaceAt(table, layout, 0.61, 400, 200);
    EXPECT_FALSE(box->collapsed);
    EXPECT_EQ(box->nextScale, 0.6);
    EXPECT_EQ(box->minWidth, W(10) + W(1.25) + W(15));
    EXPECT_EQ(At(kB), QRect(W(10) + W(1.25), 1, W(15), H(1.23)));

    box->MeasureMinWidthResponsive(0.6);
    EXPECT_TRUE(box->collapsed);
    // Stacked, the horizontal gap no longer counts: the width is the wider of W(10) and W(15), the
    // height the two rows of H(2).
    EXPECT_EQ(box->minWidth, W(15));
    EXPECT_EQ(box->minHeight, 2 * H(2));
}

TEST_F(LayoutEngineTest, AutoShowHideCellBetweenScales) {
    LGUILayoutTable table;
    table.StartTable(layout);
    auto* cell = table.AddAutoShowHideCell(0.3, 0.0, true);
    cell->SetChild(Fixed(kA, W(10)));
    table.EndTable(layout);

    // Above its upper scale of 0.3 the cell is hidden and takes no room at all, but it still
    // reports 0.3 as the scale at which it would come back.
    cell->MeasureMinWidthResponsive(0.6);
    EXPECT_EQ(cell->minWidth, 0);
    EXPECT_EQ(cell->minHeight, 0);
    EXPECT_EQ(cell->nextScale, 0.3);
    cell->MeasureMinWidthResponsive(0.3);
    EXPECT_EQ(cell->minWidth, W(10));

    // 20 characters give scale 0.3 and 80 give 1.0, so the table's own choice of scale shows the
    // control and then hides it.
    table.Layout(layout, 0, 0, CharsToWidth(20), 100);
    EXPECT_TRUE(Shown(kA));
    table.Layout(layout, 0, 0, CharsToWidth(80), 100);
    EXPECT_FALSE(Shown(kA));
}

TEST_F(LayoutEngineTest, MasterDetailAtNarrowScale) {
    LGUILayoutTable table;
    table.StartTable(layout);
    auto* cell = new LGUILayoutMasterDetailCell(&layout, 0.6);
    table.AddCell(cell);
    cell->SetMasterCell(Fixed(kA, W(20)));
    cell->SetDetailCell(Fixed(kB, W(20)));
    cell->SetBackCell(Fixed(kC, W(8)));
    table.EndTable(layout);

    // 40 characters give 0.6, the cell's own limit, which already counts as narrow. Only one of
    // master and detail is shown, and the master comes first.
    const int narrow = CharsToWidth(40);
    table.Layout(layout, 0, 0, narrow, 200);
    EXPECT_TRUE(Shown(kA));
    EXPECT_FALSE(Shown(kB));
    EXPECT_FALSE(Shown(kC));

    // The change takes effect with the next Layout. The detail then replaces the master, with the
    // back control above it.
    cell->SetDetailVisible(true);
    table.Layout(layout, 0, 0, narrow, 200);
    EXPECT_FALSE(Shown(kA));
    EXPECT_TRUE(Shown(kB));
    EXPECT_TRUE(Shown(kC));
    EXPECT_LT(At(kC).y(), At(kB).y());

    // Wide enough for both side by side, so the back control goes although the detail is still
    // marked visible.
    table.Layout(layout, 0, 0, CharsToWidth(120), 200);
    EXPECT_TRUE(Shown(kA));
    EXPECT_TRUE(Shown(kB));
    EXPECT_FALSE(Shown(kC));
    EXPECT_LT(At(kA).x(), At(kB).x());
}

TEST_F(LayoutEngineTest, WrappingBoxBreaksLines) {
    LGUILayoutTable table;
    table.StartTable(layout);
    // The gaps are 10 pixels between controls and 5 between lines.
    auto* box = new LGUILayoutWrappingBox(10, 5);
    table.AddCell(box);
    for (int id : {kA, kB, kC})
        box->AddControl(id, LGUILayoutAttributes(40, 20, 0, 0, 0, 0));
    table.EndTable(layout);

    // Two controls need 40 + 10 + 40 = 90 pixels; a third would need 140 and starts a new line.
    // The two lines take 20 + 5 + 20 = 45 pixels.
    box->MeasureMinHeightForWidth(100);
    ASSERT_EQ(box->rows.size(), 2u);
    EXPECT_EQ(box->minWidth, 90);
    EXPECT_EQ(box->minHeight, 45);
    box->Layout(layout, 0, 0, 100, 45);
    EXPECT_EQ(At(kA), QRect(0, 0, 40, 20));
    EXPECT_EQ(At(kB), QRect(50, 0, 40, 20));
    EXPECT_EQ(At(kC), QRect(0, 25, 40, 20));
}

TEST_F(LayoutEngineTest, TabAreaShowsOnePage) {
    LGUILayoutTable table;
    table.StartTable(layout);
    auto* tabs = table.AddTabArea();
    tabs->AddCell(Fixed(kA, W(10)));
    tabs->AddCell(Fixed(kB, W(10)));
    table.EndTable(layout);

    // Both buttons must be visible beforehand, or the later checks could not show that the layout
    // hid one of them.
    ASSERT_TRUE(Shown(kA) && Shown(kB));
    table.Layout(layout, 0, 0, 400, 100);
    EXPECT_TRUE(Shown(kA));
    EXPECT_FALSE(Shown(kB));
    // Switches the page at once, with no further Layout of the table. The new page takes exactly
    // the place of the old one.
    tabs->ShowTab(1, layout);
    EXPECT_FALSE(Shown(kA));
    EXPECT_TRUE(Shown(kB));
    EXPECT_EQ(At(kA), At(kB));
}

TEST_F(LayoutEngineTest, ListColumnsHideByScale) {
    window.AddList(kList, LListFlags{}, 0, 0, 300, 200);
    window.LVInit(kList, kColumns);
    window.LVShowColumn(kList, 2, false);
    LGUILayoutTable table;
    table.StartTable(layout);
    auto* list = new LGUILayoutControlLV(kList, LGUILayoutAttributes(W(30), H(10), 100, 100, 0, 0),
                                         kColumns, "");
    // A column hides at its scale and below. Column 1 is thus hidden at 0.6 and shown at 1.0,
    // while column 2 with 2.0 is hidden at both.
    list->SetColumnHideScale(1, 0.6);
    list->SetColumnHideScale(2, 2.0);
    table.AddCell(list);
    table.EndTable(layout);

    PlaceAt(table, layout, 0.6, 400, 300);
    EXPECT_TRUE(window.LVIsColumnHidden(kList, 1));
    EXPECT_TRUE(window.LVIsColumnHidden(kList, 2));
    // The list is elastic in both directions and fills the whole area.
    EXPECT_EQ(At(kList), QRect(0, 0, 400, 300));
    PlaceAt(table, layout, 1.0, 400, 300);
    EXPECT_FALSE(window.LVIsColumnHidden(kList, 1));
    EXPECT_TRUE(window.LVIsColumnHidden(kList, 2));
}

TEST_F(LayoutEngineTest, GroupFramesItsRows) {
    window.AddGroup(kGroupBox, "区分", 0, 0, 10, 10);
    LGUILayoutTable table;
    table.StartTable(layout);
    // The group is a table inside the table and needs its own StartTable and EndTable between
    // those of the outer one.
    auto* group = LGUILayoutGroup::AddRowGroupToTable(table, kGroupBox);
    group->StartTable(layout);
    group->StartRow();
    group->AddCell(Fixed(kA, W(10)));
    group->EndRow();
    group->EndTable(layout);
    table.EndTable(layout);

    table.Layout(layout, 0, 0, 400, 200);
    // The group is not elastic: its frame takes its minimum size.
    EXPECT_EQ(At(kGroupBox), QRect(0, 0, 2 * W(1.75) + W(10), H(1.29) + H(1.23) + H(0.82)));
    // The row starts inside the frame, W(1.75) from the left and H(1.29) from the top; the bottom
    // margin is H(0.82).
    EXPECT_EQ(At(kA).topLeft(), QPoint(W(1.75), H(1.29)));
    LVector<int> ids;
    group->GetAllControlIDs(ids);
    ASSERT_EQ(ids.GetSize(), 2u);
    // The frame is a control as well, and its id comes before those of its rows.
    EXPECT_EQ(ids[0], kGroupBox);
}

// A dialog of a labelled field and the standard button row, resized from 1,000 to 200
// pixels: the field moves under its label and OK and Cancel share the row.
TEST_F(LayoutEngineTest, DialogSwitchesToNarrowArrangement) {
    window.AddStatic(kList, "取引先");
    window.AddButton(kLLayoutIdOk, "OK");
    window.AddButton(kLLayoutIdCancel, "キャンセル");
    window.AddButton(kLLayoutIdHelp, "?");
    LGUILayoutRootTable root;
    root.StartTable(layout);
    root.AddControlElasticWithLabel(layout, kList, W(12), kA, H(1.23), 0.6);
    root.AddOkCancelHelp(true, true, true);
    root.EndTable(layout);

    // Lays out with the client size read back from the window, not the size asked for. The ASSERTs
    // on the returned width make sure that the two agree before positions are computed from it.
    auto relayout = [&](int width) {
        window.SizeDialogPixels(width, 300);
        int w = 0, h = 0;
        window.GetClientSize(w, h);
        root.Layout(layout, 0, 0, w, h);
        return w;
    };
    const int wide = relayout(1000);
    ASSERT_EQ(wide, 1000);
    EXPECT_GE(root.minWidth, W(60));
    EXPECT_EQ(At(kA).y(), At(kList).y());
    const QRect ok = At(kLLayoutIdOk), cancel = At(kLLayoutIdCancel);
    EXPECT_EQ(ok.width(), W(12));
    EXPECT_EQ(cancel.width(), W(12));
    // QRect::right() is x + width - 1, so 1 is added to get the edge itself. OK ends W(2) before
    // the window's edge, and Cancel stands W(1.25) to its left.
    EXPECT_EQ(ok.right() + 1, wide - W(2));
    EXPECT_EQ(ok.x() - cancel.right() - 1, W(1.25));

    const int narrow = relayout(200);
    ASSERT_EQ(narrow, 200);
    EXPECT_GT(At(kA).y(), At(kList).y());
    EXPECT_EQ(At(kA).width(), narrow);
    const QRect nok = At(kLLayoutIdOk), ncancel = At(kLLayoutIdCancel), help = At(kLLayoutIdHelp);
    // The two buttons share what is left of the row; an odd number of pixels makes one of them a
    // pixel wider.
    EXPECT_LE(std::abs(nok.width() - ncancel.width()), 1);
    EXPECT_EQ(help.x(), W(2));
    // The H(1.23) terms cancel out, so Cancel starts W(12) to the right of the help button's left
    // edge.
    EXPECT_EQ(ncancel.x(), W(2) + H(1.23) + W(12) - H(1.23));
    EXPECT_EQ(nok.right() + 1, narrow - W(2));
}

} // namespace
