// Buttons of every kind clicked with QTest on a recording window: the up and down
// commands, the drop-down zone, radio groups split by a group box, and the passive
// controls.
#include "LControlTestWindow.h"

#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LCocoaPassiveControls.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

// On the check mark of check boxes and radio buttons, inside every other kind.
const QPoint kInside(8, 12);

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override { window.Open(); }
    // The id is given twice: setID makes it the command that the button sends, and window.Add
    // registers the widget so that the window can find it by that id.
    LCocoaButtonImpl* Add(LButtonKind kind, int id, QRect rect = QRect(10, 10, 100, 30)) {
        LCocoaButtonImpl* button = LCocoaButtonImpl::Create(kind, rect, &window, window.hWindow);
        button->setID(id);
        window.Add(button->Button(), id);
        return button;
    }
    LControlTestWindow window;
};

TEST_F(ButtonTest, EveryKindSendsItsIdOncePerCompletedClick) {
    const LButtonKind kinds[] = {LButtonKind::Push,
                                 LButtonKind::CheckBox,
                                 LButtonKind::CheckButton,
                                 LButtonKind::CoolButton,
                                 LButtonKind::RadioButton,
                                 LButtonKind::HelpButton,
                                 LButtonKind::DisclosureTriangle};
    // A separate id for each kind shows which button a recorded command came from.
    int id = 100;
    for (LButtonKind kind : kinds) {
        LCocoaButtonImpl* button = Add(kind, id);
        window.commands.clear();
        QTest::mouseClick(button->Button(), Qt::LeftButton, {}, kInside);
        EXPECT_EQ(window.commands, std::vector<int>{id}) << id;
        // Released outside: nothing.
        window.commands.clear();
        QTest::mousePress(button->Button(), Qt::LeftButton, {}, kInside);
        QTest::mouseRelease(button->Button(), Qt::LeftButton, {}, QPoint(-50, -50));
        EXPECT_TRUE(window.commands.empty()) << id;
        // Disabled: nothing either; a program-set state sends nothing.
        button->Button()->setEnabled(false);
        QTest::mouseClick(button->Button(), Qt::LeftButton, {}, kInside);
        // The button is enabled again before setState, so the silence that follows comes from the
        // state being set by the program and not from a disabled button.
        button->Button()->setEnabled(true);
        button->setState(1);
        EXPECT_TRUE(window.commands.empty()) << id;
        // The buttons share one default rectangle, so the finished one is hidden before the next
        // takes its place.
        button->Button()->hide();
        ++id;
    }
}

TEST_F(ButtonTest, SecondCommandDownCommandAndKindTests) {
    LCocoaButtonImpl* button = Add(LButtonKind::Push, 10);
    // At first the up command equals the id, 10, and -1 is refused because the button would be
    // left without a command.
    button->setCommandUp(-1); // ignored without a down command
    EXPECT_EQ(button->commandUp(), 10);
    button->setCommandUp(20);
    QTest::mouseClick(button->Button(), Qt::LeftButton);
    // With an up command different from the id, one click sends both, the up command first.
    EXPECT_EQ(window.commands, (std::vector<int>{20, 10}));

    // A down command goes out at the press, the up command at any release.
    window.commands.clear();
    button->setCommandDown(30);
    // Now that a down command exists, -1 is accepted as "no up command". It is not sent itself:
    // the press sends 30 and the release sends just the id.
    button->setCommandUp(-1);
    EXPECT_EQ(button->commandUp(), -1);
    QTest::mousePress(button->Button(), Qt::LeftButton);
    EXPECT_EQ(window.commands, (std::vector<int>{30}));
    // Releasing outside sends nothing for a plain button, but with a down command the release has
    // to be reported wherever it happens, as the press has already been.
    QTest::mouseRelease(button->Button(), Qt::LeftButton, {}, QPoint(-50, -50));
    EXPECT_EQ(window.commands, (std::vector<int>{30, 10}));

    // Help: bezel and 'ahlp'; a help bezel with another id is no help button.
    LCocoaButtonImpl* help = Add(LButtonKind::HelpButton, kCmHelp);
    LCocoaButtonImpl* fake = Add(LButtonKind::HelpButton, 11);
    EXPECT_TRUE(help->isTypeHelpButton());
    EXPECT_FALSE(help->isTypePushButton());
    EXPECT_FALSE(fake->isTypeHelpButton());
    LCocoaButtonImpl* check = Add(LButtonKind::CheckButton, 12);
    check->setDownFlag(true);
    // The down flag belongs to the check button; on a push button the setter has no effect and the
    // flag reads false.
    button->setDownFlag(true);
    EXPECT_TRUE(check->isDownFlag());
    EXPECT_FALSE(button->isDownFlag());
    // A check button's title is blue while on.
    window.commands.clear();
    QTest::mouseClick(check->Button(), Qt::LeftButton);
    EXPECT_EQ(check->state(), 1);
    EXPECT_EQ(check->Button()->palette().color(QPalette::ButtonText), QColor(Qt::blue));

    // Titles keep "&" and read back cut at a whole character.
    button->setText("請求&納品");
    char title[260];
    button->getText(title);
    EXPECT_STREQ(title, "請求&納品");
    EXPECT_EQ(button->Button()->text(), QString::fromUtf8("請求&&納品"));
    // The title has 86 + 60 * 3 = 266 bytes in UTF-8, while the buffer holds 259 and the
    // terminator. 57 of the three-byte characters end at byte 257; a 58th would need 260, so the
    // cut falls before it and not in its middle.
    std::string longTitle(86, 'x');
    for (int i = 0; i < 60; ++i)
        longTitle += "円";
    button->setText(longTitle.c_str());
    button->getText(title);
    EXPECT_EQ(strlen(title), 257u);
}

TEST_F(ButtonTest, DropDownZoneIsTheLastTwentyPixels) {
    auto* ok = LCocoaButtonDropDownImpl::coolButtonDropDownWithID(kCmOk, &window, window.hWindow);
    ok->setText("OK");
    window.Add(ok, kCmOk);
    // The width of 100 pixels puts the start of the drop-down zone at x = 80. The clicks at 80 and
    // 79 test both sides of that border.
    window.MoveControlPixels(kCmOk, 10, 10, 100, 30);
    LCoolButtonContainer container;
    container.CoolButtonContainerInit(window);
    // The container addresses the button by its id, so the button is added to the window first.
    container.CoolButtonInitDropDown(kCmOk, 1000, false);
    EXPECT_EQ(ok->dropDownCommand(), 1000);
    // The drop-down command is kept apart from the ordinary down command, which stays at -1, so
    // pressing the main part sends nothing early.
    EXPECT_EQ(ok->commandDown(), -1);

    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(80, 15));
    EXPECT_EQ(window.commands, std::vector<int>{1000});
    // The mark of an arrow click does not outlast the click; if it did, the next click on the main
    // part could be taken for one on the arrow.
    EXPECT_FALSE(ok->IsArrowClicked());
    window.commands.clear();
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(79, 15));
    EXPECT_EQ(window.commands, std::vector<int>{kCmOk});
    // setCommandDown changes the drop-down command only.
    ok->setCommandDown(1001);
    EXPECT_EQ(ok->dropDownCommand(), 1001);
    EXPECT_EQ(ok->commandDown(), -1);
    window.commands.clear();
    ok->setEnabled(false);
    // One click in either zone, at 90 and at 20: disabling silences the drop-down command as well
    // as the button's own.
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(90, 15));
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(window.commands.empty());
}

TEST_F(ButtonTest, RadioGroupsSplitByAGroupBoxAndClicksPassBesideThem) {
    auto addRadio = [&](int id, int y) {
        // Radios added one after another get the group that is current for the window, so
        // membership depends on the order of creation and not on position.
        LCocoaRadioButtonGroupImpl* group = LCocoaRadioButtonGroupImpl::CurrentGroup(window, true);
        LCocoaButtonImpl* radio =
            LCocoaButtonImpl::radioButtonWithID(id, QRect(20, y, 120, 24), &window, "選択", group);
        window.Add(radio->Button(), id);
        return radio;
    };
    LCocoaButtonImpl* a1 = addRadio(1, 20);
    LCocoaButtonImpl* a2 = addRadio(2, 50);
    auto* box = new LCocoaGroupImpl(QRect(10, 90, 300, 100), "支払方法", window.hWindow);
    box->show();
    // This call has to stand between the second and the third radio. Without it the four would
    // share one group, and the later click on a2 would switch b2 off.
    LCocoaRadioButtonGroupImpl::EndCurrentGroup(window);
    LCocoaButtonImpl* b1 = addRadio(3, 110);
    LCocoaButtonImpl* b2 = addRadio(4, 140);
    EXPECT_NE(a1->radioButtonGroup(), b1->radioButtonGroup());

    // The clicks alternate between the groups: a2 must switch a1 off and leave b2 on. The radio
    // switched off sends no command, so three clicks give exactly three commands.
    QTest::mouseClick(a1->Button(), Qt::LeftButton, {}, kInside);
    QTest::mouseClick(b2->Button(), Qt::LeftButton, {}, kInside);
    QTest::mouseClick(a2->Button(), Qt::LeftButton, {}, kInside);
    EXPECT_EQ(a1->state(), 0);
    EXPECT_EQ(a2->state(), 1);
    EXPECT_EQ(b1->state(), 0);
    EXPECT_EQ(b2->state(), 1);
    EXPECT_EQ(window.commands, (std::vector<int>{1, 4, 2}));
    EXPECT_EQ(window.GetControl(3), b1->Button());

    // The groups cover the content but a control beside their buttons gets its clicks.
    LCocoaButtonImpl* below = Add(LButtonKind::Push, 9, QRect(200, 20, 80, 30));
    // Lowering puts the push button beneath its siblings in the stacking order, so the group
    // widgets lie over it. It is still found at (240, 35), where no radio is.
    below->Button()->lower();
    window.commands.clear();
    QWidget* hit = window.hWindow->childAt(QPoint(240, 35));
    EXPECT_EQ(hit, below->Button());
    // (28, 32) is kInside measured from the first radio's corner at (20, 20): where a radio is,
    // the radio itself is found.
    EXPECT_EQ(window.hWindow->childAt(QPoint(28, 32)), a1->Button());
}

TEST_F(ButtonTest, PassiveControlsKeepTheirIdsAndSizes) {
    QImage image(48, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    auto* sized = new LCocoaImageControlImpl(QRect(0, 0, 32, 32), window.hWindow);
    // A rectangle of zero size asks for the size of the image, 48 by 24; the control with a size
    // of its own keeps 32 by 32 for the same image.
    auto* unsized = new LCocoaImageControlImpl(QRect(0, 40, 0, 0), window.hWindow);
    sized->setImageWithResourceImage(image);
    unsized->setImageWithResourceImage(image);
    EXPECT_EQ(sized->size(), QSize(32, 32));
    EXPECT_EQ(unsized->size(), QSize(48, 24));
    // A name that cannot be resolved leaves the size as the last image set it.
    unsized->setImageWithResourceName("no-such-image");
    EXPECT_EQ(unsized->size(), QSize(48, 24));

    auto* box = new LCocoaGroupImpl(QRect(10, 10, 200, 100), "宛先", window.hWindow);
    box->setTitle("");
    EXPECT_TRUE(box->title().isEmpty());
    box->setTitle("A&B");
    // Group box titles need the doubled "&" as button texts do, but title() returns the doubled
    // form.
    EXPECT_EQ(box->title(), "A&&B");
    box->setTag(501);
    auto* line = new LCocoaSeparatorImpl(QRect(10, 120, 200, 30), window.hWindow);
    line->setTag(502);
    EXPECT_EQ(box->tag(), 501);
    // The separator is one pixel high whatever height it is given, here 30.
    EXPECT_EQ(line->height(), 1);
}

} // namespace
