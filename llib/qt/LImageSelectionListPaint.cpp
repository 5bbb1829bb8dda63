// The image selection list's measuring and painting.
#include "llib/qt/LImageSelectionList.h"

#include "llib/qt/LMacWindow.h"

#include <algorithm>
#include <cmath>

namespace {

const LGuiColor kHighlightEnabled(56, 117, 215);
const LGuiColor kHighlightDisabled(200, 200, 200);
const LGuiColor kCaptionHighlighted(255, 255, 255);
const LGuiColor kBandColour(128, 128, 128);
constexpr uint8_t kBandFillAlpha = 80;
constexpr uint8_t kBandOutlineAlpha = 120;

// Captions measured in the caption font, wrapped in a box unbounded in height.
class CaptionMeasure : public LImageSelectionListCaptionMeasure {
public:
    explicit CaptionMeasure(const LPaintContext& context) : m_context(context) {}
    void Measure(const char* caption, float boxWidth, float& width, float& height) override {
        LPaintSurface::MeasureText(
            m_context, width, height, caption, LBoundingBox2T<float>(0, 0, boxWidth, 1e6f),
            LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
    }

private:
    // Kept by reference, so text is measured with the context as it stands at each call; the
    // caption font has to be set in it before the layout pass runs.
    const LPaintContext& m_context;
};

} // namespace

// Works in two modes. Measuring lays out with full two-line captions and answers the content size.
// Painting lays out again with the real caption sizes, draws the tiles that touch the painted area
// and puts the selection band on top. Both modes overwrite the rectangles stored in the items.
void LImageSelectionList::PaintScrolled(LPaintContext& context, int& height, int& width,
                                        bool measureOnly) {
    if (measureOnly) {
        int full = LImageSelectionListColumns(m_geometry.tileWidth, this->width);
        height = LImageSelectionListLayoutTiles(m_groups, m_geometry, full, nullptr);
        width = this->width;
        // Qt's scroll bar takes room from the page: when it costs a column and the
        // content overflows either way, the narrower layout is the one shown.
        int narrow = LImageSelectionListColumns(m_geometry.tileWidth, GetWidthPixels());
        // Example with tiles 100 wide and rows 100 high: a width of 410 holds 4 columns, but 395
        // beside the scroll bar holds 3, so 12 tiles need 300 or 400 pixels. On a page of 250 both
        // overflow and 400 is answered; on a page of 350 the wide layout fits and 300 stays. The
        // trial layout does not store, so the items keep the wide layout's rectangles.
        if (IsVScrollVisible() && narrow < full) {
            int narrowHeight =
                LImageSelectionListLayoutTiles(m_groups, m_geometry, narrow, nullptr, false);
            int page = GetPageHeightPixels();
            if (height > page && narrowHeight > page)
                height = narrowHeight;
        }
        return;
    }
    LPaintSurface::FillRect(context, LGuiSolidBrush(backgroundColor, 255), float(context.clientX),
                            float(context.clientY), float(context.clientWidth),
                            float(context.clientHeight));
    // The font is swapped before the layout because measuring depends on it, and is put back at
    // the end for whoever uses the context next.
    LGuiFont previous = context.font;
    context.font = m_captionFont;
    CaptionMeasure measure(context);
    int columns = LImageSelectionListColumns(m_geometry.tileWidth, GetWidthPixels());
    height = LImageSelectionListLayoutTiles(m_groups, m_geometry, columns, &measure);
    width = this->width;
    int offsetY = GetScrollOffsetY();
    // The area being painted, in content pixels.
    double top = offsetY + context.clientY;
    double bottom = top + context.clientHeight;
    double left = GetScrollOffsetX() + context.clientX;
    double right = left + context.clientWidth;
    int k = 0;
    for (const auto& group : m_groups)
        for (const auto& item : group->items) {
            const LImageSelectionListRect& tile = item->tile;
            int u = item->picture.top;
            // Tiles outside the painted area are skipped. The comparisons include equality, so a
            // tile that only touches an edge is still drawn.
            if (tile.right >= left && tile.left <= right && u + m_geometry.tileHeight >= top &&
                u <= bottom)
                DrawTile(context, *item, k, offsetY);
            ++k;
        }
    if (m_bandActive)
        DrawBand(context, offsetY, GetHeightPixels());
    context.font = previous;
}

void LImageSelectionList::DrawTile(LPaintContext& context, const LImageSelectionListItem& item,
                                   int index, int offsetY) {
    (void)index;
    const LImageSelectionListGeometry& g = m_geometry;
    const int in4 = g.Inset4(), in2 = g.Inset2();
    // While the band is active it inverts what it covers: a selected tile inside it looks
    // unselected and an unselected one looks selected. This is display only; item.selected is not
    // changed here.
    bool highlighted = m_bandActive ? item.selected != item.insideBand : item.selected;
    LGuiColor highlight = IsEnabled() ? kHighlightEnabled : kHighlightDisabled;
    const LImageSelectionListRect& picture = item.picture;
    if (highlighted)
        LPaintSurface::FillRoundedBox(
            context, highlight, float(picture.left - in4), float(picture.top - in4 - offsetY),
            float(g.pictureWidth + 2 * in4), float(g.pictureHeight + 2 * in4), float(in4), true,
            true, true, true);
    // An index of -1, one past the list, an empty slot or a picture without image data leaves the
    // picture area blank, and the caption is still drawn.
    if (item.image >= 0 && item.image < int(m_images.size()) && m_images[size_t(item.image)] &&
        m_images[size_t(item.image)]->image.HasImage())
        LPaintSurface::DrawImage(context, *m_images[size_t(item.image)], float(picture.left),
                                 float(picture.top - offsetY), float(g.pictureWidth),
                                 float(g.pictureHeight), 1.0f, kLImageInterpolationHigh);
    const LImageSelectionListRect& caption = item.captionRect;
    int z = caption.right - caption.left;
    int t = caption.bottom - caption.top;
    // Centres the caption in the tile. At scale 1 with a tile 120 wide, TextWidth is 108; a
    // caption 60 wide gives x = left + 4 + 24, and the text starts 2 further on at left + 30,
    // which leaves 30 on both sides. The highlight box starts at x, so it sticks out by in2 on
    // either side of the text.
    int x = caption.left + in4 + (g.TextWidth() - z) / 2;
    int y = caption.top - offsetY;
    if (highlighted)
        LPaintSurface::FillRoundedBox(context, highlight, float(x), float(y), float(z + 2 * in2),
                                      float(t), float(in2), true, true, true, true);
    context.textColor = LGuiColorAlpha(highlighted ? kCaptionHighlighted : captionColor, 255);
    LPaintSurface::DrawText(context, item.caption, x + in2, y, z, t, kLAlignCentreX, kLAlignTop,
                            kLTextWrap, kLTextTrimEllipsis);
}

void LImageSelectionList::DrawBand(LPaintContext& context, int offsetY, int pageHeight) {
    // The band's corners may come in either order, depending on the drag direction, so they are
    // sorted first.
    int left = std::min(m_band.left, m_band.right);
    int right = std::max(m_band.left, m_band.right);
    // Cutting the band one pixel outside the page keeps the outline of a cut edge out of sight:
    // with top at -1 the line runs at -0.5, and at the bottom it runs at pageHeight + 0.5.
    int top = std::max(std::min(m_band.top, m_band.bottom) - offsetY, -1);
    int bottom = std::min(std::max(m_band.top, m_band.bottom) - offsetY, pageHeight + 1);
    if (right <= left || bottom <= top)
        return;
    // The fill stays one pixel inside so that it does not lie under the outline. For a band from
    // 10 to 30 the fill covers 11 to 29, and the outline runs through the pixel centres 10.5 and
    // 29.5.
    LPaintSurface::FillRectAA(context, kBandColour, kBandFillAlpha, float(left + 1), float(top + 1),
                              float(right - left - 2), float(bottom - top - 2));
    LPaintSurface::SetPen(context,
                          LGuiSolidPen(false, LGuiColorAlpha(kBandColour, kBandOutlineAlpha), 1));
    LPaintSurface::StrokeRect(context, float(left) + 0.5f, float(top) + 0.5f,
                              float(right - left - 1), float(bottom - top - 1));
    LPaintSurface::SetPen(context, LGuiSolidPen());
}

// Framework pixels are Qt's logical pixels, so the window's scale (not the screen's
// device pixel ratio) decides the new sizes.
void LImageSelectionList::EvDisplayScaleFactorChanged(double) {
    if (!IsBound())
        return;
    // The old scale has to be read before InitSizes, since the ratio compares the values on either
    // side of that call.
    double old = m_geometry.scale;
    InitSizes();
    double ratio = m_geometry.scale / old;
    // Rounds to the nearest pixel: going from scale 1 to 1.5, a size of 65 becomes 97.5 and then
    // 98.
    auto scaled = [ratio](int value) { return int(std::floor(value * ratio + 0.5)); };
    m_geometry.pictureWidth = scaled(m_geometry.pictureWidth);
    m_geometry.pictureHeight = scaled(m_geometry.pictureHeight);
    m_geometry.tileWidth = scaled(m_geometry.tileWidth);
    m_geometry.tileHeight = scaled(m_geometry.tileHeight);
}
