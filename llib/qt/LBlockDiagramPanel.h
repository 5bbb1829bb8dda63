#pragma once
// The workflow diagram: a painted, scrollable control of clickable blocks joined by
// arrows (LBlockDiagram.h). It shows the narrow layout whenever the normal one does not
// fit the control's width and the narrow one has blocks, lights the block under the
// pointer, shows the block's tip in the window's plain trackable tip while the pointer
// rests on it (and moves the tip along with the pointer), and calls the owner window's
// Command (block command, 0) on a click. Pixels are framework pixels. Main thread only;
// every operation before InitBlockDiagramPanel does nothing.

#include "llib/graphics/LGuiFont.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LBlockDiagram.h"
#include "llib/qt/LPaintControlScrollable.h"

#include <map>
#include <memory>

class QObject;

class LBlockDiagramPanel : public LPaintControlScrollableTemplate<LPaintControlPrePaint> {
public:
    LBlockDiagramPanel();
    ~LBlockDiagramPanel() override;

    // Adds the scrolling paint view of that id to the window and binds to it.
    void InitBlockDiagramPanel(LMacWindow& window, int id);
    // A picture kept in the bottom-right corner of the visible area (0: none).
    void SetBackgroundIcon(int iconId);
    // The panel takes the block; it goes first in the layout's list.
    void AddBlock(LBlockDiagramBlock* block);
    void AddNarrowBlock(LBlockDiagramBlock* block);
    // 0 while unbound.
    float MapCharacterUnitsToPixels(float cu) const;
    // Repaints the block's rectangle with 5 pixels around it.
    void InvalidateBlock(const LBlockDiagramBlock& block);
    // Frees the blocks and arrows of both layouts.
    void Destroy();

    // The layout shown now.
    LBlockDiagramLayout& CurrentLayout() { return bNarrow ? narrow : normal; }
    const LBlockDiagramLayout& CurrentLayout() const { return bNarrow ? narrow : normal; }
    const LGuiFont& CurrentFont() const { return bNarrow ? narrowFont : normalFont; }
    // The icon of a block, loaded on first use; null when there is none.
    const LGuiIcon* BlockIcon(int iconId);

    void PaintScrolled(LPaintContext& context, int& height, int& width, bool measureOnly) override;
    void Prepaint(LPaintContext& context) override { PaintVisible(context); }
    // Chooses the layout for the new width before measuring.
    void MoveScrollViewPixels(int x, int y, int width, int height) override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvMouseHover(int x, int y) override;
    void EvMouseOut() override;
    void EvSize() override;

    LGuiColor backgroundColor = LGuiColor(232, 232, 232);
    LBlockDiagramLayout normal;
    LBlockDiagramLayout narrow;
    bool bNarrow = false;
    int controlId = -1;
    // The scroll offsets of the last painting; hit tests use them.
    float offsetX = 0;
    float offsetY = 0;
    LMacWindow::TrackableTip tip;
    LGuiFont normalFont;
    LGuiFont narrowFont;
    int pressX = 0;
    int pressY = 0;

private:
    void ChooseLayout();
    void ClampScrollOffset();
    void ShowTip(const LBlockDiagramBlock& block, int x, int y);
    void HideTip();
    bool IsTipShown() const;
    void PaintBackgroundPicture(LPaintContext& context);

    bool m_bFontsMade = false;
    LGuiIcon m_backgroundPicture;
    std::map<int, std::unique_ptr<LGuiIcon>> m_icons;
    std::unique_ptr<QObject> m_pHoverWatch;
};
