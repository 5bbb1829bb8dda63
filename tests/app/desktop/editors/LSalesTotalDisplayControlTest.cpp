// The totals box painted onto the recording target: what it draws where, disabled, and
// rows that do not fit.
#include "app/desktop/LSalesTotalDisplayControl.h"

#include "tests/llib/qt/LControlTestWindow.h"
#include "tests/llib/qt/LPaintRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using paint_test::LPaintRecorder;
using paint_test::PaintOp;

constexpr int kBoxId = 157;

class TotalsBoxTest : public ::testing::Test {
protected:
    // The order matters: the control is added to the open window first, then Init ties the box to
    // it by the same id.
    void SetUp() override {
        window.Open(400, 300);
        window.Add(new LCocoaPaintControlImpl(QRect(10, 10, kWidth, kHeight), kBoxId, &window,
                                              window.hWindow),
                   kBoxId);
        box.Init(window, kBoxId);
    }
    // The recorder has the size of the control, so positions count from the box's own corner, not
    // from its place at 10, 10 in the window.
    std::vector<PaintOp> Paint() {
        LPaintRecorder recorder(kWidth, kHeight);
        recorder.Paint(box);
        return recorder.ops;
    }
    // Keeps the order of painting. A row paints its label and then its amount, so row n, counted
    // from 0, is at 2n and 2n + 1.
    static std::vector<PaintOp> TextsOf(const std::vector<PaintOp>& ops) {
        std::vector<PaintOp> texts;
        for (const PaintOp& op : ops)
            if (op.kind == PaintOp::kText)
                texts.push_back(op);
        return texts;
    }

    static constexpr int kWidth = 220;
    static constexpr int kHeight = 160;
    // Declared before box, so it is destroyed after it.
    LControlTestWindow window;
    LSalesTotalDisplayControl box;
};

TEST_F(TotalsBoxTest, TwoRowsStandCentredWithoutGap) {
    box.subTotal.Set("小計： ", "¥10,000 ");
    box.total.Set("合計： ", "¥11,000 ");
    std::vector<PaintOp> texts = TextsOf(Paint());
    // Two rows of two texts: tax and shipping rows that were not set paint nothing. The assertion
    // also guards the indexing below.
    ASSERT_EQ(texts.size(), 4u);
    const PaintOp& subLabel = texts[0];
    const PaintOp& subAmount = texts[1];
    const PaintOp& totalLabel = texts[2];
    const PaintOp& totalAmount = texts[3];
    EXPECT_EQ(subLabel.text, "小計： ");
    EXPECT_EQ(totalAmount.text, "¥11,000 ");
    // Centred: as much room above as below, the total right under the subtotal.
    EXPECT_NEAR(subLabel.y, kHeight - (totalLabel.y + totalLabel.height), 1);
    EXPECT_EQ(totalLabel.y, subLabel.y + subLabel.height);
    EXPECT_EQ(subLabel.x, 10);
    // Amounts end 10 pixels from the right edge, right-aligned; the total in bold.
    EXPECT_EQ(subAmount.x + subAmount.width, kWidth - 10);
    EXPECT_EQ(subAmount.format.alignmentX, kLAlignRight);
    EXPECT_GT(totalLabel.fontWeight, subLabel.fontWeight);
    // Read after painting: the sum of the row heights, without the room above and below.
    EXPECT_EQ(box.rowsHeight, int(subLabel.height + totalLabel.height));
}

TEST_F(TotalsBoxTest, TaxRowsGetColonsAndOnlyRowsOneToFive) {
    // Rows 0 and 6 lie outside the tax rows and are ignored, so neither text turns up in the order
    // below.
    box.SetText(0, "ゼロ", "0");
    box.SetText(6, "六", "6");
    box.SetText(1, "消費税", "¥1,000 ");
    box.SetText(5, "軽減", "¥80 ");
    box.subTotal.Set("小計： ", "¥10,000 ");
    box.total.Set("合計： ", "¥11,080 ");
    std::vector<std::string> order;
    for (const PaintOp& text : TextsOf(Paint()))
        order.push_back(text.text);
    // SetText's labels gain a colon, "消費税" becoming "消費税:", while labels given through Set are
    // painted as they stand.
    EXPECT_EQ(order, (std::vector<std::string>{"小計： ", "¥10,000 ", "消費税:", "¥1,000 ",
                                               "軽減:", "¥80 ", "合計： ", "¥11,080 "}));
}

TEST_F(TotalsBoxTest, LongLabelWrapsInItsColumnAndRowsBeyondTheBoxStartAtTheTop) {
    std::string longLabel = "とても長い説明の付いた税の名前がここに入ります";
    for (int row = 1; row <= 5; ++row)
        box.SetText(row, longLabel.c_str(), "¥1 ");
    box.subTotal.Set("小計： ", "¥10,000 ");
    box.shipping.Set("送料：", "¥500 ");
    box.total.Set("合計： ", "¥10,505 ");
    std::vector<PaintOp> texts = TextsOf(Paint());
    // Eight rows of two texts: subtotal, five taxes, shipping and total.
    ASSERT_EQ(texts.size(), 16u);
    // The long label wraps: its row is higher than one line.
    EXPECT_GT(texts[4].height, texts[0].height);
    // Wrapping the label leaves the amount at the right margin, ending at 210.
    EXPECT_EQ(texts[5].x + texts[5].width, kWidth - 10);
    EXPECT_GT(box.rowsHeight, kHeight);
    // Centring rows higher than the box would give a negative start and cut off the subtotal, so
    // they begin at 0 and run over at the bottom.
    EXPECT_EQ(texts[0].y, 0);
}

TEST_F(TotalsBoxTest, DisabledShowsOnlyGrey) {
    box.subTotal.Set("小計： ", "¥10,000 ");
    box.total.Set("合計： ", "¥11,000 ");
    // Disabled after the rows are set, so the missing texts come from the control's state and not
    // from empty rows.
    LMacWindow::EnableControl(window.GetControl(kBoxId), false);
    std::vector<PaintOp> ops = Paint();
    ASSERT_TRUE(TextsOf(ops).empty());
    // One grey fill over the whole box is enough; other fills may be recorded beside it.
    bool grey = false;
    for (const PaintOp& op : ops)
        grey = grey || (op.kind == PaintOp::kFill && op.HasColour(100, 100, 100) &&
                        op.HasRect(0, 0, kWidth, kHeight));
    EXPECT_TRUE(grey);
}

} // namespace
