/*
 * Shows command links in a modal dialog and answers the command of the chosen one. The caller sets
 * the options, then Run opens a blank window; InitDialog fills it, measures the texts and fits the
 * window around them. A click or the Return key leads to Command, which stores the item's command
 * and closes with OK, and Run hands that command out. The check box state is copied from the
 * control while the window still exists. InitDialog places the controls directly and then records
 * the arrangement as a layout table for later relayouts.
 */
#include "llib/qt/LDialogMenu.h"

#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LCommandLinkButton.h"
#include "llib/qt/LMacWindowManager.h"

#include <QLabel>

#include <algorithm>

namespace {

constexpr double kHeadingFontScale = 1.3;
constexpr int kMaxContentWidth = 100000;
constexpr int kCheckBoxTextMaxWidth = 300;
constexpr int kCancelMinWidthPoints = 96;
constexpr uint32_t kKeyCodeReturn = 36;
constexpr uint32_t kKeyCodeEnter = 76;

} // namespace

LDialogMenu::LDialogMenu(QWidget* parent, const char* captionText, const char* headingText,
                         const char* secondText, const LDialogMenuItem* itemTable, int defaultCmd,
                         bool closable)
    : parentView(parent), caption(captionText), heading(headingText), text(secondText),
      items(itemTable), defaultCommand(defaultCmd), bClosable(closable) {
    // The closing row with a command of 0 or less has to be there, as nothing else stops the
    // count. A null table gives a menu without links.
    if (items)
        while (items[itemCount].command > 0)
            ++itemCount;
}

void LDialogMenu::NoCancel() {
    bCancelAllowed = false;
    bShowCancel = false;
}

int LDialogMenu::Run() {
    if (!bCancelAllowed)
        bShowCancel = false;
    // Reset so that a second run cannot answer the first one's choice; closing with OK without
    // picking a link also answers -1.
    chosenCommand = -1;
    const bool ok = width != 0 && height != 0 ? OpenBlankNonResizable(parentView, width, height)
                                              : OpenBlankNonResizable(parentView, 200, 200);
    return ok ? chosenCommand : -1;
}

void LDialogMenu::InitDialog() {
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    const int s = LLayoutCharsToPixels(ch, 0.59);
    const int g = LLayoutCharsToPixels(cw, 2);
    const int t0 = LLayoutCharsToPixels(ch, 0.94);
    const int gap = LLayoutCharsToPixels(cw, 1.25);
    const bool hasText = text && text[0];

    // Caption, heading and text.
    SetCaption(caption ? caption : "");
    AddStatic(kIdDialogMenuHeading, heading ? heading : "");
    if (QWidget* view = GetControl(kIdDialogMenuHeading)) {
        QFont font = view->font();
        // The font is scaled in the unit it was set in: 13 pixels become int(16.9 + 0.5) = 17.
        // This has to precede the measuring of the heading below.
        if (font.pixelSize() > 0)
            font.setPixelSize(int(font.pixelSize() * kHeadingFontScale + 0.5));
        else
            font.setPointSizeF(font.pointSizeF() * kHeadingFontScale);
        view->setFont(font);
        headingFont = font;
    }
    if (hasText)
        AddStatic(kIdDialogMenuText, text);
    // Laid out at their wrapped heights below: a long heading or text takes more lines.
    for (int id : {kIdDialogMenuHeading, kIdDialogMenuText})
        if (auto* label = qobject_cast<QLabel*>(GetControl(id)))
            label->setWordWrap(true);

    // One link per item; the content is as wide as the widest.
    int widest = 0;
    for (int i = 0; i < itemCount; ++i) {
        const int id = kIdDialogMenuFirstLink + i;
        AddCommandLink(*this, id, items[i].caption, items[i].description);
        int w = 0, h = 0;
        LCommandLinkButton::MeasureCommandLinkButtonSizePixels(*this, id, w, h);
        widest = std::max(widest, w);
    }
    const int startWidth = LLayoutCharsToPixels(cw, 50) + 2 * g;

    // The default link.
    m_defaultLink = kIdDialogMenuFirstLink;
    // Among items with the same command the first wins; without a match the first link stays the
    // default.
    for (int i = 0; i < itemCount; ++i)
        if (items[i].command == defaultCommand) {
            m_defaultLink = kIdDialogMenuFirstLink + i;
            break;
        }

    // The check-box row and the content width.
    AddCheckBox(kIdDialogMenuCheckBox, checkBoxText);
    SetCheck(kIdDialogMenuCheckBox, bCheckBoxState);
    ShowControl(kIdDialogMenuCheckBox, bShowCheckBox);
    int cancelWidth = 0;
    if (bShowCancel) {
        AddPushButton(kCmCancel, bClosable ? "閉じる" : "キャンセル", 0, 0, 100, 21);
        _SetButtonStyleCancel(kCmCancel);
        // At scale 2 the 96 points are 192 pixels, so a caption needing 150 still gets 192.
        cancelWidth = std::max(MeasureCancelButtonWidthPixels(),
                               int(kCancelMinWidthPoints * GetBackingScaleFactor()));
    }
    // A check box wider than 300 pixels counts as 300, so a long text cannot stretch the window by
    // itself; its height is measured later at the width left beside Cancel.
    int checkRow = 0;
    if (bShowCheckBox)
        checkRow +=
            std::min(MeasureCheckBoxWidthPixels(kIdDialogMenuCheckBox), kCheckBoxTextMaxWidth) +
            gap;
    if (bShowCancel)
        checkRow += cancelWidth + gap;
    // The content is never narrower than startWidth. With startWidth 432 and a widest link of 380,
    // a checkRow of 450 makes W 450, while one of 300 leaves it at 432.
    const int W = std::max(startWidth, std::min(std::max(widest, checkRow), kMaxContentWidth));

    // Placement from the top.
    const int headingHeight = MeasureTextHeight(kIdDialogMenuHeading, W);
    MoveControlPixels(kIdDialogMenuHeading, g, t0, W, headingHeight);
    // From here y is the top of the next row. With t0 15, a heading 20 high and s 10 it is 55; a
    // link 40 high placed there moves it to 105.
    int y = t0 + headingHeight + 2 * s;
    if (hasText) {
        const int textHeight = MeasureTextHeight(kIdDialogMenuText, W);
        MoveControlPixels(kIdDialogMenuText, g, y, W, textHeight);
        y += textHeight + s;
    }
    for (int i = 0; i < itemCount; ++i) {
        int w = 0, h = 0;
        LCommandLinkButton::MeasureCommandLinkButtonSizePixels(*this, kIdDialogMenuFirstLink + i, w,
                                                               h);
        MoveControlPixels(kIdDialogMenuFirstLink + i, g, y, W, h);
        y += h + s;
    }
    if (bShowCheckBox || bShowCancel) {
        AddHLine(kIdButtonRowSeparator);
        y += s + 1;
    }
    const int checkHeight =
        bShowCheckBox ? MeasureTextHeight(kIdDialogMenuCheckBox, W - cancelWidth) : 0;
    MoveControlPixels(kIdDialogMenuCheckBox, g, y, W - cancelWidth, checkHeight);
    // The height of the row the check box and Cancel share; it stays 0 when neither is shown.
    int r = checkHeight;
    if (bShowCancel)
        r = std::max(r, LLayoutCharsToPixels(ch, 1.23));

    // The window around it, the button row and the default link.
    const int windowWidth = W + 2 * g + 2 * gap;
    const int windowHeight = y + r + t0 + GetBottomLayoutInset();
    SizeDialogPixels(windowWidth, windowHeight);
    CenterDialog();
    LayoutOkCancelHelp(0, 0, windowWidth, windowHeight);
    if (pCocoaWindow)
        pCocoaWindow->setWindowFlag(Qt::WindowCloseButtonHint, bClosable);
    if (auto* content = dynamic_cast<LCocoaViewBase*>(hWindow))
        content->SetKeyHandler(&m_keys);
    SetFocus(m_defaultLink);

    // The same arrangement as a table, for later relayouts.
    BuildLayoutTable(s);
}

void LDialogMenu::BuildLayoutTable(int linkGap) {
    auto& w = layoutWindow;
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    LGUILayoutTable* inner = StartFramedLayoutTable();
    inner->AddRowControl(
        kIdDialogMenuHeading,
        LGUILayoutAttributes(LLayoutCharsToPixels(cw, 25),
                             MeasureTextHeight(kIdDialogMenuHeading, LLayoutCharsToPixels(cw, 50)),
                             100, 0, 0, 1));
    inner->AddVSpaceRowStandard();
    if (GetControl(kIdDialogMenuText)) {
        inner->AddRowControl(
            kIdDialogMenuText,
            LGUILayoutAttributes(LLayoutCharsToPixels(cw, 25),
                                 MeasureTextHeight(kIdDialogMenuText, LLayoutCharsToPixels(cw, 50)),
                                 100, 0, 0, 1));
        inner->AddVSpaceRowStandard();
    }
    inner->StartRow();
    LGUILayoutVBox* links = inner->AddVBox(w);
    inner->EndRow();
    for (int i = 0; i < itemCount; ++i) {
        if (i > 0)
            links->AddVSpaceRowElastic(linkGap, 0);
        int lw = 0, lh = 0;
        LCommandLinkButton::MeasureCommandLinkButtonSizePixels(*this, kIdDialogMenuFirstLink + i,
                                                               lw, lh);
        LGUILayoutAttributes a(LLayoutCharsToPixels(cw, 25), lh, 100, 25, 1, 1);
        // A link may grow to 6 character heights, but one measured taller keeps its height, so the
        // maximum does not fall below the minimum.
        a.SetMaxHeight(std::max(lh, LLayoutCharsToPixels(ch, 6)));
        links->AddCell(new LGUILayoutControl(kIdDialogMenuFirstLink + i, a));
    }
    if (bShowCheckBox)
        inner->AddRowControl(kIdDialogMenuCheckBox,
                             LGUILayoutAttributes(LLayoutCharsToPixels(cw, 30),
                                                  LLayoutCharsToPixels(ch, 1.23), 0, 0, 0, 1));
    inner->EndTable(w);
    layoutTable.EndTable(w);
}

void LDialogMenu::LayoutControls(int x, int y, int w, int h) {
    ShowControl(kIdDialogMenuCheckBox, bShowCheckBox);
    // The text wraps differently at a new width, so its minimum height is renewed before the base
    // class lays the table out. The amount subtracted is the frame's left and right margins, 2
    // character widths each.
    if (LGUILayoutCell* cell = layoutTable.ChildCellGetById(kIdDialogMenuText))
        cell->minHeight =
            MeasureTextHeight(kIdDialogMenuText, w - 2 * LLayoutCharsToPixels(fCharWidthPixels, 2));
    LDialog::LayoutControls(x, y, w, h);
}

void LDialogMenu::Command(int id, int detail) {
    // Link ids map straight to rows: 202 is items[2]. The check box is read before Close, while
    // its control can still be asked.
    if (id >= kIdDialogMenuFirstLink && id < kIdDialogMenuFirstLink + itemCount) {
        chosenCommand = items[id - kIdDialogMenuFirstLink].command;
        ReadCheckBox();
        Close(kCmOk);
        return;
    }
    LDialog::Command(id, detail);
    // The base class may have closed the window while handling the id, hence the validity test.
    if (bShowCheckBox && IsWindowValid())
        ReadCheckBox();
}

bool LDialogMenu::CmOk() {
    ReadCheckBox();
    return true;
}

bool LDialogMenu::CmCancel() {
    if (!bCancelAllowed)
        return false;
    ReadCheckBox();
    return true;
}

void LDialogMenu::ReadCheckBox() {
    // Without a visible check box the state the caller put in is left as it was.
    if (bShowCheckBox && GetControl(kIdDialogMenuCheckBox))
        bCheckBoxState = GetCheck(kIdDialogMenuCheckBox);
}

bool LDialogMenu::DefaultLinkKeys::EvKeyDown(LKey key) {
    const uint32_t code = key.KeyCode();
    // Other keys, and Return or Enter with a modifier, are answered as not handled. Otherwise the
    // default link's id is sent, so Command treats the key like a click on that link.
    if (key.Modifiers() != 0 || (code != kKeyCodeReturn && code != kKeyCodeEnter))
        return false;
    m_menu.SendCommand(m_menu.m_defaultLink);
    return true;
}
