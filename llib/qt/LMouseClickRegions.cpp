/*
 * Matches mouse calls from LMouseHandler against a list of rectangles and answers a hit with
 * commands posted to the window. The hand flag and the last entered id carry the hover state from
 * one move to the next. MouseClickRegionsInit must run before AddMouseClickControl, which adds
 * nothing while no window is bound.
 */
#include "llib/qt/LMouseClickRegions.h"

#include "llib/graphics/LGuiCursor.h"
#include "llib/qt/LMacWindow.h"

#include <QCursor>
#include <QWidget>

// Runs before the base destructor unbinds, so a view still bound here gets its cursor back.
LMouseClickRegions::~LMouseClickRegions() {
    if (m_bHandCursor)
        ShowCursor(false);
    LGuiCursor::Restore();
}

void LMouseClickRegions::MouseClickRegionsInit(LMacWindow& owner) {
    MouseHandlerInit(owner);
    m_bHandCursor = false;
    m_lastEnteredId = 0;
}

void LMouseClickRegions::AddMouseClickControl(int id, int clickCommand, int hoverCommand) {
    if (!window || !window->GetControl(id))
        return;
    auto* region = new LMouseRegion;
    region->id = id;
    window->GetControlPixels(id, region->x, region->y, region->width, region->height);
    region->clickCommand = clickCommand;
    region->hoverCommand = hoverCommand;
    // Both mouse loops stop at the first hit, so adding at the head gives the newest region
    // priority.
    m_regions.AddHead(region);
}

void LMouseClickRegions::ShowCursor(bool hand) {
    if (LGuiCursor::bHidden)
        LGuiCursor::Restore();
    m_bHandCursor = hand;
    if (!view)
        return;
    if (hand)
        view->setCursor(Qt::PointingHandCursor);
    else
        view->unsetCursor();
}

void LMouseClickRegions::EvLButtonDown(int x, int y) {
    if (!window)
        return;
    for (LListIterator<LMouseRegion> it(m_regions); !it.IsEnd(); it.Next())
        if (it->Contains(x, y)) {
            window->PostCommand(it->clickCommand);
            return;
        }
}

void LMouseClickRegions::EvMouseMove(int x, int y) {
    if (!window)
        return;
    bool inAny = false;
    for (LListIterator<LMouseRegion> it(m_regions); !it.IsEnd(); it.Next()) {
        if (!it->Contains(x, y))
            continue;
        inAny = true;
        ShowCursor(true);
        // Moves inside one region post nothing more; going from region 5 to 7 and back posts 5's
        // hover command again.
        if (it->id != m_lastEnteredId) {
            if (it->hoverCommand)
                window->PostCommand(it->hoverCommand);
            m_lastEnteredId = it->id;
        }
        // The newest region under the pointer is the one entered.
        break;
    }
    if (!inAny && (m_bHandCursor || m_lastEnteredId)) {
        ShowCursor(false);
        m_lastEnteredId = 0;
    }
}
