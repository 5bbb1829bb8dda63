#pragma once
// The painted background of a window's content widget, a base of window classes: a solid
// colour, a brush, a picture stretched over the window, a two-colour gradient, or the
// widget's own window colour. Pictures and gradients are rendered once into a bitmap of
// the content's device-pixel size and copied from there on every redraw until the size
// changes or the background is marked dirty. Drawing is in device pixels.

#include "llib/graphics/LGuiBrush.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/graphics/LPaintSurface.h"

#include <QRectF>

#include <memory>

class LMacWindow;
class QObject;
class QWidget;

typedef struct _cairo cairo_t;

enum LPaintBackgroundMode : int {
    kLBackgroundNone = 0,
    kLBackgroundSolid = 1,
    kLBackgroundBrush = 2,
    kLBackgroundPicture = 3,
    kLBackgroundGradientAcross = 4,
    kLBackgroundGradientDown = 5,
    kLBackgroundWindowColour = 6,
};

class LPaintBackground : public LPaintSurface {
public:
    // Mode 0, no window, an opaque black brush, no picture, no bitmap.
    LPaintBackground();
    ~LPaintBackground() override;

    // Binds to the window's content widget (null unbinds) and asks for a redraw.
    void PaintBackgroundInit(LMacWindow* window);
    // Renders the bitmap again when the pixel size changed or the background is dirty.
    void UpdateSizeAndPaint();
    // Paints the dirty rectangle (framework pixels) into the platform context, whose
    // units are device pixels of the content widget at the device pixel ratio.
    void EvPaint(cairo_t* cr, double devicePixelRatio, const QRectF& dirty);
    virtual void PaintBackgroundBitmap(int width, int height);
    // Paints the context's rectangle.
    virtual void PaintSubBackground(LPaintContext& context);

    // The background bound to a content widget; null when none is.
    static LPaintBackground* Of(QWidget* content);

    int bitmapWidth = 0;
    int bitmapHeight = 0;
    LGuiImage bitmap;
    LGuiCocoaImage* pPicture = nullptr;
    LGuiSolidBrush brush;
    LGuiColor solidColor;
    int mode = kLBackgroundNone;
    LGuiColor gradientStartColor;
    LGuiColor gradientEndColor;
    LMacWindow* window = nullptr;
    bool bDirty = false;

private:
    QWidget* ContentView() const;

    std::unique_ptr<QObject> m_pBinding;
};
