/*
 * Sets the hover texts of a window's controls, drives its floating tip panels and runs its message
 * boxes. A tip's panel is made when its first text is set and then kept in the tip record for
 * reuse, so the text has to be set before a move can show anything. Setting a text or moving a tip
 * attaches the panel to the current top window again. The tip methods check that the window is
 * valid before they ask for that top window.
 */
#include "llib/qt/LTips.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"

#include <QWidget>

namespace {

// Shows a tip panel at screen pixel (x, y) while its window is shown, else hides it.
void MoveTipPanel(LMacWindow& window, LCocoaTooltipImpl* panel, int x, int y) {
    if (!window.IsWindowValid() || !panel)
        return;
    panel->setParentWindow(window.GetCocoaWindow());
    // A move while the window is hidden also hides the panel, and the position is not kept;
    // another move is needed once the window is shown.
    if (!window.IsWindowVisible()) {
        panel->hide();
        return;
    }
    panel->moveToScreenPixel(x, y);
    panel->show();
}

} // namespace

void LToolTipText(char (&out)[kLToolTipTextSize], int id, const char* text,
                  const LKeyToCommandMap* keyMap, uint64_t keyCount) {
    LStringLongTemplate<char> full(text ? text : "");
    // A null key map skips the loop, leaving the plain text. The break keeps a command with two
    // shortcuts to its first one: text "Save" and a key described as "Ctrl+S" give "Save
    // (Ctrl+S)".
    for (uint64_t i = 0; keyMap && i < keyCount; ++i) {
        if (keyMap[i].iCommand != id)
            continue;
        LStringLongTemplate<char> key;
        keyMap[i].key.GetDescription(key);
        full.Append(" (");
        full.Append(key);
        full.Append(")");
        break;
    }
    utf8strlcpy(out, full.c_str(), kLToolTipTextSize);
}

void LMacWindow::AddTools(LToolTip& tip, const ToolListItem* items, uint64_t count,
                          const LKeyToCommandMap* keyMap, uint64_t keyCount) {
    for (uint64_t i = 0; i < count; ++i)
        UpdateTool(tip, items[i].id, items[i].text, nullptr, keyMap, keyCount);
}

void LMacWindow::UpdateTool(LToolTip&, int id, const char* text, const QRect*,
                            const LKeyToCommandMap* keyMap, uint64_t keyCount) {
    // An id without a control is passed over, so one tip table can name controls that a window
    // does not have.
    QWidget* control = GetControl(id);
    if (!control)
        return;
    char hover[kLToolTipTextSize];
    LToolTipText(hover, id, text, keyMap, keyCount);
    control->setToolTip(LQtString(hover));
}

void LMacWindow::BubbleTipSetText(BubbleTip& tip, const char* text) {
    if (!IsWindowValid())
        return;
    QWidget* top = GetCocoaWindow();
    // Later texts reuse this panel. The true passed here is the one difference from the panel that
    // TrackableTipSetText makes.
    if (!tip.pPanel)
        tip.pPanel = new LCocoaTooltipImpl(QString(), true, top);
    tip.pPanel->setParentWindow(top);
    tip.pPanel->setText(LQtString(text));
}

void LMacWindow::BubbleTipMove(BubbleTip& tip) {
    if (!IsWindowValid() || !tip.pPanel || !tip.pControl)
        return;
    tip.pPanel->setParentWindow(GetCocoaWindow());
    if (!IsWindowVisible()) {
        tip.pPanel->hide();
        return;
    }
    // Placed relative to the tip's control, not at a given point, so a tip without a control is
    // left alone above.
    tip.pPanel->moveToControl(tip.pControl);
    tip.pPanel->show();
}

void LMacWindow::BubbleTipShowAbsolute(const char* text, int x, int y, int, const char*, int) {
    if (!IsWindowValid())
        return;
    // The window's own tip is hidden before it changes. The text then comes before the move,
    // because setting it creates the panel that the move needs.
    BubbleTipHide(bubbleTip);
    BubbleTipSetText(bubbleTip, text);
    BubbleTipMoveAbsolute(bubbleTip, x, y);
}

void LMacWindow::BubbleTipMoveAbsolute(BubbleTip& tip, int x, int y) {
    MoveTipPanel(*this, tip.pPanel, x, y);
}

void LMacWindow::TrackableTipShow(TrackableTip& tip, QWidget*, const char* text, int x, int y,
                                  const char*) {
    if (!IsWindowValid())
        return;
    TrackableTipSetText(tip, text);
    TrackableTipMove(tip, x, y);
}

void LMacWindow::TrackableTipShowDialog(TrackableTip& tip, int, const char* text, int x, int y,
                                        const char* title) {
    if (!IsWindowValid())
        return;
    // TrackableTipShow works in screen pixels, so the client position is converted before it is
    // passed on.
    ClientToScreen(hWindow, x, y);
    TrackableTipShow(tip, hWindow, text, x, y, title);
}

void LMacWindow::TrackableTipSetText(TrackableTip& tip, const char* text) {
    if (!IsWindowValid())
        return;
    QWidget* top = GetCocoaWindow();
    if (!tip.pPanel)
        tip.pPanel = new LCocoaTooltipImpl(QString(), false, top);
    tip.pPanel->setParentWindow(top);
    tip.pPanel->setText(LQtString(text));
}

void LMacWindow::TrackableTipMove(TrackableTip& tip, int x, int y) {
    MoveTipPanel(*this, tip.pPanel, x, y);
}

// The panel is hidden but not deleted, so the next text or move finds it again.
void LMacWindow::TrackableTipHide(TrackableTip& tip) {
    if (IsWindowValid() && tip.pPanel)
        tip.pPanel->hide();
}

namespace {

// The alert lives on the stack for the length of its run, and its answer is not passed on: these
// boxes only inform.
void RunPopupBox(QWidget* view, const char* text, const char* caption, int style) {
    LAlert alert(view, text, caption);
    alert.iStyle = style;
    alert._Run();
}

} // namespace

void LMacWindow::PopupBoxError(const char* text) {
    RunPopupBox(hWindow, text, "Tallion", kLAlertStyleCritical);
}

void LMacWindow::PopupBoxError(const char* text, const char* caption) {
    RunPopupBox(hWindow, text, caption, kLAlertStyleCritical);
}

void LMacWindow::PopupBoxWarning(const char* text) {
    RunPopupBox(hWindow, text, "Tallion", kLAlertStyleWarning);
}

void LMacWindow::PopupBoxInfo(const char* text, const char* caption) {
    RunPopupBox(hWindow, text, caption, kLAlertStyleInformational);
}
