#pragma once
// The data of a workflow diagram and the rules that need no window: blocks and arrows in
// character units (CU), the two layouts (normal and narrow) with their extents, the
// conversion to pixels, the hit test and the choice of layout for a width. A pixel
// position here is one of the visible area: the content position less the scroll offset.
//
// Lists keep the most recently added element first; a layout owns what it holds.

#include "llib/gen/LList.h"
#include "llib/gen/LString.h"
#include "llib/graphics/LGeometry.h"
#include "llib/graphics/LGuiColor.h"

#include <cstdint>

class LBlockDiagramPanel;
class LPaintContext;

// Block shapes; any other value draws no fill.
enum LBlockDiagramShape : int32_t {
    kLBlockRectangle = 0,
    kLBlockRounded = 1,
    kLBlockRectangleSoftShadow = 2,
    kLBlockRoundedSoftShadow = 3,
    kLBlockRectangleSolidShadow = 4,
    kLBlockRoundedSolidShadow = 5,
};

// Title placement; any other value is the bottom.
enum LBlockDiagramTextPlacement : int32_t {
    kLBlockTextTop = 0,
    kLBlockTextMiddle = 1,
    kLBlockTextBottom = 2,
};

// The rectangle of a block in pixels.
struct LBlockDiagramRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    // All four edges count as inside.
    bool Contains(float px, float py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

// A block, filled in by the owner field by field.
struct LBlockDiagramBlock {
    LBlockDiagramBlock* pNext = nullptr;
    // CU; a block without width or height is not drawn.
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    LGuiColorRef fillColor;
    // Fill under the pointer, and the colour of the shadow.
    LGuiColorRef hoverColor;
    LGuiColorRef dimmedColor;
    LGuiColorRef textColor;
    int32_t shape = kLBlockRectangle;
    int32_t textPlacement = kLBlockTextTop;
    // An icon of the resource images; 0 or less is none.
    int32_t iconId = 0;
    float iconWidth = 0;
    float iconHeight = 0;
    // Kept by the panel: the pointer is over the block.
    uint8_t bHover = 0;
    // May hold line breaks.
    char title[kLFixedBufferSize] = {};
    char tip[kLFixedBufferSize] = {};
    // Sent to the owner on a click; 0 or less is not clickable.
    int32_t command = 0;
    // Drawn flat in the dimmed colour with grey text; still clickable.
    uint8_t bDimmed = 0;
    LBlockDiagramPanel* pPanel = nullptr;

    float GetLeftCU() const { return left; }
    float GetTopCU() const { return top; }
    float GetWidthCU() const { return width; }
    float GetHeightCU() const { return height; }
    bool IsDrawable() const { return width > 0 && height > 0; }
    // Both copies are cut at a whole character.
    void SetTitle(const char* text);
    void SetTip(const char* text);
    // In pixels of unit pixels per CU, less the offsets.
    LBlockDiagramRect PixelRect(float unit, float offsetX, float offsetY) const;
    // In the panel's current font and units, less the offsets.
    void Draw(LPaintContext& context, LBlockDiagramPanel& panel, float offsetX,
              float offsetY) const;
};

inline constexpr int64_t kLBlockDiagramArrowMaxPoints = 10;

struct LBlockDiagramArrow {
    LBlockDiagramArrow* pNext = nullptr;
    LPointTemplate<float> points[kLBlockDiagramArrowMaxPoints];
    int64_t pointCount = 0;
    LGuiColorRef colour;
    // CU.
    float lineWidth = 1.0f;
    LBlockDiagramPanel* pPanel = nullptr;

    // False, adding nothing, when the arrow is full.
    bool AddPoint(float x, float y);
    // Two points or more draw a line; the head sits on the last segment.
    bool IsDrawable() const { return pointCount >= 2 && pPanel; }
    // In the panel's units, less the offsets.
    void Draw(LPaintContext& context, const LBlockDiagramPanel& panel, float offsetX,
              float offsetY) const;
};

struct LBlockDiagramLayout {
    LList<LBlockDiagramBlock> blocks;
    LList<LBlockDiagramArrow> arrows;
    float extentX = 1.0f;
    float extentY = 1.0f;

    // Puts the block first and grows the extents to one CU past it.
    void AddBlock(LBlockDiagramBlock* block);
    // Frees everything and resets the extents.
    void Clear();
    bool HasBlocks() const { return !blocks.IsEmpty(); }
};

// The pixels of one CU for a font of that point size: a whole number.
float LBlockDiagramUnitPixels(float fontPointSize);
// The first block in list order whose pixel rectangle holds the point; with
// clickableOnly, only blocks with a command above 0. Blocks without a panel are skipped.
LBlockDiagramBlock* LBlockDiagramFindBlock(const LBlockDiagramLayout& layout, float unit,
                                           float offsetX, float offsetY, int x, int y,
                                           bool clickableOnly);
// Whether the narrow layout is the one to show in a control that wide.
bool LBlockDiagramUseNarrow(const LBlockDiagramLayout& normal, const LBlockDiagramLayout& narrow,
                            float unit, int controlWidth);
// A press and a release this far apart in pixels are a click (less than 2.31 CU each way).
bool LBlockDiagramIsClick(float unit, int pressX, int pressY, int releaseX, int releaseY);
