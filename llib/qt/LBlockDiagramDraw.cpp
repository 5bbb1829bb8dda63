// Drawing of the diagram's blocks and arrows, in pixels of the panel's current layout.
#include "llib/graphics/LPaintSurface.h"
#include "llib/qt/LBlockDiagramPanel.h"

#include <cmath>

namespace {

// A height no title reaches: measuring wraps in the width only.
constexpr float kUnboundedHeight = 1e6f;
// Replaces the block's own text colour while the block is dimmed.
const LGuiColor kDimmedTitleColour(128, 128, 128);
constexpr float kArrowHeadFactor = 5.0f;
// Title distances are in pixels, not character units, so they stay the same when the font size
// changes: the inset applies left and right, the margin at the top or bottom edge.
constexpr int kTitleInset = 5;
constexpr int kTitleMargin = 6;

// Must match the alignment, wrapping and trimming passed to DrawText below; otherwise the measured
// box would not fit the text as drawn.
constexpr LDrawTextFormat kTitleFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);

void FillRounded(LPaintContext& context, LGuiColorRef colour, float x, float y, float w, float h,
                 float radius) {
    LPaintSurface::FillRoundedBox(context, colour, x, y, w, h, radius, true, true, true, true);
}

void FillFlat(LPaintContext& context, LGuiColorRef colour, float x, float y, float w, float h) {
    LPaintSurface::FillRectAA(context, colour, 255, x, y, w, h);
}

// Paints the body of a block that is not dimmed. The width and height given here are already
// reduced by the inset, so a solid shadow shifted by that inset ends exactly at the block's full
// edge. Each shadow is painted before the body, which then covers the overlapping part.
void DrawShape(LPaintContext& context, const LBlockDiagramBlock& block, float x, float y, float w,
               float h, float radius, float inset) {
    LGuiColorRef body = block.bHover ? block.hoverColor : block.fillColor;
    // The shadow shares the hover colour, so a block under the pointer has a body and a shadow of
    // the same colour.
    LGuiColorRef shadow = block.hoverColor;
    switch (block.shape) {
    case kLBlockRectangle:
        FillFlat(context, body, x, y, w, h);
        break;
    case kLBlockRounded:
        FillRounded(context, body, x, y, w, h, radius);
        break;
    case kLBlockRectangleSoftShadow:
        LPaintSurface::DrawBoxShadow(context, shadow, int(x), int(y), int(w), int(h), int(inset));
        FillFlat(context, body, x, y, w, h);
        break;
    case kLBlockRoundedSoftShadow:
        LPaintSurface::DrawRoundedBoxShadow(context, shadow, int(x), int(y), int(w), int(h),
                                            int(inset), int(radius));
        FillRounded(context, body, x, y, w, h, radius);
        break;
    case kLBlockRectangleSolidShadow:
        FillFlat(context, shadow, x + inset, y + inset, w, h);
        FillFlat(context, body, x, y, w, h);
        break;
    case kLBlockRoundedSolidShadow:
        FillRounded(context, shadow, x + inset, y + inset, w, h, radius);
        FillRounded(context, body, x, y, w, h, radius);
        break;
    // An unknown shape paints no body, but the caller still draws its title and icon.
    default:
        break;
    }
}

} // namespace

// Works from the body outwards: size and inset first, then the fill, then the title, whose
// measured height finally places the icon. The panel supplies the scale, the font and the icon
// image; the block itself is not changed.
void LBlockDiagramBlock::Draw(LPaintContext& context, LBlockDiagramPanel& panel, float offsetX,
                              float offsetY) const {
    if (!pPanel || !IsDrawable())
        return;
    LBlockDiagramRect r = PixelRect(panel.MapCharacterUnitsToPixels(1), offsetX, offsetY);
    float x = r.x, y = r.y, w = r.width, h = r.height;
    // Corner radius; shapes with a shadow give up room for it.
    float radius = (w + h) / 20;
    // The radius comes from the full size, before the shadow takes its share. A block of 120 by 80
    // pixels has radius 10; with a shadow shape the inset is 5 and the body shrinks to 115 by 75.
    // A dimmed block shrinks too, though it is drawn without a shadow, so its body keeps its size
    // when the state changes.
    float inset = shape > kLBlockRounded ? radius / 2 : 0;
    w -= inset;
    h -= inset;
    // 2.-3. The body.
    if (bDimmed)
        FillFlat(context, dimmedColor, x, y, w, h);
    else
        DrawShape(context, *this, x, y, w, h, radius, inset);
    // The title.
    int titleHeight = 0;
    // Without a title the height stays 0 and the icon is centred in the whole body.
    if (title[0]) {
        // The context is shared with whatever is painted next, so its font and text colour are put
        // back after the title.
        LGuiFont savedFont = context.font;
        LGuiColorAlpha savedColour = context.textColor;
        context.font = panel.CurrentFont();
        context.textColor = LGuiColorAlpha(bDimmed ? kDimmedTitleColour : textColor, 255);
        float measuredWidth = 0, measuredHeight = 0;
        // Measured twice: the first pass finds how wide the wrapped text really is within the body
        // less both insets, for example 105 pixels for a body of 115. The second finds the height
        // at that width rounded up, which is the width the text is drawn with.
        LPaintSurface::MeasureText(
            context, measuredWidth, measuredHeight, title,
            LBoundingBox2T<float>(0, 0, float(int(w) - 2 * kTitleInset), kUnboundedHeight),
            kTitleFormat);
        int boxWidth = int(std::ceil(measuredWidth));
        LPaintSurface::MeasureText(context, measuredWidth, measuredHeight, title,
                                   LBoundingBox2T<float>(0, 0, float(boxWidth), kUnboundedHeight),
                                   kTitleFormat);
        titleHeight = int(std::ceil(measuredHeight));
        // For a body 75 high and a title 20 high, the top is 6, 27 or 49 for top, middle and
        // bottom placement.
        int top = textPlacement == kLBlockTextTop      ? kTitleMargin
                  : textPlacement == kLBlockTextMiddle ? (int(h) - titleHeight) / 2
                                                       : int(h) - titleHeight - kTitleMargin;
        LPaintSurface::DrawText(context, title, int(x) + kTitleInset, int(y) + top, boxWidth,
                                titleHeight, kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);
        context.font = savedFont;
        context.textColor = savedColour;
    }
    // The icon, centred in the room above the title.
    float iconW = panel.MapCharacterUnitsToPixels(iconWidth);
    float iconH = panel.MapCharacterUnitsToPixels(iconHeight);
    // Title and icon heights are centred together: with a body of 75, a title of 20 and an icon of
    // 32, the icon starts 11.5 pixels down. This holds for each title placement. An icon the panel
    // cannot supply is left out.
    if (iconId >= 1 && iconH > 0)
        if (const LGuiIcon* icon = panel.BlockIcon(iconId))
            LPaintSurface::DrawImage(context, *icon, x + (w - iconW) / 2,
                                     y + (h - (float(titleHeight) + iconH)) / 2, iconW, iconH, 1.0f,
                                     kLImageInterpolationDefault);
}

// Converts the points to pixels, draws them as one connected line and then adds the head at the
// last point.
void LBlockDiagramArrow::Draw(LPaintContext& context, const LBlockDiagramPanel& panel,
                              float offsetX, float offsetY) const {
    if (!IsDrawable())
        return;
    float unit = panel.MapCharacterUnitsToPixels(1);
    // The fixed size is enough because AddPoint stops at the same maximum.
    LPointTemplate<float> pixels[kLBlockDiagramArrowMaxPoints];
    for (int64_t i = 0; i < pointCount; ++i)
        pixels[i] =
            LPointTemplate<float>(unit * points[i].x - offsetX, unit * points[i].y - offsetY);
    float width = panel.MapCharacterUnitsToPixels(lineWidth);
    LPaintSurface::DrawLinesAA(context, colour, pixels, size_t(pointCount), width);
    // The last two points give the head its direction; with four points these are indexes 2 and 3.
    // The check for at least two points above keeps the first index from going negative.
    const LPointTemplate<float>& from = pixels[pointCount - 2];
    const LPointTemplate<float>& to = pixels[pointCount - 1];
    LPaintSurface::DrawLineArrow(context, colour, from.x, from.y, to.x, to.y, width / 2, false,
                                 true, kArrowHeadFactor);
}
