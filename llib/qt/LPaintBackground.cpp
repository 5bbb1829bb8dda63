/*
 * Replaces a content widget's own painting. The binding made by PaintBackgroundInit filters the
 * widget's events: a paint goes through EvPaint into an image that is copied to the widget, and a
 * resize renders the cached bitmap again. Colours and brushes are filled directly, while pictures
 * and gradients are copied from that bitmap. After changing a picture or gradient, set bDirty and
 * request a redraw, or the old bitmap keeps being shown.
 */
#include "llib/qt/LPaintBackground.h"

#include "llib/graphics/LImagePainter.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtImage.h"

#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <cairo.h>

namespace {

const char* const kPaintBackgroundKey = "LPaintBackground";

// An 8-bit channel of a platform colour: component x 255, truncated.
uint8_t Channel8(float component) {
    // A component of 0.5 gives 127.5 and so 127.
    return uint8_t(component * 255);
}

// Paints the content widget's background and tells it about size changes.
class LPaintBackgroundBinding : public QObject {
public:
    LPaintBackgroundBinding(LPaintBackground* background, QWidget* content)
        : m_pBackground(background), m_pContent(content) {
        content->setProperty(kPaintBackgroundKey, QVariant::fromValue<void*>(background));
        content->installEventFilter(this);
    }
    ~LPaintBackgroundBinding() override {
        // The widget may be destroyed before the binding; the guarded pointer is null then.
        if (m_pContent)
            m_pContent->setProperty(kPaintBackgroundKey, QVariant());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_pContent)
            return false;
        if (event->type() == QEvent::Resize) {
            m_pBackground->bDirty = true;
            m_pBackground->UpdateSizeAndPaint();
        } else if (event->type() == QEvent::Paint) {
            Paint(static_cast<QPaintEvent*>(event)->rect());
            // The background replaces the content widget's own painting.
            return true;
        }
        return false;
    }

private:
    void Paint(const QRect& dirty) {
        const double ratio = m_pContent->devicePixelRatioF();
        QImage image = LQtPaintImage(dirty.size(), ratio, [&](cairo_t* cr) {
            // Shifts the origin so that drawing in the widget's own device pixels lands in an
            // image covering just the dirty part: a dirty corner at (10, 20) with ratio 2 moves by
            // (-20, -40).
            cairo_translate(cr, -dirty.x() * ratio, -dirty.y() * ratio);
            m_pBackground->EvPaint(cr, ratio, QRectF(dirty));
        });
        if (image.isNull())
            return;
        QPainter painter(m_pContent);
        painter.drawImage(dirty.topLeft(), image);
    }

    LPaintBackground* m_pBackground;
    QPointer<QWidget> m_pContent;
};

} // namespace

LPaintBackground::LPaintBackground() : brush(LGuiColorAlpha(0, 0, 0, 255)) {}

LPaintBackground::~LPaintBackground() {
    // The binding calls back into this object, so it goes before the bitmap it would draw from.
    m_pBinding.reset();
    bitmap.Release();
}

// The property holds an LPaintBackground pointer stored as void*, so the cast back must name
// exactly this type. An unset property reads as null.
LPaintBackground* LPaintBackground::Of(QWidget* content) {
    return content ? static_cast<LPaintBackground*>(
                         content->property(kPaintBackgroundKey).value<void*>())
                   : nullptr;
}

QWidget* LPaintBackground::ContentView() const {
    return window ? window->hWindow : nullptr;
}

void LPaintBackground::PaintBackgroundInit(LMacWindow* owner) {
    // The old binding has to go before the new one is built: its destructor clears the widget's
    // property, which would otherwise erase the value just set when binding to the same widget
    // again.
    m_pBinding.reset();
    window = owner;
    QWidget* content = ContentView();
    if (!content)
        return;
    m_pBinding = std::make_unique<LPaintBackgroundBinding>(this, content);
    bDirty = true;
    content->update();
}

void LPaintBackground::UpdateSizeAndPaint() {
    QWidget* content = ContentView();
    if (!content)
        return;
    double ratio = content->devicePixelRatioF();
    // Adding 0.5 rounds to the nearest pixel: a width of 101 at ratio 1.5 is 151.5 and becomes
    // 152.
    int w = int(content->width() * ratio + 0.5);
    int h = int(content->height() * ratio + 0.5);
    if (!bDirty && w == bitmapWidth && h == bitmapHeight)
        return;
    bitmapWidth = w;
    bitmapHeight = h;
    PaintBackgroundBitmap(w, h);
    // A resize marks the background dirty and renders; the paint that follows copies.
    bDirty = false;
}

void LPaintBackground::EvPaint(cairo_t* cr, double devicePixelRatio, const QRectF& dirty) {
    QWidget* content = ContentView();
    // A content widget implies a window, so window can be dereferenced in the last test.
    if (!content || !content->parentWidget() || window->bClosing)
        return;
    // One unit is one device pixel.
    LPaintContext context;
    context.pPlatformContext = cr;
    // Scales to device pixels: a dirty rectangle at (10, 20) of 50 x 30 with ratio 2 becomes (20,
    // 40) of 100 x 60.
    context.clientX = dirty.x() * devicePixelRatio;
    context.clientY = dirty.y() * devicePixelRatio;
    context.clientWidth = dirty.width() * devicePixelRatio;
    context.clientHeight = dirty.height() * devicePixelRatio;
    PaintSubBackground(context);
    bDirty = false;
}

void LPaintBackground::PaintSubBackground(LPaintContext& context) {
    float x = float(context.clientX), y = float(context.clientY);
    float w = float(context.clientWidth), h = float(context.clientHeight);
    switch (mode) {
    case kLBackgroundWindowColour: {
        QWidget* content = ContentView();
        // Read at each paint, so a changed palette shows with the next redraw.
        QColor colour =
            content ? content->palette().color(QPalette::Window).toRgb() : QColor(Qt::black);
        FillRect(context,
                 LGuiSolidBrush(LGuiColorAlpha(Channel8(colour.redF()), Channel8(colour.greenF()),
                                               Channel8(colour.blueF()), 255)),
                 x, y, w, h);
        return;
    }
    case kLBackgroundBrush:
        FillRect(context, brush, x, y, w, h);
        return;
    case kLBackgroundSolid:
        FillRect(context, LGuiSolidBrush(solidColor, 255), x, y, w, h);
        return;
    default:
        // Brings the bitmap up to date first if the size changed or bDirty was set since the last
        // rendering. Source and destination are the same rectangle, so the copy is not scaled.
        UpdateSizeAndPaint();
        bitmap.DrawSubImage(context.pPlatformContext, int(x), int(y), int(w), int(h), int(x),
                            int(y), int(w), int(h));
        return;
    }
}

void LPaintBackground::PaintBackgroundBitmap(int width, int height) {
    // Solid fills and the window colour are painted afresh every time.
    if (width < 1 || height < 1 || mode == kLBackgroundSolid || mode == kLBackgroundBrush ||
        mode == kLBackgroundWindowColour)
        return;
    // The old bitmap is dropped before the new context is made, so a failed CreateContext does not
    // leave the previous picture in place.
    bitmap.Release();
    LImagePainter painter(bitmap);
    if (!painter.CreateContext(width, height))
        return;
    switch (mode) {
    case kLBackgroundPicture:
        if (pPicture)
            pPicture->Draw(painter.context.pPlatformContext,
                           LBoundingBox2T<float>(0, 0, float(width), float(height)),
                           LBoundingBox2T<float>(), 1.0f);
        break;
    case kLBackgroundGradientDown:
    case kLBackgroundGradientAcross:
        _FillRectGradient(painter.context, LGuiColorAlpha(gradientStartColor, 255),
                          LGuiColorAlpha(gradientEndColor, 255), mode == kLBackgroundGradientDown,
                          0, 0, width, height);
        break;
    default:
        break;
    }
}
