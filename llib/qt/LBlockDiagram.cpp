/*
 * Holds the geometry of a workflow diagram apart from any drawing. Blocks are added to a layout in
 * character units, which grows the layout's extents; the extents then decide between the normal
 * and the narrow layout, and PixelRect turns a block into pixels for both the hit test and the
 * drawing.
 */
#include "llib/qt/LBlockDiagram.h"

#include "llib/gen/LCharsets.h"
#include "llib/graphics/LGuiFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr float kClickToleranceCU = 2.31f;

void CopyCut(char (&out)[kLFixedBufferSize], const char* text) {
    LCharsetsCopyCut(out, sizeof out, text ? text : "", text ? strlen(text) : 0);
}

} // namespace

void LBlockDiagramBlock::SetTitle(const char* text) {
    CopyCut(title, text);
}

void LBlockDiagramBlock::SetTip(const char* text) {
    CopyCut(tip, text);
}

LBlockDiagramRect LBlockDiagramBlock::PixelRect(float unit, float offsetX, float offsetY) const {
    return {unit * left - offsetX, unit * top - offsetY, unit * width, unit * height};
}

// The eleventh point is refused, which keeps pointCount within the array for the drawing code.
bool LBlockDiagramArrow::AddPoint(float x, float y) {
    if (pointCount >= kLBlockDiagramArrowMaxPoints)
        return false;
    points[pointCount++] = LPointTemplate<float>(x, y);
    return true;
}

// The block's position and size must be set before this call, since the extents are taken from
// them here and are not updated later. A block at left 4 with width 10 raises extentX to at least
// 15.
void LBlockDiagramLayout::AddBlock(LBlockDiagramBlock* block) {
    blocks.AddHead(block);
    extentX = std::max(extentX, block->left + block->width + 1);
    extentY = std::max(extentY, block->top + block->height + 1);
}

void LBlockDiagramLayout::Clear() {
    blocks.Clear();
    arrows.Clear();
    extentX = extentY = 1.0f;
}

float LBlockDiagramUnitPixels(float fontPointSize) {
    // Adding a half and truncating rounds to the nearest whole pixel: 12.6 becomes 13, 12.4
    // becomes 12.
    return float(int(fontPointSize * LMacFontSizeGetRatio() + 0.5f));
}

LBlockDiagramBlock* LBlockDiagramFindBlock(const LBlockDiagramLayout& layout, float unit,
                                           float offsetX, float offsetY, int x, int y,
                                           bool clickableOnly) {
    // Where blocks overlap, the most recently added one wins, because the list keeps it first.
    for (LBlockDiagramBlock* block = layout.blocks.GetFirst(); block; block = block->pNext) {
        if (!block->pPanel || (clickableOnly && block->command <= 0))
            continue;
        if (block->PixelRect(unit, offsetX, offsetY).Contains(float(x), float(y)))
            return block;
    }
    return nullptr;
}

bool LBlockDiagramUseNarrow(const LBlockDiagramLayout& normal, const LBlockDiagramLayout& narrow,
                            float unit, int controlWidth) {
    // At 12 pixels per unit and an extent of 60, the normal layout needs 720 pixels: a control 700
    // wide gets the narrow layout, one 720 wide keeps the normal one.
    return unit * normal.extentX > float(controlWidth) && narrow.HasBlocks();
}

bool LBlockDiagramIsClick(float unit, int pressX, int pressY, int releaseX, int releaseY) {
    // With 13 pixels per unit the limit is about 30.03, so a movement of 30 pixels is still a
    // click and 31 is not.
    float tolerance = unit * kClickToleranceCU;
    return float(std::abs(releaseX - pressX)) < tolerance &&
           float(std::abs(releaseY - pressY)) < tolerance;
}
