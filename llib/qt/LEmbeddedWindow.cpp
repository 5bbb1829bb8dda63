/*
 * Runs a dialog as a plain widget inside another window's content, with or without a scroll area
 * around it. The Init variants go through BeginInit to make and bind the view, then run
 * InitDialog, and only then set bReadyToLayout, which lets MovePixels and RelayoutWindow reach the
 * layout table. LayoutControls may grow the content through SetContentSize, and that can bring or
 * remove scrollers, so MovePixels compares them before and after and lays out again. Teardown
 * depends on who goes first: hWindow and the guarded m_pView together tell whether the view still
 * exists. Sizes passed between these methods are in pixels and are divided by the backing scale
 * where they reach a widget.
 */
#include "llib/qt/LEmbeddedWindow.h"

#include "llib/qt/LFocusChain.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LPaintBackground.h"
#include "llib/qt/LPaintControl.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <algorithm>

LEmbeddedWindow::LEmbeddedWindow(bool horizontalScrolling, bool verticalScrolling, bool thirdFlag)
    : bHorizontalScrolling(horizontalScrolling), bVerticalScrolling(verticalScrolling),
      bThirdFlag(thirdFlag) {
    bScrollHorizontal = horizontalScrolling;
    bScrollVertical = verticalScrolling;
    // The page is its own scroll view part, since it also derives from LScrollView.
    pScrollView = this;
}

LEmbeddedWindow::~LEmbeddedWindow() {
    Destroy();
}

void LEmbeddedWindow::Init(LWindow& parent) {
    if (!BeginInit(parent))
        return;
    InitDialog();
    // Set after InitDialog, so a MovePixels made from inside InitDialog places the view but does
    // not lay out a table still being filled.
    bReadyToLayout = true;
    EnableControls();
}

void LEmbeddedWindow::Init(LWindow& parent, int width, int height) {
    if (!BeginInit(parent))
        return;
    // This first move gives the view its size before InitDialog runs. The same move after
    // bReadyToLayout is the one that lays the controls out.
    MovePixels(0, 0, width, height);
    InitDialog();
    bReadyToLayout = true;
    MovePixels(0, 0, width, height);
    EnableControls();
}

void LEmbeddedWindow::Init(LWindow& parent, const LDialogGenData& gen) {
    bBuiltFromLayout = true;
    if (!BeginInit(parent))
        return;
    if (gen.builder)
        gen.builder(*this, 0, 0, false);
    int minWidth = 0, minHeight = 0;
    MeasureLayoutMinimum(minWidth, minHeight);
    // The record's size is scaled to pixels and the measured minimum wins where it is larger. With
    // scale 2, a record of 300 x 200, a minimum of 500 x 420 and an inset of 20, the width is
    // max(500, 600) = 600 and the height is max(440, 400) = 440.
    const int inset = GetBottomLayoutInset();
    const double scale = GetBackingScaleFactor(parent.hWindow);
    const int width = std::max(minWidth, int(gen.width * scale));
    const int height = std::max(minHeight + inset, int(gen.height * scale));
    // MovePixels sets a scrolling page's content to the size it already has, so that size has to
    // be given before the first move.
    if (IsScrolling())
        SetContentSize(width, height);
    MovePixels(0, 0, width, height);
    InitDialog();
    bReadyToLayout = true;
    MovePixels(0, 0, width, height);
    EnableControls();
    LOrderFocusChainByLayout(hWindow);
}

bool LEmbeddedWindow::BeginInit(LWindow& parent) {
    // A second Init without Destroy would leave the first view behind.
    if (m_pView)
        return false;
    EmbeddedWindowInitCommon(parent);
    // The answer is whether a view exists, not what EmbeddedWindowInitCommon returned.
    return m_pView;
}

bool LEmbeddedWindow::EmbeddedWindowInitCommon(LWindow& parent) {
    QWidget* view = CreateEmbeddedWindow(parent, bHorizontalScrolling, bVerticalScrolling);
    if (!view)
        return false;
    hWindow = view;
    m_pView = view;
    // Views in a shown window are visible from the start, as the host's controls are.
    view->show();
    ShowWindow(true);

    if (IsScrolling()) {
        // QScrollArea puts its widget inside a viewport, so the scroll area is two parents up from
        // the view. The widget() test makes sure the area found holds this very view.
        auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(
            view->parentWidget() ? view->parentWidget()->parentWidget() : nullptr);
        if (!scroll || scroll->widget() != view)
            return false;
        LScrollView::Init(parent, scroll, view);
    }

    // A page over a painted background, or inside a see-through scrolling page, lets it
    // show through.
    auto* host = dynamic_cast<LEmbeddedWindow*>(&parent);
    // bOpaque of the host was settled in its own Init, so a chain of nested scrolling pages passes
    // the see-through state inwards.
    const bool seeThroughHost = host && host->IsScrolling() && !host->bOpaque;
    bOpaque = !seeThroughHost && !LPaintBackground::Of(parent.hWindow);
    if (auto* base = dynamic_cast<LCocoaViewBase*>(view))
        base->SetOpaque(bOpaque);
    view->setAutoFillBackground(bOpaque);

    auto* top = dynamic_cast<LCocoaWindowImpl*>(parent.hWindow->window());
    // A parent outside a framework window has no manager. The page then stays unregistered and
    // takes its text measures from the parent below.
    if (LMacWindowManager* manager = top ? top->GetManager() : nullptr) {
        m_pSharedManager = manager;
        manager->AddEmbeddedWindow(this);
    }

    // Until the parent is set here, MovePixels and RelayoutWindow return at once.
    SetParent(&parent);
    parentWindow = &parent;

    // Text is measured as in the host window.
    const LMacWindowManager* measure = m_pSharedManager;
    fCharWidthPixels = measure ? measure->fCharWidthPixels : parent.fCharWidthPixels;
    fCharHeightPixels = measure ? measure->fCharHeightPixels : parent.fCharHeightPixels;
    fCharWidthPoints = measure ? measure->fCharWidthPoints : parent.fCharWidthPoints;
    fCharHeightPoints = measure ? measure->fCharHeightPoints : parent.fCharHeightPoints;

    PostCommand(kCmWindowReady);
    return true;
}

int LEmbeddedWindow::ScrollerWidthPixels() const {
    LCustomCocoaScrollView* scroll = GetScrollView();
    if (!scroll)
        return 0;
    // The size hint is used because it also answers for a hidden scroller. It is in Qt's units, so
    // 15 at a backing scale of 2 gives 30 pixels. The vertical bar's thickness stands for both
    // directions.
    const int width = scroll->verticalScrollBar()->sizeHint().width();
    return int(width * GetBackingScaleFactor(scroll));
}

// Delivers just the queued method calls waiting for this scroll area and leaves other posted
// events in the queue. After it, IsVScrollVisible and IsHScrollVisible can be asked about the new
// content size.
void LEmbeddedWindow::SettleScrollers() {
    // The scroll area shows and hides its scrollers on a queued call; the layout needs
    // to know now what the new content size brings.
    if (LCustomCocoaScrollView* scroll = GetScrollView())
        QCoreApplication::sendPostedEvents(scroll, QEvent::MetaCall);
}

void LEmbeddedWindow::MovePixels(int x, int y, int width, int height) {
    if (!parentWindow || !m_pView)
        return;
    const bool scrolling = IsScrolling() && GetScrollView();
    const int scroller = ScrollerWidthPixels();
    if (scrolling) {
        MoveScrollViewPixels(x, y, width, height);
        // The document follows the new visible area, leaving room for shown scrollers.
        LScrollView::SetContentSize(GetContentSizeHorizontalPixels(),
                                    GetContentSizeVerticalPixels());
        SettleScrollers();
        // From here on width and height mean the room left for controls: a page moved to 400 wide
        // with a 30 pixel vertical scroller showing is laid out in 370.
        if (bVerticalScrolling && IsVScrollVisible())
            width -= scroller;
        if (bHorizontalScrolling && IsHScrollVisible())
            height -= scroller;
    } else {
        parentWindow->MoveControlPixels(hWindow, x, y, width, height);
    }
    if (!bReadyToLayout)
        return;

    // LayoutControls can change the content size and with it the scrollers, so their state is
    // noted first. If a vertical scroller went away during the layout, a width of 370 becomes 400
    // again and the controls are laid out once more. There is one such correction and no loop, so
    // two scrollers that depend on each other cannot keep it running.
    const bool vBefore = scrolling && IsVScrollVisible();
    const bool hBefore = scrolling && IsHScrollVisible();
    LayoutControls(0, 0, width, height);
    if (!scrolling)
        return;
    bool changed = false;
    if (bVerticalScrolling && IsVScrollVisible() != vBefore) {
        width += IsVScrollVisible() ? -scroller : scroller;
        changed = true;
    }
    if (bHorizontalScrolling && IsHScrollVisible() != hBefore) {
        height += IsHScrollVisible() ? -scroller : scroller;
        changed = true;
    }
    if (changed)
        LayoutControls(0, 0, width, height);
}

void LEmbeddedWindow::LayoutControls(int x, int y, int width, int height) {
    if (!HasLayoutTable())
        return;
    const bool scrolling = IsScrolling() && GetScrollView() && GetSubView();
    int visibleWidth = 0, visibleHeight = 0;
    if (scrolling) {
        visibleWidth = GetPageWidthPixels();
        visibleHeight = GetPageHeightPixels();
    } else {
        GetClientSize(visibleWidth, visibleHeight);
    }

    layoutTable.Layout(layoutWindow, x, y, width, height);
    // Whatever the caller kept free around the table is added to the table's minimum. With 370
    // visible, a layout width of 350 and a minimum of 500, the need is 370 + 500 - 350 = 520,
    // which keeps the 20 pixels. When the full visible width is laid out, the need is simply the
    // minimum.
    int neededWidth = visibleWidth + layoutTable.minWidth - width;
    int neededHeight = visibleHeight + layoutTable.minHeight - height;

    // A scroller that the growth brings takes room from the other direction; one already
    // shown is outside the visible area.
    int usableWidth = width, usableHeight = height;
    if (scrolling) {
        const int scroller = ScrollerWidthPixels();
        const bool tooHigh = bVerticalScrolling && neededHeight > visibleHeight;
        if (tooHigh && !IsVScrollVisible())
            usableWidth -= scroller;
        // Compared with the width already reduced by a coming vertical scroller. With 400 visible,
        // a need of 390 and a scroller of 30, a page that is also too high has 370 left, so the
        // horizontal scroller comes as well.
        const bool tooWide = bHorizontalScrolling && neededWidth > usableWidth;
        if (tooWide) {
            if (!IsHScrollVisible())
                usableHeight -= scroller;
            layoutTable.Layout(layoutWindow, x, y, usableWidth, usableHeight);
        } else if (tooHigh) {
            layoutTable.Layout(layoutWindow, x, y, usableWidth, visibleHeight);
        }
        // The minimum is read again because the table may have been laid out a second time in less
        // room.
        neededWidth = std::max(neededWidth, int(layoutTable.minWidth));
        neededHeight = std::max(neededHeight, int(layoutTable.minHeight));
    }

    // The content is never smaller than the usable area, so a small table still fills the page.
    const int contentWidth = std::max(neededWidth, usableWidth);
    const int contentHeight = std::max(neededHeight, usableHeight);
    int currentWidth = 0, currentHeight = 0;
    GetContentSize(currentWidth, currentHeight);
    // Skipped when nothing changed, which saves a resize and the settling of scrollers. On a page
    // without scrolling, this call resizes the view itself.
    if (contentWidth != currentWidth || contentHeight != currentHeight)
        SetContentSize(contentWidth, contentHeight);
}

void LEmbeddedWindow::RelayoutWindow() {
    if (!m_pView || !parentWindow || !bReadyToLayout)
        return;
    int width = 0, height = 0;
    if (IsScrolling() && GetScrollView()) {
        width = GetPageWidthPixels();
        height = GetPageHeightPixels();
    } else {
        const double scale = GetBackingScaleFactor(parentWindow->hWindow);
        // Widget sizes are in Qt's units and the layout works in pixels, hence the factor.
        width = int(hWindow->width() * scale);
        height = int(hWindow->height() * scale);
    }
    if (width || height)
        LayoutControls(0, 0, width, height);
}

void LEmbeddedWindow::SetContentSize(int width, int height) {
    if (!m_pView)
        return;
    if (!width || !height) {
        int clientWidth = 0, clientHeight = 0;
        // Without a host object the client size stays 0, and so does the dimension that was passed
        // as 0.
        if (LMacWindow* host = GetThisProperty(GetParentHandle(hWindow)))
            host->GetClientSize(clientWidth, clientHeight);
        if (!width)
            width = clientWidth;
        if (!height)
            height = clientHeight;
    }
    if (IsScrolling() && GetScrollView()) {
        LScrollView::SetContentSize(width, height);
        // Settled here so that the scroller tests in MovePixels and LayoutControls see the result
        // of this size at once.
        SettleScrollers();
        return;
    }
    const double scale = GetBackingScaleFactor(hWindow);
    hWindow->resize(int(width / scale), int(height / scale));
    hWindow->update();
}

void LEmbeddedWindow::GetContentSize(int& width, int& height) const {
    if (IsScrolling() && GetScrollView()) {
        width = GetContentSizeHorizontalPixels();
        height = GetContentSizeVerticalPixels();
        return;
    }
    GetClientSize(width, height);
}

int LEmbeddedWindow::GetClientAreaWidth() const {
    if (IsScrolling() && GetScrollView())
        return GetPageWidthPixels();
    int width = 0, height = 0;
    GetClientSize(width, height);
    return width;
}

int LEmbeddedWindow::GetClientAreaHeight() const {
    if (IsScrolling() && GetScrollView())
        return GetPageHeightPixels();
    int width = 0, height = 0;
    GetClientSize(width, height);
    return height;
}

void LEmbeddedWindow::EnableWindow(bool enable) {
    // A scrolling page passes the switch to its scroll area, while a plain page enables or
    // disables the view as a control.
    if (IsScrolling() && GetScrollView())
        GetScrollView()->SetScrollEnabled(enable);
    else if (m_pView)
        EnableControl(hWindow, enable);
}

void LEmbeddedWindow::ShowPage(bool show) {
    if (m_pView)
        ShowWindow(show);
}

bool LEmbeddedWindow::IsPageShown() const {
    return m_pView && IsWindowVisible();
}

void LEmbeddedWindow::CmHelp() {
    PostParentCommand(kCmHelp);
}

void LEmbeddedWindow::Close(int code) {
    LMacWindow* host = GetRealParent();
    if (host && host->bModal) {
        // Called by its qualified name, since a plain Close(code) would come straight back to this
        // override. The page keeps its view on this path.
        LMacWindow::Close(code);
        return;
    }
    Destroy();
}

void LEmbeddedWindow::Destroy() {
    if (!hWindow)
        return;
    // m_pView is a QPointer and clears itself when Qt deletes the widget, so a set hWindow with an
    // empty m_pView means the view is already gone. Nothing may touch the widget here; just the
    // page's own links are cleared.
    if (!m_pView) {
        // The host's window went first and took the view with it.
        hWindow = nullptr;
        bReadyToLayout = false;
        bClosing = false;
        ClosePostTarget();
        ResetScrollPart();
        SetParent(nullptr);
        parentWindow = nullptr;
        m_pSharedManager = nullptr;
        return;
    }
    bClosing = true;
    // View, manager and top window are fetched before DestroyCommon, which unbinds the view. The
    // local QPointer turns null if the view is deleted during that call, and the loop over its
    // children is then skipped.
    QPointer<QWidget> view = m_pView;
    LMacWindowManager* manager = m_pSharedManager;
    auto* top = dynamic_cast<LCocoaWindowImpl*>(view->window());
    // Deletes the owned objects, unbinds the view and lets it go.
    DestroyCommon();
    // The painted controls let go of their objects before the views are deleted later.
    if (view)
        for (QWidget* child : view->findChildren<QWidget*>())
            if (auto* paint = dynamic_cast<LCocoaPaintControlImpl*>(child))
                if (LPaintControl* control = paint->paintControl())
                    control->DestroyPaintControl();
    // The manager is told only if the view's top window still names the same one.
    if (manager && top && top->GetManager() == manager)
        manager->RemoveEmbeddedWindow(this);
    m_pSharedManager = nullptr;
    parentWindow = nullptr;
    ResetScrollPart();
    // Clearing the view last lets BeginInit accept the object for another Init.
    m_pView = nullptr;
}

// Drops the page's links without calling the manager or the scroll area, as the host's widgets are
// on their way out.
void LEmbeddedWindow::WindowWidgetsDestroyed() {
    LDialog::WindowWidgetsDestroyed();
    // The scroll view is going with the view: it is not asked to forget the page.
    LScrollView::operator=(LScrollView());
    SetParent(nullptr);
    parentWindow = nullptr;
    m_pSharedManager = nullptr;
    m_pView = nullptr;
}

// The back link is cleared only while it still points to this page, so one set for another object
// survives. The scroll view is asked for before the fresh LScrollView replaces the part that knows
// it.
void LEmbeddedWindow::ResetScrollPart() {
    if (LCustomCocoaScrollView* scroll = GetScrollView())
        if (scroll->GetLlibScrollView() == this)
            scroll->SetLlibScrollView(nullptr);
    LScrollView::operator=(LScrollView());
}
