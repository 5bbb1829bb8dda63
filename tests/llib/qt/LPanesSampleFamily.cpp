/*
 * Fills a window with an explorer bar and, to its right, a diagram of four linked blocks, both
 * built from constant tables. AddPanesSampleFamily creates one heap object holding the two panes
 * and puts it on the window's list before setting them up. The diagram gets a normal and a narrow
 * layout, each with its own block and arrow objects made from the same specs.
 */
#include "tests/llib/qt/LPanesSampleFamily.h"

#include "llib/qt/LBlockDiagramPanel.h"
#include "llib/qt/LExplorerBar.h"
#include "llib/qt/LMacWindow.h"

#include <algorithm>

namespace {

constexpr int kBarWidth = 220;
constexpr int kGap = 8;
constexpr int kHeight = 300;
// An icon of the program's resource images.
constexpr int kSampleIcon = 338;

// The tables are passed without a count, so the closing rows are needed: a null title here, topic
// -1 in kItems.
const LExplorerBarTopicBase kTopics[] = {{"書類の作成"}, {"一覧"}, {"設定と保守"}, {nullptr}};
// The first number is the topic's index in kTopics, so the rows with 2 belong to "設定と保守".
const LExplorerBarItemBase kItems[] = {
    {0, kCmPanesSampleNewInvoice, "請求書を作成", nullptr},
    {0, 3002, "見積書を作成", nullptr},
    {0, 3003, "納品書を作成", nullptr},
    {1, 3004, "請求書の一覧", nullptr},
    {1, 3005, "取引先の一覧（得意先と仕入先）", nullptr},
    {2, 3006, "事業所の設定", nullptr},
    {2, 3007, "バックアップを作成", nullptr},
    {-1, 0, nullptr, nullptr},
};

// Holds one block's texts, command and shape once, with a top left corner for each of the two
// layouts.
struct BlockSpec {
    const char* title;
    const char* tip;
    int command;
    int shape;
    float normalLeft, normalTop, narrowLeft, narrowTop;
};

// A row of four in the normal layout, two by two in the narrow one.
const BlockSpec kBlocks[] = {
    {"見積書", "見積書の一覧を開きます", kCmPanesSampleQuote, kLBlockRoundedSoftShadow, 1, 2, 1, 1},
    {"納品書", "納品書の一覧を開きます", 2002, kLBlockRectangleSolidShadow, 10, 2, 10, 1},
    {"請求書", "請求書の一覧を開きます", 2003, kLBlockRoundedSolidShadow, 19, 2, 1, 8},
    {"入金\n確認", "入金の一覧を開きます", 2004, kLBlockRectangleSoftShadow, 28, 2, 10, 8},
};
// Sized to leave room for arrows: normal columns are 9 apart, so a width of 7 leaves 2; narrow
// rows are 7 apart, so a height of 4.5 leaves 2.5.
constexpr float kBlockWidth = 7;
constexpr float kBlockHeight = 4.5f;

// Called once per layout, so a spec yields two separate blocks that send the same command.
LBlockDiagramBlock* MakeBlock(const BlockSpec& spec, bool narrow) {
    auto* block = new LBlockDiagramBlock;
    block->left = narrow ? spec.narrowLeft : spec.normalLeft;
    block->top = narrow ? spec.narrowTop : spec.normalTop;
    block->width = kBlockWidth;
    block->height = kBlockHeight;
    block->fillColor = LGuiColor(255, 255, 255);
    block->hoverColor = LGuiColor(190, 215, 245);
    block->dimmedColor = LGuiColor(215, 215, 215);
    block->textColor = LGuiColor(20, 40, 90);
    block->shape = spec.shape;
    block->textPlacement = kLBlockTextBottom;
    block->iconId = kSampleIcon;
    block->iconWidth = block->iconHeight = 1.9f;
    block->SetTitle(spec.title);
    block->SetTip(spec.tip);
    block->command = spec.command;
    // Payments are not set up in the sample: the block looks dimmed and still works.
    block->bDimmed = spec.command == 2004;
    return block;
}

// From the right edge of one block to the left edge of the next, along the middle.
void AddArrow(LBlockDiagramLayout& layout, LBlockDiagramPanel& panel, const BlockSpec& from,
              const BlockSpec& to, bool narrow) {
    auto* arrow = new LBlockDiagramArrow;
    arrow->colour = LGuiColor(90, 110, 140);
    arrow->lineWidth = 0.2f;
    arrow->pPanel = &panel;
    float fromLeft = narrow ? from.narrowLeft : from.normalLeft;
    float fromTop = narrow ? from.narrowTop : from.normalTop;
    float toLeft = narrow ? to.narrowLeft : to.normalLeft;
    float toTop = narrow ? to.narrowTop : to.normalTop;
    // Exact comparison works because both values come unchanged from the table. In the normal
    // layout the first arrow runs from (8, 4.25) to (9.7, 4.25), ending 0.3 short of the next
    // block.
    if (fromTop == toTop) {
        arrow->AddPoint(fromLeft + kBlockWidth, fromTop + kBlockHeight / 2);
        arrow->AddPoint(toLeft - 0.3f, toTop + kBlockHeight / 2);
    } else {
        // Down and back to the left: three points.
        arrow->AddPoint(fromLeft + kBlockWidth / 2, fromTop + kBlockHeight);
        // The bend lies halfway between the rows. From the second to the third narrow block the
        // points are (13.5, 5.5), (13.5, 6.75) and (4.5, 7.7).
        arrow->AddPoint(fromLeft + kBlockWidth / 2, (fromTop + kBlockHeight + toTop) / 2);
        arrow->AddPoint(toLeft + kBlockWidth / 2, toTop - 0.3f);
    }
    layout.arrows.AddHead(arrow);
}

class PanesSampleFamily : public LWindowDeleteChildSafeListItemBase {
public:
    // The body runs before the members are destroyed, so the bar is taken down while it and the
    // diagram are still intact.
    ~PanesSampleFamily() override { bar.DestroyExplorerBar(); }

    LExplorerBar bar;
    LBlockDiagramPanel diagram;
};

} // namespace

void AddPanesSampleFamily(LMacWindow& w, int x, int y, int width) {
    auto* family = new PanesSampleFamily;
    w.listDeleteChildSafe.AddHead(family);

    family->bar.SetExplorerBar(w, kIdPanesSampleBar, kTopics, kItems);
    w.MoveControlPixels(kIdPanesSampleBar, x, y, kBarWidth, kHeight);
    family->bar.CollapseTopic(2, true);

    LBlockDiagramPanel& diagram = family->diagram;
    diagram.InitBlockDiagramPanel(w, kIdPanesSampleDiagram);
    diagram.SetBackgroundIcon(kSampleIcon);
    for (bool narrow : {false, true}) {
        for (const BlockSpec& spec : kBlocks) {
            LBlockDiagramBlock* block = MakeBlock(spec, narrow);
            if (narrow)
                diagram.AddNarrowBlock(block);
            else
                diagram.AddBlock(block);
        }
        LBlockDiagramLayout& layout = narrow ? diagram.narrow : diagram.normal;
        // Links each block to its successor, three arrows per layout. The 4 must stay equal to the
        // number of rows in kBlocks.
        for (int i = 0; i + 1 < 4; ++i)
            AddArrow(layout, diagram, kBlocks[i], kBlocks[i + 1], narrow);
    }
    int left = x + kBarWidth + kGap;
    // The diagram takes the width left beside the bar: 700 leaves 472. A width of 228 or less
    // would give zero or a negative size, so it is held at 1.
    diagram.MoveScrollViewPixels(left, y, std::max(1, width - kBarWidth - kGap), kHeight);
}
