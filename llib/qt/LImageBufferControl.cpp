/*
 * Keeps its own copy of an image and draws it when the control is painted, or fills the area with
 * a fully transparent colour when there is no usable image.
 */
#include "llib/qt/LImageBufferControl.h"

#include <QWidget>

LImageBufferControl::~LImageBufferControl() {
    imageBuffer.Destroy();
    DestroyPaintControl();
}

void LImageBufferControl::SetImageBuffer(const LImageBuffer& image) {
    // If the copy fails, the buffer is emptied, so Paint takes its transparent branch instead of
    // drawing a stale or partial image.
    if (!LImageBufferAllocateAndCopy(imageBuffer, image))
        imageBuffer.Destroy();
    if (view)
        Update();
}

void LImageBufferControl::SetTransparent() {
    if (view)
        Update();
}

void LImageBufferControl::Paint(LPaintContext& context) {
    const LImageFormat& format = imageBuffer.GetFormat();
    if (imageBuffer.IsReady() && format.GetWidthPixels() > 0 && format.GetHeightPixels() > 0) {
        DrawImageNoTransform(context, imageBuffer, 0, 0, width, height, 0, 0);
        return;
    }
    // What lies behind shows through.
    FillRect(context, LGuiSolidBrush(LGuiColorAlpha(0, 0, 0, 0)), float(context.clientX),
             float(context.clientY), float(context.clientWidth), float(context.clientHeight));
}
