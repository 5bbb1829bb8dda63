/*
 * Ties program-drawn controls to Qt widgets and runs their painting and input. Init finds the
 * widget by id and links both ways; both destructors call DestroyPaintControl to cut the links.
 * Painting goes from paintEvent through EvPaint, which sets up the cairo context, to the
 * subclass's Paint. Mouse events arrive through a handler object whose address also identifies the
 * holder of the shared capture, while keys come from the view directly. Control sizes are Qt's
 * logical sizes multiplied by scale.
 */
#include "llib/qt/LPaintControl.h"

#include "llib/gen/LTimerHandler.h"
#include "llib/qt/LControlFont.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtImage.h"
#include "llib/qt/LScrollView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDimmedAlpha = 0.5;

// The clip of a rounded control: a rounded rectangle whose edges lie one pixel inside
// the view.
void ClipRounded(cairo_t* cr, double width, double height, double r) {
    // For width 100, height 40 and r 5 the edges run from 1 to 99 and from 1 to 39, with arc
    // centres at 6 and 94 across, 6 and 34 down.
    double right = width - 1, bottom = height - 1;
    cairo_new_path(cr);
    cairo_move_to(cr, r + 1, 1);
    cairo_line_to(cr, right - r, 1);
    cairo_arc(cr, right - r, r + 1, r, -M_PI / 2, 0);
    cairo_line_to(cr, right, bottom - r);
    cairo_arc(cr, right - r, bottom - r, r, 0, M_PI / 2);
    cairo_line_to(cr, r + 1, bottom);
    cairo_arc(cr, r + 1, bottom - r, r, M_PI / 2, M_PI);
    cairo_line_to(cr, 1, r + 1);
    cairo_arc(cr, r + 1, r + 1, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    cairo_clip(cr);
}

// An empty polygon would leave an empty path, and clipping to that hides everything, so EvPaint
// calls this only for a polygon with points.
void ClipPolygon(cairo_t* cr, const QPolygonF& polygon) {
    cairo_new_path(cr);
    for (int i = 0; i < polygon.size(); ++i)
        (i ? cairo_line_to : cairo_move_to)(cr, polygon[i].x(), polygon[i].y());
    cairo_close_path(cr);
    cairo_clip(cr);
}

// The view's window is shown, ready to lay out and not closing.
bool IsWindowReadyToPaint(const LMacWindow* window) {
    return window && window->hWindow && window->hWindow->parentWidget() && !window->bClosing &&
           window->bReadyToLayout;
}

} // namespace

// LPaintControlMouseHandler

void LPaintControlMouseHandler::EvMouseIn() {
    m_pOwner->EvMouseIn();
}
void LPaintControlMouseHandler::EvMouseOut() {
    m_pOwner->EvMouseOut();
}
void LPaintControlMouseHandler::EvLButtonDown(int x, int y) {
    m_pOwner->EvLButtonDown(x, y);
}
void LPaintControlMouseHandler::EvDoubleClick(int x, int y) {
    m_pOwner->EvDoubleClick(x, y);
}
void LPaintControlMouseHandler::EvLButtonUp(int x, int y) {
    m_pOwner->EvLButtonUp(x, y);
}
void LPaintControlMouseHandler::EvRButtonUp(int x, int y) {
    m_pOwner->EvRButtonUp(x, y);
}
void LPaintControlMouseHandler::EvRButtonDown(int x, int y) {
    m_pOwner->EvRButtonDown(x, y);
}
void LPaintControlMouseHandler::EvMouseHover(int x, int y) {
    m_pOwner->EvMouseHover(x, y);
}
void LPaintControlMouseHandler::EvMouseWheel(int x, int y, int delta) {
    m_pOwner->EvMouseWheel(x, y, delta);
}
void LPaintControlMouseHandler::EvMouseHWheel(int x, int y, int delta) {
    m_pOwner->EvMouseHWheel(x, y, delta);
}

void LPaintControlMouseHandler::EvMouseMove(int x, int y) {
    // The bounds are half open: at width 100, x from 0 to 99 is inside. During a capture the
    // control also gets points outside, negative ones included, so a drag can follow the pointer
    // past the edge.
    bool inside = x >= 0 && x < m_pOwner->width && y >= 0 && y < m_pOwner->height;
    if (inside || m_pOwner->IsCaptured())
        m_pOwner->EvMouseMove(x, y);
}

// LPaintControl

LPaintControl::LPaintControl() : mouseHandler(this) {}

LPaintControl::~LPaintControl() {
    DestroyPaintControl();
}

// The view field may hold the outer scroll view, so this steps down to its document. Null means
// unbound or a widget of another kind.
LCocoaPaintControlImpl* LPaintControl::PaintView() const {
    if (!view)
        return nullptr;
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(view.data()))
        return dynamic_cast<LCocoaPaintControlImpl*>(scroll->widget());
    return dynamic_cast<LCocoaPaintControlImpl*>(view.data());
}

void LPaintControl::Init(LMacWindow& owner, int id) {
    window = &owner;
    view = owner.GetControl(id);
    scale = std::max(owner.GetBackingScaleFactor(), 1.0);
    // PaintView alone would accept a scroll view for a control that does not expect one, so the
    // widget kind is checked against inScrollView, which must therefore be set before Init.
    bool kindFits = inScrollView ? dynamic_cast<LCustomCocoaScrollView*>(view.data()) != nullptr
                                 : dynamic_cast<LCocoaPaintControlImpl*>(view.data()) != nullptr;
    LCocoaPaintControlImpl* paintView = kindFits ? PaintView() : nullptr;
    if (!paintView) {
        view = nullptr;
        window = nullptr;
        return;
    }
    paintView->setPaintControl(this);
    if (!paintView->ignoresMouseEvents()) {
        mouseHandler.view = paintView;
        mouseHandler.window = &owner;
        paintView->SetMouseHandler(&mouseHandler);
    }
    UpdateSize();
    m_devicePixelRatio = paintView->devicePixelRatioF();
}

// Runs from both destructors and may run twice: once view is null, it returns early.
void LPaintControl::DestroyPaintControl() {
    LCocoaPaintControlImpl* paintView = PaintView();
    if (!view)
        return;
    if (paintView) {
        if (LTimerHandlerBase* timers = paintView->GetTimerHandler()) {
            paintView->SetTimerHandler(nullptr);
            timers->TimerDestroy();
        }
    }
    if (IsCaptured())
        ReleaseCapture();
    mouseHandler.MouseHandlerDestroy();
    // Another control may have been bound to this view since; its link must stay.
    if (paintView && paintView->paintControl() == this)
        paintView->setPaintControl(nullptr);
    window = nullptr;
    view = nullptr;
}

void LPaintControl::Update() {
    if (window && view)
        view->update();
}

void LPaintControl::Update(int x, int y, int w, int h) {
    LCocoaPaintControlImpl* paintView = PaintView();
    if (!window || !paintView)
        return;
    // Converts to Qt's logical pixels and rounds outward so that no touched pixel is missed: at
    // scale 2, Update(3, 3, 4, 4) covers 1.5 to 3.5 on each axis and marks 1 to 4.
    paintView->update(QRectF(x / scale, y / scale, w / scale, h / scale).toAlignedRect());
}

void LPaintControl::UpdateSize() {
    if (!view) {
        width = height = 0;
        return;
    }
    width = int(view->width() * scale);
    height = int(view->height() * scale);
}

bool LPaintControl::IsEnabled() const {
    return view && view->isEnabled();
}

void LPaintControl::SetCapture() {
    LCocoaMouseCaptureImpl& capture = LCocoaMouseCaptureImpl::sharedMouseCapture();
    if (capture.getCapture() != &mouseHandler)
        capture.setCapture(&mouseHandler, PaintView());
}

void LPaintControl::ReleaseCapture() {
    LCocoaMouseCaptureImpl::sharedMouseCapture().releaseCapture();
}

bool LPaintControl::IsCaptured() const {
    return LCocoaMouseCaptureImpl::sharedMouseCapture().getCapture() == &mouseHandler;
}

void LPaintControl::GetPositionRealWindowPixels(int& x, int& y) const {
    if (!window || !view)
        return;
    LMacWindow* real = window->IsRealWindow() ? window : window->GetRealParent();
    if (!real || !real->hWindow)
        return;
    // mapTo needs an ancestor as its target, so both corners are mapped to the top-level widget
    // and subtracted: (100, 60) less (0, 24) gives (100, 36), at scale 2 (200, 72), before the
    // tool bar height is added to y.
    QPoint corner = view->mapTo(real->hWindow->window(), QPoint(0, 0)) -
                    real->hWindow->mapTo(real->hWindow->window(), QPoint(0, 0));
    double s = real->GetBackingScaleFactor();
    x = int(corner.x() * s);
    y = int(corner.y() * s) + LMacWindow::GetToolbarHeightPixels(real->hWindow);
}

int LPaintControl::MapCharacterUnitsToPixelsX(float chars) const {
    return window ? int(chars * window->fCharWidthPixels + 0.5f) : 0;
}

LPaintControl* LPaintControl::GetThisProperty(QWidget* widget) {
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(widget))
        widget = scroll->widget();
    auto* paintView = dynamic_cast<LCocoaPaintControlImpl*>(widget);
    return paintView ? paintView->paintControl() : nullptr;
}

void LPaintControl::DisplayScaleMaybeChanged(double devicePixelRatio) {
    if (!view)
        return;
    double before = m_devicePixelRatio;
    m_devicePixelRatio = devicePixelRatio;
    // Only a change of the rounded ratio counts: 1.0 to 1.25 stays at 1, while 1.25 to 1.5 goes
    // from 1 to 2. The new ratio is stored either way, so the comparison is with the last one
    // seen.
    if (int(before + 0.5) == int(devicePixelRatio + 0.5))
        return;
    EvDisplayScaleFactorChanged(std::max(devicePixelRatio, 1.0));
    Update();
}

void LPaintControl::EvPaint(cairo_t* cr, double devicePixelRatio, const QRectF& dirty) {
    LCocoaPaintControlImpl* paintView = PaintView();
    if (!paintView || !IsWindowReadyToPaint(window))
        return;
    // Drawing is in framework pixels, the image in device pixels.
    cairo_save(cr);
    cairo_scale(cr, devicePixelRatio, devicePixelRatio);
    LPaintContext context;
    context.pPlatformContext = cr;
    context.pView = paintView;
    context.deviceScale = devicePixelRatio;
    // dirty is in document coordinates; taking off the scroll offset counts from the visible
    // corner: scrolled by 300, an exposed part that starts at 320 starts at 20 here.
    context.clientX = dirty.x() - GetScrollOffsetX();
    context.clientY = dirty.y() - GetScrollOffsetY();
    context.clientWidth = dirty.width();
    context.clientHeight = dirty.height();
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Dividing by the ratio takes the device scale out again. From a context that started at
    // identity, ratio 2 and an exposed part at x 40 give xx 2 and x0 -80, stored as 1 and -40.
    context.baseTransform = LAffineTransform{
        matrix.xx / devicePixelRatio, matrix.yx / devicePixelRatio, matrix.xy / devicePixelRatio,
        matrix.yy / devicePixelRatio, matrix.x0 / devicePixelRatio, matrix.y0 / devicePixelRatio};
    if (dimWhenDisabled && !paintView->isEnabled())
        context.alpha = float(kDimmedAlpha);
    // The two clips intersect when both are set, and the restore after Paint removes them along
    // with the scaling.
    if (cornerRadius)
        ClipRounded(cr, paintView->width() * scale, paintView->height() * scale, cornerRadius);
    if (!paintView->clipPolygon().isEmpty())
        ClipPolygon(cr, paintView->clipPolygon());
    Paint(context);
    cairo_restore(cr);
}

// LCocoaPaintControlImpl

LCocoaPaintControlImpl::LCocoaPaintControlImpl(const QRect& frame, int id, LMacWindow* window,
                                               QWidget* parent)
    : LCocoaViewBase(parent, window), m_tag(id) {
    setGeometry(frame);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

LCocoaPaintControlImpl::~LCocoaPaintControlImpl() {
    // The control can outlive its view, so it is unbound here before the widget goes.
    if (m_pPaintControl)
        m_pPaintControl->DestroyPaintControl();
}

void LCocoaPaintControlImpl::setIgnoresMouseEvents(bool ignore) {
    // Init reads this flag once, when it decides whether to install the mouse handler, so set it
    // before binding. The attribute makes Qt pass mouse events to whatever lies beneath.
    m_bIgnoresMouseEvents = ignore;
    setAttribute(Qt::WA_TransparentForMouseEvents, ignore);
}

void LCocoaPaintControlImpl::updatePaintControlSize() {
    if (!m_pPaintControl || !GetLlibWindow())
        return;
    // In a scroll view this widget is the document, its parent the viewport and its grandparent
    // the scroll view. The control's size is then the scroll view's, so growing content does not
    // count as a resize.
    QSize size = this->size();
    QWidget* viewport = parentWidget();
    auto* scroll =
        viewport ? dynamic_cast<LCustomCocoaScrollView*>(viewport->parentWidget()) : nullptr;
    if (scroll && scroll->widget() == this)
        size = scroll->size();
    double s = m_pPaintControl->scale;
    // Rounded to nearest: 301 at scale 1.5 is 451.5 and becomes 452.
    int w = int(size.width() * s + 0.5);
    int h = int(size.height() * s + 0.5);
    if (w == m_pPaintControl->width && h == m_pPaintControl->height)
        return;
    m_pPaintControl->width = w;
    m_pPaintControl->height = h;
    m_pPaintControl->EvSize();
}

void LCocoaPaintControlImpl::updateLayerWithImage(const QImage& image, int alpha) {
    if (image.cacheKey() == m_layerImage.cacheKey() && alpha == m_layerAlpha)
        return;
    m_layerImage = image;
    m_layerAlpha = std::clamp(alpha, 0, 255);
    update();
}

void LCocoaPaintControlImpl::GetBoundsSize(double& w, double& h) const {
    w = width();
    h = height();
}

double LCocoaPaintControlImpl::GetBackingScaleFactor() const {
    return LMacWindow::GetBackingScaleFactor(const_cast<LCocoaPaintControlImpl*>(this));
}

bool LCocoaPaintControlImpl::GetControlFont(LGuiFont& font) const {
    return LGetControlFont(const_cast<LCocoaPaintControlImpl*>(this), font);
}

bool LCocoaPaintControlImpl::HandleKeyDown(const QKeyEvent& event) {
    if (!m_pPaintControl)
        return LCocoaViewBase::HandleKeyDown(event);
    LKey key = LKeyFromQKeyEvent(event);
    // A held key reaches only EvKeyRepeat, so it yields no EvChar.
    if (event.isAutoRepeat())
        return m_pPaintControl->EvKeyRepeat(key);
    if (m_pPaintControl->EvKeyDown(key))
        return true;
    // With Control held, the text can be a control character, such as 1 for Ctrl+A, which is not
    // typing.
    if (event.modifiers() & Qt::ControlModifier)
        return false;
    // The character the key types on the present layout; function keys type none.
    const QString text = event.text();
    // Only the first code unit counts, up to 0xFF: é (0xE9) passes, the euro sign (0x20AC) does
    // not. Where char is signed, values above 0x7F reach EvChar as negative numbers.
    if (text.isEmpty() || text.at(0).unicode() > 0xFF)
        return false;
    return m_pPaintControl->EvChar(static_cast<char>(text.at(0).unicode()));
}

bool LCocoaPaintControlImpl::HandleKeyUp(const QKeyEvent& event) {
    if (!m_pPaintControl)
        return LCocoaViewBase::HandleKeyUp(event);
    return m_pPaintControl->EvKeyUp(LKeyFromQKeyEvent(event));
}

bool LCocoaPaintControlImpl::event(QEvent* e) {
    if (e->type() == QEvent::ScreenChangeInternal && m_pPaintControl)
        m_pPaintControl->DisplayScaleMaybeChanged(devicePixelRatioF());
    return LCocoaViewBase::event(e);
}

void LCocoaPaintControlImpl::paintEvent(QPaintEvent* event) {
    if (visibleRegion().isEmpty())
        return;
    LMacWindow* window = GetLlibWindow();
    if (!IsWindowReadyToPaint(window))
        return;
    QPainter painter(this);
    if (IsOpaque())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_layerImage.isNull()) {
        painter.setOpacity(m_layerAlpha / 255.0);
        painter.drawImage(rect(), m_layerImage);
        return;
    }
    if (!m_pPaintControl)
        return;
    // Only the exposed part: a scrolled document can be many screens tall.
    const QRect dirty = event->rect();
    const double ratio = devicePixelRatioF();
    QImage image = LQtPaintImage(dirty.size(), ratio, [&](cairo_t* cr) {
        // Moves the corner of the exposed part to the image's origin. The step is in device
        // pixels, as EvPaint applies its scaling afterwards: with ratio 2 and dirty at y 300, the
        // shift is -600.
        cairo_translate(cr, -dirty.x() * ratio, -dirty.y() * ratio);
        m_pPaintControl->EvPaint(cr, ratio, QRectF(dirty));
    });
    if (!image.isNull())
        painter.drawImage(dirty.topLeft(), image);
}

void LCocoaPaintControlImpl::resizeEvent(QResizeEvent* event) {
    LCocoaViewBase::resizeEvent(event);
    updatePaintControlSize();
}

void LCocoaPaintControlImpl::showEvent(QShowEvent* event) {
    LCocoaViewBase::showEvent(event);
    // Spontaneous events come from the window system, as when the window is minimised; only
    // showing and hiding by the program reach the control, here and in hideEvent.
    if (m_pPaintControl && !event->spontaneous())
        m_pPaintControl->EvShow(true);
}

void LCocoaPaintControlImpl::hideEvent(QHideEvent* event) {
    LCocoaViewBase::hideEvent(event);
    if (m_pPaintControl && !event->spontaneous())
        m_pPaintControl->EvShow(false);
}

// LPaintControlPrePaintScrollable

void LPaintControlPrePaintScrollable::Prepaint(LPaintContext& context,
                                               const LScrollView& scrollView) {
    // Visible bars reduce the area: 300 by 200 with a vertical bar 15 thick leaves 285 by 200.
    // Without a scroll view the thickness counts as 0.
    int w = int(context.clientWidth);
    int h = int(context.clientHeight);
    LCustomCocoaScrollView* area = scrollView.GetScrollView();
    int thickness = area ? area->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    if (scrollView.IsVScrollVisible())
        w -= thickness;
    if (scrollView.IsHScrollVisible())
        h -= thickness;
    LPaintSurface::SaveGraphicsState(context);
    // Drawing counts from the top-left corner of the visible area.
    LPaintSurface::TranslateTransform(context, scrollView.GetScrolledPositionHorizontalPixels(),
                                      scrollView.GetScrolledPositionVerticalPixels());
    // Height comes before width in this call; both are local copies, so what PaintScrolled writes
    // back is dropped.
    PaintScrolled(context, h, w, false);
    LPaintSurface::RestoreGraphicsState(context);
}
