// The bubble tip: placement on a screen, and the window's tip at a control on real
// widgets (same text stays put, the auto-hide timer, any click, modal windows).
#include "LControlTestWindow.h"

#include "llib/qt/LCocoaTooltip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimerEvent>

namespace {

TEST(BubblePlacement, ControlsAndPointsTable) {
    const QRectF screen(0, 0, 1000, 800);
    const QSizeF body(110, 24);
    EXPECT_EQ(LTooltipSizeWithArrow(body, 1, 7), QSizeF(110, 31));
    EXPECT_EQ(LTooltipSizeWithArrow(body, 5, 7), QSizeF(117, 31));
    EXPECT_EQ(LTooltipSizeWithArrow(body, 8, 7), QSizeF(117, 24));
    EXPECT_EQ(LTooltipSizeWithArrow(QSizeF(104, 18), 0, 0), QSizeF(104, 18));

    struct Row {
        QRectF control;
        int place;
        QRectF frame;
    };
    const Row controls[] = {
        {{400, 300, 100, 20}, 1, {395, 320, 110, 31}}, // below, centred
        {{400, 780, 100, 20}, 4, {395, 749, 110, 31}}, // at the bottom edge: above
        {{400, 0, 100, 800}, 7, {283, 388, 117, 24}},  // neither: to the left
        {{0, 0, 100, 800}, 6, {100, 388, 117, 24}},    // then to the right
        {{0, 0, 1000, 800}, 6, {500, 388, 117, 24}},   // nowhere: right of the centre
        {{-50, 790, 60, 20}, 0, {-20, 800, 117, 31}},  // fits nowhere at all
    };
    for (const Row& row : controls) {
        LTooltipPlacement placed = LTooltipPlaceAtControl(row.control, body, 7, screen);
        EXPECT_EQ(placed.place, row.place) << row.control.x() << "," << row.control.y();
        EXPECT_EQ(placed.frame, row.frame) << row.control.x() << "," << row.control.y();
    }
    // At a point the current placement stays while it fits.
    EXPECT_EQ(LTooltipPlaceAtPoint({500, 400}, 4, body, 7, screen).place, 4);
    EXPECT_EQ(LTooltipPlaceAtPoint({990, 10}, 0, body, 7, screen).place, 2);
    EXPECT_EQ(LTooltipPlaceAtPoint({10, 790}, 0, body, 7, screen).place, 3);
    EXPECT_EQ(LTooltipArrowSideFor(7), 8);
    EXPECT_EQ(LTooltipArrowSideFor(9), 0);
}

class BubbleTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.Open();
        field = window.Add(new QLineEdit(window.hWindow), 10);
        field->setGeometry(40, 40, 200, 28);
        other = window.Add(new QLineEdit(window.hWindow), 11);
        other->setGeometry(40, 120, 200, 28);
    }
    LCocoaTooltipImpl* Show(int id, const char* text) {
        window.BubbleTipShow(window.bubbleTip, id, text);
        return window.bubbleTip.pPanel;
    }
    LControlTestWindow window;
    QLineEdit* field = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(BubbleTipTest, PointsAtTheControlAndTheSameTextDoesNotMove) {
    LCocoaTooltipImpl* tip = Show(10, "取引先名を入力してください。");
    ASSERT_TRUE(tip && tip->isShown());
    EXPECT_EQ(window.bubbleTip.pControl, field);
    QPoint bottomCentre = field->mapToGlobal(QPoint(100, 28));
    EXPECT_EQ(tip->tooltipPlace(), 1);
    EXPECT_EQ(tip->arrowSide(), 1);
    EXPECT_EQ(tip->anchor(), QPointF(bottomCentre));
    QRect before = tip->geometry();
    field->move(40, 200);
    tip->setText(QString::fromUtf8("取引先名を入力してください。"));
    EXPECT_EQ(tip->geometry(), before);
    tip->setText(QString::fromUtf8("数字のみ"));
    EXPECT_NE(tip->geometry(), before);
    EXPECT_TRUE(tip->isShown());

    // An id without a control hides the tip.
    Show(999, "x");
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(window.bubbleTip.pControl, nullptr);
}

TEST_F(BubbleTipTest, HiddenByItsTimerAndByAnyClick) {
    LCocoaTooltipImpl* tip = Show(10, "期限を入力してください。");
    ASSERT_TRUE(tip->isShown());
    ASSERT_NE(tip->AutoHideTimerId(), 0);
    QTimerEvent fired(tip->AutoHideTimerId());
    QCoreApplication::sendEvent(tip, &fired);
    EXPECT_FALSE(tip->isShown());
    EXPECT_EQ(tip->AutoHideTimerId(), 0);

    Show(10, "期限を入力してください。");
    ASSERT_TRUE(tip->isShown());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(tip->isShown());
    // A click lets the event pass on: the field got it.
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(BubbleTipTest, NotShownWhileAnotherWindowRunsModally) {
    QDialog modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    Settle();
    LCocoaTooltipImpl* tip = Show(10, "保存できません。");
    EXPECT_FALSE(tip->isShown());
    modal.hide();
    Settle();
    Show(10, "保存できません。");
    EXPECT_TRUE(tip->isShown());
    // Hidden windows show no tip.
    window.GetCocoaWindow()->hide();
    Show(10, "保存できません。");
    EXPECT_FALSE(tip->isShown());
}

// The window system may tell of a focus that passed through the window's own pop-up list
// only after the list closed, just as a click shows a tip: the window stays key and keeps
// it. Another window takes both.
TEST_F(BubbleTipTest, KeptWhenTheFocusPassesThroughTheWindowsOwnListOnly) {
    QWidget* top = window.GetCocoaWindow();
    QApplication::setActiveWindow(top);
    LCocoaTooltipImpl* tip = Show(10, "この形式では読めません。");
    ASSERT_TRUE(tip->isShown());
    QWidget list(field, Qt::Popup);
    QApplication::setActiveWindow(&list);
    QApplication::setActiveWindow(top);
    EXPECT_TRUE(tip->isShown());
    EXPECT_EQ(window.bubbleTip.pControl, field);

    QWidget elsewhere;
    QApplication::setActiveWindow(&elsewhere);
    EXPECT_FALSE(tip->isShown());
}

// The rows of the painted tip that hold text, counted as runs of rows with a dark pixel.
int PaintedTextLines(LCocoaTooltipImpl* tip) {
    const QImage image = tip->grab().toImage();
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 96;
        lines += dark && !inLine;
        inLine = dark;
    }
    return lines;
}

// At a control that asks for tips sized to their text, a sentence stays on one line past
// the tip's wrapping width; at another control the same tip breaks it (between any two
// characters of a Japanese sentence).
TEST_F(BubbleTipTest, ATipSizedToItsTextIsNotWrapped) {
    const char* refusal = "「２０２６／０２／３０／０１」という日付はありません。";
    field->setProperty(kLTooltipSizedToText, true);
    LCocoaTooltipImpl* tip = Show(10, refusal);
    ASSERT_TRUE(tip && tip->isShown());
    EXPECT_EQ(PaintedTextLines(tip), 1);
    EXPECT_GT(tip->width(), 290);
    Show(11, refusal);
    EXPECT_EQ(PaintedTextLines(tip), 2);
    EXPECT_LE(tip->width(), 290 + 2 * 5) << "the wrapping width and the margins";
}

} // namespace
