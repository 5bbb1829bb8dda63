/*
 * Shows and hides one text panel per tip: the first show makes it, later shows hide it, retarget
 * it and show it again.
 */
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"

void LMacWindow::BubbleTipShow(BubbleTip& tip, int id, const char* text, int kind, const char*) {
    if (!IsWindowValid())
        return;
    tip.kind = kind;
    QWidget* top = GetCocoaWindow();
    if (!tip.pPanel)
        tip.pPanel = new LCocoaTooltipImpl(QString(), true, top);
    // Hidden before the id is looked up, so an unknown id leaves no tip beside the earlier
    // control.
    tip.pPanel->hide();
    tip.pControl = GetControl(id);
    if (!tip.pControl)
        return;
    tip.pPanel->setParentWindow(top);
    tip.pPanel->setText(LQtString(text));
    if (!IsWindowVisible()) {
        tip.pPanel->hide();
        return;
    }
    tip.pPanel->moveToControl(tip.pControl);
    tip.pPanel->show();
}

void LMacWindow::BubbleTipHide(BubbleTip& tip) {
    if (!IsWindowValid())
        return;
    tip.pControl = nullptr;
    if (tip.pPanel)
        tip.pPanel->hide();
}
