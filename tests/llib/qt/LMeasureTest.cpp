// Measuring text and controls, control fonts and the standard button row.
#include "LControlTestWindow.h"
#include "llib/graphics/LGuiFont.h"
#include "llib/qt/LButtonRow.h"
#include "llib/qt/LControlFont.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

// GoogleTest finds this printer by argument-dependent lookup, so it stays outside the unnamed
// namespace below, beside the type's own scope. A failed EXPECT_EQ then shows coordinates, and an
// item left out of the row isn't mistaken for one at 0, 0.
void PrintTo(const LButtonRowRect& r, std::ostream* out) {
    if (!r.placed)
        *out << "(not placed)";
    else
        *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

LButtonRowRect At(int x, int y, int w, int h) {
    return LButtonRowRect{true, x, y, w, h};
}

// Both natural widths lie below the smallest button width the cases expect, 96 pixels at scale 1,
// so OK and Cancel come out at 96 unless a case raises one of them.
LButtonRowInput FullRow(int x, int width, int height) {
    LButtonRowInput in;
    in.x = x;
    in.width = width;
    in.height = height;
    in.hasSeparator = in.hasHelp = in.hasOk = in.hasCancel = true;
    in.okWidth = 60;
    in.cancelWidth = 80;
    return in;
}

// Checks the row arithmetic on plain numbers, with no window or fonts, so each expected pixel can
// be worked out by hand.
TEST(ButtonRowTest, Arithmetic) {
    const LButtonRowMetrics scale1{7, 17, 1};
    const LButtonRowMetrics scale2{14, 34, 2};
    LButtonRowInput noOk = FullRow(0, 400, 300);
    noOk.hasOk = false;
    LButtonRowInput wide = FullRow(0, 400, 300);
    wide.okWidth = 120;
    LButtonRowInput special = FullRow(30, 400, 300);
    special.special = special.hasSpecial = true;
    special.specialWidth = 70;
    // The expected value for an item that the row leaves out.
    const LButtonRowRect none;

    // In the first case the margin is 2 * 7 = 14, the gap 1.25 * 7 = 8.75, rounded to 9, and the
    // button height 1.23 * 17 = 20.91, rounded to 21. OK starts at 400 - 14 - 96 = 290 and Cancel
    // at 290 - 9 - 96 = 185. The separator is one character height above the buttons, at 263 - 17
    // = 246. With OK 120 wide, both move left, to 266 and 161. The special control ends one gap
    // before Cancel, at 185 - 9 - 70 = 106, and the separator grows from 2 to 17 high.
    struct Case {
        const char* name;
        LButtonRowMetrics metrics;
        LButtonRowInput in;
        LButtonRowRect separator, help, ok, cancel, extra;
    } cases[] = {
        {"400 x 300 at scale 1", scale1, FullRow(0, 400, 300), At(14, 246, 372, 2),
         At(14, 263, 21, 21), At(290, 263, 96, 21), At(185, 263, 96, 21), none},
        {"x only shifts Help", scale1, FullRow(30, 400, 300), At(14, 246, 372, 2),
         At(44, 263, 21, 21), At(290, 263, 96, 21), At(185, 263, 96, 21), none},
        {"no OK: Cancel at the margin", scale1, noOk, At(14, 246, 372, 2), At(14, 263, 21, 21),
         none, At(290, 263, 96, 21), none},
        {"natural width above the minimum", scale1, wide, At(14, 246, 372, 2), At(14, 263, 21, 21),
         At(266, 263, 120, 21), At(161, 263, 96, 21), none},
        {"minimum 192 at scale 2", scale2, FullRow(0, 800, 600), At(28, 492, 744, 4),
         At(28, 526, 42, 42), At(580, 526, 192, 42), At(370, 526, 192, 42), none},
        {"special control left of Cancel", scale1, special, At(14, 246, 372, 17),
         At(44, 263, 21, 21), At(290, 263, 96, 21), At(185, 263, 96, 21), At(106, 263, 70, 21)},
    };
    for (const Case& c : cases) {
        LButtonRowLayout row = LLayoutButtonRow(c.metrics, c.in);
        EXPECT_EQ(row.separator, c.separator) << c.name;
        EXPECT_EQ(row.help, c.help) << c.name;
        EXPECT_EQ(row.ok, c.ok) << c.name;
        EXPECT_EQ(row.cancel, c.cancel) << c.name;
        EXPECT_EQ(row.special, c.extra) << c.name;
    }
}

class MeasureTest : public ::testing::Test {
protected:
    void SetUp() override { window.Open(480, 320); }
    template <class W>
    W* Add(W* control, int id) {
        return window.Add(control, id);
    }
    QRect Geometry(int id) {
        int x = 0, y = 0, w = 0, h = 0;
        window.GetControlPixels(id, x, y, w, h);
        return QRect(x, y, w, h);
    }

    LControlTestWindow window;
};

// Runs the same arithmetic through real buttons, whose widths come from their captions. The area
// passed to the layout equals the size the fixture opens the window with.
TEST_F(MeasureTest, ButtonRowFromMeasuredJapaneseCaptions) {
    Add(new QPushButton("OK", window.hWindow), kCmOk);
    Add(new QPushButton("キャンセル（変更を破棄）", window.hWindow), kCmCancel);
    Add(new QPushButton("?", window.hWindow), kCmHelp);
    Add(new QFrame(window.hWindow), kIdButtonRowSeparator);
    window.LayoutOkCancelHelp(0, 0, 480, 320);

    // Margin, gap and button height are derived from the window's own character size, so these
    // expectations don't depend on one font's metrics. Adding 0.5 before the cast rounds to the
    // nearest pixel.
    const int m = int(2 * window.fCharWidthPixels + 0.5);
    const int g = int(double(1.25f * window.fCharWidthPixels) + 0.5);
    const int hb = int(double(1.23f * window.fCharHeightPixels) + 0.5);
    QRect ok = Geometry(kCmOk), cancel = Geometry(kCmCancel), help = Geometry(kCmHelp);
    // The literal 96 assumes scale 1; the arithmetic cases expect 192 at scale 2.
    EXPECT_EQ(ok.width(), 96); // "OK" is narrower than the minimum
    EXPECT_EQ(ok.x() + ok.width(), 480 - m);
    EXPECT_EQ(cancel.width(), window.MeasureButtonWidthPixels(kCmCancel));
    // Ensures the caption really exceeds the minimum; otherwise the width check above would not
    // exercise the natural width.
    EXPECT_GT(cancel.width(), 96);
    EXPECT_EQ(cancel.x() + cancel.width(), ok.x() - g);
    EXPECT_EQ(help, QRect(m, ok.y(), hb, hb));
    EXPECT_EQ(ok.height(), hb);
    EXPECT_EQ(Geometry(kIdButtonRowSeparator).y(),
              ok.y() - int(double(window.fCharHeightPixels) + 0.5));
    // A button measures wider than its caption in its own font.
    EXPECT_GT(window.MeasureButtonWidthPixels("キャンセル（変更を破棄）"),
              window.MeasureTextWidth(kCmCancel));
    EXPECT_EQ(window.MeasureCancelButtonWidthPixels(), cancel.width());
}

// Each line takes its font size, with spacing before, between and after the lines, so n lines of
// the label font are 17 * n + 4 high: 21 for one, 38 for two.
TEST_F(MeasureTest, TextHeightFollowsTheParagraphRule) {
    // The label font is the 13-point system font: spacing floor(13 / 3) = 4.
    EXPECT_EQ(window.MeasureTextHeight("", 300), 0);
    EXPECT_EQ(window.MeasureTextHeight("請求書", 300), 13 + 2 * 4);
    EXPECT_EQ(window.MeasureTextHeight("請求書\n納品書", 300), 13 * 2 + 3 * 4);
    // Wrapped at a narrow width: a whole number of lines, more than one.
    int wrapped = window.MeasureTextHeight("請求書と納品書と見積書を作成します", 60);
    // 38 is the two-line height, so passing takes at least three lines, which give 3 * 13 + 4 * 4
    // = 55. The next check removes the extra spacing, and 51 divides evenly by 17.
    EXPECT_GT(wrapped, 38);
    EXPECT_EQ((wrapped - 4) % (13 + 4), 0);
    // A control's own font and text.
    auto* field = Add(new QLineEdit("長い行", window.hWindow), 20);
    QFont big = field->font();
    big.setPixelSize(20);
    field->setFont(big);
    // At 20 pixels the spacing is floor(20 / 3) = 6, giving 32, which shows that the field's font
    // is used and not the label's.
    EXPECT_EQ(window.MeasureTextHeight(20, 300), 20 + 2 * 6);
    // No control has the id 99, so the height is 0 even though a text is passed.
    EXPECT_EQ(window.MeasureTextHeight(99, "x", 300), 0);
}

TEST_F(MeasureTest, WidthsInTheControlFontOrTheLabelFont) {
    const char* text = "合計金額 1,234円";
    double label = QFontMetricsF(LLabelFont()).horizontalAdvance(QString::fromUtf8(text));
    // Id 0 selects the label font. Fractional advances are rounded up, so the reported width is
    // never smaller than the text.
    EXPECT_EQ(window.MeasureTextWidth(0, text), int(std::ceil(label)));
    EXPECT_EQ(window.MeasureStaticTextWidthPixels(text), int(std::ceil(label)));

    auto* field = Add(new QLineEdit(QString::fromUtf8(text), window.hWindow), 21);
    QFont big = field->font();
    big.setPixelSize(24);
    field->setFont(big);
    double own = QFontMetricsF(big).horizontalAdvance(QString::fromUtf8(text));
    EXPECT_EQ(window.MeasureTextWidth(21), int(std::ceil(own)));
    int ascent = 0, descent = 0;
    window.GetTextMetricsPixels(21, ascent, descent);
    EXPECT_EQ(ascent, int(std::ceil(QFontMetricsF(big).ascent())));
    EXPECT_GT(descent, 0);
    // Missing controls and controls without a font measure 0.
    EXPECT_EQ(window.MeasureTextWidth(99, text), 0);
    // Control 21 is a line edit, so its width as a button is 0 although its text was measured
    // above.
    EXPECT_EQ(window.MeasureButtonWidthPixels(21), 0);

    auto* check = Add(new QCheckBox("控えを印刷", window.hWindow), 22);
    (void)check;
    // A check box takes its caption's width plus three character widths, rounded; a character
    // width of 7 would add 21.
    EXPECT_EQ(window.MeasureCheckBoxWidthPixels(22),
              window.MeasureStaticTextWidthPixels("控えを印刷") +
                  int(3 * window.fCharWidthPixels + 0.5f));
}

// Sends a font to a control and reads it back, covering the style flags and the size conversion in
// both directions.
TEST_F(MeasureTest, ControlFontRoundTrip) {
    auto* field = Add(new QLineEdit("文字", window.hWindow), 30);
    LGuiFont font;
    font.CocoaFontCreate("IPAGothic", 20, true, false, 0);
    font.bUnderline = true;
    LSetControlFont(field, font);
    EXPECT_EQ(field->font().pixelSize(), 20);
    EXPECT_TRUE(field->font().bold());
    EXPECT_TRUE(field->font().underline());

    LGuiFont read;
    ASSERT_TRUE(LGetControlFont(field, read));
    char family[260];
    read.GetFamilyName(family);
    EXPECT_STREQ(family, "IPAGothic");
    EXPECT_TRUE(read.IsBold());
    EXPECT_FALSE(read.IsItalic());
    EXPECT_TRUE(read.bUnderline);
    EXPECT_FALSE(read.bStrikethrough);
    // 20 points are 26 program units, which are 26 / (17 / 13) points.
    EXPECT_NEAR(read.GetPointSize(), 26 / LMacFontSizeGetRatio(), 0.01);

    // An empty font changes nothing.
    LSetControlFont(field, LGuiFont());
    EXPECT_EQ(field->font().pixelSize(), 20);
}

} // namespace
