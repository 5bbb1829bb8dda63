/*
 * Shows several dialog pages as the tabs of one window with common buttons. AddPage stores pages
 * and adds tabs in the same order, so a tab's index is also its page's index. A tab change runs
 * through TabChanged, WillSelect and DidSelect: the old page is deactivated and hidden, the new
 * one is activated and marked visited, and the sheet is resized for it. The visited mark decides
 * which pages CmOk asks, so a page that was never shown is not checked.
 */
#include "llib/qt/LPropertySheet.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LMacWindowManager.h"

#include <QEvent>
#include <QFontMetrics>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

namespace {

// Posted after Help was passed to a page: whatever the page posted back came first.

// Room around a tab label beside its text, and the tab view's frame, in points.
constexpr int kTabLabelPadding = 24;
constexpr int kTabViewInset = 14;

// The tab view gives a page its size when it is shown or the sheet resized: the page's
// controls follow.
class LPropertyPageResizeWatcher : public QObject {
public:
    // The view is the watcher's Qt parent and deletes it. The page is held by reference and must
    // live as long as its view.
    LPropertyPageResizeWatcher(QWidget* view, LPropertyPage& page) : QObject(view), m_page(page) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            m_page.RelayoutWindow();
        // False lets the view handle the event as well.
        return false;
    }

private:
    LPropertyPage& m_page;
};

} // namespace

// --- Pages ---

LPropertyPage::~LPropertyPage() {
    Destroy();
}

// Closing from inside a page closes the whole sheet; a page without a sheet ignores it.
void LPropertyPage::Close(int code) {
    if (pSheet)
        pSheet->Close(code);
}

void LPropertyPage::CreatePage(const LDialogGenData& gen, LPropertySheet* sheet) {
    pSheet = sheet;
    if (!sheet)
        return;
    Init(*sheet, gen);
    if (!hWindow)
        return;
    new LPropertyPageResizeWatcher(hWindow, *this);
    int minWidth = 0, minHeight = 0;
    if (HasLayoutTable()) {
        // The width is measured first because the height needed depends on it.
        layoutTable.MeasureMinWidthResponsive(2.0);
        minWidth = layoutTable.minWidth;
        layoutTable.MeasureMinHeightForWidth(minWidth);
        minHeight = layoutTable.minHeight;
    }
    const double scale = GetBackingScaleFactor();
    // The layout is measured in pixels and the page size kept in points, rounded: 501 pixels at
    // scale 2 give 251. The dialog's own size is the lower limit.
    pageWidth = std::max(int(gen.width), int(minWidth / scale + 0.5));
    pageHeight = std::max(int(gen.height), int(minHeight / scale + 0.5));
}

// --- The tab view ---

LPropertyTabViewImpl::LPropertyTabViewImpl(LPropertySheet& owner)
    : LCocoaTabViewImpl(QRect(0, 0, 1, 1), 0, &owner, owner.hWindow), sheet(owner) {
    QObject::connect(this, &QTabWidget::currentChanged, this,
                     [this](int index) { TabChanged(index); });
}

bool LPropertyTabViewImpl::ShouldSelect() const {
    return sheet.hWindow && !sheet.bClosing;
}

void LPropertyTabViewImpl::TabChanged(int index) {
    if (index == m_selected)
        return;
    if (!ShouldSelect()) {
        // The tab bar has already moved, so the old tab is put back, with signals blocked so that
        // this does not report another change.
        QSignalBlocker blocker(this);
        setCurrentIndex(m_selected);
        return;
    }
    WillSelect(m_selected, index);
    DidSelect(index);
}

void LPropertyTabViewImpl::WillSelect(int oldIndex, int newIndex) {
    if (LPropertyPage* old = sheet.PageAtTab(oldIndex)) {
        // The old page is deactivated while its view is still showing.
        old->Deactivate();
        if (QWidget* view = widget(oldIndex))
            view->hide();
    }
    if (QWidget* view = widget(newIndex))
        view->show();
}

void LPropertyTabViewImpl::DidSelect(int index) {
    // Stored before the page's own code runs, so a repeated report of the same tab returns early
    // in TabChanged.
    m_selected = index;
    LPropertyPage* page = sheet.PageAtTab(index);
    if (!page)
        return;
    page->Activate();
    page->bVisited = true;
    page->EnableControls();
    sheet.ResizeAndRelayout(page);
}

QWidget* LPropertyTabViewImpl::getWindowHandleForCurrentPage() const {
    return currentWidget();
}

QWidget* LPropertyTabViewImpl::getWindowHandleForPageAtIndex(int index) const {
    return widget(index);
}

// --- The sheet ---

LPropertySheet::LPropertySheet() {
    // The window and the tab view are made here rather than in Open because AddPage needs both,
    // and pages are added first.
    CreateCocoaWindow(1, 1, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    if (hWindow)
        pTabView = new LPropertyTabViewImpl(*this);
}

LPropertySheet::~LPropertySheet() {
    if (hWindow)
        DestroyCommon();
    delete pTabView.data();
}

void LPropertySheet::AddPage(LPropertyPage* page, const LDialogGenData& gen, const char* title) {
    if (!page || !pTabView)
        return;
    page->CreatePage(gen, this);
    largestPageWidth = std::max(largestPageWidth, int(gen.width));
    largestPageHeight = std::max(largestPageHeight, int(gen.height));
    // Stored before addTab: Qt makes the first tab current at once and reports it, and the handler
    // then looks the page up by its index.
    pages.Add(page);
    pTabView->addTab(title ? title : gen.caption, page->hWindow);
}

LPropertyPage* LPropertySheet::PageAtTab(int index) const {
    // An index outside the list gives null, including the -1 Qt uses for no current tab.
    return index >= 0 && size_t(index) < pages.GetSize() ? pages[size_t(index)] : nullptr;
}

LPropertyPage* LPropertySheet::SelectedPage() const {
    return pTabView ? PageAtTab(pTabView->getCurrentTab()) : nullptr;
}

bool LPropertySheet::Open(QWidget* parentView, const char* caption, int firstTab, int) {
    utf8strlcpy(szCaption, caption ? caption : "", sizeof szCaption);
    if (pTabView) {
        // Selecting the tab that is already current reports no change, so DidSelect is called by
        // hand below.
        pTabView->selectTab(firstTab);
        // The tab that was current already: it is shown, so it counts as visited.
        LPropertyPage* page = SelectedPage();
        if (page && !page->bVisited)
            pTabView->DidSelect(pTabView->getCurrentTab());
    }
    LMacWindow* parent = parentView ? FromWidget(parentView) : nullptr;
    if (parent)
        for (LPropertyPage* page : PageList())
            page->SetParent(parent);
    return Run(parent, kLDialogCenterOnScreen);
}

void LPropertySheet::InitDialog() {
    if (pCocoaWindow)
        pCocoaWindow->setWindowFlag(Qt::WindowCloseButtonHint, false);
    SetCaption(szCaption);
    if (pTabView)
        pTabView->show();
    // The buttons must exist before ResizeAndRelayout, which places them.
    AddOkCancelHelp();
    if (LPropertyPage* page = SelectedPage())
        ResizeAndRelayout(page);
    else if (pTabView)
        pTabView->selectTab(0);
}

void LPropertySheet::EvWindowReady() {
    for (LPropertyPage* page : PageList())
        page->EvWindowReady();
}

void LPropertySheet::DestroyDialog() {
    for (LPropertyPage* page : PageList())
        page->Destroy();
}

// Pages are asked in tab order up to the first that refuses, and its tab is then selected. With
// pages 0 and 2 visited and 2 refusing, page 0's CmOk has already run, page 1 is skipped and tab 2
// comes up. The next OK starts over, so a page's CmOk must stand being run more than once.
bool LPropertySheet::CmOk() {
    for (size_t i = 0; i < pages.GetSize(); ++i) {
        LPropertyPage* page = pages[i];
        if (!page)
            return false;
        if (page->bVisited && !page->CmOk()) {
            pTabView->selectTab(int(i));
            return false;
        }
    }
    return true;
}

void LPropertySheet::EnableControls() {
    if (LPropertyPage* page = SelectedPage())
        page->EnableControls();
}

void LPropertySheet::CmHelp() {
    m_helpRelay.Help(*this, SelectedPage());
}

void LPropertySheet::Command(int id, int detail) {
    // Only ids the help relay does not take go on to the window.
    if (!m_helpRelay.Command(id))
        LMacWindow::Command(id, detail);
}

void LPropertySheet::ResizeAndRelayout(LPropertyPage* page) {
    if (!page || !pTabView || !hWindow)
        return;
    // Page sizes, label widths and the tab frame are in points and are multiplied by this scale;
    // the margins from character sizes are in pixels already.
    const double scale = GetBackingScaleFactor();
    const int m = LLayoutCharsToPixels(fCharWidthPixels, 2);
    const int g = LLayoutCharsToPixels(fCharHeightPixels, 0.94);
    const int b = LLayoutCharsToPixels(fCharHeightPixels, 1.23);

    const QFontMetrics metrics(pTabView->tabBar()->font());
    int tabs = 0;
    for (int i = 0; i < pTabView->count(); ++i) {
        char label[kLFixedBufferSize];
        pTabView->getTabLabel(i, label);
        // A label 60 points wide counts as (60 + 24) * 2 = 168 pixels at scale 2.
        tabs +=
            int(scale * (metrics.horizontalAdvance(QString::fromUtf8(label)) + kTabLabelPadding));
    }
    // The style's own tabs may need more than the labels: all of them stay in view.
    tabs = std::max(tabs, pTabView->tabBar()->sizeHint().width());

    int pageWidth = page->pageWidth, pageHeight = page->pageHeight;
    // With one size for all pages the largest width and height count, so page sizes do not change
    // the window from tab to tab.
    if (bOneSize)
        for (const LPropertyPage* other : PageList()) {
            pageWidth = std::max(pageWidth, other->pageWidth);
            pageHeight = std::max(pageHeight, other->pageHeight);
        }
    const int w = std::max(tabs, int(scale * pageWidth));
    const int h = int(scale * pageHeight) + 4 * g;
    const int inset = int(scale * kTabViewInset);
    // The frame reaches into the margins: at scale 2 the inset is 28 pixels, so the tab view
    // starts 14 left of the margin and ends 14 beyond the page width w.
    pTabView->setGeometry(m - inset / 2, g / 2, w + inset, h);

    const int windowWidth = w + 2 * m;
    const int windowHeight = h + b + 2 * g;
    LayoutOkCancelHelp(0, 0, windowWidth, windowHeight);
    SizeDialogPixels(windowWidth, windowHeight);
    // Qt sends a resize event only when the size changes, so the watcher would miss a switch
    // between pages of equal size.
    page->RelayoutWindow();
}
