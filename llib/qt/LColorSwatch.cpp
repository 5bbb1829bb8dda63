/*
 * Turns a press and a release into one click and paints the colour field. The press takes the
 * mouse capture, and the release counts only while that capture is held, so no separate pressed
 * flag is kept.
 */
#include "llib/qt/LColorSwatch.h"

#include "llib/graphics/LGuiCursor.h"
#include "llib/qt/LMacWindow.h"

#include <QPalette>
#include <QWidget>

namespace {

constexpr uint8_t kLightGrey = 192;

void ShowHiddenCursor() {
    if (LGuiCursor::bHidden)
        LGuiCursor::Restore();
    LGuiCursor::bHidden = false;
}

} // namespace

LColorSwatch::LColorSwatch() : borderColor(kLightGrey, kLightGrey, kLightGrey) {
    dimWhenDisabled = false;
}

LColorSwatch::~LColorSwatch() {
    DestroyPaintControl();
}

void LColorSwatch::EvMouseMove(int, int) {
    ShowHiddenCursor();
    if (view)
        view->setCursor(Qt::PointingHandCursor);
}

void LColorSwatch::EvMouseOut() {
    ShowHiddenCursor();
    if (view)
        view->unsetCursor();
}

void LColorSwatch::EvLButtonDown(int, int) {
    SetCapture();
}

void LColorSwatch::EvLButtonUp(int x, int y) {
    if (!IsCaptured())
        return;
    ReleaseCapture();
    // The far edges are excluded: at a width of 20, x = 19 is inside and x = 20 is not.
    bool inside = x >= 0 && y >= 0 && x < width && y < height;
    if (inside && pListener)
        pListener->EvColorSwatchClicked(view, x, y);
}

void LColorSwatch::Paint(LPaintContext& context) {
    LGuiColor fill = color;
    if (IsDisabled()) {
        // A disabled swatch hides its colour behind the palette's base colour; without a view the
        // default palette supplies it.
        QColor base = (view ? view->palette() : QPalette()).color(QPalette::Base).toRgb();
        fill = LGuiColor(uint8_t(base.redF() * 255), uint8_t(base.greenF() * 255),
                         uint8_t(base.blueF() * 255));
    }
    FillRect(context, LGuiSolidBrush(fill, 255), float(context.clientX), float(context.clientY),
             float(context.clientWidth), float(context.clientHeight));
    SetPen(context, LGuiSolidPen(false, LGuiColorAlpha(borderColor, 255), 1));
    // Half-pixel offsets centre one-pixel strokes on whole pixels. At a width of 20 the outer ring
    // runs from 0.5 to 19.5 and the inner from 1.5 to 18.5.
    StrokeRect(context, 0.5f, 0.5f, float(width - 1), float(height - 1));
    if (width >= 2 && height >= 2)
        StrokeRect(context, 1.5f, 1.5f, float(width - 3), float(height - 3));
    if (view && view->hasFocus())
        DrawFocusRect(context, int(context.clientX), int(context.clientY), int(context.clientWidth),
                      int(context.clientHeight));
}
