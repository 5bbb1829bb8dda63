#pragma once
// Painted controls: a control whose whole appearance the program draws through
// LPaintSurface. The window holds a view of class LCocoaPaintControlImpl (or a scroll
// view whose document is one) under the control id; LPaintControl::Init ties the
// control object to it. The view paints into an image at the screen's device pixel
// ratio through cairo and blits it, and forwards size, show and hide, mouse and keys
// to the control. Sizes and positions are framework pixels.

#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaintView.h"
#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LMouseHandler.h"

#include <QPointer>

class LCocoaPaintControlImpl;
class LPaintControl;
class LScrollView;

typedef struct _cairo cairo_t;

// Hands the view's mouse events to its painted control.
class LPaintControlMouseHandler : public LMouseHandler {
public:
    explicit LPaintControlMouseHandler(LPaintControl* owner) : m_pOwner(owner) {}

    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvDoubleClick(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvRButtonUp(int x, int y) override;
    void EvRButtonDown(int x, int y) override;
    // Only inside the control, unless it holds the capture.
    void EvMouseMove(int x, int y) override;
    void EvMouseHover(int x, int y) override;
    void EvMouseWheel(int x, int y, int delta) override;
    void EvMouseHWheel(int x, int y, int delta) override;

private:
    LPaintControl* m_pOwner;
};

class LPaintControl : public LPaintSurface {
public:
    LPaintControl();
    ~LPaintControl() override;

    // Binds to the paint view of that id (the document of the scroll view of that id
    // with inScrollView); another kind of control leaves it unbound.
    virtual void Init(LMacWindow& window, int id);
    // Unbinds: timers of the view end, a capture it holds is released.
    void DestroyPaintControl();

    virtual void EvMouseIn() {}
    virtual void EvMouseOut() {}
    virtual void EvMouseMove(int x, int y) { (void)x, (void)y; }
    virtual void EvMouseHover(int x, int y) { (void)x, (void)y; }
    virtual void EvLButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void EvLButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void EvRButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void EvRButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void EvMButtonUp(int x, int y) { (void)x, (void)y; }
    virtual void EvMButtonDown(int x, int y) { (void)x, (void)y; }
    virtual void EvMouseWheel(int x, int y, int delta) { (void)x, (void)y, (void)delta; }
    virtual void EvMouseHWheel(int x, int y, int delta) { (void)x, (void)y, (void)delta; }
    virtual void EvDoubleClick(int x, int y) { (void)x, (void)y; }
    // Each answers true when it used the key.
    virtual bool EvKeyDown(LKey key) { return (void)key, false; }
    virtual bool EvKeyRepeat(LKey key) { return (void)key, false; }
    virtual bool EvKeyUp(LKey key) { return (void)key, false; }
    virtual bool EvChar(char ch) { return (void)ch, false; }
    virtual void PaintControlCommand(int command, int detail) { (void)command, (void)detail; }
    // The pixel size changed (width and height hold the new one).
    virtual void EvSize() {}
    virtual void EvShow(bool show) { (void)show; }
    // The device pixel ratio of the view's screen changed, rounded, to scale.
    virtual void EvDisplayScaleFactorChanged(double scale) { (void)scale; }
    virtual void Paint(LPaintContext& context) = 0;

    // Marks the whole view, or a rectangle in pixels, for painting.
    void Update();
    void Update(int x, int y, int width, int height);
    void UpdateSize();
    bool IsEnabled() const;
    bool IsDisabled() const { return !IsEnabled(); }
    void SetCapture();
    void ReleaseCapture();
    bool IsCaptured() const;
    // The top-left corner in pixels of the top-level window's content (tool bar included).
    void GetPositionRealWindowPixels(int& x, int& y) const;
    int MapCharacterUnitsToPixelsX(float chars) const;
    static LPaintControl* GetThisProperty(QWidget* view);

    // The paint path: draws into the platform context at the device pixel ratio,
    // dirty being the rectangle to paint in pixels.
    void EvPaint(cairo_t* context, double devicePixelRatio, const QRectF& dirty);
    // The view's screen may have changed its device pixel ratio.
    void DisplayScaleMaybeChanged(double devicePixelRatio);

    QPointer<QWidget> view;
    LMacWindow* window = nullptr;
    LPaintControlMouseHandler mouseHandler;
    bool dimWhenDisabled = true;
    int cornerRadius = 0;
    double scale = 1.0;
    bool inScrollView = false;

protected:
    // The paint view itself (the document view with inScrollView).
    LCocoaPaintControlImpl* PaintView() const;

private:
    double m_devicePixelRatio = 1.0;
};

// The view of a painted control.
class LCocoaPaintControlImpl : public LCocoaViewBase, public LPaintView {
public:
    LCocoaPaintControlImpl(const QRect& frame, int id, LMacWindow* window, QWidget* parent);
    ~LCocoaPaintControlImpl() override;

    LPaintControl* paintControl() const { return m_pPaintControl; }
    void setPaintControl(LPaintControl* control) { m_pPaintControl = control; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool ignoresMouseEvents() const { return m_bIgnoresMouseEvents; }
    void setIgnoresMouseEvents(bool ignore);
    // Hands the new pixel size to the control when it changed.
    void updatePaintControlSize();
    // Shows the image (at opacity alpha / 255) instead of painting, until cleared with a
    // null image.
    void updateLayerWithImage(const QImage& image, int alpha);
    // Clips painting to a polygon in pixels (empty: no clip).
    void setClipPolygon(const QPolygonF& polygon) { m_clipPolygon = polygon; }
    const QPolygonF& clipPolygon() const { return m_clipPolygon; }

    // LPaintView
    void GetBoundsSize(double& width, double& height) const override;
    double GetBackingScaleFactor() const override;
    void SetNeedsDisplay() override { update(); }
    bool GetControlFont(LGuiFont& font) const override;

protected:
    bool HandleKeyDown(const QKeyEvent& event) override;
    bool HandleKeyUp(const QKeyEvent& event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LPaintControl* m_pPaintControl = nullptr;
    int m_tag;
    bool m_bIgnoresMouseEvents = false;
    QImage m_layerImage;
    int m_layerAlpha = 255;
    QPolygonF m_clipPolygon;
};

// A control that draws in two stages: Paint runs Prepaint.
class LPaintControlPrePaint : public LPaintControl {
public:
    void Paint(LPaintContext& context) override { Prepaint(context); }
    virtual void Prepaint(LPaintContext& context) = 0;
};

// The painting half of a scrollable painted control, next to its LScrollView: the
// content is drawn translated by the scroll position, in the area left of and above the
// visible scroll bars.
class LPaintControlPrePaintScrollable {
public:
    virtual ~LPaintControlPrePaintScrollable() = default;
    void Prepaint(LPaintContext& context, const LScrollView& scrollView);
    virtual void PaintScrolled(LPaintContext& context, int& height, int& width, bool) = 0;
};
