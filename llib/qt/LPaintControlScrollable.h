#pragma once
// The base of painted controls whose content is larger than what they show: the window
// holds a scroll view under the control id whose document is the paint view, and the
// subclass's PaintScrolled both measures the whole content (height first, then width)
// and paints the visible part of it. The base keeps the document at the content size,
// never smaller than the visible area, shifts painting so that the subclass draws from
// the visible top-left corner, and answers the scroll offsets and the visible size net
// of the scroll bars. All values are framework pixels.
//
// An object whose id names anything but a scroll view with a paint view stays unbound:
// it paints nothing, its offsets answer 0 and its operations do nothing.

#include "llib/qt/LMacWindow.h"
#include "llib/qt/LPaintControl.h"
#include "llib/qt/LScrollView.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

template <class TPaintControl>
class LPaintControlScrollableTemplate : public LScrollView, public TPaintControl {
public:
    void MoveScrollViewPixels(int x, int y, int width, int height) override;
    void UpdateScroll() override;
    void Init(LMacWindow& window, int id) override;
    int GetScrollOffsetX() const override;
    int GetScrollOffsetY() const override;
    // Content sizes in pixels; with measureOnly set nothing is drawn.
    virtual void PaintScrolled(LPaintContext& context, int& height, int& width,
                               bool measureOnly) = 0;

    bool IsBound() const { return TPaintControl::view && TPaintControl::window; }
    // Measures again and repaints later, or at once.
    void Update();
    void UpdateNow();
    using TPaintControl::Update;
    // Any y below 1 is the top; past the end is the last page.
    void SetScrollOffsetY(int y);
    // The control's size less the scroll bar that is showing across it.
    int GetWidthPixels() const;
    int GetHeightPixels() const;
    void SetFocus();

protected:
    // The thickness of a scroll bar in pixels.
    int ScrollBarWidthPixels() const;
    // Runs PaintScrolled on a context without drawing; false when unbound.
    bool Measure(int& width, int& height);
    // Sets the content size from a measurement when both sides are at least 1.
    void SetMeasuredContentSize(int width, int height);
    // The painting step: the visible area less the scroll bars, drawn from its corner.
    void PaintVisible(LPaintContext& context);
};

// The instantiation on the plain paint control, painting through PaintScrolled.
class LPaintControlScrollable : public LPaintControlScrollableTemplate<LPaintControl> {
public:
    void Paint(LPaintContext& context) override { PaintVisible(context); }
};

template <class T>
void LPaintControlScrollableTemplate<T>::Init(LMacWindow& owner, int id) {
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(owner.GetControl(id));
    if (!scroll || !scroll->HasSubView() ||
        !dynamic_cast<LCocoaPaintControlImpl*>(scroll->widget()))
        return;
    LScrollView::Init(owner, id, 0, 0);
    T::inScrollView = true;
    T::Init(owner, id);
    if (!IsBound())
        return;
    int width = 0, height = 0;
    if (Measure(width, height))
        SetMeasuredContentSize(width, height);
}

template <class T>
bool LPaintControlScrollableTemplate<T>::Measure(int& width, int& height) {
    if (!IsBound())
        return false;
    LPaintContext context;
    context.pView = dynamic_cast<LCocoaPaintControlImpl*>(GetSubView());
    PaintScrolled(context, height, width, true);
    return true;
}

template <class T>
void LPaintControlScrollableTemplate<T>::SetMeasuredContentSize(int width, int height) {
    if (width > 0 && height > 0)
        SetContentSize(width, height);
}

template <class T>
void LPaintControlScrollableTemplate<T>::Update() {
    int width = GetContentSizeHorizontalPixels(), height = GetContentSizeVerticalPixels();
    if (!Measure(width, height) || width == 0 || height == 0)
        return;
    SetContentSize(width, height);
    T::Update();
}

template <class T>
void LPaintControlScrollableTemplate<T>::UpdateNow() {
    int width = GetContentSizeHorizontalPixels(), height = GetContentSizeVerticalPixels();
    if (!Measure(width, height) || width == 0 || height == 0)
        return;
    SetContentSize(width, height);
    if (QWidget* document = GetSubView())
        document->repaint();
}

template <class T>
void LPaintControlScrollableTemplate<T>::MoveScrollViewPixels(int x, int y, int w, int h) {
    LScrollView::MoveScrollViewPixels(x, y, w, h);
    T::width = w;
    T::height = h;
    int width = 0, height = 0;
    if (!Measure(width, height))
        return;
    // At least the visible area: the page less a scroll bar that the other side needs
    // (Qt's scroll bars take room from the page rather than lying over it).
    int bar = ScrollBarWidthPixels();
    int pageWidth = height > h ? w - bar : w;
    int pageHeight = width > pageWidth ? h - bar : h;
    SetMeasuredContentSize(std::max(width, pageWidth), std::max(height, pageHeight));
}

template <class T>
void LPaintControlScrollableTemplate<T>::UpdateScroll() {
    T::scrollOffsetX = GetScrollOffsetX();
    T::scrollOffsetY = GetScrollOffsetY();
    if (IsBound())
        T::Update();
}

template <class T>
int LPaintControlScrollableTemplate<T>::GetScrollOffsetX() const {
    return IsBound() ? int(GetScrolledPositionHorizontalPixels() * T::scale) : 0;
}

template <class T>
int LPaintControlScrollableTemplate<T>::GetScrollOffsetY() const {
    return IsBound() ? int(GetScrolledPositionVerticalPixels() * T::scale) : 0;
}

template <class T>
void LPaintControlScrollableTemplate<T>::SetScrollOffsetY(int y) {
    if (!IsBound())
        return;
    int last = std::max(0, GetContentSizeVerticalPixels() - GetPageHeightPixels());
    y = y < 1 ? 0 : std::min(y, last);
    T::scrollOffsetY = y;
    ScrollVerticallyToPixels(y);
}

template <class T>
int LPaintControlScrollableTemplate<T>::ScrollBarWidthPixels() const {
    LCustomCocoaScrollView* scroll = GetScrollView();
    QStyle* style = scroll ? scroll->style() : QApplication::style();
    return int(style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll) * T::scale);
}

template <class T>
int LPaintControlScrollableTemplate<T>::GetWidthPixels() const {
    return T::width - (IsVScrollVisible() ? ScrollBarWidthPixels() : 0);
}

template <class T>
int LPaintControlScrollableTemplate<T>::GetHeightPixels() const {
    return T::height - (IsHScrollVisible() ? ScrollBarWidthPixels() : 0);
}

template <class T>
void LPaintControlScrollableTemplate<T>::SetFocus() {
    QWidget* document = GetSubView();
    if (!IsBound() || !document)
        return;
    document->window()->activateWindow();
    document->setFocus(Qt::OtherFocusReason);
}

template <class T>
void LPaintControlScrollableTemplate<T>::PaintVisible(LPaintContext& context) {
    // The context's rectangle is the exposed part of the document, which in Qt never
    // covers the scroll bars: it is the visible area already.
    int width = int(context.clientWidth);
    int height = int(context.clientHeight);
    LPaintSurface::SaveGraphicsState(context);
    LPaintSurface::TranslateTransform(context, GetScrollOffsetX(), GetScrollOffsetY());
    PaintScrolled(context, height, width, false);
    LPaintSurface::RestoreGraphicsState(context);
}
