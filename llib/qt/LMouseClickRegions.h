#pragma once
// Rectangles of a window's content that act as links: a click posts the region's click
// command, entering a region posts its hover command once and shows the pointing hand,
// leaving all regions brings the arrow back. Regions take the control's frame when they
// are added; where regions overlap, the one added last wins.

#include "llib/gen/LList.h"
#include "llib/qt/LMouseHandler.h"

struct LMouseRegion {
    LMouseRegion* pNext = nullptr;
    int id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int clickCommand = 0;
    int hoverCommand = 0;

    bool Contains(int px, int py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
};

class LMouseClickRegions : public LMouseHandler {
public:
    LMouseClickRegions() = default;
    ~LMouseClickRegions() override;

    void MouseClickRegionsInit(LMacWindow& window);
    // A region over the control's present frame; a missing control adds nothing.
    void AddMouseClickControl(int id, int clickCommand, int hoverCommand);

    void EvLButtonDown(int x, int y) override;
    void EvMouseMove(int x, int y) override;

private:
    void ShowCursor(bool hand);

    LList<LMouseRegion> m_regions;
    bool m_bHandCursor = false;
    int m_lastEnteredId = 0;
};
