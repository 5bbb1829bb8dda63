// The window's control operations by id on real widgets: what each creation operation
// makes and where, set and get, the neutral answers for an id of another kind, which
// user action sends which command, and that the program's own changes send none.
#include "LControlTestWindow.h"

#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LCocoaComboBox.h"
#include "llib/qt/LCocoaComboBoxManager.h"
#include "llib/qt/LCocoaEditView.h"
#include "llib/qt/LCocoaHyperLink.h"
#include "llib/qt/LCocoaPassiveControls.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LInputFormatters.h"
#include "llib/qt/LPaintControl.h"
#include "llib/qt/LScrollView.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Where most controls made without a rectangle are expected: 500 by 30 at y -300, which lies
// wholly above the content area, so they stay out of sight until something places them. Statics,
// inputs and lines are parked at the same corner with sizes of their own.
const QRect kParking(0, -300, 500, 30);

// Decoding and encoding again gives the same bytes only when no character was cut. Qt decodes a
// broken sequence to the replacement character, so two of the three bytes of 請 would come back as
// different bytes and fail the comparison.
bool IsWholeUtf8(const char* text) {
    return QString::fromUtf8(text).toUtf8() == QByteArray(text);
}

// Googletest builds a new fixture for each test, so every test starts with its own freshly opened
// window and can reuse small ids such as 1 or 20.
class ControlApiTest : public ::testing::Test {
protected:
    void SetUp() override { window.Open(560, 460); }
    QWidget* Control(int id) { return window.GetControl(id); }
    // Gives the object that answers the isType questions; the Qt widget itself is reached through
    // its Button(). Most callers dereference the result at once, so the id must name a button. The
    // creation table, which loops over many ids, checks for null first.
    LCocoaButtonImpl* Button(int id) { return LCocoaButtonImpl::From(Control(id)); }
    std::string Text(int id) {
        // The buffer starts as "stale" so that a GetText that wrote nothing would show up as that
        // word and not pass for an empty answer.
        char out[kLFixedBufferSize] = "stale";
        window.GetText(id, out);
        return out;
    }

    LControlTestWindow window;
};

// --- Buttons ---

TEST_F(ControlApiTest, ButtonCreationTable) {
    LButtonFlags toggle;
    toggle.toggleLook = true;
    window.AddButton(1);
    window.AddButton(2, "複写");
    window.AddButton(3, toggle);
    window.AddButton(4, "税込", toggle, 10, 20, 80, 24);
    // The toggle flag and the empty caption are given on purpose. The row below expects the help
    // id to win over both: a help button captioned "?".
    window.AddButton(kCmHelp, "", toggle, 10, 60, 21, 21);
    window.AddPushButton(6, "送信", 100, 20, 90, 24);
    window.AddCoolButton(7, "印刷", LButtonFlags(), 200, 20, 70, 24);
    // Also made without a rectangle, but not parked: the row below expects it at 0, 0, 96 wide and
    // of the standard height.
    window.AddSpecialButton(8, "特別");
    window.AddCheckBox(9, "送信済み");
    window.AddCheckBox(10, "控え", 10, 100, 120, 20);
    window.AddDisclosureTriangle(11);
    window.AddCoolButtonBitmapOnly(12);

    // Each row names the type question its button must answer with true as a pointer to a member
    // function, so a single loop can check all the kinds.
    struct Row {
        int id;
        bool (LCocoaButtonImpl::*kind)() const;
        QRect geometry;
        const char* caption;
    };
    const int standard = window.GetStandardControlHeightPixels();
    const Row rows[] = {
        {1, &LCocoaButtonImpl::isTypeCoolButton, kParking, ""},
        {2, &LCocoaButtonImpl::isTypeCoolButton, kParking, "複写"},
        {3, &LCocoaButtonImpl::isTypeCheckButton, kParking, ""},
        {4, &LCocoaButtonImpl::isTypeCheckButton, QRect(10, 20, 80, 24), "税込"},
        {kCmHelp, &LCocoaButtonImpl::isTypeHelpButton, QRect(10, 60, 21, 21), "?"},
        {6, &LCocoaButtonImpl::isTypePushButton, QRect(100, 20, 90, 24), "送信"},
        {7, &LCocoaButtonImpl::isTypeCoolButton, QRect(200, 20, 70, 24), "印刷"},
        {8, &LCocoaButtonImpl::isTypePushButton, QRect(0, 0, 96, standard), "特別"},
        {9, &LCocoaButtonImpl::isTypeCheckBox, kParking, "送信済み"},
        {10, &LCocoaButtonImpl::isTypeCheckBox, QRect(10, 100, 120, 20), "控え"},
        {11, &LCocoaButtonImpl::isTypeDisclosureTriangle, kParking, ""},
        {12, &LCocoaButtonImpl::isTypeCoolButton, kParking, ""},
    };
    for (const Row& row : rows) {
        LCocoaButtonImpl* button = Button(row.id);
        // An assertion and not an expectation, since the next lines dereference the button; a
        // missing one ends the test with its id in the message.
        ASSERT_NE(button, nullptr) << row.id;
        EXPECT_TRUE((button->*row.kind)()) << row.id;
        EXPECT_EQ(button->Button()->geometry(), row.geometry) << row.id;
        char caption[kLFixedBufferSize];
        window.GetButtonText(row.id, caption);
        EXPECT_STREQ(caption, row.caption) << row.id;
    }
    EXPECT_GT(standard, 0);
    // A push button is never the dialog's default: Return is the window's.
    auto* push = dynamic_cast<QPushButton*>(Control(6));
    ASSERT_NE(push, nullptr);
    EXPECT_FALSE(push->autoDefault());
    auto* bitmapOnly = dynamic_cast<QToolButton*>(Control(12));
    ASSERT_NE(bitmapOnly, nullptr);
    EXPECT_EQ(bitmapOnly->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// The caption is looked at first: without one the button shows the image alone. With one,
// imageStyle 0 gives text only. Otherwise captionAlign 2 puts the caption under the image, and 0
// or 1 puts it beside the image.
TEST_F(ControlApiTest, ButtonInitImageAndCaptionTable) {
    struct Row {
        const char* text;
        int imageStyle;
        int captionAlign;
        Qt::ToolButtonStyle style;
    };
    const Row rows[] = {
        {"", 1, 2, Qt::ToolButtonIconOnly},          // empty caption: image only
        {"", 2, 0, Qt::ToolButtonIconOnly},          // whatever the alignment
        {"受注", 1, 2, Qt::ToolButtonTextUnderIcon}, // caption below the image
        {"受注", 2, 1, Qt::ToolButtonTextBesideIcon}, {"受注", 1, 0, Qt::ToolButtonTextBesideIcon},
        {"受注", 0, 1, Qt::ToolButtonTextOnly}, // a text button
    };
    int id = 100;
    for (const Row& row : rows) {
        LButtonFlags flags;
        flags.imageStyle = row.imageStyle;
        flags.captionAlign = row.captionAlign;
        // The id is raised before the button is made, so the six rows use 101 to 106 and a failure
        // message names the button just created.
        auto* tool = dynamic_cast<QToolButton*>(window.AddButton(++id, row.text, flags));
        ASSERT_NE(tool, nullptr) << id;
        EXPECT_EQ(tool->toolButtonStyle(), row.style) << id;
    }
}

TEST_F(ControlApiTest, OkCancelHelpRowAndReturnKey) {
    window.AddOkCancelHelp();
    // Made in the order OK, Cancel, Help, all parked.
    QList<QAbstractButton*> buttons = window.hWindow->findChildren<QAbstractButton*>();
    // The size must be asserted before the list is indexed below. Qt lists sibling widgets in the
    // order of their parent's child list, which is what lets the indexes stand for the order of
    // creation.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(Button(kCmOk)->Button(), buttons[0]);
    EXPECT_EQ(Button(kCmCancel)->Button(), buttons[1]);
    EXPECT_EQ(Button(kCmHelp)->Button(), buttons[2]);
    EXPECT_TRUE(Button(kCmOk)->isTypePushButton());
    EXPECT_TRUE(Button(kCmCancel)->isTypePushButton());
    EXPECT_TRUE(Button(kCmHelp)->isTypeHelpButton());
    // The key equivalent is kept as a dynamic property on the Qt button: carriage return for OK
    // and escape for Cancel. Help has no such property, so reading it gives an invalid variant.
    EXPECT_EQ(buttons[0]->property("lkeyequivalent").toString(), "\r");
    EXPECT_EQ(buttons[1]->property("lkeyequivalent").toString(), "\x1b");
    EXPECT_FALSE(buttons[2]->property("lkeyequivalent").isValid());
    char caption[kLFixedBufferSize];
    window.GetButtonText(kCmCancel, caption);
    EXPECT_STREQ(caption, "キャンセル");
}

TEST_F(ControlApiTest, ReturnClicksTheOkStyledButton) {
    // Another id than OK, whose command would close the window.
    constexpr int kSend = 50;
    window.AddPushButton(kSend, "送信", 300, 400, 90, 24);
    window._SetButtonStyleOk(kSend);
    EXPECT_TRUE(Button(kSend)->isTypePushButton());
    // Return that an input leaves alone clicks it; a multi-line edit keeps its Return.
    auto* input = window.AddInput(20, LInputFlags(), 10, 10, 200);
    LEditFlags editFlags;
    window.AddEdit(21, editFlags, 10, 40, 200, 80);
    input->setFocus();
    // Cleared after the focus has moved, so that only what the key press sends is compared.
    window.commands.clear();
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_EQ(window.commands, std::vector<int>{kSend});
    window.commands.clear();
    // AddEdit gives back the box around the edit. Keys have to go to the edit inside it, which
    // ControlGetRealControlHandle finds by the same id.
    QWidget* edit = window.ControlGetRealControlHandle(21);
    edit->setFocus();
    window.commands.clear();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(window.commands, std::vector<int>{});
    // A disabled button takes no Return.
    window.EnableControl(kSend, false);
    // The focus goes back to the input, which passes Return on. The multi-line edit would have
    // kept the key whatever the button's state, and the check would prove nothing. This time the
    // keypad's Enter is pressed.
    input->setFocus();
    window.commands.clear();
    QTest::keyClick(input, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window.commands, std::vector<int>{});
}

// A bordered multi-line edit lower than its scroll bars would ask for still fits its box
// whole, so its frame is drawn all round.
TEST_F(ControlApiTest, ALowEditFitsItsBox) {
    LEditFlags flags;
    flags.bBorder = true;
    flags.bVScroll = true;
    for (int height : {30, 57, 120}) {
        // All three edits live in the same window, so each needs its own id: 60, 87 and 150.
        const int id = 30 + height;
        QWidget* box = window.AddEdit(id, flags, 10, 10, 300, height);
        window.hWindow->show();
        QWidget* edit = window.ControlGetRealControlHandle(id);
        ASSERT_NE(edit, nullptr);
        // Lets pending layout and resize events run, so that the sizes compared below are the
        // settled ones.
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->height(), box->height()) << height;
        EXPECT_EQ(edit->width(), box->width()) << height;
    }
}

TEST_F(ControlApiTest, ChecksRadiosAndDisclosure) {
    window.AddCheckBox(1, "控えを残す", 10, 10, 200, 20);
    window.AddRadioButton(2, "銀行振込", 10, 40, 150, 20);
    window.AddRadioButton(3, "現金", 10, 70, 150, 20);
    window.AddDisclosureTriangle(4);
    window.MoveControlPixels(4, 10, 100, 100, 20);
    // The function is called on the spot, which allows the flags to be filled in and passed within
    // one expression.
    window.AddButton(5, "税込", [] {
        LButtonFlags flags;
        flags.toggleLook = true;
        return flags;
    }());
    // Serves as the existing control of another kind in the neutral answers below; id 99 stands
    // for no control at all.
    window.AddStatic(6, "ラベル");
    window.MoveControlPixels(5, 10, 130, 80, 24);
    window.commands.clear();

    // Setters: states change, nothing is sent.
    window.SetCheck(1, true);
    window.SetCheck(2, true); // a radio: as SetRadioCheck
    window.DisclosureTriangleSetOpen(4, true);
    window.SetCheck(5, true);
    EXPECT_TRUE(window.GetCheck(1));
    EXPECT_TRUE(window.GetRadioCheck(2));
    EXPECT_FALSE(window.GetRadioCheck(3));
    EXPECT_TRUE(window.DisclosureTriangleIsOpen(4));
    // A toggle button shows that it is on by its caption turning blue.
    EXPECT_EQ(Button(5)->Button()->palette().color(QPalette::ButtonText), QColor(Qt::blue));
    window.SetRadioCheck(3, true);
    EXPECT_FALSE(window.GetCheck(2));
    window.SetCheck(3, false); // the program may clear the whole group
    // A Qt button group that is exclusive ignores a plain request to uncheck its checked button.
    // The operation has to manage it all the same, and must not check the other radio instead.
    EXPECT_FALSE(window.GetCheck(3));
    EXPECT_FALSE(window.GetCheck(2));
    window.SetButtonText(1, "控え");
    window.SetRadioText(2, "振込");
    char caption[kLFixedBufferSize];
    // The static text getter also reads a radio button's caption, here the one just set through
    // SetRadioText.
    window.GetStaticText(2, caption);
    EXPECT_STREQ(caption, "振込");
    EXPECT_TRUE(window.commands.empty());

    // Neutral answers for another kind or no control.
    for (int id : {6, 99}) {
        window.SetCheck(id, true);
        EXPECT_FALSE(window.GetCheck(id)) << id;
        EXPECT_FALSE(window.DisclosureTriangleIsOpen(id)) << id;
        // Refilled on each turn, so the empty string expected next must have been written by this
        // call and not left over from the turn before.
        strcpy(caption, "stale");
        window.GetButtonText(id, caption);
        EXPECT_STREQ(caption, "") << id;
    }

    // Each click sends the control's id.
    struct Click {
        int id;
        bool checkedAfter;
    };
    // The expected states follow from the setters above. The check box, the triangle and the
    // toggle were left on, so a click turns each off; both radios were cleared, so a click turns
    // radio 2 on. GetCheck answers for the triangle too.
    const Click clicks[] = {{1, false}, {2, true}, {4, false}, {5, false}};
    for (const Click& click : clicks) {
        window.commands.clear();
        QAbstractButton* button = Button(click.id)->Button();
        // The click lands near the left edge, where a check box or radio has its indicator. Qt
        // limits the clickable part of these to the indicator and caption, so the middle of a wide
        // box with a short caption could miss.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        EXPECT_EQ(window.commands, std::vector<int>{click.id}) << click.id;
        EXPECT_EQ(window.GetCheck(click.id), click.checkedAfter) << click.id;
    }
}

TEST_F(ControlApiTest, GroupBoxStartsANewRadioGroup) {
    // Made before the group box and lying inside its area. Qt puts a later sibling on top, so the
    // box would cover this label if AddGroup did not move it to the back.
    QWidget* earlier = window.AddStatic(7, "説明", LStaticFlags(), 20, 20, 100, 20);
    auto* box = window.AddGroup(1, "支払方法", 10, 10, 200, 100);
    window.AddRadioButton(2, "銀行振込", 20, 40, 150, 20);
    window.AddRadioButton(3, "現金", 20, 70, 150, 20);
    window.AddGroup(4, "送付方法", LGroupBoxFlags(), 220, 10, 200, 100);
    window.AddRadioButton(5, "郵送", 230, 40, 150, 20);
    // Starts another radio group without a new box: radios 5 and 6 both lie in the area of the
    // second box, yet must not exclude each other.
    window.AddRadioButtonGroup();
    window.AddRadioButton(6, "電子メール", 230, 70, 150, 20);
    // The box lies behind everything made before it.
    const QList<QWidget*> stack =
        window.hWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Qt keeps sibling widgets in stacking order, the backmost first, so a lower index means
    // further behind.
    EXPECT_LT(stack.indexOf(box), stack.indexOf(earlier));
    EXPECT_EQ(Button(2)->Button()->group(), Button(3)->Button()->group());
    EXPECT_NE(Button(2)->Button()->group(), Button(5)->Button()->group());
    EXPECT_NE(Button(5)->Button()->group(), Button(6)->Button()->group());
    // Content coordinates, although the button lies in the group view.
    EXPECT_EQ(Button(5)->Button()->mapTo(window.hWindow, QPoint(0, 0)), QPoint(230, 40));
    window.SetCheck(2, true);
    window.SetCheck(5, true);
    window.SetCheck(6, true);
    // All three can be on together only because 2, 5 and 6 belong to three different groups; in a
    // shared group each SetCheck would have cleared the one before.
    EXPECT_TRUE(window.GetCheck(2) && window.GetCheck(5) && window.GetCheck(6));
    window.SetGroupboxText(1, "支払");
    EXPECT_EQ(static_cast<QGroupBox*>(box)->title(), "支払");
}

// --- Texts ---

class TextApiTest : public ControlApiTest {
protected:
    // The ids run from 1 to 8 and convert to int without a cast, so they can be passed to the
    // window and compared with the recorded commands.
    enum : int { kStatic = 1, kInput, kPassword, kEdit, kCombo, kLink, kButton, kReadOnly };
    void SetUp() override {
        // The base fixture opens the window, so this has to come before anything is added to it.
        ControlApiTest::SetUp();
        LStaticFlags right;
        right.align = 2;
        right.vAlign = 1;
        window.AddStatic(kStatic, "取引先名:", right, 10, 10, 100, 24);
        window.AddInput(kInput, LInputFlags(), 120, 10, 200);
        LInputFlags password;
        password.password = true;
        window.AddInput(kPassword, password, 120, 40, 200);
        LEditFlags editFlags;
        editFlags.bVScroll = true;
        editFlags.bBorder = true;
        window.AddEdit(kEdit, editFlags, 10, 70, 300, 100);
        // The combo box and the link are built by hand and given to the window with Add, not made
        // by a creation operation. The combo gets its id and its manager first; the manager is
        // handed over as a unique_ptr, so the combo owns it.
        auto* combo = new LCocoaComboBoxImpl(QRect(10, 180, 200, 28), &window, window.hWindow);
        combo->setID(kCombo);
        combo->setManager(std::make_unique<LCocoaComboBoxManager>(combo, &window));
        window.Add(combo, kCombo);
        window.Add(new LCocoaHyperLinkImpl(QRect(10, 220, 200, 24), &window, window.hWindow),
                   kLink);
        window.AddButton(kButton, "送信");
        LInputFlags readOnly;
        readOnly.readOnly = true;
        window.AddInput(kReadOnly, readOnly, 120, 250, 200);
        // Drops whatever creation may have sent, so each test begins with an empty record.
        window.commands.clear();
    }
    // Control gives the outer widget and Field the one that holds the text. They differ for a
    // multi-line edit, where the outer one is the scroll view.
    QWidget* Field(int id) { return window.ControlGetRealControlHandle(id); }
};

TEST_F(TextApiTest, CreationPlacesAndFlags) {
    EXPECT_EQ(Control(kInput)->geometry(), QRect(120, 10, 200, 21));
    EXPECT_EQ(dynamic_cast<QLineEdit*>(Control(kPassword))->echoMode(), QLineEdit::Password);
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(Control(kEdit));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->geometry(), QRect(10, 70, 300, 100));
    auto* edit = dynamic_cast<LCocoaEditViewImpl*>(Field(kEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->tag(), kEdit);
    EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // Placed statics take the alignment, not the vertical one; unplaced ones take both.
    auto* placed = dynamic_cast<LCocoaTextStaticImpl*>(Control(kStatic));
    EXPECT_EQ(placed->alignment(), Qt::AlignRight | Qt::AlignTop);
    LStaticFlags centred;
    centred.align = 1;
    centred.vAlign = 1;
    auto* parked = dynamic_cast<QLabel*>(window.AddStatic(20, "備考", centred));
    EXPECT_EQ(parked->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(parked->geometry(), QRect(0, -300, 8, window.GetStandardControlHeightPixels()));
    // No height is passed for an input: placed or parked it comes out 21 high.
    EXPECT_EQ(window.AddInput(21, LInputFlags())->geometry(), QRect(0, -300, 500, 21));

    LInputFlags digits;
    digits.digitsOnly = true;
    digits.align = 2;
    auto* number = dynamic_cast<QLineEdit*>(window.AddInput(22, digits));
    // Numbers-only is carried out by a validator on the line edit, which is why the filter test
    // further down looks at the validator again.
    EXPECT_NE(dynamic_cast<const LNumberValueFormatter*>(number->validator()), nullptr);
    EXPECT_EQ(number->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Read-only survives being disabled and enabled again.
    auto* readOnly = dynamic_cast<QLineEdit*>(Control(kReadOnly));
    window.EnableControl(kReadOnly, false);
    window.EnableControl(kReadOnly, true);
    EXPECT_TRUE(readOnly->isReadOnly());

    // A single-line edit has no scroll bars at all.
    LEditFlags single;
    // Both scroll bars are asked for on purpose, to show that the single-line flag overrules them.
    single.bSingleLine = single.bVScroll = single.bHScroll = true;
    window.AddEdit(23, single);
    auto* line = dynamic_cast<LCocoaEditViewImpl*>(Field(23));
    EXPECT_EQ(line->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(line->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Control(23)->geometry(), kParking);
}

TEST_F(TextApiTest, SetAndGetTableSendsNothing) {
    struct Row {
        int id;
        const char* set;
        const char* get; // what GetText answers
    };
    const Row rows[] = {
        {kStatic, "株式会社サンプル", "株式会社サンプル"},
        {kInput, "  請求書 ", "  請求書 "},
        {kPassword, "秘密", "秘密"},
        {kEdit, "一行目\n二行目", "一行目\n二行目"},
        {kCombo, "東京都", "東京都"},
        {kLink, "ホームページ", "ホームページ"},
        {kButton, "送信", ""}, // not a text control
        {99, "無い", ""},
    };
    for (const Row& row : rows) {
        window.SetText(row.id, row.set);
        EXPECT_EQ(Text(row.id), row.get) << row.id;
        LStringLongTemplate<char> whole = "stale";
        window.GetEditText(row.id, whole);
        EXPECT_STREQ(whole.c_str(), row.get) << row.id;
    }
    char buffer[kLFixedBufferSize] = "stale";
    // For a control without text the answer is null, but the buffer is still emptied. For a text
    // control the buffer itself comes back, so the call can be used directly as a string.
    EXPECT_EQ(window.GetText(kButton, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(window.GetText(kInput, buffer, sizeof buffer), buffer);
    EXPECT_STREQ(window.GetTextAndTrim(kInput, buffer), "請求書");

    // The program's texts send nothing, even into the field that has the focus.
    Field(kEdit)->setFocus();
    window.SetEditText(kEdit, LStringLongTemplate<char>("差し替え"));
    Field(kInput)->setFocus();
    window.SetInt(kInput, -42);
    EXPECT_EQ(window.GetInt(kInput), -42);
    EXPECT_FALSE(window.IsTextModified(kInput));
    EXPECT_FALSE(window.IsTextModified(kEdit));
    EXPECT_TRUE(window.commands.empty());
    EXPECT_EQ(Text(kEdit), "差し替え");
}

TEST_F(TextApiTest, NumbersAndShortBuffers) {
    struct Row {
        const char* text;
        int value;
    };
    // Numbers are read from the front: blanks are skipped, a minus counts, and reading stops at
    // the first other character, so "12abc" gives 12. A full-width digit is no digit here. Text
    // without a number gives 0, the same as a real zero.
    const Row rows[] = {{"12abc", 12}, {"abc", 0}, {" -7", -7}, {"", 0}, {"３", 0}};
    for (const Row& row : rows) {
        window.SetText(kInput, row.text);
        EXPECT_EQ(window.GetInt(kInput), row.value) << row.text;
    }
    EXPECT_EQ(window.GetInt(kButton), 0);

    // 100 characters of three bytes each, read through 20 bytes: whole characters only.
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "請";
    for (int id : {kEdit, kInput, kStatic}) {
        window.SetText(id, hundred.c_str());
        char small[20];
        // Filled without any terminator, so strlen below depends on the one GetText writes.
        memset(small, 'x', sizeof small);
        ASSERT_EQ(window.GetText(id, small, sizeof small), small);
        // Twenty bytes leave 19 for text after the terminator. Six characters of three bytes take
        // 18, and a seventh would need 21, so the odd byte stays unused.
        EXPECT_EQ(strlen(small), 18u) << id;
        EXPECT_TRUE(IsWholeUtf8(small)) << id;
    }
    // A multi-line edit gives at most 260 bytes, even into a larger buffer.
    char large[1000];
    window.GetText(kEdit, large, sizeof large);
    EXPECT_LT(strlen(large), size_t(kLFixedBufferSize));
    EXPECT_TRUE(IsWholeUtf8(large));
    // The input has no such limit: all 100 characters, 300 bytes, arrive in the larger buffer.
    window.GetText(kInput, large, sizeof large);
    EXPECT_EQ(strlen(large), 300u);
}

TEST_F(TextApiTest, TypingSendsTheRegisteredCommands) {
    // An input sends its id on each keystroke until a command is registered.
    QWidget* input = Field(kInput);
    input->setFocus();
    QTest::keyClicks(input, "ab");
    EXPECT_EQ(window.commands, (std::vector<int>{kInput, kInput}));
    EXPECT_TRUE(window.IsTextModified(kInput));
    // Registering replaces the default id, and 0 is a command like any other: the next keystroke
    // is expected to send 0, neither the input's id nor nothing.
    window.HandleEditTextChange(kInput, 0);
    window.HandleEditTextFocusLost(kInput, 300);
    window.HandleEditTextFocusSet(kEdit, 400);
    window.HandleEditTextChange(kEdit, 401);
    window.commands.clear();
    QTest::keyClicks(input, "c");
    EXPECT_EQ(window.commands, std::vector<int>{0});

    // Focus moves to the edit: the input's end of editing, then the edit's focus set;
    // typing there sends its own registered command only.
    window.commands.clear();
    QWidget* edit = Field(kEdit);
    edit->setFocus();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(window.commands, (std::vector<int>{300, 400, 401}));
    EXPECT_TRUE(window.IsTextModified(kEdit));

    // The password field sends nothing by default.
    window.commands.clear();
    Field(kPassword)->setFocus();
    QTest::keyClicks(Field(kPassword), "pw");
    EXPECT_TRUE(window.commands.empty());
    // Even after typing, the password field answers that it is not modified, the same as a static,
    // which cannot be typed into.
    EXPECT_FALSE(window.IsTextModified(kPassword));
    EXPECT_FALSE(window.IsTextModified(kStatic));
}

// Answers false to refuse the text. With "axb" typed key by key, the x is turned down and the b
// after it still gets in, leaving "ab".
bool RefuseLetterX(LMacWindow&, const char* text) {
    return strchr(text, 'x') == nullptr;
}

TEST_F(TextApiTest, SelectionPromptsFiltersAndColours) {
    // Selection: one character from pos; past the end puts the caret there.
    window.SetText(kEdit, "請求書番号");
    // Positions count characters from 0, not bytes: position 2 of 請求書番号 is 書, although it starts
    // at byte 6 in UTF-8.
    window.SetTextSelection(kEdit, 2);
    auto* edit = dynamic_cast<LCocoaEditViewImpl*>(Field(kEdit));
    EXPECT_EQ(edit->textCursor().selectedText(), "書");
    window.SetTextSelection(kEdit, 32767);
    EXPECT_EQ(edit->textCursor().position(), 5);
    EXPECT_FALSE(edit->textCursor().hasSelection());
    window.SetTextSelectionAll(kEdit);
    EXPECT_EQ(edit->textCursor().selectedText(), "請求書番号");
    // An input not being edited keeps its selection; one being edited takes it.
    auto* input = dynamic_cast<QLineEdit*>(Field(kInput));
    window.SetText(kInput, "12345");
    window.SetTextSelectionAll(kInput);
    EXPECT_FALSE(input->hasSelectedText());
    input->setFocus();
    window.SetTextSelection(kInput, 1);
    EXPECT_EQ(input->selectedText(), "2");
    EXPECT_TRUE(window.commands.empty());

    // Prompts: the edit and the input; never the password field.
    window.EditPromptSet(kEdit, "備考を入力");
    window.EditPromptSet(kInput, "例: 山田");
    window.TextPromptSet(kPassword, "パスワード");
    EXPECT_EQ(edit->placeholderText(), "備考を入力");
    EXPECT_EQ(input->placeholderText(), "例: 山田");
    EXPECT_TRUE(dynamic_cast<QLineEdit*>(Field(kPassword))->placeholderText().isEmpty());

    // A filter refuses typed text; a numbers-only input keeps its number formatter.
    window.HandleEditControlFilter(kInput, RefuseLetterX);
    window.SetText(kInput, "");
    QTest::keyClicks(input, "axb");
    EXPECT_EQ(Text(kInput), "ab");
    LInputFlags digits;
    digits.digitsOnly = true;
    auto* number = dynamic_cast<QLineEdit*>(window.AddInput(30, digits, 10, 300, 100));
    window.HandleEditControlFilter(30, RefuseLetterX);
    EXPECT_NE(dynamic_cast<const LNumberValueFormatter*>(number->validator()), nullptr);

    // Static colours: the high byte of each channel; a transparent brush draws nothing.
    window.SetStaticTextColor(kStatic, LGuiColor(200, 10, 20));
    auto* label = dynamic_cast<LCocoaTextStaticImpl*>(Control(kStatic));
    EXPECT_EQ(label->textColor(), QColor(200, 10, 20));
    window.SetStaticTextBackgroundColor(kStatic, LGuiSolidBrush(LGuiColor(255, 255, 0), 255));
    // The background is drawn through the label's palette and its auto fill switch. A transparent
    // brush has only to turn the switch off.
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 0));
    window.SetStaticTextBackgroundColor(kStatic, LGuiTransparentBrush());
    EXPECT_FALSE(label->autoFillBackground());
    window.SetStaticText(kStatic, "得意先:");
    char out[kLFixedBufferSize];
    window.GetStaticText(kStatic, out);
    EXPECT_STREQ(out, "得意先:");
    // The buffer still holds the label's caption from the call before, so the empty answer shows
    // that it is overwritten for a control of another kind.
    window.GetStaticText(kInput, out);
    EXPECT_STREQ(out, "");
}

// --- Lines, images and painted controls ---

TEST_F(ControlApiTest, LinesImagesAndPaintedControls) {
    EXPECT_EQ(window.AddHLine(kIdButtonRowSeparator)->geometry(), QRect(0, -300, 500, 1));
    EXPECT_EQ(window.AddHLine(2, 10, 50, 300)->geometry(), QRect(10, 50, 300, 1));
    QWidget* icon = window.AddIcon(3, 10, 60, 32, 32);
    ASSERT_NE(dynamic_cast<LCocoaImageControlImpl*>(icon), nullptr);
    EXPECT_EQ(icon->geometry(), QRect(10, 60, 32, 32));
    EXPECT_EQ(window.AddIcon(4)->geometry(), kParking);
    EXPECT_EQ(window.AddBitmap(5, 50, 60, 64, 48)->geometry(), QRect(50, 60, 64, 48));
    // Resource images into image views and buttons; a picture larger than its button
    // shrinks to fit, keeping its proportions.
    window.SetPictureImageTransparent(3, 338);
    EXPECT_FALSE(static_cast<QLabel*>(icon)->pixmap().isNull());
    LGuiIcon wait(338);
    // The button checks below count on a picture 32 pixels wide, so a different resource stops the
    // test here.
    ASSERT_EQ(wait.width, 32);
    window.SetIconIcon(4, wait);
    EXPECT_FALSE(static_cast<QLabel*>(Control(4))->pixmap().isNull());
    LGuiJPG picture;
    ASSERT_TRUE(picture.LoadFromResource("338"));
    window.AddButton(20, "", LButtonFlags(), 10, 400, 40, 16);
    window.AddButton(21, "", LButtonFlags(), 60, 400, 60, 40);
    window.SetButtonImage(20, picture);
    window.SetButtonImage(21, picture);
    // A button 16 high limits the picture to 16 by 16, though 40 pixels of width are free. The 60
    // by 40 button has room to spare, and the picture stays at 32 by 32 and is not enlarged.
    EXPECT_EQ(Button(20)->Button()->iconSize(), QSize(16, 16));
    EXPECT_EQ(Button(21)->Button()->iconSize(), QSize(32, 32));
    window.SetButtonImageIcon(22, 338); // no such button: nothing
    window.SetButtonImage(3, 338);      // an image view: nothing
    // Missing image resources leave the views empty and alone.
    window.SetPictureImageTransparent(5, 999999);
    window.SetIconIcon(5, LGuiIcon());
    EXPECT_TRUE(static_cast<QLabel*>(Control(5))->pixmap().isNull());

    QWidget* bare = window.AddPaintControl(6);
    ASSERT_NE(dynamic_cast<LCocoaPaintControlImpl*>(bare), nullptr);
    // Unlike the other controls made without a place, a paint control is not parked: its rectangle
    // is empty.
    EXPECT_EQ(bare->geometry(), QRect());
    EXPECT_EQ(dynamic_cast<LCocoaPaintControlImpl*>(bare)->tag(), 6);

    LPaintControlFlags scrolled;
    scrolled.vScroll = true;
    scrolled.mouseTransparent = true;
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(
        window.AddPaintControl(7, 10, 120, 200, 100, scrolled));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->geometry(), QRect(10, 120, 200, 100));
    EXPECT_EQ(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    auto* inner = dynamic_cast<LCocoaPaintControlImpl*>(scroll->widget());
    ASSERT_NE(inner, nullptr);
    // With scroll bars the window gets the scroll view, and the paint control inside carries the
    // tag -1 and not the id. Without them, as with control 6 above, the paint control has the id
    // as its tag.
    EXPECT_EQ(inner->tag(), -1);
    EXPECT_TRUE(inner->ignoresMouseEvents());

    QWidget* slider = window.AddEditSlider(8, 10, 240, 150);
    // Only the corner and the width are passed; the height of 25 comes from AddEditSlider.
    EXPECT_EQ(slider->geometry(), QRect(10, 240, 150, 25));
    EXPECT_FALSE(dynamic_cast<LCocoaPaintControlImpl*>(slider)->ignoresMouseEvents());

    // None of them is a text control.
    for (int id : {2, 3, 6, 7})
        EXPECT_EQ(Text(id), "") << id;
}

} // namespace
