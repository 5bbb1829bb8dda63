/*
 * Holds the tables behind the main window's explorer bar and workflow diagram, and the code that
 * turns the diagram tables into blocks and arrows. Command numbers tie the parts together: the
 * narrow order names blocks by command, and FindRow turns each into its row in the block table.
 * That row number also picks the block's picture and its slot in the caller's arrays. Arrow points
 * are written out by hand from the block boxes, so moving a block means changing its arrows as
 * well. The explorer bar's starting state is set separately, by command number.
 */
#include "app/desktop/MainDialogContent.h"

#include "app/desktop/MainDialogRules.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LBlockDiagramPanel.h"

#include <iterator>

// A topic's position is the index that the items below give in their first column, so inserting or
// moving a topic means renumbering those items.
const LExplorerBarTopicBase kMainExplorerTopics[kMainTopicCount + 1] = {
    {"覚え書き"}, {"請求書"}, {"見積書/注文書"}, {"入金"},
    {"取引先"},   {"品目"},   {"報告書"},        {nullptr},
};

// Each row gives topic index, command and caption. For example, {2, 1303, ...} places the order
// list under the third topic, quotes and orders. The closing row has the null caption that marks
// the end.
const LExplorerBarItemBase kMainExplorerItems[] = {
    {0, 1013, "最初の請求書を作成", ""},
    {0, 1015, "構成環境設定", ""},
    {0, 1406, "明細書を作成", ""},
    {0, 1404, "定期請求書を発行", ""},
    {0, 1405, "定期注文書を発行", ""},
    {0, 1407, "データのバックアップ", ""},
    {0, 1412, "チュートリアル動画を観る", ""},
    {0, 1410, "ロゴ画像を設定", ""},
    {1, 1001, "新規請求書を作成", ""},
    {1, 1002, "売り上げを簡単に入力", ""},
    {1, 1301, "請求書一覧を開く", ""},
    {1, 1401, "定期請求書を発行", ""},
    {1, 1307, "定期請求を表示", ""},
    {2, 1004, "新規見積書を作成", ""},
    {2, 1302, "見積書一覧を表示", ""},
    {2, 1005, "新規注文書を作成", ""},
    {2, 1303, "注文書一覧を開く", ""},
    {2, 1402, "定期注文書を発行", ""},
    {2, 1308, "定期注文書を表示", ""},
    {3, 1003, "入金処理", ""},
    {3, 1305, "入金を表示", ""},
    {3, 1009, "返品/返金", ""},
    {3, 1313, "返金を表示", ""},
    {4, 1012, "新規取引先を追加", ""},
    {4, 1304, "取引先一覧を表示", ""},
    {4, 1403, "明細書を自動発行", ""},
    {5, 1011, "新規品目を追加", ""},
    {5, 1306, "品目一覧を開く", ""},
    {6, 1201, "未回収売掛金", ""},
    {6, 1202, "請求書", ""},
    {6, 1203, "見積書", ""},
    {6, 1204, "注文書", ""},
    {6, 1205, "入金/返金処理", ""},
    {6, 1206, "営業担当者別売上", ""},
    {6, 1207, "品目別売上", ""},
    {6, 1211, "取引先別品目", ""},
    {6, 1208, "在庫", ""},
    {6, 1209, "取引先", ""},
    {6, 1212, "取引先別売上", ""},
    {6, 1213, "売掛金年齢表", ""},
    {6, 1214, "消費税報告書", ""},
    {6, 1210, "その他...", ""},
    {-1, 0, nullptr, nullptr},
};

// Row order matters beyond drawing: the row number is added to kMainDiagramFirstPicture, so row 0
// uses picture 410 and row 12 uses 422. Moving a row without moving its picture would give blocks
// the wrong images.
const MainDiagramBlockRow kMainDiagramBlocks[kMainDiagramBlockCount] = {
    {1304,
     "取引先一覧",
     "取引先一覧を開く。",
     true,
     {23.85f, 2.31f, 8.075f, 8.075f},
     {24.62f, 2.31f, 8.845f, 8.075f}},
    {1004,
     "新規見積書",
     "新規見積書を作成",
     true,
     {2.31f, 12.695f, 8.075f, 8.075f},
     {2.31f, 12.695f, 8.845f, 8.075f}},
    {1001,
     "新規請求書",
     "新規請求書を作成",
     true,
     {12.695f, 12.695f, 8.845f, 18.46f},
     {13.465f, 12.695f, 8.845f, 18.46f}},
    {1003,
     "入金処理",
     "入金処理",
     true,
     {34.235f, 12.695f, 8.845f, 18.46f},
     {24.62f, 12.695f, 8.845f, 18.46f}},
    {1201,
     "未回収売掛金報告書",
     "未収金勘定報告を表示",
     false,
     {45.39f, 12.695f, 8.075f, 8.075f},
     {2.31f, 54.235f, 8.845f, 8.075f}},
    {1302,
     "見積書一覧",
     "見積書一覧画面を開きます。",
     true,
     {2.31f, 23.08f, 8.075f, 8.075f},
     {2.31f, 23.08f, 8.845f, 8.075f}},
    {1301,
     "請求書一覧",
     "請求書一覧画面を表示",
     true,
     {23.85f, 23.08f, 8.075f, 8.075f},
     {13.465f, 33.465f, 8.845f, 8.075f}},
    {1212,
     "取引先別売上報告書",
     "取引先別売上報告を表示",
     false,
     {45.39f, 23.08f, 8.075f, 8.075f},
     {13.465f, 54.235f, 8.845f, 8.075f}},
    {1002,
     "クイック入力",
     "店頭でのレシート発行など取引を簡単に入力",
     true,
     {2.31f, 33.465f, 8.075f, 8.075f},
     {2.31f, 33.465f, 8.845f, 8.075f}},
    {1009,
     "返品/返金",
     "返品/返金画面を開く",
     true,
     {12.695f, 33.465f, 8.845f, 8.075f},
     {2.31f, 43.85f, 8.845f, 8.075f}},
    {1006,
     "新規貸方票",
     "新しい貸方票を作成",
     true,
     {23.85f, 33.465f, 8.075f, 8.075f},
     {13.465f, 43.85f, 8.845f, 8.075f}},
    {1309,
     "貸方票一覧",
     "貸方票一覧画面を開く",
     true,
     {34.235f, 33.465f, 8.845f, 8.075f},
     {24.62f, 43.85f, 8.845f, 8.075f}},
    {1311,
     "取引先別\r\n明細書",
     "複数の取引先の明細書を作成",
     false,
     {45.39f, 33.465f, 8.075f, 8.075f},
     {24.62f, 54.235f, 8.845f, 8.075f}},
};

// Has to name each command of the block table exactly once, so that every slot of the caller's
// narrow array is filled.
const int kMainDiagramNarrowOrder[kMainDiagramBlockCount] = {
    1304, 1004, 1001, 1003, 1302, 1002, 1301, 1009, 1006, 1309, 1201, 1212, 1311,
};

namespace {

// Count says how many of the three points are in use; in a two-point row the third is left at
// zero.
struct ArrowRow {
    int count;
    float points[3][2];
};

// Ends lie on block edges. The first arrow leaves the new-quote block at the middle of its top, x
// = 2.31 + 8.075 / 2 = 6.3475, rises to y = 6.3475, the middle height of the customer list, and
// ends at that block's left edge, 23.85.
constexpr ArrowRow kWideArrows[] = {
    {3, {{6.3475f, 12.695f}, {6.3475f, 6.3475f}, {23.85f, 6.3475f}}},
    {3, {{17.1175f, 12.695f}, {17.1175f, 9.615f}, {23.85f, 9.615f}}},
    {3, {{31.925f, 6.3475f}, {38.6575f, 6.3475f}, {38.6575f, 12.695f}}},
    {2, {{10.385f, 16.7325f}, {12.695f, 16.7325f}}},
    {2, {{21.54f, 16.7325f}, {34.235f, 16.7325f}}},
    {2, {{6.3475f, 20.77f}, {6.3475f, 23.08f}}},
    {2, {{10.385f, 27.1175f}, {12.695f, 27.1175f}}},
    {2, {{21.54f, 27.1175f}, {23.85f, 27.1175f}}},
    {2, {{31.925f, 27.1175f}, {34.235f, 27.1175f}}},
    {2, {{27.8875f, 31.155f}, {27.8875f, 33.465f}}},
    {2, {{31.925f, 37.5025f}, {34.235f, 37.5025f}}},
    {2, {{38.6575f, 33.465f}, {38.6575f, 31.155f}}},
};

// Worked out from the narrow boxes in the same way. Two arrows meet the payment block's bottom
// edge at y = 12.695 + 18.46 = 31.155; the one from the invoice list arrives at x = 25.39, clear
// of the one at the middle, 29.0425.
constexpr ArrowRow kNarrowArrows[] = {
    {3, {{6.7325f, 12.695f}, {6.7325f, 6.3475f}, {24.62f, 6.3475f}}},
    {3, {{17.8875f, 12.695f}, {17.8875f, 9.615f}, {24.62f, 9.615f}}},
    {2, {{29.0425f, 10.385f}, {29.0425f, 12.695f}}},
    {2, {{11.155f, 16.7325f}, {13.465f, 16.7325f}}},
    {2, {{6.7325f, 20.77f}, {6.7325f, 23.08f}}},
    {2, {{11.155f, 27.1175f}, {13.465f, 27.1175f}}},
    {2, {{22.31f, 21.925f}, {24.62f, 21.925f}}},
    {2, {{17.8875f, 31.155f}, {17.8875f, 33.465f}}},
    {3, {{22.31f, 37.5025f}, {25.39f, 37.5025f}, {25.39f, 31.155f}}},
    {2, {{17.8875f, 41.54f}, {17.8875f, 43.85f}}},
    {2, {{22.31f, 47.8875f}, {24.62f, 47.8875f}}},
    {2, {{29.0425f, 43.85f}, {29.0425f, 31.155f}}},
};

constexpr float kArrowLineWidth = 0.15f;
const LGuiColor kArrowColour(99, 116, 133);
const LGuiColor kBlockTextColour(255, 255, 255);
// Picture sides in character units, and the height from which a block counts as tall.
constexpr float kBlockPicture = 3.6f;
constexpr float kTallBlockPicture = 5.0f;
// The table's heights are 8.075 and 18.46, so this limit separates the two sizes with room on both
// sides.
constexpr float kTallBlockHeight = 10.0f;

// An unknown command gives row 0, the same result as the first block's own command, so callers
// must pass a command that is in the table.
size_t FindRow(int command) {
    for (size_t row = 0; row < kMainDiagramBlockCount; ++row)
        if (kMainDiagramBlocks[row].command == command)
            return row;
    return 0;
}

// Builds one block for one layout; the caller adds it to the panel. Both layouts share title, tip,
// command and picture, and differ in the box and in the dimmed shade of green blocks.
LBlockDiagramBlock* MakeBlock(LBlockDiagramPanel& panel, size_t index, bool narrow) {
    const MainDiagramBlockRow& row = kMainDiagramBlocks[index];
    auto* block = new LBlockDiagramBlock;
    const float* box = narrow ? row.narrow : row.wide;
    block->left = box[0];
    block->top = box[1];
    block->width = box[2];
    block->height = box[3];
    if (row.green) {
        block->fillColor = LGuiColor(128, 140, 128);
        block->hoverColor = LGuiColor(108, 120, 108);
        block->dimmedColor = narrow ? LGuiColor(168, 180, 168) : LGuiColor(175, 187, 175);
    } else {
        block->fillColor = LGuiColor(169, 169, 169);
        block->hoverColor = LGuiColor(149, 149, 149);
        block->dimmedColor = LGuiColor(209, 209, 209);
    }
    block->textColor = kBlockTextColour;
    block->shape = kLBlockRectangle;
    block->textPlacement = kLBlockTextBottom;
    // A picture of what the block opens, larger in the tall blocks.
    block->iconId = kMainDiagramFirstPicture + int(index);
    // Row 2, the new invoice, is 18.46 high, which is above 10, so its picture is 5.0 on each
    // side; a block 8.075 high gets 3.6.
    block->iconWidth = block->iconHeight =
        block->height > kTallBlockHeight ? kTallBlockPicture : kBlockPicture;
    block->SetTitle(row.title);
    block->SetTip(row.tip);
    block->command = row.command;
    block->pPanel = &panel;
    return block;
}

void AddArrows(LBlockDiagramPanel& panel, LBlockDiagramLayout& layout, const ArrowRow* arrows,
               size_t count) {
    for (size_t i = 0; i < count; ++i) {
        auto* arrow = new LBlockDiagramArrow;
        arrow->colour = kArrowColour;
        arrow->pPanel = &panel;
        // Stops at the row's own count, as the unused third point of a two-point row would
        // otherwise add a line to (0, 0).
        for (int p = 0; p < arrows[i].count; ++p)
            arrow->AddPoint(arrows[i].points[p][0], arrows[i].points[p][1]);
        arrow->lineWidth = kArrowLineWidth;
        layout.arrows.AddHead(arrow);
    }
}

} // namespace

void MainDiagramAddContent(LBlockDiagramPanel& panel, LBlockDiagramBlock* wide[],
                           LBlockDiagramBlock* narrow[]) {
    for (size_t i = 0; i < kMainDiagramBlockCount; ++i) {
        wide[i] = MakeBlock(panel, i, false);
        panel.AddBlock(wide[i]);
    }
    AddArrows(panel, panel.normal, kWideArrows, std::size(kWideArrows));
    for (int command : kMainDiagramNarrowOrder) {
        size_t row = FindRow(command);
        // Stored by table row, not by order of adding, so wide[i] and narrow[i] are the same
        // command. Command 1302 comes fifth in the narrow order but goes to narrow[5], its table
        // row, and keeps picture 415.
        narrow[row] = MakeBlock(panel, row, true);
        panel.AddNarrowBlock(narrow[row]);
    }
    AddArrows(panel, panel.narrow, kNarrowArrows, std::size(kNarrowArrows));
}

// The second argument of HideTopicItem is true to hide and false to show, so the first loop shows
// its reports and the second hides the rest.
void MainExplorerSetInitialState(LExplorerBar& bar, time_t now) {
    for (int command : kMainReportsShownAtStart)
        bar.HideTopicItem(command, false);
    for (int command : kMainReportsHiddenAtStart)
        bar.HideTopicItem(command, true);
    // Tests whether the setting exists, not what it holds: once any value is stored, this function
    // leaves the topic alone.
    if (!LUserSettingTestExists("EBar", "topic2"))
        bar.CollapseTopic(kMainTopicOrders, true);
    // The rule answers whether to show the item while the call asks whether to hide it, hence the
    // negation. The time is passed in by the caller.
    bar.HideTopicItem(1002, !MainQuickEntryShown(now));
}
