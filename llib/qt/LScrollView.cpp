/*
 * Joins a Qt scroll area to the object that controls its painted content. One of the Init methods
 * binds an LScrollView to a window, an area and, where there is one, a document; EmbedSubControl
 * can supply the document later. Sizes then flow from SetContentSize and MoveScrollViewPixels into
 * the document widget, and Qt derives the scroll bars from them. Scrolling flows back through
 * scrollContentsBy, which uses the area's pointer to its LScrollView. The widgets are held in
 * QPointers, which turn null when Qt deletes them, so the methods test them before use.
 */
#include "llib/qt/LScrollView.h"

#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LMacWindow.h"

#include <QScrollBar>

#include <algorithm>

namespace {

// The placeholder size of a new painted document, in pixels.
constexpr int kPlaceholderWidth = 500;
constexpr int kPlaceholderHeight = 30;

} // namespace

LCustomCocoaScrollView::LCustomCocoaScrollView(QWidget* parent, int id)
    : QScrollArea(parent), m_tag(id) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Document sizes are set explicitly by LScrollView. With a resizable widget Qt would also fit
    // the document to the viewport.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setProperty("cid", id);
}

void LCustomCocoaScrollView::SetSubView(QWidget* view) {
    // QScrollArea takes ownership here and deletes the document it held before.
    setWidget(view);
    m_bHasSubView = view != nullptr;
}

void LCustomCocoaScrollView::SetScrollEnabled(bool enable) {
    if (QWidget* document = widget()) {
        document->setEnabled(enable);
        document->update();
    }
    horizontalScrollBar()->setEnabled(enable);
    verticalScrollBar()->setEnabled(enable);
}

void LCustomCocoaScrollView::scrollContentsBy(int dx, int dy) {
    // The base call moves the document first, so UpdateScroll and the embedded window see the new
    // position.
    QScrollArea::scrollContentsBy(dx, dy);
    bool scrollerShown = horizontalScrollBar()->isVisible() || verticalScrollBar()->isVisible();
    if (m_pLlibScrollView && m_pLlibScrollView->GetSubView() && scrollerShown)
        m_pLlibScrollView->UpdateScroll();
    if (LMacWindow* window = LCocoaWindow::GetThisProperty(widget()))
        if (!window->IsRealWindow())
            window->UpdateScrollEmbeddedWindow();
}

// Clears the area's back pointer only if it still names this object, because another LScrollView
// may have adopted the area since. The area and the document are not deleted here.
LScrollView::~LScrollView() {
    if (m_pScrollView && m_pScrollView->GetLlibScrollView() == this)
        m_pScrollView->SetLlibScrollView(nullptr);
}

void LScrollView::Init(LMacWindow& window, int id, int, int) {
    if (m_pScrollView || m_pSubView || !window.hWindow)
        return;
    m_pWindow = &window;
    auto* existing = dynamic_cast<LCustomCocoaScrollView*>(window.GetControl(id));
    // Adoption needs a document that is already an LCocoaViewBase. Any other control under this id
    // is left alone and a new area is created.
    if (existing && existing->HasSubView() && dynamic_cast<LCocoaViewBase*>(existing->widget())) {
        m_pScrollView = existing;
        m_pSubView = existing->widget();
        existing->SetLlibScrollView(this);
        return;
    }
    auto* scroll = new LCustomCocoaScrollView(window.hWindow, id);
    scroll->setGeometry(window.hWindow->rect());
    scroll->SetLlibScrollView(this);
    m_pScrollView = scroll;
    window.RegisterControl(scroll, id);
    // EmbedSubControl needs m_pScrollView and m_pWindow, so both are set above. With an id of 1 or
    // more the area stays without a document until EmbedSubControl is called.
    if (id < 1)
        EmbedSubControl(0);
    scroll->show();
}

// Adopts an existing pair only if the area is a direct child of this window's content and subView
// is its current document. Otherwise it returns without a sign and the object stays unbound, which
// GetScrollView shows as null.
void LScrollView::Init(LMacWindow& window, QWidget* scrollView, QWidget* subView) {
    if (m_pScrollView || m_pSubView)
        return;
    auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(scrollView);
    if (!scroll || scroll->parentWidget() != window.hWindow || !scroll->HasSubView() ||
        scroll->widget() != subView || !dynamic_cast<LCocoaViewBase*>(subView))
        return;
    m_pWindow = &window;
    m_pScrollView = scroll;
    m_pSubView = subView;
    scroll->SetLlibScrollView(this);
}

void LScrollView::EmbedSubControl(int id) {
    if (!m_pScrollView || !m_pWindow)
        return;
    QWidget* view = nullptr;
    if (id < 1) {
        // The painted document; the painted controls draw into it.
        view = new LCocoaViewBase(nullptr, m_pWindow);
        view->resize(kPlaceholderWidth, kPlaceholderHeight);
    } else {
        // An existing control moves out of its old parent into the area. If the id names no
        // LCocoaViewBase, the present document stays.
        view = dynamic_cast<LCocoaViewBase*>(m_pWindow->GetControl(id));
        if (!view)
            return;
    }
    m_pScrollView->SetSubView(view);
    m_pSubView = view;
}

// The size is stored even without an area, so a later MoveScrollViewPixels can use it.
void LScrollView::SetContentSize(int width, int height) {
    m_contentWidth = width;
    m_contentHeight = height;
    if (!m_pScrollView || !m_pSubView)
        return;
    // This is the viewport size as if no scroll bars were shown, so the result does not depend on
    // which bars are visible now.
    QSize visible = m_pScrollView->maximumViewportSize();
    int cw = visible.width();
    int ch = visible.height();
    const bool automatic = m_pScrollView->horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded &&
                           m_pScrollView->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    // With a 400 x 300 viewport, 15 pixel bars and 390 x 500 content, the height needs a vertical
    // bar, which leaves 385 in width. Now 390 no longer fits either, so ch drops to 285 and the
    // document becomes 390 x 500.
    if (automatic) {
        // A scroll bar that will show takes its thickness from the other direction.
        if (height > ch)
            cw -= m_pScrollView->verticalScrollBar()->sizeHint().width();
        if (width > cw)
            ch -= m_pScrollView->horizontalScrollBar()->sizeHint().height();
    }
    m_pSubView->resize(std::max(width, cw), std::max(height, ch));
    m_pSubView->update();
    m_pScrollView->viewport()->update();
}

int LScrollView::GetPageWidthPixels() const {
    return m_pScrollView ? m_pScrollView->viewport()->width() : 0;
}

int LScrollView::GetPageHeightPixels() const {
    return m_pScrollView ? m_pScrollView->viewport()->height() : 0;
}

// Leaves the four outputs untouched while unbound, so callers should initialise them. In a real
// window y also includes the toolbar height.
void LScrollView::GetViewSize(int& x, int& y, int& width, int& height) const {
    if (!m_pScrollView || !m_pWindow)
        return;
    QRect frame = m_pScrollView->geometry();
    x = frame.x();
    y = frame.y() +
        (m_pWindow->IsRealWindow() ? LMacWindow::GetToolbarHeightPixels(m_pWindow->hWindow) : 0);
    width = frame.width();
    height = frame.height();
}

int LScrollView::GetScrolledPositionHorizontalPixels() const {
    return m_pScrollView ? m_pScrollView->horizontalScrollBar()->value() : 0;
}

int LScrollView::GetScrolledPositionVerticalPixels() const {
    return m_pScrollView ? m_pScrollView->verticalScrollBar()->value() : 0;
}

bool LScrollView::IsVScrollVisible() const {
    return m_pScrollView && m_pSubView &&
           m_pScrollView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
           m_pSubView->height() > m_pScrollView->viewport()->height();
}

bool LScrollView::IsHScrollVisible() const {
    return m_pScrollView && m_pSubView &&
           m_pScrollView->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
           m_pSubView->width() > m_pScrollView->viewport()->width();
}

void LScrollView::ScrollVerticallyToPixels(int y) {
    if (m_pScrollView)
        m_pScrollView->verticalScrollBar()->setValue(y);
}

void LScrollView::MoveScrollViewPixels(int x, int y, int width, int height) {
    if (!m_pScrollView || !m_pWindow)
        return;
    m_pWindow->MoveControlPixels(static_cast<QWidget*>(m_pScrollView.data()), x, y, width, height);
    // The document covers at least the new area: 300 x 100 content in a 400 x 200 area gives 400 x
    // 200.
    if (m_pSubView) {
        m_pSubView->resize(std::max(m_contentWidth, width), std::max(m_contentHeight, height));
        m_pSubView->update();
    }
    m_pScrollView->viewport()->update();
}
