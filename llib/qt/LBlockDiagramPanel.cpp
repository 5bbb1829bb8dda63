/*
 * Keeps two sets of blocks and arrows, a normal and a narrow one, and paints, scrolls and
 * hit-tests whichever bNarrow selects. A size change chooses the layout first and then clamps the
 * vertical scroll position to the extent of that layout. PaintScrolled records the scroll offsets
 * it drew with, and the mouse handlers test against those, so a pointer position is matched to
 * what was painted. EvMouseMove sets bHover on the blocks, EvMouseHover reads it to pick a tip,
 * and a button release that still counts as a click sends the block's command.
 */
#include "llib/qt/LBlockDiagramPanel.h"

#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"

#include <QEvent>
#include <QHelpEvent>
#include <QObject>

#include <algorithm>

namespace {

constexpr const char* kDiagramFontFace = "Arial";
const LGuiColorAlpha kDisabledGrey(100, 100, 100, 255);
constexpr int kInvalidateMargin = 5;

// Qt's resting-pointer event stands for the hover of the paint view.
class LDiagramHoverWatch : public QObject {
public:
    LDiagramHoverWatch(LBlockDiagramPanel& panel, QWidget* view) : m_panel(panel) {
        view->installEventFilter(this);
    }

protected:
    // Returning true for a tooltip event keeps Qt from handling it further; other events pass on
    // to the view. With the pointer at document y 300 and the view scrolled by 120, EvMouseHover
    // gets 180.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return false;
        // The document's position less the scroll position: the visible area's.
        QPoint at = static_cast<QHelpEvent*>(event)->pos();
        m_panel.EvMouseHover(at.x() - m_panel.GetScrollOffsetX(),
                             at.y() - m_panel.GetScrollOffsetY());
        return true;
    }

private:
    LBlockDiagramPanel& m_panel;
};

} // namespace

LBlockDiagramPanel::LBlockDiagramPanel() = default;

LBlockDiagramPanel::~LBlockDiagramPanel() {
    // HideTip needs the window, so it runs before the paint control is torn down; the watch goes
    // early too, since it holds a reference to this panel.
    HideTip();
    m_pHoverWatch.reset();
    DestroyPaintControl();
}

void LBlockDiagramPanel::InitBlockDiagramPanel(LMacWindow& owner, int id) {
    controlId = id;
    LPaintControlFlags flags;
    flags.hScroll = flags.vScroll = true;
    if (!owner.AddPaintControl(id, flags))
        return;
    // Disabled, the diagram paints itself plain grey rather than dimmed.
    dimWhenDisabled = false;
    Init(owner, id);
    if (!IsBound())
        return;
    // A backing scale below 1 counts as 1. Both fonts get the same size, so the pixel unit is the
    // same in either layout and ChooseLayout does not feed back on its own result.
    float size = kLSystemFontPointSize * float(std::max(owner.GetBackingScaleFactor(), 1.0));
    normalFont.CocoaFontCreate(kDiagramFontFace, size, true, false, 0);
    narrowFont.CocoaFontCreate(kDiagramFontFace, size, true, false, 0);
    m_bFontsMade = true;
    m_pHoverWatch = std::make_unique<LDiagramHoverWatch>(*this, GetSubView());
}

void LBlockDiagramPanel::SetBackgroundIcon(int iconId) {
    if (iconId > 0)
        m_backgroundPicture.LoadFromResource(iconId);
    else
        m_backgroundPicture.Release();
}

void LBlockDiagramPanel::AddBlock(LBlockDiagramBlock* block) {
    block->pPanel = this;
    normal.AddBlock(block);
}

void LBlockDiagramPanel::AddNarrowBlock(LBlockDiagramBlock* block) {
    block->pPanel = this;
    narrow.AddBlock(block);
}

// Before the fonts exist the window's character height serves, rounded to whole pixels: 1.5 units
// at 15 pixels give int(22.5 + 0.5) = 23. Afterwards the point size of the current font sets the
// unit and the result is not rounded.
float LBlockDiagramPanel::MapCharacterUnitsToPixels(float cu) const {
    if (!window)
        return 0;
    if (!m_bFontsMade)
        return float(int(cu * window->fCharHeightPixels + 0.5f));
    return LBlockDiagramUnitPixels(CurrentFont().GetPointSize()) * cu;
}

void LBlockDiagramPanel::InvalidateBlock(const LBlockDiagramBlock& block) {
    // A rectangle at x 40, 60 wide, in a view scrolled by 100 is updated from 40 - 5 + 100 = 135
    // over 70 pixels.
    LBlockDiagramRect r = block.PixelRect(MapCharacterUnitsToPixels(1), offsetX, offsetY);
    // Update takes content pixels: the visible position plus the scroll position.
    LPaintControl::Update(int(r.x) - kInvalidateMargin + GetScrollOffsetX(),
                          int(r.y) - kInvalidateMargin + GetScrollOffsetY(),
                          int(r.width) + 2 * kInvalidateMargin,
                          int(r.height) + 2 * kInvalidateMargin);
}

void LBlockDiagramPanel::Destroy() {
    // The tip goes first, as it may be showing the text of a block about to be freed.
    HideTip();
    normal.Clear();
    narrow.Clear();
}

const LGuiIcon* LBlockDiagramPanel::BlockIcon(int iconId) {
    if (iconId < 1)
        return nullptr;
    // An icon that failed to load stays in the map too, so its id is not loaded again at each
    // painting. The panel keeps ownership of what it returns.
    auto found = m_icons.find(iconId);
    if (found == m_icons.end())
        found = m_icons.emplace(iconId, std::make_unique<LGuiIcon>(iconId)).first;
    return found->second->image.HasImage() ? found->second.get() : nullptr;
}

// --- Painting ---

void LBlockDiagramPanel::PaintScrolled(LPaintContext& context, int& height, int& width,
                                       bool measureOnly) {
    // Unbound or disabled, a measuring call leaves height and width as the caller set them.
    if (!view || IsDisabled()) {
        if (!measureOnly)
            LPaintSurface::FillRectAA(context, LGuiColorRef(kDisabledGrey.colour), 255,
                                      float(context.clientX), float(context.clientY),
                                      float(context.clientWidth), float(context.clientHeight));
        return;
    }
    const LBlockDiagramLayout& layout = CurrentLayout();
    // Measuring ends before offsetX and offsetY change, so hit tests keep the offsets of the last
    // real painting.
    if (measureOnly) {
        width = int(MapCharacterUnitsToPixels(layout.extentX));
        height = int(MapCharacterUnitsToPixels(layout.extentY));
        return;
    }
    LPaintSurface::FillRectAA(context, backgroundColor, 255, float(context.clientX),
                              float(context.clientY), float(context.clientWidth),
                              float(context.clientHeight));
    PaintBackgroundPicture(context);
    offsetX = float(GetScrollOffsetX());
    offsetY = float(GetScrollOffsetY());
    for (LBlockDiagramBlock* block = layout.blocks.GetFirst(); block; block = block->pNext)
        block->Draw(context, *this, offsetX, offsetY);
    // Drawn after the blocks, the arrows lie on top where they meet.
    for (LBlockDiagramArrow* arrow = layout.arrows.GetFirst(); arrow; arrow = arrow->pNext)
        arrow->Draw(context, *this, offsetX, offsetY);
}

void LBlockDiagramPanel::PaintBackgroundPicture(LPaintContext& context) {
    int pictureWidth = 0, pictureHeight = 0;
    if (!m_backgroundPicture.GetSize(pictureWidth, pictureHeight) || pictureHeight <= 0)
        return;
    // At most 120 pixels high with its proportions kept, and never enlarged: 480 by 240 is drawn
    // 240 by 120, ten pixels from the right and bottom edges.
    int drawnHeight = std::min(pictureHeight, 120);
    int drawnWidth = int(float(pictureWidth) / float(pictureHeight) * float(drawnHeight));
    float x = float(GetWidthPixels() - 10 - drawnWidth);
    float y = float(GetHeightPixels() - 10 - drawnHeight);
    LPaintSurface::DrawImage(context, m_backgroundPicture, x, y, float(drawnWidth),
                             float(drawnHeight), 1.0f, kLImageInterpolationDefault);
}

// --- Size ---

void LBlockDiagramPanel::ChooseLayout() {
    bNarrow = LBlockDiagramUseNarrow(normal, narrow, MapCharacterUnitsToPixels(1), width);
}

void LBlockDiagramPanel::ClampScrollOffset() {
    // With content 900 pixels high in a view of 600 the last offset is 300; content shorter than
    // the view gives 0.
    int last = std::max(0, int(MapCharacterUnitsToPixels(CurrentLayout().extentY)) - height);
    if (GetScrollOffsetY() > last)
        SetScrollOffsetY(last);
}

void LBlockDiagramPanel::MoveScrollViewPixels(int x, int y, int w, int h) {
    // ChooseLayout reads width and ClampScrollOffset reads height, so both fields take the new
    // values ahead of the base call.
    width = w;
    height = h;
    ChooseLayout();
    LPaintControlScrollableTemplate::MoveScrollViewPixels(x, y, w, h);
    ClampScrollOffset();
}

void LBlockDiagramPanel::EvSize() {
    bool wasNarrow = bNarrow;
    ChooseLayout();
    if (wasNarrow != bNarrow)
        Update();
    ClampScrollOffset();
}

// --- Mouse ---

void LBlockDiagramPanel::EvMouseMove(int x, int y) {
    float unit = MapCharacterUnitsToPixels(1);
    LBlockDiagramBlock* hovered = nullptr;
    for (LBlockDiagramBlock* block = CurrentLayout().blocks.GetFirst(); block;
         block = block->pNext) {
        bool over = block->pPanel && block->PixelRect(unit, offsetX, offsetY).Contains(x, y);
        // Each block under the pointer lights up, but only the first in the list supplies the tip.
        // Blocks whose state did not change are skipped below, which keeps plain pointer moves
        // from repainting.
        if (over && !hovered)
            hovered = block;
        if (bool(block->bHover) == over)
            continue;
        block->bHover = over;
        InvalidateBlock(*block);
    }
    // A shown tip follows the pointer while it stays over a block with a tip.
    if (!IsTipShown())
        return;
    if (hovered && hovered->tip[0])
        ShowTip(*hovered, x, y);
    else
        HideTip();
}

void LBlockDiagramPanel::EvLButtonDown(int x, int y) {
    pressX = x;
    pressY = y;
}

void LBlockDiagramPanel::EvLButtonUp(int x, int y) {
    if (!window || !CurrentLayout().HasBlocks())
        return;
    HideTip();
    float unit = MapCharacterUnitsToPixels(1);
    // The press position kept by EvLButtonDown decides whether this was a click; otherwise nothing
    // is sent.
    if (!LBlockDiagramIsClick(unit, pressX, pressY, x, y))
        return;
    if (LBlockDiagramBlock* block =
            LBlockDiagramFindBlock(CurrentLayout(), unit, offsetX, offsetY, x, y, true))
        window->Command(block->command, 0);
}

void LBlockDiagramPanel::EvMouseHover(int x, int y) {
    // The block is the one EvMouseMove lit; x and y only place the tip.
    for (LBlockDiagramBlock* block = CurrentLayout().blocks.GetFirst(); block;
         block = block->pNext) {
        if (!block->bHover)
            continue;
        if (block->tip[0])
            ShowTip(*block, x, y);
        else
            HideTip();
        return;
    }
    HideTip();
}

void LBlockDiagramPanel::EvMouseOut() {
    HideTip();
    // No block stays lit once the pointer has left the control.
    for (LBlockDiagramBlock* block = CurrentLayout().blocks.GetFirst(); block; block = block->pNext)
        if (block->bHover) {
            block->bHover = 0;
            InvalidateBlock(*block);
        }
}

void LBlockDiagramPanel::ShowTip(const LBlockDiagramBlock& block, int x, int y) {
    LCustomCocoaScrollView* scroll = GetScrollView();
    if (!window || !scroll)
        return;
    // ClientToScreen rewrites x and y in place, starting from positions relative to the visible
    // area.
    window->ClientToScreen(scroll->viewport(), x, y);
    window->TrackableTipShow(tip, scroll->viewport(), block.tip, x, y);
}

void LBlockDiagramPanel::HideTip() {
    if (window)
        window->TrackableTipHide(tip);
}

bool LBlockDiagramPanel::IsTipShown() const {
    return tip.pPanel && tip.pPanel->isShown();
}
